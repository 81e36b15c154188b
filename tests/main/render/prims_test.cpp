// Shape animations, ring and distortion primitives, and the debug and sky drawers: their GIF
// packets through the DMA path (tags, registers, drawn primitives) and, for one shape and one
// ring, the pictures they leave in the frame buffer compared with committed images.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "console/bytes/bytes.h"
#include "console/dma/dma.h"
#include "console/ee/ee.h"
#include "console/gs/gs.h"
#include "console/host/host.h"
#include "main/core/diag.h"
#include "main/render/chain.h"
#include "main/render/db.h"
#include "main/render/debug_prims.h"
#include "main/render/ring.h"
#include "main/render/shape_anm.h"
#include "main/render/texture.h"
#include "main/render/vmem.h"
#include "tests/main/core/res_fixture.h"
#include "tests/main/render/golden.h"
#include "tests/main/render/warnings.h"
#include "tools/datapack/anm.h"
#include "tools/datapack/mtx.h"

namespace prims_test {

using datapack::AnmCell;
using datapack::AnmFile;
using datapack::anmRectCell;
using Words = std::vector<u32>;

using rendertest::warnings;

// The game's frame layout: 448 x 384 draw buffer at block 0, Z buffer at page 0xC4 (PSMZ24),
// the alpha work buffer after the display buffer.
constexpr int kFrameW = 448, kFrameH = 384;

// A local-to-screen matrix that scales the plane by s and puts its origin at the screen's
// centre (2048, 2048) with depth z; w stays w.
struct Mat {
  float m[4][4];
};
Mat screenMatrix(float s, float z = 100.0f, float w = 1.0f) {
  return {{{s * w, 0, 0, 0}, {0, s * w, 0, 0}, {0, 0, w, 0}, {2048 * w, 2048 * w, z * w, w}}};
}

class PrimsTest : public ::testing::Test {
 protected:
  PrimsTest() {
    dmac.setTrace(&trace);
    sceDmaReset(1);
  }
  ~PrimsTest() override {
    for (u32 t : {QeResource::Mtx, QeResource::Ysh, QeResource::Anm}) QeRegisterResClass(t, nullptr);
    LU_SetGifRingHooks({});
  }

  void run(const std::function<void()>& body) {
    restest::run([&] {
      rendertest::captureWarnings();
      QeInitVMem();
      LU_EnableGifTagTransfer();
      InitDMA();
      qedb = QeDB();
      qedb.InitFrameBuffer(QeDB::FBMODE_INGAME);
      ShapeAnm::now_id = 0;
      trace.clear();
      body();
      rendertest::releaseWarnings();
    });
  }

  // The drawing environment as the swap leaves it (context 1 on the draw buffer), cleared.
  void clearFrame() {
    auto* env = static_cast<QeDrawEnv*>(QeGetMem(sizeof(QeDrawEnv), MEM_WORK));
    ASSERT_NE(env, nullptr);
    std::memcpy(static_cast<void*>(env), &qedb.draw_env, sizeof(QeDrawEnv));
    ASSERT_EQ(sceDmaSend(sceDmaGetChan(SCE_DMA_GIF), env), 0) << dmac.lastError();
    QeFreeMem(env);
    gs.writeRegister(0x14, 0);  // TEX1_1: nearest, unless a primitive sets it
    trace.clear();
  }

  u32 pixel(int x, int y) const {
    return gs.memory().readPixel(0, 0, kFrameW / 64, static_cast<u32>(x), static_cast<u32>(y));
  }
  console::host::Image frameImage() const {
    return rendertest::picture(kFrameW, kFrameH, [this](int x, int y) { return pixel(x, y); });
  }
  void expectGolden(const char* name) { rendertest::expectGolden(name, frameImage()); }

  // GIF-channel DMA tags (by default only those read from the scratchpad, leaving out
  // texture uploads) and the GIF tags of path 3 that start primitives, as sent.
  std::vector<console::dma::Trace::Tag> gifTags(bool scratchpad_only = true) const {
    std::vector<console::dma::Trace::Tag> out;
    for (const auto& t : trace.tags)
      if (t.channel == SCE_DMA_GIF && (!scratchpad_only || (t.tagAddress >> 28) == 7)) out.push_back(t);
    return out;
  }
  std::vector<sceGifTag> primTags() const {
    std::vector<sceGifTag> out;
    for (const auto& g : trace.gifTags)
      if (g.path == 3 && g.tag.pre()) out.push_back(g.tag);
    return out;
  }
  std::vector<std::pair<u8, u64>> regs() const {
    std::vector<std::pair<u8, u64>> out;
    for (const auto& r : trace.registers) out.emplace_back(r.address, r.value);
    return out;
  }
  // Quadword i of the scratchpad from byte `base`.
  static Words spr(u32 base, int i) {
    Words w(4);
    std::memcpy(w.data(), ee::scratchpad() + base + 16 * i, 16);
    return w;
  }

