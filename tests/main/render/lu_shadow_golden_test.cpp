// A character's shadow drawn through the GS: a silhouette drawn into the 16-bit shadow buffer
// (context 2 after the shadow buffer pass), then projected down onto a flat ground tile of a
// loaded map by the mesh program's shadow entry with the subtractive blend. Only the
// silhouette darkens the tile; the floor beside the tile and the tile outside the silhouette
// keep their colours.
#include "main/render/lu_frame.h"
#include "main/render/lu_shadow.h"
#include "main/render/prim_packet.h"
#include "main/render/vmem.h"
#include "tests/main/render/ground_fixture.h"
#include "tests/main/render/lu_effect_draw_fixture.h"

namespace {

using namespace effecttest;
using namespace groundtest;

class ShadowGolden : public EffectTest {};

TEST_F(ShadowGolden, SilhouetteProjectedOntoAFlatGround) {
  effect([&] {
    constexpr int kSize = 64;
    const int cx = 320 - kSize / 2, cy = 224 - kSize / 2;
    auto pixel = [&](int x, int y) { return texel(0, 0, 10, cx + x, cy + y); };
    fillWindow(gs, cx, cy, kSize, 0x80303030u);
    // The ground: one 12 x 12 strip at y 0 around the origin.
    const datapack::Mesh tile = groundTile({60, 150, 60, 128});
    datapack::ResourceImage img;
    img.dir(resName("zone"))
        .chunk(R::Vum, resName("tile"), datapack::meshBody(tile))
        .chunk(R::Mld, resName("map0"), datapack::mldBody(gridMap({{0, 0}})))
        .end();
    ASSERT_NE(restest::open(img), nullptr);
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
      p.Tag(sceGifTag::make(2, true, true, 0x206, SCE_GIF_PACKED, 2, lu_gif::RGBAQ | lu_gif::XYZF2 << 4));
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

}  // namespace
