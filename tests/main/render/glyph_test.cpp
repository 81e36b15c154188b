// Glyph printing: the glyph grid with its palette switch, the scaled and unscaled sprite
// packets, the cursor rules and the packet buffer's refusal.
#include <algorithm>
#include <cstring>

#include "console/bytes/bytes.h"
#include "main/render/glyph.h"
#include "main/text/kvcode.h"
#include "tests/main/render/gfx_fixture.h"
#include "tools/datapack/mtx.h"
#include "tools/datapack/resource_image.h"
#include "tools/mkdata/sample.h"

namespace gfxtest {
namespace glyph {
namespace {

struct Packets {
  u8* base = nullptr;
  u32 used = 0, limit = 0;
} g_buf;
bool g_open = true;

void* getPacket(u32 size) {
  if (g_buf.used + size >= g_buf.limit) return nullptr;
  void* p = g_buf.base + g_buf.used;
  g_buf.used += size;
  return p;
}

// The sample's character texture (4-bit 1024 x 32, two palettes) under a menu file.
std::vector<u8> mojiImage() {
  datapack::ResourceImage img;
  img.dir(datapack::resName("menu"), kResFileShape);
  img.chunk(QeResource::Mtx, datapack::resName("moji"), datapack::mtxChunk(mkdata::sampleGlyphSheet()));
  img.end();
  return img.bytes();
}

class GlyphTest : public GfxTest {
 protected:
  GlyphTest() {
    g_buf = {};
    g_open = true;
  }
  ~GlyphTest() override {
    QeSetGlyphHooks({});
    QeSetPrintHooks({});
    g_buf = {};
  }
  // The character texture bound, a packet buffer of `limit` bytes; the texture's TEX0.
  u64 setUp(u32 limit = 0x1000) {
    QeResourceFile* f = restest::open(mojiImage());
    EXPECT_NE(f, nullptr);
    if (!f) return 0;
    QeYshRes::SetFile(f);
    QeYshRes::SendTexture();
    g_buf.base = static_cast<u8*>(QeGetMem(0x1000, MEM_WORK));
    std::memset(g_buf.base, 0, 0x1000);
    g_buf.limit = limit;
    QeSetMenuPacket(getPacket);
    QeGlyphHooks h;
    h.packet_open = [] { return g_open; };
    QeSetGlyphHooks(h);
    QePrintHooks p;
    p.get_kvcode = static_cast<u32 (*)(u32)>(GetKvcode);
    QeSetPrintHooks(p);
    return moji_tex && moji_tex->GetGs() ? moji_tex->GetGs()->tex_env.tex01 : 0;
  }
  static u32 w32(u32 off) { return le::load32(g_buf.base + off); }
  static u64 w64(u32 off) { return le::load64(g_buf.base + off); }
};

constexpr u64 kCbpOne = u64{1} << 37;

TEST_F(GlyphTest, GridColumnsAndPaletteSwitch) {
  run([&] {
    const u64 tex0 = setUp();
    ASSERT_NE(tex0, 0u);
    struct Case {
      int index;
      u32 u0, v0, u1, v1;  // texels of the sprite's corners before the half-texel offsets
      bool second_palette;
    };
    const Case cases[] = {
        {0, 0, 0, 16, 16, false},
        {64, 0, 0, 16, 16, true},
        {127, 1008, 0, 1023, 16, true},
        {128, 0, 16, 16, 32, false},
        {63, 1008, 0, 1023, 16, false},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.index);
      const MojiRect r = MojiGlyphRect(c.index, tex0);
      EXPECT_EQ(r.tex0, c.second_palette ? tex0 + kCbpOne : tex0);
      EXPECT_EQ(r.u0, c.u0 * 16 + 9);
      EXPECT_EQ(r.v0, c.v0 * 16 + 9);
      EXPECT_EQ(r.u1, c.u1 * 16 + 8);
      EXPECT_EQ(r.v1, c.v1 * 16 + 8);
    }
    // The CLUT base counts within its 14 bits.
    EXPECT_EQ(MojiGlyphRect(64, u64{0x3FFF} << 37).tex0, 0u);
    // The second palette lies one GS block after the first: entry 1 (bit 0, left-half glyphs)
    // is white in the first and clear in the second; entry 2 (bit 1) clear, then the tint.
    const int cbp = static_cast<int>((tex0 >> 37) & 0x3FFF);
    EXPECT_EQ(texel(0, cbp, 1, 1, 0), 0x80FFFFFFu);
    EXPECT_EQ(texel(0, cbp, 1, 2, 0), 0u);
    EXPECT_EQ(texel(0, cbp + 1, 1, 1, 0), 0u);
    EXPECT_EQ(texel(0, cbp + 1, 1, 2, 0), mkdata::kGlyphTint);
  });
}

TEST_F(GlyphTest, SampleSheetCarriesTwoGlyphsPerTexel) {
  run([&] {
    const datapack::MtxTexture t = mkdata::sampleGlyphSheet();
    // The bits of a glyph cell of the sheet's texels, one bit of the index.
    auto cell = [&](int index) {
      std::vector<bool> on;
      const int col = index % 128 % 64, row = index / 128, bit = index % 128 >= 64 ? 2 : 1;
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) on.push_back(t.pixels[static_cast<std::size_t>((row * 16 + y) * 1024 + col * 16 + x)] & bit);
      return on;
    };
    // Codes at index code - 0x20: '!' in the left half, 'a' over the same texels in the right.
    const std::vector<bool> bang = cell('!' - 0x20), a = cell('a' - 0x20), space = cell(0);
    EXPECT_NE(bang, a);
    EXPECT_EQ(std::count(bang.begin(), bang.end(), true), 2 * 2 * 6);  // '!': six dots, doubled
    EXPECT_GT(std::count(a.begin(), a.end(), true), 0);
    EXPECT_EQ(std::count(space.begin(), space.end(), true), 0);
  });
}

TEST_F(GlyphTest, ScaledTwoSpritesAndCursorStep) {
  run([&] {
    const u64 tex0 = setUp();
    locate = {2048, 2048};
    // 0x82 0x60 is full-width A: internal code 253 (row 1 of the grid, column 125).
    EXPECT_EQ(moji_print(0x6082, 0x11223344u, 0x41, 0x61), 0);
    EXPECT_EQ(locate.h, 2065);
    EXPECT_EQ(locate.v, 2048);
    ASSERT_EQ(g_buf.used, 256u);
    const MojiRect r = MojiGlyphRect(253, tex0);
    for (u32 s = 0; s < 2; ++s) {
      const u32 o = s * 128;
      EXPECT_EQ(w64(o), s ? 0x708B400000008001ull : 0x70AB400000008001ull);
      EXPECT_EQ(w64(o + 8), 0x00000000053531E6ull);
      EXPECT_EQ(w64(o + 16), r.tex0);
      EXPECT_EQ(w64(o + 32), s ? 0x61u : 0x41u);
      EXPECT_EQ(w64(o + 40), 0x42u);
      EXPECT_EQ(w32(o + 48), 0x44u);
      EXPECT_EQ(w32(o + 60), 0x11u);
      EXPECT_EQ(w32(o + 64), r.u0);
      EXPECT_EQ(w32(o + 80), 32777u);
      EXPECT_EQ(w32(o + 84), 32777u);
      EXPECT_EQ(w32(o + 112), 33024u);
      EXPECT_EQ(w32(o + 116), 33024u);
    }
    // At x 2104 the scaled position is 2048 + 56 x 512 / 448; moji_print2 stays unscaled.
    g_buf.used = 0;
    locate = {2104, 2048};
    moji_print(0x6082, 0x80808080u, 0x41, 0x61);
    EXPECT_EQ(w32(80), 2112u * 16 + 9);
    g_buf.used = 0;
    locate = {2104, 2048};
    moji_print2(5, 0x80808080u, 0x44, 0);
    EXPECT_EQ(g_buf.used, 128u);
    EXPECT_EQ(w32(80), 2104u * 16);
    EXPECT_EQ(w32(112), 2120u * 16);
    EXPECT_EQ(w64(32), 0x44u);
    EXPECT_EQ(locate.h, 2104);
  });
}

TEST_F(GlyphTest, CursorEdgesClosedChainNoRoomAndNoTexture) {
  run([&] {
    setUp();
    struct Case {
      s16 x;
      s16 after;
      u32 bytes;
    };
    // Off the drawable range the glyph is skipped but the cursor still moves 17.
    for (const Case& c : {Case{1, 18, 0}, Case{4095, 4112, 0}, Case{2, 19, 256}}) {
      g_buf.used = 0;
      locate = {c.x, 2048};
      moji_print(0x6082, 0x80808080u, 0x41, 0x61);
      EXPECT_EQ(locate.h, c.after) << c.x;
      EXPECT_EQ(g_buf.used, c.bytes) << c.x;
    }
    // moji_print2 has no bounds test.
    g_buf.used = 0;
    locate = {1, 2048};
    moji_print2(0, 0x80808080u, 0x44, 0);
    EXPECT_EQ(g_buf.used, 128u);

    // A closed chain draws nothing and does not move the cursor.
    g_open = false;
    g_buf.used = 0;
    locate = {1, 2048};
    moji_print(0x6082, 0x80808080u, 0x41, 0x61);
    moji_print2(0, 0x80808080u, 0x44, 0);
    EXPECT_EQ(locate.h, 1);
    EXPECT_EQ(g_buf.used, 0u);

    // No room: nothing drawn, the cursor stays.
    g_open = true;
    g_buf.used = 0;
    g_buf.limit = 200;
    locate = {2048, 2048};
    moji_print(0x6082, 0x80808080u, 0x41, 0x61);
    EXPECT_EQ(locate.h, 2048);
    EXPECT_EQ(g_buf.used, 0u);

    // Without a character texture neither draws; moji_print keeps the line's layout.
    g_buf.limit = 0x1000;
    QeSetMojiTex(nullptr);
    moji_print(0x6082, 0x80808080u, 0x41, 0x61);
    moji_print2(0, 0x80808080u, 0x44, 0);
    EXPECT_EQ(g_buf.used, 0u);
    EXPECT_EQ(locate.h, 2065);
  });
}

}  // namespace
}  // namespace glyph
}  // namespace gfxtest
