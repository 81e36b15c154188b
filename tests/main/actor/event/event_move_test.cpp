// Event moves, turns and look-ats, run through the machine frame by frame: walking, timed and
// free moves with their frame-time scaling and arrival, the height rules, a move interrupted by
// a more urgent slot, turning characters with and without scripts, head look-ats and sub-state
// bytes the code never holds.
#include <cmath>

#include "main/render/chain.h"
#include "main/render/lu_collision.h"
#include "main/render/lu_vect_collision.h"
#include "tests/main/actor/event/event_fixture.h"
#include "tests/main/actor/event/event_ground_fixture.h"
#include "tests/main/render/collision_fixture.h"
#include "tests/main/render/world_fixture.h"

// Named so that the test program's other files, compiled with this one, keep their own helpers.
namespace evmove {
namespace {

using evtest::Block;
using evtest::Code;
using evtest::imm;
using evtest::local;
using evtest::logged;
using evtest::World;

constexpr u8 kTurnTo = 30, kMove = 31, kSmove = 49, kDtura = 74, kMove2 = 90, kLookAt = 121, kLookAtPoint = 122;
constexpr u16 kSelf = 5;  // the script's character: actor index 5 (its unique number's low ten bits)
constexpr u32 kSelfUnique = 0x01001005;
constexpr u16 kDone = 5;  // local word the scripts set to immediate 4 (1) after their move

// A move's two instructions towards immediates 0, 1 and 2 (x, z, y in thousandths); a timed
// move takes its time from immediate 3.
Code& moveTo(Code& c, u8 op) {
  c.byte(op).byte(0).w(imm(0)).w(imm(1)).w(imm(2));
  if (op == kSmove) c.w(imm(3));
  return c.byte(op).byte(1);
}

u32 milli(float v) { return static_cast<u32>(static_cast<s32>(std::lround(v * 1000.0f))); }

// The script's character at the origin, not kept on the ground (no map is loaded here), running
// `main` as its main entry after an initialisation code that only yields.
struct Scene {
  World world;
  VmAtelBuff* self = nullptr;
  VmEvent* ev = nullptr;

