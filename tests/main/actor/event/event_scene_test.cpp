// Scene opcodes of the event scripts, run through the machine frame by frame: the flags of the
// script's and of named characters, positions on the ground, directions and positions of
// characters with and without scripts, emote and turn waits, cancel permission, the map change,
// clock and weather, music and sound volumes, the area map and item windows, and the requests
// to the server with their send, wait and retry states.
#include <cmath>
#include <functional>
#include <vector>

#include "main/actor/atelnet/atel_send.h"
#include "main/actor/atelnet/atel_weather.h"
#include "main/actor/control_actor.h"
#include "main/actor/event/event_state.h"
#include "main/core/app.h"
#include "main/net/game_prot/game_prot.h"
#include "main/render/chain.h"
#include "main/render/lu_collision.h"
#include "main/render/lu_vect_collision.h"
#include "main/sound/sound.h"
#include "main/windows/item/item_info.h"
#include "tests/main/actor/event/map_calls.h"
#include "main/zone/date_time.h"
#include "tests/main/actor/event/event_fixture.h"
#include "tests/main/actor/event/event_ground_fixture.h"
#include "tests/main/core/res_fixture.h"
#include "tests/main/render/collision_fixture.h"
#include "tests/main/render/world_fixture.h"
#include "tests/main/ui/menu_fixture.h"
#include "tests/main/zone/zone_setup.h"

namespace evscene {
namespace {

using evtest::Block;
using evtest::Code;
using evtest::imm;
using evtest::local;
using evtest::logged;
using evtest::World;

constexpr u16 kSelf = 5;
constexpr u32 kSelfUnique = 0x01001005;
constexpr u16 kOther = 7;  // a character without a script
constexpr u32 kOtherUnique = 0x02000007;
constexpr u16 kScripted = 9;  // a character running its own script
constexpr u32 kScriptedUnique = 0x02000009;
constexpr u32 kMissing = 0x0200000B;  // no buffer at index 11
constexpr u16 kDone = 5;              // local word the scripts set to 1 after the instruction

// Immediates every scene gets: 0 -> 0, 1 -> 1, and the test's own from 2 on.
constexpr u16 kImmOne = imm(1);

// The script's character at index 5 (actor present) running `main` after an initialisation
// code that only yields; the scene's globals cleared.
struct Scene {
  World world;
  VmAtelBuff* self = nullptr;
  VmEvent* ev = nullptr;

  Scene() {
    CliEventCancelSetFlag = CliEventCancelSetData = CliEventCancelFlag = 0;
    CliEventUcFlag = 0;
    EventMapLoadFlag = 0;
    MenuMapOpenFlag = 0;
    Environmentflag[0] = Environmentflag[1] = 0;
    RecPendingFlag = RecPendingXZYFlag = RecFriendPassFlag = RecRecipeFlag = recvEventMapNumFlag = 0;
    recvEventMapNum = 0;
    for (u16& m : MusicBuff) m = 0;
    MusicBuffOldPos = 0;
    CurrentMusicNum = 0;
  }
  ~Scene() {
    gcZoneSendQueClose();
  }

  void start(const Code& main, std::vector<u32> imms = {}) {
    self = world.put(kSelf, kSelfUnique);
    self->groundflag = 1;
    self->ResFlag = 1;
    Block b;
    b.code.waitframe();
    const u16 entry = b.code.here();
    b.code.b.insert(b.code.b.end(), main.b.begin(), main.b.end());
    b.tags = {0, entry};
    b.events = {0x1234, kEventDefaultEntry};
    b.imms = {0, 1};
    b.imms.insert(b.imms.end(), imms.begin(), imms.end());
    ev = world.script(kSelf, kSelfUnique, b);
    ASSERT_NE(self->evep, nullptr);
    ev->VmEventInit();
  }
  // The instruction under test, then the done mark and a halt.
  void startOne(Code c, std::vector<u32> imms = {}) {
    c.set(local(kDone), kImmOne).halt();
    start(c, std::move(imms));
  }
  void frame() { ev->EventIdle(); }
  int done() const { return ev->Work_Local[kDone]; }
  // Where slot 0 stands, as a code offset from the main entry.
  u16 at() const { return static_cast<u16>(ev->Req[0].StackExecPointer - ev->TagOffsetAt(1)); }