  console::gs::Gs gs;
  console::dma::Controller dmac{&gs};
  console::dma::Trace trace;
};

// ---------------------------------------------------------------------------------------
// Shape animations

std::string n16(const char* s) {
  std::string n(s);
  n.resize(16, '\0');
  return n;
}

// 16 x 16 32-bit texture: a colour ramp, opaque.
datapack::MtxTexture spriteTexture() {
  datapack::MtxTexture t;
  t.name = n16("fx/spark");
  t.bitmap_mode = 4;
  t.width = t.height = 16;
  for (u32 y = 0; y < 16; ++y)
    for (u32 x = 0; x < 16; ++x) t.pixels.push_back(0x80000000u | (x * 16) | (y * 16) << 8 | 0x400000u);
  return t;
}

std::vector<u8> anmImage(const AnmFile& a, bool texture = true) {
  restest::ResourceImage img;
  img.dir(restest::resName("eff0"));
  if (texture) img.chunk(QeResource::Mtx, restest::resName("spk0"), datapack::mtxChunk(spriteTexture()));
  img.chunk(QeResource::Anm, restest::resName("anm0"), datapack::anmChunk(a));
  img.end();
  return img.bytes();
}

// Opens the image; its Anm resource opens as the renderer's class, which prepares it.
QeResource* openAnm(const std::vector<u8>& img) {
  QeResourceFile* f = restest::open(img);
  return f ? f->FindResourceMine(QeResource::Anm, restest::resName("anm0")) : nullptr;
}

AnmFile oneShape(std::vector<AnmCell> cells) {
  AnmFile a;
  a.texture = n16("fx/spark");
  a.tex0 = 0x1234;
  a.shapes.push_back({std::move(cells)});
  return a;
}

TEST_F(PrimsTest, OpenRelocatesShapesAndBindsTheTexture) {
  run([&] {
    AnmFile a = oneShape({anmRectCell(0, 0, 8, 8, 0, 0, 16, 16)});
    a.shapes.push_back({{anmRectCell(0, 0, 4, 4, 0, 0, 8, 8), anmRectCell(4, 0, 8, 4, 8, 0, 16, 8)}});
    QeResource* r = openAnm(anmImage(a));
    ASSERT_NE(r, nullptr);
    ShapeAnm s = QeAnmShape(r);
    const u8* p = static_cast<const u8*>(r->GetData());
    EXPECT_EQ(s.ShapeNum(), 2);
    EXPECT_EQ(le::load32(p + 28), ee::addr(p) + 36);            // shape 0 right after the table
    EXPECT_EQ(le::load32(p + 32), ee::addr(p) + 36 + 4 + 52);   // shape 1 after one cell
    int n = 0;
    EXPECT_EQ(s.Cells(1, &n), p + 36 + 56 + 4);
    EXPECT_EQ(n, 2);
    QeTexInfoRes* t = s.Texture();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(std::memcmp(t->name, n16("fx/spark").data(), 16), 0);
    for (int i = 4; i < 16; ++i) EXPECT_EQ(p[i], 0) << "the name is gone";
    // TEX0 from the texture's area: 16 x 16 PSMCT32, TCC 1, CLD 1.
    EXPECT_EQ(s.Tex0(), QeAnmTex0(t));
    t->SendTexture();
    const u64 tex0 = QeAnmTex0(t);
    EXPECT_EQ(tex0 & 0x3FFF, static_cast<u64>(t->GetGs()->tex.BlockAddr()));
    EXPECT_EQ(tex0 >> 14, u64{4} << 12 | u64{4} << 16 | u64{1} << 20 | u64{1} << 47);

    // A sprite in a subdirectory finds its texture in the root of its tree.
    restest::ResourceImage nested;
    nested.dir(restest::resName("root"));
    nested.chunk(QeResource::Mtx, restest::resName("spk1"), datapack::mtxChunk(spriteTexture()));
    nested.dir(restest::resName("sub0"));
    nested.chunk(QeResource::Anm, restest::resName("anm1"),
                 datapack::anmChunk(oneShape({anmRectCell(0, 0, 8, 8, 0, 0, 16, 16)})));
    nested.end();
    nested.end();
    ASSERT_NE(restest::open(nested), nullptr);
    QeResource* inner = FindResource(QeResource::Anm, restest::resName("anm1"));
    ASSERT_NE(inner, nullptr);
    ASSERT_NE(inner->GetParent(), inner->GetRootParent());
    EXPECT_EQ(inner->GetRuntimeClass(), &QeAnmRes::classQeAnmRes);
    ASSERT_NE(QeAnmShape(inner).Texture(), nullptr);
    EXPECT_EQ(QeAnmShape(inner).Texture()->GetParent(), inner->GetRootParent());

    // No texture anywhere: the stored TEX0 stays and the address is 0.
    QeResource* bare = openAnm(anmImage(oneShape({anmRectCell(0, 0, 8, 8, 0, 0, 16, 16)}), false));
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(QeAnmShape(bare).Texture(), nullptr);
    EXPECT_EQ(QeAnmShape(bare).Tex0(), 0x1234u);
  });
}

TEST_F(PrimsTest, DamagedShapeTablesAreRefused) {
  struct Case {
    const char* what;
    std::function<void(std::vector<u8>&)> damage;
    int shapes;        // ShapeNum after opening
    bool shape0_ok;
  };
  // Offsets into the image: directory 32 bytes, then the Anm chunk header (16), payload at 48.
  constexpr std::size_t P = 48;
  const Case cases[] = {
      {"negative shape count", [](std::vector<u8>& b) { le::store32(&b[P + 24], 0xFFFFFFFFu); }, 0, false},
      {"table past the payload", [](std::vector<u8>& b) { le::store32(&b[P + 24], 100000); }, 0, false},
      {"shape past the payload", [](std::vector<u8>& b) { le::store32(&b[P + 28], 0x10000); }, 1, false},
      {"shape inside the table", [](std::vector<u8>& b) { le::store32(&b[P + 28], 8); }, 1, false},
      {"cells past the payload", [](std::vector<u8>& b) { le::store32(&b[P + 32], 1000); }, 1, false},
      {"negative cell count", [](std::vector<u8>& b) { le::store32(&b[P + 32], 0x80000000u); }, 1, false},
      {"sound", [](std::vector<u8>&) {}, 1, true},
  };
  run([&] {
    for (const Case& k : cases) {
      SCOPED_TRACE(k.what);
      std::vector<u8> img = anmImage(oneShape({anmRectCell(0, 0, 8, 8, 0, 0, 16, 16)}), false);
      k.damage(img);
      warnings().clear();
      QeResource* r = openAnm(img);
      ASSERT_NE(r, nullptr);
      ShapeAnm s = QeAnmShape(r);
      EXPECT_EQ(s.ShapeNum(), k.shapes);
      int n = 0;
      EXPECT_EQ(s.Cells(0, &n) != nullptr, k.shape0_ok);
      EXPECT_EQ(warnings().empty(), k.shape0_ok) << warnings();
      const u32 before = ShapeAnm::now_id;
      trace.clear();
      s.Draw(0, 0x80808080u, 0x44, 0);
      EXPECT_EQ(ShapeAnm::now_id, before + (k.shape0_ok ? 1 : 0));
      EXPECT_EQ(gifTags().size(), k.shape0_ok ? 1u : 0u);
    }
  });
}

TEST_F(PrimsTest, OneCellPacketIsTwentyFourQuadwords) {
  run([&] {
    QeResource* r = openAnm(anmImage(oneShape({anmRectCell(-2, -1, 2, 1, 0, 0, 16, 8, 0x80604020u)})));
    ASSERT_NE(r, nullptr);
    ShapeAnm s = QeAnmShape(r);
    const Mat m = screenMatrix(10.0f);
    ShapeAnm::SetMatrix(m.m);
    trace.clear();
    s.Draw(0, 0x80808080u, 0x44, 0.5f);
    EXPECT_EQ(ShapeAnm::now_id, 1u);
    const auto tags = gifTags();
    ASSERT_EQ(tags.size(), 1u);
    EXPECT_EQ(tags[0].qwc, 23);  // 9 + 11 + 3
    EXPECT_EQ(tags[0].id, SCE_DMA_ID_END);
    EXPECT_EQ(tags[0].tagAddress & 0x3FFF, 0u);  // now_id 0: the first half

    const u64 tex0 = QeAnmShape(r).Tex0();
    const u64 z = 0xC4 | u64{1} << 24;  // Z buffer page, PSMZ24
    // The header, the cell colour; the trailer after the four corners.
    std::vector<std::pair<u8, u64>> want = {
        {0x01, 0x80808080u}, {0x42, 0x44}, {0x4E, z | u64{1} << 32}, {0x3B, 0x0000008000008080ull},
        {0x47, 0x7060A}, {0x06, tex0}, {0x14, 0x60}, {0x08, 0}, {0x01, 0x80604020u}};
    auto got = regs();
    // Skip the texture's own upload, which comes first.
    while (!got.empty() && !(got.front().first == 0x01 && got.front().second == 0x80808080u)) got.erase(got.begin());
    ASSERT_GE(got.size(), want.size() + 1 + 8 + 2);
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i], want[i]) << i;
    EXPECT_EQ(got[9], (std::pair<u8, u64>{0x00, 0x155}));
    EXPECT_EQ(got[got.size() - 2], (std::pair<u8, u64>{0x4E, z}));
    EXPECT_EQ(got.back(), (std::pair<u8, u64>{0x42, 0x48}));

    // The corners as packed: UV x 16, then XYZF2 = (x, y, z + zoff, w) x 16.
    const Words expect[8] = {
        {0, 0, 0, 0},        {(2048 - 20) * 16, (2048 - 10) * 16, 1608, 16},
        {256, 0, 0, 0},      {(2048 + 20) * 16, (2048 - 10) * 16, 1608, 16},
        {256, 128, 0, 0},    {(2048 + 20) * 16, (2048 + 10) * 16, 1608, 16},
        {0, 128, 0, 0},      {(2048 - 20) * 16, (2048 + 10) * 16, 1608, 16}};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(spr(0, 13 + i), expect[i]) << i;
    EXPECT_EQ(trace.prims.size(), 2u);  // the fan's two triangles

    // A stalled path is reported with the sprite's source and reset; the draw still goes out.
    dmac.stallPaths(0x3, 1);
    trace.clear();
    warnings().clear();
    QeAnmShape(r).Draw(0, 0x80808080u, 0x44, 0.5f);
    EXPECT_NE(warnings().find("DmaTimeOut[3:lu_shape:"), std::string::npos) << warnings();
    EXPECT_EQ(trace.prims.size(), 2u);
  });
}