  void start(const Code& main, std::vector<u32> imms, float speed) {
    self = world.put(kSelf, kSelfUnique);
    self->groundflag = 1;
    Block b;
    b.code.waitframe();
    const u16 entry = b.code.here();
    b.code.b.insert(b.code.b.end(), main.b.begin(), main.b.end());
    b.tags = {0, entry};
    b.events = {0x1234, kEventDefaultEntry};
    b.imms = std::move(imms);
    ev = world.script(kSelf, kSelfUnique, b);
    ASSERT_NE(self->evep, nullptr);
    ev->VmEventInit();
    ev->MainSpeed = speed;
  }
  void frame() { ev->EventIdle(); }
  int done() const { return ev->Work_Local[kDone]; }
};

Code moveThenMark(u8 op) {
  Code c;
  moveTo(c, op).set(local(kDone), imm(4)).halt();
  return c;
}

TEST(EventMove, WalkStepsWithTheFrameTimeTakesTheTargetHeightAtOnceAndArrives) {
  Scene s;
  // Target (3, 2, -4): 5 away in the plane; 60 units a second are 1 a frame period.
  s.start(moveThenMark(kMove), {milli(3), milli(-4), milli(2), 0, 1}, 60.0f);
  qedb.neck = 2;
  s.frame();
  EXPECT_NEAR(s.ev->Eventpos[0], 1.2f, 1e-5f);
  EXPECT_NEAR(s.ev->Eventpos[2], -1.6f, 1e-5f);
  EXPECT_FLOAT_EQ(s.ev->Eventpos[1], 2.0f);  // the height at once, not along the walk
  EXPECT_NEAR(s.ev->Eventdir[1], std::atan2(4.0f, 3.0f), 1e-6f);
  EXPECT_EQ(s.self->CliMoveMode, 1u);
  EXPECT_EQ(s.ev->Req[0].movepos[0], 3.0f);
  EXPECT_EQ(s.ev->Req[0].movepos[1], 2.0f);
  EXPECT_EQ(s.ev->Req[0].movepos[2], -4.0f);
  s.frame();
  EXPECT_NEAR(s.ev->Eventpos[0], 2.4f, 1e-5f);
  EXPECT_NEAR(s.ev->Eventpos[2], -3.2f, 1e-5f);
  // One unit left, a step of two: the target exactly, and the arrival frame still yields.
  s.frame();
  EXPECT_EQ(s.ev->Eventpos[0], 3.0f);
  EXPECT_EQ(s.ev->Eventpos[2], -4.0f);
  EXPECT_EQ(s.done(), 0);
  EXPECT_EQ(s.self->CliMoveMode, 1u);
  s.frame();
  EXPECT_EQ(s.done(), 1);
  EXPECT_EQ(s.self->CliMoveMode, 0u);  // cleared before the run; no move set it
}

TEST(EventMove, ATargetCloserThanOneStepIsReachedInTheFrameOfTheTarget) {
  struct Case {
    u8 op;
    const char* name;
  } cases[] = {{kMove, "walk"}, {kSmove, "timed"}, {kMove2, "free"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s;
    s.start(moveThenMark(c.op), {milli(0.3f), milli(0.4f), milli(0.5f), 100, 1}, 60.0f);
    s.frame();
    EXPECT_EQ(s.ev->Eventpos[0], 0.3f);
    EXPECT_EQ(s.ev->Eventpos[1], 0.5f);
    EXPECT_EQ(s.ev->Eventpos[2], 0.4f);
    EXPECT_EQ(s.done(), 0);
    s.frame();
    EXPECT_EQ(s.done(), 1);
  }
}

TEST(EventMove, TimedMoveEndsWhereItsTimeRunsOut) {
  // Target (6, 8, 0) is 10 away in three dimensions; one unit a period along the line.
  struct Case {
    s32 neck, time;
    int frames;   // frames until the move ends (the frame of its end included)
    float along;  // distance covered along the line
  } cases[] = {
      {1, 3, 4, 3.0f},  // three steps, then the end without moving
      {2, 3, 3, 4.0f},  // the time counts periods: two steps of two
      {1, 0, 1, 0.0f},  // no time: ends in its first frame where it stands
      {3, 20, 4, 10.0f},  // arrives before the time is up
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "neck " << c.neck << " time " << c.time);
    Scene s;
    s.start(moveThenMark(kSmove), {milli(6), 0, milli(8), static_cast<u32>(c.time), 1}, 60.0f);
    qedb.neck = c.neck;
    s.ev->Eventdir[1] = 2.0f;
    for (int f = 0; f < c.frames; ++f) {
      EXPECT_EQ(s.done(), 0) << "frame " << f;
      s.frame();
    }
    EXPECT_NEAR(s.ev->Eventpos[0], 0.6f * c.along, 1e-5f);
    EXPECT_NEAR(s.ev->Eventpos[1], 0.8f * c.along, 1e-5f);
    EXPECT_EQ(s.ev->Eventpos[2], 0.0f);
    EXPECT_EQ(s.ev->Eventdir[1], 0.0f) << "turns towards the target even without moving";
    EXPECT_EQ(s.done(), 0);
    s.frame();
    EXPECT_EQ(s.done(), 1);
    EXPECT_NEAR(s.ev->Eventpos[0], 0.6f * c.along, 1e-5f) << "the end does not move on";
  }
}

TEST(EventMove, FreeMoveKeepsTheStraightHeightPathWhereAWalkJumps) {
  // Target (3, 4, 0) from the origin, one unit a period: the free move climbs along the line.
  Scene free;
  free.start(moveThenMark(kMove2), {milli(3), 0, milli(4), 0, 1}, 60.0f);
  free.self->groundflag = 0;  // a character on the ground: the free move still ignores it
  free.frame();
  EXPECT_NEAR(free.ev->Eventpos[0], 0.6f, 1e-6f);
  EXPECT_NEAR(free.ev->Eventpos[1], 0.8f, 1e-6f);
  free.frame();
  EXPECT_NEAR(free.ev->Eventpos[1], 1.6f, 1e-6f);

  Scene walk;
  walk.start(moveThenMark(kMove), {milli(3), 0, milli(4), 0, 1}, 60.0f);
  walk.frame();
  EXPECT_NEAR(walk.ev->Eventpos[0], 1.0f, 1e-6f);  // the whole step in the plane
  EXPECT_EQ(walk.ev->Eventpos[1], 4.0f);
}

TEST(EventMove, AnInterruptedMoveResumesTowardsItsOwnTarget) {
  // The main slot walks to (10, 0, 0); a more urgent slot walks to (2, 0, 3) and ends.
  Code c;
  moveTo(c, kMove).halt();
  const u16 other = c.here();
  c.byte(kMove).byte(0).w(imm(3)).w(imm(4)).w(imm(5)).byte(kMove).byte(1).end();
  Scene s;
  s.start(c, {milli(10), 0, 0, milli(2), milli(3), 0}, 60.0f);
  s.frame();
  s.frame();
  ASSERT_EQ(s.ev->Eventpos[0], 2.0f);
  REQSTACK& r = s.ev->Req[3];
  r.Priorty = 4;
  r.StackExecPointer = static_cast<u16>(1 + other);  // the entry's code follows the 1-byte init
  for (int f = 0; f < 3; ++f) s.frame();
  EXPECT_EQ(s.ev->Eventpos[0], 2.0f);
  EXPECT_EQ(s.ev->Eventpos[2], 3.0f);
  s.frame();  // the urgent slot ends
  EXPECT_EQ(r.Priorty, kReqFree);
  s.frame();
  EXPECT_GT(s.ev->Eventpos[0], 2.0f);
  EXPECT_LT(s.ev->Eventpos[2], 3.0f);
  EXPECT_NEAR(s.ev->Eventdir[1], std::atan2(3.0f, 8.0f), 1e-6f);
  for (int f = 0; f < 10; ++f) s.frame();
  EXPECT_EQ(s.ev->Eventpos[0], 10.0f);
  EXPECT_EQ(s.ev->Eventpos[2], 0.0f);
}

TEST(EventMove, SubStatesOtherThanStepAndTargetFreeTheSlotWithAWarning) {
  for (u8 op : {kMove, kSmove, kMove2}) {
    SCOPED_TRACE(static_cast<int>(op));
    Code c;
    c.byte(op).byte(2).set(local(kDone), imm(4)).halt();
    Scene s;
    s.start(c, {0, 0, 0, 0, 1}, 4.0f);
    s.frame();
    EXPECT_EQ(s.ev->Req[0].Priorty, kReqFree);
    EXPECT_EQ(s.done(), 0);
    EXPECT_NE(logged().find("sub-state"), std::string::npos) << logged();
    s.frame();
    EXPECT_EQ(s.done(), 0);
  }
}

using EventMoveGround = eventtest::EventGround;

TEST_F(EventMoveGround, WalksFollowTheGroundUnlessTheCharacterMayLeaveIt) {
  // From (5, 0, 5) above the floor towards (12, -3, 12), one unit a period.
  struct Case {
    const char* name;
    u8 op;
    int flag;       // 0 none, 1 groundflag, 2 eventgroundflag, 3 HackmoveFlag
    float target;   // the target's x (z is 12)
    float y0, y1;   // height after the target is set and after the first step
  } cases[] = {
      {"walk", kMove, 0, 12, kFloor, kFloor},
      {"timed", kSmove, 0, 12, kFloor, kFloor},
      {"walk, kept off the ground", kMove, 1, 12, 0.0f, -3.0f},
      {"walk, event leaves the ground", kMove, 2, 12, 0.0f, -3.0f},
      {"walk, free of the ground", kMove, 3, 12, 0.0f, -3.0f},
      // The free move keeps the straight line from 0 to -3 over the distance sqrt(7 * 7 + 3 * 3 + 7 * 7).
      {"free", kMove2, 0, 12, 0.0f, -3.0f / std::sqrt(107.0f)},
      // Past the floor's edge no ground is found: the walk keeps the target's height; also far
      // outside the map (one step of the whole way in both).
      {"walk off the floor", kMove, 0, 40, kFloor, -3.0f},
      {"walk out of the map", kMove, 0, 2000000, kFloor, -3.0f},
  };
  onGround([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      Code main;
      moveTo(main, c.op).halt();
      Scene s;
      s.start(main, {milli(c.target), milli(12), milli(-3), 100, 1}, c.target > 16 ? 60.0f * c.target : 60.0f);
      s.self->groundflag = c.flag == 1;
      s.self->eventgroundflag = c.flag == 2;
      s.self->HackmoveFlag = c.flag == 3;
      s.ev->Eventpos[0] = s.ev->Eventpos[2] = 5.0f;
      // The target is set and the first step taken in the same frame: the setting instruction
      // alone first, then the frame from the step on.
      s.ev->ExecPointer = s.ev->Req[0].StackExecPointer;
      s.ev->RunPos = 0;
      s.ev->ExecProg(c.op);
      EXPECT_NEAR(s.ev->Eventpos[1], c.y0, 1e-4f);
      s.ev->Req[0].StackExecPointer = s.ev->ExecPointer;
      s.frame();
      EXPECT_NEAR(s.ev->Eventpos[1], c.y1, 1e-4f);
    }
  });
}

// Turns and look-ats between the script's character and two others.
struct Turns : Scene {
  VmAtelBuff* a = nullptr;  // index 7, no script, at (0, 0, 0)
  VmAtelBuff* b = nullptr;  // index 9 at (1, 0, -1) with a script that stands at (-2, 0, 0)
  VmEvent* bev = nullptr;

