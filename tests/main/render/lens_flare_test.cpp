// Lens flares: opening an Lfd body (texture look-up, refused elements), where the elements
// land on the flare line, their size and alpha under the flare power, the screen tint, and the
// packet of one element, through the GS with a rasterised depth buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "console/bytes/bytes.h"
#include "console/ee/ee.h"
#include "main/render/db.h"
#include "main/render/lens_flare.h"
#include "main/render/lu_occlusion.h"
#include "main/render/shape_anm.h"
#include "main/render/texture.h"
#include "main/render/vmem.h"
#include "tests/main/render/lu_occlusion_fixture.h"
#include "tools/datapack/lfd.h"
#include "tools/datapack/mtx.h"
#include "tools/mkdata/sample.h"

namespace lens_flare_test {

using namespace occtest;
using datapack::LfdElement;
using datapack::LfdFile;
using datapack::lfdRectCell;

std::string n16(const char* s) {
  std::string n(s);
  n.resize(16, '\0');
  return n;
}

// 16 x 16 32-bit texture, opaque mid grey.
datapack::MtxTexture flareTexture() {
  datapack::MtxTexture t;
  t.name = n16("fx/flare");
  t.bitmap_mode = 4;
  t.width = t.height = 16;
  t.pixels.assign(256, 0x80606060u);
  return t;
}

LfdElement element(int trans, bool is_scale, std::vector<datapack::LfdCell> cells) {
  LfdElement e;
  e.trans = trans;
  e.is_scale = is_scale;
  e.cells = std::move(cells);
  return e;
}

// One 16 x 16 cell around the centre.
datapack::LfdCell square(u32 col = 0x80808080u) { return lfdRectCell(-8, -8, 8, 8, 0, 0, 16, 16, col); }

LfdFile flare(std::vector<LfdElement> elements) {
  LfdFile f;
  f.texture = n16("fx/flare");
  f.tex0 = 0x1234;
  f.elements = std::move(elements);
  return f;
}

std::vector<u8> image(const std::vector<u8>& lfd, bool texture = true) {
  restest::ResourceImage img;
  img.dir(restest::resName("eff0"));
  if (texture) img.chunk(QeResource::Mtx, restest::resName("tx00"), datapack::mtxChunk(flareTexture()));
  img.chunk(QeResource::Lfd, restest::resName("lf00"), lfd);
  img.end();
  return img.bytes();
}

QeLfdRes* open(const std::vector<u8>& img) {
  QeResourceFile* f = restest::open(img);
  QeResource* r = f ? f->FindResourceMine(QeResource::Lfd, restest::resName("lf00")) : nullptr;
  return r && r->IsKindOf(&QeLfdRes::classQeLfdRes) ? static_cast<QeLfdRes*>(r) : nullptr;
}

class LensFlareTest : public OcclusionTest {
 protected:
  // The flare vertices the GS took (XYZF2 at the greatest depth, unlike the depth copy's), as
  // (x, y) in 1/16 pixels.
  std::vector<std::pair<u32, u32>> corners() const {
    std::vector<std::pair<u32, u32>> out;
    for (const auto& r : trace.registers)
      if (r.address == 0x04 && (r.value >> 32 & 0xFFFFFF) == 0xFFFFFF) out.emplace_back(static_cast<u32>(r.value & 0xFFFF), static_cast<u32>(r.value >> 16 & 0xFFFF));
    return out;
  }
  // The RGBAQ of each cell: leaves out the packet's opening neutral one and the depth copy's.
  std::vector<u32> cellColours() const {
    std::vector<u32> out;
    for (const auto& r : trace.registers)
      if (r.address == 0x01 && r.value != 0x808080 && static_cast<u32>(r.value) != 0x80808080u) out.push_back(static_cast<u32>(r.value));
    return out;
  }
  void resetTint() { std::memset(qedb.add_flare_color, 0, 3); }
};

TEST_F(LensFlareTest, OpenFindsTheTextureAndRefusesBrokenElements) {
  run([&] {
    QeLfdRes* r = open(image(datapack::lfdChunk(flare({element(0, false, {square()})}))));
    ASSERT_NE(r, nullptr);
    LU_LensFlare f = r->Flare();
    QeTexInfoRes* t = f.Texture();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(f.Tex0(), QeAnmTex0(t));
    EXPECT_NE(f.Element(0), nullptr);

    // No texture of that name: TEX0 kept, nothing drawn and no tint, whatever the light.
    QeLfdRes* bare = open(image(datapack::lfdChunk(flare({element(0, false, {square()})})), false));
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->Flare().Texture(), nullptr);
    EXPECT_EQ(bare->Flare().Tex0(), 0x1234u);
    resetTint();
    trace.clear();
    bare->Flare().Draw(2048, 2048, 32, 0, 1.0f, 0x80808080u, 0x80808080u);
    EXPECT_FALSE(gifTraffic());
    EXPECT_EQ(qedb.add_flare_color[0], 0);

    // Element records that do not fit the body, or hold more cells than one packet.
    std::vector<datapack::LfdCell> cells92(92, square()), cells93(93, square());
    const std::vector<u8> good = datapack::lfdChunk(flare({element(0, false, cells92), element(0, false, cells93),
                                                           element(0, false, {square()})}));
    struct Case {
      const char* what;
      std::function<void(std::vector<u8>&)> damage;
      std::vector<bool> usable;
    } cases[] = {
        {"as written: 92 cells usable, 93 refused", [](std::vector<u8>&) {}, {true, false, true}},
        {"offset past the end", [](std::vector<u8>& b) { le::store32(b.data() + 36, static_cast<u32>(b.size())); },
         {true, false, false}},
        {"offset into the table", [](std::vector<u8>& b) { le::store32(b.data() + 28, 28); }, {false, false, true}},
        {"negative cell count", [&](std::vector<u8>& b) { le::store32(b.data() + le::load32(b.data() + 36), 0xFFFFFFFFu); },
         {true, false, false}},
        {"cells past the end", [&](std::vector<u8>& b) { le::store32(b.data() + le::load32(b.data() + 36), 2); },
         {true, false, false}},
        {"table larger than the body", [](std::vector<u8>& b) { le::store32(b.data() + 24, 0x10000000u); },
         {}},
    };
    for (Case& c : cases) {
      std::vector<u8> body = good;
      c.damage(body);
      QeLfdRes* d = open(image(body));
      ASSERT_NE(d, nullptr) << c.what;
      LU_LensFlare lf = d->Flare();
      ASSERT_EQ(lf.ShapeNum(), static_cast<int>(c.usable.size())) << c.what;
      for (std::size_t i = 0; i < c.usable.size(); ++i)
        EXPECT_EQ(lf.Element(static_cast<int>(i)) != nullptr, c.usable[i]) << c.what << " element " << i;
    }
  });
}

