// The item-making effect step by step, completed and interrupted, with and without the own
// character's report, a report that waits for a send slot, result types the table does not
// name, the frames in which it does not advance; the EFFECT record itself, digging and assist.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/actor/atelnet/atel_dig.h"
#include "main/actor/atelnet/atel_target.h"
#include "main/actor/skeleton_actor.h"
#include "main/effect/scheduler.h"
#include "main/core/resource.h"
#include "main/ui/input_ctrl.h"
#include "tests/main/actor/atelnet/own_fixture.h"
#include "tests/main/core/load_fixture.h"

namespace atel_effect_test {

using namespace owntest;

// Checks the item-making effect by feeding hand-built records to the receive handlers and then
// calling the character's step once per simulated frame. The world below replaces the figure, the
// motion hooks and the file reads with doubles, so the test alone decides when an action or a
// schedule ends. Schedules are observed through the real scheduler and reports through the
// captured send queue. The digging and assist tests use the same records on the plainer
// own-character world and look at the flags or the target they leave behind.
constexpr u32 kRes0 = AtelMotionId("res0"), kRes2 = AtelMotionId("res2");
const u32 kFrst = QeResName("frst"), kStcr = QeResName("stcr");
constexpr s16 kMaking = 7;  // effectnum
// For the making number 7 used here the schedule file is 4912 + 7 = 4919. Starting, querying and
// stopping a schedule must all name this same file.
constexpr int kFile = 4912 + kMaking;

// A figure that notes the actions started on it and plays those in `moving`.
class MakerActor : public VmSkeletonActor {
 public:
  // Nothing is played: the id is only noted. Whether an action counts as running is decided
  // separately by `moving`, so starting res0 does not by itself make the effect wait.
  void SetAction(u32 id, VmActor*, CVmSchStatus*) override { started.push_back(id); }
  int IsMovingAction(u32 id, VmActor*) override {
    for (u32 m : moving)
      if (m == id) return 1;
    return 0;
  }
  std::vector<u32> started;
  std::vector<u32> moving;
};

// These two live outside the world because the hook lambdas capture nothing and so cannot reach
// its members. The constructor resets both, which keeps one case from seeing the answers of the
// case before.
bool g_loaded = true;  // what the figure's motion-file check answers
std::vector<VmActor*> g_autoRunOff;

// The own character making items with its figure, schedule files that never arrive (a start
// stays pending, so the schedule runs until the test stops it), the zone's own identity.
struct Making : OwnWorld {
  Making() {
    files.install();
    g_loaded = true;
    g_autoRunOff.clear();
    AtelMotionOps().IsReadCompleteResList = [](VmActor*) -> char { return g_loaded ? 1 : 0; };
    AtelMotionOps().IsAutoRunning = [](VmActor* a, char on) {
      if (!on) g_autoRunOff.push_back(a);
    };
    // The handler has to recognise the player's own character, so the zone's identity must agree
    // with the unique number and index that the records carry.
    pGlobalNowZone->UniqueNo = kOwnUnique;
    pGlobalNowZone->ActIndex = kOwnIndex;
    actor = new MakerActor;
    own->actp = actor;
    own->ResFlag = 1;
    own->ActorInfo = kActorInfoOwn;
    // The making continues only while this status holds. A test interrupts it by changing the
    // status, not by sending another record.
    own->game_status = G_NOR_ITEMMAKE;
  }
  ~Making() {
    // The pending starts end (their files refused) before the figure goes.
    while (!files.queue.empty()) files.serve(true);
    // The hooks are global and would otherwise go on answering from g_loaded in later tests.
    AtelMotionOps() = AtelMotionActorDefaults();
  }
  // Type and status go into single bytes, so -1 is sent as 0xFF and only comes back as -1 if the
  // handler reads the byte as signed.
  char effect(u32 unique, u16 index, s8 type, s8 status = G_NOR_ITEMMAKE) {
    using namespace effect_rec;
    Rec r(kSize);
    r.u32at(kUniqueNo, unique).u16at(kActIndex, index).u16at(kEffectNum, static_cast<u16>(kMaking));
    r.u8at(kType, static_cast<u8>(type)).u8at(kStatus, static_cast<u8>(status));
    return RecvEffect(nullptr, nullptr, r.game());
  }
  // One step; the actions it started.
  std::vector<u32> step() {
    // Clearing first makes the result hold the actions of this one step only, so an empty list
    // means that the step started nothing.
    actor->started.clear();
    own->ItemEffectTask();
    return actor->started;
  }
  // File, schedule id and both actors together identify a running schedule. stop() passes the same
  // four, so it ends exactly the one that is asked about here.
  bool running(u32 id) { return IsMovingScheduler(kFile, id, actor, actor) != 0; }
  void stop(u32 id) { KillScheduler(kFile, id, actor, actor); }
  // The effect-end reports queued since the last look: their effectpara.
  std::vector<u32> reports() {
    std::vector<u32> out;
    for (const Sent& s : sentOf(GP_CLI_COMMAND_EFFECTEND)) {
      EXPECT_EQ(s.size, effect_end_rec::kSize);
      out.push_back(s.u32at(effect_end_rec::kEffectPara));
    }
    return out;
  }
  loadtest::FakeFiles files;
  MakerActor* actor = nullptr;
};

const std::vector<u32> kNothing;

// Uninterrupted order: res0, frst, a result schedule if the type has one, res2, then a separate
// end step. The interrupted row uses type 1, which has the result schedule edmm, so its missing
// result comes from the interruption and not from the type.
TEST(ItemEffect, TheMakingPlaysItsSchedulesInOrderAndReportsHowItEnded) {
  const struct {
    const char* name;
    s8 type;
    bool interrupted;
    u32 actorInfo;
    u32 result;                // the result schedule, 0 for none
    std::vector<u32> reports;  // effectpara of the reports
  } cases[] = {
      {"completed, type 0", 0, false, kActorInfoOwn, QeResName("ednn"), {0}},
      {"completed, type 1", 1, false, kActorInfoOwn, QeResName("edmm"), {0}},
      {"completed, type 2", 2, false, kActorInfoOwn, QeResName("edxx"), {0}},
      {"type 3 has no result schedule", 3, false, kActorInfoOwn, 0, {0}},
      {"nor has type -1", -1, false, kActorInfoOwn, 0, {0}},
      {"interrupted", 1, true, kActorInfoOwn, 0, {1}},
      {"another character completes", 0, false, kActorInfoPc, QeResName("ednn"), {}},
      {"another character is interrupted", 0, true, kActorInfoPc, 0, {}},
  };
  // Every case builds a new world, since the effect's step counter, the running schedules and the
  // send queue all carry over from one step to the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    loadtest::run([&] {
      Making m;
      m.own->ActorInfo = c.actorInfo;
      EXPECT_EQ(m.effect(kOwnUnique, kOwnIndex, c.type), 1);
      EXPECT_EQ(m.own->ItemEffectFlag, 1u);
      EXPECT_EQ(m.own->ItemEffectNum, kMaking);
      EXPECT_EQ(m.own->ItemEffectType, c.type);
      EXPECT_EQ(m.own->ItemEffectUniqueNo, static_cast<s32>(kOwnUnique));

      // Set before the first step, because the double never adds a started action to `moving` by
      // itself. From here res0 plays until the test empties the list.
      m.actor->moving = {kRes0};
      EXPECT_EQ(m.step(), std::vector<u32>{kRes0});
      EXPECT_EQ(m.step(), kNothing) << "waits while res0 plays";
      EXPECT_FALSE(m.running(kFrst));
      m.actor->moving.clear();
      // Two steps are needed once res0 is over: the first only sees its end and moves on, the
      // second starts the making schedule.
      EXPECT_EQ(m.step(), kNothing);
      EXPECT_EQ(m.step(), kNothing);
      EXPECT_TRUE(m.running(kFrst)) << "the making of file 4912 + effectnum";
      EXPECT_EQ(m.step(), kNothing) << "the status stays: the making goes on";
      EXPECT_TRUE(m.running(kFrst));

      if (c.interrupted) {
        // The frst schedule is still running here, so the step has to stop it itself and start
        // stcr in its place, together with the res2 action.
        m.own->game_status = G_NOR_IDLE;
        EXPECT_EQ(m.step(), std::vector<u32>{kRes2});
        EXPECT_FALSE(m.running(kFrst)) << "stopped";
        EXPECT_TRUE(m.running(kStcr));
        for (u32 id : {QeResName("ednn"), QeResName("edmm"), QeResName("edxx")}) EXPECT_FALSE(m.running(id));
      } else {
        // The status is still item-making while the schedule is gone, and that combination is what
        // counts as completed.
        m.stop(kFrst);  // the making's schedule has run to its end
        if (c.result) {
          EXPECT_EQ(m.step(), kNothing);
          EXPECT_TRUE(m.running(c.result));
          EXPECT_EQ(m.step(), kNothing) << "waits for the result schedule";
          m.stop(c.result);
        } else {
          // Without a result schedule the step that would have started one still passes with
          // nothing started, so res2 comes one step later here too.
          EXPECT_EQ(m.step(), kNothing);
        }
        // stcr belongs to the interrupted path alone, so a completed making must not have started
        // it.
        EXPECT_FALSE(m.running(kStcr));
        EXPECT_EQ(m.step(), std::vector<u32>{kRes2});
      }
      // Looking here also shows that the step which starts res2 sends nothing yet. The report
      // belongs to the step after it.
      EXPECT_TRUE(m.reports().empty());
      EXPECT_EQ(m.own->ItemEffectFlag, 1u) << "the end is its own step";
      EXPECT_EQ(m.step(), kNothing);
      EXPECT_EQ(m.own->ItemEffectFlag, 0u);
      EXPECT_EQ(m.reports(), c.reports);
      EXPECT_EQ(m.step(), kNothing);
      EXPECT_TRUE(m.reports().empty()) << "reported once";
    });
  }
}

