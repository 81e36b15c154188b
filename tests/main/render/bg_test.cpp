// The background frame draw and the mesh draws on vector unit 1: the records each draw puts on
// chain_top (read back from the chain's table before it is sent), the grid walk's cells and
// passes, the send modes, morph weights and the ship's phase; the actor draw and the texture
// slots of a mesh.
#include <cstring>
#include <new>

#include "console/ee/ee.h"
#include "main/render/chain.h"
#include "main/render/db.h"
#include "main/render/light.h"
#include "main/render/lu_bg.h"
#include "main/render/lu_init.h"
#include "main/render/lu_mesh.h"
#include "main/render/world.h"
#include "main/zone/zone.h"
#include "main/zone/zone.h"
#include "tests/main/zone/zone_setup.h"
#include "tests/main/render/chain_records.h"
#include "tests/main/render/world_fixture.h"

extern MATRIX LU_local_clip;
extern MATRIX LU_local_clip2;
extern QeTexInfoRes* bg_spec_tex;

namespace bg_test {

using namespace worldtest;

using chaintest::kinds;
using Rec = chaintest::Record;

std::vector<Rec> decode(int base, int count) { return chaintest::decodeChain(base, count); }
std::vector<Rec> openHalf() { return decode(chain_top.ofs, chain_top.no); }

// Camera at the origin looking along +z, the game's projection.
void lookAlongZ(float x = 0, float y = 0, float z = 0) {
  qedb.camera.Unit();
  qedb.camera.mat[3][0] = -x;
  qedb.camera.mat[3][1] = -y;
  qedb.camera.mat[3][2] = -z;
  qedb.camera_inv.Unit();
  qedb.camera_inv.mat[3][0] = x;
  qedb.camera_inv.mat[3][1] = y;
  qedb.camera_inv.mat[3][2] = z;
  qedb.screen.Unit();
  qedb.screen.mat[0][0] = qedb.screen.mat[1][1] = 512.0f;
  qedb.screen.mat[2][0] = qedb.screen.mat[2][1] = 2048.0f;  // perspective: w = view z
  qedb.screen.mat[2][3] = 1.0f;
  qedb.screen.mat[3][3] = 0.0f;
  LU_local_clip.SetViewClip(642.0f, 448.0f, 512.0f, 0.1f, 1000.0f);
  LU_local_clip2.SetViewClip(642.0f, 448.0f, 512.0f, 0.1f, 4095.0f);
  qedb.clip = LU_local_clip * qedb.camera;
  LU_local_screen = qedb.screen * qedb.camera;
}

MATRIX at(float x, float y, float z) {
  MATRIX w;
  w.Unit();
  w.mat[3][0] = x;
  w.mat[3][1] = y;
  w.mat[3][2] = z;
  return w;
}

float g_eye[4] = {0, 0, 0, 1};

class BgTest : public WorldTest {
 protected:
  // Runs body with the chain initialised, a zone with clip range `range`, the camera eye
  // reported at g_eye.
  void bg(const std::function<void()>& body, float range = 250.0f) {
    world([&] {
      InitDMA();
      zonesetup::fresh();
      VmWeather w = VmWeather::default_weather;
      w.world_env.clip_range = range;
      w.bg_color_env.fog_near = 100;
      w.bg_color_env.fog_far = 200;
      zonesetup::show(w);
      LU_IdleHooks h;
      h.camera_eye = [](float* out) {
        std::memcpy(out, g_eye, 16);
        return true;
      };
      LU_SetIdleHooks(h);
      lookAlongZ();
      chain_top.SwapDB();
      body();
      LU_SetIdleHooks({});
      zonesetup::forget();
    });
  }

