// Character motions: the default sets, the action of each status, the first action, both
// extra-motion machines state by state, a lift's schedule, idle variations, the mouth count of
// a text, the look-at, turns and the last action. The actors are recording doubles: the virtual
// operations are overridden, the others go through the motion routines' table of slots.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "main/actor/actor.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/event/event.h"
#include "main/actor/skeleton_actor.h"
#include "main/core/util.h"
#include "main/motion/traits.h"
#include "main/net/sys_ps2/nt_time.h"
#include "main/render/db.h"
#include "main/ui/input_ctrl.h"
#include "main/zone/date_time.h"
#include "tests/main/core/res_fixture.h"

namespace atel_motion_test {

using Calls = std::vector<std::string>;

// One list for all doubles, so the order of calls across a character and its sub-actor is checked
// too. Char empties it at the end of its constructor.
Calls& log() {
  static Calls c;
  return c;
}

// Ids hold their first character in the lowest byte: 0x746F6177 reads "waot". Blanks are kept, so
// a three-letter id compares as "idl " with its trailing space.
std::string idText(u32 id) {
  std::string s(4, ' ');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(id >> (8 * i));
  return s;
}

// What a double answers and records.
struct Rec {
  virtual ~Rec() = default;
  std::string label;
  bool loaded = true;
  bool idle = true;
  std::set<std::string> running;  // "waot,-": IsMovingAction answers 1 for that id and target
};

// Finds the Rec part by a cast across the two bases of Recording. A null actor gives "-", which is
// how the logs show an action without a target, and an actor that is no recording double gives
// "?".
std::string nameOf(VmActor* a) {
  if (!a) return "-";
  Rec* r = dynamic_cast<Rec*>(a);
  return r ? r->label : "?";
}
// Works for recording doubles only. The cast yields null for other actors, RecTarget among them,
// and that null would be dereferenced.
Rec& recOf(VmActor* a) { return *dynamic_cast<Rec*>(a); }
void put(VmActor* a, const std::string& what) { log().push_back(nameOf(a) + "." + what); }

// The base is a parameter because the code under test treats skeleton actors differently from
// plain ones, and each double has to be of the right type. The base operations are replaced, not
// called, so an action leaves just its log entry.
template <class Base>
class Recording : public Base, public Rec {
 public:
  explicit Recording(const char* name) { label = name; }
  void SetAction(u32 id, VmActor* t, CVmSchStatus*) override {
    put(this, "SetAction(" + idText(id) + "," + nameOf(t) + ")");
  }
  void KillAction(u32 id, VmActor* t) override { put(this, "KillAction(" + idText(id) + "," + nameOf(t) + ")"); }
  // Queries are answered without a log entry. The machines may therefore poll an action as often
  // as they like without disturbing the expected call lists.
  int IsMovingAction(u32 id, VmActor* t) override { return running.count(idText(id) + "," + nameOf(t)) ? 1 : 0; }
  void AddRef() override { put(this, "AddRef"); }
  void SubRef() override { put(this, "SubRef"); }
  // std::to_string takes the char as an integer, so the log shows 0 or 1 and not a control
  // character.
  void IsConstrain(char on, int i) override {
    put(this, "IsConstrain(" + std::to_string(on) + "," + std::to_string(i) + ")");
  }
};
using RecSkel = Recording<VmSkeletonActor>;  // kinds 0 to 2, mounts and rods
using RecPlain = Recording<VmActor>;         // doors, lifts, models

// Stands for the character being looked at. It fills in the position even when it answers 0, which
// the clipped cases need, since their expected height is worked out from this y of 5.
class RecTarget : public VmSkeletonActor {
 public:
  int GetElem(int eid, float* v) override {
    asked = eid;
    for (int i = 0; i < 4; ++i) v[i] = at[i];
    return found;
  }
  float at[4] = {1.0f, 5.0f, 2.0f, 1.0f};
  int found = 1;
  // Remains -1 until GetElem is called, so a test can tell which element was asked for.
  int asked = -1;
};

const char* category(int c) {
  switch (c) {
    case PaResfList::RFL_BATTLE: return "battle";
    case PaResfList::RFL_EMOTION0: return "emotion";
    case PaResfList::RFL_PLOOVER: return "mount";
    default: return "other";
  }
}

// Starts from the default table, so a slot not replaced below keeps its normal routine. The
// replaced slots either log the call or answer from the double's own fields.
AtelMotionActorOps recordingOps() {
  AtelMotionActorOps o = AtelMotionActorDefaults();
  o.IsReadCompleteResList = [](VmActor* a) -> char { return recOf(a).loaded; };
  o.IsIdleMotion = [](VmActor* a) -> char { return recOf(a).idle; };
  o.ReadStdMotionRes = [](VmActor* a) { put(a, "ReadStdMotionRes"); };
  o.ReadAtkMotionRes = [](VmActor* a) { put(a, "ReadAtkMotionRes"); };
  o.ReadAtkMotionRes_2Sword = [](VmActor* a) { put(a, "ReadAtkMotionRes_2Sword"); };
  o.ReadEMotionRes = [](VmActor* a, int f) { put(a, "ReadEMotionRes(" + std::to_string(f) + ")"); };
  o.DeleteResp = [](VmActor* a, int c) { put(a, std::string("DeleteResp(") + category(c) + ")"); };
  o.GetBattleInSchResId = [](VmActor*) { return AtelMotionId("in 0"); };
  o.GetBattleOutSchResId = [](VmActor*) { return AtelMotionId("out0"); };
  o.GetEmotionSchResId = [](VmActor*, int n) {
    // Keeps the first three characters and puts the emotion's digit into the fourth: for n = 3,
    // "em0 " becomes "em03".
    return (AtelMotionId("em0 ") & 0x00FFFFFFu) | static_cast<u32>('0' + n) << 24;
  };
  o.SpeakStop = [](VmActor* a) { put(a, "SpeakStop"); };
  o.IsAutoRunning = [](VmActor* a, char on) { put(a, "IsAutoRunning(" + std::to_string(on) + ")"); };
  o.OpenDoor = [](VmActor* a, char m) { put(a, "OpenDoor(" + std::to_string(m) + ")"); };
  o.CloseDoor = [](VmActor* a) { put(a, "CloseDoor"); };
  o.SetLiftSchedule = [](VmActor* a, int n, VmDateTime t) {
    put(a, "SetLiftSchedule(" + std::to_string(n) + "," + std::to_string(t.GetTickCount()) + ")");
  };
  o.SetShipAction = [](VmActor* a, u32 s, u32 n, u32 id) {
    put(a, "SetShipAction(" + std::to_string(s) + "," + std::to_string(n) + "," + idText(id) + ")");
  };
  return o;
}

// The game time ntGameTimeGet answers (the network clock stands still in these tests).
void setGameTime(u32 t) { gtime = static_cast<s32>(t - ntTimeNowGetSec()); }
// Puts the network clock and the game time back as the case found them.
struct GameTimeKept {
  // Saved when the object is built, so a test has to declare it before its first setGameTime. Its
  // destructor restores both values however the test function is left.
  NT_TIME_SYS clock = TimeSys;
  s32 offset = gtime;
  ~GameTimeKept() {
    TimeSys = clock;
    gtime = offset;
  }
};

constexpr u32 kNpcUnique = 0x01000010;
constexpr u32 kPcUnique = 0x00000010;
constexpr u16 kIndex = 10;

// A buffer with a recording actor ("a") and, when asked, a sub-actor ("s"); the own character's
// input control records its notice.
struct Char {
  // Kinds 0 to 2 get a skeleton actor and the others a plain one, for which skel stays null; tests
  // must check skel before using it. The actor and its buffer point at each other, and ResFlag 1
  // marks the actor as present.
  explicit Char(u8 kind, u32 unique = kNpcUnique, bool sub = false) {
    b = new VmAtelBuff;
    b->id = {kIndex, unique};
    b->type = kind;
    if (kind <= 2) {
      skel = new RecSkel("a");
      actor = skel;
    } else {
      actor = new RecPlain("a");
    }
    actor->atel_work = b;
    b->actp = actor;
    b->ResFlag = 1;
    if (sub) {
      subactor = new RecSkel("s");
      subactor->atel_work = b;
      b->actsubp = subactor;
      b->SubResFlag = 1;
    }
    // The table is global, so this replaces the operations for all actors until the destructor
    // puts the defaults back. Two Chars alive at once would share it, and the first to go would
    // take the recording away from the other.
    AtelMotionOps() = recordingOps();
    CDuInputCtrl::duKeyCallBack[1] = [](u32, u32) { log().push_back("FreeNotice"); };
    input.m_IsNotice = 1;  // FreeNotice sends the notice-off event only while the notice is on
    g_pDuInputCtrl = &input;
    // Done after the actors and the input control are set up, so a test starts with an empty log.
    log().clear();
    // The frame step by which counters run down. It is set for each Char; a test that needs
    // another step must set it after building the Char.
    qedb.neck = 1;
  }
  // Puts the shared tables and globals back first and then destroys the buffer with its actors, so
  // the teardown runs on the default operations. The input control is a member and outlives this
  // body, but its global pointer is cleared here.
  ~Char() {
    AtelMotionOps() = AtelMotionActorDefaults();
    CDuInputCtrl::duKeyCallBack[1] = nullptr;
    g_pDuInputCtrl = nullptr;
    LoginActIndex = 0;
    EventRdyFlag = 0;
    delete b;  // and its actors
  }
  Rec& a() { return recOf(actor); }
  VmAtelBuff* b = nullptr;
  VmActor* actor = nullptr;
  RecSkel* skel = nullptr;
  RecSkel* subactor = nullptr;
  CDuInputCtrl input;
};

// An id of four blanks is what a started action leaves in mot_resid. Tests put "wlk0" there
// beforehand to see whether it was blanked.
const u32 kBlank = AtelMotionId("    ");

// ---- Default sets -------------------------------------------------------------------------------

TEST(CharMotion, TheDefaultSetFollowsTheNonPlayerStateTheStatusAndTheModel) {
  restest::run([] {
    struct Case {
      u8 npcStat;
      int eventStat;  // -1: no event state
      GAME_STATUS status;
      u8 kind;
      u16 model;
      const char* org0;
      const char* org1;
      const char* walk;
      const char* run;
    };
    // Models 965 and 969 lie inside the range with a single idle motion, and 970 is the first
    // beyond it. An event state of 6 masks to 6 & 3 = 2 and so selects the same set as NpcStat 2.
    const Case cases[] = {
        {0, -1, G_NOR_IDLE, 1, 0, "idl ", "id1 ", "wlk ", "run "},
        {0, -1, G_SIT, 0, 0, "si1 ", "si1 ", "wlk ", "run "},
        {2, -1, G_NOR_IDLE, 2, 0, "dft ", "df1 ", "ark ", "hsr "},
        {2, -1, G_SIT, 2, 0, "dft ", "df1 ", "ark ", "hsr "},  // state 2 walks so seated too
        {0, -1, G_NOR_IDLE, 2, 965, "idl ", "idl ", "wlk ", "run "},
        {0, -1, G_SIT, 2, 969, "si1 ", "idl ", "wlk ", "run "},
        {0, -1, G_NOR_IDLE, 2, 970, "idl ", "id1 ", "wlk ", "run "},
        {0, -1, G_NOR_IDLE, 1, 965, "idl ", "id1 ", "wlk ", "run "},  // only kind 2 has a model number
        {2, -1, G_NOR_IDLE, 2, 960, "dft ", "df1 ", "ark ", "hsr "},
        {0, 2 + 4, G_NOR_IDLE, 2, 0, "dft ", "df1 ", "ark ", "hsr "},  // the event's state, & 3
        {2, 0, G_NOR_IDLE, 2, 0, "idl ", "id1 ", "wlk ", "run "},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "npc " << int(c.npcStat) << " event " << c.eventStat << " status "
                                      << c.status << " kind " << int(c.kind) << " model " << c.model);
      Char ch(c.kind);
      ch.b->NpcStat = c.npcStat;
      ch.b->game_status = c.status;
      ch.b->Equip[0] = c.model;
      if (c.eventStat >= 0) ch.b->SetEventNpcStat(static_cast<u8>(c.eventStat));
      ch.b->MotionSetChg();
      EXPECT_EQ(idText(ch.b->DefMotionOrg0), c.org0);
      EXPECT_EQ(idText(ch.b->DefMotion), c.org0);
      EXPECT_EQ(idText(ch.b->DefMotionOrg1), c.org1);
      EXPECT_EQ(idText(ch.b->WalkMotion), c.walk);
      EXPECT_EQ(idText(ch.b->RunMotion), c.run);
      // The same ids must also reach the actor, where slot 0 is the idle motion, slot 1 the walk
      // and slot 2 the run.
      EXPECT_EQ(idText(ch.skel->mot_def_resid[0]), c.org0);
      EXPECT_EQ(idText(ch.skel->mot_def_resid[1]), c.walk);
      EXPECT_EQ(idText(ch.skel->mot_def_resid[2]), c.run);
      if (c.eventStat >= 0) {
        // Ending the event state is followed by a second MotionSetChg, which chooses the set from
        // NpcStat again. The row with event state 6 falls back to "wlk ", and the one with NpcStat
        // 2 to "ark ".
        ch.b->EndEventNpcStat();
        ch.b->MotionSetChg();
        EXPECT_EQ(ch.b->WalkMotion, c.npcStat == 2 ? AtelMotionId("ark ") : AtelMotionId("wlk "));
      }
    }
  });
}

