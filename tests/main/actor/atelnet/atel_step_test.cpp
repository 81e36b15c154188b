// A character buffer's per-frame step: the character-data request and its retry, the action
// lock's time-out, the kind bits, the mouth, ageing, the talk candidate, hiding, the distance
// buckets, the status motion, the event end's request, the dig report, and the small actor-facing
// operations (IsPet, DefSchedularCall, ReqExecHitCheck, ResetCamera, EventDelete).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "console/bytes/bytes.h"
#include "main/actor/actor.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/atelnet/atel_disp.h"
#include "main/actor/atelnet/atel_session.h"
#include "main/actor/camera_manager.h"
#include "main/actor/event/event.h"
#include "main/actor/event/event_state.h"
#include "main/actor/skeleton_actor.h"
#include "main/net/game_cli/game_cli.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/game_prot/game_prot.h"
#include "main/render/db.h"
#include "tests/main/core/res_fixture.h"
#include "tests/main/net/game_cli/group_fixture.h"

namespace atel_step_test {

namespace le = console::le;

constexpr u16 kOwn = 0x100;
constexpr u32 kOwnUnique = 0x00000123;

// An actor that records what the step asks of it.
class StepActor : public VmActor {
 public:
  // None of the overrides calls the base class, so a call leaves its record here and has no other
  // effect on the actor.
  void SetAction(u32 id, VmActor*, CVmSchStatus*) override { actions.push_back(id); }
  int IsMovingAction(u32, VmActor*) override { return moving; }
  void SetMoveSpeed(float s) override { speed = s; }
  void SetMoveSpeedBase(float s) override { speedBase = s; }
  void ExecHitCheck() override { ++hitChecks; }
  // Counts as fully loaded from the start, so no step has to wait for resources.
  int IsReadComplete() override { return 1; }
  std::vector<u32> actions;
  // An input, unlike the other members: the test sets it and IsMovingAction() hands it back for
  // whatever action is asked about.
  int moving = 0;
  float speed = 0.0f, speedBase = 0.0f;
  int hitChecks = 0;
};

// One sent request: its command and its bytes (header included).
struct Sent {
  // The command is kept apart from the bytes so that a check on it does not depend on the header's
  // layout.
  unsigned command;
  std::vector<u8> bytes;
};

// The table, the own character's identity, the send queue and the frame step of one test.
struct StepWorld {
  // The number of slots is a parameter because a queue of two can be filled completely, which the
  // retry tests need.
  explicit StepWorld(int slots = 8) {
    gcZoneSendQueOpen(slots);
    pGlobalNowZone->UniqueNo = kOwnUnique;
    pGlobalNowZone->ActIndex = kOwn;
    LoginActIndex = kOwn;
    // The number of frame periods one Idle() counts for. At 1 a call is one period; tests that
    // want timers to run faster raise it.
    qedb.neck = 1;
    EventRdyFlag = 0;
    CliEventMode = CliEventModeLocal = 0;
    const float origin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    std::memcpy(CameraPos, origin, sizeof origin);
    std::memcpy(TalkPos, origin, sizeof origin);
    // The distance a talk candidate has to beat. It is a squared length, so a character 40 units
    // away (1600) is too far from the start.
    TalkMLen = 1000.0f;
    TalkCharID = CHAR_ID{};
    AtelDispBuffClear();
  }
  ~StepWorld() {
    // The table owns the buffers, and whatever is still in it is deleted here. A test that deletes
    // a buffer itself must therefore also empty its slot, or it would be deleted twice.
    for (VmAtelBuff*& b : ActerBuffPtr) {
      delete b;
      b = nullptr;
    }
    gcZoneSendQueClose();
    LoginActIndex = 0;
    EventRdyFlag = 0;
    CliEventMode = CliEventModeLocal = 0;
    AtelDispBuffClear();
    qedb.neck = 1;
  }
  // Makes a buffer and enters it in the table, which owns it from then on. The slot should be
  // empty, since a buffer already there would be overwritten and never deleted. A KillTime of 60
  // keeps ageing out of short tests.
  VmAtelBuff* put(u16 index, u32 unique, u8 kind = 2) {
    auto* b = new VmAtelBuff;
    b->id = {index, unique};
    b->type = kind;
    b->KillTime = 60.0f;
    ActerBuffPtr[index] = b;
    return b;
  }
  // Sets the pointer and its ResFlag together; the dig test does the same by hand for the mount
  // with actsubp and SubResFlag.
  StepActor* give(VmAtelBuff* b) {
    auto* a = new StepActor;
    b->actp = a;
    b->ResFlag = 1;
    return a;
  }
  // Flushes the queue, so each call returns just the requests made since the last one and also
  // frees their slots. Several tests rely on that second effect.
  std::vector<Sent> sent() {
    std::vector<Sent> out;
    gcZoneSendQueFlush(
        [](const GP_GAME& g, void* user) {
          // Size2() counts units of four bytes, hence the factor. The bytes are copied because the
          // list is read after the flush is over.
          static_cast<std::vector<Sent>*>(user)->push_back(
              {g.ID(), std::vector<u8>(g.bytes(), g.bytes() + 4u * g.Size2())});
        },
        &out);
    return out;
  }
};

// Takes every free slot of the queue with other requests; how many.
std::size_t fillQueue() {
  // Uses a different command number for each request and stops when no slot is left. There are 30
  // numbers, so only a queue of at most 30 slots can be filled. The count lets the caller tell
  // these requests from the one under test.
  std::size_t n = 0;
  for (unsigned command = 30; command < 60; ++command) {
    GP_GAME* g = gcZoneSendQueSearch(command, 0, 0);
    if (!g) break;
    gcZoneSendQueSet(g, 16, 0);
    ++n;
  }
  return n;
}

// Writes both position fields, so it makes no difference to a test which of them the step reads.
void at(VmAtelBuff* b, float x, float y, float z) {
  const float p[4] = {x, y, z, 1.0f};
  std::memcpy(b->pos, p, sizeof p);
  std::memcpy(b->spos, p, sizeof p);
}

TEST(CharStep, TheCharacterDataRequestIsRetriedUntilASlotIsFree) {
  restest::run([] {
    StepWorld w(2);
    VmAtelBuff* b = w.put(40, 0x01000028);
    b->ReqChrDataFlag = 1;
    // The queue's two slots taken by other requests: the flag stays for the next frame.
    const std::size_t others = fillQueue();
    b->Idle();
    EXPECT_EQ(b->ReqChrDataFlag, 1u);
    // Reading the list also flushes the two other requests. Without this call the next Idle()
    // would find the queue full again.
    EXPECT_EQ(w.sent().size(), others);
    b->Idle();
    EXPECT_EQ(b->ReqChrDataFlag, 0u);
    const std::vector<Sent> s = w.sent();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].command, static_cast<unsigned>(GP_CLI_COMMAND_CHARREQ));
    // The character is named by its table index, which follows the header at byte 4.
    EXPECT_EQ(le::load16(s[0].bytes.data() + 4), 40);
    b->Idle();
    EXPECT_TRUE(w.sent().empty()) << "asked once";

    // An empty buffer is not stepped at all: no request, no bucket.
    VmAtelBuff* empty = w.put(41, 0);
    empty->ReqChrDataFlag = 1;
    // The first buffer was stepped above and sits in a bucket, so the lists are emptied before
    // checking that this one enters none.
    AtelDispBuffClear();
    EXPECT_FALSE(empty->Idle());
    EXPECT_EQ(empty->ReqChrDataFlag, 1u);
    EXPECT_TRUE(w.sent().empty());
    for (VmAtelBuff* head : DISPBUFF) EXPECT_EQ(head, nullptr);
  });
}