TEST_F(PrimsTest, CornersOffScreenSuppressTheRestOfTheCell) {
  struct Case {
    const char* what;
    int out;            // first corner outside (4: none)
    std::size_t prims;  // triangles drawn
  };
  const Case cases[] = {{"all inside", 4, 2}, {"fourth corner out", 3, 1}, {"third corner out", 2, 0},
                        {"first corner out", 0, 0}};
  run([&] {
    for (const Case& k : cases) {
      SCOPED_TRACE(k.what);
      AnmCell c = anmRectCell(0, 0, 10, 10, 0, 0, 16, 16);
      if (k.out < 4) c.v[k.out].x = -5000 * 16;  // left of x = 0 on screen
      QeResource* r = openAnm(anmImage(oneShape({c})));
      ASSERT_NE(r, nullptr);
      const Mat m = screenMatrix(1.0f);
      ShapeAnm::SetMatrix(m.m);
      const u32 half = (ShapeAnm::now_id & 1) * 0x2000;
      trace.clear();
      QeAnmShape(r).Draw(0, 0x80808080u, 0x44, 0);
      EXPECT_EQ(trace.prims.size(), k.prims);
      for (int j = 0; j < 4; ++j) {
        const Words xyz = spr(half, 14 + 2 * j);
        EXPECT_EQ(xyz[3] == 0x8000u, j >= k.out) << "corner " << j;
      }
    }
  });
}