TEST(CharMotion, WithoutAnActorTheDefaultsStayInTheBuffer) {
  restest::run([] {
    Char ch(2);
    // The actor pointer is still set; ResFlag alone tells the buffer that there is no actor to
    // write to. The ids ending in "?" checked below are therefore the ones the actor was built
    // with.
    ch.b->ResFlag = 0;
    ch.b->NpcStat = 2;
    ch.b->MotionSetChg();
    ch.b->IdleDefMotionReset();
    EXPECT_EQ(ch.b->DefMotion, AtelMotionId("dft "));
    EXPECT_EQ(ch.skel->mot_def_resid[0], SklFourCC("idl?"));
    EXPECT_EQ(ch.skel->mot_def_resid[1], SklFourCC("wlk?"));
    // Once the actor is there the reset writes the idle motion in; a monster never waits.
    ch.b->ResFlag = 1;
    ch.b->MonsterFlag = 1;
    // Makes the current idle motion differ from the first one, so the reset can be seen to return
    // to "dft ". It writes slot 0 alone, which is why the walk still reads "wlk?".
    ch.b->DefMotion = AtelMotionId("df1 ");
    ch.b->IdleDefMotionReset();
    EXPECT_EQ(ch.b->IdleWaitCounter, 0);
    EXPECT_EQ(ch.skel->mot_def_resid[0], AtelMotionId("dft "));
    EXPECT_EQ(ch.skel->mot_def_resid[1], SklFourCC("wlk?"));
  });
}