TEST(CharStep, TheActionLockRunsOutByTheFrameStep) {
  restest::run([] {
    StepWorld w;
    // Three periods for each step, so the time-out goes down by 3 at a time and can jump past
    // zero.
    qedb.neck = 3;
    struct Case {
      s16 cnt, timeout;
      std::vector<s16> cnts;  // lock count after each frame
    };
    // With 5 the first frame leaves 2 and the lock holds; the second goes below zero and clears
    // the whole count at once. A time-out of 0 means no limit, so the count stays at 2. With 3 the
    // first frame reaches exactly 0, which already counts as over.
    const Case cases[] = {{2, 5, {2, 0, 0}}, {2, 0, {2, 2, 2}}, {1, 3, {0, 0, 0}}};
    for (const Case& c : cases) {
      VmAtelBuff* b = w.put(50, 0x01000032);
      b->lock_status_cnt = c.cnt;
      b->lock_status_timeout = c.timeout;
      // The comma expression steps the buffer first and then reads the count, so each entry is the
      // state after that frame.
      for (std::size_t f = 0; f < c.cnts.size(); ++f)
        EXPECT_EQ((b->Idle(), b->lock_status_cnt), c.cnts[f]) << c.cnt << "/" << c.timeout << " frame " << f;
      delete b;
      ActerBuffPtr[50] = nullptr;
    }
  });
}

