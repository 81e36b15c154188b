// The own character's position report: the walking time while walking, stopping and standing,
// the event's position, a charmed character, the heading and the mode bits, the statuses that
// send nothing, one record in the queue however many frames refresh it, a full queue.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "main/actor/actor.h"
#include "main/actor/atelnet/atel_fade.h"
#include "main/actor/atelnet/atel_send.h"
#include "main/actor/atelnet/atel_session.h"
#include "main/actor/atelnet/atel_wpos.h"
#include "main/core/app.h"
#include "main/actor/camera_manager.h"
#include "main/actor/event/event.h"
#include "main/actor/event/event_state.h"
#include "main/actor/event/event_mess.h"
#include "main/actor/skeleton_actor.h"
#include "main/effect/scheduler.h"
#include "main/core/load_task.h"
#include "main/render/db.h"
#include "main/sound/sound.h"
#include "tests/main/actor/atelnet/own_fixture.h"
#include "tests/main/core/res_fixture.h"

namespace atel_pos_test {

using namespace owntest;

// One report as it left.
struct Pos {
  float x, y, z;
  u16 movTime, moveFlame;
  u8 dir, modes;
  u16 faceTarget;
};

// The size check is an EXPECT because the ASSERT macros need a function returning void. A record
// of the wrong size is therefore still decoded after the failure is noted.
Pos decode(const Sent& s) {
  using namespace pos_rec;
  EXPECT_EQ(s.size, kSize);
  return {le::loadF32(s.bytes.data() + kX), le::loadF32(s.bytes.data() + kY), le::loadF32(s.bytes.data() + kZ),
          s.u16at(kMovTime),               s.u16at(kMoveFlame),               s.bytes[kDir],
          s.bytes[kModes],                 s.u16at(kFaceTarget)};
}

// The own character with a skeleton actor, standing at (1, 2, 3).
struct PosWorld : OwnWorld {
  // The step is one tick a frame, and ResFlag is set because SendCharPos reports nothing while it
  // is 0. The event flags are globals that outlive a test, so they are cleared here and again in
  // the destructor.
  PosWorld() {
    qedb.neck = 1;
    actor = new VmSkeletonActor(0u);
    own->actp = actor;
    own->ResFlag = 1;
    const float at[4] = {1.0f, 2.0f, 3.0f, 1.0f};
    std::memcpy(own->pos, at, sizeof at);
    EventRdyFlag = 0;
    CliEventMode = CliEventModeLocal = 0;
  }
  ~PosWorld() {
    EventRdyFlag = 0;
    CliEventMode = CliEventModeLocal = 0;
    qedb.neck = 1;
  }
  // One frame's report and what the queue sends after it (empty when nothing was queued).
  std::vector<Pos> frame() {
    // SendCharPos only queues its record; sentOf then collects what leaves. Tests that need
    // several refreshes before one send call SendCharPos directly instead.
    own->SendCharPos();
    std::vector<Pos> out;
    for (const Sent& s : sentOf(GP_CLI_COMMAND_POS)) out.push_back(decode(s));
    return out;
  }
  // Joins the reports of all the frames into one list. A frame that sent nothing adds no entry, so
  // comparing the list or its size also catches a missing report.
  std::vector<u16> walkTimes(int frames) {
    std::vector<u16> out;
    for (int i = 0; i < frames; ++i)
      for (const Pos& p : frame()) out.push_back(p.moveFlame);
    return out;
  }
  VmSkeletonActor* actor = nullptr;
};

// While walking, moveFlame is the running total of steps. The first standing frame sends that
// total plus one more step and clears CliMoveTime, so the second standing frame is back to the
// bare step. With step 2 and two walked frames that gives 2, 4, then 4 + 2 = 6, then 2.
TEST(OwnPos, WalkingTimeGrowsWhileWalkingAndTheStopFrameCarriesItPlusItsStep) {
  restest::run([] {
    struct Case {
      int neck;
      int walk;  // frames walked before two standing frames
      std::vector<u16> want;
    };
    const Case cases[] = {
        {1, 0, {1, 1}},            // standing: the step each frame
        {2, 0, {2, 2}},            // at 30 frames a second
        {1, 3, {1, 2, 3, 4, 1}},   // walked 3 ticks: the first standing frame 3 + 1
        {2, 2, {2, 4, 6, 2}},
    };
    for (const Case& c : cases) {
      PosWorld w;
      qedb.neck = static_cast<float>(c.neck);
      w.actor->is_moving = 1;
      // With walk 0 this list is empty, and the two standing frames below make up the whole
      // result.
      std::vector<u16> got = w.walkTimes(c.walk);
      w.actor->is_moving = 0;
      for (u16 t : w.walkTimes(2)) got.push_back(t);
      EXPECT_EQ(got, c.want) << "step " << c.neck << " walk " << c.walk;
      // The total must be cleared by the stop itself; otherwise the next walk would start from the
      // old count.
      EXPECT_EQ(w.own->CliMoveTime, 0);
    }
  });
}

TEST(OwnPos, NinetyTicksOfWalkingThenStanding) {
  restest::run([] {
    PosWorld w;
    w.actor->is_moving = 1;
    const std::vector<u16> walk = w.walkTimes(90);
    // Asserted before front and back are read, since both are undefined on an empty vector.
    ASSERT_EQ(walk.size(), 90u);
    EXPECT_EQ(walk.front(), 1);
    EXPECT_EQ(walk.back(), 90);
    w.actor->is_moving = 0;
    EXPECT_EQ(w.walkTimes(2), (std::vector<u16>{91, 1}));
  });
}

TEST(OwnPos, WalkingReturnsTheIdleMotionToTheDefault) {
  restest::run([] {
    PosWorld w;
    w.own->DefMotionOrg0 = 0x30306469;
    w.own->DefMotion = 0x31306469;
    // The idle motion is held twice, in the character's DefMotion and in slot 0 of the actor's own
    // table. Both start away from DefMotionOrg0, so the test fails if a walking frame restores
    // just one of them.
    w.actor->mot_def_resid[0] = 0x31306469;
    w.own->IdleWaitCounter = 0;
    w.actor->is_moving = 1;
    w.frame();
    EXPECT_EQ(w.own->DefMotion, 0x30306469u);
    EXPECT_EQ(w.actor->mot_def_resid[0], 0x30306469u);
    // Walking also rearms the idle wait. Only the range from 600 to 1199 is checked, not an exact
    // value. With MonsterFlag set, the next walking frame leaves the counter at 0 instead.
    EXPECT_GE(w.own->IdleWaitCounter, 600);
    EXPECT_LE(w.own->IdleWaitCounter, 1199);
    w.own->MonsterFlag = 1;
    w.frame();
    EXPECT_EQ(w.own->IdleWaitCounter, 0);
  });
}

// The heading is sent as a byte with 256 steps to the turn, so 1.5707964 radians becomes 256 / 4 =
// 64. In modes, the target mode is bit 0 and the run mode bit 1. Bit 2 is set when any one of the
// three ground and hack flags is set, so all five inputs together give 1 + 2 + 4 = 7.
TEST(OwnPos, PositionHeadingModesAndTheUnwrittenFields) {
  restest::run([] {
    struct Case {
      float heading;
      u32 target, run, ground, eventGround, hack;
      u8 dir, modes;
    };
    const Case cases[] = {
        {0.0f, 0, 0, 0, 0, 0, 0, 0x00},
        {1.5707964f, 0, 0, 0, 0, 0, 64, 0x00},  // a quarter turn
        {0.0f, 1, 0, 0, 0, 0, 0, 0x01},
        {0.0f, 0, 1, 0, 0, 0, 0, 0x02},
        {0.0f, 0, 0, 1, 0, 0, 0, 0x04},
        {0.0f, 0, 0, 0, 1, 0, 0, 0x04},
        {0.0f, 0, 0, 0, 0, 1, 0, 0x04},
        {0.0f, 1, 1, 1, 1, 1, 0, 0x07},
    };
    for (const Case& c : cases) {
      PosWorld w;
      // Bytes left over from an earlier request in the same slot go out as zeros.
      GP_GAME* old = gcZoneSendQueSearch(GP_CLI_COMMAND_POS, kOwnUnique, kOwnUnique);
      ASSERT_NE(old, nullptr);
      // The first four bytes stay as the search left them and the rest become 0xFF. A field that
      // SendCharPos failed to write would then show up as 0xFFFF in movTime or faceTarget below.
      std::memset(old->bytes() + 4, 0xFF, pos_rec::kSize - 4);
      // Queues the dirtied record under the same command and ids, so that the report built by
      // frame() reuses this slot and not a fresh one.
      gcZoneSendQueSet(old, pos_rec::kSize, 0);
      w.own->dir[1] = c.heading;
      w.own->CliTargetMode = c.target;
      w.own->CliRunMode = c.run;
      w.own->groundflag = c.ground;
      w.own->eventgroundflag = c.eventGround;
      w.own->HackmoveFlag = c.hack;
      const std::vector<Pos> got = w.frame();
      ASSERT_EQ(got.size(), 1u);
      EXPECT_EQ(got[0].x, 1.0f);
      EXPECT_EQ(got[0].y, 2.0f);
      EXPECT_EQ(got[0].z, 3.0f);
      EXPECT_EQ(got[0].dir, c.dir) << c.heading;
      EXPECT_EQ(got[0].modes, c.modes);
      EXPECT_EQ(got[0].movTime, 0);
      EXPECT_EQ(got[0].faceTarget, 0);  // no target
    }
  });
}

TEST(OwnPos, FramesBeforeTheSendRefreshOneRecord) {
  restest::run([] {
    PosWorld w;
    w.own->SendCharPos();
    // Moves the character between two refreshes: the record has to carry the latest place, not the
    // one it was first queued with.
    w.own->pos[0] = 5.0f;
    w.own->SendCharPos();
    const std::vector<Pos> got = w.frame();  // a third refresh, then the send
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].x, 5.0f);
  });
}

