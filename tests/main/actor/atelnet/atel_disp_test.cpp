// The display list of the nearest characters, through the zone session's frame of character
// steps: priority (the party, the server's), held (events, locks, kinds) and distance passes
// against DISPOBJMAX, the rebuilds for a move and for an equipment change, and the buffers it
// never shows.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "main/actor/actor.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/atelnet/atel_disp.h"
#include "main/actor/atelnet/atel_session.h"
#include "main/actor/event/event.h"
#include "main/core/load_task.h"
#include "main/net/game_cli/game_cli.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/render/db.h"
#include "main/zone/zone.h"
#include "tests/main/core/res_fixture.h"
#include "tests/main/net/game_cli/group_fixture.h"
#include "tests/main/zone/zone_setup.h"

namespace atel_disp_test {

constexpr u16 kOwnIndex = 0x200;
constexpr u32 kOwnUniqueNo = 0x00000321;

// An actor double: counts how many were deleted.
class DispActor : public VmActor {
 public:
  ~DispActor() override { ++gone(); }
  int IsReadComplete() override { return 1; }
  static int& gone() {
    static int n = 0;
    return n;
  }
};

// The table, the zone's file, the own character at the origin with its actor, and the party.
struct DispWorld {
  DispWorld() {
    // A rebuilt actor queues its model's read: the load tasks start afresh in every test.
    QeLoadResourceTask::SysInit();
    QeLoadResourceTask::SetFileAccess({});
    gcZoneSendQueOpen(8);
    pGlobalNowZone->UniqueNo = kOwnUniqueNo;
    pGlobalNowZone->ActIndex = kOwnIndex;
    LoginActIndex = kOwnIndex;
    zonesetup::useFile(restest::emptyDir());
    qedb.neck = 1;
    DISPOBJMAX = 50;
    EventRdyFlag = 0;
    own = put(kOwnIndex, kOwnUniqueNo, 0.0f, 0);
    party({});
  }
  ~DispWorld() {
    for (VmAtelBuff*& b : ActerBuffPtr) {
      delete b;
      b = nullptr;
    }
    gcZoneSendQueClose();
    ::zone = nullptr;
    LoginActIndex = 0;
    DISPOBJMAX = 50;
    AtelDispBuffClear();
    QeLoadResourceTask::SysInit();
  }
  // A character at distance `d` along x, with an actor double.
  VmAtelBuff* put(u16 index, u32 unique, float d, u8 kind = 2) {
    auto* b = new VmAtelBuff;
    b->id = {index, unique};
    b->type = kind;
    b->KillTime = 60.0f;
    const float p[4] = {d, 0.0f, 0.0f, 1.0f};
    std::memcpy(b->pos, p, sizeof p);
    std::memcpy(b->spos, p, sizeof p);
    auto* a = new DispActor;
    std::memcpy(a->VmActor::pos, p, sizeof p);
    b->actp = a;
    b->ResFlag = 1;
    ActerBuffPtr[index] = b;
    return b;
  }
  // The party: the own record first, then these members.
  void party(const std::vector<u16>& members) {
    std::vector<group_fixture::Member> m;
    for (u16 i : members) m.push_back({ActerBuffPtr[i]->id.UniqueNo, i});
    EXPECT_TRUE(group_fixture::Set(m));
  }
  void frame() {
    int buffers = 0;
    ASSERT_TRUE(AtelCharacterFrame(own, &buffers));
  }
  // The indices of the buffers with an actor, in index order.
  static std::vector<int> shown() {
    std::vector<int> out;
    for (int i = 0; i < kActerBuffCharNum; ++i)
      if (ActerBuffPtr[i] && ActerBuffPtr[i]->ResFlag && ActerBuffPtr[i]->actp) out.push_back(i);
    return out;
  }
  VmAtelBuff* own = nullptr;
};

// Ordinary characters 1..n at distances 1, 2, ... (index i at i + 0.5 units: bucket order is
// index order).
void ordinary(DispWorld& w, int n, float from = 0.5f) {
  for (int i = 1; i <= n; ++i) w.put(static_cast<u16>(i), 0x01000000u | static_cast<u32>(i), from + static_cast<float>(i));
}

std::vector<int> range(int from, int to) {
  std::vector<int> v;
  for (int i = from; i <= to; ++i) v.push_back(i);
  return v;
}

TEST(DispList, TheNearestKeepActorsUpToTheLimitAfterThePriorityCharacters) {
  restest::run([] {
    struct Case {
      const char* name;
      int limit;
      std::vector<u16> partyFar;  // party members far away (indices 100 on)
      int nearestKept;            // ordinary characters 1..n that keep their actors
    };
    const Case cases[] = {
        {"alone among 60 at 50", 50, {}, 49},
        {"a far party of six", 50, {100, 101, 102, 103, 104}, 44},
        {"memory short: 15", 15, {}, 14},
    };
    for (const Case& c : cases) {
      DispWorld w;
      ordinary(w, 60);
      for (u16 i : c.partyFar) w.put(i, 0x00000400u + i, 500.0f);
      w.party(c.partyFar);
      DISPOBJMAX = c.limit;
      w.frame();
      std::vector<int> want = range(1, c.nearestKept);
      for (u16 i : c.partyFar) want.push_back(i);
      want.push_back(kOwnIndex);
      EXPECT_EQ(DispWorld::shown(), want) << c.name;
      for (int i : want) EXPECT_EQ(ActerBuffPtr[i]->PutDisplayFlag, 1u) << c.name << " " << i;
      for (int i = c.nearestKept + 1; i <= 60; ++i) {
        EXPECT_EQ(ActerBuffPtr[i]->ResFlag, 0u) << c.name << " " << i;
        EXPECT_EQ(ActerBuffPtr[i]->PutDisplayFlag, 1u) << c.name << " " << i;
      }
    }
  });
}

TEST(DispList, WithinABucketTheHigherIndexIsShownFirst) {
  restest::run([] {
    DispWorld w;
    DISPOBJMAX = 2;  // the own character and one more
    w.put(7, 0x01000007, 3.0f);
    w.put(8, 0x01000008, 3.1f);  // the same bucket (measure 9 and 9.61)
    w.frame();
    EXPECT_EQ(DispWorld::shown(), (std::vector<int>{8, kOwnIndex}));
  });
}

TEST(DispList, HeldCharactersAreShownBeyondTheLimit) {
  restest::run([] {
    struct Case {
      const char* name;
      void (*hold)(VmAtelBuff*);
      bool kept;
    };
    const Case cases[] = {
        {"in an event, hidden", [](VmAtelBuff* b) { b->EventFlag = 1; b->hideflag = 1; }, true},
        {"held for an event", [](VmAtelBuff* b) { b->EventFlag2 = 1; }, true},
        {"actor lock", [](VmAtelBuff* b) { b->ActorLockFlag = 1; }, true},
        {"a door", [](VmAtelBuff* b) { b->type = 3; }, true},
        {"priority, hidden", [](VmAtelBuff* b) { b->CliPriorityFlag = 1; b->hideflag = 1; }, false},
        {"priority", [](VmAtelBuff* b) { b->CliPriorityFlag = 1; }, true},
        {"far and ordinary", [](VmAtelBuff*) {}, false},
    };
    for (const Case& c : cases) {
      DispWorld w;
      ordinary(w, 60);
      VmAtelBuff* far = w.put(300, 0x0100012C, 800.0f);
      c.hold(far);
      w.frame();
      EXPECT_EQ(far->ResFlag, c.kept ? 1u : 0u) << c.name;
      // The held or priority character counts toward the limit: one ordinary less.
      EXPECT_EQ(ActerBuffPtr[49]->ResFlag, c.kept ? 0u : 1u) << c.name;
      EXPECT_EQ(ActerBuffPtr[48]->ResFlag, 1u) << c.name;
    }
  });
}

TEST(DispList, AnEquipmentChangeWaitsForTheCharacterToBeFree) {
  restest::run([] {
    DispWorld w;
    VmAtelBuff* b = w.put(5, 0x00000055, 3.0f, 0);
    b->server_statsu = b->game_status = G_NOR_FISHING;
    b->EquipBit = 0x0004;
    VmActor* before = b->actp;
    DispActor::gone() = 0;
    for (int f = 0; f < 3; ++f) w.frame();
    EXPECT_EQ(b->actp, before) << "the old model while fishing";
    EXPECT_EQ(b->EquipBit, 0x0004);
    EXPECT_EQ(DispActor::gone(), 0);
    b->server_statsu = G_NOR_IDLE;
    w.frame();
    EXPECT_EQ(b->EquipBit, 0);
    EXPECT_EQ(DispActor::gone(), 1) << "rebuilt once";
    EXPECT_EQ(b->ResFlag, 1u);
    EXPECT_NE(b->actp, nullptr);
    VmActor* rebuilt = b->actp;
    w.frame();
    EXPECT_EQ(b->actp, rebuilt);
  });
}

TEST(DispList, AMoveRebuildsOnlyInThePriorityAndHeldPasses) {
  restest::run([] {
    DispWorld w;
    VmAtelBuff* ordinaryOne = w.put(5, 0x01000005, 3.0f);
    VmAtelBuff* member = w.put(6, 0x00000066, 4.0f, 0);
    w.party({6});
    ordinaryOne->MoveXZYFlag = 1;
    member->MoveXZYFlag = 1;
    VmActor* ordinaryActor = ordinaryOne->actp;
    DispActor::gone() = 0;
    w.frame();
    EXPECT_EQ(member->MoveXZYFlag, 0u);
    EXPECT_EQ(DispActor::gone(), 1) << "the member's actor rebuilt";
    EXPECT_EQ(member->ResFlag, 1u);
    EXPECT_EQ(ordinaryOne->MoveXZYFlag, 1u) << "left set by the distance pass";
    EXPECT_EQ(ordinaryOne->actp, ordinaryActor);
  });
}

TEST(DispList, BuffersOutsideTheFramesStepsGetNoActor) {
  restest::run([] {
    DispWorld w;
    VmAtelBuff* empty = w.put(5, 0, 3.0f);
    VmAtelBuff* killed = w.put(6, 0x01000006, 3.0f);
    killed->KillFlag = 1;
    empty->ObjectDelete();
    killed->ObjectDelete();
    w.frame();
    EXPECT_EQ(empty->ResFlag, 0u);
    EXPECT_EQ(killed->ResFlag, 0u);
    EXPECT_EQ(DispWorld::shown(), (std::vector<int>{kOwnIndex}));
    // Before the zone's file is open nothing is shown or released.
    ::zone->res_file = nullptr;
    w.put(7, 0x01000007, 2000.0f);
    DISPOBJMAX = 0;
    w.frame();
    EXPECT_EQ(ActerBuffPtr[7]->ResFlag, 1u);
    EXPECT_EQ(w.own->ResFlag, 1u);
  });
}

}  // namespace atel_disp_test