TEST(ItemEffect, TheReportWaitsForASendSlotAndTheStepWaitsForTheFigure) {
  loadtest::run([] {
    Making m;
    m.effect(kOwnUnique, kOwnIndex, 3);
    // Three steps are enough because `moving` is empty: res0 counts as finished at once and the
    // waiting step of the previous test falls away.
    for (int i = 0; i < 3; ++i) m.step();  // res0, its end, the making
    m.stop(kFrst);
    m.step();  // no result schedule
    m.step();  // res2: the end step
    ASSERT_EQ(m.own->ItemEffectCount, kItemEffectDone);
    // With no free send slot the end step must leave both the flag and the step counter as they
    // are. If it cleared them, the report would be lost.
    m.fillQueue();
    EXPECT_EQ(m.step(), kNothing);
    EXPECT_EQ(m.own->ItemEffectFlag, 1u) << "tried again next frame";
    EXPECT_EQ(m.own->ItemEffectCount, kItemEffectDone);
    // Taking the sent packets empties the queue, so the same end step succeeds on its next call
    // and reports 0 for a completed making.
    m.sent();
    m.step();
    EXPECT_EQ(m.reports(), std::vector<u32>{0});
    EXPECT_EQ(m.own->ItemEffectFlag, 0u);
  });
  const struct {
    const char* name;
    void (*hold)(Making&);
  } holds[] = {
      {"motion files loading", [](Making&) { g_loaded = false; }},
      {"an extra motion pending", [](Making& m) { m.own->ExtMotionMode = 9; }},
      {"no actor", [](Making& m) { m.own->ResFlag = 0; }},
  };
  for (const auto& h : holds) {
    SCOPED_TRACE(h.name);
    loadtest::run([&] {
      Making m;
      m.effect(kOwnUnique, kOwnIndex, 0);
      // The hold comes after the record, so the effect is already pending and only its first step
      // is blocked. The counter must still be at the start after three frames, so that res0 is not
      // skipped once the figure is ready.
      h.hold(m);
      for (int i = 0; i < 3; ++i) EXPECT_EQ(m.step(), kNothing);
      EXPECT_EQ(m.own->ItemEffectCount, kItemEffectStart);
    });
  }
}