TEST(CharStep, TheKindBitsFollowTheFlagsAndThePartyWalks) {
  restest::run([] {
    StepWorld w;
    // Unique numbers decide who is the own character and who is in the party, while kind 0 alone
    // makes a buffer a player, as the charmed player outside the group shows.
    VmAtelBuff* own = w.put(kOwn, kOwnUnique, 0);
    // 0x456 in the player's party, 0x789 in the alliance's other party.
    EXPECT_TRUE(group_fixture::Set({{0x00000456, 60, 0, 0}, {0x00000789, 61, 0, 1}}));
    struct Case {
      const char* name;
      u32 unique;
      u8 kind;
      int monster, charm, pvp;
      u32 info;
    };
    // The charm flag adds a bit for monsters only: the charmed player keeps just the player bit.
    // Doors, lifts and ships carry the NPC bit together with the bit of their own kind.
    const Case cases[] = {
        {"party member (the alliance walk holds the party too)", 0x456, 0, 0, 0, 0,
         kActorInfoPc | kActorInfoParty | kActorInfoAlliance},
        {"alliance member in PvP", 0x789, 0, 0, 0, 1, kActorInfoPc | kActorInfoAlliance | kActorInfoPvP},
        {"charmed player", 0x333, 0, 0, 1, 0, kActorInfoPc},
        {"monster", 0x01000020, 2, 1, 0, 0, kActorInfoMonster},
        {"charmed monster", 0x01000021, 2, 1, 1, 0, kActorInfoMonster | kActorInfoCharmed},
        {"door", 0x01000022, 3, 0, 0, 0, kActorInfoNpc | kActorInfoDoor},
        {"lift", 0x01000023, 4, 0, 0, 0, kActorInfoNpc | kActorInfoLift},
        {"ship", 0x01000024, 5, 0, 0, 0, kActorInfoNpc | kActorInfoModel},
    };
    for (const Case& c : cases) {
      VmAtelBuff* b = w.put(70, c.unique, c.kind);
      b->MonsterFlag = c.monster;
      b->CharmFlag = c.charm;
      b->PvPFlag = c.pvp;
      // Every bit is set beforehand, so one that is only added and never cleared would remain and
      // fail the comparison.
      b->ActorInfo = 0xFFFFFFFFu;  // recomputed, not accumulated
      b->ActorInfoSet();
      EXPECT_EQ(b->ActorInfo, c.info) << c.name;
      delete b;
      ActerBuffPtr[70] = nullptr;
    }
    // Goes through Idle() and not ActorInfoSet(), which shows that the frame step works the bits
    // out again by itself.
    own->Idle();
    EXPECT_EQ(own->ActorInfo, kActorInfoOwn | kActorInfoPc | kActorInfoParty | kActorInfoAlliance);

    // Before any party record the walks give the own character alone: it keeps both bits, the
    // others get none.
    group_fixture::Clear();
    own->ActorInfoSet();
    EXPECT_EQ(own->ActorInfo, kActorInfoOwn | kActorInfoPc | kActorInfoParty | kActorInfoAlliance);
    VmAtelBuff* other = w.put(70, 0x456, 0);
    other->ActorInfoSet();
    EXPECT_EQ(other->ActorInfo, kActorInfoPc);
  });
}