  void start(const Code& c) {
    Scene::start(c, {6, 0, 0, 0, 1}, 4.0f);
    self->pos[0] = 5.0f;
    ev->Eventpos[0] = 5.0f;  // the script's character at (5, 0, 0)
    a = world.put(7, 0x02000007);
    b = world.put(9, 0x02000009);
    b->pos[0] = 1.0f;
    b->pos[2] = -1.0f;
    Block bb;
    bb.code.halt();
    bb.tags = {0};
    bb.events = {kEventDefaultEntry};
    bev = world.script(9, 0x02000009, bb);
    ASSERT_EQ(b->evep, bev);
    bev->Eventpos[0] = -2.0f;
    a->ResFlag = b->ResFlag = self->ResFlag = 1;
  }
};

TEST(EventMove, TurnsFaceTheOtherCharactersEventPositionAndLookAtIt) {
  // DTURA: the character without a script turns its buffer direction towards the script's
  // event position (-2, 0, 0), not its reported one; its head follows the other's eyes.
  Turns t;
  Code c;
  c.byte(kDtura).id(0x02000007).id(0x02000009).set(local(kDone), imm(4)).halt();
  t.start(c);
  t.a->dir[1] = 1.0f;
  t.frame();
  EXPECT_EQ(t.done(), 1);
  EXPECT_FLOAT_EQ(t.a->dir[1], std::atan2(-0.0f, -2.0f));
  EXPECT_EQ(t.a->dir[0], 0.0f);
  EXPECT_EQ(t.a->LookAtMode, 1u);
  EXPECT_EQ(t.a->LookAtEid, 6);
  EXPECT_EQ(t.a->LookIndex, 9);

  // DTURA of a character with a script: its event direction turns, its buffer's stays.
  Turns u;
  Code d;
  d.byte(kDtura).id(0x02000009).id(0x02000007).set(local(kDone), imm(4)).halt();
  u.start(d);
  u.b->dir[1] = 1.0f;
  u.frame();
  EXPECT_FLOAT_EQ(u.bev->Eventdir[1], std::atan2(-0.0f, 2.0f));
  EXPECT_EQ(u.b->dir[1], 1.0f);

  // TURNTO: the script's own character at (5, 0, 0) towards (-2, 0, 0); the head too.
  Turns v;
  Code e;
  e.byte(kTurnTo).id(0x02000009).set(local(kDone), imm(4)).halt();
  v.start(e);
  v.frame();
  EXPECT_EQ(v.done(), 1);
  EXPECT_FLOAT_EQ(v.ev->Eventdir[1], std::atan2(-0.0f, -7.0f));
  EXPECT_EQ(v.self->LookAtMode, 1u);
  EXPECT_EQ(v.self->LookIndex, 9);
}

TEST(EventMove, TurnsAndLookAtsSkipWhatTheyCannotResolveAndStillAdvance) {
  struct Case {
    const char* name;
    Code code;
    bool clearRes;  // the looked-at character has no resources yet
  };
  const u32 missing = 0x0200000B;  // no buffer at index 11
  std::vector<Case> cases;
  cases.push_back({"DTURA unknown target", Code().byte(kDtura).id(0x02000007).id(missing), false});
  cases.push_back({"DTURA unknown turner", Code().byte(kDtura).id(missing).id(0x02000009), false});
  cases.push_back({"TURNTO unknown", Code().byte(kTurnTo).id(missing), false});
  cases.push_back({"LOOKAT unknown", Code().byte(kLookAt).id(0x02000007).id(missing), false});
  cases.push_back({"LOOKAT without resources", Code().byte(kLookAt).id(0x02000007).id(0x02000009), true});
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    Turns t;
    c.code.set(local(kDone), imm(4)).halt();
    t.start(c.code);
    if (c.clearRes) t.b->ResFlag = 0;
    t.a->dir[1] = 1.0f;
    t.frame();
    EXPECT_EQ(t.done(), 1);
    EXPECT_EQ(t.a->dir[1], 1.0f);
    EXPECT_EQ(t.ev->Eventdir[1], 0.0f);
    EXPECT_EQ(t.a->LookAtMode, 0u);
    EXPECT_EQ(t.self->LookAtMode, 0u);
  }

  // LOOKATPOINT aims at the element point its operand names; the unique number must match.
  struct LookCase {
    u32 looker;
    u32 mode;
  };
  for (const LookCase& k : {LookCase{0x02000007, 1u}, LookCase{0x03000007, 0u}}) {
    SCOPED_TRACE(k.looker);
    Turns p;
    Code c;
    c.byte(kLookAtPoint).id(k.looker).id(0x02000009).w(imm(0)).set(local(kDone), imm(4)).halt();
    p.start(c);
    p.frame();
    EXPECT_EQ(p.done(), 1);
    EXPECT_EQ(p.a->LookAtMode, k.mode);
    if (k.mode) {
      EXPECT_EQ(p.a->LookAtEid, 6);  // immediate 0 holds 6
    }
  }
}

}  // namespace
}  // namespace evmove