TEST(CharMotion, AnIdlingNonPlayerCharacterSwitchesBetweenItsIdleMotions) {
  restest::run([] {
    // The counter runs down by the frame step; when it falls below 0 it is reloaded and the
    // next draw chooses the idle motion.
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
      Char ch(2);
      ch.b->MotionSetChg();
      // With a frame step of 3 the first call takes the counter from 5 to 2 and changes nothing.
      // The second would reach -1, which is below 0, so the counter is reloaded and a motion
      // drawn.
      ch.b->IdleWaitCounter = 5;
      qedb.neck = 3;
      ch.b->IdleDefMotion();
      EXPECT_EQ(ch.b->IdleWaitCounter, 2);
      EXPECT_EQ(ch.b->DefMotion, AtelMotionId("idl "));
      qe::srand(seed);
      // Draws the same two numbers the method will draw, in the same order: first the reload, from
      // 600 to 1199, then the choice, where an even number means "idl ". Seeding again before the
      // call makes both sequences equal; an extra draw in the method would break the match.
      const int reload = qe::rand() % 600 + 600;
      const u32 chosen = qe::rand() % 2 == 0 ? AtelMotionId("idl ") : AtelMotionId("id1 ");
      qe::srand(seed);
      ch.b->IdleDefMotion();
      EXPECT_EQ(ch.b->IdleWaitCounter, reload);
      EXPECT_EQ(ch.b->DefMotion, chosen);
      EXPECT_EQ(ch.skel->mot_def_resid[0], chosen);
    }
    // Characters that keep their idle motion: the counter stands.
    struct Case {
      const char* what;
      u8 kind;
      u32 unique;
      bool monster, event;
      GAME_STATUS status;
      u16 model;
    };
    // Each row breaks one condition for switching and leaves the rest in order, so a failure names
    // the condition that was lost.
    const Case still[] = {{"monster", 2, kNpcUnique, true, false, G_NOR_IDLE, 0},
                          {"player", 0, kPcUnique, false, false, G_NOR_IDLE, 0},
                          {"model 960-969", 2, kNpcUnique, false, false, G_NOR_IDLE, 962},
                          {"event", 1, kNpcUnique, false, true, G_NOR_IDLE, 0},
                          {"not idle", 1, kNpcUnique, false, false, G_SIT, 0},
                          {"door", 3, kNpcUnique, false, false, G_NOR_IDLE, 0}};
    for (const Case& c : still) {
      Char ch(c.kind, c.unique);
      ch.b->MonsterFlag = c.monster;
      ch.b->EventFlag = c.event;
      ch.b->game_status = c.status;
      ch.b->Equip[0] = c.model;
      // The counter starts at 0 and the frame step is 1. If it ran at all it would fall to -1 and
      // be reloaded with at least 600, so a 0 afterwards shows that it stood still.
      ch.b->IdleWaitCounter = 0;
      ch.b->IdleDefMotion();
      EXPECT_EQ(ch.b->IdleWaitCounter, 0) << c.what;
    }
  });
}

// ---- Status actions -----------------------------------------------------------------------------

