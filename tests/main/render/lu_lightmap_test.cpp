// Light maps: the alpha buffer's clear (its packet and what the GS makes of it) and the
// projection onto the background: which cells, models and groups take part, and when the
// scissor pass runs.
#include "main/render/lu_frame.h"
#include "main/render/lu_lightmap.h"
#include "main/render/prim_packet.h"
#include "main/render/vmem.h"
#include "tests/main/render/ground_fixture.h"
#include "tests/main/render/lu_effect_draw_fixture.h"

namespace lu_lightmap_test {

using namespace effecttest;
using namespace groundtest;

constexpr u8 kTest2 = 0x48, kAlpha2 = 0x43, kFrame2 = 0x4D, kZbuf2 = 0x4F, kXyoffset2 = 0x19, kScissor2 = 0x41,
             kTex0_2 = 0x07;

class LightMapTest : public EffectTest {
 protected:
  u32 abuff(int x, int y) const { return texel(0, QeVMem::a_buff.BlockAddr(), 4, x, y); }
  // One sprite of colour rgba over the whole alpha buffer through drawing context 2.
  static void spriteOverBuffer(u32 rgba) {
    LU_PrimPacket p(0, 8);
    p.Tag(sceGifTag::make(2, true, true, 0x206, SCE_GIF_PACKED, 2, lu_reg::RGBAQ | lu_reg::XYZF2 << 4));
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

// The grid map holds one mesh of one unit cube group whose sphere has radius 1 (a reach of 2
// from its centre), or 100 for the cell-rule cases.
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
    effect([&] {
      SCOPED_TRACE(c.name);
      QeResourceFile* f = restest::open(zoneImage(tileMesh(c.radius, c.groups), gridMap(c.placed), c.map_id).end());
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
    effect([&] {
      SCOPED_TRACE(eye_x);
      ASSERT_NE(restest::open(zoneImage(tileMesh(1, 1), gridMap({{5, 5}})).end()), nullptr);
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
    fillWindow(gs, cx, cy, kSize, 0x80303030u);

    // The tile, its sphere reaching the point.
    ASSERT_NE(restest::open(zoneImage(groundTile({40, 110, 40, 128}), gridMap({{0, 0}})).end()), nullptr);
    LU_Vum* model = MapManager.map[0]->GetModelFromNo(0);
    ASSERT_NE(model, nullptr);

    lookDownFrom10();
    g_eye[1] = -10;  // 10 from the point: no scissor pass

    frameOnBothContexts(gs);
    gs.writeRegister(lu_reg::TEX1_1, 0x60);

    // The tile through the background's program entry 0.
    chain_top.Clear();
    ASSERT_NO_FATAL_FAILURE(addGroupDraw(model->GroupBlock(LU_Vum::kOpaque, 0) + kGroupHeadBytes, qedb.screen * qedb.camera));
    chain_top.Send(dmaVif1);
    ASSERT_EQ(sceDmaSync(dmaVif1, 0, 0), 0);
    ASSERT_NE(pixel(32, 32), 0x80303030u) << "the tile is drawn";

    // The light map, drawn through context 2 into the cleared alpha buffer.
    LU_ClearAbuff();
    auto square = [](int x0, int y0, int x1, int y1, u32 rgba) {
      LU_PrimPacket p(0, 8);
      p.Tag(sceGifTag::make(2, true, true, 0x206, SCE_GIF_PACKED, 2, lu_reg::RGBAQ | lu_reg::XYZF2 << 4));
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

    expectGolden("light_map.png", picture(kSize, kSize, pixel));
  });
}

}  // namespace lu_lightmap_test