TEST_F(PrimsTest, DepthOffsetAccumulatesPerCellAndColoursModulate) {
  run([&] {
    QeResource* r = openAnm(anmImage(oneShape({anmRectCell(0, 0, 1, 1, 0, 0, 1, 1, 0x80808080u),
                                               anmRectCell(0, 0, 1, 1, 0, 0, 1, 1, 0x40FF2080u),
                                               anmRectCell(0, 0, 1, 1, 0, 0, 1, 1, 0xFFFFFFFFu)})));
    ASSERT_NE(r, nullptr);
    const Mat m = screenMatrix(1.0f, 10.0f);
    ShapeAnm::SetMatrix(m.m);
    QeAnmShape(r).Draw(0, 0x80808080u, 0x44, 1.0f);
    // Cells are displaced by 1, 2 and 3 along z; each cell is 11 quadwords after the header.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(spr(0, 10 + 11 * k + 4)[2], static_cast<u32>((10 + k + 1) * 16)) << k;

    struct Case {
      u32 draw;
      u32 want[3];  // the cells' RGBAQ
    };
    const Case cases[] = {
        {0x80808080u, {0x80808080u, 0x40FF2080u, 0xFFFFFFFFu}},  // neutral: unchanged
        {0x40404040u, {0x40404040u, 0x207F1040u, 0x7F7F7F7Fu}},  // half
        {0xFF80FF00u, {0xFF80FF00u, 0x7FFF3F00u, 0xFFFFFF00u}},  // products over 255 clamp
    };
    for (const Case& k : cases) {
      ShapeAnm::SetMatrix(m.m);
      const u32 half = (ShapeAnm::now_id & 1) * 0x2000;
      QeAnmShape(r).Draw(0, k.draw, 0x44, 0);
      for (int c = 0; c < 3; ++c) EXPECT_EQ(spr(half, 10 + 11 * c + 1)[0], k.want[c]) << std::hex << k.draw << " cell " << c;
      EXPECT_EQ(spr(half, 2)[0], k.draw);  // the draw colour itself in the header
    }
  });
}

TEST_F(PrimsTest, LargeShapesGoOutInPacketsThatFitTheirHalf) {
  run([&] {
    std::vector<AnmCell> cells;
    for (int i = 0; i < 50; ++i) cells.push_back(anmRectCell(i, 0, i + 1, 1, 0, 0, 1, 1));
    QeResource* r = openAnm(anmImage(oneShape(cells)));
    ASSERT_NE(r, nullptr);
    const Mat m = screenMatrix(1.0f);
    ShapeAnm::SetMatrix(m.m);
    trace.clear();
    std::memset(ee::scratchpad(), 0xCD, ee::kScratchpadSize);
    QeAnmShape(r).Draw(0, 0x80808080u, 0x44, 0.25f);
    EXPECT_EQ(ShapeAnm::now_id, 2u);
    const auto tags = gifTags();
    ASSERT_EQ(tags.size(), 2u);
    EXPECT_EQ(tags[0].qwc, 12 + 11 * 45);  // 507 quadwords after the tag: 508 of the 512
    EXPECT_EQ(tags[1].qwc, 12 + 11 * 5);
    EXPECT_EQ(tags[1].tagAddress & 0x3FFF, 0x2000u);
    EXPECT_EQ(trace.prims.size(), 100u);
    // Nothing was written past the first half's packet.
    EXPECT_EQ(spr(0, 508), (Words{0xCDCDCDCDu, 0xCDCDCDCDu, 0xCDCDCDCDu, 0xCDCDCDCDu}));
    // The depth offset carries on into the second packet: cell 45 is raised 46 times.
    EXPECT_EQ(spr(0x2000, 10 + 4)[2], static_cast<u32>((100.0f + 46 * 0.25f) * 16));

    // An index outside the list draws nothing and keeps now_id.
    trace.clear();
    for (int bad : {-1, 1, 1000}) QeAnmShape(r).Draw(bad, 0x80808080u, 0x44, 0);
    EXPECT_EQ(ShapeAnm::now_id, 2u);
    EXPECT_TRUE(gifTags().empty());
  });
}

