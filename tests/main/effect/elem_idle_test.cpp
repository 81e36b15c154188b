// The idle pass of effect elements: the walk over the list, the frame step and key time, the
// integration codes, the keyframe codes and the bounds of the work slots.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "main/effect/elem_code.h"
#include "main/effect/elem_kinds.h"
#include "main/sound/sound.h"
#include "main/zone/date_time.h"
#include "tests/main/effect/effect_fixture.h"

// Named: the test sources are built as one unit.
namespace elem_idle_test {

using namespace efftest;
using datapack::f32word;
using datapack::GeneraterHeader;
using datapack::TagList;

constexpr float kHalfPi = 1.5707963f;

// Idle codes used here.
enum : u32 {
  // kKeyFrameCorrect sets the key time that the key codes after it read, so most lists with keys
  // put it first. Several tables below use further codes as plain numbers.
  kPosV = 1, kPosV_W = 2, kPosG_W = 3, kRotV = 4, kRgbG_W = 12, kKeyFrameCorrect = 14, kKeyPosX = 15,
  kKeyRgbA = 27, kKeyUScroll = 28, kKeyDistSize = 35, kKeyDistAmount = 36, kTurn = 38, kTurbX = 41, kTurbY = 42,
  kTurbZ = 43, kAccele = 44, kUScroll = 39, kJunction = 81, kRangeAlphaClip = 46, kMoveAhead = 47, kKeyPosVX = 48,
  kTimeVolume = 67, kKeyAccele = 68, kKeyUScrollV = 84, kKeyLightRatio = 93, kTimePosX = 107,
};

// Only the idle list varies. The init list holds a single life tag and the two outer lists are
// empty, so what a pass does to an element comes from `idle` and from what the test wrote into the
// element.
std::vector<u8> generatorWith(const std::vector<Tag>& idle, bool vu_particle = false) {
  GeneraterHeader h;
  h.on_vu_particle = vu_particle;
  const auto init = TagList().tag(datapack::fx::kInitLife, datapack::initLifeOperands(0, 0, 0, 30)).bytes();
  return datapack::writeGenerater(h, TagList().bytes(), init, tagList(idle), TagList().bytes());
}

// A file of one generator "test" with that idle list and the curves "ramp" (0 to 1),
// "half" (0.5 throughout), "up3" (0 to 3) and "up4" (0 to 4).
QeResourceFile* openIdle(const std::vector<Tag>& idle, bool vu_particle = false) {
  ResourceImage img;
  img.dir(resName("root"))
      .chunk(R::Generater, resName("test"), generatorWith(idle, vu_particle))
      .chunk(R::KeyFrame, resName("ramp"), datapack::writeKeyFrame({{0.0f, 0.0f}, {1.0f, 1.0f}}))
      .chunk(R::KeyFrame, resName("half"), datapack::writeKeyFrame({{0.0f, 0.5f}, {1.0f, 0.5f}}))
      .chunk(R::KeyFrame, resName("up3"), datapack::writeKeyFrame({{0.0f, 0.0f}, {1.0f, 3.0f}}))
      .chunk(R::KeyFrame, resName("up4"), datapack::writeKeyFrame({{0.0f, 0.0f}, {1.0f, 4.0f}}))
      .end();
  // The caller checks the result for null and hands it to close() when done.
  return restest::open(img);
}

// Gives the curve as a 32-bit address word, the form in which the first word of a key slot holds
// it.
u32 curve(QeResourceFile* f, const char* id) { return ee::addr(find(f, R::KeyFrame, id)); }

// An element of kind K with a cleared work area of `work` bytes and that life.
template <class K = QeElem, class... Args>
K* makeElem(QeGenerater* g, u32 work, s32 life, s32 org_life, Args... args) {
  // The size of the work area reaches the element through this static member, not through a
  // constructor argument. It has to be set before `new` and goes back to 0 right after, so that it
  // doesn't carry over to the next element made.
  QeElemCore::extend_mem_size = work;
  K* e = new K(g, args...);
  QeElemCore::extend_mem_size = 0;
  // The size is recorded as well, since the slots of the idle codes are checked against the work
  // area. Clearing the bytes lets a test fill just the words it cares about and count on 0 in the
  // others.
  e->work_size = work;
  std::memset(e->GetWork(), 0, work);
  e->life = life;
  e->org_life = org_life;
  return e;
}

// Slots count 4-byte words, not bytes or whole records: slot 4, word 0 is byte 16 of the work
// area.
float slotF(QeElem* e, u32 slot, int word) { return le::loadF32(e->GetWork() + 4 * (slot + word)); }
// Writes the floats into consecutive words with no check of its own, so the element must have been
// made with enough work. Three floats at slot 4 end at byte 28.
void setSlot(QeElem* e, u32 slot, std::initializer_list<float> v) {
  int i = 0;
  for (float x : v) le::storeF32(e->GetWork() + 4 * (slot + i++), x);
}
// A key slot: curve, KeyStatus, data.
void setKey(QeElem* e, u32 slot, u32 key, u32 status, float data) {
  // Three words, hence the 12 bytes of work that tests with a single key ask for. In the status
  // word the divide starts at bit 5, and bit 4 makes the morph key follow the time of day. For
  // many keys `data` takes the place of the curve's first value.
  le::store32(e->GetWork() + 4 * slot, key);
  le::store32(e->GetWork() + 4 * slot + 4, status);
  le::storeF32(e->GetWork() + 4 * slot + 8, data);
}

// Runs one pass without touching the life, so a test picks the age through `life` and `org_life`.
// The frame step is global: it goes back to 1 so that a step of 0 or 3 can't leak into the next
// pass or test.
void idle(QeGenerater* g, QeElem* e, s32 n) {
  qedb.neck = n;
  g->ElemIdle(e);
  qedb.neck = 1;
}

// Counts occurrences in the whole log text, so a test clears the log before the passes it wants to
// count.
int count(const std::string& s, const std::string& word) {
  int n = 0;
  for (size_t at = s.find(word); at != std::string::npos; at = s.find(word, at + 1)) ++n;
  return n;
}

// Shows that the order of the tags matters. With the move first, y goes 2, 3, 3 while its velocity
// goes 1, 0, -1. With gravity first, the velocity drops before each move and y goes 1, 1, 0. A
// step of 2 doubles both effects: y goes 4, 4, 0 and the velocity ends at 2 - 3 × 2 = -4.
TEST(ElemIdle, VelocityAndGravityIntegrateInListOrderScaledByTheFrameStep) {
  const u32 g0 = f32word(0.0f), gm1 = f32word(-1.0f);
  const std::vector<Tag> move_first = {{kPosV_W, 0}, {kPosG_W, 0, {g0, gm1, g0}}};
  const std::vector<Tag> fall_first = {{kPosG_W, 0, {g0, gm1, g0}}, {kPosV_W, 0}};
  struct Case {
    const char* name;
    const std::vector<Tag>* list;
    // With this flag the gravity tag leaves the velocity alone while the move still runs, so y
    // goes 2, 4, 6.
    bool vu_particle;
    s32 neck;
    float pos[2], vel[2];  // x, y after three passes
  } cases[] = {
      {"one frame a pass", &move_first, false, 1, {3, 3}, {1, -1}},
      {"two frames a pass", &move_first, false, 2, {6, 0}, {1, -4}},
      {"paused", &move_first, false, 0, {0, 0}, {1, 2}},
      {"gravity first", &fall_first, false, 1, {3, 0}, {1, -1}},
      {"particles move on the vector unit", &move_first, true, 1, {3, 6}, {1, 2}},
  };
  withEffects([&] {
    for (const Case& c : cases) {
      QeResourceFile* f = openIdle(*c.list, c.vu_particle);
      // ASSERT_NE returns from the enclosing lambda, not from the test function, so the remaining
      // cases are skipped but the code after the lambda's call still runs.
      ASSERT_NE(f, nullptr);
      QeGenerater* g = generater(f, "test");
      // 16 bytes leave room for the three velocity words that both codes reach from slot 0.
      QeElem* e = makeElem(g, 16, 30, 30);
      setSlot(e, 0, {1.0f, 2.0f, 0.0f});
      for (int i = 0; i < 3; ++i) idle(g, e, c.neck);
      EXPECT_FLOAT_EQ(e->pos.x, c.pos[0]) << c.name;
      EXPECT_FLOAT_EQ(e->pos.y, c.pos[1]) << c.name;
      EXPECT_FLOAT_EQ(slotF(e, 0, 0), c.vel[0]) << c.name;
      EXPECT_FLOAT_EQ(slotF(e, 0, 1), c.vel[1]) << c.name;
      close(f);
    }
  });
}

// The result tells the possible mistakes apart: x is 2 when both moves of the first list run, 1 if
// the unknown code ended the walk, and 3 if the walk ran past the end tag into the tail.
TEST(ElemIdle, WalkStepsOverUnknownCodesAndStopsAtTheEnd) {
  // Code 200 lies beyond the idle codes; the tags after the end tag are never reached.
  const u32 one = f32word(1.0f), z = f32word(0.0f);
  // The unknown tag carries two operands, so the walk has to step over those too in order to land
  // on the second move.
  std::vector<u8> list = tagList({{kPosV, 0, {one, z, z}}, {200, 0, {one, one}}, {kPosV, 0, {one, z, z}}});
  const std::vector<u8> tail = tagList({{kPosV, 0, {one, z, z}}});
  list.insert(list.end(), tail.begin(), tail.end());
  withEffects([&] {
    ResourceImage img;
    // Built by hand because generatorWith() takes tags and encodes them itself, while this list is
    // already bytes with tags behind its end.
    img.dir(resName("root"))
        .chunk(R::Generater, resName("test"),
               datapack::writeGenerater(
                   GeneraterHeader(), TagList().bytes(),
                   TagList().tag(datapack::fx::kInitLife, datapack::initLifeOperands(0, 0, 0, 30)).bytes(), list,
                   TagList().bytes()))
        .end();
    QeResourceFile* f = restest::open(img);
    ASSERT_NE(f, nullptr);
    QeGenerater* g = generater(f, "test");
    // No work area is needed: kPosV takes its velocity from the operands of the tag, unlike
    // kPosV_W, which reads it from a slot.
    QeElem* e = makeElem(g, 0, 30, 30);
    idle(g, e, 1);
    EXPECT_FLOAT_EQ(e->pos.x, 2.0f);
    close(f);
  });
}

// Angles stay within about ±3.1415. 3 + 1 = 4 lies beyond that and loses a full turn of 6.283,
// giving -2.283; -4 gains one and becomes 2.283. A sum beyond a full turn takes the remainder by
// 3.1415: 7 gives 0.717.
TEST(ElemIdle, RotationRateWrapsTheAngles) {
  const u32 z = f32word(0.0f);
  struct Case {
    float start, rate, want;
  } cases[] = {
      {3.0f, 4.0f, std::fmod(7.0f, 3.1415f)},  // beyond 6.283: the remainder
      {3.0f, 1.0f, 4.0f - 6.283f},
      {-3.0f, -1.0f, -4.0f + 6.283f},
      {1.0f, 1.0f, 2.0f},
  };
  withEffects([&] {
    for (const Case& c : cases) {
      QeResourceFile* f = openIdle({{kRotV, 0, {f32word(c.rate), z, z}}});
      ASSERT_NE(f, nullptr);
      QeGenerater* g = generater(f, "test");
      QeElem* e = makeElem(g, 0, 30, 30);
      e->rot.x = c.start;
      // Cleared first so that the check below proves the pass itself asked for a new matrix, since
      // the angle changed.
      e->refresh_matrix = 0;
      idle(g, e, 1);
      EXPECT_NEAR(e->rot.x, c.want, 1e-5f) << c.start << " + " << c.rate;
      EXPECT_EQ(e->refresh_matrix, 1);
      close(f);
    }
  });
}

// The factor is raised to the frame step, not multiplied by it, so one pass of 3 frames equals
// three passes of 1: 0.9 × 0.9 × 0.9 = 0.729. A step of 0 gives the power 1 and a paused element
// keeps its velocity. With -1 and 3 frames the sign flips once in total.
TEST(ElemIdle, AcceleScalesTheVelocityByItsPowerOfTheFrameStep) {
  struct Case {
    float a;
    s32 neck;
    float factor;
  } cases[] = {{0.9f, 3, 0.729f}, {0.9f, 0, 1.0f}, {0.9f, 1, 0.9f}, {2.0f, 2, 4.0f}, {-1.0f, 3, -1.0f}};
  withEffects([&] {
    for (const Case& c : cases) {
      QeResourceFile* f = openIdle({{kAccele, 1, {f32word(c.a), 0}}});
      ASSERT_NE(f, nullptr);
      QeGenerater* g = generater(f, "test");
      QeElem* e = makeElem(g, 16, 30, 30);
      setSlot(e, 1, {1.0f, -2.0f, 3.0f});
      idle(g, e, c.neck);
      EXPECT_NEAR(slotF(e, 1, 0), 1.0f * c.factor, 1e-5f) << c.a << "^" << c.neck;
      EXPECT_NEAR(slotF(e, 1, 1), -2.0f * c.factor, 1e-5f) << c.a << "^" << c.neck;
      EXPECT_NEAR(slotF(e, 1, 2), 3.0f * c.factor, 1e-5f) << c.a << "^" << c.neck;
      close(f);
    }
  });
}

// Both codes keep the length of the vector and change its direction. Move-ahead drops the old
// direction: (0, 3, 4) has length 5 and becomes (5, 0, 0) on an unturned element. With quarter
// turns, (2, 0, 0) goes to y about z, stays there about y, and goes to z about x. The last turn
// case fixes the order: x before z would end at (0, 1, 0) instead of (0, 0, 1).
TEST(ElemIdle, MoveAheadAndTurnRedirectTheVelocity) {
  const u32 z = f32word(0.0f), q = f32word(kHalfPi);
  struct Case {
    const char* name;
    Tag tag;
    float rot[3];
    float v[3], want[3];
  } cases[] = {
      // Along the element's x axis: about z, then y, then x.
      {"ahead, quarter turns", {kMoveAhead, 0}, {kHalfPi, kHalfPi, kHalfPi}, {2, 0, 0}, {0, 0, 2}},
      {"ahead keeps the speed", {kMoveAhead, 0}, {0, 0, 0}, {0, 3, 4}, {5, 0, 0}},
      // Operand 1 about z, then operand 2 about y, then operand 3 about x.
      {"turn about z", {kTurn, 0, {q, z, z}}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
      {"turn z before x", {kTurn, 0, {q, z, q}}, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}},
  };
  withEffects([&] {
    for (const Case& c : cases) {
      QeResourceFile* f = openIdle({c.tag});
      ASSERT_NE(f, nullptr);
      QeGenerater* g = generater(f, "test");
      QeElem* e = makeElem(g, 16, 30, 30);
      e->rot = {c.rot[0], c.rot[1], c.rot[2], 1.0f};
      setSlot(e, 0, {c.v[0], c.v[1], c.v[2]});
      idle(g, e, 3);  // the frame step scales neither
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(slotF(e, 0, i), c.want[i], 1e-5f) << c.name << " " << i;
      close(f);
    }
  });
}

// The offset is amplitude × sine × frame step, so with the sine at 1 and a step of 2 the
// amplitudes 2, 1 and 3 move the element by 4, 2 and 6. The angle turns the x and z swings in the
// ground plane: at a quarter turn the x swing runs along z and the z swing along x. The y swing
// ignores it.
TEST(ElemIdle, TurbulenceSwingsAlongItsDirectionWithTheElementsAge) {
  // Age 60 frames (one second) × speed π/2: the sine is at its top.
  const u32 speed = f32word(kHalfPi), phase = f32word(0.0f);
  struct Case {
    u32 code;
    float angle;
    float d[3];
  } cases[] = {
      {kTurbX, 0.0f, {4, 0, 0}}, {kTurbX, kHalfPi, {0, 0, 4}}, {kTurbY, kHalfPi, {0, 2, 0}},
      {kTurbZ, 0.0f, {0, 0, 6}}, {kTurbZ, kHalfPi, {6, 0, 0}},
  };
  withEffects([&] {
    for (const Case& c : cases) {
      QeResourceFile* f = openIdle({{c.code, 0, {speed, phase, 0}}});
      ASSERT_NE(f, nullptr);
      QeGenerater* g = generater(f, "test");
      // The age is org_life - life, here 120 - 60 = 60. The slot takes four words, which fill the
      // 16 bytes.
      QeElem* e = makeElem(g, 16, 60, 120);
      setSlot(e, 0, {2.0f, 1.0f, 3.0f, c.angle});  // amplitudes x, y, z and the direction
      idle(g, e, 2);
      EXPECT_NEAR(e->pos.x, c.d[0], 1e-4f) << c.code << " " << c.angle;
      EXPECT_NEAR(e->pos.y, c.d[1], 1e-4f) << c.code << " " << c.angle;
      EXPECT_NEAR(e->pos.z, c.d[2], 1e-4f) << c.code << " " << c.angle;
      close(f);
    }
  });
}

// The key time is the age over the life, times the divide, with whole parts dropped. For 35 left
// of 40 with divide 4 that is 5 / 40 × 4 = 0.5. With 30 left it reaches 1 and starts again at 0;
// with 25 left it is 1.5 and reads as 0.5. An org_life of 0 gives key time 0, so no division by
// the life may happen there. The time of day goes through the same divide: 0.8 × 2 = 1.6 reads as
// 0.6.
TEST(ElemIdle, PositionKeysFollowTheKeyTimeOrTheTimeOfDay) {
  struct Case {
    const char* name;
    u32 code;
    u32 key_divide;
    s32 life, org_life;
    float time_of_day;
    float x;  // data 10 + the ramp's value
  } cases[] = {
      {"age half", kKeyPosX, 0, 5, 10, 0.0f, 10.5f},
      {"divide 4, an eighth of the life", kKeyPosX, 4, 35, 40, 0.0f, 10.5f},
      {"divide 4, a quarter: the curve starts again", kKeyPosX, 4, 30, 40, 0.0f, 10.0f},
      {"divide 4, three eighths", kKeyPosX, 4, 25, 40, 0.0f, 10.5f},
      {"never ages: key time 0", kKeyPosX, 0, 5, 0, 0.0f, 10.0f},
      {"time of day", kTimePosX, 0, 5, 10, 0.3f, 10.3f},
      {"time of day, divide 2", kTimePosX, 2, 5, 10, 0.8f, 10.6f},
  };
  withEffects([&] {
    for (const Case& c : cases) {
      QeResourceFile* f = openIdle({{kKeyFrameCorrect}, {c.code, 0}});
      ASSERT_NE(f, nullptr);
      QeGenerater* g = generater(f, "test");
      QeElem* e = makeElem(g, 12, c.life, c.org_life);
      // A divide of 0 leaves the time as it is, so the curve runs once over the life.
      setKey(e, 0, curve(f, "ramp"), c.key_divide << 5, 10.0f);
      // The clock is a global that other tests read too, so it goes back to 0 at the end of each
      // case.
      VmDateTime::current_time_t = c.time_of_day;
      idle(g, e, 1);
      EXPECT_NEAR(e->pos.x, c.x, 1e-5f) << c.name;
      VmDateTime::current_time_t = 0.0f;
      close(f);
    }
  });
}

// The rotation keys set the angle or turn it by value × n (wrapped), from the key time or the
// time of day; a curve word that names no memory reads as no curve.
TEST(ElemIdle, RotationKeysSetOrTurnTheAngle) {
  // Built from 3.1415, the factor by which the codes turn a curve value into an angle. The step
  // cases reach 1 + 2 × 1.57075 = 4.1415, which is over the limit and wraps to -2.1415.
  constexpr float kQuarterTurn = 0.5f * 3.1415f;  // the "half" curve as an angle
  struct Case {
    const char* name;
    u32 code;
    int axis;
    bool bad_curve;
    float angle;  // from 1.0, frame step 2
  } cases[] = {
      {"key", 18, 0, false, kQuarterTurn},
      {"key, z", 20, 2, false, kQuarterTurn},
      {"key step", 86, 0, false, 1.0f + 2.0f * kQuarterTurn - 6.283f},
      {"time of day", 102, 0, false, kQuarterTurn},
      {"time of day step", 97, 0, false, 1.0f + 2.0f * kQuarterTurn - 6.283f},
      {"key, no memory", 18, 0, true, 0.0f},
      {"key step, no memory", 86, 0, true, 1.0f},
      {"time of day, no memory", 102, 0, true, 0.0f},
      {"time of day step, no memory", 97, 0, true, 1.0f},
  };
  withEffects([&] {
    // A missing curve counts as the value 0: the codes that set the angle write 0, while the codes
    // that turn it add nothing and leave 1.0. The matrix is marked for refresh in either case.
    for (const Case& c : cases) {
      QeResourceFile* f = openIdle({{c.code, 0}});
      ASSERT_NE(f, nullptr);
      QeGenerater* g = generater(f, "test");
      QeElem* e = makeElem(g, 12, 5, 10);
      setKey(e, 0, c.bad_curve ? 0x3F800000u : curve(f, "half"), 0, 0.5f);  // 1.0f as a word: no memory
      e->rot = {1.0f, 1.0f, 1.0f, 0.0f};
      e->refresh_matrix = 0;
      idle(g, e, 2);
      EXPECT_NEAR(e->rot.data()[c.axis], c.angle, 1e-5f) << c.name;
      // No case works on the y axis, so this catches a key that writes to the wrong axis.
      EXPECT_FLOAT_EQ(e->rot.data()[1], 1.0f) << c.name;
      EXPECT_EQ(e->refresh_matrix, 1) << c.name;
      delete e;
      close(f);
    }
  });
}

// ExecTag first takes the frame step off the life and then runs the pass. From 10 with a step of 2
// the first pass sees age 2 of 10 and reads 0.2, the second 0.4. The other order would give 0 and
// 0.2. The 0 returned goes with an element that still has life left.
TEST(ElemIdle, LifeStepRunsThePassWithTheAgeAfterTheStep) {
  withEffects([] {
    QeResourceFile* f = openIdle({{kKeyFrameCorrect}, {kKeyPosX, 0}});
    ASSERT_NE(f, nullptr);
    QeGenerater* g = generater(f, "test");
    QeElem* e = makeElem(g, 12, 10, 10);
    setKey(e, 0, curve(f, "ramp"), 0, 0.0f);
    // Set directly and not through idle(), because ExecTag runs the pass itself and the step has
    // to hold for both calls.
    qedb.neck = 2;
    EXPECT_EQ(e->ExecTag(), 0);
    EXPECT_EQ(e->life, 8);
    EXPECT_FLOAT_EQ(e->pos.x, 0.2f);
    EXPECT_EQ(e->ExecTag(), 0);
    EXPECT_FLOAT_EQ(e->pos.x, 0.4f);
    qedb.neck = 1;
    close(f);
  });
}

TEST(ElemIdle, KeyTimeStartsAtZeroInEachPass) {
  // The key read before IdleKeyFrameCorrect sees 0, not the value of the pass before.
  withEffects([] {
    QeResourceFile* f = openIdle({{kKeyPosX, 0}, {kKeyFrameCorrect}});
    ASSERT_NE(f, nullptr);
    QeGenerater* g = generater(f, "test");
    QeElem* e = makeElem(g, 12, 5, 10);
    setKey(e, 0, curve(f, "ramp"), 0, 0.0f);
    idle(g, e, 1);
    // The second pass is the one that matters. The first ends with key time 0.5, and if that
    // survived, the key would now put x at 0.5.
    idle(g, e, 1);
    EXPECT_FLOAT_EQ(e->pos.x, 0.0f);
    close(f);
  });
}

// `data` replaces the first value of the curve, so "up4" runs from 2 to 4 here and not from 0: at
// age 10 of 20 it gives 3, where the plain curve would give 2. This way the velocity starts at its
// birth value without a jump.
TEST(ElemIdle, VelocityKeyStartsAtTheBirthVelocity) {
  // Slot 0 the velocity, slot 1 the key of its x with `data` 2, the velocity at birth.
  struct Case {
    s32 life;
    float vx;
  } cases[] = {{20, 2.0f}, {10, 3.0f}, {0, 4.0f}};
  withEffects([&] {
    for (const Case& c : cases) {
      QeResourceFile* f = openIdle({{kKeyFrameCorrect}, {kKeyPosVX, 4}, {kPosV_W, 0}});
      ASSERT_NE(f, nullptr);
      QeGenerater* g = generater(f, "test");
      // 28 bytes: the velocity sits at word 0 and the key takes words 4 to 6.
      QeElem* e = makeElem(g, 28, c.life, 20);
      setSlot(e, 0, {2.0f, 0.0f, 0.0f});
      setKey(e, 4, curve(f, "up4"), 0, 2.0f);
      idle(g, e, 1);
      EXPECT_FLOAT_EQ(slotF(e, 0, 0), c.vx) << c.life;
      EXPECT_FLOAT_EQ(e->pos.x, c.vx) << c.life;  // the move after the key uses it
      close(f);
    }
    // Without a velocity code in the list the key writes nothing.
    QeResourceFile* f = openIdle({{kKeyPosVX, 4}, {kPosV, 0, {0, 0, 0}}});
    ASSERT_NE(f, nullptr);
    QeGenerater* g = generater(f, "test");
    QeElem* e = makeElem(g, 28, 10, 20);
    setSlot(e, 0, {7.0f, 0.0f, 0.0f});
    setKey(e, 4, curve(f, "up4"), 0, 2.0f);
    idle(g, e, 1);
    EXPECT_FLOAT_EQ(slotF(e, 0, 0), 7.0f);
    close(f);
  });
}

TEST(ElemIdle, ColourKeyWritesTheLowByteOfTheScaledValue) {
  struct Case {
    float value;
    u8 alpha;
  } cases[] = {{0.5f, 127}, {1.0f, 255}, {0.0f, 0}, {1.2f, 50}};  // 306 keeps its low 8 bits
  withEffects([&] {
    for (const Case& c : cases) {
      QeResourceFile* f = openIdle({{kKeyRgbA, 0}});
      ASSERT_NE(f, nullptr);
      QeGenerater* g = generater(f, "test");
      QeElem* e = makeElem(g, 12, 30, 30);
      // A value that no case expects, so that even the case with 0 proves the key wrote the alpha.
      e->rgb.a = 99;
      // key(0; data): the curve's first value is `data`.
      setKey(e, 0, curve(f, "half"), 0, c.value);
      idle(g, e, 1);
      EXPECT_EQ(e->rgb.a, c.alpha) << c.value;
      EXPECT_EQ(e->rgb.r, 0) << c.value;
      close(f);
    }
  });
}

// The slot holds the colour steps as four signed 16-bit numbers. Each is raised by its operand ×
// frame step: r goes 10 - 2 × 2 = 6, and a goes 0 + 3 × 2 = 6. There is no saturation, so g passes
// 32767 and comes out negative.
TEST(ElemIdle, ColourStepAccelerationWrapsIn16Bits) {
  withEffects([] {
    // Two signed halves in each word, the low half first: 0xFFFE is the -2 of r, and the 1 above
    // it belongs to g.
    const u32 steps = 0x0001FFFEu, alpha = 0x00030000u;  // r -2, g +1, b 0, a +3
    QeResourceFile* f = openIdle({{kRgbG_W, 0, {steps, alpha}}});
    ASSERT_NE(f, nullptr);
    QeGenerater* g = generater(f, "test");
    QeElem* e = makeElem(g, 8, 30, 30);
    u8* w = e->GetWork();
    le::store16(w + 0, 10);
    le::store16(w + 2, 0x7FFF);
    le::store16(w + 4, 5);
    le::store16(w + 6, 0);
    idle(g, e, 2);
    EXPECT_EQ(le::loadS16(w + 0), 6);
    EXPECT_EQ(le::loadS16(w + 2), -32767);  // 32767 + 2 wraps
    EXPECT_EQ(le::loadS16(w + 4), 5);
    EXPECT_EQ(le::loadS16(w + 6), 6);
    close(f);
  });
}

TEST(ElemIdle, TextureScrollKeysWrapBelowTwoThePlainScrollBelowOne) {
  struct Case {
    Tag tag;
    s32 life;
    float start, want;
  } cases[] = {
      {{kKeyUScroll}, 5, 0.0f, 1.5f},  // key(0.5; 0) of 0 to 3
      {{kKeyUScroll}, 1, 0.0f, 0.7f},  // 2.7
      {{kKeyUScroll}, 0, 0.0f, 1.0f},  // 3.0
      {{kKeyUScrollV}, 5, 1.9f, std::fmod(1.9f + 1.5f * 2.0f, 2.0f)},  // old + key × n
      {{kUScroll, 0, {f32word(0.3f)}}, 5, 0.5f, std::fmod(0.5f + 0.3f * 2.0f, 1.0f)},
  };
  withEffects([&] {
    for (const Case& c : cases) {
      QeResourceFile* f = openIdle({{kKeyFrameCorrect}, c.tag});
      ASSERT_NE(f, nullptr);
      QeGenerater* g = generater(f, "test");
      // The scroll codes need an element kind that has texture offsets; on a plain element they
      // only warn.
      auto* e = makeElem<QeVumElem>(g, 12, c.life, 10);
      e->s_ofs = c.start;
      setKey(e, 0, curve(f, "up3"), 0, 0.0f);
      idle(g, e, 2);
      EXPECT_NEAR(e->s_ofs, c.want, 1e-5f) << c.tag.code << " life " << c.life;
      EXPECT_FLOAT_EQ(e->t_ofs, 0.0f);
      close(f);
    }
  });
}

TEST(ElemIdle, KindCodesOnAnotherKindWarnOncePerTagOrStayQuiet) {
  withEffects([] {
    QeResourceFile* f = openIdle({{kKeyUScroll, 0}, {kKeyDistAmount, 0}, {kKeyLightRatio, 0}, {kKeyDistSize, 0}});
    ASSERT_NE(f, nullptr);
    QeGenerater* g = generater(f, "test");
    logged().clear();
    // Three elements share one generator, so a count of 1 shows that the warning is not repeated
    // for each new element.
    for (int i = 0; i < 3; ++i) {
      QeElem* e = makeElem(g, 12, 30, 30);
      setKey(e, 0, curve(f, "half"), 0, 0.5f);
      idle(g, e, 1);
    }
    // The scroll and the distortion size warn (once each); the amount and the light ratio
    // make no test and leave a sprite alone.
    EXPECT_EQ(count(logged(), "IdleCorrectKeyUScroll"), 1) << logged();
    EXPECT_EQ(count(logged(), "IdleCorrectKeyDistSize"), 1) << logged();
    EXPECT_EQ(count(logged(), "IdleCorrectKeyDistAmount"), 0) << logged();
    EXPECT_EQ(count(logged(), "IdleCorrectKeyLightPowerRatio"), 0) << logged();
    // The distortion kinds take theirs.
    auto* dp = makeElem<QeDistProgElem>(g, 12, 30, 30);
    auto* dv = makeElem<QeDistVumElem>(g, 12, 30, 30);
    // Both kinds run the same list, so codes that fit neither of them are passed over on the way
    // to the amount and the size.
    for (QeElem* e : {static_cast<QeElem*>(dp), static_cast<QeElem*>(dv)}) {
      setKey(e, 0, curve(f, "half"), 0, 0.5f);
      idle(g, e, 1);
    }
    EXPECT_FLOAT_EQ(dp->amount, 0.5f);
    EXPECT_FLOAT_EQ(dp->size, 60.0f);
    EXPECT_FLOAT_EQ(dv->amount, 0.5f);
    close(f);
  });
}

// This key changes an operand in the list itself, not a field of the element. The target is
// checked before the write: it has to be the address of a kAccele tag in this list. A target of 0,
// a tag of another code or an address 2 bytes into the tag leaves the operand at 0.9.
TEST(ElemIdle, AcceleKeyWritesOnlyIntoAnAcceleTagOfTheList) {
  // Slot 0: the key with its target; slot 4: the velocity the accele tag scales.
  withEffects([] {
    QeResourceFile* f = openIdle({{kKeyFrameCorrect}, {kKeyAccele, 0}, {kAccele, 4, {f32word(0.9f), 0}}, {kPosV_W, 4}});
    ASSERT_NE(f, nullptr);
    QeGenerater* g = generater(f, "test");
    QeCodeTag* accele = g->GetCode(static_cast<IdleCode>(kAccele));
    QeCodeTag* posv = g->GetCode(static_cast<IdleCode>(kPosV_W));
    ASSERT_TRUE(accele && posv);
    struct Case {
      const char* name;
      u32 key, target;
      float operand;  // of the accele tag afterwards
      float vx;
    } cases[] = {
        {"keyed", curve(f, "half"), ee::addr(accele), 0.5f, 0.5f},  // the later tag sees the new value
        {"no curve", 0, ee::addr(accele), 0.9f, 0.9f},
        {"no target", curve(f, "half"), 0, 0.9f, 0.9f},
        {"another code", curve(f, "half"), ee::addr(posv), 0.9f, 0.9f},
        {"not a tag of the list", curve(f, "half"), ee::addr(accele) + 2, 0.9f, 0.9f},
    };
    for (const Case& c : cases) {
      // The list belongs to the generator and outlives the element, so the 0.5 written in the
      // first case would still be there in the later ones.
      accele->setFloatAt(1, 0.9f);
      const u32 posv_word = posv->word();
      QeElem* e = makeElem(g, 32, 10, 20);
      setKey(e, 0, c.key, 0, 0.0f);
      // Must follow setKey(), which fills the same third word with `data`. For this key the word
      // holds the address of the target tag.
      le::store32(e->GetWork() + 8, c.target);
      setSlot(e, 4, {1.0f, 0.0f, 0.0f});
      idle(g, e, 1);
      EXPECT_FLOAT_EQ(accele->floatAt(1), c.operand) << c.name;
      EXPECT_FLOAT_EQ(slotF(e, 4, 0), c.vx) << c.name;
      EXPECT_EQ(posv->word(), posv_word) << c.name;
    }
    close(f);
  });
}

// "loop" runs its step once from its own list and once after each of the 16 hops, which makes 17.
// Without the limit the pass would never end.
TEST(ElemIdle, JunctionsGoOnInAnotherListAtMostSixteenTimesAPass) {
  const u32 one = f32word(1.0f), z = f32word(0.0f);
  const Tag step = {kPosV, 0, {one, z, z}};
  // The name of the generator to go on in is the second operand; the first is left at 0.
  auto junction = [](const char* id) { return Tag{kJunction, 0, {0, resName(id)}}; };
  withEffects([&] {
    ResourceImage img;
    img.dir(resName("root"))
        // Runs its step, then itself again: the chain ends after 16 hops.
        .chunk(R::Generater, resName("loop"), generatorWith({step, junction("loop")}))
        // No such generator: the list goes on.
        .chunk(R::Generater, resName("miss"), generatorWith({junction("none"), step}))
        // Goes on in "othr" and never comes back: its own step after the junction never runs.
        .chunk(R::Generater, resName("jump"),
               generatorWith({junction("othr"), {kPosV, 0, {f32word(100.0f), z, z}}}))
        .chunk(R::Generater, resName("othr"), generatorWith({{kPosV_W, 1}}))
        .end();
    QeResourceFile* f = restest::open(img);
    ASSERT_NE(f, nullptr);
    struct Case {
      const char* gen;
      float x;
    } cases[] = {{"loop", 17.0f}, {"miss", 1.0f}, {"jump", 2.0f}};
    for (const Case& c : cases) {
      QeGenerater* g = generater(f, c.gen);
      ASSERT_NE(g, nullptr) << c.gen;
      QeElem* e = makeElem(g, 16, 30, 30);
      setSlot(e, 1, {2.0f, 0.0f, 0.0f});  // the other list works in this element's slots
      idle(g, e, 1);
      EXPECT_FLOAT_EQ(e->pos.x, c.x) << c.gen;
      // A second pass starts again from the element's own list.
      idle(g, e, 1);
      // Twice the distance shows that the hop count starts afresh with each pass: "loop" reaches
      // 34, not 17.
      EXPECT_FLOAT_EQ(e->pos.x, 2.0f * c.x) << c.gen;
    }
    close(f);
  });
}

// At distance 100, beyond the far bound of 20, the never-ending element stops its pass at the
// clip, so the move after it doesn't run. Back in range it makes up for the 60 frames it missed,
// taken modulo its life: 60 mod 50 = 10 steps of 1. The element that does end isn't frozen and
// moves once in each pass.
TEST(ElemIdle, FreezeEndsThePassAndTheCatchUpStepsTheRestOfIt) {
  // A range clip (10 to 20) before a move, on an element 100 away and then 5 away.
  const u32 one = f32word(1.0f), z = f32word(0.0f);
  const std::vector<Tag> list = {{kRangeAlphaClip, 0, {f32word(10.0f), f32word(20.0f), 0}}, {kPosV, 0, {one, z, z}}};
  withEffects([&] {
    GeneraterHeader h;
    h.is_never_life = true;
    ResourceImage img;
    img.dir(resName("root"))
        .chunk(R::Generater, resName("nevr"),
               datapack::writeGenerater(
                   h, TagList().bytes(),
                   TagList().tag(datapack::fx::kInitLife, datapack::initLifeOperands(0, 0, 0, 30)).bytes(),
                   tagList(list), TagList().bytes()))
        .chunk(R::Generater, resName("ends"), generatorWith(list))
        .end();
    QeResourceFile* f = restest::open(img);
    ASSERT_NE(f, nullptr);
    // The frame counter is global. It is moved by hand below to fake the 60 frames and is put back
    // at the end.
    const s64 saved_when = when;
    struct Case {
      const char* gen;
      float x_out;   // after the pass out of range
      float x_back;  // after the pass back in range, 60 frames later
    } cases[] = {{"nevr", 0.0f, 10.0f}, {"ends", 1.0f, 2.0f}};  // 60 mod the life of 50
    for (const Case& c : cases) {
      QeGenerater* g = generater(f, c.gen);
      QeElem* e = makeElem(g, 0, 50, 50);
      when = 100;
      e->alpha_clip = 1.0f;
      e->trans_pos = {0.0f, 0.0f, 100.0f, 1.0f};
      idle(g, e, 1);
      EXPECT_FLOAT_EQ(e->pos.x, c.x_out) << c.gen;
      when = 160;
      e->alpha_clip = 1.0f;
      e->trans_pos = {0.0f, 0.0f, 5.0f, 1.0f};
      idle(g, e, 1);
      EXPECT_FLOAT_EQ(e->pos.x, c.x_back) << c.gen;
    }
    when = saved_when;
    close(f);
  });
}

// Keys differ in their use of `data`. The light range replaces the curve's first value with it:
// from 2 to 4, halfway, is 3. The range ratio ignores its 9 and reads the curve as it is: 0 to 4,
// halfway, is 2. The alpha factor multiplies the old value: 0.75 × 2 reads as 0.5, and 0.8 × 0.5 =
// 0.4.
TEST(ElemIdle, KeyedFieldsOfTheKinds) {
  // Each case: one keyed code on slot 0 after IdleKeyFrameCorrect; `at` is the key time
  // (life 20 − 20 × at of 20) and T the time of day.
  using Get = float (*)(QeElem*);
  struct Case {
    const char* name;
    int kind;  // 0 sprite, 1 morph mesh, 2 specular mesh, 3 point light
    u32 code;
    const char* key;
    u32 status;
    float data, at, t, start;
    // The getters capture nothing and so convert to plain function pointers. Those that cast rely
    // on `kind` naming the matching class.
    Get get;
    float want;
  } cases[] = {
      {"rot key", 0, 19, "ramp", 0, 0.5f, 0.0f, 0.0f, 0.0f, [](QeElem* e) { return e->rot.y; }, 1.57075f},
      {"rot rate key wraps", 0, 88, "half", 0, 0.0f, 0.0f, 0.0f, 2.0f, [](QeElem* e) { return e->rot.z; },
       2.0f + 1.57075f - 6.283f},
      {"time rot", 0, 102, "ramp", 0, 0.0f, 0.0f, 0.25f, 0.0f, [](QeElem* e) { return e->rot.x; }, 0.785375f},
      {"time rot rate", 0, 98, "ramp", 0, 0.0f, 0.0f, 0.5f, 0.1f, [](QeElem* e) { return e->rot.y; },
       0.1f + 1.57075f - 6.283f + 1.57075f},
      {"scale key", 0, 23, "ramp", 0, 2.0f, 0.5f, 0.0f, 1.0f, [](QeElem* e) { return e->scale.z; }, 1.5f},
      {"time scale", 0, 65, "ramp", 0, 0.0f, 0.0f, 0.25f, 1.0f, [](QeElem* e) { return e->scale.y; }, 0.25f},
      {"time green", 0, 61, "ramp", 0, 0.0f, 0.0f, 0.5f, 0.0f, [](QeElem* e) { return float(e->rgb.g); }, 127.0f},
      {"time alpha factor", 0, 63, "ramp", 2u << 5, 0.0f, 0.0f, 0.75f, 0.8f,
       [](QeElem* e) { return e->alpha_clip; }, 0.4f},
      {"morph by the time of day", 1, 32, "ramp", 1u << 4, 0.0f, 0.5f, 0.25f, 0.0f,
       [](QeElem* e) { return static_cast<QeMmdElem*>(e)->blend[2]; }, 0.25f},
      {"morph by the key time, looped", 1, 32, "ramp", 2u << 5, 0.0f, 0.25f, 0.9f, 0.0f,
       [](QeElem* e) { return static_cast<QeMmdElem*>(e)->blend[2]; }, 0.5f},
      {"specular light turn", 2, 55, "ramp", 0, 0.5f, 0.0f, 0.0f, 0.0f,
       [](QeElem* e) { return static_cast<QeSpecularVumElem*>(e)->light_rot.z; }, 1.57075f},
      {"specular blue", 2, 58, "ramp", 0, 1.0f, 0.0f, 0.0f, 0.0f,
       [](QeElem* e) { return float(static_cast<QeSpecularVumElem*>(e)->specular_rgb()[2]); }, 255.0f},
      {"specular alpha by the time of day", 2, 77, "ramp", 0, 0.0f, 0.0f, 0.5f, 0.0f,
       [](QeElem* e) { return float(static_cast<QeSpecularVumElem*>(e)->specular_rgb()[3]); }, 127.0f},
      {"light range", 3, 92, "up4", 0, 2.0f, 0.5f, 0.0f, 0.0f,
       [](QeElem* e) { return static_cast<QePointLightProgElem*>(e)->range; }, 3.0f},
      {"light power by the time of day", 3, 73, "up4", 0, 0.0f, 0.0f, 0.25f, 0.0f,
       [](QeElem* e) { return static_cast<QePointLightProgElem*>(e)->power; }, 1.0f},
      {"light range ratio", 3, 94, "up4", 0, 9.0f, 0.5f, 0.0f, 0.0f,
       [](QeElem* e) { return static_cast<QePointLightProgElem*>(e)->range_ratio; }, 2.0f},
  };
  withEffects([&] {
    // The two morph cases keep the key time and the time of day apart on purpose: status bit 4
    // picks the clock's 0.25, and without it the key time 0.25 with divide 2 gives 0.5.
    for (const Case& c : cases) {
      QeResourceFile* f = openIdle({{kKeyFrameCorrect}, {c.code, 0}});
      ASSERT_NE(f, nullptr);
      QeGenerater* g = generater(f, "test");
      const s32 life = static_cast<s32>(20.0f - 20.0f * c.at);
      QeElem* e = c.kind == 1   ? makeElem<QeMmdElem>(g, 12, life, 20)
                  : c.kind == 2 ? makeElem<QeSpecularVumElem>(g, 12, life, 20)
                  : c.kind == 3 ? makeElem<QePointLightProgElem>(g, 12, life, 20, 0u, 0u)
                                : makeElem(g, 12, life, 20);
      // One start value fills the angles, the scale and the alpha factor alike, since a case reads
      // back just one of them.
      e->rot = {c.start, c.start, c.start, 1.0f};
      e->scale = {c.start, c.start, c.start, 1.0f};
      e->alpha_clip = c.start;
      setKey(e, 0, curve(f, c.key), c.status, c.data);
      VmDateTime::current_time_t = c.t;
      // Code 98 adds to the angle in proportion to the step: 0.1 + 2 × 1.57075 = 3.2415, just over
      // 3.1415, so the case also covers the wrap.
      idle(g, e, c.code == 98 ? 2 : 1);
      EXPECT_NEAR(c.get(e), c.want, 1e-4f) << c.name;
      VmDateTime::current_time_t = 0.0f;
      close(f);
    }
  });
}

// A tag whose slot doesn't fit is skipped without ending the pass. Each pass then moves x by 2
// from the slot and by 1 from the last tag, so two passes give 6. If gravity had run, the second
// pass would have moved further.
TEST(ElemIdle, SlotOutsideTheWorkAreaDoesNothingAndWarnsOnce) {
  const u32 one = f32word(1.0f);
  withEffects([&] {
    QeResourceFile* f = openIdle({{kPosV_W, 1}, {kPosG_W, 2, {one, one, one}}, {kPosV, 0, {one, 0, 0}}});
    ASSERT_NE(f, nullptr);
    QeGenerater* g = generater(f, "test");
    logged().clear();
    for (int i = 0; i < 2; ++i) {
      // Slot 1 fits 16 bytes (words 1-3); slot 2 would reach word 4.
      QeElem* e = makeElem(g, 16, 30, 30);
      setSlot(e, 1, {2.0f, 0.0f, 0.0f});
      idle(g, e, 1);
      idle(g, e, 1);
      EXPECT_FLOAT_EQ(e->pos.x, 6.0f) << i;  // the velocity never changed, the codes after ran
      EXPECT_FLOAT_EQ(slotF(e, 1, 0), 2.0f) << i;
    }
    // Four passes over two elements meet the bad tag, yet it is reported once.
    EXPECT_EQ(count(logged(), "work slot out of range"), 1) << logged();
    EXPECT_EQ(count(logged(), "IdlePosG_W"), 1) << logged();
    close(f);
  });
}

// A sound element has its own entry point, which gets the work area and its size as arguments. The
// volume is the curve value at the time of day × 127, with the fraction cut off.
TEST(ElemIdle, SoundElementTakesOnlyTheTimeOfDayVolume) {
  withEffects([] {
    QeResourceFile* f = openIdle({{kPosV, 0, {f32word(1.0f), 0, 0}}, {kTimeVolume, 0}});
    ASSERT_NE(f, nullptr);
    QeGenerater* g = generater(f, "test");
    // Two words are enough here: the curve and a status of 0. This key has no `data` word.
    u8 work[8] = {};
    le::store32(work, curve(f, "ramp"));
    auto* s = new QeSoundElem();
    ASSERT_NE(s, nullptr);
    struct Case {
      float t;
      s16 vol;
    } cases[] = {{0.5f, 63}, {1.0f, 127}, {0.0f, 0}};  // 63.5 truncated
    for (const Case& c : cases) {
      VmDateTime::current_time_t = c.t;
      QeSoundElemIdle(g, s, work, sizeof work);
      EXPECT_EQ(s->vol, c.vol) << c.t;
    }
    EXPECT_FLOAT_EQ(s->pos[0], 0.0f);  // the move is not a sound code
    delete s;
    // An element that is no sound warns once.
    logged().clear();
    // The move still has its effect on a plain element, and the volume code after it changes
    // nothing and warns.
    for (int i = 0; i < 2; ++i) {
      QeElem* e = makeElem(g, 8, 30, 30);
      idle(g, e, 1);
      EXPECT_FLOAT_EQ(e->pos.x, 1.0f);
    }
    EXPECT_EQ(count(logged(), "IdleCorrectKeyTimeVolume"), 1) << logged();
    VmDateTime::current_time_t = 0.0f;
    close(f);
  });
}

}  // namespace elem_idle_test