TEST(CharStep, TheMouthMovesItsCountEvery142FramePeriodsThenStops) {
  restest::run([] {
    StepWorld w;
    VmAtelBuff* b = w.put(30, 0x0100001E);
    // A real skeleton actor, because the mouth moves only on one; the plain StepActor further down
    // leaves the count alone.
    auto* s = new VmSkeletonActor(0u);
    ASSERT_NE(s, nullptr);
    b->actp = s;
    b->ResFlag = 1;
    b->MouthFlag = 1;
    b->MouthCounter = 3;
    // With no wait left the first frame already takes one off the count.
    b->MouthWaitCounter = 0;
    std::vector<int> spoke;  // frames on which the count went down
    // Long enough for all three drops, which come 143 frames apart at one period a frame. The loop
    // stops before frame 430, where a fourth would fall.
    for (int f = 1; f <= 400; ++f) {
      const s16 before = b->MouthCounter;
      b->Idle();
      if (b->MouthCounter != before) spoke.push_back(f);
    }
    EXPECT_EQ(spoke, (std::vector<int>{1, 144, 287}));
    EXPECT_EQ(b->MouthCounter, 0);

    // Without a skeleton actor the count waits; a closed mouth clears both counters.
    VmAtelBuff* plain = w.put(31, 0x0100001F);
    w.give(plain);
    plain->MouthCounter = 2;
    plain->Idle();
    EXPECT_EQ(plain->MouthCounter, 2);
    // Closing the mouth works without a skeleton actor too, so a count that was waiting does not
    // stay behind.
    plain->MouthFlag = 0;
    plain->Idle();
    EXPECT_EQ(plain->MouthCounter, 0);
    EXPECT_EQ(plain->MouthWaitCounter, 0);
  });
}

TEST(CharStep, AgeingAndTheTalkCandidateLeaveOutTheOwnCharacter) {
  restest::run([] {
    StepWorld w;
    // With two periods a step, a KillTime of 1 becomes -1 in a single Idle(), so one step is
    // enough to see who ages.
    qedb.neck = 2;
    VmAtelBuff* own = w.put(kOwn, kOwnUnique, 0);
    VmAtelBuff* near = w.put(10, 0x0100000A);
    VmAtelBuff* nearer = w.put(11, 0x0100000B);
    VmAtelBuff* inEvent = w.put(12, 0x0100000C);
    for (VmAtelBuff* b : {own, near, nearer, inEvent}) b->KillTime = 1.0f;
    inEvent->EventFlag = 1;  // not started: no script step, but no ageing either
    at(own, 0.0f, 0.0f, 0.0f);
    at(near, 3.0f, 0.0f, 4.0f);     // 25
    at(nearer, 1.0f, 9.0f, 2.0f);   // 5: the height does not count
    at(inEvent, 40.0f, 0.0f, 0.0f); // 1600: beyond the start value
    // near is stepped before nearer, so the candidate is first set at 25 and then replaced at 5.
    // The own character, at distance 0, would beat both if it were not left out.
    for (VmAtelBuff* b : {own, near, nearer, inEvent}) b->Idle();
    EXPECT_EQ(own->DispFlag, 0u) << "the own character never ages";
    EXPECT_FLOAT_EQ(own->KillTime, 1.0f);
    EXPECT_EQ(near->DispFlag, 1u);
    EXPECT_FLOAT_EQ(near->KillTime, -1.0f);
    EXPECT_EQ(inEvent->DispFlag, 0u);
    EXPECT_FLOAT_EQ(near->TalkLen, 25.0f);
    EXPECT_FLOAT_EQ(TalkMLen, 5.0f);
    EXPECT_EQ(TalkCharID.UniqueNo, nearer->id.UniqueNo);
    // The candidate is recorded with its table index as well as its unique number; nearer was put
    // at index 11.
    EXPECT_EQ(TalkCharID.GuideNo, 11u);
  });
}