  VmAtelBuff* other() { return world.put(kOther, kOtherUnique); }
  // A character at index 9 whose script halts at once.
  VmAtelBuff* scripted(VmEvent** script) {
    VmAtelBuff* b = world.put(kScripted, kScriptedUnique);
    Block bb;
    bb.code.halt();
    bb.tags = {0};
    bb.events = {kEventDefaultEntry};
    *script = world.script(kScripted, kScriptedUnique, bb);
    EXPECT_EQ(b->evep, *script);
    return b;
  }
};

u32 milli(float v) { return static_cast<u32>(static_cast<s32>(std::lround(v * 1000.0f))); }

// ---------------------------------------------------------------------------------------------

TEST(EventScene, FlagsAndStatusesOfTheScriptsCharacter) {
  struct Case {
    const char* name;
    Code code;
    std::function<bool(const VmAtelBuff&)> set;
  };
  std::vector<Case> cases;
  // A byte operand sets the bit to its lowest bit: 3 sets, 2 clears.
  cases.push_back({"HIDE 3", Code().byte(34).byte(3), [](const VmAtelBuff& b) { return b.eventhideflag == 1; }});
  cases.push_back({"GROUNDFLAG 1", Code().byte(51).byte(1),
                   [](const VmAtelBuff& b) { return b.eventgroundflag == 1; }});
  cases.push_back({"SKIPSCH 1", Code().byte(95).byte(1), [](const VmAtelBuff& b) { return b.SkipSch == 1; }});
  cases.push_back({"SKIPMAPSCH 1", Code().byte(96).byte(1), [](const VmAtelBuff& b) { return b.SkipMapSch == 1; }});
  cases.push_back({"SKIPMAGICSCH 1", Code().byte(116).byte(1),
                   [](const VmAtelBuff& b) { return b.SkipMagicSch == 1; }});
  cases.push_back({"FOODSOUND 1", Code().byte(97).byte(1), [](const VmAtelBuff& b) { return b.FoodSoundFlag == 1; }});
  cases.push_back({"NEARALPHA 1", Code().byte(164).byte(1), [](const VmAtelBuff& b) { return b.NearAlphaFlag == 1; }});
  cases.push_back({"SHADOW 2 clears", Code().byte(165).byte(2), [](const VmAtelBuff& b) { return b.ShadowFlag == 0; }});
  cases.push_back({"MOVEXZYON", Code().byte(132), [](const VmAtelBuff& b) { return b.MoveXZYFlag == 1; }});
  cases.push_back({"HIDEKILL", Code().byte(144),
                   [](const VmAtelBuff& b) { return b.eventhideflag == 1 && b.KillFlag == 1; }});
  cases.push_back({"DOOROPEN", Code().byte(76), [](const VmAtelBuff& b) { return b.event_status == G_DOOROPEN; }});
  cases.push_back({"DOORCLOSE", Code().byte(77), [](const VmAtelBuff& b) { return b.event_status == G_DOORCLOSE; }});
  cases.push_back({"DOOROPEN2", Code().byte(142), [](const VmAtelBuff& b) { return b.event_status == G_DOOROPEN2; }});
  cases.push_back({"DOORCLOSE2", Code().byte(143), [](const VmAtelBuff& b) { return b.event_status == G_DOORCLOSE2; }});
  cases.push_back({"SETMODEL 3", Code().byte(79).w(imm(2)),
                   [](const VmAtelBuff& b) { return b.event_status == G_MODEL3; }});
  cases.push_back({"SETTURNSPEED 1024", Code().byte(89).w(imm(3)),
                   [](const VmAtelBuff& b) { return std::fabs(b.EventTurnSpeed - 6.283f / 4.0f) < 1e-6f; }});
  // The buffer keeps the state's two low bits.
  cases.push_back({"NPCSTAT 0x1FF", Code().byte(149).w(imm(4)),
                   [](const VmAtelBuff& b) { return b.EventNpcStat == 3 && b.EventNpcStatMode == 1; }});
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s;
    s.startOne(c.code, {3, 1024, 0x1FF});
    s.self->ShadowFlag = 1;
    s.frame();
    EXPECT_EQ(s.done(), 1);
    EXPECT_TRUE(c.set(*s.self));
  }

  // NPCSTATEND ends the event status.
  Scene s;
  s.startOne(Code().byte(150));
  s.self->SetEventNpcStat(4);
  s.frame();
  EXPECT_EQ(s.self->EventNpcStatMode, 0u);