// Each case starts from a world that would report and changes one condition, so an empty result
// can be put down to that condition.
TEST(OwnPos, StatusesAndStatesThatReportNothing) {
  restest::run([] {
    struct Case {
      const char* what;
      void (*set)(PosWorld&);
    };
    const Case cases[] = {
        {"platform status 2", [](PosWorld& w) { w.own->game_status = G_EVSP2; }},
        {"platform status 5", [](PosWorld& w) { w.own->game_status = G_EVSP5; }},
        {"no actor", [](PosWorld& w) { w.own->ResFlag = 0; }},
        {"event without mode bit 2",
         [](PosWorld& w) {
           w.own->EventFlag = 1;
           EventRdyFlag = 1;
           // Neither 0x03 nor 0x08 contains the bit of value 4, so neither the shared nor the
           // local mode lets the event report its place.
           CliEventMode = 0x03;
           CliEventModeLocal = 0x08;
         }},
    };
    for (const Case& c : cases) {
      PosWorld w;
      c.set(w);
      EXPECT_TRUE(w.frame().empty()) << c.what;
    }
    // A full queue skips the frame; the next one reports again.
    PosWorld w;
    w.fillQueue();
    w.own->SendCharPos();
    // Called only to empty the queue; without it the next frame would find no free slot either.
    w.sent();
    EXPECT_EQ(w.frame().size(), 1u);
  });
}

