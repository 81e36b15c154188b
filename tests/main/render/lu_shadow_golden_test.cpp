// Character shadows on a loaded map: which chips, parts and groups around the character take
// the projection and with what colour (the records it puts on the chain), the summon shadow's
// colour and strength, and the silhouette drawn through the GS: drawn into the 16-bit shadow
// buffer (context 2 after the shadow buffer pass), then projected down onto a flat ground tile
// by the mesh program's shadow entry with the subtractive blend. Only the silhouette darkens
// the tile; the floor beside the tile and the tile outside the silhouette keep their colours.
#include "main/render/lu_frame.h"
#include "main/render/lu_shadow.h"
#include "main/render/prim_packet.h"
#include "main/render/vmem.h"
#include "tests/main/render/ground_fixture.h"
#include "tests/main/render/lu_effect_draw_fixture.h"
#include "tools/datapack/sef.h"

namespace lu_shadow_golden_test {

using namespace effecttest;
using namespace groundtest;

class ShadowGolden : public EffectTest {};

class ShadowSelection : public EffectTest {
 protected:
  // Opens a zone of one map whose slot "tile" is `tile`, and a Sef record; the file stays
  // open for the run.
  QeResourceFile* openZone(const datapack::Mld& map, const datapack::Mesh& tile, const datapack::SefFile& sef = {},
                           const char* map_id = "map0") {
    QeSefInstall();
    QeResourceFile* f =
        restest::open(zoneImage(tile, map, map_id).chunk(datapack::kTypeSef, resName("sef0"), datapack::sefChunk(sef)).end());
    EXPECT_NE(f, nullptr);
    EXPECT_EQ(MapManager.map_num, 1);
    return f;
  }
  static QeSefRes* sefOf(QeResourceFile* f) {
    QeResource* r = f ? f->FindResourceMine(QeResource::Sef, resName("sef0")) : nullptr;
    return r && r->IsKindOf(&QeSefRes::classQeSefRes) ? static_cast<QeSefRes*>(r) : nullptr;
  }
};

// A tile whose opaque groups have the given kinds; each group's box reaches 100 units every
// way, so the cells around the character decide alone.
datapack::Mesh kindsTile(std::vector<u32> kinds) {
  datapack::Mesh m = datapack::boxMesh("tileh", 1.0f, {});
  const datapack::MeshGroup cube = m.opaque[0];
  m.opaque.clear();
  for (u32 k : kinds) {
    datapack::MeshGroup g = cube;
    g.kind = k;
    g.min = {-100, -100, -100, 1};
    g.max = {100, 100, 100, 1};
    m.opaque.push_back(g);
  }
  return m;
}

// Which placements and groups around the character take the shadow: the first group drawn of a
// placement's model gets the full record of entry 5 (F5), every further one a continue (C).
TEST_F(ShadowSelection, ChipsPartsAndGroupsThatReceive) {
  struct Case {
    const char* name;
    std::vector<Placed> placed;
    std::vector<u32> kinds = {0};
    float x = 5;
    const char* records = "F5";
    const char* map_id = "map0";
  };
  const Case cases[] = {
      {"a chip", {{5, 5}}},
      {"a chip with flag bit 7", {{5, 5, false, 0x80}}, {0}, 5, ""},
      {"a chip with flag bits 1-2: only parts look at them", {{5, 5, false, 0x06}}},
      {"a part", {{5, 5, true}}},
      {"a part with flag bit 7", {{5, 5, true, 0x80}}, {0}, 5, ""},
      {"a part with flag bit 1", {{5, 5, true, 0x02}}, {0}, 5, ""},
      {"a part with flag bit 2", {{5, 5, true, 0x04}}, {0}, 5, ""},
      {"a part with flag bit 0", {{5, 5, true, 0x01}}},
      {"a chip and a part: each placement starts its own record", {{5, 5}, {6, 5, true}}, {0}, 5, "F5 F5"},
      {"a ship's route map", {{5, 5}}, {0}, 5, "", "s_mp"},
      {"the ship itself receives", {{5, 5}}, {0}, 5, "F5", "ship"},
      {"group kinds 0, 2, 3 and 5 receive", {{5, 5}}, {0, 2, 3, 5}, 5, "F5 C C C"},
      {"group kind 1", {{5, 5}}, {1}, 5, ""},
      {"group kind 4", {{5, 5}}, {4}, 5, ""},
      {"group kind 6", {{5, 5}}, {6}, 5, ""},
      {"group kind 7", {{5, 5}}, {7}, 5, ""},
      {"group kind 8 and beyond", {{5, 5}}, {8}, 5, ""},
      {"receiving groups among the others", {{5, 5}}, {1, 2, 4, 5}, 5, "F5 C"},
      // x / 10 = -2.0 on a grid line counts as column -3: columns -4 to -2 are searched.
      {"x -20: column -4 in", {{-35, 5}}, {0}, -20},
      {"x -20: column -1 out", {{-5, 5}}, {0}, -20, ""},
      {"x -25: column -4 in", {{-35, 5}}, {0}, -25},
      {"x 20: column 1 in", {{15, 5}}, {0}, 20},
      {"x 20: column 3 in", {{35, 5}}, {0}, 20},
  };
  for (const Case& c : cases) {
    effect([&] {
      SCOPED_TRACE(c.name);  // inside: the body runs on the EE's thread
      ASSERT_NE(openZone(gridMap(c.placed), kindsTile(c.kinds), {}, c.map_id), nullptr);
      chain_top.Clear();
      MATRIX lmap;
      lmap.Unit();
      float pos[4] = {c.x, 0, 5, 1};
      _ShadowDraw(lmap, pos, 0.5f, 0x80102030u);
      const std::vector<Record> rs = chainRecords();
      EXPECT_EQ(kinds(rs), c.records);
      if (!rs.empty() && rs[0].kind == 'F') {
        EXPECT_EQ(rs[0].Row(304), (std::vector<float>{0x30, 0x20, 0x10, 64})) << "the colour, 128 x the strength";
        EXPECT_EQ(rs[0].Row(368), (std::vector<float>{0, 0, 30000.0f, -100.0f}));
      }
      EXPECT_EQ(MapManager.map[0]->location(), MapManager.map[0]->main_location());
    });
  }
}

// The summon shadow takes its colour from the Sef record when the record's flag bit 3 is set
// (grey otherwise, and without a record), and always draws at strength 1.5 (192), whatever
// strength it is handed.
TEST_F(ShadowSelection, SummonShadowColourAndStrength) {
  struct Case {
    const char* name;
    u8 flags;
    bool with_record;
    std::vector<float> colour;
  };
  const Case cases[] = {
      {"flag bit 3: the record's colour", 0x08, true, {0x33, 0x22, 0x11, 192}},
      {"other flags: grey", 0x01 | 0x02 | 0x04, true, {128, 128, 128, 192}},
      {"no record: grey", 0x08, false, {128, 128, 128, 192}},
  };
  for (const Case& c : cases) {
    effect([&] {
      SCOPED_TRACE(c.name);  // inside: the body runs on the EE's thread
      datapack::SefFile sef;
      sef.flags = c.flags;
      sef.shadow_color = 0xFF112233u;  // the top byte is not taken
      QeResourceFile* f = openZone(gridMap({{5, 5}}), kindsTile({0}), sef);
      ASSERT_NE(f, nullptr);
      QeSefRes* res = sefOf(f);
      ASSERT_NE(res, nullptr);
      g_eye[0] = 1000;  // far away: no cached near-plane polygons
      chain_top.Clear();
      float pos[4] = {5, 0, 5, 1};
      LU_ShadowMappingSummon(pos, c.with_record ? res : nullptr, 0.25f, nullptr, 1.0f);
      const std::vector<Record> rs = chainRecords();
      ASSERT_EQ(kinds(rs), "M0 K F5");
      EXPECT_EQ(rs[2].Row(304), c.colour);
    });
  }
}

TEST_F(ShadowGolden, SilhouetteProjectedOntoAFlatGround) {
  effect([&] {
    constexpr int kSize = 64;
    const int cx = 320 - kSize / 2, cy = 224 - kSize / 2;
    auto pixel = [&](int x, int y) { return texel(0, 0, 10, cx + x, cy + y); };
    fillWindow(gs, cx, cy, kSize, 0x80303030u);
    // The ground: one 12 x 12 strip at y 0 around the origin.
    ASSERT_NE(restest::open(zoneImage(groundTile({60, 150, 60, 128}), gridMap({{0, 0}})).end()), nullptr);
    LU_Vum* model = MapManager.map[0]->GetModelFromNo(0);
    ASSERT_NE(model, nullptr);

    lookDownFrom10();
    g_eye[1] = -10;  // 10 from the character: no cached near-plane polygons

    frameOnBothContexts(gs);

    // The ground through the background's program entry 0.
    chain_top.Clear();
    ASSERT_NO_FATAL_FAILURE(addGroupDraw(model->GroupBlock(LU_Vum::kOpaque, 0) + kGroupHeadBytes, qedb.screen * qedb.camera));
    chain_top.Send(dmaVif1);
    ASSERT_EQ(sceDmaSync(dmaVif1, 0, 0), 0);
    const u32 ground = pixel(32, 32);
    ASSERT_NE(ground, 0x80303030u) << "the tile is drawn";

    // The silhouette: an L of two bars (its orientation shows in the projection), drawn
    // in context 2 into the cleared shadow buffer.
    chain_top.Clear();
    LU_AddShadowFrameBuffer();
    chain_top.Send(dmaVif1);
    ASSERT_EQ(sceDmaSync(dmaVif1, 0, 0), 0);
    auto bar = [](int x0, int y0, int x1, int y1) {
      LU_PrimPacket p(0, 8);
      p.Tag(sceGifTag::make(2, true, true, 0x206, SCE_GIF_PACKED, 2, lu_reg::RGBAQ | lu_reg::XYZF2 << 4));
      p.Put(0x50, 0x50, 0x50, 0x80);
      p.Put(static_cast<u32>((2048 + x0) * 16), static_cast<u32>((2048 + y0) * 16), 0, 0);
      p.Put(0x50, 0x50, 0x50, 0x80);
      p.Put(static_cast<u32>((2048 + x1) * 16), static_cast<u32>((2048 + y1) * 16), 0, 0);
      p.Close(SCE_DMA_ID_END);
      LU_SendPrimPacket(p);
    };
    bar(-40, -40, -20, 40);
    bar(-40, 20, 40, 40);

    // Straight down, the character's extent 3.6 (scale 2).
    chain_top.Clear();
    float pos[4] = {0, 0, 0, 1};
    float l_vec[4] = {0, -1, 0, 0};
    LU_ShadowMapping(pos, 2.0f, 1.0f, l_vec);
    chain_top.Send(dmaVif1);
    ASSERT_EQ(sceDmaSync(dmaVif1, 0, 0), 0);
    EXPECT_EQ(pixel(2, 2), 0x80303030u) << "the floor beside the tile is left as it was";
    EXPECT_EQ(pixel(32 + 20, 32 - 20) & 0xFFFFFF, ground & 0xFFFFFF) << "the tile outside the silhouette";
    int darker = 0;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) darker += (pixel(x, y) & 0xFF00) < (ground & 0xFF00) && (pixel(x, y) & 0xFF) < (ground & 0xFF);
    EXPECT_GT(darker, 40) << "the silhouette darkens the tile";

    expectGolden("character_shadow.png", picture(kSize, kSize, pixel, true));
  });
}

}  // namespace lu_shadow_golden_test