TEST(CharStep, HidingDecidesTheActorsDisplayAndTheListsExclusion) {
  restest::run([] {
    // listOff and actorOff are separate results. Sleep alone takes the buffer off the list but
    // leaves its actor shown, and the second hide flag alone does the reverse.
    struct Case {
      const char* name;
      u32 unique;
      int hide, hide2, sleep, event, eventHide, flag2;
      u16 mode;
      u32 listOff;
      bool actorOff;
    };
    // During an event the buffer's eventhideflag decides alone: with hide, hide2 and sleep all set
    // but that flag clear, the character is shown. The mode bits touch the list only and never the
    // actor.
    const Case cases[] = {
        {"shown", 0x01000040, 0, 0, 0, 0, 0, 0, 0, 0, false},
        {"hidden and asleep", 0x01000040, 1, 0, 1, 0, 0, 0, 0, 1, true},
        {"hidden by the second flag", 0x01000040, 0, 1, 0, 0, 0, 0, 0, 0, true},
        {"asleep", 0x01000040, 0, 0, 1, 0, 0, 0, 0, 1, false},
        {"hidden, in the event's list", 0x01000040, 1, 0, 0, 0, 0, 1, 0, 0, true},
        {"event: its own flag hides", 0x01000040, 0, 0, 0, 1, 1, 0, 0, 0, true},
        {"event: hidden outside, shown in it", 0x01000040, 1, 1, 1, 1, 0, 0, 0, 0, false},
        {"mode 0x02 keeps players out", 0x00000041, 0, 0, 0, 0, 0, 0, 0x02, 1, false},
        {"mode 0x02 lets the others in", 0x01000040, 0, 0, 0, 0, 0, 0, 0x02, 0, false},
        {"mode 0x10 keeps the others out", 0x01000040, 0, 0, 0, 0, 0, 0, 0x10, 1, false},
    };
    for (const Case& c : cases) {
      // A new world for each case, so the event globals and the buffer start from zero again.
      StepWorld w;
      VmAtelBuff* b = w.put(64, c.unique);
      StepActor* a = w.give(b);
      b->hideflag = c.hide;
      b->hideflag2 = c.hide2;
      b->sleepflag = c.sleep;
      b->EventFlag = c.event;
      b->eventhideflag = c.eventHide;
      b->EventFlag2 = c.flag2;
      // Both flags are needed for a running event: EventFlag on the buffer without EventRdyFlag is
      // an event that has not started.
      EventRdyFlag = c.event ? 1 : 0;
      CliEventModeLocal = c.mode;
      b->CheckHide();
      EXPECT_EQ(b->displistoff, c.listOff) << c.name;
      EXPECT_EQ(a->clip_flag.is_atel_disp_off(), c.actorOff) << c.name;
      // The buffer's flag must agree with what was set on the actor, whichever rule did the
      // hiding.
      EXPECT_EQ(b->hidekillflag, c.actorOff ? 1u : 0u) << c.name;
    }
  });
}

TEST(CharStep, EachSteppedBufferGoesToTheFrontOfItsDistanceBucket) {
  restest::run([] {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
      const char* name;
      float x, y, z;
      int bucket;
    };
    // The measure is x * x + z * z, and the bucket is a quarter of it, cut to a whole number and
    // held to 1023. 20 units give 400 / 4 = 100, and 70 units give 1225 and so the last bucket.
    // The last bucket also takes NaN and values too large for an integer, which must be caught
    // before the conversion because converting them is undefined.
    const Case cases[] = {
        {"20 units", 20.0f, 0.0f, 0.0f, 100},
        {"70 units", 0.0f, 0.0f, 70.0f, 1023},
        {"measure 7.9", std::sqrt(7.9f), 0.0f, 0.0f, 1},
        {"measure 4.0", 2.0f, 0.0f, 0.0f, 1},
        {"measure 3.9", std::sqrt(3.9f), 0.0f, 0.0f, 0},
        {"straight above", 0.0f, -30.0f, 0.0f, 0},
        {"not a number", nan, 0.0f, 0.0f, 1023},
        {"too far for an integer", 1e30f, 0.0f, 1e30f, 1023},
        {"just short of the last", 0.0f, 0.0f, std::sqrt(4091.0f), 1022},
    };
    for (const Case& c : cases) {
      // A new world empties the buckets, so the buffer must be alone in its list and its next
      // pointer null.
      StepWorld w;
      VmAtelBuff* b = w.put(90, 0x0100005A);
      at(b, c.x, c.y, c.z);
      b->Idle();
      EXPECT_EQ(DISPBUFF[c.bucket], b) << c.name;
      EXPECT_EQ(b->next, nullptr) << c.name;
    }
    // Stepped in ascending index order, the higher index heads the bucket.
    StepWorld w;
    VmAtelBuff* low = w.put(5, 0x01000005);
    VmAtelBuff* high = w.put(9, 0x01000009);
    // Both stand 20 units away on different axes, so they share bucket 100 and the order in the
    // list is all that is tested.
    at(low, 20.0f, 0.0f, 0.0f);
    at(high, 0.0f, 0.0f, 20.0f);
    low->Idle();
    high->Idle();
    EXPECT_EQ(DISPBUFF[100], high);
    EXPECT_EQ(high->next, low);
    EXPECT_EQ(low->next, nullptr);
  });
}

