// A character's lighting arithmetic: the frame-to-frame blend, the brightest light first, the
// point-light strength, the shadow's direction and strength, the target flash and the
// distance fade.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "main/actor/skeleton_light.h"

#include <new>

#include "console/ee/ee.h"
#include "main/core/mcb.h"
#include "main/render/light.h"
#include "main/render/lu_bg.h"
#include "main/render/lu_path.h"
#include "main/render/world.h"
#include "main/ui/input_ctrl.h"
#include "main/zone/zone.h"
#include "main/zone/zone.h"
#include "tests/main/zone/zone_setup.h"
#include "tests/main/actor/skeleton_draw_fixture.h"
#include "tools/datapack/resource_image.h"
#include "tools/datapack/world.h"

namespace skeleton_light_test {

using namespace sklight;

void fill(float m[4][4], float base) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m[r][c] = base + static_cast<float>(4 * r + c);
}

TEST(SkeletonLightArithmetic, BlendKeepsNineTenthsOfLastFrame) {
  float prev[4][4], cur[4][4];
  fill(prev, 100.0f);
  fill(cur, 0.0f);
  float light[4][4], col[4][4];
  std::memcpy(light, cur, sizeof cur);
  std::memcpy(col, cur, sizeof cur);
  BlendLightRows(light, prev);
  BlendColourRows(col, prev);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      const float mix = 0.9f * prev[r][c] + 0.1f * cur[r][c];
      EXPECT_FLOAT_EQ(light[r][c], mix) << r << "," << c;  // the fog element too
      // A colour row's fourth component is last frame's, unblended.
      EXPECT_FLOAT_EQ(col[r][c], c == 3 ? prev[r][c] : mix) << r << "," << c;
    }
}

// Slot 0 ends brightest; the others end where the swaps leave them.
TEST(SkeletonLightArithmetic, SortPutsTheBrightestLightFirst) {
  struct Case {
    float bright[3];  // red of colour rows 0, 1, 2 (green and blue 0)
    int order[3];     // which original light ends in slots 0, 1, 2
  } cases[] = {
      {{3, 1, 2}, {0, 1, 2}},
      {{1, 3, 2}, {1, 0, 2}},
      {{1, 2, 3}, {2, 0, 1}},  // 1 swaps in first, then 2 swaps with it
      {{0, 0, 0}, {0, 1, 2}},  // all dark: nothing moves
      {{2, 2, 1}, {0, 1, 2}},  // a tie does not move
  };
  for (const Case& k : cases) {
    float dirs[4][4] = {}, cols[4][4] = {};
    for (int i = 0; i < 3; ++i) {
      cols[i][0] = k.bright[i];
      cols[i][3] = static_cast<float>(10 + i);  // travels with its row
      for (int r = 0; r < 3; ++r) dirs[r][i] = static_cast<float>(100 * i + r);
    }
    dirs[3][1] = 7.0f;  // row 3 is not a direction and stays
    SortLights(dirs, cols);
    for (int s = 0; s < 3; ++s) {
      const int from = k.order[s];
      EXPECT_EQ(cols[s][0], k.bright[from]) << "slot " << s;
      EXPECT_EQ(cols[s][3], static_cast<float>(10 + from)) << "slot " << s;
      for (int r = 0; r < 3; ++r) EXPECT_EQ(dirs[r][s], static_cast<float>(100 * from + r)) << "slot " << s;
    }
    EXPECT_EQ(dirs[3][1], 7.0f);
  }
}

TEST(SkeletonLightArithmetic, PointLightFallsWithTheSquareOfDistanceAndStopsAtACentimetre) {
  EXPECT_FLOAT_EQ(PointLightScale(128.0f, 2.0f), 0.25f);
  EXPECT_FLOAT_EQ(PointLightScale(64.0f, 1.0f), 0.5f);
  // At the light or almost: taken at 0.01, finite.
  EXPECT_FLOAT_EQ(PointLightScale(128.0f, 0.0f), 10000.0f);
  EXPECT_FLOAT_EQ(PointLightScale(128.0f, 0.001f), 10000.0f);
}