TEST_F(LensFlareTest, ElementsAlongTheFlareLineAndTheTint) {
  run([&] {
    qedb.aspect_y = 1.0f;
    QeLfdRes* r = open(image(datapack::lfdChunk(
        flare({element(0, false, {square()}), element(128, false, {square()}), element(256, false, {square()}),
               element(-128, false, {square()})}))));
    ASSERT_NE(r, nullptr);
    // Cleared depth: power 1. Corner 0 of each element lies at its centre less 8 pixels.
    struct Case {
      int x, y;
      float rate;
      std::vector<std::pair<int, int>> centres;  // elements 0 to 3
      u8 tint;                                  // each of R, G, B added for sc_col 0x80808080
    } cases[] = {
        // At the centre every element lies there; f is 1 and k = trunc(128 x rate).
        {2048, 2048, 1.0f, {{2048, 2048}, {2048, 2048}, {2048, 2048}, {2048, 2048}}, 128},
        {2048, 2048, 0.5f, {{2048, 2048}, {2048, 2048}, {2048, 2048}, {2048, 2048}}, 64},
        // 100 right, 50 down: 128 at the centre, 256 at the mirror point, -128 beyond the light.
        // l = 111.8, f = 0.621, s = 79, k = 79, 128 x 79 / 128 = 79.
        {2148, 2098, 1.0f, {{2148, 2098}, {2048, 2048}, {1948, 1998}, {2248, 2148}}, 79},
        // 295 pixels or more from the centre (224, 192 off): no tint.
        {2272, 2240, 1.0f, {{2272, 2240}, {2048, 2048}, {1824, 1856}, {2496, 2432}}, 0},
    };
    for (const Case& c : cases) {
      resetTint();
      trace.clear();
      r->Flare().Draw(c.x, c.y, 32, 0, c.rate, 0x80808080u, 0x80808080u);
      const auto v = corners();
      ASSERT_EQ(v.size(), 16u) << c.x << "," << c.y;
      for (int e = 0; e < 4; ++e) {
        EXPECT_EQ(v[static_cast<std::size_t>(4 * e)].first, static_cast<u32>(c.centres[static_cast<std::size_t>(e)].first * 16 - 128))
            << c.x << " element " << e;
        EXPECT_EQ(v[static_cast<std::size_t>(4 * e)].second,
                  static_cast<u32>(c.centres[static_cast<std::size_t>(e)].second * 16 - 128))
            << c.x << " element " << e;
      }
      EXPECT_EQ(qedb.add_flare_color[0], c.tint) << c.x;
      EXPECT_EQ(qedb.add_flare_color[1], c.tint) << c.x;
      EXPECT_EQ(qedb.add_flare_color[2], c.tint) << c.x;
      EXPECT_EQ(qedb.add_flare_color[3], 128) << c.x;
    }
    // The screen test: x = 2048 + W/2 passes, one more does not; likewise y.
    for (auto [x, y, drawn] : {std::tuple{2272, 2048, true}, std::tuple{2273, 2048, false},
                               std::tuple{1824, 2048, true}, std::tuple{1823, 2048, false},
                               std::tuple{2048, 2240, true}, std::tuple{2048, 2241, false}}) {
      trace.clear();
      r->Flare().Draw(x, y, 32, 0, 1.0f, 0x80808080u, 0x80808080u);
      EXPECT_EQ(!corners().empty(), drawn) << x << "," << y;
      if (!drawn) {
        EXPECT_FALSE(gifTraffic()) << x << "," << y;
      }
    }
    // The sprites reached the frame: additive over black at the light's element.
    EXPECT_NE(pixel(224, 192) & 0xFFFFFF, 0u);
  });
}