TEST(CharMotion, EachStatusStartsItsAction) {
  const GameTimeKept kept;
  restest::run([] {
    // Expected whenever a character of kinds 0 to 2 leaves a fishing status, also for another
    // fishing status. All seven are stopped without asking which of them is running.
    const Calls fishingStop = {"a.KillAction(fsh0,a)", "a.KillAction(fsh1,a)", "a.KillAction(fsh2,a)",
                               "a.KillAction(fsh3,a)", "a.KillAction(fsh4,a)", "a.KillAction(fsh5,a)",
                               "a.KillAction(fsh6,a)"};
    auto then = [&](Calls more) {
      Calls c = fishingStop;
      c.insert(c.end(), more.begin(), more.end());
      return c;
    };
    // The new action follows the two stops. Leaving the effect state for an idle or a rest gives
    // the same calls, and no further action is started for the new status.
    const Calls fromEffect = {"a.KillAction(inte,a)", "a.KillAction(ntoe,a)", "a.SetAction(eton,a)"};
    // Bits that can be combined in one row, as kInit | kNotIdle | kSub does for a cast that has to
    // wait.
    enum : int { kPetKill = 1, kInit = 2, kNotIdle = 4, kSub = 8, kEvent = 16 };
    struct Case {
      u8 kind;
      GAME_STATUS old, now;
      int flags;
      Calls calls;
      GAME_STATUS after;  // game_status afterwards
      bool blanked;       // the actor's current motion is blanked
    };
    // A cast that must wait is the one case where the status afterwards is not the new one:
    // game_status goes back to the old value and nothing is logged, so the change is still to be
    // made. A character already fishing does not wait, even when not idle. Doors ignore the
    // fishing stop, and a status without an action for the kind is still kept.
    const Case cases[] = {
        // Leaving a fishing status stops all seven fishing actions before anything else.
        {0, G_NOR_FISHING2, G_NOR_IDLE, 0, fishingStop, G_NOR_IDLE, false},
        {1, G_NOR_FISHING, G_NOR_DEAD, 0, then({"a.SetAction(dead,a)"}), G_NOR_DEAD, true},
        {3, G_NOR_FISHING2, G_DOORCLOSE, 0, {"a.CloseDoor"}, G_DOORCLOSE, false},
        // The effect state.
        {0, G_EFF0, G_NOR_IDLE, 0, fromEffect, G_NOR_IDLE, true},
        {2, G_EFF0, G_CAMP, 0, fromEffect, G_CAMP, true},
        {0, G_BTL_IDLE, G_NOR_IDLE, 0, {}, G_NOR_IDLE, false},
        {0, G_NOR_IDLE, G_EFF0, 0, {"a.KillAction(inte,a)", "a.KillAction(eton,a)", "a.SetAction(ntoe,a)"}, G_EFF0,
         true},
        {0, G_BTL_IDLE, G_EFF0, 0, {}, G_EFF0, false},
        // Battle idle: kind 2 only.
        {2, G_NOR_IDLE, G_BTL_IDLE, 0, {"a.SetAction(ntob,a)"}, G_BTL_IDLE, false},
        {0, G_NOR_IDLE, G_BTL_IDLE, 0, {}, G_BTL_IDLE, false},
        // Dead: a dismissed pet dies its own way.
        {0, G_NOR_IDLE, G_BTL_DEAD, 0, {"a.SetAction(dead,a)"}, G_BTL_DEAD, true},
        {2, G_BTL_IDLE, G_NOR_DEAD, kPetKill, {"a.SetAction(sdep,a)"}, G_NOR_DEAD, true},
        {4, G_NOR_IDLE, G_NOR_DEAD, 0, {}, G_NOR_DEAD, false},
        // Fishing: the rod casts with the character; the first cast waits for the idle motion.
        {0, G_NOR_IDLE, G_NOR_FISHING, kSub, {"a.SetAction(fsh0,a)", "s.SetAction(fsh0,a)"}, G_NOR_FISHING, true},
        {0, G_NOR_IDLE, G_NOR_FISHING, kInit | kNotIdle | kSub, {}, G_NOR_IDLE, false},
        {0, G_NOR_IDLE, G_NOR_FISHING, kInit | kSub, {"a.SetAction(fsh0,a)", "s.SetAction(fsh0,a)"}, G_NOR_FISHING,
         true},
        {0, G_NOR_FISHING, G_NOR_FISHING3, kInit | kNotIdle, then({"a.SetAction(fsh3,a)"}), G_NOR_FISHING3, true},
        // Doors.
        {3, G_DOORCLOSE, G_DOOROPEN, 0, {"a.OpenDoor(0)"}, G_DOOROPEN, false},
        {3, G_DOORCLOSE, G_EVSP0, 0, {"a.OpenDoor(0)"}, G_EVSP0, false},
        {3, G_DOORCLOSE, G_EVSP3, 0, {"a.OpenDoor(0)"}, G_EVSP3, false},
        {3, G_DOORCLOSE, G_DOOROPEN2, 0, {"a.OpenDoor(1)"}, G_DOOROPEN2, false},
        {3, G_DOOROPEN, G_EVSP1, 0, {"a.CloseDoor"}, G_EVSP1, false},
        {3, G_DOOROPEN, G_EVSP4, 0, {"a.CloseDoor"}, G_EVSP4, false},
        {3, G_DOOROPEN, G_DOORCLOSE2, 0, {"a.CloseDoor"}, G_DOORCLOSE2, false},
        {5, G_NOR_IDLE, G_DOOROPEN, 0, {}, G_DOOROPEN, false},
        // Models: from their start time, or from now during an event.
        {5, G_MODEL0, G_MODEL2, 0, {"a.SetShipAction(6000,7800,seq2)"}, G_MODEL2, false},
        {5, G_MODEL0, G_MODEL7, kEvent, {"a.SetShipAction(7800,7800,seq7)"}, G_MODEL7, false},
        {3, G_MODEL0, G_MODEL2, 0, {}, G_MODEL2, false},
        // Nothing for lifts, platforms and item making.
        {4, G_LIFT0, G_LIFT3, 0, {}, G_LIFT3, false},
        {0, G_NOR_IDLE, G_EVSP2, 0, {}, G_EVSP2, false},
        {0, G_NOR_IDLE, G_NOR_ITEMMAKE, 0, {}, G_NOR_ITEMMAKE, false},
        // The table's plain id.
        {0, G_NOR_IDLE, G_SIT, 0, {"a.SetAction(noid,a)"}, G_SIT, true},
        {1, G_NOR_IDLE, G_REQLOGOUT, 0, {"a.SetAction(noid,a)"}, G_REQLOGOUT, true},
        {2, G_NOR_IDLE, G_EFF3, 0, {"a.SetAction(noid,a)"}, G_EFF3, true},
        {3, G_NOR_IDLE, G_SIT, 0, {}, G_SIT, false},
        // Beyond the table: nothing starts.
        {0, G_NOR_IDLE, G_NONE, 0, {}, G_NONE, false},
        {0, G_NOR_IDLE, static_cast<GAME_STATUS>(48), 0, {}, static_cast<GAME_STATUS>(48), false},
    };
    // The model rows depend on this time. Seconds become 60 units each: ModelStartTime 100 gives
    // 6000 and the present, 130, gives 7800. During an event the start is the present too, so both
    // arguments read 7800.
    setGameTime(130);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << " from " << c.old << " to " << c.now
                                      << " flags " << c.flags);
      Char ch(c.kind, kNpcUnique, (c.flags & kSub) != 0);
      ch.b->PetKillFlag = (c.flags & kPetKill) != 0;
      ch.b->InitCallFlag = (c.flags & kInit) != 0;
      ch.a().idle = (c.flags & kNotIdle) == 0;
      ch.b->ModelStartTime = 100;
      if (c.flags & kEvent) {
        ch.b->EventFlag = 1;
        EventRdyFlag = 1;
      }
      // A known id that is not blank, so both outcomes can be told apart: a started action blanks
      // it, and a status without one leaves it alone.
      if (ch.skel) ch.skel->mot_resid = AtelMotionId("wlk0");
      ch.b->game_status = c.now;
      // The buffer holds the new status before the call and the old one is passed in; the method
      // needs both to see what is being left. It answers 1 in each of these cases, the waiting
      // cast included.
      EXPECT_EQ(ch.b->SetStatusMotion(c.old), 1);
      EXPECT_EQ(log(), c.calls);
      EXPECT_EQ(ch.b->game_status, c.after);
      if (ch.skel) {
        EXPECT_EQ(ch.skel->mot_resid, c.blanked ? kBlank : AtelMotionId("wlk0"));
      }
      if (ch.subactor) {
        // The rod's motion is blanked together with the character's, and only when the cast has
        // started.
        EXPECT_EQ(ch.subactor->mot_resid == kBlank, c.blanked);
      }
    }
    // Without an actor nothing is asked of one.
    Char gone(0);
    // Going from fishing to dead would give eight calls if there were an actor. Without one the
    // method still returns 1 and logs nothing.
    gone.b->ResFlag = 0;
    gone.b->game_status = G_NOR_DEAD;
    EXPECT_EQ(gone.b->SetStatusMotion(G_NOR_FISHING), 1);
    EXPECT_TRUE(log().empty());
  });
}