TEST(ItemEffect, TheRecordNeedsItsCharacterStopsTheOwnAutoRunAndRestartsTheEffect) {
  loadtest::run([] {
    Making m;
    VmAtelBuff* other = new VmAtelBuff;
    other->id = {0x40, 0x00000777};
    other->ResFlag = 1;
    other->actp = new MakerActor;
    ActerBuffPtr[0x40] = other;

    // Handlers return 1 for ignored records as well, so the fields have to show the refusal.
    // Status 3 is sent on purpose: it must not reach the character when the unique number differs.
    EXPECT_EQ(m.effect(kOwnUnique + 1, kOwnIndex, 0, 3), 1);
    EXPECT_EQ(m.own->ItemEffectFlag, 0u) << "another unique number at the index";
    EXPECT_EQ(m.own->server_statsu, G_NOR_IDLE);
    EXPECT_EQ(m.effect(kOwnUnique, 1792 + 5, 0), 1);
    EXPECT_TRUE(g_autoRunOff.empty());

    EXPECT_EQ(m.effect(0x00000777, 0x40, 1, G_NOR_ITEMMAKE), 1);
    EXPECT_EQ(other->ItemEffectFlag, 1u);
    EXPECT_EQ(other->server_statsu, G_NOR_ITEMMAKE);
    EXPECT_TRUE(g_autoRunOff.empty()) << "only the player's own making stops the auto-run";

    EXPECT_EQ(m.effect(kOwnUnique, kOwnIndex, 1, G_NOR_ITEMMAKE), 1);
    EXPECT_EQ(g_autoRunOff, std::vector<VmActor*>{m.actor});
    EXPECT_EQ(m.own->server_statsu, G_NOR_ITEMMAKE);
    // The first step starts res0 and the second sees it finished, which puts the effect in the
    // middle of its course before the next record arrives.
    m.step();
    m.step();
    EXPECT_EQ(m.own->ItemEffectCount, kItemEffectFrst);
    // Both the type and the status differ from the running effect, so the checks show that the new
    // record replaces them and does not merely reset the counter.
    EXPECT_EQ(m.effect(kOwnUnique, kOwnIndex, 2, -1), 1);
    EXPECT_EQ(m.own->ItemEffectCount, kItemEffectStart) << "a new record starts again";
    EXPECT_EQ(m.own->ItemEffectType, 2);
    EXPECT_EQ(m.own->server_statsu, static_cast<GAME_STATUS>(-1)) << "the status is signed";
  });
}