  // Without a buffer (the character left during the event) the instructions just advance.
  Scene t;
  t.startOne(Code().byte(34).byte(1).byte(144).byte(79).w(imm(1)).byte(99).w(imm(1)).byte(112).byte(155));
  ActerBuffPtr[kSelf] = nullptr;
  t.ev->RunPos = 0;
  t.ev->ExecPointer = t.ev->Req[0].StackExecPointer;
  t.ev->RetFlag = 0;
  for (int i = 0; i < 6; ++i) t.ev->ExecProg(t.ev->EventData[t.ev->ExecPointer]);
  EXPECT_EQ(t.ev->ExecPointer - t.ev->TagOffsetAt(1), 2 + 1 + 3 + 3 + 1 + 1);
  EXPECT_EQ(t.ev->RetFlag, 0);
}

TEST(EventScene, FlagsOfNamedCharactersNeedTheCharacterAndSomeItsActor) {
  struct Case {
    const char* name;
    u8 op;
    bool needsActor;
    std::function<bool(const VmAtelBuff&)> set;
  } cases[] = {
      {"SLEEPOTHER", 47, false, [](const VmAtelBuff& b) { return b.eventsleepflag == 1; }},
      {"HIDEOTHER", 78, false, [](const VmAtelBuff& b) { return b.eventhideflag == 1; }},
      {"HIDENAME", 146, false, [](const VmAtelBuff& b) { return b.HideNameFlag == 1; }},
      {"NOCLIP", 148, false, [](const VmAtelBuff& b) { return b.NoClip == 1; }},
      {"MOUTHFLAG off", 124, true, [](const VmAtelBuff& b) { return b.MouthFlag == 0; }},
      {"EVENTTURNON", 134, true, [](const VmAtelBuff& b) { return b.EventTurnOnFlag == 1; }},
  };
  for (const Case& c : cases) {
    for (int who = 0; who < 3; ++who) {  // 0 present, 1 without its actor, 2 an id that does not resolve
      SCOPED_TRACE(std::string(c.name) + " case " + std::to_string(who));
      Scene s;
      const u8 value = c.op == 124 ? 0 : 1;
      s.startOne(Code().byte(c.op).byte(value).id(who == 2 ? kMissing : kOtherUnique));
      VmAtelBuff* o = s.other();
      o->ResFlag = who == 0;
      s.frame();
      EXPECT_EQ(s.done(), 1);  // always advances
      const bool expectSet = who == 0 || (who == 1 && !c.needsActor);
      EXPECT_EQ(c.set(*o), expectSet);
    }
  }
}

// ---------------------------------------------------------------------------------------------

using EventSceneGround = eventtest::EventGround;

TEST_F(EventSceneGround, SetPosSnapsToTheGroundUnlessTheCharacterMayLeaveIt) {
  struct Case {
    const char* name;
    int flag;  // 0 none, 1 groundflag, 2 eventgroundflag, 3 HackmoveFlag
    float x;
    float y;   // expected height
  } cases[] = {
      {"on the floor", 0, 5, kFloor},
      {"kept off the ground", 1, 5, -3.0f},
      {"event leaves the ground", 2, 5, -3.0f},
      {"free of the ground", 3, 5, -3.0f},
      {"past the floor's edge", 0, 40, -3.0f},
  };
  onGround([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      Scene s;
      // SETPOSDIR (x, 6, -3) facing a quarter turn.
      s.startOne(Code().byte(55).w(imm(2)).w(imm(3)).w(imm(4)).w(imm(5)), {milli(c.x), milli(6), milli(-3), 1024});
      s.self->groundflag = c.flag == 1;
      s.self->eventgroundflag = c.flag == 2;
      s.self->HackmoveFlag = c.flag == 3;
      s.frame();
      EXPECT_EQ(s.done(), 1);
      EXPECT_FLOAT_EQ(s.ev->Eventpos[0], c.x);
      EXPECT_FLOAT_EQ(s.ev->Eventpos[2], 6.0f);
      EXPECT_NEAR(s.ev->Eventpos[1], c.y, 1e-4f);
      EXPECT_FLOAT_EQ(s.ev->Eventdir[1], 1024.0f * 6.283f / 4096.0f);
      EXPECT_EQ(s.self->ExecHitCheck, 1u);
    }
  });
}

TEST_F(EventSceneGround, WindIsSavedOnceAndIndoorMapsAreReleasedAfterTheirLoad) {
  onGround([&] {
    VmZone* z = zonesetup::fresh();
    ASSERT_NE(z, nullptr);
    z->wind_power_base = 4;
    z->wind_power_width = 10;
    SaveWindFlag = SaveWindBase = SaveWindWidth = 0;
    Scene s;
    // Two SETWINDs: the zone's own values are saved by the first only.
    s.startOne(Code().byte(151).w(imm(2)).w(imm(3)).byte(151).w(imm(4)).w(imm(5)).byte(152), {7, 20, 9, 30});
    VmZone::IsReady = 0;  // an indoor load runs
    s.frame();
    EXPECT_EQ(z->wind_power_base, 9);
    EXPECT_EQ(z->wind_power_width, 30);
    EXPECT_EQ(SaveWindFlag, 1);
    EXPECT_EQ(SaveWindBase, 4);
    EXPECT_EQ(SaveWindWidth, 10);
    EXPECT_EQ(s.at(), 10);  // RELEASEINDOOR waits for the load
    s.frame();
    EXPECT_EQ(s.done(), 0);
    VmZone::IsReady = 1;
    s.frame();
    EXPECT_EQ(s.done(), 1);
    SaveWindFlag = 0;
    zonesetup::forget();
  });
}