// CallInitMotion leaves InitCallFlag at 0 while something is not loaded, so a later call can try
// again, and sets it once the action has started. With the flag already set it does nothing.
TEST(CharMotion, TheFirstActionWaitsForTheResourcesAndStartsOnce) {
  restest::run([] {
    enum : int { kLoaded = 1, kSub = 2, kSubLoaded = 4, kDone = 8 };
    struct Case {
      u8 kind;
      GAME_STATUS status;
      int flags;
      Calls calls;
      bool done;  // InitCallFlag afterwards
    };
    // The first action of a fishing character equals a change between two fishing statuses: seven
    // stops, then the cast by the character and the rod.
    const Calls fishing = {"a.KillAction(fsh0,a)", "a.KillAction(fsh1,a)", "a.KillAction(fsh2,a)",
                           "a.KillAction(fsh3,a)", "a.KillAction(fsh4,a)", "a.KillAction(fsh5,a)",
                           "a.KillAction(fsh6,a)", "a.SetAction(fsh0,a)", "s.SetAction(fsh0,a)"};
    // Fishing needs both actors. It waits when the rod is absent, when the rod is not loaded and
    // when the character is not, whereas other statuses ask for the character alone. Kinds 3 and 5
    // are marked done at once without a call, even when unloaded.
    const Case cases[] = {
        {0, G_NOR_IDLE, 0, {}, false},
        {0, G_NOR_IDLE, kLoaded, {"a.SetAction(init,a)"}, true},
        {2, G_BTL_IDLE, kLoaded, {"a.SetAction(init,a)"}, true},
        {1, G_EFF0, kLoaded, {"a.SetAction(init,a)", "a.SetAction(inte,a)"}, true},
        {0, G_NOR_FISHING, kLoaded, {}, false},
        {0, G_NOR_FISHING, kLoaded | kSub, {}, false},
        {0, G_NOR_FISHING, kSub | kSubLoaded, {}, false},
        {0, G_NOR_FISHING, kLoaded | kSub | kSubLoaded, fishing, true},
        {0, G_NOR_IDLE, kLoaded | kDone, {}, true},
        {3, G_DOOROPEN, 0, {}, true},
        {5, G_MODEL1, 0, {}, true},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << " status " << c.status << " flags " << c.flags);
      Char ch(c.kind, kPcUnique, (c.flags & kSub) != 0);
      ch.a().loaded = (c.flags & kLoaded) != 0;
      if (ch.subactor) ch.subactor->loaded = (c.flags & kSubLoaded) != 0;
      ch.b->InitCallFlag = (c.flags & kDone) != 0;
      ch.b->game_status = c.status;
      ch.b->CallInitMotion();
      EXPECT_EQ(log(), c.calls);
      EXPECT_EQ(ch.b->InitCallFlag, c.done ? 1u : 0u);
      if (ch.skel) {
        // Blanking goes with a started action: the motion is blank exactly in the rows that expect
        // calls.
        EXPECT_EQ(ch.skel->mot_resid == kBlank, !c.calls.empty());
      }
    }
  });
}

// ---- The extra-motion machines ------------------------------------------------------------------

