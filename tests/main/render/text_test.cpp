// Debug text (the formatter, the cursor, the glyph packets and one rendered frame compared
// with a golden image) and the name plates (layout, skipping, colours, packets).
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "console/host/host.h"
#include "main/render/name_plate.h"
#include "tests/main/render/text_fixture.h"

namespace text_test {

using texttest::Rig;
using texttest::run;

std::string format(const char* fmt, ...) {
  char out[kStrBufSize];
  va_list ap;
  va_start(ap, fmt);
  QeFormat(out, sizeof out, fmt, ap);
  va_end(ap);
  return out;
}

TEST(QeFormat, Conversions) {
  struct Case {
    std::string got, want;
  };
  const Case cases[] = {
      {format("%5d", -42), "  -42"},
      {format("%05d", 7), "    7"},  // the 0 flag does not change d's padding
      {format("%d", 0), "0"},
      {format("%d", 1234567890), "234567890"},  // nine digits remain
      {format("%d", -2147483647 - 1), "-47483648"},
      {format("%04x", 0xAB), "00AB"},
      {format("%x", 0), "0"},
      {format("%04x %4x", 1, 2), "0001    2"},
      {format("%X", 0xDEADBEEFu), "DEADBEEF"},
      {format("%b%b", 0, 3), "FALSETRUE!"},
      {format("%B %B", 5, 0), "ON! OFF"},
      {format("%f", 3.14159), "3.14159000"},
      {format("%4f", 3.14159), "3.14"},
      {format("%12f", 2.5), "2.50000000"},  // a width above 10 keeps the 10 characters
      {format("%f", 1e300).size() == 10 ? "ok" : "long", "ok"},
      {format("100\\%d"), "100\\%d"},  // no argument consumed
      {format("%s|%S", "ab", ""), "ab|"},
      {format("%s", static_cast<const char*>(nullptr)), ""},
      {format("a%%b%qc"), "a%bc"},  // an unknown conversion writes nothing
      {format("%d%s%d", 1, "-", 2), "1-2"},  // one argument per conversion, with its type
      {format("%f,%d", 0.5, 9), "0.50000000,9"},
      {format("end%"), "end"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(QeFormat, LongLinesAreCutToTheBuffer) {
  std::string s(300, 'x');
  const std::string got = format("%s%s", s.c_str(), "tail");
  EXPECT_EQ(got, std::string(255, 'x'));
  const std::string padded = format("%300d", 5);
  EXPECT_EQ(padded.size(), 255u);
  EXPECT_EQ(padded.back(), ' ');
}

TEST(NumToDecPStr, CountsAndDigits) {
  struct Case {
    int data, width;
    char zero_flg;
    std::string want;
  };
  for (const Case& c : {Case{5, 3, 1, "0005"}, Case{-5, 3, 1, "-005"}, Case{-5, 3, 0, "-5"},
                        Case{123456, 2, 0, "456"}, Case{7, 20, 1, "000000007"},
                        Case{-7, 0, 1, "-7"}}) {
    char out[16] = {};
    NumToDecPStr(c.data, out, c.width, c.zero_flg, '0');
    EXPECT_EQ(std::string(out + 1, static_cast<u8>(out[0])), c.want) << c.data << " " << c.width;
  }
}

// ---- Glyph packets and the cursor ------------------------------------------------------------

void glyphTable() {
  QeMakeDebugFont(nullptr, font_tex_uv);
}

TEST(DebugText, GlyphPacketsColourAndCursor) {
  run([](Rig& rig) {
    glyphTable();
    QeFntFlush();
    EXPECT_EQ(view_rect.x, 2056 - 320);
    EXPECT_EQ(locate.v, 2060 - 224);
    SetLocate(1800, 1900);
    QePrint("%cA\tB\x01 C", 0xFF0000FF);

    bool texa = false, test = false;
    for (auto& r : rig.trace.registers) {
      texa |= r.address == 0x3B && r.value == 0x8000008080ull;
      test |= r.address == 0x47 && r.value == 0x5000Full;
    }
    EXPECT_TRUE(texa && test);
    ASSERT_EQ(rig.trace.prims.size(), 3u);
    const FontTexRect& a = font_tex_uv['A' - 0x20];
    const auto& p = rig.trace.prims[0];
    EXPECT_EQ(p.type, 6u);  // sprite, textured, UV, no blending
    EXPECT_EQ(p.attr, 0x110u);
    EXPECT_EQ(p.v[0].x, 1800u * 16);
    EXPECT_EQ(p.v[0].y, 1900u * 16);
    EXPECT_EQ(p.v[0].z, 0xFFFFu);
    EXPECT_EQ(p.v[1].x, (1800u + a.w) * 16);
    EXPECT_EQ(p.v[0].u, a.u * 16u);
    EXPECT_EQ(p.v[1].v, (a.v + a.h) * 16u);
    EXPECT_EQ(p.v[0].r, 0xFF);  // the colour applies to the whole line
    EXPECT_EQ(p.v[0].b, 0);
    EXPECT_EQ(rig.trace.prims[1].v[0].x, (1800u + 10 + 40) * 16);  // tab: 40 pixels
    EXPECT_EQ(rig.trace.prims[1].v[0].r, 0xFF);
    EXPECT_EQ(rig.trace.prims[2].v[0].x, (1800u + 10 + 40 + 10 + 10) * 16);  // 0x01 ignored
    EXPECT_EQ(font_col, 0x80808080u);
    EXPECT_EQ(locate.h, 1800 + 80);

    // Below the draw area: nothing drawn, the cursor stays; a new line returns to the margin.
    rig.trace.prims.clear();
    SetLocate(1800, 2048 + 224 + 1);
    QePrint("XY");
    EXPECT_TRUE(rig.trace.prims.empty());
    EXPECT_EQ(locate.h, 1800);
    QePrint("\n");
    EXPECT_EQ(locate.h, view_rect.x);
    EXPECT_EQ(locate.v, 2048 + 224 + 1 + 14);

    // Switched off: nothing at all, not even the colour reset.
    qeprint_enable = 0;
    SetLocate(1800, 1900);
    QePrint("%cZ", 0x12345678);
    EXPECT_TRUE(rig.trace.prims.empty());
    EXPECT_EQ(font_col, 0x12345678u);
  });
}

// ---- Character drawing through the window framework's hooks ------------------------------

struct MojiCall {
  std::string kind;
  u32 code;
  int h, v;  // the cursor (or the display pixel of a shape)
};
std::vector<MojiCall>& calls() {
  static std::vector<MojiCall> c;
  return c;
}

TEST(DebugText, CharacterDrawingAndMultiBytePaths) {
  run([](Rig&) {
    calls().clear();
    rendertest::glyph_spy.print = [](u32 code) { calls().push_back({"print", code, locate.h, locate.v}); };
    rendertest::glyph_spy.print2 = [](u32 code) { calls().push_back({"print2", code, locate.h, locate.v}); };
    rendertest::glyph_spy.shape = [](int idx, int x, int y) {
      calls().push_back({"shape", static_cast<u32>(idx), x, y});
      return true;
    };
    QePrintHooks h;
    h.get_kvcode = [](u32 code) { return code == 0x4181u ? 0x2116u : code; };  // one special
    h.set_indent = [](u32 code, int) { return code >= 0x2000 ? 20 : 12; };
    QeSetPrintHooks(h);

    QeDrawString(10, 20, "A\x81\x41" "B", 0x80808080, 0x44);
    ASSERT_EQ(calls().size(), 3u);
    EXPECT_EQ(calls()[0].kind, "print2");
    EXPECT_EQ(calls()[0].h, 2048 - 320 + 10);
    EXPECT_EQ(calls()[0].v, 2048 - 224 + 20);
    EXPECT_EQ(calls()[1].kind, "shape");  // 0x2116: special shape 1 at its display pixel
    EXPECT_EQ(calls()[1].code, 1u);
    EXPECT_EQ(calls()[1].h, 10 + 12);
    EXPECT_EQ(calls()[2].h, 2048 - 320 + 10 + 12 + 20);

    // print1: a two-byte character through moji_print (17 pixels); QeMultiPrint draws
    // single bytes through moji_print2 with code - 0x20.
    calls().clear();
    SetLocate(1800, 1900);
    QePrint("\x82\xA0" "x");
    ASSERT_GE(calls().size(), 1u);
    EXPECT_EQ(calls()[0].kind, "print");
    EXPECT_EQ(calls()[0].code, 0xA082u);
    EXPECT_EQ(locate.h, 1800 + 17 + 10);
    calls().clear();
    EXPECT_EQ(QeMultiPrint("%d", 7), 0);
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0].code, u32{'7' - 0x20});
    EXPECT_EQ(multi_byte_print, 0);

    // The game menu switched off: QeDrawString draws nothing.
    calls().clear();
    h.menu_disabled = [] { return true; };
    QeSetPrintHooks(h);
    QeDrawString(0, 0, "A", 0x80808080, 0x44);
    EXPECT_TRUE(calls().empty());
  });
}

// ---- One rendered frame ------------------------------------------------------------------

constexpr u32 kFontBlock = 8960;  // after the 640 x 448 frame and Z buffer

void setUpFrame(console::gs::Gs& gs) {
  using console::gs::Reg;
  gs.writeRegister(Reg::FRAME_1, u64{10} << 16);                    // FBP 0, FBW 10, CT32
  gs.writeRegister(Reg::ZBUF_1, u64{140});                          // ZBP 140 pages, Z32
  gs.writeRegister(Reg::XYOFFSET_1, u64{(2048 - 320) * 16} | u64{(2048 - 224) * 16} << 32);
  gs.writeRegister(Reg::SCISSOR_1, u64{639} << 16 | u64{447} << 48);
  // The font texture: 128 x 128 CT32 at kFontBlock.
  std::vector<u8> rgba(kDebugFontSide * kDebugFontSide * 4);
  QeMakeDebugFont(rgba.data(), font_tex_uv);
  gs.writeRegister(Reg::BITBLTBUF, u64{kFontBlock} << 32 | u64{2} << 48);
  gs.writeRegister(Reg::TRXPOS, 0);
  gs.writeRegister(Reg::TRXREG, u64{128} | u64{128} << 32);
  gs.writeRegister(Reg::TRXDIR, 0);
  std::vector<u64> words(rgba.size() / 8);
  std::memcpy(words.data(), rgba.data(), rgba.size());
  gs.writeImageData(words);
  // TBP0, TBW 2, CT32, TW = TH = 7, TCC 1, modulate.
  gs.writeRegister(Reg::TEX0_1, u64{kFontBlock} | u64{2} << 14 | u64{7} << 26 | u64{7} << 30 | u64{1} << 34);
}

std::string goldenPath() { return std::string(TZVM_RENDER_GOLDEN_DIR) + "/debug_text.png"; }

TEST(DebugText, RenderedFrameMatchesGolden) {
  console::host::Image image;
  run([&](Rig& rig) {
    setUpFrame(rig.gs);
    QeFntFlush();
    QePrint("DEBUG %d/%04x\n", -42, 0xBEEF);
    QePrint("%c%s %b\t%3f", 0x800000FF, "red", 1, 0.25);
    image.width = 160;
    image.height = 40;
    image.pixels.resize(image.width * image.height * 4);
    for (u32 y = 0; y < image.height; ++y)
      for (u32 x = 0; x < image.width; ++x) {
        const u32 px = rig.gs.memory().readPixel(0, 0, 10, x, y);
        u8* o = &image.pixels[(y * image.width + x) * 4];
        o[0] = static_cast<u8>(px), o[1] = static_cast<u8>(px >> 8), o[2] = static_cast<u8>(px >> 16);
        o[3] = 255;
      }
  });
  std::string error;
  if (const char* u = std::getenv("TZVM_UPDATE_GOLDEN"); u && std::string(u) == "1") {
    ASSERT_TRUE(console::host::writePng(goldenPath(), image, error)) << error;
  }
  auto golden = console::host::readPng(goldenPath(), error);
  ASSERT_TRUE(golden) << error << " (TZVM_UPDATE_GOLDEN=1 writes it)";
  const auto cmp = console::host::compareImages(*golden, image);
  EXPECT_TRUE(cmp.same) << cmp.message;
  // Something was drawn at all: the top-left pixel of the first glyph ("D") at (8, 13).
  EXPECT_NE(image.pixels[(13 * image.width + 8) * 4], 0);
}

// ---- Name plates ------------------------------------------------------------------------

void nameTable() {
  for (FontTexRect& r : name_font_tex_uv) r = {};
  name_font_tex_uv['A' - 0x20] = {0, 0, 0, 0, 10, 12};
  name_font_tex_uv['B' - 0x20] = {0, 2, 10, 0, 20, 12};
  name_font_tex_uv[0x8D - 0x20] = {1, 0, 0, 16, 8, 8};
  name_font_tex_uv[0x8E - 0x20] = {1, 0, 8, 16, 8, 8};
}

TEST(NamePlate, DrawNameCentresAndColours) {
  run([](Rig& rig) {
    nameTable();
    DrawName(0x8000, 0x7000, "AB", 1.0f, 0x160, 0, 0x80102030u, 0x44, 0x80FFFFFFu);
    bool alpha = false;
    for (auto& r : rig.trace.registers) alpha |= r.address == 0x42 && r.value == 0x44;
    EXPECT_TRUE(alpha);
    ASSERT_EQ(rig.trace.prims.size(), 2u);
    const auto& a = rig.trace.prims[0];
    EXPECT_EQ(a.attr, 0x150u);  // textured, blended, UV
    EXPECT_EQ(a.v[0].x, 0x8000u - 240);  // 30 pixels wide, centred
    EXPECT_EQ(a.v[1].x, 0x8000u - 240 + 160);
    EXPECT_EQ(a.v[1].y, 0x7000u + 192);
    EXPECT_EQ(a.v[0].z, 0x25000u + 0x16);
    EXPECT_EQ(a.v[0].u, 9u);
    EXPECT_EQ(a.v[1].u, 16u * 10 + 8);
    EXPECT_EQ(a.v[0].r, 0x30);
    EXPECT_EQ(a.v[0].a, 0x80);
    const auto& b = rig.trace.prims[1];
    EXPECT_EQ(b.v[0].x, 0x8000u - 80);
    EXPECT_EQ(b.v[0].y, 0x7000u + 32);

    // Half size: half alpha; icons in their own colour.
    rig.trace.prims.clear();
    DrawName(0x8000, 0x7000, "\x8D\x8E" "A", 0.5f, 0, 0, 0x80102030u, 0x44, 0x80FFFFFFu);
    ASSERT_EQ(rig.trace.prims.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(rig.trace.prims[i].v[0].a, 0x40) << i;
    EXPECT_EQ(rig.trace.prims[0].v[0].r, 0xFF);
    EXPECT_EQ(rig.trace.prims[1].v[0].r, 0xFF);
    EXPECT_EQ(rig.trace.prims[2].v[0].r, 0x30);

    // Left of the margin: skipped, the next glyph still starts after its width.
    rig.trace.prims.clear();
    DrawName(0x100, 0x7000, "AB", 1.0f, 0, 0, 0x80808080u, 0x44, 0);
    ASSERT_EQ(rig.trace.prims.size(), 1u);
    EXPECT_EQ(rig.trace.prims[0].v[0].x, 0x100u - 240 + 160);

    // Scale 0: nothing visible; switched off: nothing sent at all.
    rig.trace.prims.clear();
    DrawName(0x8000, 0x7000, "AB", 0.0f, 0, 0, 0x80808080u, 0x44, 0);
    for (auto& p : rig.trace.prims) EXPECT_EQ(p.v[0].a, 0);
    rig.trace.prims.clear();
    const size_t regs = rig.trace.registers.size();
    is_name_off = 1;
    DrawName(0x8000, 0x7000, "AB", 1.0f, 0, 0, 0x80808080u, 0x44, 0);
    DrawName2(0x8000, 0x7000, "AB", 1.0f, 0, 0, 0x80808080u, 0x44, 0);
    is_name_off = 0;
    EXPECT_EQ(rig.trace.registers.size(), regs);
  });
}

// The QWC of the last tag sent on the GIF channel.
int lastSprQwc(const Rig& rig) {
  for (auto it = rig.trace.tags.rbegin(); it != rig.trace.tags.rend(); ++it)
    if (it->channel == SCE_DMA_GIF) return it->qwc;
  return -1;
}

TEST(NamePlate, DrawName2PacketsAndLimit) {
  run([](Rig& rig) {
    nameTable();
    DrawName2(0x8000, 0x7000, "", 1.0f, 0, 0, 0x80808080u, 0x44, 0);
    EXPECT_EQ(lastSprQwc(rig), 4);
    EXPECT_TRUE(rig.trace.prims.empty());

    DrawName2(0x8000, 0x7000, "A\x8D", 1.0f, 0x160, 0, 0x80102030u, 0x44, 0x80FFFFFFu);
    EXPECT_EQ(lastSprQwc(rig), 4 + 2 * 9);
    ASSERT_EQ(rig.trace.prims.size(), 2u);
    EXPECT_EQ(rig.trace.prims[0].v[0].x, 0x8000u - 144);  // 18 pixels wide
    EXPECT_EQ(rig.trace.prims[0].v[0].z, 0x25016u);
    EXPECT_EQ(rig.trace.prims[0].v[0].r, 0x30);
    EXPECT_EQ(rig.trace.prims[1].v[0].r, 0xFF);  // the icon colour
    EXPECT_EQ(rig.trace.prims[1].v[0].x, 0x8000u - 144 + 160 + 16);  // r.x = 1 pixel

    // More glyphs than the packet area holds: the first 56 are drawn.
    rig.trace.prims.clear();
    const std::string many(70, 'A');
    DrawName2(0x100 + 35 * 160, 0x7000, many.c_str(), 1.0f, 0, 0, 0x80808080u, 0x44, 0);
    EXPECT_EQ(rig.trace.prims.size(), size_t{kNamePlateMaxGlyphs});
    EXPECT_EQ(lastSprQwc(rig), 4 + 9 * kNamePlateMaxGlyphs);
    EXPECT_EQ(texttest::warnings(), "");
  });
}

TEST(NamePlate, DrawName3TransformsTheCorners) {
  run([](Rig& rig) {
    nameTable();
    MATRIX m;
    m.Unit();
    m.mat[0][0] = 2.0f;  // twice as wide
    m.mat[3][1] = 32.0f;  // two pixels down
    is_name_off = 1;  // not consulted by DrawName3
    DrawName3(m, 0x8000, 0x7000, "A", 1.0f, 0x1234, 0x80102030u, 0x44);
    is_name_off = 0;
    ASSERT_EQ(rig.trace.prims.size(), 1u);
    const auto& p = rig.trace.prims[0];
    EXPECT_EQ(p.v[0].x, 0x8000u - 160);
    EXPECT_EQ(p.v[1].x, 0x8000u + 160);
    EXPECT_EQ(p.v[0].y, 0x7000u + 32);
    EXPECT_EQ(p.v[1].y, 0x7000u + 32 + 192);
    EXPECT_EQ(p.v[0].z, 0x1234u);
  });
}

}  // namespace text_test
