// A character's shadow drawn through the GS: a silhouette drawn into the 16-bit shadow buffer
// (context 2 after the shadow buffer pass), then projected down onto a flat ground tile of a
// loaded map by the mesh program's shadow entry with the subtractive blend. Only the
// silhouette darkens the tile; the floor beside the tile and the tile outside the silhouette
// keep their colours.
#include <cstdio>
#include <cstdlib>

#include "console/host/host.h"
#include "console/vu0/vu0.h"
#include "main/render/lu_frame.h"
#include "main/render/lu_shadow.h"
#include "main/render/prim_packet.h"
#include "main/render/vmem.h"
#include "tests/main/render/lu_effect_draw_fixture.h"

namespace {

using namespace effecttest;

class ShadowGolden : public EffectTest {};

// A map of 8 x 8 cells of 10 units (columns and rows -4 to 3) with the tile at the origin.
datapack::Mld tileMap() {
  datapack::Mld m;
  m.xsize = m.zsize = 8;
  m.xgrid = m.zgrid = 10;
  m.slots = {"tile"};
  m.cells.resize(64);
  for (auto& c : m.cells) c.box = {-1000, -1000, -1000, 1, 1000, 1000, 1000, 1};
  datapack::MldPlacement pl;
  pl.lod = {1000, 2000};
  pl.clip_id = -1;
  pl.mat[3] = {0, 0, 0, 1};
  m.cells[4 * 8 + 4].chips.push_back(pl);
  return m;
}

TEST_F(ShadowGolden, SilhouetteProjectedOntoAFlatGround) {
  effect([&] {
    constexpr int kSize = 64;
    const int cx = 320 - kSize / 2, cy = 224 - kSize / 2;
    auto pixel = [&](int x, int y) { return texel(0, 0, 10, cx + x, cy + y); };
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        gs.memory().writePixel(0, 0, 10, static_cast<u32>(cx + x), static_cast<u32>(cy + y), 0x80303030u);
        gs.memory().writePixel(static_cast<u32>(QeVMem::z_buff.mode), static_cast<u32>(QeVMem::z_buff.BlockAddr()), 10,
                               static_cast<u32>(cx + x), static_cast<u32>(cy + y), 0);
      }
    // The ground: one 12 x 12 strip at y 0 around the origin.
    auto vertex = [](float x, float z) {
      datapack::MeshVertex v;
      v.pos[0] = {static_cast<s16>(x * 4096), 0, static_cast<s16>(z * 4096), 0};
      v.rgba = {60, 150, 60, 128};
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
        .chunk(R::Mld, resName("map0"), datapack::mldBody(tileMap()))
        .end();
    ASSERT_NE(restest::open(img), nullptr);
    LU_Vum* model = MapManager.map[0]->GetModelFromNo(0);
    ASSERT_NE(model, nullptr);

    // The camera 10 above the origin looking down, 40 pixels a unit at depth 1.
    alignas(16) const float eye[4] = {0, -10, 0, 1}, down[4] = {0, 1, 0, 1}, up[4] = {0, 0, -1, 1};
    sceVu0CameraMatrix(qedb.camera.mat, eye, down, up);
    qedb.screen = MATRIX();
    qedb.screen.mat[0][0] = qedb.screen.mat[1][1] = 40.0f;
    qedb.screen.mat[2][0] = qedb.screen.mat[2][1] = 2048.0f;
    qedb.screen.mat[2][3] = 1.0f;
    qedb.screen.mat[3][2] = 1000.0f;
    g_eye[1] = -10;  // 10 from the character: no cached near-plane polygons

    LU_SetNormalFrameBuffer();
    gs.writeRegister(lu_gs::FRAME_1, lu_gs::Frame(QeVMem::frame_0));
    gs.writeRegister(lu_gs::ZBUF_1, lu_gs::Zbuf(1));
    gs.writeRegister(0x18, lu_gs::XyOffset(lu_gs::FrameX0(), lu_gs::FrameY0()));
    gs.writeRegister(lu_gs::SCISSOR_1, lu_gs::Scissor(0, 639, 0, 447));

    // The ground through the background's program entry 0.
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

    console::host::Image out;
    out.width = kSize;
    out.height = kSize;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        for (int k = 0; k < 3; ++k) out.pixels.push_back(static_cast<u8>(pixel(x, y) >> (8 * k)));
        out.pixels.push_back(255);
      }
    const std::string path = std::string(TZVM_RENDER_GOLDEN_DIR) + "/character_shadow.png";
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