TEST_F(PrimsTest, ShapeAnimationPicture) {
  run([&] {
    AnmFile a;
    a.texture = n16("fx/spark");
    a.shapes.push_back({{anmRectCell(-6, -6, 6, 6, 0, 0, 16, 16),
                         anmRectCell(2, 2, 10, 10, 0, 0, 16, 16, 0x80204080u),
                         anmRectCell(-10, 4, -2, 12, 4, 4, 12, 12, 0x40808080u)}});
    QeResource* r = openAnm(anmImage(a));
    ASSERT_NE(r, nullptr);
    clearFrame();
    Mat m = screenMatrix(8.0f, 50.0f);
    m.m[0][1] = 2.0f;  // a slight shear
    ShapeAnm::SetMatrix(m.m);
    QeAnmShape(r).Draw(0, 0x80808080u, 0x44, 1.0f);
    ASSERT_EQ(dmac.lastError(), "");
    EXPECT_NE(pixel(kFrameW / 2, kFrameH / 2), 0u);
    expectGolden("shape_anm.png");
  });
}

// ---------------------------------------------------------------------------------------
// Rings and distortions

TEST_F(PrimsTest, RingBandsSegmentsAndCaps) {
  struct Case {
    const char* what;
    bool distortion;
    int seg, n;
    std::size_t bands;
    u32 nloop;
  };
  const Case cases[] = {
      {"seg 4", false, 4, 2, 1, 10},          {"five radii: three bands", false, 8, 5, 3, 18},
      {"one radius: nothing", false, 8, 1, 0, 0}, {"seg 0: nothing", false, 0, 3, 0, 0},
      {"seg capped at 125", false, 400, 2, 1, 252}, {"distortion seg capped at 83", true, 400, 2, 1, 168},
      {"distortion seg 4", true, 4, 3, 2, 10},
  };
  run([&] {
    float radius[5] = {10, 20, 30, 40, 50};
    int color[5] = {static_cast<int>(0x80808080u), 0x40404040, 0x20202020, 0x10101010, 0x08080808};
    Mat m = screenMatrix(1.0f);
    for (const Case& k : cases) {
      SCOPED_TRACE(k.what);
      trace.clear();
      if (k.distortion) {
        LU_DrawDistortionRing(m.m, k.seg, k.n, radius, color, 0x80808080u, 0x44, 0, 1.0f);
      } else {
        LU_DrawRing(m.m, k.seg, k.n, radius, color, 0x80808080u, 0x44, 0);
      }
      const auto prims = primTags();
      ASSERT_EQ(prims.size(), k.bands);
      for (const sceGifTag& t : prims) {
        EXPECT_EQ(t.nloop(), k.nloop);
        EXPECT_EQ(t.prim(), k.distortion ? 0x5Cu : 0x4Cu);
        EXPECT_EQ(t.nreg(), k.distortion ? 3u : 2u);
      }
      std::size_t band_tags = 0;
      for (const auto& t : gifTags()) {
        EXPECT_LE(t.qwc, 511) << "a band's packet fits the first 8 KiB";
        if (t.qwc != 9) ++band_tags;  // the frame copy's packet is 9 quadwords
      }
      EXPECT_EQ(band_tags, k.bands);
      // Every band closes with TEST_1 = 0x70000.
      if (k.bands) {
        EXPECT_EQ(regs().back(), (std::pair<u8, u64>{0x47, 0x70000}));
      }
      EXPECT_EQ(trace.prims.size(), k.bands * (k.nloop - 2));
    }
  });
}

TEST_F(PrimsTest, RingColoursAreModulatedAndClamped) {
  run([&] {
    float radius[2] = {10, 20};
    int color[2] = {static_cast<int>(0x004080FFu), static_cast<int>(0x80808080u)};
    Mat m = screenMatrix(1.0f);
    LU_DrawRing(m.m, 4, 2, radius, color, 0x8080FFFFu, 0x44, 0);
    // Quadword 5 is vertex 0's RGBAQ (tag, GIF tag, two A+D, GIF tag before it).
    EXPECT_EQ(spr(0, 5), (Words{255, 255, 64, 0}));
    EXPECT_EQ(spr(0, 7), (Words{255, 255, 128, 128}));
    EXPECT_EQ(regs().front(), (std::pair<u8, u64>{0x47, 0x51001}));
    EXPECT_EQ(regs()[1], (std::pair<u8, u64>{0x42, 0x44}));
  });
}