TEST(CharMotion, BothMachinesStepStateByState) {
  restest::run([] {
    enum Who { kPlayer, kNpc, kPet, kDoor };
    // The two "waot" bits differ in the target, because the states ask for different ones. State 5
    // waits while it runs toward no target and goes on when it runs toward the actor; the player's
    // state 7 does the opposite.
    enum : int {
      kUnloaded = 1,
      kOwn = 2,
      kTwoSwords = 4,
      kSub = 8,
      kNotIdle = 16,
      kWaotNull = 32,   // "waot" runs toward no target
      kWaotSelf = 64,   // "waot" runs toward the actor
      kCoffSub = 128,   // "coff" runs on the sub-actor
      kServerMount = 256,
      kEventMount = 512,
      kMoving = 1024,
    };
    struct Case {
      Who who;
      s8 state;
      GAME_STATUS status;
      int flags;
      Calls calls;
      int returns;
      s8 next;
    };
    // Shared by the two ways out of battle, from state 17 to 5 and from state 6 to 7. The first
    // two actions have no target, while "hwat" is aimed at the actor itself. The constraint that
    // state 2 switched on is switched off last.
    const Calls battleOut = {"a.SetAction(klbt,-)", "a.SetAction(out0,-)", "a.SetAction(hwat,a)", "a.IsConstrain(0,0)"};
    // A player enters battle by 0, 1, 2, 3 and leaves it by 17, 5, 0, or by 6, 7, 8 into a rest. A
    // mount is left by 14, 15, 16 and a seat by 20, 21. A non-player emotion runs 9, 10, 11 or 12,
    // 13, 11. Battle motions are deleted only after "waot" has ended. State 2 goes on even when
    // unloaded, unlike state 1, which stays until the motions are there.
    const Case cases[] = {
        // Player state 0: where the status leads.
        {kPlayer, 0, G_NOR_PLOOVER, 0, {}, 0, 14},
        {kPlayer, 0, G_BTL_IDLE, 0, {"a.ReadAtkMotionRes", "a.AddRef"}, 0, 1},
        {kPlayer, 0, G_BTL_IDLE, kTwoSwords, {"a.ReadAtkMotionRes_2Sword", "a.AddRef"}, 0, 1},
        {kPlayer, 0, G_SIT, 0, {}, 0, 20},
        {kPlayer, 0, G_CAMP, 0, {}, 0, 7},
        {kPlayer, 0, G_NOR_OBL, 0, {}, 0, 7},
        {kPlayer, 0, G_NOR_IDLE, 0, {}, 1, 0},
        // Into battle.
        {kPlayer, 1, G_BTL_IDLE, kUnloaded, {}, 0, 1},
        {kPlayer, 1, G_BTL_IDLE, 0, {"a.SetAction(in 0,-)"}, 0, 2},
        {kPlayer, 2, G_BTL_IDLE, kUnloaded, {"a.IsConstrain(1,0)", "a.SubRef"}, 0, 3},
        {kPlayer, 3, G_BTL_IDLE, 0, {}, 1, 3},
        {kPlayer, 3, G_BTL_DEAD, 0, {}, 1, 3},
        // Out of battle: the own character's notice ends.
        {kPlayer, 3, G_NOR_IDLE, kOwn, {"FreeNotice", "a.SetAction(bntg,-)", "a.ReadStdMotionRes"}, 0, 17},
        {kPlayer, 3, G_NOR_IDLE, 0, {"a.SetAction(bntg,-)", "a.ReadStdMotionRes"}, 0, 17},
        {kPlayer, 3, G_CAMP, 0, {"a.SetAction(bntg,-)", "a.ReadStdMotionRes"}, 0, 6},
        {kPlayer, 3, G_NOR_OBL, 0, {"a.SetAction(bntg,-)", "a.ReadStdMotionRes"}, 0, 6},
        {kPlayer, 17, G_NOR_IDLE, kUnloaded, {}, 1, 17},  // settled while the motions load
        {kPlayer, 17, G_NOR_IDLE, 0, battleOut, 1, 5},
        {kPlayer, 5, G_NOR_IDLE, kUnloaded, {}, 0, 5},
        {kPlayer, 5, G_NOR_IDLE, kWaotNull, {}, 0, 5},
        {kPlayer, 5, G_NOR_IDLE, kWaotSelf, {"a.DeleteResp(battle)"}, 0, 0},
        {kPlayer, 5, G_NOR_IDLE, 0, {"a.DeleteResp(battle)"}, 0, 0},
        // Out of battle into a rest.
        {kPlayer, 6, G_CAMP, kUnloaded, {}, 0, 6},
        {kPlayer, 6, G_CAMP, 0, battleOut, 0, 7},
        {kPlayer, 7, G_CAMP, kUnloaded, {}, 0, 7},
        {kPlayer, 7, G_CAMP, kWaotSelf, {}, 0, 7},
        {kPlayer, 7, G_CAMP, kWaotNull, {"a.DeleteResp(battle)", "a.SetAction(res0,a)"}, 0, 8},
        {kPlayer, 8, G_CAMP, 0, {}, 1, 8},
        {kPlayer, 8, G_NOR_OBL, 0, {}, 1, 8},
        {kPlayer, 8, G_NOR_IDLE, 0, {"a.SetAction(res2,a)"}, 0, 0},
        // The mount.
        {kPlayer, 14, G_NOR_IDLE, kServerMount, {}, 1, 14},
        {kPlayer, 14, G_NOR_IDLE, kEventMount, {}, 1, 14},
        {kPlayer, 14, G_NOR_IDLE, kOwn, {"a.IsAutoRunning(0)"}, 0, 15},
        {kPlayer, 14, G_NOR_IDLE, 0, {}, 0, 15},
        {kPlayer, 15, G_NOR_IDLE, kOwn | kSub | kNotIdle, {}, 0, 15},
        {kPlayer, 15, G_NOR_IDLE, kSub | kNotIdle, {"a.SetAction(coff,a)", "s.SetAction(coff,s)"}, 0, 16},
        {kPlayer, 15, G_NOR_IDLE, kOwn | kSub, {"a.SetAction(coff,a)", "s.SetAction(coff,s)"}, 0, 16},
        {kPlayer, 16, G_NOR_IDLE, kSub | kCoffSub, {}, 0, 16},
        {kPlayer, 16, G_NOR_IDLE, kSub, {"a.DeleteResp(mount)"}, 1, 0},
        {kPlayer, 16, G_NOR_PLOOVER, kSub, {"a.DeleteResp(mount)"}, 1, 16},
        // The seat.
        {kPlayer, 20, G_SIT, kUnloaded, {}, 0, 20},
        {kPlayer, 20, G_SIT, 0, {"a.SetAction(sit0,a)"}, 0, 21},
        {kPlayer, 21, G_SIT, 0, {}, 1, 21},
        {kPlayer, 21, G_NOR_IDLE, 0, {"a.SetAction(sit2,a)"}, 0, 0},
        // A player's emotion runs in the other machine.
        {kPlayer, 9, G_NOR_IDLE, 0, {"a.ReadEMotionRes(5)"}, 0, 10},
        // A pet follows the player's machine.
        {kPet, 0, G_BTL_IDLE, 0, {"a.ReadAtkMotionRes", "a.AddRef"}, 0, 1},
        // Non-player characters: rest on G_CAMP only, and without the battle's waits.
        {kNpc, 0, G_CAMP, 0, {}, 0, 7},
        {kNpc, 0, G_SIT, 0, {}, 0, 20},
        {kNpc, 0, G_NOR_OBL, 0, {}, 1, 0},
        {kNpc, 0, G_BTL_IDLE, 0, {}, 1, 0},
        {kNpc, 7, G_CAMP, kUnloaded, {}, 0, 7},
        {kNpc, 7, G_CAMP, kWaotSelf, {"a.SetAction(res0,a)"}, 0, 8},
        {kNpc, 8, G_CAMP, 0, {}, 1, 8},
        {kNpc, 8, G_NOR_OBL, 0, {"a.SetAction(res2,a)"}, 0, 0},
        {kNpc, 20, G_SIT, 0, {"a.SetAction(sit0,a)"}, 0, 21},
        {kNpc, 21, G_NOR_IDLE, 0, {"a.SetAction(sit2,a)"}, 0, 0},
        // Emotions (EmotionFileNo 43: file 5, emotion 3).
        {kNpc, 9, G_NOR_IDLE, kUnloaded, {}, 0, 9},
        {kNpc, 9, G_NOR_IDLE, 0, {"a.ReadEMotionRes(43)"}, 0, 10},
        {kNpc, 10, G_NOR_IDLE, kUnloaded, {}, 0, 10},
        {kNpc, 10, G_NOR_IDLE, 0, {"a.SetAction(emot,a)"}, 0, 11},
        {kNpc, 10, G_NOR_IDLE, kMoving, {}, 0, 11},
        {kNpc, 11, G_NOR_IDLE, kUnloaded, {"a.DeleteResp(emotion)"}, 1, 0},
        {kNpc, 11, G_SIT, 0, {"a.DeleteResp(emotion)"}, 1, 21},
        {kNpc, 12, G_NOR_IDLE, 0, {"a.ReadEMotionRes(5)"}, 0, 13},
        {kNpc, 13, G_NOR_IDLE, 0, {"a.SetAction(em03,a)"}, 0, 11},
        {kNpc, 13, G_NOR_IDLE, kMoving, {}, 0, 11},
        {kNpc, 3, G_NOR_IDLE, 0, {}, 1, 3},
        // Doors, lifts and models take no character motions.
        {kDoor, 9, G_NOR_IDLE, 0, {}, 1, 9},
        {kDoor, 0, G_CAMP, 0, {}, 1, 0},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "who " << c.who << " state " << int(c.state) << " status " << c.status
                                      << " flags " << c.flags);
      // A pet has the kind and the unique number of a non-player character; NpcPetFlag alone sends
      // it to the player's machine.
      const u8 kind = c.who == kPlayer ? 0 : c.who == kDoor ? 3 : 2;
      Char ch(kind, c.who == kPlayer ? kPcUnique : kNpcUnique, (c.flags & kSub) != 0);
      ch.b->NpcPetFlag = c.who == kPet;
      ch.b->ExtMotionMode = c.state;
      ch.b->game_status = c.status;
      // State 14 holds while the server's status, or the event's during an event, still says
      // mounted, although game_status has already changed. Other rows give the server the same
      // status, so that no difference between the two plays a part.
      ch.b->server_statsu = c.flags & kServerMount ? G_NOR_PLOOVER : c.status;
      if (c.flags & kEventMount) {
        ch.b->EventFlag = 1;
        EventRdyFlag = 1;
        ch.b->event_status = G_NOR_PLOOVER;
      }
      // 43 splits as 43 / 8 = 5 and 43 % 8 = 3. State 9 reads file 43 as it stands, state 12 reads
      // file 5, and state 13 then starts "em03".
      ch.b->EmotionFileNo = c.who == kPlayer ? 5 : 43;
      // The own character is the one whose index equals LoginActIndex. Otherwise the value is one
      // higher, so the notice and the automatic run are left alone.
      LoginActIndex = c.flags & kOwn ? kIndex : kIndex + 1;
      Rec& a = ch.a();
      a.loaded = (c.flags & kUnloaded) == 0;
      a.idle = (c.flags & kNotIdle) == 0;
      if (c.flags & kWaotNull) a.running.insert("waot,-");
      if (c.flags & kWaotSelf) a.running.insert("waot,a");
      if (c.flags & kCoffSub) ch.subactor->running.insert("coff,s");
      if (ch.skel) {
        ch.skel->is_2sword = (c.flags & kTwoSwords) != 0;
        ch.skel->is_moving = (c.flags & kMoving) != 0;
        ch.skel->mot_resid = AtelMotionId("wlk0");
        // The two actors are linked both ways, as a rider and mount are, so that state 15 has two
        // links to undo. Without a sub-actor the link is null.
        ch.skel->link_actor = ch.subactor;
      }
      if (ch.subactor) ch.subactor->link_actor = ch.skel;
      EXPECT_EQ(ch.b->CheckReadMotion(0), c.returns);
      EXPECT_EQ(log(), c.calls);
      EXPECT_EQ(ch.b->ExtMotionMode, c.next);
      // What the transitions leave beside their calls.
      if (c.state == 1 && c.next == 2) {
        EXPECT_EQ(ch.skel->mot_resid, kBlank);
      }
      if ((c.state == 17 || c.state == 6) && c.next != c.state) {
        EXPECT_EQ(ch.skel->mot_resid, kBlank);
      }
      if (c.state == 15 && c.next == 16) {
        EXPECT_EQ(ch.skel->mot_resid, kBlank);
        // Dismounting must clear both ends; a link left on either side would keep pointing at an
        // actor that no longer belongs to it. The default set is chosen again as well, which gives
        // "idl " for the idle status.
        EXPECT_EQ(ch.subactor->mot_resid, kBlank);
        EXPECT_EQ(ch.skel->link_actor, nullptr);
        EXPECT_EQ(ch.subactor->link_actor, nullptr);
        EXPECT_EQ(ch.skel->mot_def_resid[0], AtelMotionId("idl "));
      }
      if (c.state == 20 && c.next == 21) {
        // Sitting down also changes the default motion, so the actor stays seated when "sit0" has
        // ended.
        EXPECT_EQ(ch.skel->mot_def_resid[0], AtelMotionId("si1 "));
      }
      if ((c.state == 9 || c.state == 12) && c.next != c.state) {
        // Set when an emotion file is read, by state 9 or 12, and cleared by state 11 when it
        // deletes the emotion motions. A wait in state 9 does not set it.
        EXPECT_EQ(ch.b->EmotReadFlag, 1u);
      }
      if (c.state == 11) {
        EXPECT_EQ(ch.b->EmotReadFlag, 0u);
      }
    }
  });
}

