// Light maps: the alpha buffer's clear (its packet and what the GS makes of it) and the
// projection onto the background: which cells, models and groups take part, and when the
// scissor pass runs.
#include <cmath>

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
      // Both leave the chain cleared behind them or holding only the projection.
      EXPECT_EQ(chain_top.db_mode, 0);
    });
  }
}

}  // namespace