TEST(SkeletonLightArithmetic, FogCoefficientAndColour) {
  EXPECT_FLOAT_EQ(FogCoefficient(-2.0f, 300.0f, 50.0f), 200.0f);
  EXPECT_FLOAT_EQ(FogCoefficient(-2.0f, 300.0f, 10.0f), 255.0f);
  EXPECT_FLOAT_EQ(FogCoefficient(-2.0f, 300.0f, 200.0f), 0.0f);
  const float rgb[3] = {1.0f, 0.5f, 0.0f};
  EXPECT_EQ(PackFogColour(rgb), 0x007FFFu);  // 127.5 truncates
}

TEST(SkeletonLightArithmetic, ShadowDirection) {
  struct Case {
    float light0[3];
    bool hidden;
    float before[3];
    float want[3];
  } cases[] = {
      // Hidden: the light's direction as it is.
      {{0.0f, -1.0f, 0.0f}, true, {1.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}},
      // A light from below gives the fixed slant.
      {{0.0f, 1.0f, 0.0f}, true, {1.0f, 0.0f, 0.0f}, {0.45f, -0.9f, 0.0f}},
      // Visible: a tenth of the way, renormalised.
      {{0.0f, -1.0f, 0.0f}, false, {1.0f, 0.0f, 0.0f}, {0.9f / std::sqrt(0.82f), -0.1f / std::sqrt(0.82f), 0.0f}},
      // Opposite directions that cancel take the new one.
      {{0.0f, -1.0f, 0.0f}, false, {0.0f, 1.0f / 9.0f, 0.0f}, {0.0f, -1.0f, 0.0f}},
  };
  for (const Case& k : cases) {
    float dirs[4][4] = {};
    for (int r = 0; r < 3; ++r) dirs[r][0] = k.light0[r];
    float v[4] = {k.before[0], k.before[1], k.before[2], 0.0f};
    ShadowDirection(v, dirs, k.hidden);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(v[i], k.want[i], 1e-6f) << i;
    EXPECT_EQ(v[3], 1.0f);
  }
}

TEST(SkeletonLightArithmetic, ShadowStrengthByAlphaLightAndFog) {
  float cols[4][4] = {};
  cols[0][0] = 1.0f;
  cols[1][0] = 0.5f;
  cols[2][0] = 0.5f;
  const float full = ShadowStrength(cols, 1.0f, 128, 255.0f);
  EXPECT_FLOAT_EQ(full, 0.66f);
  EXPECT_FLOAT_EQ(ShadowStrength(cols, 0.9f, 128, 255.0f), 0.5f * full);
  EXPECT_EQ(ShadowStrength(cols, 0.79f, 128, 255.0f), 0.0f);
  EXPECT_FLOAT_EQ(ShadowStrength(cols, 1.0f, 64, 255.0f), 0.5f * full);
  EXPECT_FLOAT_EQ(ShadowStrength(cols, 1.0f, 128, 51.0f), 0.2f * full);
  // Dark lights still leave a faint shadow.
  float dark[4][4] = {};
  EXPECT_FLOAT_EQ(ShadowStrength(dark, 1.0f, 128, 255.0f), 0.15f);
}

TEST(SkeletonLightArithmetic, FlashRisesAndFallsOverFortyFrames) {
  const struct {
    int count;
    float t;
  } cases[] = {{40, 0.0f}, {30, 0.5f}, {21, 0.95f}, {20, 1.0f}, {10, 0.5f}, {0, 0.0f}};
  for (const auto& k : cases) EXPECT_FLOAT_EQ(FlashWeight(k.count), k.t) << k.count;

  float fog = 300.0f;  // clamped before mixing
  u64 col = 0x204060;
  ApplyFlash(0.0f, fog, col);
  EXPECT_FLOAT_EQ(fog, 255.0f);
  EXPECT_EQ(col, 0x204060u);
  ApplyFlash(1.0f, fog, col);
  EXPECT_FLOAT_EQ(fog, 220.0f);
  EXPECT_EQ(col, 0xFFFFFFu);
  fog = 20.0f;
  col = 0x000000;
  ApplyFlash(0.5f, fog, col);
  EXPECT_FLOAT_EQ(fog, 120.0f);
  EXPECT_EQ(col, 0x7F7F7Fu);
}