// Each row after the first breaks one condition and keeps the others valid. The index 0xFFFF has
// to be turned away before it is used to look up a buffer.
TEST(Dig, OnlyARidingCharacterWithItsActorDigs) {
  const struct {
    const char* name;
    u32 unique;
    u16 index;
    GAME_STATUS status;
    u8 res;
    bool digs;
  } cases[] = {
      {"riding", kOwnUnique, kOwnIndex, G_NOR_PLOOVER, 1, true},
      {"not riding", kOwnUnique, kOwnIndex, G_NOR_IDLE, 1, false},
      {"no actor", kOwnUnique, kOwnIndex, G_NOR_PLOOVER, 0, false},
      {"another unique number", kOwnUnique + 1, kOwnIndex, G_NOR_PLOOVER, 1, false},
      {"an index beyond the table", kOwnUnique, 0xFFFF, G_NOR_PLOOVER, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    restest::run([&] {
      OwnWorld w;
      w.own->game_status = c.status;
      w.own->ResFlag = c.res;
      Rec r(dig_rec::kSize);
      r.u32at(dig_rec::kTarUniqueNo, c.unique).u16at(dig_rec::kTarActIndex, c.index);
      // The return value is 1 in the refused rows too, so only the two request flags tell whether
      // the record took effect. They are set together or not at all.
      EXPECT_EQ(RecvDig(nullptr, nullptr, r.game()), 1);
      EXPECT_EQ(w.own->ReqDigFlag, c.digs ? 1u : 0u);
      EXPECT_EQ(w.own->ReqDigSendFlag, c.digs ? 1u : 0u);
    });
  }
}

// The row with type 1 at 0x50 and a monster at 0x60 ends with no target: the first shown match
// decides even when it cannot be targeted. A match without its actor does not end the search, so
// there 0x60 is chosen.
TEST(Assist, TheFirstShownCharacterWithTheNumberBecomesTheTargetWhenItIsAFigure) {
  struct Buff {
    u16 index;
    u8 type;
    u8 res;
    u8 monster;
  };
  constexpr u32 kAssisted = 0x01000099;
  const struct {
    const char* name;
    u32 unique;   // the record's own unique number
    u32 assist;   // AssistNo
    std::vector<Buff> buffs;  // buffers carrying kAssisted
    char autoNotice;
    u16 target;   // actor index of the new target, 0 none
    int notices;
  } cases[] = {
      {"a monster with the automatic notice", kOwnUnique, kAssisted, {{0x50, 2, 1, 1}}, 1, 0x50, 1},
      {"a monster without it", kOwnUnique, kAssisted, {{0x50, 2, 1, 1}}, 0, 0x50, 0},
      {"a player character", kOwnUnique, kAssisted, {{0x50, 0, 1, 0}}, 1, 0x50, 0},
      {"type 1 stops the search", kOwnUnique, kAssisted, {{0x50, 1, 1, 1}, {0x60, 2, 1, 1}}, 1, 0, 0},
      {"a door", kOwnUnique, kAssisted, {{0x50, 3, 1, 0}}, 1, 0, 0},
      {"one without its actor is passed over", kOwnUnique, kAssisted, {{0x50, 2, 0, 1}, {0x60, 2, 1, 1}}, 1, 0x60, 1},
      {"not the player's record", kOwnUnique + 1, kAssisted, {{0x50, 2, 1, 1}}, 1, 0, 0},
      {"assist number 0", kOwnUnique, 0, {{0x50, 2, 1, 1}}, 1, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    restest::run([&] {
      // Saved before the install below, which replaces global hooks. They are put back at the end
      // of the case so that later tests do not run with the target hooks of this one.
      const DuInputCtrlHooks savedTargetHooks = DuInputCtrlGetHooks();
      const RoStatusHooks savedStatusHooks = RoStatusGetHooks();
      AtelInstallTargetHooks();  // targets are held on these buffers and their actors
      OwnWorld w;
      // The player's own figure, alive, is the controlled actor (the notice needs one).
      auto* ownActor = new VmActor;
      ownActor->atel_work = w.own;
      w.own->actp = ownActor;
      w.own->ResFlag = 1;
      VmActor::control_actor = ownActor;
      CDuInputCtrl ctrl;
      CDuInputCtrl* saved = g_pDuInputCtrl;
      g_pDuInputCtrl = &ctrl;
      ctrl.m_IsAutoNotice = c.autoNotice;
      for (const Buff& b : c.buffs) {
        VmAtelBuff* p = new VmAtelBuff;
        p->id = {b.index, kAssisted};
        p->type = b.type;
        p->ResFlag = b.res;
        p->MonsterFlag = b.monster;
        // A buffer with ResFlag 0 gets no actor, which keeps flag and pointer in agreement. The
        // actor's atel_work leads back to its buffer.
        if (b.res) {
          p->actp = new VmActor;
          p->actp->atel_work = p;
        }
        ActerBuffPtr[b.index] = p;
      }
      // Now a buffer really does carry number 0, so a plain comparison would match it. The handler
      // therefore has to refuse an assist number of 0 before searching.
      if (c.assist == 0) ActerBuffPtr[0x50]->id.UniqueNo = 0;  // an emptied buffer
      Rec r(assist_rec::kSize);
      r.u32at(assist_rec::kUniqueNo, c.unique).u32at(assist_rec::kAssistNo, c.assist).u16at(assist_rec::kActIndex, kOwnIndex);
      EXPECT_EQ(RecvAssist(nullptr, nullptr, r.game()), 1);
      EXPECT_EQ(ctrl.HaveTarget(), c.target ? 1 : 0);
      if (c.target) {
        ASSERT_NE(ctrl.CheckValidTarget(), nullptr);
        EXPECT_EQ(ctrl.CheckValidTarget()->GuideNo, c.target);
        EXPECT_EQ(ctrl.CheckValidTarget()->UniqueNo, kAssisted);
        EXPECT_EQ(ctrl.GetTargetACTORwithCheck(), ActerBuffPtr[c.target]->actp);
      }
      EXPECT_EQ(ctrl.m_IsNotice, c.notices);
      // `ctrl` is local to this case, so the global pointer must leave it before the case returns.
      g_pDuInputCtrl = saved;
      VmActor::control_actor = nullptr;
      DuInputCtrlSetHooks(savedTargetHooks);
      RoStatusSetHooks(savedStatusHooks);
    });
  }
}

}  // namespace atel_effect_test