TEST(EventScene, EventControlWordsAndSpeeds) {
  struct Case {
    const char* name;
    Code code;
    std::function<bool(const VmEvent&)> holds;
  };
  std::vector<Case> cases;
  cases.push_back({"SETUCFLAG", Code().byte(32).byte(2), [](const VmEvent&) { return CliEventUcFlag == 2; }});
  cases.push_back({"UCOFFCLEAR", Code().byte(48), [](const VmEvent&) { return ucoff_continue == 0; }});
  cases.push_back({"SETMODE low 16 bits", Code().byte(56).w(imm(2)),
                   [](const VmEvent&) { return CliEventModeLocal == 0x2345; }});
  // The region-box reports are held back when the operand is 0.
  cases.push_back({"RECTEVENTSEND 0", Code().byte(158).byte(0), [](const VmEvent&) { return RectEventSendFlag == 1; }});
  cases.push_back({"RECTEVENTSEND 1", Code().byte(158).byte(1), [](const VmEvent&) { return RectEventSendFlag == 0; }});
  cases.push_back({"EVENTMESMODE", Code().byte(103).w(imm(0)).w(imm(1)),
                   [](const VmEvent&) { return CompassDrow == 1; }});
  cases.push_back({"EVENTMESMODEOFF", Code().byte(104), [](const VmEvent&) { return CompassDrow == 0; }});
  cases.push_back({"SETSPEED", Code().byte(50).w(imm(3)), [](const VmEvent& e) { return e.MainSpeed == 2.5f; }});
  cases.push_back({"SETSPEEDBASE", Code().byte(145).w(imm(3)),
                   [](const VmEvent& e) { return e.MainSpeedBase == 250.0f; }});
  cases.push_back({"GETLANGUAGE", Code().byte(156).w(local(30)),
                   [](const VmEvent& e) { return e.Work_Local[30] == static_cast<s32>(app.lang_kind); }});
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s;
    s.startOne(c.code, {0x12345, 25});
    ucoff_continue = 1;
    RectEventSendFlag = 5;
    CompassDrow = 7;
    CliEventModeLocal = 0;
    s.frame();
    EXPECT_EQ(s.done(), 1);
    EXPECT_TRUE(c.holds(*s.ev));
  }
}

TEST(EventScene, DefaultMotionAndLookAtOffNeedTheActorsResources) {
  constexpr u32 kMotion = 0x31646977;  // "wid1"
  for (bool present : {true, false}) {
    SCOPED_TRACE(present);
    Scene s;
    Code c;
    c.byte(94).id(kMotion).byte(107).id(kMotion).id(kOtherUnique).byte(123).id(kOtherUnique);
    s.startOne(c);
    VmAtelBuff* o = s.other();
    s.self->ResFlag = o->ResFlag = present;
    s.self->LastAction = o->LastAction = 3;
    o->LookAtMode = 1;
    o->LookAtEid = 6;
    s.frame();
    EXPECT_EQ(s.done(), 1);
    for (VmAtelBuff* b : {s.self, o}) {
      // Without the actor's resources the default motion the buffer was built with stays.
      EXPECT_EQ(b->DefMotion, present ? kMotion : AtelMotionId("idl "));
      EXPECT_EQ(b->LastAction, present ? 0u : 3u);
    }
    EXPECT_EQ(o->LookAtMode, present ? 0u : 1u);
    EXPECT_EQ(o->LookAtEid, present ? -1 : 6);
  }
}

TEST(EventScene, DirectionsAndPositionsOfCharactersWithAndWithoutScripts) {
  // SETDIROTHER on a character running a script turns the script, not its buffer; on one
  // without a script it turns the buffer.
  Scene s;
  s.startOne(Code().byte(75).id(kScriptedUnique).w(imm(2)).byte(75).id(kOtherUnique).w(imm(2)), {2048});
  VmEvent* sev = nullptr;
  VmAtelBuff* scripted = s.scripted(&sev);
  VmAtelBuff* plain = s.other();
  scripted->dir[1] = 0.25f;
  sev->Eventdir[0] = sev->Eventdir[2] = 0.5f;
  plain->dir[0] = 0.5f;
  s.frame();
  EXPECT_EQ(s.done(), 1);
  EXPECT_FLOAT_EQ(sev->Eventdir[1], 2048.0f * 6.283f / 4096.0f);
  EXPECT_EQ(sev->Eventdir[0], 0.0f);
  EXPECT_EQ(sev->Eventdir[2], 0.0f);
  EXPECT_EQ(scripted->dir[1], 0.25f);
  EXPECT_FLOAT_EQ(plain->dir[1], 2048.0f * 6.283f / 4096.0f);
  EXPECT_EQ(plain->dir[0], 0.0f);

  // GETPOS and GETDIR read the script's position and heading (wrapped into one turn); an id
  // that does not resolve leaves the result words as they were.
  Scene g;
  Code c;
  c.byte(59).id(kScriptedUnique).w(local(10)).w(local(11)).w(local(12));
  c.byte(58).id(kScriptedUnique).w(local(13));
  c.byte(59).id(kMissing).w(local(20)).w(local(21)).w(local(22));
  c.byte(58).id(kMissing).w(local(23));
  g.startOne(c);
  for (int i = 20; i < 24; ++i) g.ev->Work_Local[i] = -77;
  VmEvent* gev = nullptr;
  g.scripted(&gev);
  gev->Eventpos[0] = 1.5f;
  gev->Eventpos[1] = -2.25f;
  gev->Eventpos[2] = 3.0f;
  gev->Eventdir[1] = -6.283f / 4.0f;  // a quarter turn back: three quarters forward
  g.frame();
  EXPECT_EQ(g.done(), 1);
  EXPECT_EQ(g.ev->Work_Local[10], 1500);
  EXPECT_EQ(g.ev->Work_Local[11], 3000);
  EXPECT_EQ(g.ev->Work_Local[12], -2250);
  EXPECT_NEAR(g.ev->Work_Local[13], 3072, 1);
  for (int i = 20; i < 24; ++i) EXPECT_EQ(g.ev->Work_Local[i], -77) << i;
}