TEST_F(LensFlareTest, PowerScalesAlphaSizeAndTint) {
  run([&] {
    qedb.aspect_y = 0.75f;
    QeLfdRes* r = open(image(datapack::lfdChunk(
        flare({element(0, true, {square(0x80808080u)}), element(0, false, {square(0x40FF2010u)})}))));
    ASSERT_NE(r, nullptr);
    // The left half of the light's 32 x 32 region is behind a wall nearer than the light: the
    // wall reaches the pixel left of the light, which holds 16 of the 32 sample columns.
    wall(0, 0, 223, kFrameH, 5000);
    const float power = LU_CalcFlarePower(2048, 2048, 32, 1000);
    ASSERT_EQ(power, 0.5f);
    resetTint();
    trace.clear();
    r->Flare().Draw(2048, 2048, 32, 1000, 1.0f, 0x80808080u, 0x80808080u);
    const auto v = corners();
    ASSERT_EQ(v.size(), 8u);
    // is_scale: w = 32768, h = trunc(49152 x 0.5) = 24576: corner 0 at -8 x w >> 12 = -64
    // and -8 x h >> 12 = -48 (1/16 pixels). The plain element keeps w 65536, h 49152.
    EXPECT_EQ(v[0], (std::pair<u32, u32>{2048 * 16 - 64, 2048 * 16 - 48}));
    EXPECT_EQ(v[2], (std::pair<u32, u32>{2048 * 16 + 64, 2048 * 16 + 48}));
    EXPECT_EQ(v[4], (std::pair<u32, u32>{2048 * 16 - 128, 2048 * 16 - 96}));
    // Alpha halved in both; colours 0x10 x 0x80 >> 7 and so on, 0xFF x 0x80 >> 7 = 0xFF.
    EXPECT_EQ(cellColours(), (std::vector<u32>{0x40808080u, 0x20FF2010u}));
    // Tint: k = trunc(0.5 x 128 x 1) = 64.
    EXPECT_EQ(qedb.add_flare_color[0], 64);

    // The light wholly behind the wall: below 0.01, nothing drawn, no tint.
    wall(0, 0, kFrameW, kFrameH, 5000);
    resetTint();
    trace.clear();
    r->Flare().Draw(2048, 2048, 32, 1000, 1.0f, 0x80808080u, 0x80808080u);
    EXPECT_TRUE(corners().empty());
    EXPECT_EQ(qedb.add_flare_color[0], 0);
  });
}