TEST(SkeletonLightArithmetic, DistanceFade) {
  const float p[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  struct Case {
    const char* what;
    u32 colour;
    float reach;
    bool sef;
    float eye[3];
    float want;
  } cases[] = {
      {"0.35 away", 0x80000000, 0.0f, false, {0.35f, 0.0f, 0.0f}, 0.5f},
      {"0.1 away", 0x80000000, 0.0f, false, {0.0f, 0.0f, 0.1f}, 0.0f},
      {"far", 0x80000000, 0.0f, false, {0.5f, 0.0f, 0.0f}, 1.0f},
      {"half alpha far", 0x40808080, 0.0f, false, {3.0f, 0.0f, 0.0f}, 0.5f},
      {"eye 1.0 above the point", 0x80000000, 0.0f, false, {0.1f, -1.0f, 0.0f}, 1.0f},
      {"eye below: vertical ignored", 0x80000000, 0.0f, false, {0.1f, 5.0f, 0.0f}, 0.0f},
      // A big character with a shadow effect fades over [reach - 0.4, reach].
      {"big with effect", 0x80000000, 2.0f, true, {1.8f, 0.0f, 0.0f}, 0.5f},
      {"big without effect", 0x80000000, 2.0f, false, {1.8f, 0.0f, 0.0f}, 1.0f},
  };
  for (const Case& k : cases) EXPECT_NEAR(AlphaByDistance(k.colour, k.reach, k.sef, p, k.eye), k.want, 1e-6f) << k.what;
}

// ---- On the character ----------------------------------------------------------------------

using skldraw::figure;

MATRIX unitWs() {
  MATRIX m;
  m.Unit();
  return m;
}

// A light set whose slot 0 is the brightest (the sort leaves it in place).
void setLights(float base) {
  fill(LU_normal_light.mat, base);
  fill(LU_light_color.mat, base);
  LU_light_color.mat[0][0] = 1000.0f + base;
}

TEST(SkeletonLight, NineTenthsOfLastFrameUnlessItWasHidden) {
  skldraw::run([] {
    VmSkeletonActor* a = figure();
    MATRIX ws = unitWs();
    float a_dirs[4][4], a_cols[4][4];
    setLights(0.0f);
    std::memcpy(a_dirs, LU_normal_light.mat, sizeof a_dirs);
    std::memcpy(a_cols, LU_light_color.mat, sizeof a_cols);
    a->prev_hide_status = 1;  // new or just back in view: taken at once
    a->CalcLightMatrix(ws.mat);
    EXPECT_EQ(a->prev_hide_status, 0);
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) {
        const float fog = 255.0f;  // no area: no fog
        EXPECT_FLOAT_EQ(a->light_mat[r][c], r == 3 && c == 3 ? fog : a_dirs[r][c]) << r << c;
        EXPECT_FLOAT_EQ(a->col_mat[r][c], a_cols[r][c]) << r << c;
      }
    // The fog stays in the last element; the rest of row 3 is cleared for the drawing.
    EXPECT_EQ(LightMatrix.mat[3][0], 0.0f);
    EXPECT_EQ(LightMatrix.mat[3][1], 0.0f);
    EXPECT_EQ(LightMatrix.mat[3][3], 255.0f);

    setLights(100.0f);
    a->CalcLightMatrix(ws.mat);
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 4; ++c) {
        EXPECT_FLOAT_EQ(a->light_mat[r][c], 0.9f * a_dirs[r][c] + 0.1f * LU_normal_light.mat[r][c]) << r << c;
        const float col = c == 3 ? a_cols[r][c] : 0.9f * a_cols[r][c] + 0.1f * LU_light_color.mat[r][c];
        EXPECT_FLOAT_EQ(a->col_mat[r][c], col) << r << c;
      }
    a->prev_hide_status = 1;
    a->CalcLightMatrix(ws.mat);
    EXPECT_FLOAT_EQ(a->light_mat[0][1], LU_normal_light.mat[0][1]);
    EXPECT_FLOAT_EQ(a->col_mat[1][2], LU_light_color.mat[1][2]);
    delete a;
  });
}