TEST_F(PrimsTest, RingTrianglesWithACornerOutsideAreDropped) {
  run([&] {
    float radius[2] = {900, 1300};  // the outer edge leaves the 1024..3192 box on every side
    int color[2] = {static_cast<int>(0x80808080u), static_cast<int>(0x80808080u)};
    Mat m = screenMatrix(1.0f);
    LU_DrawRing(m.m, 16, 2, radius, color, 0x80808080u, 0x44, 0);
    ASSERT_FALSE(trace.prims.empty());
    EXPECT_LT(trace.prims.size(), 32u);
    for (const auto& p : trace.prims) {
      for (int i = 0; i < 3; ++i) {
        EXPECT_GT(p.v[i].x, 1024u * 16);
        EXPECT_LT(p.v[i].x, 3192u * 16);
        EXPECT_GT(p.v[i].y, 1024u * 16);
        EXPECT_LT(p.v[i].y, 3192u * 16);
      }
    }
    // A far ring (w 2500: w x 16 reaches the no-kick bit) is still drawn.
    trace.clear();
    float near_r[2] = {10, 20};
    Mat far = screenMatrix(1.0f, 100.0f, 2500.0f);
    LU_DrawRing(far.m, 8, 2, near_r, color, 0x80808080u, 0x44, 0);
    EXPECT_EQ(trace.prims.size(), 16u);
    EXPECT_EQ(spr(0, 6)[3], static_cast<u32>(2500 * 16) & ~0x8000u);
    EXPECT_EQ(spr(0, 10)[3], static_cast<u32>(2500 * 16) & ~0x8000u);
  });
}

TEST_F(PrimsTest, FrameCopyAndDistortionParticle) {
  run([&] {
    clearFrame();
    // A pattern in the frame: vertical stripes of 4 pixels.
    for (int y = 150; y < 240; ++y)
      for (int x = 180; x < 270; ++x)
        gs.memory().writePixel(0, 0, kFrameW / 64, static_cast<u32>(x), static_cast<u32>(y),
                               (x / 4) % 2 ? 0x80F04010u : 0x80104080u);
    trace.clear();
    ASSERT_TRUE(LU_BitBltBuffer());
    const int ab = QeVMem::a_buff.BlockAddr();
    const u64 bw = kFrameW / 64;
    EXPECT_EQ(regs(), (std::vector<std::pair<u8, u64>>{
                          {0x50, bw << 16 | static_cast<u64>(ab) << 32 | bw << 48},
                          {0x52, u64{kFrameW} | u64{kFrameH} << 32},
                          {0x51, 0},
                          {0x53, 2},
                          {0x3F, 1},
                          {0x06, static_cast<u64>(ab) | bw << 14 | u64{9} << 26 | u64{9} << 30},
                          {0x47, 0x51001},
                          {0x08, 2 | 2 << 2 | u64{kFrameW - 1} << 14 | u64{kFrameH - 1} << 34}}));
    EXPECT_EQ(gs.memory().readPixel(0, static_cast<u32>(ab), bw, 200, 200), pixel(200, 200));

    // shift 0 redraws the picture under the particle unchanged.
    const console::host::Image before = frameImage();
    Mat m = screenMatrix(40.0f);
    trace.clear();
    LU_DrawDistParticle(m.m, 0x80808080u, 0.0f, 0.0f);
    EXPECT_EQ(regs().front(), (std::pair<u8, u64>{0x42, 0x44}));
    EXPECT_EQ(trace.prims.size(), 4u);
    const auto same = console::host::compareImages(before, frameImage(), 0, false);  // colour; alpha is the source's
    EXPECT_TRUE(same.same) << same.message;
    // A shift moves the stripes.
    LU_DrawDistParticle(m.m, 0x80808080u, 0.05f, 0.0f);  // two pixels
    EXPECT_FALSE(console::host::compareImages(before, frameImage(), 0, false).same);
    EXPECT_EQ(regs().back(), (std::pair<u8, u64>{0x47, 0x70000}));

    // A particle whose centre is off the box draws nothing.
    trace.clear();
    Mat off = screenMatrix(40.0f);
    off.m[3][0] = 1000.0f;
    LU_DrawDistParticle(off.m, 0x80808080u, 0.0f, 0.0f);
    EXPECT_TRUE(trace.prims.empty());

    // Without GS memory for the copy (the alpha buffer released) nothing is drawn.
    QeVMem::ReleaseABuff();
    trace.clear();
    EXPECT_FALSE(LU_BitBltBuffer());
    float radius[2] = {10, 20};
    int color[2] = {static_cast<int>(0x80808080u), static_cast<int>(0x80808080u)};
    LU_DrawDistortionRing(m.m, 8, 2, radius, color, 0x80808080u, 0x44, 0, 1.0f);
    EXPECT_TRUE(gifTags().empty());
  });
}

TEST_F(PrimsTest, RingPicture) {
  run([&] {
    clearFrame();
    float radius[4] = {20, 40, 60, 70};
    int color[4] = {static_cast<int>(0x00FF4020u), static_cast<int>(0x80FF8040u),
                    static_cast<int>(0x8040FF80u), static_cast<int>(0x00202080u)};
    Mat m = screenMatrix(2.0f);
    m.m[1][1] = 1.5f;  // an ellipse
    LU_DrawRing(m.m, 24, 4, radius, color, 0x80808080u, 0x44, 0);
    ASSERT_EQ(dmac.lastError(), "");
    expectGolden("ring.png");
  });
}