  LU_MapLocation* openMap(const datapack::Mld& m, const std::vector<std::pair<const char*, datapack::Mesh>>& meshes) {
    datapack::ResourceImage img;
    img.dir(resName("zone"));
    for (const auto& [id, mesh] : meshes)
      img.chunk(mesh.kind == datapack::MeshKind::bmd ? R::Bmd : R::Vum, resName(id), datapack::meshBody(mesh));
    img.chunk(R::Mld, resName("map0"), datapack::mldBody(m)).end();
    QeResourceFile* f = restest::open(img);
    EXPECT_NE(f, nullptr);
    zonesetup::useFile(f);
    // The GS paths report busy from here: mode-0 sends wait, one waiting send times out.
    chain_top.SwapDB();
    dmac.stallPaths(0x100, 1);
    return MapManager.map_num > 0 ? MapManager.map[MapManager.map_num - 1] : nullptr;
  }
};

datapack::Mld oneCellMap(std::vector<std::string> slots, std::vector<datapack::MldPlacement> chips,
                         std::vector<datapack::MldPlacement> parts = {}) {
  datapack::Mld m;
  m.xsize = m.zsize = 1;
  m.xgrid = m.zgrid = 100;
  m.slots = std::move(slots);
  m.cells.resize(1);
  m.cells[0].chips = std::move(chips);
  m.cells[0].parts = std::move(parts);
  m.cells[0].box = {-1000, -1000, -1000, 1, 1000, 1000, 1000, 1};
  return m;
}

datapack::MldPlacement placement(s16 no, float z, bool part = false) {
  datapack::MldPlacement p;
  p.part = part;
  p.no = no;
  p.lod = {1000, 2000};
  p.clip_id = -1;
  p.mat[3] = {0, 0, z, 1};
  return p;
}

// ---- Model draw variants ------------------------------------------------------------------

TEST_F(BgTest, GroupRunsOpenFullRecordsAndContinue) {
  struct Case {
    std::vector<int> kinds;
    int alt;
    const char* want;
  };
  const Case cases[] = {
      {{0, 0, 2}, 0, "F0 C F1"},
      {{0, 0, 2}, 1, "F0 C F8"},
      {{0, -1, 0}, 0, "F0 C"},  // the invisible middle group leaves the run alone
      {{9, 0}, 0, "F0"},        // a kind above 7 has no program: not drawn
  };
  for (const Case& c : cases) {
    bg([&] {
      LU_MapLocation* m = openMap(oneCellMap({"cube"}, {}), {{"cub", chaintest::groupsMesh("cubeh", c.kinds)}});
      ASSERT_NE(m, nullptr);
      LU_Vum* v = m->GetModelFromNo(0);
      const MATRIX W = at(0, 0, 50);
      m->DrawBGModel(v, qedb.clip * W, W, c.alt);
      EXPECT_EQ(kinds(openHalf()), c.want) << c.kinds.size() << " alt " << c.alt;
    });
  }
}

TEST_F(BgTest, DoorPassesRecordOnlyTheirKinds) {
  bg([&] {
    LU_MapLocation* m = openMap(oneCellMap({"door"}, {}), {{"dor", chaintest::groupsMesh("doorh", {0, 1, 0, 4, 5})}});
    LU_Vum* v = m->GetModelFromNo(0);
    const MATRIX W = at(0, 0, 50);
    m->DrawDoorModel(v, qedb.clip * W, W, 0, 0, 1e9f);
    // ev 0: kinds 0, 2, 3, 5; the kind-1 and kind-4 groups break the runs.
    EXPECT_EQ(kinds(openHalf()), "F0 F0 F1");
    chain_top.SwapDB();
    m->DrawDoorModel(v, qedb.clip * W, W, 0, 1, 1e9f);
    EXPECT_EQ(kinds(openHalf()), "F0 F0");  // kinds 1 and 4
  });
}

TEST_F(BgTest, TransparentListRestartsWithAFullRecordAndItsOwnRegisters) {
  bg([&] {
    LU_MapLocation* m = openMap(oneCellMap({"_pane"}, {}), {{"pan", chaintest::groupsMesh("_paneh", {0}, 2)}});
    LU_Vum* v = m->GetModelFromNo(0);
    const MATRIX W = at(0, 0, 50);
    m->DrawBGModel(v, qedb.clip * W, W, 0);
    const std::vector<Rec> r = openHalf();
    ASSERT_EQ(kinds(r), "F0 F0 C");
    EXPECT_EQ(r[0].test(), 0x5060Bu);  // the name's underscore: alpha testing
    EXPECT_EQ(r[0].alpha(), 0x64u | u64{0x80} << 32);
    EXPECT_EQ(r[0].offset()[2], -20.0f);
    EXPECT_EQ(r[1].test(), 0x51001u);
    EXPECT_EQ(r[1].alpha(), 0x44u | u64{0x80} << 32);
    EXPECT_EQ(r[1].offset()[2], 0.0f);
  });
}

TEST_F(BgTest, PointLightsPickTheProgramColumnAndLightRecords) {
  // Lights 0-3 in the map's list: 0, 1, 2 usable, 3 with no power.
  struct Case {
    std::array<u8, 4> nos;
    const char* want;
  };
  const Case cases[] = {
      {{0, 1, 0xFF, 0xFF}, "L F3 L F12"},       // two lights: 3 and the culled column
      {{0, 1, 2, 0xFF}, "L F9 L F9"},           // three: 9 for every kind
      {{0xFF, 3, 0xFF, 0xFF}, "F0 F1"},         // none usable: the plain draw
      {{7, 0xFF, 0xFF, 0xFF}, "F0 F1"},         // a number past the list names no light
  };
  for (const Case& c : cases) {
    bg([&] {
      datapack::Mld md = oneCellMap({"lamp"}, {});
      md.lights = {11, 12, 13, 14};
      LU_MapLocation* m = openMap(md, {{"lmp", chaintest::groupsMesh("lamph", {0, 2})}});
      // The map's light list holds EE addresses: the lights live in main memory.
      auto* lights = static_cast<LU_PointLight*>(QeGetMem(4 * sizeof(LU_PointLight), MEM_WORK, "lights"));
      ASSERT_NE(lights, nullptr);
      for (int i = 0; i < 4; ++i) {
        new (&lights[i]) LU_PointLight{};
        lights[i].pos[3] = 1;
        lights[i].rgb[0] = 255;
        lights[i].rgb[1] = 128;
        lights[i].range = 10;
        lights[i].cliped_power = i == 3 ? 0.0f : 32.0f;
        m->SetLightPtr(static_cast<u32>(11 + i), ee::addr(&lights[i]));
      }
      LU_Vum* v = m->GetModelFromNo(0);
      const MATRIX W = at(0, 0, 50);
      m->DrawBGModelWithPointLight(v, qedb.clip * W, W, 0, c.nos.data(), 1e9f);
      EXPECT_EQ(kinds(openHalf()), c.want);
      if (c.nos[0] == 0 && c.nos[2] == 0xFF) {
        // K = rgb x power/16 / 128: (255, 128, 0) at 32 gives (3.984375, 2, 0); w = 16/range.
        const float* k = LU_GetLastLightData() + 4;
        EXPECT_FLOAT_EQ(k[0], 3.984375f);
        EXPECT_FLOAT_EQ(k[1], 2.0f);
        EXPECT_FLOAT_EQ(k[2], 0.0f);
        EXPECT_FLOAT_EQ(k[3], 1.6f);
      }
      QeFreeMem(lights);
    });
  }
}

TEST_F(BgTest, ShadowModelsClampAndKeepTheOffsetAtMinusOne) {
  bg([&] {
    datapack::MldPlacement p = placement(0, 50, true);
    LU_MapLocation* m = openMap(oneCellMap({"#shade", "box"}, {placement(1, 60)}, {p}),
                                {{"shd", chaintest::groupsMesh("#shadeh", {0, 2})}, {"box", chaintest::groupsMesh("boxh", {0})}});
    LU_offset = VECTOR();
    ClearShadowCache();
    m->DrawParts(0, 0);  // the "#" mesh goes to the shadow cache
    EXPECT_EQ(GetShadowCachedNum(), 1);
    m->DrawShadowModel();
    m->DrawChips(0, 0);
    const std::vector<Rec> r = openHalf();
    ASSERT_EQ(kinds(r), "R F10 F10 R F0");
    EXPECT_EQ(r[0].regs.at(0).second, 5u);
    EXPECT_EQ(r[3].regs.at(0).second, 0u);
    EXPECT_EQ(r[1].test(), 0x51001u);
    EXPECT_EQ(r[4].offset()[0], -1.0f);  // left so after the shadow model
    EXPECT_EQ(r[4].offset()[1], -1.0f);
    EXPECT_EQ(r[4].offset()[2], -20.0f);
  });
}

TEST_F(BgTest, SpecularPassFollowsSpecularKindsWhenTheZoneHasItsTexture) {
  for (const bool with_texture : {false, true}) {
    bg([&] {
      datapack::ResourceImage img;
      img.dir(resName("spec")).chunk(R::Mtx, resName("bgsp"), texture("zone0001bg_spec ")).end();
      QeResourceFile* tf = restest::open(img);
      ASSERT_NE(tf, nullptr);
      static const u8 kName[16] = {'z', 'o', 'n', 'e', '0', '0', '0', '1', 'b', 'g', '_', 's', 'p', 'e', 'c', ' '};
      bg_spec_tex = with_texture ? QeTexInfoOf(tf->FindTexture(kName)) : nullptr;
      if (with_texture) {
        ASSERT_NE(bg_spec_tex, nullptr);
      }
      LU_MapLocation* m = openMap(oneCellMap({"shine"}, {}), {{"shn", chaintest::groupsMesh("shineh", {0, 5, 1, 3})}});
      LU_Vum* v = m->GetModelFromNo(0);
      const MATRIX W = at(0, 0, 50);
      m->DrawBGModel(v, qedb.clip * W, W, 0);
      const std::vector<Rec> r = openHalf();
      // The specular pass: one register packet, then a full record of program 6 for each group of
      // a specular kind (5 and 3), never a continue record.
      EXPECT_EQ(kinds(r), with_texture ? "F0 F1 F0 F0 R F6 F6" : "F0 F1 F0 F0");
      bg_spec_tex = nullptr;
    });
  }
}

// ---- Cells and passes ------------------------------------------------------------------------

// The full records' programs of the frame LU_BgDraw just sent (the paths were busy, so the
// frame's records are all in that half).
std::string frameFulls() {
  const std::vector<Rec> r = decode((1 - chain_top.flip) * (chain_top.max / 2), chain_top.max / 2);
  std::string s;
  for (const Rec& x : r)
    if (x.kind == 'F' || x.kind == 'B') s += std::to_string(x.n);
  return s;
}

// Clip matrix that keeps every box inside the view (w 1, x = y = 0).
void seeEverything() {
  qedb.clip = MATRIX{};
  qedb.clip.mat[3][3] = 1.0f;
}

TEST_F(BgTest, GridWalkFindsTheCameraCellAndRange) {
  // Cells of 100 from -5 to 4 each way; chips only in columns x = 1 and 3 (a kind-0 mesh,
  // program 0) and x = -4 (kind 2, program 1), one per cell.
  struct Case {
    float eye_x;
    const char* want;  // one digit per chip drawn
  };
  const Case cases[] = {
      {-50, "00000"},   // cell -1: columns -3..1 reach x = 1
      {-100, "11111"},  // cell -2: columns -4..0 reach x = -4
      {50, "00000"},    // cell 0: r = 2 stops short of x = 3
  };
  for (const Case& c : cases) {
    bg([&] {
      datapack::Mld md;
      md.xsize = md.zsize = 10;
      md.xgrid = md.zgrid = 100;
      md.slots = {"flat", "side"};
      md.cells.resize(100);
      for (int i = 0; i < 100; ++i) {
        const int cx = i / 10 - 5, cz = i % 10 - 5;
        const float x = static_cast<float>(cx) * 100 + 50, z = static_cast<float>(cz) * 100 + 50;
        datapack::MldCell& cell = md.cells[static_cast<std::size_t>(i)];
        cell.box = {x - 50, -1, z - 50, 1, x + 50, 1, z + 50, 1};
        if (cx != 1 && cx != 3 && cx != -4) continue;
        datapack::MldPlacement p = placement(cx == -4 ? 1 : 0, 0);
        p.mat[3] = {x, 0, z, 1};
        cell.chips.push_back(p);
      }
      openMap(md, {{"flt", chaintest::groupsMesh("flath", {0})}, {"sid", chaintest::groupsMesh("sideh", {2})}});
      g_eye[0] = c.eye_x;
      g_eye[2] = 50;
      lookAlongZ(c.eye_x, 0, 50);
      seeEverything();
      LU_BgDraw();
      EXPECT_EQ(frameFulls(), c.want) << c.eye_x;
      EXPECT_NE(errors().find("DmaTimeOut"), std::string::npos);  // the busy paths' one time-out
      g_eye[0] = g_eye[2] = 0;
    }, 250.0f);
  }
}

TEST_F(BgTest, EachEnvironmentIsAPassWithItsOwnArea) {
  for (const bool hide_second : {false, true}) {
    bg([&] {
      datapack::Mld md = oneCellMap({"flat", "side", "door"}, {placement(0, 50)});
      md.version = 4;
      md.env_ids = {0x101, 0x102};
      for (int e = 0; e < 2; ++e) {
        std::vector<datapack::MldCell> grid(1);
        grid[0].chips.push_back(placement(static_cast<s16>(1 + e), 50));
        grid[0].chips.back().flag = static_cast<u8>(e);  // env 2's chip takes the other culling sense
        grid[0].box = md.cells[0].box;
        md.envs.push_back(grid);
      }
      LU_MapLocation* m = openMap(md, {{"flt", chaintest::groupsMesh("flath", {0})},
                                       {"sid", chaintest::groupsMesh("sideh", {2})},
                                       {"dor", chaintest::groupsMesh("doorh", {5})}});
      ASSERT_EQ(m->env_num(), 2);
      VmArea* a1 = VmAreaMake(nullptr, 0x101);
      VmArea* a2 = VmAreaMake(nullptr, 0x102);
      static VmWeather near_fog;  // a1's own set; a2 shows the zone's (range 250, fog 100 to 200)
      near_fog = VmWeather::default_weather;
      near_fog.bg_color_env.fog_near = 10;
      near_fog.bg_color_env.fog_far = 20;
      a1->SetCurrentWeather(&near_fog);
      a2->is_hide = hide_second;
      seeEverything();
      LU_BgDraw();
      EXPECT_EQ(frameFulls(), hide_second ? "01" : "018");
      EXPECT_EQ(m->location(), m->main_location());  // each map ends on its main table
      VmAreaDelete(0x101);
      VmAreaDelete(0x102);
    });
  }
}

TEST_F(BgTest, SendModes) {
  bg([&] {
    openMap(oneCellMap({"flat"}, {}), {{"flt", chaintest::groupsMesh("flath", {0})}});
    const int flip = chain_top.flip;
    tex_send_finished = 0;
    LU_BgDmaSend(0);  // busy: nothing
    EXPECT_EQ(chain_top.flip, flip);
    EXPECT_EQ(tex_send_finished, 0);
    LU_BgDmaSend(3);  // not a mode
    EXPECT_EQ(chain_top.flip, flip);
    LU_BgDmaSend(1);  // waits (and times out once), then sends and swaps
    EXPECT_NE(chain_top.flip, flip);
    EXPECT_EQ(tex_send_finished, 1);
    EXPECT_NE(errors().find("DmaTimeOut[100:lu_bg:"), std::string::npos) << errors();
    LU_BgDmaSend(2);  // a half went already this frame
    EXPECT_EQ(chain_top.flip, 1 - flip);
    tex_send_finished = 0;
    LU_BgDmaSend(0);  // idle now: sends
    EXPECT_EQ(chain_top.flip, flip);
  });
}

TEST_F(BgTest, MorphPhaseAndCurve) {
  bg([&] {
    // A key-frame directory "kfrm" with two curves; the hook answers t / 2 for the first.
    datapack::ResourceImage img;
    img.dir(resName("zone")).dir(resName("mode")).dir(resName("kfrm"));
    img.chunk(R::KeyFrame, resName("kf0"), std::vector<u8>(16, 0)).chunk(R::KeyFrame, resName("kf1"), std::vector<u8>(16, 0));
    img.end().end().end();
    QeResourceFile* f = restest::open(img);
    ASSERT_NE(f, nullptr);
    zonesetup::useFile(f);
    static QeResource* first = nullptr;
    first = f->FindResourceUnder(R::KeyFrame, 0);
    LU_BgHooks h;
    h.key_frame_value = [](QeResource* r, float t) { return r == first ? t / 2 : 1.0f - t; };
    LU_SetBgHooks(h);
    LU_BgDraw();  // finds the directory
    ASSERT_NE(BGKeyFrameRes, nullptr);

    datapack::Mld md = oneCellMap({"flag"}, {}, {placement(0, 50, true)});
    LU_MapLocation* m = openMap(md, {{"flg", chaintest::groupsMesh("flagh", {0})}});
    PartsData* p = m->GetPartsData(0, 0);
    qedb.neck = 2;
    float para[4] = {1, 0, 0, 0};
    p->CalcMimePara(para);
    EXPECT_TRUE(p->flag() & 0x10);
    const s32 phase = p->mime_counter() - 2;
    EXPECT_GE(phase, 0);
    EXPECT_LT(phase, 300);
    const bool is_first = ee::ptr<QeResource>(p->mime_curve()) == first;
    const float t = static_cast<float>(phase) / 300.0f;
    EXPECT_FLOAT_EQ(para[0], is_first ? t / 2 : 1.0f - t);
    EXPECT_FLOAT_EQ(para[1], 1.0f - para[0]);
    EXPECT_EQ(para[2], 0.0f);
    // The cycle wraps past 300 ticks.
    p->setMimeCounter(299);
    p->CalcMimePara(para);
    EXPECT_EQ(p->mime_counter(), 1);
    qedb.neck = 0;
    LU_SetBgHooks({});
  });
}

TEST_F(BgTest, ShipPhaseStaysAtOneThenWraps) {
  bg([&] {
    datapack::Mld md = oneCellMap({"flat"}, {placement(0, 50)});
    md.ship_flag = 1;
    LU_MapLocation* m = openMap(md, {{"flt", chaintest::groupsMesh("flath", {0})}});
    // A path word that is not zero: the ship step runs (its camera from the hook).
    le::store32(m->b_ + 64, 0x100);
    static int steps = 0;
    steps = 0;
    LU_BgHooks h;
    h.path_camera = [](u32, float, int, float mm[4][4], float eye[4]) {
      ++steps;
      for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) mm[i][j] = i == j ? 1.0f : 0.0f;
      mm[3][0] = 5;
      eye[0] = eye[1] = eye[2] = 0;
      eye[3] = 1;
    };
    LU_SetBgHooks(h);
    qedb.neck = 1;
    ship_v = 0.0009765625f;  // 2^-10: 0.999 and one step make exactly 1.0
    ship_t = 1.0f - ship_v;
    const MATRIX camera = qedb.camera;
    LU_BgDraw();
    EXPECT_FLOAT_EQ(ship_t, 1.0f);  // reaching 1.0 stays for the frame
    EXPECT_EQ(LU_GetShipPathMatrix()[3][0], 5.0f);
    EXPECT_EQ(qedb.camera.mat[3][0], camera.mat[3][0]);  // restored after the map
    LU_BgDraw();
    EXPECT_EQ(ship_t, 0.0f);  // past 1.0: the voyage starts over
    EXPECT_EQ(steps, 2);
    le::store32(m->b_ + 64, 0);
    qedb.neck = 0;
    LU_SetBgHooks({});
  });
}