TEST_F(LensFlareTest, PacketOfOneElement) {
  run([&] {
    LfdElement e = element(0, false, {lfdRectCell(-2, -1, 3, 4, 1, 2, 5, 6, 0xFF804020u)});
    // A corner far enough out that x times the size factor leaves 32 bits: clamped.
    e.cells[0].v[1].x = 0x10000;
    QeLfdRes* r = open(image(datapack::lfdChunk(flare({e}))));
    ASSERT_NE(r, nullptr);
    const LU_Flare f(const_cast<u8*>(r->Flare().Element(0)));
    f.Draw2D_WH(2000, 2100, 65536, 32768, 0.5f, 0x80808080u);
    const std::vector<Words> expected = {
        {0x70000012u, 0, 0, 0},
        {0x00000003u, 0x10000000u, 0xE, 0},
        {0x808080u, 0, 0x01, 0},
        {0x48, 0x80, 0x42, 0},
        {0x51001, 0, 0x47, 0},
        {0x00000001u, 0x10000000u, 0xE, 0},
        {0x7F804020u, 0, 0x01, 0},  // A: trunc(0.5 x (0xFF x 0x80 >> 7)) = 127
        {0x00008004u, 0x20AAC000u, 0x43, 0},
        {16, 32, 0, 0},
        {static_cast<u32>(2000 * 16 - 32), static_cast<u32>(2100 * 16 - 8), 0xFFFFFFFFu, 0},
        {80, 32, 0, 0},
        {static_cast<u32>(2000 * 16 + 0x7FFFFFFF / 4096), static_cast<u32>(2100 * 16 - 8), 0xFFFFFFFFu, 0},
        {80, 96, 0, 0},
        {static_cast<u32>(2000 * 16 + 48), static_cast<u32>(2100 * 16 + 32), 0xFFFFFFFFu, 0},
        {16, 96, 0, 0},
        {static_cast<u32>(2000 * 16 - 32), static_cast<u32>(2100 * 16 + 32), 0xFFFFFFFFu, 0},
        {0x00008002u, 0x10000000u, 0xE, 0},
        {0x44, 0, 0x42, 0},
        {0x51000, 0, 0x47, 0},
    };
    for (int q = 0; q < 19; ++q) EXPECT_EQ(spr(q), expected[static_cast<std::size_t>(q)]) << "quadword " << q;
  });
}

TEST_F(LensFlareTest, TheSampleZoneFilesFlare) {
  run([&] {
    qedb.aspect_y = 1.0f;
    QeResourceFile* zone = restest::open(mkdata::withLensFlare(mkdata::sampleZoneFile()));
    ASSERT_NE(zone, nullptr);
    QeResource* r = zone->FindResourceMine(QeResource::Lfd, restest::resName("lf00"));
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(r->IsKindOf(&QeLfdRes::classQeLfdRes));
    LU_LensFlare f = static_cast<QeLfdRes*>(r)->Flare();
    ASSERT_NE(f.Texture(), nullptr);
    u8 glass[16] = {'g', 'l', 'a', 's', 's'};
    EXPECT_EQ(f.Texture(), QeTexInfoOf(zone->FindTexture(glass)));
    ASSERT_EQ(f.ShapeNum(), 5);
    trace.clear();
    f.Draw(2148, 2098, 24, 0, 1.0f, 0x80808080u, 0x80808080u);
    EXPECT_EQ(corners().size(), 4u * 6);  // six cells in five elements
    EXPECT_EQ(qedb.add_flare_color[0], 79);
  });
}

}  // namespace lens_flare_test