TEST(OwnPos, AnEventWithModeBit2ReportsTheEventsPlace) {
  restest::run([] {
    // Either mode word is enough on its own. With local 0 the bit is in CliEventMode, with local 4
    // it is in CliEventModeLocal and the other word is 0.
    for (const u16 local : {u16{0}, u16{4}}) {
      PosWorld w;
      VmEvent ev(kOwnUnique, kOwnIndex, nullptr, 0);
      const float at[4] = {7.0f, 8.0f, 9.0f, 1.0f};
      std::memcpy(ev.Eventpos, at, sizeof at);
      ev.Eventdir[1] = 1.5707964f;
      w.own->evep = &ev;
      w.own->EventFlag = 1;
      EventRdyFlag = 1;
      CliEventMode = local ? 0 : 4;
      CliEventModeLocal = local;
      const std::vector<Pos> got = w.frame();
      // ev is destroyed before w, so the pointer to it has to be dropped first. This comes ahead
      // of the ASSERT below, which would leave the function early and skip it.
      w.own->evep = nullptr;
      w.own->EventFlag = 0;
      ASSERT_EQ(got.size(), 1u);
      EXPECT_EQ(got[0].x, 7.0f);
      EXPECT_EQ(got[0].z, 9.0f);
      EXPECT_EQ(got[0].dir, 64);
    }
  });
}

// Sending a report also copies the displayed place into spos. A set CharmFlag stops that copy, but
// not the report, which still carries the displayed place.
TEST(OwnPos, TheServerCopyFollowsUnlessCharmed) {
  restest::run([] {
    for (const u32 charmed : {0u, 1u}) {
      PosWorld w;
      const float server[4] = {-4.0f, 0.0f, 6.0f, 1.0f};
      std::memcpy(w.own->spos, server, sizeof server);
      w.own->CharmFlag = charmed;
      const std::vector<Pos> got = w.frame();
      ASSERT_EQ(got.size(), 1u);
      EXPECT_EQ(got[0].x, 1.0f);  // the displayed place either way
      EXPECT_EQ(w.own->spos[0], charmed ? -4.0f : 1.0f);
      EXPECT_EQ(w.own->spos[2], charmed ? 6.0f : 3.0f);
    }
  });
}

}  // namespace atel_pos_test

