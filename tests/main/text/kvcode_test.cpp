// The internal character code, the widths, measuring and wrapping, the two wrapping drawers
// (through a recording drawer) and the display line breaker.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/text/kvcode.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/du_menu_data.h"

namespace {

struct Drawn {
  int x, y;
  std::string text;
  int rgba, alpha;
};

int g_lang = 1;
int g_iconWidth = 0;
std::vector<Drawn> g_drawn;

struct Kv : ::testing::Test {
  void SetUp() override {
    g_lang = 1;
    g_iconWidth = 0;
    g_drawn.clear();
    lg_currentcolor = 0;
    KvTextHooks h;
    h.language = [] { return g_lang; };
    h.draw_string = [](int x, int y, const char* s, int rgba, int alpha) { g_drawn.push_back({x, y, s, rgba, alpha}); };
    h.icon_width = [](int) { return g_iconWidth; };
    KvSetTextHooks(h);
  }
  void TearDown() override {
    KvSetTextHooks({});
    lg_currentcolor = 0;
  }
};

std::string repeat(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

// One display line: the codes before the terminator, and where the text position went.
struct Line {
  std::vector<short> codes;
  std::size_t consumed;
  short returned;
  unsigned char tail[2];
};
Line cut(const std::string& text, std::size_t from = 0, char indent = 0) {
  std::vector<short> out(kKvLineEntries, 0x7777);
  const char* p = text.c_str() + from;
  Line l;
  l.tail[0] = l.tail[1] = 0xAA;
  l.returned = SetOneLineKvdata(out.data(), &p, indent, l.tail);
  l.consumed = static_cast<std::size_t>(p - text.c_str()) - from;
  EXPECT_GE(l.returned, 1);
  EXPECT_EQ(out[l.returned - 1], 0) << "terminator";
  l.codes.assign(out.begin(), out.begin() + l.returned - 1);
  return l;
}
std::vector<short> codes(short code, int n) { return std::vector<short>(static_cast<std::size_t>(n), code); }
std::vector<short> operator+(std::vector<short> a, const std::vector<short>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

constexpr short kW = 'W' - 32;       // 14 pixels
const std::string kKanji = "\x88\x9F";  // code 1024, 14 pixels
const std::string kMaru = "\x81\x42";   // the full stop a Japanese line may not begin with

TEST_F(Kv, CodesOfCharactersAndHowFarTheyRead) {
  struct Case {
    const char* text;
    int code;
    int length;
  } cases[] = {
      {"A", 33, 1},          {"\x81\x40", 96, 2},  {"\x88\x9F", 1024, 2}, {"\x81\xFC", 242, 2},
      {"\x82\x4F", 243, 2},  {"\xFA\x40", 203, 2}, {"\xFC\x4B", 203, 2},  {"\xEF\x1F", 0x2115, 2},
      {"\xEF\x29", 0x211F, 2}, {"\x82\x9F", 305, 2}, {"\x83\x40", 388, 2},  {"\x84\x40", 522, 2},
      {"\x98\x9F", 3989, 2}, {"\x01", -31, 1},
  };
  for (const Case& c : cases) {
    unsigned char* p = reinterpret_cast<unsigned char*>(const_cast<char*>(c.text));
    EXPECT_EQ(GetKvcode(&p), c.code) << c.text;
    EXPECT_EQ(p - reinterpret_cast<const unsigned char*>(c.text), c.length) << c.text;
    const char* q = c.text;
    EXPECT_EQ(GetKvcodePPCStr(&q), c.code) << c.text;
    EXPECT_EQ(q - c.text, c.length);
  }
  // The packed form of the print layer.
  EXPECT_EQ(GetKvcode(u32{0x9F88}), 1024u);
  EXPECT_EQ(GetKvcode(u32{'A'}), 33u);
}

TEST_F(Kv, BytesWithoutAGlyphReadAloneAndHaveNoWidth) {
  // A high byte that begins no pair, and a lead byte at the end of the text.
  for (const char* text : {"\xA0" "B", "\xF0" "B", "\x81"}) {
    unsigned char* p = reinterpret_cast<unsigned char*>(const_cast<char*>(text));
    const int code = GetKvcode(&p);
    EXPECT_LT(code, -32) << static_cast<int>(static_cast<u8>(text[0]));
    EXPECT_EQ(p, reinterpret_cast<const unsigned char*>(text) + 1);
    tagPOINT pen;
    SetIndent(static_cast<short>(code), pen);
    EXPECT_EQ(pen.x, 0);
  }
  // Measured: skipped, the character after them still counted.
  EXPECT_EQ(SjisFontWidthGetStr("\xA0" "B"), 11);
  EXPECT_EQ(SjisFontWidthGetStr("A\x81"), 11);
  EXPECT_EQ(SjisFontWidthGet(0xA0), 0);
  EXPECT_EQ(SjisFontWidthGet(0x4142), 0);  // no lead byte: no pair
}

TEST_F(Kv, WidthsOfCharactersAndTexts) {
  struct Case {
    u16 c;
    int width;
  } cases[] = {{'\n', 0}, {' ', 7}, {'A', 11}, {'W', 14}, {'i', 5}, {0x7E, 12}, {0x8140, 14},
               {0x814A, 8},  // code 106
               {0x824F, 14}, {0x889F, 14}, {0xEF1F, 14}};
  for (const Case& c : cases) EXPECT_EQ(SjisFontWidthGet(c.c), c.width) << std::hex << c.c;
  EXPECT_EQ(SjisFontWidthGetStr(nullptr), -1);
  EXPECT_EQ(SjisFontStrWidthGetStr(nullptr), -1);
  EXPECT_EQ(SjisFontWidthGetStr("AW\x88\x9F\n"), 11 + 14 + 14);
  EXPECT_EQ(SjisFontStrWidthGetStr("AW\x88\x9F\n"), 11 + 14 + 14);
}

TEST_F(Kv, PenStepsOfCodes) {
  struct Case {
    short code;
    int icon;
    int advance;
  } cases[] = {{33, 0, 11}, {-5, 0, 0}, {-600, 0, 0}, {96, 0, 14}, {706, 0, 4}, {1087, 0, 14},
               {1088, 0, 14}, {8126, 0, 14}, {0x2115, 9, 9}, {0x211F, 0, 0}, {0x2120, 9, 14}};
  for (const Case& c : cases) {
    g_iconWidth = c.icon;
    tagPOINT pen{5, 7};
    EXPECT_EQ(SetIndent(c.code, pen), 0);
    EXPECT_EQ(pen.x, 5 + c.advance) << c.code;
    EXPECT_EQ(pen.y, 7);
    // The print layer's form gets the code in the low 16 bits.
    EXPECT_EQ(SetIndent(static_cast<u32>(static_cast<u16>(c.code)), 3), 3 + c.advance) << c.code;
  }
}

TEST_F(Kv, LongestPrefixThatFits) {
  struct Case {
    const char* text;
    unsigned limit;
    short width;
    int bytes;
  } cases[] = {
      {"AAAA", 0, 22, 2},                 // 11 + 11 fits, a third does not
      {"AAAA", 0, 21, 1},  {"AAAA", 0, 10, 0}, {"AAAA", 0, 100, 4}, {"", 0, 10, 0},
      {"AAAA", 3, 100, 3},                // the byte limit
      {"\x82\x4F\x82\x4F", 1, 100, 2},    // a pair may end one byte past the limit
      {"A\x88\x9F" "A", 0, 24, 1},        // 11 + 14 > 24
  };
  for (const Case& c : cases)
    EXPECT_EQ(SjisFontCharNumGetStrWidth(c.text, c.limit, c.width), c.bytes) << c.text << " " << c.width;
  EXPECT_EQ(SjisFontCharNumGetStrWidth("AAAA", 22), 2);
  EXPECT_EQ(SjisFontCharNumGetStrWidth(nullptr, 22), -1);
}

TEST_F(Kv, SizeOfTextsOfLines) {
  struct Case {
    const char* text;
    int hspace;
    s16 cx, cy;
  } cases[] = {
      {"ab\ncd", 4, 18, 36},  // 16 + 4 + 16
      {"ab\n", 4, 18, 16},    // a final line feed starts no line
      {"A\nWWW\n\nA", 0, 42, 64},
      {"", 4, 0, 0},
  };
  for (const Case& c : cases) {
    tagSize s{99, 99};
    EXPECT_EQ(SjisFontTextSizeGetStrHSpace(c.text, &s, c.hspace), 1);
    EXPECT_EQ(s.cx, c.cx) << c.text;
    EXPECT_EQ(s.cy, c.cy) << c.text;
  }
  tagSize s{99, 99};
  EXPECT_EQ(SjisFontTextSizeGetStrHSpace(nullptr, &s, 0), 0);
  EXPECT_EQ(s.cx, 0);
  EXPECT_EQ(s.cy, 0);
  EXPECT_EQ(SjisFontTextSizeGetStrHSpace("A", nullptr, 0), 0);
}

TEST_F(Kv, HeightOfWrappedTexts) {
  struct Case {
    const char* text;
    short width;
    int hspace;
    int height;
  } cases[] = {
      {"ab\ncd", 100, 4, 36},      // fits: the measured height
      {"AAAA", 22, 2, 16 + 18},    // two pieces; the spacing follows the last too
      {"AAAA\nA", 22, 2, 34 + 18},
      // Narrower than a character: one character a line, and the count ends.
      {"AAA", 5, 0, 48},
      {"A\x88\x9F", 0, 1, 16 + 17},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SjisFontTextHeightGetStrWidthHSpace(c.text, c.width, c.hspace), c.height) << c.text << " " << c.width;
  EXPECT_EQ(SjisFontTextHeightGetStrWidthHSpace(nullptr, 10, 0), 0);
}

TEST_F(Kv, WrappingDrawerBreaksEnglishAfterSpacesAndJapaneseAnywhere) {
  struct Case {
    int lang;
    const char* text;
    int width;
    std::vector<std::string> lines;
  } cases[] = {
      // "one t" is 42 and the w passes 45: cut after the space; then "two ", "three" (40).
      {2, "one two three", 45, {"one ", "two ", "three"}},
      {2, "ab-cd", 30, {"ab-", "cd"}},
      {0, "one two three", 45, {"one ", "two ", "three"}},
      {1, "one two three", 45, {"one t", "wo th", "ree"}},
      {2, "ab\ncd", 100, {"ab", "cd"}},
      {2, "WWWWW", 30, {"WW", "WW", "W"}},  // no break string: cut where it overflows
      {1, "AB", 3, {"A", "B"}},             // narrower than a character: one a line
      {2, "AB", 3, {"A", "B"}},
      {1, "\x88\x9F\x88\x9F", 3, {"\x88\x9F", "\x88\x9F"}},
  };
  for (const Case& c : cases) {
    g_lang = c.lang;
    g_drawn.clear();
    SjisFontDrawWidthHSpace(10, 20, c.text, c.width, 3);
    ASSERT_EQ(g_drawn.size(), c.lines.size()) << c.text;
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      EXPECT_EQ(g_drawn[i].text, c.lines[i]) << c.text;
      EXPECT_EQ(g_drawn[i].x, 10);
      EXPECT_EQ(g_drawn[i].y, 20 + 19 * static_cast<int>(i));
      EXPECT_EQ(g_drawn[i].rgba, static_cast<int>(0x80808080u));
      EXPECT_EQ(g_drawn[i].alpha, 68);
    }
  }
  g_drawn.clear();
  SjisFontDrawWidthHSpace(0, 0, nullptr, 10, 0);
  EXPECT_TRUE(g_drawn.empty());
}

TEST_F(Kv, DrawersLeaveOutBytesWithoutAGlyph) {
  mojishadow(5, 6, "A\xA0" "B\x01\x88\x9F\x81", 0x11223344u);
  ASSERT_EQ(g_drawn.size(), 1u);
  EXPECT_EQ(g_drawn[0].text, "AB\x88\x9F");
  EXPECT_EQ(g_drawn[0].x, 5);
  EXPECT_EQ(g_drawn[0].y, 6);
  EXPECT_EQ(g_drawn[0].rgba, 0x11223344);
  EXPECT_EQ(g_drawn[0].alpha, 68);
  // A text longer than one call of the drawer goes in pieces, each where the last ended.
  g_drawn.clear();
  mojishadow(5, 6, repeat("W", 300).c_str(), 0x80808080u);
  ASSERT_EQ(g_drawn.size(), 2u);
  EXPECT_EQ(g_drawn[0].text.size() + g_drawn[1].text.size(), 300u);
  EXPECT_EQ(g_drawn[1].x, 5 + 14 * static_cast<int>(g_drawn[0].text.size()));
}

TEST_F(Kv, CentringDrawer) {
  struct Case {
    const char* text;
    DURECT rc;
    int hspace;
    int x, y;
    std::vector<std::string> lines;
  } cases[] = {
      {"AB", {0, 0, 100, 48}, 4, 39, 16, {"AB"}},                  // (100 - 22) / 2, (48 - 16) / 2
      {"AB\nW", {10, 20, 110, 100}, 4, 49, 20 + 22, {"AB", "W"}},  // 36 high: (80 - 36) / 2
      {"AAAA", {0, 0, 22, 100}, 2, 0, 33, {"AA", "AA"}},           // wrapped: left edge, 34 high
      {"AB", {0, 0, 100, 8}, 4, 39, 0, {"AB"}},                    // taller than the rectangle
  };
  for (const Case& c : cases) {
    g_drawn.clear();
    SjisFontDrawInRectHSpace(c.text, c.rc, c.hspace);
    ASSERT_EQ(g_drawn.size(), c.lines.size()) << c.text;
    EXPECT_EQ(g_drawn[0].x, c.x) << c.text;
    EXPECT_EQ(g_drawn[0].y, c.y) << c.text;
    for (std::size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(g_drawn[i].text, c.lines[i]);
  }
}

TEST_F(Kv, LineBreakerStoresCharactersAndControlPairs) {
  struct Case {
    std::string text;
    std::vector<short> codes;
    std::size_t consumed;
  } cases[] = {
      {"AB", {33, 34}, 2},
      {std::string("\x7F\x05" "A", 3), {-5, 33}, 3},
      {std::string("\x1E\x05" "A", 3), {-261, 33}, 3},
      {std::string("\x1F\x05" "A", 3), {-517, 33}, 3},
      {std::string("\x1F\xC8" "A", 3), {-712, 33}, 3},
      {"AB\nCD", {33, 34}, 3},
      {"AB\rCD", {33, 34}, 3},
      {"AB\aCD", {33, 34}, 3},
      {"\x88\x9F\xEF\x1F", {1024, 0x2115}, 4},
      // Bytes without a glyph are not stored.
      {"A\xA0\x01" "B\x81", {33, 34}, 5},
      // A control byte that ends the text ends the line, consumed alone.
      {"A\x1E", {33}, 2},
      {"A\x7F", {33}, 2},
  };
  for (const Case& c : cases) {
    lg_currentcolor = 0;
    const Line l = cut(c.text);
    EXPECT_EQ(l.codes, c.codes) << c.text;
    EXPECT_EQ(l.consumed, c.consumed) << c.text;
  }
}

TEST_F(Kv, LineBreakerEnglishMovesTheWholeWord) {
  g_lang = 2;
  // 24 W (336) and a space (343): the A at 354 overflows inside "ABC".
  const std::string text = repeat("W", 24) + " ABC";
  Line l = cut(text);
  EXPECT_EQ(l.codes, codes(kW, 24) + std::vector<short>{0});
  EXPECT_EQ(l.consumed, 25u);
  l = cut(text, 25);
  EXPECT_EQ(l.codes, (std::vector<short>{33, 34, 35}));
  // A 0x7F pair right at the break goes with the ending line.
  const std::string marked = repeat("W", 24) + " \x7F\x03" "ABC";
  l = cut(marked);
  EXPECT_EQ(l.codes, codes(kW, 24) + (std::vector<short>{0, -3}));
  EXPECT_EQ(l.consumed, 27u);
  // After a hyphen: 23 W and "-" (330), "AB" to 352, the C at 363 takes "AB" with it.
  const std::string hyphen = repeat("W", 23) + "-ABC";
  l = cut(hyphen);
  EXPECT_EQ(l.codes, codes(kW, 23) + std::vector<short>{'-' - 32});
  EXPECT_EQ(l.consumed, 24u);
}

TEST_F(Kv, LineBreakerEnglishRunWithoutABreakEndsWithASpace) {
  g_lang = 2;
  const std::string text = repeat("W", 30);
  Line l = cut(text);
  // The 26th W reaches 364: its entry becomes a space and it begins the next line.
  EXPECT_EQ(l.codes, codes(kW, 25) + std::vector<short>{0});
  EXPECT_EQ(l.consumed, 25u);
  l = cut(text, 25);
  EXPECT_EQ(l.codes, codes(kW, 5));
  // A space further back than 24 bytes is not looked for.
  const std::string far = "A " + repeat(kKanji, 25);
  l = cut(far);
  EXPECT_EQ(l.codes, (std::vector<short>{33, 0}) + codes(1024, 23) + std::vector<short>{0});
  EXPECT_EQ(l.consumed, 2u + 2 * 23);
}

TEST_F(Kv, LineBreakerJapaneseHangsOneFullStop) {
  for (int lang : {1, 0}) {
    g_lang = lang;
    // 25 kanji (350); the full stop at 364 stays on the line, the next kanji does not.
    const std::string text = repeat(kKanji, 25) + kMaru + kMaru + kKanji;
    Line l = cut(text);
    EXPECT_EQ(l.codes, codes(1024, 25) + std::vector<short>{SJis2Kv(reinterpret_cast<const unsigned char*>(kMaru.data()))});
    EXPECT_EQ(l.consumed, 52u);
    // Any other character there begins the next line.
    const std::string plain = repeat(kKanji, 27);
    l = cut(plain);
    EXPECT_EQ(l.codes, codes(1024, 25));
    EXPECT_EQ(l.consumed, 50u);
    // An indent takes the width of the full-width space.
    l = cut(plain, 0, 1);
    EXPECT_EQ(l.codes, std::vector<short>{96} + codes(1024, 24));
    EXPECT_EQ(l.consumed, 48u);
  }
}

TEST_F(Kv, LineBreakerCarriesTheColourIntoTheNextLine) {
  const std::string text = "\x1E\x05" + repeat("W", 30);
  Line l = cut(text);
  EXPECT_EQ(l.codes, std::vector<short>{-261} + codes(kW, 25));
  EXPECT_EQ(l.tail[0], 0x1E);
  EXPECT_EQ(l.tail[1], 0x05);
  EXPECT_EQ(lg_currentcolor, -261);
  l = cut(text, l.consumed);
  EXPECT_EQ(l.codes, std::vector<short>{-261} + codes(kW, 5));
  // The tail names the line's last colour byte only when the line set one.
  EXPECT_EQ(l.tail[1], 0x01);
  // 0x1E 0x01 ends the carried colour.
  l = cut("A\x1E\x01" "B");
  EXPECT_EQ(l.codes, (std::vector<short>{-261, 33, -257, 34}));
  EXPECT_EQ(lg_currentcolor, 0);
  l = cut("C");
  EXPECT_EQ(l.codes, std::vector<short>{35});
}

TEST_F(Kv, LineBreakerCutsALineAt515Entries) {
  // Zero-width pairs never fill the width; a language without line breaking never ends one.
  struct Case {
    int lang;
    std::string text;
    std::size_t consumed;
  } cases[] = {
      {1, repeat("\x7F\x01", 600), 1030},
      {3, repeat("A", 600), 515},
  };
  for (const Case& c : cases) {
    g_lang = c.lang;
    Line l = cut(c.text);
    EXPECT_EQ(l.returned, kKvLineEntries);
    EXPECT_EQ(l.consumed, c.consumed);
    // With the carried colour stored first, one text entry fewer.
    lg_currentcolor = -261;
    l = cut(c.text);
    EXPECT_EQ(l.returned, kKvLineEntries);
    EXPECT_EQ(l.consumed, c.consumed - (c.lang == 1 ? 2 : 1));
    lg_currentcolor = 0;
  }
}

}  // namespace