TEST(SkeletonLight, AreaFogShadowAndTint) {
  skldraw::run([] {
    zonesetup::fresh();
    VmWeather& w = VmWeather::default_weather;  // the zone's current set
    w.chara_color_env.fog_near = 10.0f;
    w.chara_color_env.fog_far = 20.0f;
    w.chara_color_env.light_power = 1.0f;
    VmColorEnvF& chara = zone->current_color.chara;
    chara.fog_col[0] = 1.0f, chara.fog_col[1] = 0.5f, chara.fog_col[2] = 0.0f;
    chara.main_light_col[0] = chara.main_light_col[1] = chara.main_light_col[2] = 1.0f;
    chara.ambient_col[0] = chara.ambient_col[1] = chara.ambient_col[2] = 0.5f;
    chara.main_light_vec[1] = 1.0f;  // the light shines down (+y): it lies above
    PrevArea = nullptr;  // the area's lights are loaded by the first draw
    VmSkeletonActor* a = figure();
    a->pos[0] = a->pos[1] = a->pos[2] = 0.0f;
    MATRIX ws = unitWs();
    ws.mat[3][3] = 15.0f;  // the projected w of the character: halfway into the fog
    a->SetColor(0x80FF4080u);
    a->prev_hide_status = 1;
    a->CalcLightMatrix(ws.mat);
    EXPECT_FLOAT_EQ(LightMatrix.mat[3][3], 127.5f);
    EXPECT_EQ(LU_FogCol, 0x007FFFu);
    // Light 0's column points up towards the light, and so does the shadow direction.
    EXPECT_FLOAT_EQ(a->light_vec[1], -1.0f);
    EXPECT_EQ(a->light_vec[3], 1.0f);
    // 0.33 x 1, full alpha, full shadow alpha, half fog.
    EXPECT_NEAR(ShadowAlpha, 0.33f * 0.5f, 1e-6f);
    // The ambient row tinted by the colour bytes r 0x80, g 0x40, b 0xFF.
    EXPECT_FLOAT_EQ(LightColor.mat[3][0], 0.5f);
    EXPECT_FLOAT_EQ(LightColor.mat[3][1], 0.25f);
    EXPECT_FLOAT_EQ(LightColor.mat[3][2], 0.5f * 255.0f / 128.0f);
    // The light space looks along light 0: its direction maps to the view axis z.
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(-LightSpaceMatrix.mat[1][c], c == 2 ? 1.0f : 0.0f, 1e-5f) << c;

    // A light from below: the fixed slant.
    chara.main_light_vec[1] = -1.0f;
    PrevArea = nullptr;
    a->prev_hide_status = 1;
    a->alpha = 0.9f;
    a->CalcLightMatrix(ws.mat);
    EXPECT_FLOAT_EQ(a->light_vec[0], 0.45f);
    EXPECT_FLOAT_EQ(a->light_vec[1], -0.9f);
    EXPECT_NEAR(ShadowAlpha, 0.5f * 0.33f * 0.5f, 1e-6f);
    a->alpha = 0.7f;
    a->CalcLightMatrix(ws.mat);
    EXPECT_EQ(ShadowAlpha, 0.0f);
    delete a;
    zone = nullptr;
  });
}

// Map 0 with three point lights (numbers 0 to 2) whose elements live in main memory.
struct PointLights {
  QeResourceFile* file = nullptr;
  LU_PointLight* l = nullptr;
  PointLights() {
    LU_WorldInstall();
    datapack::Mld map;
    map.xsize = map.zsize = 1;
    map.cells.resize(1);
    map.lights = {7, 8, 9};
    datapack::ResourceImage img;
    img.dir(datapack::resName("zone")).chunk(QeResource::Mld, datapack::resName("map0"), datapack::mldBody(map)).end();
    void* buf = QeGetMem(static_cast<u32>(img.bytes().size()), MEM_UPPER);
    std::memcpy(buf, img.bytes().data(), img.bytes().size());
    file = OpenResource(buf, static_cast<u32>(img.bytes().size()), 0, nullptr, nullptr);
    QeFreeMem(buf);
    EXPECT_EQ(MapManager.map_num, 1);
    l = static_cast<LU_PointLight*>(QeGetMem(3 * sizeof(LU_PointLight), MEM_ELEM));
    for (int i = 0; i < 3; ++i) {
      new (l + i) LU_PointLight();
      l[i].rgb[0] = 128;
      l[i].rgb[1] = 64;
      l[i].range = 10.0f;
      l[i].cliped_power = 128.0f;
      MapManager.map[0]->SetLightPtr(7 + static_cast<u32>(i), ee::addr(l + i));
    }
  }
  ~PointLights() {
    if (file) file->Release();
    QeFreeMem(l);
  }
};