namespace atel_wpos_test {

using namespace owntest;

// A position record for the own buffer's index and number.
Rec wpos(u8 mode, u16 index = kOwnIndex, u32 unique = kOwnUnique) {
  using namespace wpos_rec;
  Rec r(kSize);
  le::storeF32(r.at(kX), 10.0f);
  le::storeF32(r.at(kY), 20.0f);
  le::storeF32(r.at(kZ), 30.0f);
  // A direction byte of 64 is a quarter turn, which the tests expect back as 1.5707964 radians.
  r.u32at(kUniqueNo, unique).u16at(kActIndex, index).u8at(kMode, mode).u8at(kDir, 64);
  return r;
}

struct WposWorld : OwnWorld {
  // The pending, zone change and event flags start at 1 and the fade flags at 0, so a mode that
  // clears the former or raises the latter leaves a visible change. All are globals, hence the
  // reset in the destructor.
  WposWorld() {
    RecPendingXZYFlag = 1;
    ZoneChgReqFlag = 1;
    CliEventUcFlag = 1;
    CliZoneFadeInFlag = CliZoneFadeOutFlag = 0;
    app.app_phase = APP_ZONEIN;
  }
  ~WposWorld() {
    RecPendingXZYFlag = 0;
    ZoneChgReqFlag = 0;
    CliEventUcFlag = 0;
    CliZoneFadeInFlag = CliZoneFadeOutFlag = 0;
    app.app_phase = APP_ZONEIN;
  }
  // The record is taken by value, so the buffer behind r.game() stays alive for the whole call.
  char recv(Rec r) { return RecvWpos(nullptr, nullptr, r.game()); }
};

// The columns give the state after one record. Modes 0, 1, 5 and 7 move and turn the character, 10
// only turns it. Modes 1 and 2 clear the pending flag, 5 ends the zone change and asks for the
// fade-in, 9 asks for the fade-in alone, and 8 starts the fade-out and changes the phase. An
// unknown mode such as 200 changes nothing here, yet still returns 1.
TEST(ServerPos, ModesOnABufferWithoutAnActor) {
  restest::run([] {
    struct Case {
      u8 mode;
      bool warped, turned;
      u8 pending, zoneReq, fadeIn, fadeOut;
      APP_PHASE phase;
    };
    const Case cases[] = {
        {0, true, true, 1, 1, 0, 0, APP_ZONEIN},    {1, true, true, 0, 1, 0, 0, APP_ZONEIN},
        {2, false, false, 0, 1, 0, 0, APP_ZONEIN},  {4, false, false, 1, 1, 0, 0, APP_ZONEIN},
        {5, true, true, 1, 0, 1, 0, APP_ZONEIN},    {8, false, false, 1, 1, 0, 1, APP_ZONEOUT},
        {9, false, false, 1, 1, 1, 0, APP_ZONEIN},  {10, false, true, 1, 1, 0, 0, APP_ZONEIN},
        {11, false, false, 1, 1, 0, 0, APP_ZONEIN}, {200, false, false, 1, 1, 0, 0, APP_ZONEIN},
      {7, true, true, 1, 1, 0, 0, APP_ZONEIN},
    };
    for (const Case& c : cases) {
      WposWorld w;
      if (c.mode == 8) app.app_phase = APP_ZONEIN;
      EXPECT_EQ(w.recv(wpos(c.mode)), 1) << int(c.mode);
      EXPECT_EQ(w.own->pos[0], c.warped ? 10.0f : 0.0f) << int(c.mode);
      EXPECT_EQ(w.own->spos[2], c.warped ? 30.0f : 0.0f) << int(c.mode);
      // Compared with a tolerance because the angle is computed from a byte; the positions travel
      // as floats and must match exactly.
      EXPECT_NEAR(w.own->dir[1], c.turned ? 1.5707964f : 0.0f, 1e-5) << int(c.mode);
      EXPECT_NEAR(w.own->sdir[1], c.turned ? 1.5707964f : 0.0f, 1e-5) << int(c.mode);
      EXPECT_EQ(RecPendingXZYFlag, c.pending) << int(c.mode);
      EXPECT_EQ(ZoneChgReqFlag, c.zoneReq) << int(c.mode);
      EXPECT_EQ(CliZoneFadeInFlag, c.fadeIn) << int(c.mode);
      EXPECT_EQ(CliZoneFadeOutFlag, c.fadeOut) << int(c.mode);
      EXPECT_EQ(app.app_phase, c.phase) << int(c.mode);
    }
  });
}

// The position goes to the buffer the record names, while the zone change and fade flags follow
// from mode 5 alone, whoever is named.
TEST(ServerPos, ArrivalForAnotherCharacterStillEndsTheZoneChange) {
  restest::run([] {
    WposWorld w;
    auto* other = new VmAtelBuff;
    other->id.UniqueNo = 0x01000077;
    ActerBuffPtr[0x77] = other;
    EXPECT_EQ(w.recv(wpos(5, 0x77, 0x01000077)), 1);
    EXPECT_EQ(other->pos[0], 10.0f);
    EXPECT_EQ(w.own->pos[0], 0.0f);
    EXPECT_EQ(ZoneChgReqFlag, 0);
    EXPECT_EQ(CliEventUcFlag, 0);
    EXPECT_EQ(CliZoneFadeInFlag, 1);
  });
}

TEST(ServerPos, RecordsForNoBufferAnotherNumberOrBeyondTheCharactersAreDropped) {
  restest::run([] {
    struct Case {
      u16 index;
      u32 unique;
    };
    // In order: the right slot with the wrong number, a slot next to the own one, index 1792 and
    // index 0xFFFF. A buffer with the matching number is placed at 1792 below, so that record can
    // only be refused because of its index.
    const Case cases[] = {{kOwnIndex, kOwnUnique + 1}, {kOwnIndex + 1, kOwnUnique}, {1792, kMyroomDoorUniqueNo},
                          {0xFFFF, kOwnUnique}};
    for (const Case& c : cases) {
      WposWorld w;
      ActerBuffPtr[1792] = new VmAtelBuff;
      ActerBuffPtr[1792]->id.UniqueNo = kMyroomDoorUniqueNo;
      EXPECT_EQ(w.recv(wpos(5, c.index, c.unique)), 0) << c.index;
      EXPECT_EQ(ActerBuffPtr[1792]->pos[0], 0.0f);
      // A dropped record must not end the zone change, even though its mode is 5.
      EXPECT_EQ(ZoneChgReqFlag, 1);
      EXPECT_EQ(CliZoneFadeInFlag, 0);
    }
  });
}

// The buffer and the record both carry number 0, so they match and the call returns 1. The turn
// and the warp themselves are still skipped for that number.
TEST(ServerPos, TurnWithUniqueNumberZeroKeepsTheDirection) {
  restest::run([] {
    WposWorld w;
    w.own->id.UniqueNo = 0;
    w.own->dir[1] = 0.5f;
    EXPECT_EQ(w.recv(wpos(10, kOwnIndex, 0)), 1);
    EXPECT_EQ(w.own->dir[1], 0.5f);
    // A warp for number 0 changes nothing either.
    EXPECT_EQ(w.recv(wpos(0, kOwnIndex, 0)), 1);
    EXPECT_EQ(w.own->pos[0], 0.0f);
  });
}

// The camera follows only when the mode warps and the buffer's number equals the zone's UniqueNo.
// Setting that number one higher makes the same own buffer somebody else's.
TEST(ServerPos, TheCameraLooksAtThePlayerAfterItsWarps) {
  restest::run([] {
    struct Case {
      u8 mode;
      bool player, moves;
    };
    const Case cases[] = {{0, true, true},  {1, true, true},   {5, true, true},  {7, true, true},
                          {2, true, false}, {10, true, false}, {0, false, false}, {5, false, false}};
    for (const Case& c : cases) {
      WposWorld w;
      pGlobalNowZone->UniqueNo = c.player ? kOwnUnique : kOwnUnique + 1;
      master_camera.Init();
      // Taken after Init, so the cases that must not move the camera compare against its starting
      // target.
      const float before = master_camera.at.x;
      EXPECT_EQ(w.recv(wpos(c.mode)), 1);
      EXPECT_EQ(master_camera.at.x, c.moves ? 10.0f : before) << int(c.mode) << " player " << c.player;
    }
  });
}

// The event's place and direction are updated only while ResFlag is set. Mode 1 clears the pending
// flag either way.
TEST(ServerPos, AWarpDuringAnEventMovesTheEventsPlace) {
  restest::run([] {
    for (const u32 res : {0u, 1u}) {
      WposWorld w;
      VmEvent ev(kOwnUnique, kOwnIndex, nullptr, 0);
      w.own->evep = &ev;
      w.own->EventFlag = 1;
      w.own->ResFlag = res;
      EXPECT_EQ(w.recv(wpos(1)), 1);
      // Detached before ev goes out of scope at the end of this pass, because w is destroyed after
      // it.
      w.own->evep = nullptr;
      w.own->EventFlag = 0;
      w.own->ResFlag = 0;
      EXPECT_EQ(ev.Eventpos[0], res ? 10.0f : 0.0f);
      EXPECT_EQ(ev.Eventpos[2], res ? 30.0f : 0.0f);
      EXPECT_NEAR(ev.Eventdir[1], res ? 1.5707964f : 0.0f, 1e-5);
      EXPECT_EQ(RecPendingXZYFlag, 0);
    }
  });
}

// Modes 3 and 6 remove the actor and clear ResFlag and hideflag, then keep the mode itself in
// ReqPopFlag so the two stay distinguishable. ExtMotionMode goes from 2 to 3, and the new position
// is stored all the same.
TEST(ServerPos, ReappearanceDropsTheActorAndMarksTheExtraMotions) {
  restest::run([] {
    for (const u8 mode : {u8{3}, u8{6}}) {
      WposWorld w;
      w.own->actp = new VmSkeletonActor(0u);
      w.own->ResFlag = 1;
      w.own->hideflag = 1;
      w.own->ExtMotionMode = 2;
      EXPECT_EQ(w.recv(wpos(mode)), 1);
      EXPECT_EQ(w.own->actp, nullptr);
      EXPECT_EQ(w.own->ResFlag, 0u);
      EXPECT_EQ(w.own->hideflag, 0u);
      EXPECT_EQ(w.own->ReqPopFlag, mode);
      EXPECT_EQ(w.own->ExtMotionMode, 3);
      EXPECT_EQ(w.own->pos[1], 20.0f);
    }
  });
}

TEST(ServerPos, AWarpMovesAPresentActor) {
  restest::run([] {
    WposWorld w;
    auto* a = new VmSkeletonActor(0u);
    w.own->actp = a;
    w.own->ResFlag = 1;
    EXPECT_EQ(w.recv(wpos(0)), 1);
    // The place is read through the base class and through the skeleton class; both views of the
    // actor have to show the warp.
    EXPECT_EQ(a->VmActor::pos[0], 10.0f);
    EXPECT_EQ(a->VmSkeletonActor::pos[2], 30.0f);
  });
}

}  // namespace atel_wpos_test

