// The idle codes of ranges and the screen: distance fades and clips, the freeze and catch-up
// of never-ending effects, the morph weights by distance, depth scale and roll, the screen
// flash and the pad vibration with the camera shake.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "main/effect/effect.h"
#include "main/effect/elem_code.h"
#include "main/effect/elem_kinds.h"
#include "main/core/kernel_config.h"
#include "main/core/pad.h"
#include "tests/main/effect/effect_fixture.h"

// Named: the test sources are built as one unit.
namespace elem_idle_range_test {

using namespace efftest;
using datapack::f32word;
using datapack::GeneraterHeader;
using datapack::TagList;

enum : u32 {
  kPosV = 1, kRangeAlphaClip = 46, kRangeAlphaClip2 = 72, kDepthRoll = 89, kDepthScale = 90, kVibratePad = 95,
  kScreenFlash = 96, kRangeMorph = 110,
};

// "life" lives 30 frames, "never" for ever (life 0), both with that idle list; "one" is a
// curve of 1.0 and "half" one of 0.5.
QeResourceFile* openRange(const std::vector<Tag>& idle) {
  auto gen = [&](s16 life) {
    return datapack::writeGenerater(
        GeneraterHeader(), TagList().bytes(),
        TagList().tag(datapack::fx::kInitLife, datapack::initLifeOperands(0, 0, 0, life)).bytes(), tagList(idle),
        TagList().bytes());
  };
  ResourceImage img;
  img.dir(resName("root"))
      .chunk(R::Generater, resName("life"), gen(30))
      .chunk(R::Generater, resName("nevr"), gen(0))
      .chunk(R::KeyFrame, resName("one"), datapack::writeKeyFrame({{0.0f, 1.0f}, {1.0f, 1.0f}}))
      .chunk(R::KeyFrame, resName("half"), datapack::writeKeyFrame({{0.0f, 0.5f}, {1.0f, 0.5f}}))
      .end();
  return restest::open(img);
}

template <class K = QeElem>
K* makeElem(QeGenerater* g, u32 work = 16, s32 org_life = 30) {
  QeElemCore::extend_mem_size = work;
  K* e = new K(g);
  QeElemCore::extend_mem_size = 0;
  e->work_size = work;
  std::memset(e->GetWork(), 0, work);
  e->life = e->org_life = org_life;
  e->alpha_clip = 1.0f;
  return e;
}

// One step of `t`'s code on e, as the idle pass would run it.
QeIdlePass runStep(QeGenerater* g, QeElem* e, QeCodeTag* t, float n = 1.0f) {
  QeIdlePass p;
  p.gen = p.owner = g;
  p.e = e;
  p.w = e->GetWork();
  p.work_bytes = e->work_size;
  p.n = n;
  QeElemCodes().idle[t->code()](p, t);
  return p;
}

// An element at camera distance d straight ahead (0: behind the camera).
void placeAt(QeElem* e, float d) {
  e->trans_pos = d == 0.0f ? VECTOR{0.0f, 0.0f, -1.0f, 1.0f} : VECTOR{0.0f, 0.0f, d, 1.0f};
}

TEST(ElemIdleRange, AlphaClipsFadeAndClipByCameraDistance) {
  const std::vector<u8> clip1 = tagList({{kRangeAlphaClip, 0, {f32word(10.0f), f32word(20.0f), 0}}});
  const std::vector<u8> clip1_die = tagList({{kRangeAlphaClip, 0, {f32word(10.0f), f32word(20.0f), 1}}});
  const std::vector<u8> clip2 =
      tagList({{kRangeAlphaClip2, 0, {f32word(1.0f), f32word(2.0f), f32word(10.0f), f32word(20.0f), 0}}});
  const std::vector<u8> clip2_die =
      tagList({{kRangeAlphaClip2, 0, {f32word(1.0f), f32word(2.0f), f32word(10.0f), f32word(20.0f), 1}}});
  struct Case {
    const std::vector<u8>* tag;
    float d;
    float alpha;  // alpha_clip after the step, from 1.0
    s32 life;     // from 30
  } cases[] = {
      {&clip1, 5.0f, 1.0f, 30},  {&clip1, 15.0f, 0.5f, 30}, {&clip1, 20.0f, 0.0f, 30},
      {&clip1, 25.0f, 0.0f, 30}, {&clip1_die, 25.0f, 0.0f, 1},
      // Behind the camera: hidden but never ended, even with clip_then_die.
      {&clip1_die, 0.0f, 0.0f, 30},
      {&clip2, 0.5f, 0.0f, 30},  {&clip2_die, 0.5f, 0.0f, 1}, {&clip2, 1.5f, 0.5f, 30},
      {&clip2, 5.0f, 1.0f, 30},  {&clip2, 15.0f, 0.5f, 30}, {&clip2_die, 25.0f, 0.0f, 1},
      {&clip2_die, 0.0f, 0.0f, 30},
  };
  withEffects([&] {
    QeResourceFile* f = openRange({});
    ASSERT_NE(f, nullptr);
    QeGenerater* g = generater(f, "life");
    for (const Case& c : cases) {
      std::vector<u8> bytes = *c.tag;
      QeElem* e = makeElem(g);
      placeAt(e, c.d);
      const QeIdlePass p = runStep(g, e, QeCodeTag::At(bytes.data()));
      const u32 code = QeCodeTag::At(bytes.data())->code();
      EXPECT_NEAR(e->alpha_clip, c.alpha, 1e-6f) << code << " at " << c.d;
      EXPECT_EQ(e->life, c.life) << code << " at " << c.d;
      EXPECT_FALSE(p.stop) << "a generator that ends never freezes";
      EXPECT_EQ(e->when_cliped, 0u);
      delete e;
    }
    close(f);
  });
}

// A never-ending effect out of range stops where it is; back in range, the rest of its list
// runs once with the frames it missed, reduced by its life.
TEST(ElemIdleRange, NeverEndingEffectFreezesOutOfRangeAndCatchesUp) {
  struct Case {
    s32 org_life;
    s64 back;     // the frame it returns on, having left on frame 100
    float moved;  // by the velocity of 1 a frame step, on its return
  } cases[] = {{50, 160, 10.0f}, {0, 160, 60.0f}, {60, 160, 60.0f}, {50, 100, 0.0f}, {7, 1000000000100, 1.0f}};
  const std::vector<Tag> list = {{kRangeAlphaClip, 0, {f32word(10.0f), f32word(20.0f), 0}},
                                 {kPosV, 0, floats({1.0f, 0.0f, 0.0f})}};
  withEffects([&] {
    QeResourceFile* f = openRange(list);
    ASSERT_NE(f, nullptr);
    QeGenerater* g = generater(f, "nevr");
    const s64 saved_when = when;
    for (const Case& c : cases) {
      QeElem* e = makeElem(g, 16, c.org_life);
      // Out of range on frame 100 and still on frame 130: the list stops at the clip.
      for (s64 frame : {100, 130}) {
        when = frame;
        placeAt(e, 25.0f);
        e->alpha_clip = 1.0f;
        g->ElemIdle(e);
        EXPECT_EQ(e->when_cliped, 100u) << frame;
        EXPECT_FLOAT_EQ(e->pos.x, 0.0f) << "codes after the clip ran while frozen";
      }
      when = c.back;
      placeAt(e, 5.0f);
      e->alpha_clip = 1.0f;
      g->ElemIdle(e);
      EXPECT_FLOAT_EQ(e->pos.x, c.moved) << "org_life " << c.org_life << " back on " << c.back;
      EXPECT_EQ(e->when_cliped, 0u);
      // The next frame is an ordinary one.
      g->ElemIdle(e);
      EXPECT_FLOAT_EQ(e->pos.x, c.moved + 1.0f);
      delete e;
    }
    when = saved_when;
    close(f);
  });
}

TEST(ElemIdleRange, MorphWeightsFollowDistanceAndSumToOne) {
  struct Case {
    float d;
    float w;  // blend[0]; blend[1] is 1 − w
  } cases[] = {{0.5f, 0.0f}, {1.5f, 0.5f}, {5.0f, 1.0f}, {12.5f, 0.75f}, {25.0f, 0.0f}};
  withEffects([&] {
    QeResourceFile* f = openRange({});
    ASSERT_NE(f, nullptr);
    QeGenerater* g = generater(f, "life");
    std::vector<u8> tag =
        tagList({{kRangeMorph, 0, {f32word(1.0f), f32word(2.0f), f32word(10.0f), f32word(20.0f), 0}}});
    QeCodeTag* t = QeCodeTag::At(tag.data());
    for (const Case& c : cases) {
      QeMmdElem* e = makeElem<QeMmdElem>(g);
      e->trans_pos = {0.0f, 0.0f, c.d, 1.0f};
      runStep(g, e, t);
      EXPECT_NEAR(e->blend[0], c.w, 1e-6f) << c.d;
      EXPECT_NEAR(e->blend[1], 1.0f - c.w, 1e-6f) << c.d;
      delete e;
    }
    // A distance of 0 leaves the weights.
    QeMmdElem* e = makeElem<QeMmdElem>(g);
    e->blend[0] = 0.3f;
    e->blend[1] = 0.4f;
    runStep(g, e, t);
    EXPECT_FLOAT_EQ(e->blend[0], 0.3f);
    EXPECT_FLOAT_EQ(e->blend[1], 0.4f);
    delete e;
    // Another kind: one warning for the tag, however many elements meet it.
    logged().clear();
    for (int i = 0; i < 2; ++i) {
      QeElem* plain = makeElem(g);
      placeAt(plain, 5.0f);
      runStep(g, plain, t);
      EXPECT_FLOAT_EQ(plain->alpha_clip, 1.0f);
      delete plain;
    }
    EXPECT_NE(logged().find("IdleRangeMorph"), std::string::npos) << logged();
    EXPECT_EQ(logged().find("IdleRangeMorph"), logged().rfind("IdleRangeMorph")) << logged();
    close(f);
  });
}

TEST(ElemIdleRange, DepthScaleGrowsPastNearAndDepthRollIgnoresItsRange) {
  withEffects([] {
    QeResourceFile* f = openRange({});
    ASSERT_NE(f, nullptr);
    QeGenerater* g = generater(f, "life");
    std::vector<u8> scale = tagList({{kDepthScale, 0, floats({1.0f, 2.0f, 3.0f, 10.0f, 0.5f})}});
    struct ScaleCase {
      float depth;
      float s[3];
    } scale_cases[] = {{5.0f, {1.0f, 2.0f, 3.0f}}, {10.0f, {1.0f, 2.0f, 3.0f}}, {14.0f, {3.0f, 4.0f, 5.0f}}};
    for (const ScaleCase& c : scale_cases) {
      QeElem* e = makeElem(g);
      e->depth = c.depth;
      e->refresh_matrix = 0;
      runStep(g, e, QeCodeTag::At(scale.data()));
      EXPECT_FLOAT_EQ(e->scale.x, c.s[0]) << c.depth;
      EXPECT_FLOAT_EQ(e->scale.y, c.s[1]) << c.depth;
      EXPECT_FLOAT_EQ(e->scale.z, c.s[2]) << c.depth;
      EXPECT_EQ(e->refresh_matrix, 1);
      delete e;
    }
    // rot.z = fmod(data + roll × depth, 6.283) − 3.1415, whatever the range.
    for (float range : {0.0f, 1000.0f}) {
      std::vector<u8> roll = tagList({{kDepthRoll, 0, floats({0.5f, 1.0f, range})}});
      QeElem* e = makeElem(g);
      e->depth = 20.0f;
      e->refresh_matrix = 0;
      runStep(g, e, QeCodeTag::At(roll.data()));
      EXPECT_NEAR(e->rot.z, std::fmod(11.0f, 6.283f) - 3.1415f, 1e-5f) << range;
      EXPECT_EQ(e->refresh_matrix, 1);
      delete e;
    }
    close(f);
  });
}

// The centre limits are compared with u² + v²: an element 3 right and 4 up of the centre has
// 25 there, not 5.
TEST(ElemIdleRange, ScreenFlashScalesTheColourByCentreAndDistance) {
  struct Case {
    const char* name;
    float center_near, center_far;
    float depth;
    float z;       // trans_pos z (screen offsets 3, 4 at z = scrz)
    float pos_z;   // world distance from the eye at the origin
    u8 add[3];     // flare added to 0
  } cases[] = {
      {"half way between the centre limits", 20.0f, 30.0f, 10.0f, 10.0f, 1.0f, {100, 50, 25}},
      {"inside the centre", 30.0f, 40.0f, 10.0f, 10.0f, 1.0f, {200, 100, 50}},
      {"beyond the centre", 10.0f, 24.0f, 10.0f, 10.0f, 1.0f, {0, 0, 0}},
      {"half way to far_range", 30.0f, 40.0f, 10.0f, 10.0f, 75.0f, {100, 50, 25}},
      {"beyond far_range", 30.0f, 40.0f, 10.0f, 10.0f, 101.0f, {0, 0, 0}},
      {"depth beyond far_range", 30.0f, 40.0f, 101.0f, 10.0f, 1.0f, {0, 0, 0}},
      {"behind the camera", 30.0f, 40.0f, 10.0f, -10.0f, 1.0f, {0, 0, 0}},
  };
  withEffects([&] {
    QeResourceFile* f = openRange({});
    ASSERT_NE(f, nullptr);
    QeGenerater* g = generater(f, "life");
    const float saved_scrz = qedb.scrz;
    u8 saved_flare[4];
    std::memcpy(saved_flare, qedb.add_flare_color, 4);
    qedb.scrz = 10.0f;
    for (const Case& c : cases) {
      // near_range 50, far_range 100, penalty 0, bonus mode: full strength without actors.
      std::vector<u8> tag = tagList(
          {{kScreenFlash, 0, {f32word(50.0f), f32word(100.0f), f32word(c.center_near), f32word(c.center_far), 0, 1}}});
      QeElem* e = makeElem(g);
      e->depth = c.depth;
      e->trans_pos = {3.0f * c.z / 10.0f, 4.0f * c.z / 10.0f, c.z, 1.0f};
      e->pos = {0.0f, 0.0f, c.pos_z, 1.0f};
      e->rgb.r = 200;
      e->rgb.g = 100;
      e->rgb.b = 50;
      e->rgb.a = 128;
      std::memset(qedb.add_flare_color, 0, 3);
      runStep(g, e, QeCodeTag::At(tag.data()));
      for (int i = 0; i < 3; ++i) EXPECT_EQ(qedb.add_flare_color[i], c.add[i]) << c.name << " channel " << i;
      delete e;
    }
    qedb.scrz = saved_scrz;
    std::memcpy(qedb.add_flare_color, saved_flare, 4);
    close(f);
  });
}

std::vector<float> g_shakes;
void recordShake(float power, int) { g_shakes.push_back(power); }

TEST(ElemIdleRange, PadVibrationAddsUpToTheMotorLimitAndOnlyTheLongTagShakes) {
  withEffects([] {
    QeResourceFile* f = openRange({});
    ASSERT_NE(f, nullptr);
    QeGenerater* g = generater(f, "life");
    const u32 half = ee::addr(find(f, R::KeyFrame, "half"));
    const QeEffectActorHooks saved_hooks = QeGetEffectActorHooks();
    QeEffectActorHooks hooks = saved_hooks;
    hooks.camera_shake = recordShake;
    QeSetEffectActorHooks(hooks);
    const u8 saved_motor = pad.pad[0].big_act;
    struct Case {
      const char* name;
      bool long_tag;
      float pos_z;       // distance from the eye at the origin (near 10, far 20)
      u8 motor_before;
      u8 motor_after;    // level = f × strength 0.5 × 255 × key 0.5
      float shake;       // level × ratio 2; 0: none
    } cases[] = {
        {"near, short tag", false, 5.0f, 0, 63, 0.0f},
        {"near, long tag", true, 5.0f, 0, 63, 126.0f},
        {"half way", true, 15.0f, 100, 131, 62.0f},
        {"clamped at 255", true, 5.0f, 250, 255, 126.0f},
        {"beyond far", true, 25.0f, 7, 7, 0.0f},
    };
    for (const Case& c : cases) {
      std::vector<u32> ops = {f32word(10.0f), f32word(20.0f)};
      if (c.long_tag) ops.push_back(f32word(2.0f));
      std::vector<u8> tag = tagList({{kVibratePad, 1, ops}});
      QeElem* e = makeElem(g);
      le::store32(e->GetWork() + 4, half);
      le::storeF32(e->GetWork() + 12, 0.5f);
      e->pos = {0.0f, 0.0f, c.pos_z, 1.0f};
      e->depth = 5.0f;
      pad.pad[0].big_act = c.motor_before;
      g_shakes.clear();
      runStep(g, e, QeCodeTag::At(tag.data()));
      EXPECT_EQ(pad.pad[0].big_act, c.motor_after) << c.name;
      if (c.shake == 0.0f) {
        EXPECT_TRUE(g_shakes.empty()) << c.name;
      } else {
        ASSERT_EQ(g_shakes.size(), 1u) << c.name;
        EXPECT_FLOAT_EQ(g_shakes[0], c.shake) << c.name;
      }
      delete e;
    }
    // Beyond far_range in depth nothing happens, whatever the distance.
    std::vector<u8> tag = tagList({{kVibratePad, 1, floats({10.0f, 20.0f, 2.0f})}});
    QeElem* e = makeElem(g);
    le::store32(e->GetWork() + 4, half);
    le::storeF32(e->GetWork() + 12, 0.5f);
    e->depth = -21.0f;
    pad.pad[0].big_act = 0;
    g_shakes.clear();
    runStep(g, e, QeCodeTag::At(tag.data()));
    EXPECT_EQ(pad.pad[0].big_act, 0);
    EXPECT_TRUE(g_shakes.empty());
    delete e;
    pad.pad[0].big_act = saved_motor;
    QeSetEffectActorHooks(saved_hooks);
    close(f);
  });
}

}  // namespace elem_idle_range_test
