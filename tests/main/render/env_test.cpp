// The renderer's entry (start-up order, clip matrices, the per-frame idle and its region-box
// dispatch), the light and fog environment, and the sorted elements' draw order.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "console/ee/ee.h"
#include "main/net/game_cli/game_cli.h"
#include "tests/main/render/text_fixture.h"
#include "tests/main/zone/session_hooks.h"
#include "tools/datapack/resource_image.h"
#include "tools/datapack/world.h"

namespace env_test {

using texttest::Rig;
using texttest::run;
using rendertest::world_spy;

void expectRow(const MATRIX& m, int row, float x, float y, float z, float w) {
  EXPECT_FLOAT_EQ(m.mat[row][0], x) << "row " << row;
  EXPECT_FLOAT_EQ(m.mat[row][1], y) << "row " << row;
  EXPECT_FLOAT_EQ(m.mat[row][2], z) << "row " << row;
  EXPECT_FLOAT_EQ(m.mat[row][3], w) << "row " << row;
}

void setVec(float* v, float x, float y, float z, float w = 0) {
  v[0] = x, v[1] = y, v[2] = z, v[3] = w;
}

// Opens a one-chunk resource file with the world renderer's classes installed.
QeResourceFile* openWorld(u32 type, const char* id, const std::vector<u8>& body) {
  LU_WorldInstall();
  datapack::ResourceImage img;
  img.dir(datapack::resName("zone")).chunk(type, datapack::resName(id), body).end();
  void* buf = QeGetMem(static_cast<u32>(img.bytes().size()), MEM_UPPER);
  std::memcpy(buf, img.bytes().data(), img.bytes().size());
  QeResourceFile* f = OpenResource(buf, static_cast<u32>(img.bytes().size()), 0, nullptr, nullptr);
  QeFreeMem(buf);
  EXPECT_NE(f, nullptr);
  return f;
}

// ---- Light and fog -----------------------------------------------------------------------

TEST(LightEnv, BackgroundAndCharacterSetsFillTheMatrices) {
  run([](Rig&) {
    VmArea& a = *zone;
    VmWeather& w = VmWeather::default_weather;  // the zone's current set
    VmColorEnvF& bg = a.current_color.bg;
    VmColorEnvF& chara = a.current_color.chara;
    setVec(bg.main_light_col, 100, 50, 10);
    setVec(bg.sub_light_col, 20, 40, 60);
    setVec(bg.ambient_col, 30, 31, 32);
    w.bg_color_env.light_power = 2.0f;
    setVec(bg.main_light_vec, 0, -2, 0);
    setVec(bg.sub_light_vec, 3, 0, 0);
    setVec(chara.main_light_col, 1, 2, 3);
    setVec(chara.ambient_col, 7, 8, 9);
    w.chara_color_env.light_power = 10.0f;
    setVec(chara.main_light_vec, 0, 0, 5);
    w.flags &= ~VmWeather::kIsRoom;

    LU_SetBgEnv(nullptr);
    expectRow(LU_light_color, 0, 200, 100, 20, 0);
    expectRow(LU_light_color, 1, 0, 0, 0, 0);
    expectRow(LU_light_color, 2, 40, 80, 120, 0);
    expectRow(LU_light_color, 3, 30, 31, 32, 1);  // ambient: not scaled, w 1
    // Columns: directions towards the lights (negated, normalised); slot 1 zero.
    expectRow(LU_normal_light, 0, 0, 0, -1, 0);
    expectRow(LU_normal_light, 1, 1, 0, 0, 0);
    expectRow(LU_normal_light, 2, 0, 0, 0, 0);

    // A room has no sub light: zero colour and zero columns for slots 1 and 2.
    w.flags |= VmWeather::kIsRoom;
    LU_SetCharaEnv(&a);
    expectRow(LU_light_color, 0, 10, 20, 30, 0);
    expectRow(LU_light_color, 2, 0, 0, 0, 0);
    expectRow(LU_light_color, 3, 7, 8, 9, 1);
    expectRow(LU_normal_light, 0, 0, 0, 0, 0);
    expectRow(LU_normal_light, 2, -1, 0, 0, 0);
    EXPECT_FLOAT_EQ(color2.x, 0.0f);

    // Boot mode 2 computes the vectors but leaves both matrices.
    config.boot_mode = 2;
    const MATRIX before = LU_light_color;
    LU_SetBgEnv(nullptr);
    EXPECT_FLOAT_EQ(color0.x, 200.0f);
    EXPECT_EQ(0, std::memcmp(&before, &LU_light_color, sizeof before));
  });
}

TEST(LightEnv, FakePointLightBorrowsSlotOne) {
  run([](Rig&) {
    // The light elements live in main memory: the maps' light lists hold their EE addresses.
    auto* lights = static_cast<LU_PointLight*>(QeGetMem(2 * sizeof(LU_PointLight), MEM_ELEM));
    LU_PointLight& near_light = *new (lights) LU_PointLight();
    LU_PointLight& far_light = *new (lights + 1) LU_PointLight();
    setVec(near_light.pos, 10, 2, 0, 1);
    near_light.rgb[0] = 128, near_light.rgb[1] = 64, near_light.rgb[2] = 0;
    near_light.range = 5;
    near_light.cliped_power = 128;
    far_light = near_light;
    far_light.range = 2;  // exactly the distance: does not reach
    datapack::Mld map;
    map.xsize = map.zsize = 1;
    map.cells.resize(1);
    QeResourceFile* f0 = openWorld(QeResource::Mld, "map0", datapack::mldBody(map));
    map.lights = {7, 8};
    QeResourceFile* f1 = openWorld(QeResource::Mld, "map1", datapack::mldBody(map));
    ASSERT_EQ(MapManager.map_num, 2);
    MapManager.map[1]->SetLightPtr(7, ee::addr(&near_light));
    MapManager.map[1]->SetLightPtr(8, ee::addr(&far_light));
    const float pos[4] = {10, 0, 0, 1};
    LU_normal_light.mat[0][1] = 9;  // untouched by the cases that do nothing

    for (u32 id : {0u, 99u, 8u}) {
      LU_SetFakePointLight(id, pos);
      expectRow(LU_light_color, 1, 0, 0, 0, 0);
      EXPECT_FLOAT_EQ(LU_normal_light.mat[0][1], 9.0f) << id;
    }
    LU_SetFakePointLight(7, pos);  // distance 2
    expectRow(LU_light_color, 1, 32, 16, 0, 0);
    EXPECT_FLOAT_EQ(LU_normal_light.mat[0][1], 0.0f);
    EXPECT_FLOAT_EQ(LU_normal_light.mat[1][1], 1.0f);  // towards the light, not negated
    EXPECT_FLOAT_EQ(LU_normal_light.mat[2][1], 0.0f);
    EXPECT_FLOAT_EQ(LU_normal_light.mat[3][1], 1.0f);

    LU_ClearFakePointLight();
    expectRow(LU_light_color, 1, 0, 0, 0, 0);
    EXPECT_FLOAT_EQ(LU_normal_light.mat[1][1], 1.0f);  // the direction stays
    f0->Release();
    f1->Release();
    QeFreeMem(lights);
  });
}

TEST(LightEnv, UpdateEnvRestartsFocusOnlyOnChange) {
  run([](Rig&) {
    lu_env.UpdateEnv();  // zone all zero, lu_env all zero
    EXPECT_TRUE(world_spy.focus.empty());
    VmWorldEnv& world = VmWeather::default_weather.world_env;  // the zone's current set
    world.focus_far = 90;
    world.focus_near = 15;
    world.focus_far_num = 4;
    lu_env.UpdateEnv();
    ASSERT_EQ(world_spy.focus.size(), 1u);
    EXPECT_FLOAT_EQ(world_spy.focus[0].near_, 15);
    EXPECT_FLOAT_EQ(world_spy.focus[0].far_, 90);
    EXPECT_EQ(world_spy.focus[0].near_num, 0);
    EXPECT_EQ(world_spy.focus[0].far_num, 4);
    lu_env.UpdateEnv();
    EXPECT_EQ(world_spy.focus.size(), 1u);
    world.focus_near_num = 2;
    lu_env.UpdateEnv();
    ASSERT_EQ(world_spy.focus.size(), 2u);
    EXPECT_EQ(world_spy.focus[1].near_num, 2);
  });
}

TEST(LightEnv, FogCoefficients) {
  struct Case {
    float near_, far_, z, w;
  };
  for (const Case& c : {Case{10, 110, -2.55f, 280.5f}, Case{0, 255, -1, 255},
                        Case{50, 50, 0, 255}}) {  // near == far: no fog, no division by zero
    VECTOR v(1, 7, 3, 4);
    CalcFogValue(v, c.near_, c.far_);
    EXPECT_FLOAT_EQ(v.x, 255.0f);
    EXPECT_FLOAT_EQ(v.y, 7.0f);
    EXPECT_FLOAT_EQ(v.z, c.z) << c.near_ << " " << c.far_;
    EXPECT_FLOAT_EQ(v.w, c.w) << c.near_ << " " << c.far_;
    EXPECT_TRUE(std::isfinite(v.z) && std::isfinite(v.w));
  }
}

// ---- Start-up and clip matrices -------------------------------------------------------------

std::vector<std::string>& steps() {
  static std::vector<std::string> s;
  return s;
}

TEST(LuInit, StepsRunInOrder) {
  run([](Rig&) {
    steps().clear();
    LU_IdleHooks h;
    h.init_step = [](const char* s) { steps().push_back(s); };
    LU_SetIdleHooks(h);
    MapManager.map_num = 3;
    spec_tex[0] = spec_tex[1] = env_tex[0] = env_tex[1] = reinterpret_cast<QeTexInfoRes*>(&h);
    LU_Init();
    EXPECT_EQ(steps(), (std::vector<std::string>{"InitDMA", "Vu0LoadMicroCode", "SetDthe", "InitMap",
                                                 "SetTextureEnv", "EnableFocus"}));
    EXPECT_EQ(chain_top.max, 2000);
    ASSERT_NE(dmaVif1, nullptr);
    EXPECT_EQ(dmaVif1->chcr.TTE, 1u);
    EXPECT_EQ(MapManager.map_num, 0);
    ASSERT_EQ(world_spy.focus.size(), 1u);
    EXPECT_FLOAT_EQ(world_spy.focus[0].near_, 20.0f);
    EXPECT_FLOAT_EQ(world_spy.focus[0].far_, 100.0f);
    EXPECT_EQ(world_spy.focus[0].near_num, 0);
    EXPECT_EQ(world_spy.focus[0].far_num, 5);
    for (QeTexInfoRes* t : {spec_tex[0], spec_tex[1], env_tex[0], env_tex[1]}) EXPECT_EQ(t, nullptr);
    EXPECT_EQ(texttest::warnings(), "");
  });
}

// Clip coordinates of a view-space point.
VECTOR apply(const MATRIX& m, float x, float y, float z) {
  VECTOR r;
  float* o = r.data();
  for (int k = 0; k < 4; ++k) o[k] = x * m.mat[0][k] + y * m.mat[1][k] + z * m.mat[2][k] + m.mat[3][k];
  return r;
}

int g_overlay = 0;

TEST(LuInit, ClipMatricesFollowAreaRangeAndOverlay) {
  run([](Rig&) {
    QeVMem::frame_0.w = 640;
    QeVMem::frame_0.h = 448;
    qedb.aspect_x = 1.0f;
    qedb.aspect_y = 0.5f;
    qedb.scrz = 512.0f;
    VmWeather::default_weather.world_env.clip_range = 600.0f;
    qedb.camera.Unit();
    qedb.camera.mat[3][2] = 10.0f;  // the camera moves z by 10
    qedb.screen.Unit();
    qedb.screen.mat[0][0] = 3.0f;

    current_clip_id = 5;
    LU_CalcClipMatrix();
    EXPECT_EQ(MapManager.GetClipID(), -1);  // looked for: nothing under the camera
    // Far planes: the area's clip range and 4095 (z/w = +1); near 0.1 (z/w = -1).
    VECTOR f = apply(LU_local_clip, 0, 0, 600);
    EXPECT_NEAR(f.z / f.w, 1.0f, 1e-5);
    f = apply(LU_local_clip2, 0, 0, 4095);
    EXPECT_NEAR(f.z / f.w, 1.0f, 1e-5);
    f = apply(LU_local_clip, 0, 0, 0.1f);
    EXPECT_NEAR(f.z / f.w, -1.0f, 1e-4);
    // Window (2 + w/ax) x (h/ay) at distance scrz.
    MATRIX want;
    want.SetViewClip(642.0f, 896.0f, 512.0f, 0.1f, 600.0f);
    EXPECT_EQ(0, std::memcmp(&want, &LU_local_clip, sizeof want));
    // World to clip and world to screen through the camera.
    const MATRIX clip = LU_local_clip * qedb.camera;
    EXPECT_EQ(0, std::memcmp(&clip, &qedb.clip, sizeof clip));
    EXPECT_FLOAT_EQ(LU_world_screen.mat[0][0], 3.0f);
    EXPECT_FLOAT_EQ(LU_world_screen.mat[3][2], 10.0f);

    // The avatar overlay in state 3 projects at distance 200.
    g_overlay = 3;
    LU_IdleHooks h;
    h.overlay_state = [] { return g_overlay; };
    LU_SetIdleHooks(h);
    LU_CalcClipMatrix();
    want.SetViewClip(642.0f, 896.0f, 200.0f, 0.1f, 600.0f);
    EXPECT_EQ(0, std::memcmp(&want, &LU_local_clip, sizeof want));
  });
}

// ---- Per-frame idle -------------------------------------------------------------------

float g_actor[4];
bool g_has_actor = false;
bool g_event_holds = false;  // the events hold region reports back
float g_eye[4];

TEST(LuIdle, RegionBoxDispatch) {
  struct Case {
    const char* name;
    bool actor;
    float y;                 // actor height (x = z = 0)
    bool event_holds;
    int indoor, indoor_sent;  // expected request (-1 none)
    u32 area;                 // expected current area id (0: the zone, 99: unchanged/null)
    int texture;              // expected extra texture set (-1 none)
    u32 place;                // map manager's place bits
    int place_code;           // expected zone place code
  };
  const Case cases[] = {
      {"no actor: only camera and place checks", false, 0, false, -1, 0, 99, 3, 1, 1},
      {"inside map box, server told", true, 5, false, 4, 1, 99, 3, 0, 0},
      {"inside map box, event holds", true, 5, true, 4, 0, 99, 3, 0, 0},
      {"0.1 above the floor is on it", true, 0.1f, false, 4, 1, 99, 3, 0, 0},
      {"sound box of area 12", true, 25, false, -1, 0, 12, 3, 2, 0},
      {"sound box of a missing area: the zone", true, 35, false, -1, 0, 0, 3, 6, 0},
      {"outside every box", true, 50, false, -1, 0, 99, 3, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    run([&](Rig&) {
      VmArea* area12 = VmAreaMake(nullptr, 12);
      zonetest::ZoneSessionHooks session;
      const int reports = gcZoneSubMapChangeQueued(nullptr, nullptr);
      // Boxes: an indoor switch (-0.5 < y < 10), an extra texture box around the eye, sound
      // boxes of areas 12 (20 < y < 30) and 77 (30.5 < y < 40).
      auto box = [](const char* id, float y, float sy) {
        datapack::RidBox b;
        b.id = id;
        b.y = y;
        b.sx = b.sz = 2;
        b.sy = sy;
        return b;
      };
      std::vector<datapack::RidBox> boxes = {box("m003", 100, 2), box("m004", 4.75f, 10.5f), box("s012", 25, 10),
                                             box("s077", 35.25f, 9.5f)};
      boxes[0].x = boxes[0].z = 100;
      boxes[0].tex_map_no = 3;
      boxes[1].zone_no = 4;
      boxes[2].target_id = 12;
      boxes[3].target_id = 77;
      QeResourceFile* rid = openWorld(QeResource::Rid, "rid0", datapack::ridBody(boxes));
      current_place = static_cast<s32>(c.place);
      g_event_holds = c.event_holds;
      g_has_actor = c.actor;
      setVec(g_actor, 0, c.y, 0, 1);
      setVec(g_eye, 100, 100, 100, 1);
      LU_IdleHooks h;
      h.control_actor_pos = [](float* out) {
        std::memcpy(out, g_actor, sizeof g_actor);
        return g_has_actor;
      };
      h.camera_eye = [](float* out) {
        std::memcpy(out, g_eye, sizeof g_eye);
        return true;
      };
      h.rect_event_send_check = [] { return g_event_holds ? 0 : 1; };
      LU_SetIdleHooks(h);

      LU_Idle2();
      EXPECT_EQ(zone->indoor_no, c.indoor);
      if (c.indoor >= 0) {
        EXPECT_EQ(gcZoneSubMapChangeQueued(nullptr, nullptr) - reports, c.indoor_sent);
      }
      // No sound box keeps the zone's own area current.
      const VmArea* want = c.area == 12 ? area12 : zone;
      EXPECT_EQ(zone->current_area, want);
      // One load at a time: a sub-map load started this frame keeps the texture set out.
      EXPECT_EQ(zone->extend_tex_no, c.indoor > 0 ? -1 : c.texture);
      EXPECT_EQ(zone->place_code, c.place_code);
      VmAreaDelete(12);
      zone->ReleaseIndoor();  // the loads started, which never finish here
      zone->ReleaseExtendTexture();
      VmZone::IsReady = 1;
      EXPECT_EQ(world_spy.fill_noise, 1);
      rid->Release();
    });
  }
}

TEST(LuIdle, BackgroundStepAndBootModeTwo) {
  for (int mode : {4, 2}) {
    run([mode](Rig&) {
      config.boot_mode = static_cast<char>(mode);
      setVec(zone->current_color.bg.main_light_vec, 0, -4, 0);
      setVec(zone->current_color.bg.sub_light_vec, 2, 0, 0);
      LU_normal_light.mat[1][0] = 7;
      LU_Idle();
      if (mode == 2) {
        EXPECT_FLOAT_EQ(LU_normal_light.mat[1][0], 7.0f);  // not rebuilt
      } else {
        expectRow(LU_normal_light, 1, 1, 0, 0, 0);
        expectRow(LU_normal_light, 0, 0, 0, -1, 0);
      }
      EXPECT_EQ(world_spy.bg_draw, 1);
      EXPECT_EQ(world_spy.bg_send, 1);
      EXPECT_EQ(world_spy.last_send_mode, 1);
      EXPECT_EQ(world_spy.fill_noise, 1);  // LU_Idle2 ran
      EXPECT_EQ(spec_tex[1], nullptr);  // no system file: looked up again next frame
      EXPECT_EQ(texttest::warnings(), "");
    });
  }
}

// ---- Sorted elements -------------------------------------------------------------------------

std::vector<float>& drawn() {
  static std::vector<float> d;
  return d;
}
std::vector<float>& moved() {
  static std::vector<float> d;
  return d;
}

class Piece : public QeSortElem {
 public:
  explicit Piece(float d) { depth = d; }
  int OnMove() override {
    moved().push_back(depth);
    if (victim) {
      delete victim;
      victim = nullptr;
    }
    return 0;
  }
  void OnDraw() override {
    drawn().push_back(depth);
    screen00 = qedb.screen.mat[0][0];
  }
  QeSortElem* victim = nullptr;
  float screen00 = 0;
};

std::vector<float> listDepths(QeSortElem* head) {
  std::vector<float> out;
  const QeSortElem* prev = nullptr;
  for (QeSortElem* e = head; e; e = e->next) {
    EXPECT_EQ(e->prev, prev);
    prev = e;
    out.push_back(e->depth);
  }
  return out;
}

TEST(SortElem, DrawsBackToFrontAcrossBands) {
  run([](Rig&) {
    drawn().clear();
    for (float d : {10.0f, -5.0f, 5000.0f, 1000.0f}) new Piece(d);
    Piece* faint = new Piece(200.0f);
    faint->alpha_clip = 0.005f;
    EXPECT_EQ(QeSortElem::instance_num, 5);

    QeSortElem::SysDraw();
    EXPECT_EQ(drawn(), (std::vector<float>{5000, 1000, 10, -5}));
    EXPECT_FLOAT_EQ(faint->alpha_clip, 1.0f);
    EXPECT_EQ(listDepths(QeSortElem::top), (std::vector<float>{5000, 1000, 10, -5, 200}));

    drawn().clear();
    QeSortElem::SysDraw();  // the faint one is drawn again
    EXPECT_EQ(drawn(), (std::vector<float>{5000, 1000, 200, 10, -5}));
    while (QeSortElem::top) delete QeSortElem::top;
    EXPECT_EQ(QeSortElem::instance_num, 0);
  });
}

TEST(SortElem, BandMappingComesFromThePreviousFrame) {
  run([](Rig&) {
    drawn().clear();
    new Piece(2000.0f);
    new Piece(3000.0f);
    new Piece(100.0f);
    new Piece(100.0f);
    QeSortElem::SysDraw();
    QeSortElem::SysDraw();
    EXPECT_FLOAT_EQ(QeSortElem::high_base, 2000.0f);
    EXPECT_FLOAT_EQ(QeSortElem::high_base_rate, 1024.0f / 1000.0f);
    EXPECT_FLOAT_EQ(QeSortElem::low_base, 100.0f);
    EXPECT_FLOAT_EQ(QeSortElem::low_base_rate, 1.0f);  // every depth equal
    EXPECT_FLOAT_EQ(QeSortElem::mid_base_rate, 1.0f);  // none filed: inverted range
    // Far beyond last frame's range: clamped into the band's last bucket, still in order.
    new Piece(1e9f);
    new Piece(-1e9f);
    drawn().clear();
    QeSortElem::SysDraw();
    EXPECT_EQ(drawn(), (std::vector<float>{1e9f, 3000, 2000, 100, 100, -1e9f}));
    while (QeSortElem::top) delete QeSortElem::top;
  });
}

TEST(SortElem, MovePassSurvivesDeletingTheNextElement) {
  run([](Rig&) {
    moved().clear();
    Piece* c = new Piece(3);
    Piece* b = new Piece(2);
    Piece* a = new Piece(1);  // list: a, b, c
    a->victim = b;
    QeSortElem::SysIdle();
    EXPECT_EQ(moved(), (std::vector<float>{1, 3}));
    EXPECT_EQ(listDepths(QeSortElem::top), (std::vector<float>{1, 3}));
    EXPECT_EQ(QeSortElem::current_execute, nullptr);
    delete a;
    delete c;
  });
}

TEST(SortElem, SecondListSwapsNeighboursEachFrame) {
  run([](Rig&) {
    drawn().clear();
    qedb.screen.mat[0][0] = 5.0f;
    qedb.def_screen.mat[0][0] = 9.0f;
    Piece* two = new Piece(2);
    Piece* five = new Piece(5);
    two->Unlink();  // a new element starts in the main list
    five->Unlink();
    two->Link2();
    five->Link2();  // top2: 5, 2
    QeSortElem::SysDraw();
    EXPECT_EQ(drawn(), (std::vector<float>{2, 5}));
    EXPECT_EQ(listDepths(QeSortElem::top2), (std::vector<float>{2, 5}));
    EXPECT_FLOAT_EQ(two->screen00, 9.0f);       // drawn with the default screen
    EXPECT_FLOAT_EQ(qedb.screen.mat[0][0], 5.0f);  // restored

    // SortOnScreen files by depth into the second list (larger first).
    Piece* three = new Piece(3);
    three->SortOnScreen();
    EXPECT_EQ(listDepths(QeSortElem::top2), (std::vector<float>{3, 2, 5}));
    EXPECT_EQ(QeSortElem::top, nullptr);
    for (QeSortElem* e : {static_cast<QeSortElem*>(two), static_cast<QeSortElem*>(five),
                          static_cast<QeSortElem*>(three)})
      delete e;
    EXPECT_EQ(QeSortElem::top2, nullptr);
  });
}

}  // namespace env_test
