// Light maps: the alpha buffer's clear (its packet and what the GS makes of it) and the
// projection onto the background: which cells, models and groups take part, and when the
// scissor pass runs.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "console/host/host.h"
#include "console/vu0/vu0.h"
#include "main/render/lu_frame.h"
#include "main/render/lu_lightmap.h"
#include "main/render/prim_packet.h"
#include "main/render/vmem.h"
#include "tests/main/render/lu_effect_draw_fixture.h"

namespace {

using namespace effecttest;

constexpr u8 kTest2 = 0x48, kAlpha2 = 0x43, kFrame2 = 0x4D, kZbuf2 = 0x4F, kXyoffset2 = 0x19, kScissor2 = 0x41,
             kTex0_2 = 0x07;

class LightMapTest : public EffectTest {
 protected:
  u32 abuff(int x, int y) const { return texel(0, QeVMem::a_buff.BlockAddr(), 4, x, y); }
  // One sprite of colour rgba over the whole alpha buffer through drawing context 2.
  static void spriteOverBuffer(u32 rgba) {
    LU_PrimPacket p(0, 8);
    p.Tag(sceGifTag::make(2, true, true, 0x206, SCE_GIF_PACKED, 2, lu_gif::RGBAQ | lu_gif::XYZF2 << 4));
    p.Put(rgba & 0xFF, rgba >> 8 & 0xFF, rgba >> 16 & 0xFF, rgba >> 24);
    p.Put(1920 * 16, 1920 * 16, 0, 0);
    p.Put(rgba & 0xFF, rgba >> 8 & 0xFF, rgba >> 16 & 0xFF, rgba >> 24);
    p.Put(2176 * 16, 2176 * 16, 0, 0);
    p.Close(SCE_DMA_ID_END);
    LU_SendPrimPacket(p);
  }
};

TEST_F(LightMapTest, ClearAbuffClearsAndKeepsATwoPixelBorder) {
  effect([&] {
    const int ab = QeVMem::a_buff.BlockAddr();
    for (int y = 0; y < 260; ++y)
      for (int x = 0; x < 256; ++x) gs.memory().writePixel(0, static_cast<u32>(ab), 4, static_cast<u32>(x), static_cast<u32>(y), 0xFFFFFFFFu);
    trace.clear();
    LU_ClearAbuff();
    std::vector<std::pair<u8, u64>> regs;
    for (const auto& r : trace.registers)  // the colour without the Q the GS keeps
      regs.emplace_back(r.address, r.address == 0x01 ? r.value & 0xFFFFFFFFu : r.value);
    const u64 zpage = QeVMem::z_buff.addr / 16;
    const std::vector<std::pair<u8, u64>> want = {
        {kTest2, 0},
        {kAlpha2, 0x64},
        {kFrame2, static_cast<u64>(QeVMem::a_buff.addr / 16) | u64{4} << 16},
        {kZbuf2, zpage | u64{0x31} << 24 | u64{1} << 32},
        {kXyoffset2, u64{1920 * 16} | u64{1920 * 16} << 32},
        {kScissor2, u64{255} << 16 | u64{255} << 48},
        {0x00, 0x206},  // the sprite: PRIM, then colour 0 and its corners
        {0x01, 0},
        {0x04, u64{1920 * 16} | u64{1920 * 16} << 16},
        {0x01, 0},
        {0x04, u64{2176 * 16} | u64{2176 * 16} << 16},
        {kScissor2, 2 | u64{253} << 16 | u64{2} << 32 | u64{253} << 48},
    };
    EXPECT_EQ(regs, want);
    EXPECT_EQ(abuff(0, 0), 0u);
    EXPECT_EQ(abuff(255, 255), 0u);
    EXPECT_EQ(abuff(0, 256), 0xFFFFFFFFu) << "only the 256 x 256 buffer";

    // Drawing into the buffer afterwards leaves its outer two pixels at zero.
    spriteOverBuffer(0x80402010u);
    for (int i : {0, 1, 254, 255}) {
      EXPECT_EQ(abuff(i, 128), 0u) << i;
      EXPECT_EQ(abuff(128, i), 0u) << i;
    }
    EXPECT_EQ(abuff(2, 2), 0x80402010u);
    EXPECT_EQ(abuff(253, 253), 0x80402010u);
  });
}

// The light-map draw renders the mesh from above into the alpha buffer (through the effect
// program), inside the buffer's zero border.
TEST_F(LightMapTest, LightMapDrawRendersTheMeshFromAbove) {
  effect([&] {
    QeResourceFile* f = openFile({{"lmr", datapack::boxMesh("lmrmesh", 0.25f, {})}});
    LU_Vum* v = mesh(f, "lmr");
    ASSERT_NE(v, nullptr);
    At at(0, 0, 50);
    v->LightMapDraw(at.m, 0x80808080u, 0, 0, 0x64, 0, 0x10000, 0x48);
    // The cube (4 units across, 20 below the light camera) covers the buffer's centre only.
    EXPECT_NE(abuff(128, 128), 0u);
    EXPECT_EQ(abuff(20, 128), 0u);
    EXPECT_EQ(abuff(128, 236), 0u);
  });
}

// A map of 8 x 8 cells of 10 units (columns and rows -4 to 3), one mesh of one unit cube group
// whose sphere has radius 1 (a reach of 2 from its centre), or 100 for the cell-rule cases.
struct Placed {
  float x, z;
  bool part = false;
  u8 flag = 0;
};

datapack::Mld gridMap(const std::vector<Placed>& placed) {
  datapack::Mld m;
  m.xsize = m.zsize = 8;
  m.xgrid = m.zgrid = 10;
  m.slots = {"tile"};
  m.cells.resize(64);
  for (auto& c : m.cells) c.box = {-1000, -1000, -1000, 1, 1000, 1000, 1000, 1};
  for (const Placed& p : placed) {
    auto cell = [](float f) { return static_cast<int>(std::floor(f / 10.0f)); };
    const int i = (cell(p.x) + 4) * 8 + (cell(p.z) + 4);
    datapack::MldPlacement pl;
    pl.part = p.part;
    pl.flag = p.flag;
    pl.lod = {1000, 2000};
    pl.clip_id = -1;
    pl.mat[3] = {p.x, 0, p.z, 1};
    (p.part ? m.cells[static_cast<std::size_t>(i)].parts : m.cells[static_cast<std::size_t>(i)].chips).push_back(pl);
  }
  return m;
}

datapack::Mesh tileMesh(float radius, int groups) {
  datapack::Mesh mesh = datapack::boxMesh("tileh", 1.0f, {});  // the slot "tile" at its high detail
  mesh.opaque[0].sphere = {0, 0, 0, radius};
  while (static_cast<int>(mesh.opaque.size()) < groups) mesh.opaque.push_back(mesh.opaque[0]);
  return mesh;
}

TEST_F(LightMapTest, ProjectionTakesGroupsWithinReach) {
  struct Case {
    const char* name;
    float px, pz;
    std::vector<Placed> placed;
    float radius = 1.0f;
    int groups = 1;
    const char* map_id = "map0";
    const char* records;
  };
  const Case cases[] = {
      {"a tile under the point", 5, 5, {{5, 5}}, 1, 1, "map0", "M0 F"},
      {"both groups of a tile: one full record, one continue", 5, 5, {{5.5f, 5}}, 1, 2, "map0", "M0 F C"},
      {"a centre just inside the reach", 5, 5, {{6.99f, 5}}, 1, 1, "map0", "M0 F"},
      {"a centre exactly at radius + 1", 5, 5, {{7, 5}}, 1, 1, "map0", "M0"},
      {"a tile two cells off", 5, 5, {{25, 5}}, 100, 1, "map0", "M0"},
      {"parts: plain yes, hidden and flagged no", 5, 5, {{5, 5, true}, {5, 6, true, 0x80}, {5, 4, true, 0x02}}, 1, 1,
       "map0", "M0 F"},
      // p.x / 10 = -2.5 and -2.0 both centre on column -3: columns -4 to -2.
      {"x -25: column -4 in", -25, 5, {{-35, 5}}, 100, 1, "map0", "M0 F"},
      {"x -25: column -1 out", -25, 5, {{-5, 5}}, 100, 1, "map0", "M0"},
      {"x -20: column -4 in", -20, 5, {{-35, 5}}, 100, 1, "map0", "M0 F"},
      {"x -20: column -1 out", -20, 5, {{-5, 5}}, 100, 1, "map0", "M0"},
      {"a ship map receives nothing", 5, 5, {{5, 5}}, 1, 1, "s_mp", "M0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    effect([&] {
      datapack::ResourceImage img;
      img.dir(resName("zone"))
          .chunk(R::Vum, resName("tile"), datapack::meshBody(tileMesh(c.radius, c.groups)))
          .chunk(R::Mld, resName(c.map_id), datapack::mldBody(gridMap(c.placed)))
          .end();
      QeResourceFile* f = restest::open(img);
      ASSERT_NE(f, nullptr);
      ASSERT_EQ(MapManager.map_num, 1);
      g_eye[0] = 1000;  // far from the point: no scissor pass
      trace.clear();
      const float p[3] = {c.px, 0, c.pz};
      LU_DrawBgWithLightMap(p, 0x48);
      EXPECT_EQ(vif1(trace), c.records);
      if (std::string(c.records) != "M0") {
        const auto rs = chainRecords();
        ASSERT_GE(rs.size(), 3u);
        ASSERT_EQ(rs[2].kind, 'F');
        EXPECT_EQ(rs[2].n, 4);
        EXPECT_EQ(rs[2].Row(368), (std::vector<float>{0, 0, 30000.0f, -100.0f}));
        EXPECT_EQ(rs[2].Row(304, 0), (std::vector<float>{128, 128, 128, 128})) << "the projection's colour";
        EXPECT_EQ(rs[2].Word(48), 0u) << "no register part";
      }
      EXPECT_EQ(MapManager.map[0]->location(), MapManager.map[0]->main_location());
    });
  }
}