// ---------------------------------------------------------------------------------------------

TEST(EventScene, EmotesAndTurnsHoldTheScriptWhileTheyRun) {
  // EMOTION waits for a running emote before it starts its own.
  Scene s;
  s.startOne(Code().byte(99).w(imm(2)), {42});
  s.self->ExtMotionMode = 3;
  s.frame();
  s.frame();
  EXPECT_EQ(s.done(), 0);
  EXPECT_EQ(s.self->EmotionFileNo, 0xFFFFFFFFu);  // none yet
  EXPECT_EQ(s.self->ExtMotionMode, 3);
  s.self->ExtMotionMode = 0;
  s.frame();
  EXPECT_EQ(s.done(), 1);
  EXPECT_EQ(s.self->EmotionFileNo, 42u);
  EXPECT_EQ(s.self->ExtMotionMode, 9);

  struct Case {
    const char* name;
    Code code;
    bool other;  // the wait is on the character at index 7
    bool turn;   // a turn (else an emote) runs
  };
  std::vector<Case> cases;
  cases.push_back({"EMOTEWAITSELF", Code().byte(155), false, false});
  cases.push_back({"EMOTEWAIT", Code().byte(153).id(kOtherUnique), true, false});
  cases.push_back({"TURNWAIT", Code().byte(112), false, true});
  cases.push_back({"TURNWAITOTHER", Code().byte(118).id(kOtherUnique), true, true});
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene w;
    w.startOne(c.code);
    VmAtelBuff* o = w.other();
    o->ResFlag = 1;
    VmAtelBuff* b = c.other ? o : w.self;
    if (c.turn) b->NowEventTurn = 1; else b->ExtMotionMode = 9;
    w.frame();
    EXPECT_EQ(w.done(), 0);
    EXPECT_EQ(w.at(), 0);
    if (c.turn) b->NowEventTurn = 0; else b->ExtMotionMode = 0;
    w.frame();
    EXPECT_EQ(w.done(), 1);

    // A named character without its actor never holds the script.
    if (c.other) {
      Scene n;
      n.startOne(c.code);
      VmAtelBuff* p = n.other();
      if (c.turn) p->NowEventTurn = 1; else p->ExtMotionMode = 9;
      n.frame();
      EXPECT_EQ(n.done(), 1);
    }
  }
}

TEST(EventScene, CancelPermissionIsNotedBeforeTheEventAppliedItAndTakesEffectAfter) {
  struct Case {
    u8 op;
    u8 setFlag;
    u8 data, flag;  // expected
  } cases[] = {
      {46, 0, 1, 0},  // CANCELON before: noted for the event start
      {46, 1, 0, 1},  // after: at once
      {66, 0, 0, 1},  // CANCELOFF before (flag left as it was)
      {66, 1, 1, 0},  // after
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.op) << " set " << int(c.setFlag));
    Scene s;
    s.startOne(Code().byte(c.op));
    CliEventCancelSetFlag = c.setFlag;
    CliEventCancelSetData = c.op == 66 ? 1 : 0;
    CliEventCancelFlag = c.op == 66 ? 1 : 0;
    s.frame();
    EXPECT_EQ(s.done(), 1);
    EXPECT_EQ(CliEventCancelSetData, c.data);
    EXPECT_EQ(CliEventCancelFlag, c.flag);
  }
}

TEST(EventScene, MapChangeYieldsAfterOpeningTheMap) {
  for (u8 op : {u8{52}, u8{53}}) {
    Scene s;
    s.startOne(Code().byte(op).w(imm(2)), {230});
    s.frame();
    EXPECT_EQ(EventMapLoadFlag, 1);
    EXPECT_EQ(s.done(), 0);  // yielded after advancing
    EXPECT_EQ(s.at(), 3);
    s.frame();
    EXPECT_EQ(s.done(), 1);
  }
}