TEST(SkeletonLight, NearestPointLightTakesSlotOne) {
  struct Case {
    const char* what;
    u32 numbers;  // four light numbers, one a byte
    u32 map;
    u32 valid;
    float dist[3];  // along +x from the character
    u32 flag[3];
    float want_r;   // red of colour row 1 (0: the area's light kept)
    float want_dx;  // x of light 1's direction
  } cases[] = {
      {"nearer of two", 0xFFFF0100, 0, 1, {2, 4, 1}, {0, 0, 0}, 32.0f, 1.0f},
      {"nearest switched off", 0xFF020100, 0, 1, {4, 2, 1}, {0, 0, 1}, 32.0f, 1.0f},
      {"out of reach", 0xFFFFFF00, 0, 1, {12, 0, 0}, {0, 0, 0}, 0.0f, 0.0f},
      {"number past the list", 0xFFFFFF05, 0, 1, {2, 0, 0}, {0, 0, 0}, 0.0f, 0.0f},
      {"record not valid", 0xFFFFFF00, 0, 0, {2, 0, 0}, {0, 0, 0}, 0.0f, 0.0f},
      {"map not registered", 0xFFFFFF00, 3, 1, {2, 0, 0}, {0, 0, 0}, 0.0f, 0.0f},
      // At the character: taken a centimetre away, finite.
      {"on top", 0xFFFFFF00, 0, 1, {0, 0, 0}, {0, 0, 0}, 128.0f * 10000.0f, 0.0f},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    skldraw::run([&] {
      PointLights pl;
      VmSkeletonActor* a = figure();
      a->pos[0] = a->pos[1] = a->pos[2] = 0.0f;
      for (int i = 0; i < 3; ++i) {
        pl.l[i].pos[0] = k.dist[i];
        pl.l[i].flag = k.flag[i];
      }
      a->current_plight[0] = k.numbers;
      a->current_plight[1] = k.map;
      a->current_plight[2] = k.valid;
      LightMatrix = MATRIX();
      LightColor = MATRIX();
      a->SerchPointLight();
      EXPECT_FLOAT_EQ(LightColor.mat[1][0], k.want_r);
      EXPECT_FLOAT_EQ(LightColor.mat[1][1], k.want_r / 2.0f);
      EXPECT_FLOAT_EQ(LightMatrix.mat[0][1], k.want_dx);
      EXPECT_EQ(LightMatrix.mat[3][1], k.want_r != 0.0f ? 1.0f : 0.0f);
      delete a;
    });
  }
}

// Three 40-frame flashes on the target, then plain; a new target restarts them and the old
// one stops at once.
TEST(SkeletonLight, TargetFlashesThreeTimes) {
  skldraw::run([] {
    VmSkeletonActor* a = figure();
    VmSkeletonActor* b = figure();
    MATRIX ws = unitWs();
    setLights(0.0f);
    auto frame = [&](VmSkeletonActor* x) {
      x->CalcLightMatrix(ws.mat);
      return LightMatrix.mat[3][3];
    };
    VmControlActor::user_control_target = a;
    int peaks = 0, lit = 0, last_lit = -1;
    for (int f = 0; f < 200; ++f) {
      const float fog = frame(a);
      EXPECT_FLOAT_EQ(frame(b), 255.0f) << f;  // not the target: plain
      if (fog == 220.0f) ++peaks;
      if (fog != 255.0f) {
        ++lit;
        last_lit = f;
      }
    }
    EXPECT_EQ(peaks, 3);
    EXPECT_EQ(last_lit, 3 * 41 - 2);  // each flash runs from 40 down to 0 (41 frames, both ends plain)
    EXPECT_EQ(lit, 3 * 39);

    // Halfway through b's first flash the target moves back to a.
    VmControlActor::user_control_target = b;
    for (int f = 0; f < 20; ++f) {
      frame(a);
      frame(b);
    }
    EXPECT_FLOAT_EQ(frame(b), 220.0f);
    VmControlActor::user_control_target = a;
    EXPECT_FLOAT_EQ(frame(b), 255.0f);
    EXPECT_EQ(b->prev_target_status, 0);
    EXPECT_FLOAT_EQ(frame(a), 255.0f);  // a new flash starts at its dark end
    EXPECT_LT(frame(a), 255.0f);
    VmControlActor::user_control_target = nullptr;
    delete a;
    delete b;
  });
}

}  // namespace skeleton_light_test