// The argument decides whether the lock counts. With 0 the locked actor makes no step. With 1 the
// same state goes on to read the battle motions and moves from 0 to 1, although the lock count has
// not been changed.
TEST(CharMotion, ALockedActorWaitsOnlyInThePerFrameCall) {
  restest::run([] {
    Char ch(0, kPcUnique);
    ch.b->game_status = G_BTL_IDLE;
    ch.b->lock_status_cnt = 1;
    EXPECT_EQ(ch.b->CheckReadMotion(0), 0);
    EXPECT_TRUE(log().empty());
    EXPECT_EQ(ch.b->ExtMotionMode, 0);
    EXPECT_EQ(ch.b->CheckReadMotion(1), 0);
    EXPECT_EQ(log(), (Calls{"a.ReadAtkMotionRes", "a.AddRef"}));
    EXPECT_EQ(ch.b->ExtMotionMode, 1);
  });
}

// A lift is handled apart from the character machines: its returned value tells whether the start
// time has been reached, and ExtMotionMode stays 0 throughout.
TEST(CharMotion, ALiftStartsTheServersFloorScheduleFromItsStartTime) {
  const GameTimeKept kept;
  restest::run([] {
    struct Case {
      GAME_STATUS status, server;
      u32 now;
      Calls calls;
      int returns;
    };
    // ModelTime 7: 420 frames of 24 game ticks.
    const Case cases[] = {
        {G_LIFT3, G_LIFT5, 99, {}, 0},
        {G_LIFT3, G_LIFT5, 100, {"a.SetLiftSchedule(5,10080)"}, 1},
        {G_LIFT3, G_LIFT0, 500, {"a.SetLiftSchedule(0,10080)"}, 1},
        {G_LIFT5, G_LIFT5, 50, {}, 1},
        {G_NOR_IDLE, G_LIFT5, 500, {}, 1},
        // A server status that is no floor starts no schedule.
        {G_LIFT3, G_NOR_IDLE, 500, {}, 1},
        {G_LIFT3, G_MODEL0, 500, {}, 1},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "status " << c.status << " server " << c.server << " at " << c.now);
      Char ch(4);
      ch.b->game_status = c.status;
      ch.b->server_statsu = c.server;
      ch.b->ModelStartTime = 100;
      ch.b->ModelTime = 7;
      setGameTime(c.now);
      EXPECT_EQ(ch.b->CheckReadMotion(0), c.returns);
      EXPECT_EQ(log(), c.calls);
      EXPECT_EQ(ch.b->ExtMotionMode, 0);
    }
  });
}

// ---- Mouth, look-at, last action, turns ---------------------------------------------------------

TEST(CharMotion, TheMouthMovesOncePerTwentyCharactersBegun) {
  restest::run([] {
    struct Case {
      std::string text;
      s16 movements;
    };
    const std::string kana = "\x82\xa0";  // one two-byte character
    std::string kanaLine;
    // Twenty characters in 40 bytes. Counting bytes would give 3 movements here and not 2; the
    // first 38 bytes are 19 characters and give 1.
    for (int i = 0; i < 20; ++i) kanaLine += kana;
    const Case cases[] = {
        {"", 1},
        {std::string(19, 'a'), 1},
        {std::string(20, 'a'), 2},
        {std::string(19, 'a') + kana, 2},
        {std::string(18, 'a') + kana, 1},
        {kanaLine, 2},
        {kanaLine.substr(0, 38), 1},
        {std::string(39, 'a') + kana, 3},
    };
    for (const Case& c : cases) {
      Char ch(1);
      // Starts at a value other than 0, so the reset done by MouthLength can be seen.
      ch.b->MouthWaitCounter = 9;
      std::vector<unsigned char> text(c.text.begin(), c.text.end());
      text.push_back(0);
      ch.b->MouthLength(text.data());
      EXPECT_EQ(ch.b->MouthCounter, c.movements) << c.text.size() << " bytes";
      EXPECT_EQ(ch.b->MouthWaitCounter, 0);
    }
    // A lead byte right before the terminator ends the text there: what lies behind it is not
    // counted.
    Char ch(1);
    // The lone lead byte counts as the twentieth character, which gives 2. A reader that took two
    // bytes for it would step over the terminator and go on into the 'x' bytes, and the buffer has
    // no second terminator to stop it.
    unsigned char cut[64];
    std::memset(cut, 'x', sizeof cut);
    std::memset(cut, 'a', 19);
    cut[19] = 0x82;
    cut[20] = 0;
    ch.b->MouthLength(cut);
    EXPECT_EQ(ch.b->MouthCounter, 2);
    // Stopping the mouth.
    ch.b->StopMouth();
    EXPECT_EQ(log(), Calls{"a.SpeakStop"});
    EXPECT_EQ(ch.b->MouthCounter, 0);
    EXPECT_EQ(ch.b->MouthWaitCounter, 0);
    ch.b->MouthCounter = 3;
    ch.b->ResFlag = 0;
    ch.b->StopMouth();
    // The log has not been cleared since the first stop, so a single entry shows that the second
    // one asked nothing of the actor. The counter is cleared with or without an actor.
    EXPECT_EQ(log(), Calls{"a.SpeakStop"});
    EXPECT_EQ(ch.b->MouthCounter, 0);
  });
}