TEST_F(EventSceneGround, EnvironmentSetsTheClockAndWeatherOnlyWhereNot255) {
  onGround([&] {
    VmZone* z = zonesetup::fresh();
    ASSERT_NE(z, nullptr);
    VmDateTime::EnableGameTimer();
    VmDateTime before = VmDateTime::GetCurrentDateTime();
    before.SetHour(15);
    before.SetMinute(40);
    VmDateTime::SetCurrentDateTime(before);
    WeatherNumber = 2;  // the server's weather: "clod"
    WeatherNowSet(WeatherNumber);
    ASSERT_EQ(z->GetCurrentWeatherID(), WeatherResId[2]);
    {
      Scene s;
      s.startOne(Code().byte(119).w(imm(2)).w(imm(2)), {255});
      s.frame();
      EXPECT_EQ(s.done(), 1);
      EXPECT_EQ(Environmentflag[0], 0);
      EXPECT_EQ(Environmentflag[1], 0);
      EXPECT_TRUE(VmDateTime::enable_game_timer);
      EXPECT_EQ(VmDateTime::GetCurrentDateTime().GetTickCount(), before.GetTickCount());
      EXPECT_EQ(z->GetCurrentWeatherID(), WeatherResId[2]);
    }
    {
      // Hour 7, weather 6 ("rain"); then the reset restarts the clock and the server's weather.
      Scene s;
      s.startOne(Code().byte(119).w(imm(2)).w(imm(3)).byte(120), {7, 6});
      s.frame();
      EXPECT_EQ(Environmentflag[0], 1);
      EXPECT_EQ(Environmentflag[1], 1);
      EXPECT_EQ(VmDateTime::GetCurrentDateTime().GetHour(), 7);
      EXPECT_EQ(VmDateTime::GetCurrentDateTime().GetMinute(), 0);
      EXPECT_EQ(VmDateTime::GetCurrentDateTime().GetDay(), before.GetDay());
      EXPECT_TRUE(VmDateTime::enable_game_timer);  // the reset ran in the same frame
      EXPECT_EQ(z->GetCurrentWeatherID(), WeatherResId[2]);
      EXPECT_EQ(Environmentflag[0], 1);  // the flags stay
    }
    {
      Scene s;
      s.startOne(Code().byte(119).w(imm(2)).w(imm(3)), {255, 6});
      s.frame();
      EXPECT_EQ(z->GetCurrentWeatherID(), 0x6E696172u);  // "rain"
    }
    {
      // A weather number the table does not hold keeps the weather.
      Scene s;
      s.startOne(Code().byte(119).w(imm(2)).w(imm(3)), {255, 20});
      s.frame();
      EXPECT_EQ(s.done(), 1);
      EXPECT_EQ(z->GetCurrentWeatherID(), 0x6E696172u);
    }
    ResetWeatherNow();
    EXPECT_EQ(z->GetCurrentWeatherID(), WeatherResId[2]);
    WeatherNumber = 0;
    zonesetup::forget();
  });
}

// ---------------------------------------------------------------------------------------------

TEST(EventScene, SoundMuteSilencesOrRestoresTheKindsOfItsMask) {
  struct Case {
    u8 off;
    u32 mask;
    float effect, system, zone;
  } cases[] = {
      {1, 4, 0.5f, 0.5f, 0.0f},  // the zone volume only
      {0, 2, 0.5f, 1.0f, 0.5f},  // the system volume back to full
      {1, 8, 0.0f, 0.0f, 0.0f},  // master: all three
      {1, 1, 0.0f, 0.5f, 0.5f},
  };
  QeSoundElem::SetBaseVolume(1.0f);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "off " << int(c.off) << " mask " << c.mask);
    QeSoundElem::SetMasterVolume(0.5f);
    Scene s;
    s.startOne(Code().byte(105).byte(c.off).w(imm(2)), {c.mask});
    s.frame();
    EXPECT_EQ(s.done(), 1);
    EXPECT_FLOAT_EQ(QeSoundElem::effect_volume, c.effect);
    EXPECT_FLOAT_EQ(QeSoundElem::system_volume, c.system);
    EXPECT_FLOAT_EQ(QeSoundElem::zone_volume, c.zone);
  }
  QeSoundElem::SetMasterVolume(1.0f);
}

TEST(EventScene, MusicSlotsOutsideTheTableAreNotWrittenOrRead) {
  // Slot 2 takes the music; slot 8 (one past the table) writes nothing; both choose again.
  Scene s;
  s.startOne(Code().byte(92).byte(2).w(imm(2)).byte(92).byte(kMusicBuffNum).w(imm(3)), {105, 999});
  MusicBuffOldPos = 0x5A5A;  // follows the table: must not take the 999
  s.frame();
  EXPECT_EQ(s.done(), 1);
  for (int i = 0; i < kMusicBuffNum; ++i) EXPECT_EQ(MusicBuff[i], i == 2 ? 105 : 0) << i;
  EXPECT_EQ(MusicBuffOldPos, 0x5A5A);
  EXPECT_EQ(CurrentMusicNum, 0xFFFF);

  // MUSICWAIT: waits for the slot's music, always yielding; a slot outside the table waits
  // for nothing but the read.
  Scene w;
  w.startOne(Code().byte(154));
  MusicBuff[1] = 33;
  MusicBuffOldPos = 1;
  CurrentMusicNum = 0xFFFF;
  w.frame();
  EXPECT_EQ(w.at(), 0);
  CurrentMusicNum = 33;
  w.frame();
  EXPECT_EQ(w.at(), 1);
  EXPECT_EQ(w.done(), 0);
  w.frame();
  EXPECT_EQ(w.done(), 1);

  Scene o;
  o.startOne(Code().byte(154));
  MusicBuffOldPos = 0xFFFF;
  o.frame();
  EXPECT_EQ(o.at(), 1);
}

