// The skeleton actor's boxes, clipping, targeting and mouse picking, against a GS whose depth
// buffer holds walls (the renderer's occlusion fixture) and a skeleton resource opened in
// memory.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/camera_manager.h"
#include "main/actor/skeleton_actor.h"
#include "main/motion/motion.h"
#include "tests/main/core/res_fixture.h"
#include "tests/main/render/lu_occlusion_fixture.h"
#include "tools/datapack/resource_image.h"
#include "tools/datapack/skd.h"

namespace skeleton_clip_test {

using occtest::kScreen;

// Boxes in model space (x front to back, y down, z left to right): standing 80 high, battle
// 90 high, lying 200 long.
constexpr datapack::SkdBox kStand = {-80, 0, 20, -20, 10, -10, 80};
constexpr datapack::SkdBox kBattle = {-90, 0, 25, -25, 15, -15, 90};
constexpr datapack::SkdBox kLying = {-30, 0, 20, -20, 100, -100, 30};

// A skeleton of `n` elements in a chain, its rest pose the identity (so an element's place is
// its matrix's translation), with the three boxes.
datapack::SkdFile chain(int n) {
  datapack::SkdFile f;
  for (int i = 0; i < n; ++i) {
    datapack::SkdElem e;
    e.parent = static_cast<s8>(i - 1);
    f.elems.push_back(e);
  }
  f.boxes = {kStand, kBattle, kLying};
  f.global.assign(static_cast<std::size_t>(n), datapack::SkdGlobal{});
  return f;
}

// A figure whose element points the test places (world points by GetElem, local ones by
// GetElemLocal).
class Figure : public VmSkeletonActor {
 public:
  float waist[4] = {0, 0, 10, 1}, neck[4] = {0, 0, 10, 1}, dam_n[4] = {0, 0, 0, 1}, dam_e[4] = {0, 0, 0, 1};
  int GetElem(int eid, float* v) override {
    const float* p = eid == EID_WAIST ? waist : eid == EID_NECK ? neck : pos;
    std::memcpy(v, p, 4 * sizeof(float));
    return 1;
  }
  void GetElemLocal(int eid, float* v) override {
    const float* p = eid == EID_DAM_N ? dam_n : eid == EID_DAM_E ? dam_e : waist;
    std::memcpy(v, p, 4 * sizeof(float));
  }
};

class SkeletonClipTest : public occtest::OcclusionTest {
 protected:
  // Runs body with the model library set up and an empty actor list.
  void world(const std::function<void()>& body) {
    run([&] {
      PaInit();
      VmActor::SysInit();
      body();
      VmActor::KillAll();
    });
  }
  // A figure at `at` whose model has the skeleton `f` (opened in memory).
  Figure* figure(const float* at, const datapack::SkdFile& f) {
    datapack::ResourceImage img;
    img.dir(datapack::resName("skl "));
    img.chunk(QeResource::Skd, datapack::resName("skel"), datapack::skdChunk(f));
    img.end();
    QeResourceFile* file = restest::open(img.bytes());
    EXPECT_NE(file, nullptr);
    auto* a = new Figure();
    a->alpha_base = 1.0f;  // faded in
    std::memcpy(a->pos, at, 4 * sizeof(float));
    a->obj->SetPos(a->pos);
    QeResource* entry = file ? file->FindResourceUnder(QeResource::Skd, 0) : nullptr;
    if (entry) a->obj->ConnectSKD(static_cast<QeSkdRes*>(entry->GetMaster()));
    EXPECT_NE(a->obj->GetSkdp(), nullptr);
    return a;
  }
  // Points the cursor at (cx, cy) in screen units: the hit, and on a hit the depth reported.
  static void expectPick(Figure* a, float cx, float cy, int hit, float depth) {
    const std::string what = (testing::Message() << cx << ", " << cy).GetString();
    float cursor[4] = {cx, cy, 0, 0};
    float got = -1.0f;
    EXPECT_EQ(a->CollisionMouseCursor(cursor, got), hit) << what;
    if (hit) {
      EXPECT_FLOAT_EQ(got, depth) << what;
    }
  }
  // Places element e (its matrix's translation) at world point p.
  static void place(Figure* a, int e, float x, float y, float z) {
    float(*m)[4] = a->obj->elempos[e].ma.mat;
    m[3][0] = x, m[3][1] = y, m[3][2] = z, m[3][3] = 1.0f;
    a->obj->elemActiveFlg[e] |= 1;
  }
  // A perspective screen: (x, y) divided by the depth z, which becomes w.
  static void perspective() {
    qedb.screen.Unit();
    qedb.screen.mat[2][3] = 1.0f;
    qedb.screen.mat[3][3] = 0.0f;
  }
};

// ---- Boxes and sizes ---------------------------------------------------------------------------

TEST_F(SkeletonClipTest, BoxInForceFollowsTheGameStatus) {
  world([&] {
    const float at[4] = {0, 0, 0, 1};
    Figure* a = figure(at, chain(4));
    VmAtelBuff buf;
    a->atel_work = &buf;
    struct Case {
      s32 status;
      float top;
    };
    const Case cases[] = {
        {G_NOR_IDLE, kStand.top},     {G_SIT, kStand.top},          {G_EVSP2, kStand.top},
        {G_NOR_EVT, kStand.top},      {G_CAMP, kStand.top},         {G_BTL_IDLE, kBattle.top},
        {G_NOR_PLOOVER, kBattle.top}, {G_NOR_FISHING, kBattle.top}, {G_NOR_FISHING6, kBattle.top},
        {G_NOR_DEAD, kLying.top},     {G_BTL_DEAD, kLying.top},
    };
    for (const Case& c : cases) {
      buf.game_status = static_cast<GAME_STATUS>(c.status);
      EXPECT_EQ(a->GetBoundingBox()[0], c.top) << c.status;
      EXPECT_EQ(a->GetNormalBoundingBox()->top, kStand.top) << c.status;
    }
    a->atel_work = nullptr;
    delete a;
  });
}

TEST_F(SkeletonClipTest, SizeFactorsMeasureTheStandingBoxAgainstAStandardFigure) {
  world([&] {
    const float at[4] = {0, 0, 0, 1};
    Figure* a = figure(at, chain(4));
    VmAtelBuff buf;
    buf.game_status = G_NOR_DEAD;  // the factors never take the current box
    a->atel_work = &buf;
    for (float scale : {1.0f, 0.5f}) {
      a->scale = scale;
      EXPECT_FLOAT_EQ(a->GetWidthScale(), 40.0f * scale / 1.7f);
      EXPECT_FLOAT_EQ(a->GetHeightScale(), 80.0f * scale / 1.9f);
      EXPECT_FLOAT_EQ(a->GetDepthScale(), 20.0f * scale / 1.7f);
    }
    a->atel_work = nullptr;
    // Without a skeleton: 1 and the box of zeros.
    auto* bare = new VmSkeletonActor();
    bare->scale = 3.0f;
    EXPECT_EQ(bare->GetWidthScale(), 1.0f);
    EXPECT_EQ(bare->GetHeightScale(), 1.0f);
    EXPECT_EQ(bare->GetDepthScale(), 1.0f);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(bare->GetBoundingBox()[i], 0.0f) << i;
    delete bare;
    delete a;
  });
}

TEST(SkeletonClip, TransBBXBoundsTheTurnedBox) {
  // A quarter turn about y (x -> -z, z -> x) and a move by (100, 0, 0).
  float m[4][4] = {{0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {100, 0, 0, 1}};
  float min[4] = {-1, -2, -3, 1}, max[4] = {4, 5, 6, 1};
  float wmin[4], wmax[4];
  TransBBX(wmin, wmax, min, max, m);
  const float emin[3] = {97, -2, -4}, emax[3] = {106, 5, 1};
  for (int k = 0; k < 3; ++k) {
    EXPECT_FLOAT_EQ(wmin[k], emin[k]) << k;
    EXPECT_FLOAT_EQ(wmax[k], emax[k]) << k;
  }
}

// ---- Clipping ----------------------------------------------------------------------------------

TEST_F(SkeletonClipTest, ViewVolumeAndWallsByTheCharactersFlags) {
  world([&] {
    // A wall at depth 5000 over world x -124..76, y -92..108; characters stand behind it at
    // depth 1500 (their standing box wholly covered) or far off to the side.
    wall(100, 100, 300, 300, 5000);
    struct Case {
      const char* what;
      float x;
      s32 status;
      bool no_clip, occlusion_off;
      int clipped;
    };
    const Case cases[] = {
        {"behind the wall", -50, G_NOR_IDLE, false, false, 1},
        {"behind the wall, seated", -50, G_SIT, false, false, 1},
        {"behind the wall, lying past its edge", -50, G_NOR_DEAD, false, false, 0},
        {"behind the wall, never hidden by walls", -50, G_NOR_IDLE, false, true, 0},
        {"behind the wall, never clipped", -50, G_NOR_IDLE, true, false, 0},
        {"outside the view", 500000, G_NOR_IDLE, false, false, 1},
        {"outside the view, never hidden by walls", 500000, G_NOR_IDLE, false, true, 1},
        {"outside the view, never clipped", 500000, G_NOR_IDLE, true, false, 0},
    };
    for (const Case& c : cases) {
      const std::string what = c.what;
      const float at[4] = {c.x, 40, 1500, 1};
      Figure* a = figure(at, chain(4));
      VmAtelBuff buf;
      buf.game_status = static_cast<GAME_STATUS>(c.status);
      buf.NoClip = c.no_clip;
      buf.OcclusionoffFlag = c.occlusion_off;
      a->atel_work = &buf;
      EXPECT_EQ(a->ViewVolumeClip(nullptr), c.clipped) << what;
      a->atel_work = nullptr;
      delete a;
    }
    // No skeleton: never clipped.
    auto* bare = new VmSkeletonActor();
    bare->pos[0] = 500000;
    EXPECT_EQ(bare->ViewVolumeClip(nullptr), 0);
    delete bare;
  });
}

TEST_F(SkeletonClipTest, OcclusionClipHidesOnlyCoveredVisibleCharacters) {
  world([&] {
    wall(100, 100, 300, 300, 5000);
    struct Case {
      const char* what;
      float x, z;
      bool hidden_before;
      bool clip_after;
    };
    const Case cases[] = {
        {"covered", -50, 1500, false, true},
        {"in front of the wall", -50, 6000, false, false},
        {"beside the wall", 200, 1500, false, false},
        {"already hidden", -50, 1500, true, false},
    };
    for (const Case& c : cases) {
      const std::string what = c.what;
      const float at[4] = {c.x, 40, c.z, 1};
      Figure* a = figure(at, chain(4));
      a->clip_flag.set_is_clip(false);
      a->prev_hide_status = 0;
      a->clip_flag.set_is_force_hide(c.hidden_before);
      a->OcclusionClip();
      EXPECT_EQ(a->clip_flag.is_clip(), c.clip_after) << what;
      EXPECT_EQ(a->prev_hide_status, c.clip_after ? 1 : 0) << what;
      delete a;
    }
  });
}

// ---- Targeting and picking ---------------------------------------------------------------------

TEST_F(SkeletonClipTest, TargetableRectangleIsTheCurrentBoxShrunkAndProjected) {
  world([&] {
    const float at[4] = {10, 20, 300, 1};
    Figure* a = figure(at, chain(4));
    VmAtelBuff buf;
    buf.game_status = G_BTL_IDLE;
    a->atel_work = &buf;
    float m[4][4];
    std::memcpy(m, kScreen.m, sizeof m);
    float min[4], max[4];
    EXPECT_EQ(a->GetTargetableBBX(min, max, m), 1);
    // Battle box x -15..15, y -90..0, z -25..25, times 0.8, at (10, 20, 300), then + 2048.
    const float emin[4] = {2048 + 10 - 12, 2048 + 20 - 72, 300 - 20, 1};
    const float emax[4] = {2048 + 10 + 12, 2048 + 20, 300 + 20, 1};
    for (int k = 0; k < 4; ++k) {
      EXPECT_FLOAT_EQ(min[k], emin[k]) << k;
      EXPECT_FLOAT_EQ(max[k], emax[k]) << k;
    }
    a->atel_work = nullptr;
    delete a;
  });
}

TEST_F(SkeletonClipTest, MouseHitsBonesNearestFirstAndSkipsDegenerateOnes) {
  world([&] {
    perspective();
    const float at[4] = {0, 0, 10, 1};
    Figure* a = figure(at, chain(5));
    // Screen units are x / z and y / z. Bone 4-3 nearly end on: its ends 0.02 apart at
    // (0.5, 0) and (0.52, 0), too short to aim at. Element 3 is not active, so bone 3-2 is not
    // tested. Bone 2-1 from (0, 0) at depth 20 to (0, 0.8) at depth 5: reach 0.32 around its
    // ends and its middle (0, 0.4), whose depth is the sum, 25.
    place(a, 4, 5, 0, 10);
    place(a, 3, 10.4f, 0, 20);
    a->obj->elemActiveFlg[3] = 0;
    place(a, 2, 0, 0, 20);
    place(a, 1, 0, 4, 5);
    struct Case {
      float cx, cy;
      int hit;
      float depth;
    };
    const Case cases[] = {
        {0.5f, 0.0f, 0, 0.0f},    // on the short bone's end: not hit
        {0.51f, 0.0f, 0, 0.0f},
        {0.0f, 0.1f, 1, 20.0f},   // element 2 and the middle reach it: the nearer wins
        {0.0f, 0.55f, 1, 5.0f},   // element 1 and the middle
        {0.2f, 0.4f, 1, 25.0f},   // only the middle
        {3.0f, 3.0f, 0, 0.0f},    // nothing
    };
    for (const Case& c : cases) expectPick(a, c.cx, c.cy, c.hit, c.depth);
    delete a;
  });
}

TEST_F(SkeletonClipTest, MouseHitsTheBodyWhenNoBoneIsHit) {
  world([&] {
    perspective();
    const float at[4] = {0, 0, 10, 1};
    Figure* a = figure(at, chain(3));  // no active bone
    // Damage points 1 and 3 from the middle: radius 0.75 x 1 + 0.25 x 3 = 1.5, at depth 10 a
    // screen radius of 0.15 around the waist (0, 0.5) and the neck (0, -0.5).
    const float waist[4] = {0, 5, 10, 1}, neck[4] = {0, -5, 10, 1};
    const float dn[4] = {1, 0, 0, 1}, de[4] = {0, 0, 3, 1};
    std::memcpy(a->waist, waist, sizeof waist);
    std::memcpy(a->neck, neck, sizeof neck);
    std::memcpy(a->dam_n, dn, sizeof dn);
    std::memcpy(a->dam_e, de, sizeof de);
    struct Case {
      float cx, cy;
      int hit;
    };
    const Case cases[] = {{0.0f, 0.6f, 1}, {0.1f, -0.5f, 1}, {0.0f, 0.7f, 0}, {0.0f, 0.0f, 0}};
    for (const Case& c : cases) expectPick(a, c.cx, c.cy, c.hit, 10.0f);
    delete a;
  });
}

TEST_F(SkeletonClipTest, MouseCannotPickFadedBareOrTinyFiguresTheSameWay) {
  world([&] {
    perspective();
    const float at[4] = {0, 0, 10, 1};
    Figure* a = figure(at, chain(4));
    place(a, 3, 10, 0, 10);
    place(a, 2, 0, 0, 10);
    float cursor[4] = {1.0f, 0.0f, 0, 0};
    struct Case {
      float alpha_base;
      int hit;
    };
    for (const Case& c : {Case{0.005f, 0}, Case{0.02f, 1}}) {
      a->alpha_base = c.alpha_base;
      float depth = -1.0f;
      EXPECT_EQ(a->CollisionMouseCursor(cursor, depth), c.hit) << c.alpha_base;
    }
    delete a;

    auto* bare = new VmSkeletonActor();
    bare->alpha_base = 1.0f;
    float depth = -1.0f;
    EXPECT_EQ(bare->CollisionMouseCursor(cursor, depth), 0);
    delete bare;

    // Under three elements: a hit anywhere, at the depth of the model's position.
    const float far[4] = {3, 0, 42, 1};
    Figure* tiny = figure(far, chain(2));
    tiny->alpha_base = 1.0f;
    float away[4] = {100.0f, 100.0f, 0, 0};
    depth = -1.0f;
    EXPECT_EQ(tiny->CollisionMouseCursor(away, depth), 1);
    EXPECT_FLOAT_EQ(depth, 42.0f);
    delete tiny;
  });
}

// ---- The camera's measures ----------------------------------------------------------------------

TEST_F(SkeletonClipTest, CameraMeasuresSkeletonCharactersByTheirBoxesAndMounts) {
  world([&] {
    const float at[4] = {0, 0, 0, 1};
    Figure* a = figure(at, chain(4));
    VmAtelBuff buf;
    a->atel_work = &buf;
    QeCameraManager cm;
    VmActor::control_actor = a;
    VmControlActor::is_first_person_view = 0;
    enable_user_control_camera = 1;
    // Behind the controlled character, looking at 0.6 of the height of its current box.
    for (s32 status : {G_NOR_IDLE, G_BTL_IDLE}) {
      buf.game_status = static_cast<GAME_STATUS>(status);
      const float h = status == G_BTL_IDLE ? kBattle.bottom - kBattle.top : kStand.bottom - kStand.top;
      float e[4], l[4];
      cm.GetDefaultCamera(e, l);
      EXPECT_FLOAT_EQ(l[1], -0.6f * h) << status;
    }
    // Riding: the first-person eye is 1.6 above the feet times the mount's scale (head top and
    // waist at one height here).
    buf.game_status = G_NOR_PLOOVER;
    auto* mount = new VmSkeletonActor();
    for (float scale : {1.0f, 0.5f}) {
      mount->scale = scale;
      a->link_actor = mount;
      float e[4], l[4];
      cm.GetOwnViewCamera(a, e, l);
      EXPECT_FLOAT_EQ(e[1], -1.6f * scale) << scale;
    }
    a->link_actor = nullptr;
    VmActor::control_actor = nullptr;
    a->atel_work = nullptr;
    delete mount;
    delete a;
  });
}

// ---- Name and arrow ----------------------------------------------------------------------------

// A figure that counts the name-point questions and answers "not shown", so nothing is drawn.
class Named : public VmSkeletonActor {
 public:
  int asked = 0;
  int GetNamePos(int*, float&, u32&) override {
    ++asked;
    return 0;
  }
};

TEST_F(SkeletonClipTest, MountsAndCharactersWithHiddenNamesAskForNoNamePoint) {
  world([&] {
    struct Case {
      const char* what;
      s32 substatus;
      u32 target_name;
      int asked;
    };
    const Case cases[] = {
        {"a character", SUB_NONE, 0, 1},
        {"a mount", SUB_PLOOVER2, 0, 0},
        {"a fishing rod", 5, 0, 1},
        {"a character whose name the server hides", SUB_NONE, 1, 0},
    };
    for (const Case& c : cases) {
      const std::string what = c.what;
      auto* a = new Named();
      VmAtelBuff buf;
      buf.TargetNameFlag = c.target_name;
      a->atel_work = &buf;
      a->subactor_status = c.substatus;
      a->OnDrawName();
      EXPECT_EQ(a->asked, c.asked) << what;
      a->atel_work = nullptr;
      delete a;
    }
  });
}

TEST_F(SkeletonClipTest, TargetArrowIsAlwaysNeutralColoured) {
  world([&] {
    auto* a = new VmSkeletonActor();
    float fv[4] = {};
    float scale = 0.0f;
    u32 col = 0x12345678u;
    int iv[4] = {};
    float s2 = 0.0f;
    u32 col2 = 0;
    const int shown = a->GetNamePos(iv, s2, col2);
    EXPECT_EQ(a->GetArrowPos(fv, scale, col), shown);
    EXPECT_EQ(col, 0x80808080u);
    delete a;
  });
}

}  // namespace skeleton_clip_test