// ---------------------------------------------------------------------------------------
// Debug and sky drawers

TEST_F(PrimsTest, SphereLinesAndCircle) {
  run([&] {
    Mat m = screenMatrix(50.0f);
    struct Case {
      int nlon, nlat;
      std::vector<u16> packets;  // QWC of each packet
    };
    const Case cases[] = {{4, 3, {2 + 5 * 12}}, {17, 12, {2 + 5 * 204}}, {41, 5, {2 + 5 * 204, 2 + 5 * 1}},
                          {0, 5, {}}, {5, -1, {}}};
    for (const Case& k : cases) {
      SCOPED_TRACE(k.nlon * 1000 + k.nlat);
      trace.clear();
      LU_DrawShpere(m.m, 1.0f, k.nlon, k.nlat);
      std::vector<u16> qwc;
      for (const auto& t : gifTags()) qwc.push_back(t.qwc);
      EXPECT_EQ(qwc, k.packets);
      const std::size_t patches = k.nlon > 0 && k.nlat > 0 ? static_cast<std::size_t>(k.nlon * k.nlat) : 0;
      EXPECT_EQ(primTags().size(), patches);
      EXPECT_EQ(trace.prims.size(), 3 * patches);
    }

    trace.clear();
    float p[5][4] = {{0, 0, 0, 1}, {1, 0, 0, 1}, {1, 1, 0, 1}, {0, 1, 0, 1}, {9, 9, 9, 9}};
    LU_DrawQuadLine(m.m, p, 0x80FF0000u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(p[4][i], p[0][i]);
    EXPECT_EQ(trace.prims.size(), 4u);
    EXPECT_EQ(regs().front(), (std::pair<u8, u64>{0x01, 0x80FF0000u}));

    trace.clear();
    LU_DrawCircle(m.m, 0x8000FF00u);
    ASSERT_EQ(primTags().size(), 1u);
    EXPECT_EQ(primTags()[0].nloop(), 9u);
    EXPECT_EQ(trace.prims.size(), 8u);

    trace.clear();
    float a[4] = {0, 0, 0, 1}, b[4] = {1, 1, 0, 1};
    LU_DrawLine(m.m, a, b, 0x80FFFFFFu);
    ASSERT_EQ(trace.prims.size(), 1u);
    EXPECT_EQ(trace.prims[0].v[0].x, 2048u * 16);
    EXPECT_EQ(trace.prims[0].v[1].x, 2098u * 16);
    b[0] = 100;  // off the box: the line is dropped
    trace.clear();
    LU_DrawLine(m.m, a, b, 0x80FFFFFFu);
    EXPECT_TRUE(trace.prims.empty());
  });
}

TEST_F(PrimsTest, WireframeAndNormalNeedEveryPointOnScreen) {
  run([&] {
    // Camera at the origin looking down +z; screen: 100 pixels per unit at distance 1.
    qedb.camera.Unit();
    qedb.screen = MATRIX{};
    qedb.screen.mat[0][0] = 100;
    qedb.screen.mat[1][1] = 100;
    qedb.screen.mat[2][0] = 2048;
    qedb.screen.mat[2][1] = 2048;
    qedb.screen.mat[2][3] = 1;
    qedb.screen.mat[2][2] = 1;
    float a[4] = {0, 0, 5, 1}, b[4] = {1, 0, 5, 1}, c[4] = {0, 1, 5, 1};
    trace.clear();
    _DrawWireframe(a, b, c, 0x80FFFFFFu);
    EXPECT_EQ(trace.prims.size(), 3u);
    trace.clear();
    _DrawNormalVector(a, b, c, 0x80FFFFFFu);
    ASSERT_EQ(trace.prims.size(), 1u);
    // The centre (0.33, 0.33, 4.95) and the normal (0, 0, -1) towards the camera.
    EXPECT_NEAR(static_cast<double>(trace.prims[0].v[0].x), (2048 + 100 * 0.33 / 4.95) * 16, 1.0);
    float behind[4] = {0, 1, -5, 1};
    trace.clear();
    _DrawWireframe(a, b, behind, 0x80FFFFFFu);
    _DrawNormalVector(a, b, behind, 0x80FFFFFFu);
    EXPECT_TRUE(trace.prims.empty());
    EXPECT_TRUE(gifTags().empty());
  });
}

// The drawable square runs from 0 to 0x10000 in 1/16 pixel with both ends included; a corner
// a sixteenth of a pixel outside it, or nearer than w = 1, drops the whole triangle.
TEST_F(PrimsTest, WireframeCornersOnTheSquaresEdgesAreDrawn) {
  run([&] {
    // One pixel per unit at distance 1 about the screen's centre: x = 2048 + X / Z.
    qedb.camera.Unit();
    qedb.screen = MATRIX{};
    qedb.screen.mat[0][0] = 1;
    qedb.screen.mat[1][1] = 1;
    qedb.screen.mat[2][0] = 2048;
    qedb.screen.mat[2][1] = 2048;
    qedb.screen.mat[2][2] = 1;
    qedb.screen.mat[2][3] = 1;
    struct Case {
      const char* what;
      float corner[4];
      bool drawn;
    };
    const Case cases[] = {
        {"x at 0x10000", {2048, 0, 1, 1}, true},
        {"x past 0x10000", {2048.0625f, 0, 1, 1}, false},
        {"y at 0x10000", {0, 2048, 1, 1}, true},
        {"y past 0x10000", {0, 2048.0625f, 1, 1}, false},
        {"x at 0", {-2048, 0, 1, 1}, true},
        {"x below 0", {-2048.0625f, 0, 1, 1}, false},
        {"y below 0", {0, -2048.0625f, 1, 1}, false},
        {"w below 1", {0, 0, 0.9375f, 1}, false},
    };
    for (const Case& k : cases) {
      SCOPED_TRACE(k.what);
      float a[4] = {k.corner[0], k.corner[1], k.corner[2], k.corner[3]};
      float b[4] = {1, 0, 1, 1}, c[4] = {0, 1, 1, 1};
      trace.clear();
      _DrawWireframe(a, b, c, 0x80FFFFFFu);
      EXPECT_EQ(primTags().size(), k.drawn ? 1u : 0u);
    }
  });
}

TEST_F(PrimsTest, CelestialSphereBandsThroughTheRing) {
  run([&] {
    Mat m = screenMatrix(100.0f);
    float color[3][4] = {{0, 0, 255, 128}, {255, 255, 255, 128}, {400, -5, 0, 128}};
    struct Case {
      const char* what;
      int seg, n;
      float key[3];
      std::size_t bands;
      u32 nloop;
    };
    const Case cases[] = {
        {"seg 40 draws 31", 40, 2, {-1.0f, -0.9f, 0}, 1, 64},
        {"keys 0.05 apart: one step", 8, 2, {0.0f, 0.05f, 0}, 1, 18},
        {"falling keys: one step", 8, 2, {0.5f, -0.5f, 0}, 1, 18},
        {"absurd keys are bounded", 4, 2, {0.0f, 1e30f, 0}, 256, 10},
        {"two intervals", 8, 3, {-1.0f, -0.5f, 0.0f}, 12, 18},
    };
    for (const Case& k : cases) {
      SCOPED_TRACE(k.what);
      float key[3] = {k.key[0], k.key[1], k.key[2]};
      trace.clear();
      LU_DrawCelestialSphere(m.m, 1.0f, k.n, k.seg, color, key);
      ASSERT_EQ(dmac.lastError(), "");
      const auto prims = primTags();
      EXPECT_EQ(prims.size(), k.bands);
      for (const sceGifTag& t : prims) {
        EXPECT_EQ(t.nloop(), k.nloop);
        EXPECT_EQ(t.prim(), 0xCu);
      }
      // The ring carries a cnt tag per band and the closing end tag.
      const auto tags = gifTags(false);
      ASSERT_EQ(tags.size(), k.bands + 1);
      for (std::size_t i = 0; i < k.bands; ++i) {
        EXPECT_EQ(tags[i].id, SCE_DMA_ID_CNT);
        EXPECT_EQ(tags[i].qwc, 3 + 2 * k.nloop);
      }
      EXPECT_EQ(tags.back().id, SCE_DMA_ID_END);
      EXPECT_EQ(tags.back().qwc, 0);
      sceDmaEnv env;
      sceDmaGetEnv(&env);
      EXPECT_EQ(env.mfd, 0u) << "ring mode is left";
    }
    // Colours are truncated and kept to bytes: the last key's (400, -5, 0) in the last case.
    bool seen = false;
    for (const auto& p : trace.prims)
      for (int i = 0; i < 3; ++i) seen = seen || (p.v[i].r == 255 && p.v[i].g == 0);
    EXPECT_TRUE(seen);

    // With the skeletal library's hand-over installed, the bands and the closing tag go to it
    // in order.
    static std::vector<std::string> log;
    log.clear();
    LU_GifRingHooks hooks;
    hooks.set_mfifo = [](int ch) { log.push_back("set" + std::to_string(ch)); };
    hooks.kick = [](void* packet, int qwc, int ch) {
      const u8 id = static_cast<const u8*>(packet)[3];
      log.push_back((id == SCE_DMA_ID_CNT ? "cnt" : id == SCE_DMA_ID_END ? "end" : "?") + std::to_string(qwc) +
                    "/" + std::to_string(ch));
    };
    hooks.free_mfifo = [](int ch) { log.push_back("free" + std::to_string(ch)); };
    LU_SetGifRingHooks(hooks);
    float key[2] = {0.0f, 0.1f};
    trace.clear();
    LU_DrawCelestialSphere(m.m, 1.0f, 2, 4, color, key);
    EXPECT_EQ(log, (std::vector<std::string>{"set1", "cnt24/1", "end1/1", "free1"}));
    EXPECT_TRUE(gifTags(false).empty());
  });
}

}  // namespace prims_test