// ---------------------------------------------------------------------------------------------

TEST(EventScene, AreaMapOpensOncePerZoneAndClosesWithItsFlag) {
  Scene s;
  Code c;
  c.byte(137).w(imm(2));             // zone 230
  c.byte(88);                        // a frame
  c.byte(137).w(imm(2));             // the same zone: nothing
  c.byte(88);
  c.byte(141).w(imm(3)).w(imm(4));   // zone 231, floor 2
  c.byte(88);
  c.byte(138);                       // close
  evtest::MapCalls map;
  s.startOne(c, {230, 231, 2});
  s.frame();
  EXPECT_EQ(map.take(), (std::vector<std::string>{"open 1 230 -1"}));
  EXPECT_EQ(MenuMapOpenFlag, 230);
  s.frame();
  EXPECT_TRUE(map.take().empty()) << "the same zone: the map stays";
  s.frame();
  EXPECT_EQ(map.take(), (std::vector<std::string>{"close", "open 1 231 2"}));
  EXPECT_EQ(MenuMapOpenFlag, 231);
  s.frame();
  EXPECT_EQ(map.take(), (std::vector<std::string>{"close"}));
  EXPECT_EQ(MenuMapOpenFlag, 0);
  EXPECT_EQ(s.done(), 1);
}

TEST(EventScene, ItemInfoOpensForAnItemAndClosesForZero) {
  restest::run([] {
    // The item description window's row of the window table.
    // The framework's start-up makes the window object.
    CDuItemInfo info;
    CDuItemInfo* const saved = g_pDuItemInfo;
    g_pDuItemInfo = &info;
    {
      uitest::MenuFixture menus{{{kItemInfoMenuId, DuPrimitiveOf(&g_pDuItemInfo), 0x400003, 0x5, 1, 0x8, 0, {}, true}}};
      Scene s;
      s.startOne(Code().byte(147).w(imm(2)).byte(88).byte(147).w(imm(0)), {4096});
      s.frame();
      EXPECT_TRUE(g_DuMenuMng.IsDrawWindow(kItemInfoMenuId));
      EXPECT_EQ(info.m_ItemNo, 4096);
      ASSERT_NE(info.m_pParentMCD, nullptr);
      EXPECT_TRUE(info.m_pParentMCD->m_MenuProperty & 0x1000) << "it follows the message window";
      s.frame();
      EXPECT_EQ(s.done(), 1);
      EXPECT_FALSE(g_DuMenuMng.IsDrawWindow(kItemInfoMenuId));
    }
    g_pDuItemInfo = saved;
  });
}

// ---------------------------------------------------------------------------------------------

struct Sent {
  unsigned id;
  std::vector<u8> bytes;
};

std::vector<Sent> flushed() {
  std::vector<Sent> out;
  gcZoneSendQueFlush(
      [](const GP_GAME& r, void* user) {
        static_cast<std::vector<Sent>*>(user)->push_back({r.ID(), std::vector<u8>(r.bytes(), r.bytes() + r.Size())});
      },
      &out);
  return out;
}

TEST(EventScene, PendingTagContinuesWhenQueuedRetriesWhenFullAndWaitsForTheReply) {
  Scene s;
  s.startOne(Code().byte(67).byte(0).set(local(kDone), kImmOne).byte(67).byte(1));
  Work_Zone[1] = 1234;
  // No queue: the request stays and is tried again next frame.
  s.frame();
  EXPECT_EQ(s.at(), 0);
  EXPECT_EQ(RecPendingFlag, 0);
  gcZoneSendQueOpen(4);
  s.frame();
  EXPECT_EQ(RecPendingFlag, 1);
  EXPECT_EQ(s.done(), 1);  // the run went on in the same frame
  std::vector<Sent> sent = flushed();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].id, unsigned{GP_CLI_COMMAND_EVENTEND});
  EXPECT_EQ(le::load16(sent[0].bytes.data() + event_end_rec::kMode), 1u);
  EXPECT_EQ(le::loadS32(sent[0].bytes.data() + event_end_rec::kEndPara), 1234);
  // Sub 1 yields until the reply clears the flag.
  const u16 wait = s.at();
  s.frame();
  s.frame();
  EXPECT_EQ(s.at(), wait);
  RecPendingFlag = 0;
  s.frame();
  EXPECT_EQ(s.at(), wait + 2);
}