TEST(CharStep, TheStatusMotionFollowsTheServersStatus) {
  restest::run([] {
    StepWorld w;
    struct Case {
      const char* name;
      u32 unique;
      int flag2;
      GAME_STATUS server, want;
    };
    // The server asks for sitting in every case. An event's hold overrides that for another
    // player, who gets the event status, but not for the own character.
    const Case cases[] = {
        {"a new status", 0x01000050, 0, G_SIT, G_SIT},
        {"another player held by an event", 0x00000051, 1, G_SIT, G_NOR_EVT},
        {"the own character held by an event", kOwnUnique, 1, G_SIT, G_SIT},
    };
    for (const Case& c : cases) {
      const u16 index = c.unique == kOwnUnique ? kOwn : 80;
      // The own character must be in the table in every case. When it is the one under test, the
      // next line adds it, so it is not put there twice.
      if (index != kOwn) w.put(kOwn, kOwnUnique, 0);
      VmAtelBuff* b = index == kOwn ? w.put(kOwn, kOwnUnique, 0) : w.put(index, c.unique);
      StepActor* a = w.give(b);
      b->EventFlag2 = c.flag2;
      b->server_statsu = c.server;
      // The two speeds differ, so an actor that got them the wrong way round would fail.
      b->MoveSpeed = 6.5f;
      b->SpeedBase = 5.0f;
      b->Idle();
      EXPECT_EQ(b->game_status, c.want) << c.name;
      EXPECT_FLOAT_EQ(b->Speed, 6.5f) << c.name;
      EXPECT_FLOAT_EQ(a->speed, 6.5f) << c.name;
      EXPECT_FLOAT_EQ(a->speedBase, 5.0f) << c.name;
      // One world serves all cases, so the table is emptied after each. The loop variable is a
      // reference, so the null goes into the table itself and the destructor does not delete the
      // buffer again.
      for (VmAtelBuff*& e : ActerBuffPtr) {
        delete e;
        e = nullptr;
      }
    }
  });
}

TEST(CharStep, TheEventEndAsksForTheCharacterEvery600FramePeriods) {
  restest::run([] {
    StepWorld w;
    qedb.neck = 2;
    VmAtelBuff* b = w.put(20, 0x01000014);
    b->EventEndReqFlag = 1;
    // Two periods are taken from a counter of 1, so it runs out on the very first step, sends the
    // request and starts again at 600.
    b->EventEndReqCounter = 1;
    b->Idle();
    EXPECT_EQ(b->EventEndReqCounter, 600);
    const std::vector<Sent> s = w.sent();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].command, static_cast<unsigned>(GP_CLI_COMMAND_CHARREQ));
    EXPECT_EQ(le::load16(s[0].bytes.data() + 4), 20);
    // 300 steps of two periods bring the counter from 600 to exactly 0, which is not enough; the
    // step after that goes below zero and sends.
    for (int f = 0; f < 300; ++f) b->Idle();
    EXPECT_EQ(w.sent().size(), 0u) << "600 frame periods not yet over";
    b->Idle();
    EXPECT_EQ(w.sent().size(), 1u);
  });
}