// LookAtIdle looks the target up in ActerBuffPtr by index on each call and keeps no pointer to it,
// so a target that leaves the table is noticed on the next frame.
TEST(CharMotion, TheHeadFollowsItsTargetUntilTheTargetGoes) {
  restest::run([] {
    constexpr u16 kTarget = 20;
    struct Case {
      const char* what;
      int found;       // the target's GetElem answer
      bool hidden;     // the target is hidden
      float y;         // lookat_pos y
    };
    // When the element is not found the head aims lower by 1.2 times the target's scale: 5 - 1.2 *
    // 2 = 2.6. A hidden target lowers it by another 1.2, which is not scaled, to 1.4. Neither case
    // ends the look-at.
    const Case cases[] = {{"element found", 1, false, 5.0f},
                          {"clipped", 0, false, 5.0f - 1.2f * 2.0f},
                          {"clipped and hidden", 0, true, 5.0f - 1.2f * 2.0f - 1.2f}};
    for (const Case& c : cases) {
      Char ch(1);
      VmAtelBuff* t = new VmAtelBuff;
      auto* ta = new RecTarget;
      t->actp = ta;
      t->ResFlag = 1;
      t->hideflag2 = c.hidden;
      ta->scale = 2.0f;
      ta->found = c.found;
      ActerBuffPtr[kTarget] = t;
      ch.b->LookIndex = kTarget;
      ch.b->LookAtEid = 4;
      ch.b->LookAtMode = 1;
      ch.b->LookAtIdle();
      EXPECT_EQ(ta->asked, 4) << c.what;
      EXPECT_EQ(ch.skel->is_lookat, 1) << c.what;
      EXPECT_FLOAT_EQ(ch.skel->lookat_pos[0], 1.0f) << c.what;
      EXPECT_FLOAT_EQ(ch.skel->lookat_pos[1], c.y) << c.what;
      EXPECT_FLOAT_EQ(ch.skel->lookat_pos[2], 2.0f) << c.what;
      EXPECT_EQ(ch.b->LookAtMode, 1u);
      // The target leaves the table: the look-at ends on the next frame.
      ActerBuffPtr[kTarget] = nullptr;
      ch.b->LookAtIdle();
      EXPECT_EQ(ch.b->LookAtMode, 0u) << c.what;
      EXPECT_EQ(ch.b->LookAtEid, 0) << c.what;
      delete t;
    }
    // Targets that end the look-at at once: none, out of the table, without actor, no skeleton.
    struct Gone {
      const char* what;
      u16 index;
      bool resFlag, skeleton;
    };
    // In the first two rows a usable target stands at index 20 but LookIndex points elsewhere. The
    // index 5000 must be refused before the table is read with it. The last two rows use the right
    // index with a target that cannot be looked at.
    const Gone gone[] = {{"empty entry", 30, true, true},
                         {"index beyond the table", 5000, true, true},
                         {"no actor", kTarget, false, true},
                         {"no skeleton actor", kTarget, true, false}};
    for (const Gone& g : gone) {
      Char ch(1);
      VmAtelBuff* t = new VmAtelBuff;
      t->actp = g.skeleton ? static_cast<VmActor*>(new RecTarget) : new RecPlain("t");
      t->ResFlag = g.resFlag;
      ActerBuffPtr[kTarget] = t;
      ch.b->LookIndex = g.index;
      ch.b->LookAtEid = 4;
      ch.b->LookAtMode = 1;
      ch.b->LookAtIdle();
      EXPECT_EQ(ch.b->LookAtMode, 0u) << g.what;
      EXPECT_EQ(ch.b->LookAtEid, 0) << g.what;
      EXPECT_EQ(ch.skel->is_lookat, 0) << g.what;
      ActerBuffPtr[kTarget] = nullptr;
      // The "no actor" row had cleared it. Setting it again lets each row delete its buffer in the
      // same state.
      t->ResFlag = 1;
      delete t;
    }
    // LookAtEid -1 with the mode clear turns the head back.
    Char ch(1);
    ch.skel->is_lookat = 1;
    // A value of -1 is a request to turn the head back once: the call clears is_lookat and sets
    // the element to 0, so the next frame finds no request.
    ch.b->LookAtEid = -1;
    ch.b->LookAtIdle();
    EXPECT_EQ(ch.skel->is_lookat, 0);
    EXPECT_EQ(ch.b->LookAtEid, 0);
  });
}

TEST(CharMotion, EventScriptsStopTheLastActionAndTheTurns) {
  restest::run([] {
    struct Case {
      bool resFlag, action, target;
      Calls calls;
    };
    // The stop needs an actor, an action and a target together, and only the first row has all
    // three. The remembered action and target are forgotten in every row, so a later call cannot
    // stop them again.
    const Case cases[] = {{true, true, true, {"a.KillAction(emt1,t)"}},
                          {true, false, true, {}},
                          {true, true, false, {}},
                          {false, true, true, {}}};
    for (const Case& c : cases) {
      Char ch(1);
      // Owned by the test and not by a buffer, so it has to be deleted here, after the last use of
      // LastTarget.
      auto* target = new RecPlain("t");
      ch.b->ResFlag = c.resFlag;
      ch.b->LastAction = c.action ? AtelMotionId("emt1") : 0u;
      ch.b->LastTarget = c.target ? target : nullptr;
      ch.b->KillLastAction();
      EXPECT_EQ(log(), c.calls);
      EXPECT_EQ(ch.b->LastAction, 0u);
      EXPECT_EQ(ch.b->LastTarget, nullptr);
      log().clear();
      ch.b->TurnCancel();
      // Both turn actions, left and right, are stopped without finding out which one runs,
      // provided there is an actor.
      EXPECT_EQ(log(), c.resFlag ? (Calls{"a.KillAction(@tl0,a)", "a.KillAction(@tr0,a)"}) : Calls{});
      delete target;
    }
  });
}

// Reads the tables alone, so it needs neither a Char nor the fixture. The tables are indexed by
// status, which means that a status inserted in the enumeration shifts the entries behind it.
TEST(CharMotion, TheTablesHoldTheirIds) {
  EXPECT_EQ(idText(GameStatusIDTbl[G_BTL_IDLE]), "btid");
  EXPECT_EQ(idText(GameStatusIDTbl[G_NOR_DEAD]), "dead");
  EXPECT_EQ(idText(GameStatusIDTbl[G_BTL_DEAD]), "dead");
  EXPECT_EQ(idText(GameStatusIDTbl[G_NOR_PLOOVER]), "idle");
  EXPECT_EQ(idText(GameStatusIDTbl[G_NOR_FISHING]), "fsh0");
  // Relies on the six fishing statuses having consecutive numbers, so that status i + 1 maps to
  // the digit i + 1.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(idText(GameStatusIDTbl[G_NOR_FISHING1 + i]), "fsh" + std::to_string(i + 1));
  // "noid" is an id like the others: a status that reaches the plain lookup starts an action of
  // that name, as the sitting rows of the status test show. The highest status here is 47, and the
  // status test uses 48 as the first one beyond the table.
  for (int s : {0, 4, 7, 8, 9, 10, 17, 18, 25, 26, 31, 32, 33, 34, 37, 44, 45, 46, 47})
    EXPECT_EQ(idText(GameStatusIDTbl[s]), "noid") << s;
  for (int i = 0; i < 8; ++i) EXPECT_EQ(idText(ModelStatusIDTbl[i]), "seq" + std::to_string(i));
  // The first entry ends in a letter, "init", and the other three in a digit, "ini1" to "ini3", so
  // the row cannot be checked by one pattern.
  EXPECT_EQ(idText(MonStatIDTbl[0]), "init");
  for (int i = 1; i < 4; ++i) EXPECT_EQ(idText(MonStatIDTbl[i]), "ini" + std::to_string(i));
}

}  // namespace atel_motion_test
