// Fishing: the wait after the cast and the bite check, the reaction time reported when the
// player closes the prompt, the stop keys before and after the first 180 frames, the prompt's
// time-out, the end once the end animation has played, and the statuses that keep the step.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "main/actor/actor.h"
#include "main/actor/atelnet/atel_event.h"
#include "main/actor/atelnet/atel_fishing.h"
#include "main/actor/event/event_state.h"
#include "main/core/pad.h"
#include "main/render/db.h"
#include "main/text/msg_zur.h"
#include "main/ui/keys.h"
#include "main/ui/menu_mng.h"
#include "main/ui/query_window.h"
#include "tests/main/actor/atelnet/own_fixture.h"
#include "tests/main/core/res_fixture.h"
#include "tests/main/ui/menu_fixture.h"

namespace atel_fishing_test {

using namespace owntest;

// An actor that records the actions stopped on it and plays those in `moving`.
class RodActor : public VmActor {
 public:
  void KillAction(u32 id, VmActor*) override {
    killed.insert(id);
    moving.erase(id);
  }
  int IsMovingAction(u32 id, VmActor*) override { return moving.count(id) ? 1 : 0; }
  std::set<u32> killed;
  std::set<u32> moving;
};

struct FishRequest {
  s8 mode;
  s32 para;
  bool operator==(const FishRequest&) const = default;
};

// The own character fishing with its rod, one field a frame.
struct Fishing : OwnWorld {
  Fishing() {
    qedb.neck = 1;
    actor = new RodActor;
    own->actp = actor;
    own->ResFlag = 1;
    own->SubResFlag = 1;
    own->SubResType = 1;
    own->ActorInfo = kActorInfoOwn;
    own->game_status = G_NOR_FISHING;
    RecEventMesFlag = 0;
    CliEventMessOpenFlag = 0;
    store = DuNewMsgZurData();
    saved = g_pMsgZurData;
    g_pMsgZurData = store;
    // The store removes the event messages through its hook to the event state, as start-up
    // installs it.
    DuMsgZurHooks h;
    h.set_event_message_flag = [](int value) { CliEventMessOpenFlag = static_cast<s8>(value); };
    DuMsgZurSetHooks(h);
    pad.pad[0] = QePad{};
  }
  ~Fishing() {
    pad.pad[0] = QePad{};
    DuMsgZurSetHooks({});
    g_pMsgZurData = saved;
  }
  // Runs `n` frames and returns the fishing requests queued meanwhile.
  std::vector<FishRequest> frames(int n = 1) {
    for (int i = 0; i < n; ++i) {
      ResetVirtualKey();  // as each frame does before the characters read keys
      own->FishingIdle();
    }
    std::vector<FishRequest> out;
    for (const Sent& s : sentOf(GP_CLI_COMMAND_FISHING)) {
      using namespace fishing_rec;
      EXPECT_EQ(s.size, kSize);
      EXPECT_EQ(s.u32at(kUniqueNo), kOwnUnique);
      EXPECT_EQ(s.u16at(kActIndex), kOwnIndex);
      EXPECT_EQ(s.bytes[kDammy], 0);
      out.push_back({static_cast<s8>(s.bytes[kMode]), static_cast<s32>(s.u32at(kPara))});
    }
    return out;
  }
  // One frame with `button` just pressed.
  std::vector<FishRequest> press(u64 button) {
    pad.pad[0].just = button;
    std::vector<FishRequest> out = frames();
    pad.pad[0].just = 0;
    return out;
  }
  RodActor* actor = nullptr;
  CDuMsgZurData* store = nullptr;
  CDuMsgZurData* saved = nullptr;
};

const std::vector<FishRequest> kNone;
std::vector<FishRequest> one(s8 mode, s32 para) { return {{mode, para}}; }
constexpr u32 kFsh0 = AtelMotionId("fsh0"), kFsh1 = AtelMotionId("fsh1"), kFsh3 = AtelMotionId("fsh3");

TEST(Fishing, TheBiteCheckGoesOutOnThe301stFrameAndWaitsForASlot) {
  restest::run([] {
    Fishing f;
    f.own->FishingStart(300);
    EXPECT_EQ(f.frames(300), kNone);
    f.fillQueue();
    EXPECT_EQ(f.frames(), kNone);
    EXPECT_EQ(f.own->FishingTask, kFishWait) << "no step without a slot";
    f.sent();
    EXPECT_EQ(f.frames(), one(kFishingBiteCheck, 0));
    EXPECT_EQ(f.own->FishingTask, kFishBite);
    EXPECT_EQ(f.own->FishingCounter, kFishingPrompt);
    EXPECT_EQ(RecEventMesFlag, 1);

    f.own->FishingStart(300);
    EXPECT_EQ(f.frames(300), kNone);
    EXPECT_EQ(f.frames(), one(kFishingBiteCheck, 0)) << "with a free slot: the 301st frame";
  });
}

TEST(Fishing, ClosingThePromptReportsTheFramesTakenAndTheEndWaitsForTheAnimation) {
  restest::run([] {
    Fishing f;
    f.own->FishingStart(0);
    f.frames();  // the bite check
    EXPECT_EQ(f.frames(20), kNone) << "the counter waits while the server has not answered";
    f.own->game_status = G_NOR_FISHING1;  // a bite: the prompt is up
    CliEventMessOpenFlag = 1;
    EXPECT_EQ(f.frames(149), kNone);
    EXPECT_TRUE(f.actor->killed.count(kFsh0));
    CliEventMessOpenFlag = 0;  // the player closes it
    EXPECT_EQ(f.frames(), one(kFishingStop, 150));
    EXPECT_EQ(f.own->FishingTask, kFishStopSent);
    EXPECT_EQ(f.frames(500), kNone) << "the stop waits while the status stays";
    EXPECT_EQ(f.own->FishingTask, kFishStopSent);

    f.own->game_status = G_NOR_FISHING3;  // the catch
    f.actor->moving.insert(kFsh3);
    EXPECT_EQ(f.frames(), kNone);
    EXPECT_TRUE(f.actor->killed.count(kFsh1));
    EXPECT_EQ(f.own->FishingTask, kFishEnding);
    EXPECT_EQ(f.frames(30), kNone) << "the end waits for the catch animation";
    f.actor->moving.clear();
    EXPECT_EQ(f.frames(), one(kFishingEnd, 0));
    EXPECT_EQ(f.own->FishingTask, kFishDone);
    EXPECT_EQ(f.actor->killed.size(), 7u) << "every fishing action stopped";
    EXPECT_EQ(f.frames(10), kNone);
  });
}

TEST(Fishing, AStopKeyBeforeTheFirst180FramesOnlyAsksAndTheRequestFollows) {
  struct Case {
    const char* what;
    u64 button;
    bool window;  // a window has the input
    bool stops;
  } cases[] = {
      {"confirm", kKeyOkButton, false, true},
      {"cancel", kKeyCancelButton, false, false},  // the cancel key is read only after the wait
      {"confirm under a window", kKeyOkButton, true, false},
  };
  restest::run([&] {
    // The choice window's row of the window table.
    uitest::MenuFixture menus{{{kDuQueryMenuId, DuPrimitiveOf(&g_pDuQueryWindow), 0x11012, 0x5, 1, 0xC, 0, {}, true}}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      Fishing f;
      f.own->FishingStart(1000);
      FishReqCancelFlag = 0;
      CDuQueryWindow* w = c.window ? CDuMenuMng::CreateQueryWindow() : nullptr;
      g_DuMenuMng.OnCalc();  // the window manager's pass makes the new window current
      ASSERT_EQ(g_DuMenuMng.HaveActiveWindow(), c.window ? 1 : 0);
      f.frames(9);
      EXPECT_EQ(f.press(c.button), kNone);
      EXPECT_EQ(FishReqCancelFlag, c.stops ? 1 : 0);
      EXPECT_EQ(f.frames(170), kNone) << "nothing before 180 frames";
      EXPECT_EQ(f.frames(), c.stops ? one(kFishingStop, 0) : kNone);
      if (w) CDuMenuMng::DestroyQueryWindow(w);
    }
    // After the wait the cancel key stops at once.
    Fishing f;
    f.own->FishingStart(1000);
    FishReqCancelFlag = 0;
    f.frames(181);
    EXPECT_EQ(f.press(kKeyCancelButton), one(kFishingStop, 0));
    EXPECT_EQ(f.own->FishingTask, kFishStopSent);
  });
}

TEST(Fishing, APromptLeftUnansweredOrRemovedStopsWithoutAReactionTime) {
  struct Case {
    const char* what;
    s8 prompt;
    int frames;
  } cases[] = {
      {"time runs out", 1, 600},
      {"every event message removed", 2, 1},
  };
  restest::run([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      Fishing f;
      f.own->FishingStart(0);
      f.frames();
      f.own->game_status = G_NOR_FISHING1;
      CliEventMessOpenFlag = c.prompt;
      EXPECT_EQ(f.frames(c.frames - 1), kNone);
      CliEventMessOpenFlag = c.prompt;
      EXPECT_EQ(f.frames(), one(kFishingStop, 0));
      EXPECT_EQ(CliEventMessOpenFlag, 2) << "the event messages are removed";
    }
    Fishing f;
    f.own->FishingStart(0);
    f.frames();
    f.own->game_status = G_NOR_FISHING1;
    CliEventMessOpenFlag = 1;
    EXPECT_EQ(f.press(kKeyCancelButton), one(kFishingStop, 0)) << "the cancel key while the prompt is up";
  });
}