TEST(CharStep, TheDigIsReportedOnceItHasPlayed) {
  restest::run([] {
    struct Case {
      const char* name;
      bool own, actor, sub;
      int moving, slots;
      u32 flagAfter;
      bool sent;
    };
    // The flag stays up while the report has to wait: for the dig to end, for the mount to appear
    // or for a free slot. For another character it is dropped without a report, and the own
    // character without an actor has no dig to wait for and reports at once.
    const Case cases[] = {
        {"own, the dig still playing", true, true, true, 1, 8, 1, false},
        {"own, the dig over", true, true, true, 0, 8, 0, true},
        {"own, without a mount yet", true, true, false, 0, 8, 1, false},
        {"own, queue full", true, true, true, 0, 0, 1, false},
        {"another character", false, true, true, 0, 8, 0, false},
        {"own without an actor", true, false, false, 0, 8, 0, true},
    };
    for (const Case& c : cases) {
      // A case with 0 slots means a full queue: it gets two slots and both are taken by other
      // requests.
      StepWorld w(c.slots ? c.slots : 2);
      const std::size_t others = c.slots ? 0 : fillQueue();
      const u16 index = c.own ? kOwn : 77;
      if (!c.own) w.put(kOwn, kOwnUnique, 0);
      VmAtelBuff* b = w.put(index, c.own ? kOwnUnique : 0x0100004D, 0);
      if (c.actor) w.give(b);
      StepActor* mount = nullptr;
      if (c.sub) {
        mount = new StepActor;
        // The mount's action is the one that holds the report back. The character's own actor
        // keeps moving at 0 in every case.
        mount->moving = c.moving;
        b->actsubp = mount;
        b->SubResFlag = 1;
      }
      b->ReqDigSendFlag = 1;
      // CheckDig() is called directly, without the Idle() that would work out the kind bits, so
      // they are set first.
      b->ActorInfoSet();
      b->CheckDig();
      EXPECT_EQ(b->ReqDigSendFlag, c.flagAfter) << c.name;
      std::vector<Sent> s = w.sent();
      // The other requests were queued first and so stand at the front. Once they are dropped,
      // what remains is the dig report or nothing.
      s.erase(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(others));
      ASSERT_EQ(s.size(), c.sent ? 1u : 0u) << c.name;
      if (!c.sent) continue;
      const u8* r = s[0].bytes.data();
      EXPECT_EQ(s[0].command, static_cast<unsigned>(GP_CLI_COMMAND_DIG)) << c.name;
      // The checks below read up to byte 14, so a shorter request has to stop the test here.
      ASSERT_EQ(s[0].bytes.size(), 16u) << c.name;
      EXPECT_EQ(le::load32(r + 4), kOwnUnique);
      EXPECT_EQ(le::load32(r + 8), 0u);
      EXPECT_EQ(le::load16(r + 12), kOwn);
      EXPECT_EQ(static_cast<s8>(r[14]), 17);
    }
  });
}

TEST(CharStep, TheActorFacingQueries) {
  restest::run([] {
    StepWorld w;
    // IsPet: the low 16 bits of the actor index.
    const struct {
      u32 guide;
      char pet;
    } pets[] = {{0x5FF, 0}, {0x600, 1}, {0x6FF, 1}, {0x105FF, 0}, {0x10600, 1}};
    for (const auto& p : pets) {
      // Lives on the stack and is never entered in the table, so the world's destructor does not
      // try to delete it.
      VmAtelBuff b;
      b.id.GuideNo = p.guide;
      EXPECT_EQ(b.IsPet(), p.pet) << std::hex << p.guide;
    }

    // DefSchedularCall.
    struct Case {
      const char* name;
      bool actor;
      GAME_STATUS status;
      int npcStat, eventMode, eventStat, initCall;
      char answer;
      bool scd;
    };
    // answer and scd differ on purpose. An effect status answers 1 and starts nothing, and so does
    // state 3 before the first action. When the event mode is set, the event's state replaces the
    // server's, so a server state of 3 no longer counts.
    const Case cases[] = {
        {"no actor", false, G_EFF0, 3, 0, 0, 1, 0, false},
        {"effect status", true, G_EFF0, 0, 0, 0, 1, 1, false},
        {"state 3 before its first action", true, G_NOR_IDLE, 3, 0, 0, 0, 1, false},
        {"state 3 after its first action", true, G_NOR_IDLE, 3, 0, 0, 1, 1, true},
        {"state 2", true, G_NOR_IDLE, 2, 0, 0, 1, 0, false},
        {"the event's state 3", true, G_NOR_IDLE, 0, 1, 3, 1, 1, true},
        {"the event's state over the server's", true, G_NOR_IDLE, 3, 1, 1, 1, 0, false},
    };
    for (const Case& c : cases) {
      VmAtelBuff* b = w.put(33, 0x01000021);
      // Null in the case without an actor; there only the answer can be checked, and the
      // comparison of actions is skipped.
      StepActor* a = c.actor ? w.give(b) : nullptr;
      b->game_status = c.status;
      b->NpcStat = c.npcStat;
      b->EventNpcStatMode = c.eventMode;
      b->EventNpcStat = c.eventStat;
      b->InitCallFlag = c.initCall;
      EXPECT_EQ(b->DefSchedularCall(), c.answer) << c.name;
      if (a) {
        EXPECT_EQ(a->actions, c.scd ? std::vector<u32>{AtelMotionId("@scd")} : std::vector<u32>{}) << c.name;
      }
      delete b;
      ActerBuffPtr[33] = nullptr;
    }

    // ReqExecHitCheck: figures only.
    for (u8 kind = 0; kind <= 5; ++kind) {
      VmAtelBuff* b = w.put(34, 0x01000022, kind);
      StepActor* a = w.give(b);
      b->ReqExecHitCheck();
      EXPECT_EQ(a->hitChecks, kind <= 2 ? 1 : 0) << int{kind};
      delete b;
      ActerBuffPtr[34] = nullptr;
    }
  });
}