// ---- Actor draw and textures -------------------------------------------------------------------

TEST_F(BgTest, ActorDrawRecordsAndFallsBackAtTheNearPlane) {
  struct Case {
    const char* name;
    std::vector<int> kinds;
    float z;     // the actor's distance along the view
    bool some;   // records expected
    bool fans;   // the near-plane fall-back draws (its triangle fans reach the GS)
  };
  const Case cases[] = {
      {"empty", {}, 50, true, false},       // register blocks, program and common record only
      {"outside", {0}, -500, false, false}, // behind the camera: nothing at all
      {"groups", {0, 0, 2}, 50, true, false},
      {"near", {0}, 8, true, true},         // the cube (16 wide) reaches in front of the near plane
  };
  for (const Case& c : cases) {
    bg([&] {
      LU_MapLocation* m = openMap(oneCellMap({"act"}, {}), {{"act", chaintest::groupsMesh("acth", c.kinds)}});
      LU_Vum* v = m->GetModelFromNo(0);
      ASSERT_NE(v, nullptr);
      dmac.stallPaths(0, 0);  // the paths idle: the draw sends as it goes
      trace.clear();
      float mat[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, c.z, 1}};
      v->ActorDraw(mat, 0x80808080u, 0x8000000064ull, 0, 0x51000, 0, 0);
      int vif1_tags = 0;
      for (const auto& t : trace.tags) vif1_tags += t.channel == 1;
      int fans = 0;
      for (const auto& p : trace.prims) fans += p.type == 5;
      EXPECT_EQ(fans > 0, c.fans) << c.name;
      if (!c.some) {
        EXPECT_EQ(vif1_tags, 0) << c.name;
        return;
      }
      const std::string k = kinds(openHalf());  // the half sent (the draw does not swap after)
      if (c.kinds.empty()) {
        EXPECT_EQ(k, "R M0 K R") << c.name;
      } else if (c.kinds.size() == 3) {
        EXPECT_EQ(k, "R M0 K F0 C F1 R") << c.name;
      }
    });
  }
}