TEST_F(LightMapTest, ScissorPassOnlyWithTheCameraClose) {
  for (float eye_x : {5.0f + 7.9f, 5.0f + 8.0f}) {
    SCOPED_TRACE(eye_x);
    effect([&] {
      datapack::ResourceImage img;
      img.dir(resName("zone"))
          .chunk(R::Vum, resName("tile"), datapack::meshBody(tileMesh(1, 1)))
          .chunk(R::Mld, resName("map0"), datapack::mldBody(gridMap({{5, 5}})))
          .end();
      ASSERT_NE(restest::open(img), nullptr);
      g_eye[0] = eye_x;
      g_eye[2] = 5;
      trace.clear();
      const float p[3] = {5, 0, 5};
      LU_DrawBgWithLightMap(p, 0x58);
      bool lm_packet = false;
      for (const auto& r : trace.registers) lm_packet |= r.address == kTex0_2 && r.value == LU_LightMapTex0();
      EXPECT_EQ(lm_packet, eye_x < 13.0f) << "the light-map scissor packet binds the alpha buffer";
    });
  }
}

// ---------------------------------------------------------------------------------------
// Through the GS

// A ground tile (12 x 12 units, green) seen from 10 above, with a light map projected down on
// it around the origin: the map holds a warm square with a red centre and a blue mark in one
// corner (which shows the projection's orientation), outside a dark border. The projection
// adds the map (clamped at its border) to the tile; the grey floor around the tile is left as
// it was.
TEST_F(LightMapTest, GoldenLightMapOnAGroundTile) {
  effect([&] {
    constexpr int kSize = 64;
    const int cx = 320 - kSize / 2, cy = 224 - kSize / 2;  // the window around the frame's centre
    auto pixel = [&](int x, int y) { return texel(0, 0, 10, cx + x, cy + y); };
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        gs.memory().writePixel(0, 0, 10, static_cast<u32>(cx + x), static_cast<u32>(cy + y), 0x80303030u);
        gs.memory().writePixel(static_cast<u32>(QeVMem::z_buff.mode), static_cast<u32>(QeVMem::z_buff.BlockAddr()), 10,
                               static_cast<u32>(cx + x), static_cast<u32>(cy + y), 0);
      }

    // The tile: one strip at y 0 from -6 to 6, its sphere reaching the point.
    auto vertex = [](float x, float z) {
      datapack::MeshVertex v;
      v.pos[0] = {static_cast<s16>(x * 4096), 0, static_cast<s16>(z * 4096), 0};
      v.rgba = {40, 110, 40, 128};
      return v;
    };
    datapack::Mesh tile = datapack::boxMesh("tileh", 1.0f, {});
    datapack::MeshRun strip;
    strip.type = 4;
    strip.textured = false;
    strip.v = {vertex(-6, -6), vertex(6, -6), vertex(-6, 6), vertex(6, 6)};
    tile.opaque[0].runs = {strip};
    tile.opaque[0].sphere = {0, 0, 0, 8.5f};
    tile.opaque[0].min = {-6, -0.1f, -6, 1};
    tile.opaque[0].max = {6, 0.1f, 6, 1};
    datapack::ResourceImage img;
    img.dir(resName("zone"))
        .chunk(R::Vum, resName("tile"), datapack::meshBody(tile))
        .chunk(R::Mld, resName("map0"), datapack::mldBody(gridMap({{0, 0}})))
        .end();
    ASSERT_NE(restest::open(img), nullptr);
    LU_Vum* model = MapManager.map[0]->GetModelFromNo(0);
    ASSERT_NE(model, nullptr);

    // The camera 10 above the origin looking down (+y), 40 pixels a unit at depth 1.
    alignas(16) const float eye[4] = {0, -10, 0, 1}, down[4] = {0, 1, 0, 1}, up[4] = {0, 0, -1, 1};
    sceVu0CameraMatrix(qedb.camera.mat, eye, down, up);
    qedb.screen = MATRIX();
    qedb.screen.mat[0][0] = qedb.screen.mat[1][1] = 40.0f;
    qedb.screen.mat[2][0] = qedb.screen.mat[2][1] = 2048.0f;
    qedb.screen.mat[2][3] = 1.0f;
    qedb.screen.mat[3][2] = 1000.0f;
    g_eye[1] = -10;  // 10 from the point: no scissor pass

    // Context 2 on the frame; context 1 likewise, where the projection draws.
    LU_SetNormalFrameBuffer();
    gs.writeRegister(lu_gs::FRAME_1, lu_gs::Frame(QeVMem::frame_0));
    gs.writeRegister(lu_gs::ZBUF_1, lu_gs::Zbuf(1));
    gs.writeRegister(0x18, lu_gs::XyOffset(lu_gs::FrameX0(), lu_gs::FrameY0()));  // XYOFFSET_1
    gs.writeRegister(lu_gs::SCISSOR_1, lu_gs::Scissor(0, 639, 0, 447));
    gs.writeRegister(lu_gs::TEX1_1, 0x60);

    // The tile through the background's program entry 0.
    chain_top.Clear();
    auto* mcd = static_cast<LU_LoadMCDTag*>(chain_top.GetDmaBuff(sizeof(LU_LoadMCDTag)));
    ASSERT_TRUE(mcd && mcd->SetMicroCode(0));
    chain_top.AddTag(mcd);
    auto* common = static_cast<LU_Vu1CommonTag*>(chain_top.GetDmaBuff(sizeof(LU_Vu1CommonTag)));
    common->SetRegData(VECTOR(0, 0, 0, 0.1f), VECTOR(4095, 4095, 0, 4095));
    chain_top.AddTag(common);
    MATRIX unit, colour, light;
    unit.Unit();
    colour.mat[3][0] = colour.mat[3][1] = colour.mat[3][2] = colour.mat[3][3] = 1.0f;
    auto* rec = static_cast<LU_AllocInfo*>(chain_top.GetDmaBuff(sizeof(LU_AllocInfo)));
    rec->SetModelData(0, model->GroupBlock(LU_Vum::kOpaque, 0) + kGroupHeadBytes);
    rec->SetRegData(0x5060A, 0x8000000064ull, 0);
    rec->SetMatrix(qedb.screen * qedb.camera, unit, colour, light);
    rec->SetVector(VECTOR(255, 0, 0, 255), VECTOR());
    chain_top.AddTag(rec);
    chain_top.Send(dmaVif1);
    ASSERT_EQ(sceDmaSync(dmaVif1, 0, 0), 0);
    ASSERT_NE(pixel(32, 32), 0x80303030u) << "the tile is drawn";

    // The light map, drawn through context 2 into the cleared alpha buffer.
    LU_ClearAbuff();
    auto square = [](int x0, int y0, int x1, int y1, u32 rgba) {
      LU_PrimPacket p(0, 8);
      p.Tag(sceGifTag::make(2, true, true, 0x206, SCE_GIF_PACKED, 2, lu_gif::RGBAQ | lu_gif::XYZF2 << 4));
      const u32 r = rgba & 0xFF, g = rgba >> 8 & 0xFF, b = rgba >> 16 & 0xFF, a = rgba >> 24;
      p.Put(r, g, b, a);
      p.Put(static_cast<u32>((1920 + x0) * 16), static_cast<u32>((1920 + y0) * 16), 0, 0);
      p.Put(r, g, b, a);
      p.Put(static_cast<u32>((1920 + x1) * 16), static_cast<u32>((1920 + y1) * 16), 0, 0);
      p.Close(SCE_DMA_ID_END);
      LU_SendPrimPacket(p);
    };
    square(40, 40, 216, 216, 0x80306080u);
    square(104, 104, 152, 152, 0x80000080u);
    square(56, 56, 88, 88, 0x80800000u);

    const float p[3] = {0, 0, 0};
    LU_DrawBgWithLightMap(p, 0x8000000048ull);
    EXPECT_EQ(pixel(2, 2), 0x80303030u) << "the floor beside the tile is left as it was";

    console::host::Image out;
    out.width = kSize;
    out.height = kSize;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x)
        for (int k = 0; k < 4; ++k) out.pixels.push_back(static_cast<u8>(pixel(x, y) >> (8 * k)));
    const std::string path = std::string(TZVM_RENDER_GOLDEN_DIR) + "/light_map.png";
    std::string error;
    const char* update = std::getenv("TZVM_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
      ASSERT_TRUE(console::host::writePng(path, out, error)) << error;
      std::printf("wrote %s\n", path.c_str());
      return;
    }
    const auto expected = console::host::readPng(path, error);
    ASSERT_TRUE(expected) << error << " (run with TZVM_UPDATE_GOLDEN=1 to write the picture)";
    const auto diff = console::host::compareImages(*expected, out);
    EXPECT_TRUE(diff.same) << diff.message;
  });
}

}  // namespace