TEST(CharStep, ResetCameraLooksAtTheOwnCharacter) {
  restest::run([] {
    StepWorld w;
    master_camera.Init();
    // The table is still empty, so this passes if the call returns without touching a buffer.
    VmAtelBuff::ResetCamera();  // no own buffer: nothing
    VmAtelBuff* own = w.put(kOwn, kOwnUnique, 0);
    at(own, 5.0f, -1.0f, 7.0f);
    VmAtelBuff::ResetCamera();  // no actor yet: the look-at point alone
    EXPECT_FLOAT_EQ(master_camera.at.x, 5.0f);
    EXPECT_FLOAT_EQ(master_camera.at.z, 7.0f);
    StepActor* a = w.give(own);
    // Differs from the buffer's 5 and 7, so the checks show that the actor's position wins over
    // the buffer's once there is an actor.
    const float p[4] = {9.0f, 0.0f, 3.0f, 1.0f};
    std::memcpy(a->VmActor::pos, p, sizeof p);
    VmAtelBuff::ResetCamera();
    EXPECT_FLOAT_EQ(master_camera.at.x, 9.0f);
    EXPECT_FLOAT_EQ(master_camera.at.z, 3.0f);
  });
}

TEST(CharStep, EventDeleteEndsTheEventsHoldOnTheBuffer) {
  restest::run([] {
    StepWorld w;
    VmAtelBuff* b = w.put(44, 0x0100002C);
    b->NpcStat = 2;
    // Starts at 0, so finding the default motion afterwards proves that EventDelete() chose it
    // again.
    b->DefMotion = 0;
    b->EventFlag = b->EventFlag2 = 1;
    b->CliMoveMode = 1;
    b->SkipSch = b->SkipMapSch = b->SkipMagicSch = 1;
    b->EventDelete();
    // The flags are unsigned, so the sum is 0 only if each of them is 0.
    EXPECT_EQ(u32{b->EventFlag} + b->EventFlag2 + b->CliMoveMode + b->SkipSch + b->SkipMapSch + b->SkipMagicSch, 0u);
    EXPECT_EQ(b->DefMotion, AtelMotionId("dft ")) << "the default motions are chosen again";
    EXPECT_EQ(b->evep, nullptr);
    // Outside an event nothing of the buffer changes.
    b->CliMoveMode = 1;
    b->SkipSch = 1;
    b->EventDelete();
    EXPECT_EQ(b->CliMoveMode, 1u);
    EXPECT_EQ(b->SkipSch, 1u);
    // SetEventHideFlag takes the low bit.
    b->SetEventHideFlag(3);
    EXPECT_EQ(b->eventhideflag, 1u);
    b->SetEventHideFlag(2);
    EXPECT_EQ(b->eventhideflag, 0u);
  });
}

}  // namespace atel_step_test