TEST(Fishing, OnlyTheFishingKnockOutAndEventStatusesKeepTheStep) {
  struct Case {
    GAME_STATUS status;
    bool keeps;
  } cases[] = {
      {G_NOR_IDLE, false}, {G_BTL_IDLE, false}, {G_CAMP, false},     {G_NOR_DEAD, true},
      {G_BTL_DEAD, true},  {G_NOR_EVT, true},   {G_NOR_FISHING, true}, {G_NOR_FISHING6, true},
  };
  restest::run([&] {
    Fishing f;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.status);
      for (bool ownBuffer : {true, false}) {
        f.own->ActorInfo = ownBuffer ? kActorInfoOwn : 0;
        f.own->FishingTask = kFishStopSent;
        f.own->game_status = c.status;
        CliEventUcFlag2 = 1;
        f.frames();
        EXPECT_EQ(f.own->FishingTask == kFishWait, !c.keeps) << (ownBuffer ? "own" : "other");
        EXPECT_EQ(CliEventUcFlag2, c.keeps ? 0 : 1);
      }
    }
    // A status that ends the fishing early moves a waiting step to its end.
    f.own->ActorInfo = kActorInfoOwn;
    f.own->FishingStart(1000);
    f.own->game_status = G_NOR_FISHING2;
    f.frames();
    EXPECT_EQ(f.own->FishingTask, kFishEnding);
  });
}

}  // namespace atel_fishing_test