TEST_F(BgTest, SetTextureOnAVersion4MeshPatchesEachSlot) {
  bg([&] {
    datapack::Mesh mesh = datapack::boxMesh("texh", 1.0f, {"ground", "stone"});
    mesh.opaque[0].runs[1].texture = 1;  // three texture changes: 0, 1, 0
    mesh.opaque[0].runs[2].texture = 0;
    datapack::ResourceImage img;
    img.dir(resName("zone"))
        .chunk(R::Mtx, resName("g"), texture("ground"))
        .chunk(R::Mtx, resName("s"), texture("stone"))
        .chunk(R::Vum, resName("tex"), datapack::meshBody(mesh))
        .end();
    QeResourceFile* f = restest::open(img);
    ASSERT_NE(f, nullptr);
    LU_Vum* v = LU_MeshOf(first(f, R::Vum));
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->version(), 4);
    ASSERT_GT(v->tex_reg_num(), 0);
    // One slot's index pointing past the list: it must stay as it is.
    const u8* list = ee::ptr<u8>(v->tex_reg_list());
    u8* slot0 = v->bytes() + le::load32(list);
    le::store32(slot0 + 32, 7);
    le::store64(slot0 + 20, 0x1234);
    static const u8 kStone[16] = {'s', 't', 'o', 'n', 'e'};
    QeTexInfoRes* stone = QeTexInfoOf(f->FindTexture(kStone));
    ASSERT_NE(stone, nullptr);
    v->SetTexture(stone, 0);
    EXPECT_EQ(le::load64(slot0 + 20), 0x1234u);
    ASSERT_EQ(v->tex_reg_num(), 3);
    for (s32 k = 1; k < v->tex_reg_num(); ++k) {
      u8* slot = v->bytes() + le::load32(list + 4 * k);
      const u64 tex0 = le::load64(slot + 20);
      EXPECT_EQ(le::load32(slot + 28), 7u);
      EXPECT_EQ(tex0 >> 34 & 1, 0u) << "tcc 0";
      EXPECT_EQ(tex0 >> 61 & 1, 1u) << "CLD";
      EXPECT_EQ((tex0 & 0x3FFF) / 2, stone->GetGs()->tex.addr);
    }
    EXPECT_EQ(v->tex_reattach(), 1);
    v->ReAttachTexture();
    EXPECT_EQ(v->tex_reattach(), 0);
    EXPECT_EQ(v->DoesAlphaTest(), 0);
  });
}

}  // namespace bg_test