TEST(EventScene, PendingXzyTagSendsThePositionAndWaitsForBothReplies) {
  Scene s;
  s.startOne(Code().byte(71).byte(0).w(imm(2)).w(imm(3)).w(imm(4)).w(imm(5)).byte(71).byte(1),
             {milli(1.5f), milli(-2), milli(0.25f), 2048});
  gcZoneSendQueOpen(4);
  s.frame();
  EXPECT_EQ(RecPendingFlag, 1);
  EXPECT_EQ(RecPendingXZYFlag, 1);
  EXPECT_EQ(s.at(), 10);
  std::vector<Sent> sent = flushed();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].id, unsigned{GP_CLI_COMMAND_EVENTENDXZY});
  const u8* r = sent[0].bytes.data();
  ASSERT_EQ(sent[0].bytes.size(), event_end_xzy_rec::kSize);
  EXPECT_FLOAT_EQ(le::loadF32(r + event_end_xzy_rec::kX), 1.5f);
  EXPECT_FLOAT_EQ(le::loadF32(r + event_end_xzy_rec::kY), 0.25f);
  EXPECT_FLOAT_EQ(le::loadF32(r + event_end_xzy_rec::kZ), -2.0f);
  EXPECT_EQ(r[event_end_xzy_rec::kMode], 1);
  // Half a turn (2048 of 4096) in the protocol's 256 steps a turn.
  EXPECT_NEAR(r[event_end_xzy_rec::kDir], 128, 1);
  RecPendingFlag = 0;
  s.frame();
  EXPECT_EQ(s.at(), 10);  // the position reply is still due
  RecPendingXZYFlag = 0;
  s.frame();
  EXPECT_EQ(s.at(), 12);
  s.frame();
  EXPECT_EQ(s.done(), 1);
}

TEST(EventScene, RequestsSendTheirRecordsYieldAndWaitForTheirFlags) {
  struct Case {
    const char* name;
    Code send;  // sub 0
    u8 op;
    int len;
    unsigned command;
    unsigned size;
    std::vector<std::pair<u32, u32>> u16s;  // record offset, 16-bit value
    std::vector<std::pair<u32, u32>> u32s;
    u8* flag;
  };
  std::vector<Case> cases;
  cases.push_back({"FRIENDPASS0", Code().byte(135).byte(0), 135, 2, GP_CLI_COMMAND_FRIENDPASS, 28, {}, {{4, 0}},
                   &RecFriendPassFlag});
  cases.push_back({"FRIENDPASS1", Code().byte(136).byte(0), 136, 2, GP_CLI_COMMAND_FRIENDPASS, 28, {}, {{4, 1}},
                   &RecFriendPassFlag});
  cases.push_back({"RECIPE", Code().byte(140).byte(0).w(imm(2)).w(imm(3)).w(imm(4)), 140, 8, GP_CLI_COMMAND_RECIPE,
                   12, {{4, 3}, {6, 70}, {8, 4097}}, {}, &RecRecipeFlag});
  cases.push_back({"SUBMAPNUM", Code().byte(166).byte(0), 166, 2, GP_CLI_COMMAND_REQSUBMAPNUM, 4, {}, {},
                   &recvEventMapNumFlag});
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s;
    Code code = c.send;
    code.byte(c.op).byte(1);
    s.startOne(code, {3, 70, 4097});
    s.frame();  // no queue: nothing, again next frame
    EXPECT_EQ(s.at(), 0);
    EXPECT_EQ(*c.flag, 0);
    gcZoneSendQueOpen(4);
    s.frame();
    EXPECT_EQ(*c.flag, 1);
    EXPECT_EQ(s.at(), c.len);  // sent and yielded
    std::vector<Sent> sent = flushed();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, c.command);
    EXPECT_EQ(sent[0].bytes.size(), c.size);
    for (auto [at, v] : c.u16s) EXPECT_EQ(le::load16(sent[0].bytes.data() + at), v) << at;
    for (auto [at, v] : c.u32s) EXPECT_EQ(le::load32(sent[0].bytes.data() + at), v) << at;
    s.frame();
    EXPECT_EQ(s.at(), c.len);
    *c.flag = 0;
    s.frame();
    EXPECT_EQ(s.at(), c.len + 2);
    s.frame();
    EXPECT_EQ(s.done(), 1);
    EXPECT_TRUE(flushed().empty());
  }
}

TEST(EventScene, SubMapNumberIsReadBySub2AndOtherSubStatesHold) {
  Scene s;
  s.startOne(Code().byte(166).byte(2).w(local(30)));
  recvEventMapNum = 17;
  s.frame();
  EXPECT_EQ(s.ev->Work_Local[30], 17);
  EXPECT_EQ(s.at(), 4);
  EXPECT_EQ(s.done(), 0);
  s.frame();
  EXPECT_EQ(s.done(), 1);

  for (u8 op : {u8{67}, u8{71}, u8{135}, u8{140}, u8{166}}) {
    SCOPED_TRACE(int(op));
    Scene b;
    b.startOne(Code().byte(op).byte(op == 166 ? 3 : 2).w(imm(0)).w(imm(0)).w(imm(0)).w(imm(0)));
    gcZoneSendQueOpen(4);
    b.frame();
    b.frame();
    EXPECT_EQ(b.at(), 0);
    EXPECT_EQ(b.ev->Req[0].Priorty, kReqPriorityMain);  // the slot stays
    EXPECT_TRUE(flushed().empty());
  }
}

}  // namespace
}  // namespace evscene