namespace atel_fade_test {

using namespace owntest;

// The zone accepting commands, the own character present with an actor, no fade running.
struct FadeWorld : OwnWorld {
  // Task pointers are cleared first, since they may still point into the heaps of an earlier run.
  // CommandRdyFlag has to be 1, because CliLocalTask otherwise drops both fades and sends no
  // request.
  FadeWorld() {
    forgetTasks();
    qedb.neck = 1;
    qedb.camera_man = &master_camera;
    actor = new VmSkeletonActor(0u);
    own->actp = actor;
    own->ResFlag = 1;
    resetFades();
    CommandRdyFlag = 1;
    EventExecFlag = 0;
  }
  ~FadeWorld() {
    resetFades();
    CommandRdyFlag = 0;
    qedb.camera_man = nullptr;
    forgetTasks();
  }
  // No fade, no zone change asked for, the zone's phase.
  static void resetFades() {
    CliZoneFadeOutFlag = CliZoneFadeInFlag = 0;
    ZoneChgReqFlag = 0;
    ZoneChgId = -1;
    ZoneChgMode = 0;
    EffectFadeFlag = 0;
    LiftReadFlag = 0;
    CliEventUcFlag = 0;
    app.app_phase = APP_ZONEIN;
  }
  // The volume changes, the fades' loads and schedules lived in this run's heaps.
  static void forgetTasks() {
    QeSoundElem::SysReset();
    // The list heads are simply set to null. Walking the lists to free the tasks would touch
    // memory that went away with its heap.
    QeLoadResourceTask::head = nullptr;
    QeLoadResourceTask::locked = nullptr;
    QeLoadResourceTask::read_count = QeLoadResourceTask::read_res_num = 0;
    QeSchedulerTask::top_task = nullptr;
  }
  // A zone change asked for through zone exit `rect`.
  void askChange(s32 rect, s32 mode) {
    ZoneChgReqFlag = 1;
    ZoneChgId = rect;
    ZoneChgMode = mode;
    CliZoneFadeOutFlag = 1;
  }
  // Runs frames until a zone change request leaves (at most `limit`): the frame (0 the first)
  // it left in, or -1.
  int framesToRequest(int limit, std::vector<Sent>* req = nullptr) {
    // The count starts at 0, so a result of 63 means the request left in the 64th call of
    // CliLocalTask.
    for (int f = 0; f < limit; ++f) {
      CliLocalTask();
      std::vector<Sent> s = sentOf(GP_CLI_COMMAND_MAPRECT);
      if (!s.empty()) {
        if (req) *req = s;
        return f;
      }
    }
    return -1;
  }
  VmSkeletonActor* actor = nullptr;
};

// The request is held back until the fade-out has run. Sending it moves ZoneChgReqFlag from 1 to
// 2, which keeps later frames from sending it again.
TEST(ZoneFade, TheRequestLeaves63FramesAfterTheFadeOutStartsWithEveryFieldWritten) {
  restest::run([] {
    FadeWorld w;
    w.askChange(0x1234, 2);
    std::vector<Sent> req;
    EXPECT_EQ(w.framesToRequest(100, &req), 63);
    ASSERT_EQ(req.size(), 1u);
    using namespace maprect_rec;
    EXPECT_EQ(req[0].size, kSize);
    EXPECT_EQ(req[0].u32at(kRectID), 0x1234u);
    // Every byte between the rect id and the exit bit must be written as zero, so nothing an
    // earlier record left in the slot goes out.
    for (u32 off = kX; off < kMyRoomExitBit; ++off) EXPECT_EQ(req[0].bytes[off], 0) << off;
    EXPECT_EQ(req[0].bytes[kMyRoomExitBit], 0);  // not the private room
    EXPECT_EQ(req[0].bytes[kMyRoomExitMode], 2);
    EXPECT_EQ(ZoneChgReqFlag, 2);
    EXPECT_EQ(CliZoneFadeOutFlag, 0);
    // Sent once.
    EXPECT_EQ(w.framesToRequest(10), -1);
  });
}

TEST(ZoneFade, TheRequestWaitsForTheFadeInAndForAFreeSlot) {
  restest::run([] {
    {
      FadeWorld w;
      CliZoneFadeInFlag = 1;
      CliLocalTask();  // the fade-in starts: 60 frames
      EXPECT_EQ(CliZoneFadeInFlag, 2);
      EXPECT_EQ(EffectFadeFlag, 1);
      // No fade-out is asked for here, so the running fade-in is the only thing that delays the
      // request.
      ZoneChgReqFlag = 1;
      ZoneChgId = 9;
      // 61 frames to run out, one to stop the schedule, then the request.
      EXPECT_EQ(w.framesToRequest(100), 62);
    }
    {
      FadeWorld w;
      ZoneChgReqFlag = 1;
      w.fillQueue();
      for (int f = 0; f < 3; ++f) CliLocalTask();
      // With no free slot the flag stays at 1 and the request is tried again each frame. Once the
      // queue is emptied it leaves in the very next frame, hence the 0 below.
      EXPECT_EQ(ZoneChgReqFlag, 1);
      w.sent();
      EXPECT_EQ(w.framesToRequest(2), 0);
      EXPECT_EQ(ZoneChgReqFlag, 2);
    }
    {
      // At 30 frames a second the fade-out counts two a frame.
      FadeWorld w;
      qedb.neck = 2;
      w.askChange(1, 0);
      // The 60 ticks of the fade take 60 / 2 = 30 frames, and three more pass before the request:
      // 33, against 60 + 3 = 63 at one tick a frame.
      EXPECT_EQ(w.framesToRequest(100), 33);
    }
  });
}

// Both fade flags go to 0, even for a fade-in already running at 2. The zone change request is not
// lost: it stays at 1, unsent.
TEST(ZoneFade, WithoutCommandsBothFadesAreCleared) {
  restest::run([] {
    FadeWorld w;
    CommandRdyFlag = 0;
    w.askChange(3, 0);
    CliZoneFadeInFlag = 2;
    EXPECT_EQ(w.framesToRequest(5), -1);
    EXPECT_EQ(CliZoneFadeOutFlag, 0);
    EXPECT_EQ(CliZoneFadeInFlag, 0);
    EXPECT_EQ(ZoneChgReqFlag, 1);
  });
}

TEST(ZoneFade, TheFadeInWaitsForTheOwnCharacterAndOnALiftForTheLift) {
  restest::run([] {
    {
      FadeWorld w;
      w.own->ResFlag = 0;
      CliZoneFadeInFlag = 1;
      CliLocalTask();
      // Without an actor the fade-in stays merely asked for, at 1, and starts in the first frame
      // that finds ResFlag set.
      EXPECT_EQ(CliZoneFadeInFlag, 1);
      EXPECT_EQ(EffectFadeFlag, 0);
      w.own->ResFlag = 1;
      CliLocalTask();
      EXPECT_EQ(CliZoneFadeInFlag, 2);
      EXPECT_EQ(CliZoneFadeInCount, kZoneFadeFrames);
    }
    {
      FadeWorld w;
      w.actor->is_on_lift = 1;
      const float at[4] = {12.0f, 3.0f, -7.0f, 1.0f};
      std::memcpy(w.own->pos, at, sizeof at);
      std::memcpy(w.actor->VmActor::pos, at, sizeof at);
      // A marker value: it has to survive the frame that sees the lift ready and be reset to 0 by
      // the following one, which shows when the camera is moved.
      CamPos[0] = 5.0f;
      master_camera.Init();
      CliZoneFadeInFlag = 1;
      for (int f = 0; f < 3; ++f) CliLocalTask();
      EXPECT_EQ(CliZoneFadeInFlag, 1);  // the lift is not set up yet
      EXPECT_EQ(EffectFadeFlag, 1);
      LiftReadFlag = 1;
      CliLocalTask();
      // State 4 lasts one frame between the lift being ready and the fade running, giving the
      // camera its move before the picture comes back.
      EXPECT_EQ(CliZoneFadeInFlag, 4);
      EXPECT_EQ(CamPos[0], 5.0f);
      const float eyeBefore[3] = {master_camera.eye.x, master_camera.eye.y, master_camera.eye.z};
      CliLocalTask();  // the camera goes behind the character first, then the fade starts
      EXPECT_EQ(CliZoneFadeInFlag, 2);
      EXPECT_EQ(CliZoneFadeInCount, kZoneFadeFrames);
      EXPECT_EQ(CamPos[0], 0.0f);
      // Asks only that some coordinate of the eye changed, as the move need not alter all three.
      EXPECT_FALSE(master_camera.eye.x == eyeBefore[0] && master_camera.eye.y == eyeBefore[1] &&
                   master_camera.eye.z == eyeBefore[2]);
    }
  });
}

TEST(ZoneFade, LeavingThePrivateRoom) {
  restest::run([] {
    struct Case {
      const char* what;
      void (*set)(FadeWorld&);
    };
    const Case refused[] = {
        {"no actor", [](FadeWorld& w) { w.own->ResFlag = 0; }},
        {"during an event", [](FadeWorld&) { EventExecFlag = 1; }},
        {"a change already asked for", [](FadeWorld&) { ZoneChgReqFlag = 2; }},
    };
    for (const Case& c : refused) {
      FadeWorld w;
      c.set(w);
      // Remembered because one case starts with the flag at 2; a refusal must leave it as it was,
      // whatever the value.
      const char req = ZoneChgReqFlag;
      EXPECT_EQ(w.own->MyroomOut(3), 0) << c.what;
      EXPECT_EQ(ZoneChgReqFlag, req) << c.what;
      EXPECT_EQ(CliZoneFadeOutFlag, 0) << c.what;
      EXPECT_EQ(CliEventUcFlag, 0) << c.what;
      EXPECT_EQ(ZoneChgId, -1) << c.what;
      EXPECT_EQ(ZoneChgMode, 0) << c.what;
      EXPECT_EQ(app.app_phase, APP_ZONEIN) << c.what;
      // FadeWorld's destructor does not reset EventExecFlag, so the event case is undone here.
      EventExecFlag = 0;
    }
    FadeWorld w;
    EXPECT_EQ(w.own->MyroomOut(3), 1);
    EXPECT_EQ(CliZoneFadeOutFlag, 1);
    EXPECT_EQ(CliEventUcFlag, 1);
    EXPECT_EQ(app.app_phase, APP_ZONEOUT);
    std::vector<Sent> req;
    // Leaving the room goes through the same fade-out as a zone exit, so the wait is the same 63
    // frames. The argument of MyroomOut comes out as the exit mode.
    EXPECT_EQ(w.framesToRequest(100, &req), 63);
    ASSERT_EQ(req.size(), 1u);
    EXPECT_EQ(req[0].u32at(maprect_rec::kRectID), 0x71726D7Au);  // "zmrq"
    EXPECT_EQ(req[0].bytes[maprect_rec::kMyRoomExitMode], 3);
  });
}

}  // namespace atel_fade_test
