// The label pieces: text widths and cutting in the message font, number labels' clamping and
// digits, and where a label puts its text for each alignment (through a recording font).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "main/text/kvcode.h"
#include "main/ui/tzw_label.h"

namespace {

const u8* u(const char* s) { return reinterpret_cast<const u8*>(s); }

std::string cut(const char* src, u16 width, u32 size = 64) {
  std::vector<u8> dst(size, 0xEE);
  TzwNormalFont().TzwCutString(u(src), dst.data(), width, size);
  return reinterpret_cast<const char*>(dst.data());
}

// Digits are 9 pixels, '.' 5, a kanji 14 in the message font (worked from its width table).
TEST(TzwNormalFontTest, WidthStopsAtTheTerminatorAndKeepsATrailingSingleByte) {
  TzwNormalFont f;
  struct Case {
    const char* text;
    u16 width;
  } cases[] = {
      {"", 0},
      {"12", 18},
      {"\x88\x9F\x88\xA0", 28},
      // A one-byte character right after a pair is measured (not dropped by a look-ahead).
      {"\x88\x9F" "1", 23},
      // A lead byte before the terminator is one byte without width; nothing past it is read.
      {"1\x88", 9},
  };
  for (const Case& c : cases) EXPECT_EQ(f.GetStringWidth(u(c.text)), c.width) << c.text;
  EXPECT_EQ(f.GetStringWidth(u("\x88\x9F" "1")), SjisFontWidthGetStr("\x88\x9F" "1"));
}

TEST(TzwNormalFontTest, CutEndsWithTheEllipsisAfterAWholeCharacter) {
  struct Case {
    const char* what;
    const char* src;
    u16 width;
    std::string want;
  } cases[] = {
      {"fits", "12345", 45, "12345"},
      {"empty", "", 10, ""},
      // Digits: at 40 the fifth passes; neither of the two newest ends leaves 15 for "...".
      {"digits 40", "1234567890", 40, "12..."},
      {"digits 45", "1234567890", 45, "123..."},
      {"digits 60", "1234567890", 60, "12345..."},
      // Kanji: the cut is after a whole pair.
      {"kanji", "\x88\x9F\x88\xA0\x88\xA1\x88\xA2", 45, "\x88\x9F\x88\xA0..."},
      {"trailing single byte kept", "\x88\x9F" "1", 23, "\x88\x9F" "1"},
      {"lead byte at the end", "12\x88", 100, "12\x88"},
  };
  for (const Case& c : cases) EXPECT_EQ(cut(c.src, c.width), c.want) << c.what;
}

TEST(TzwNormalFontTest, CutInPlaceAndIntoASmallBuffer) {
  char text[16] = "1234567890";
  TzwNormalFont().TzwCutString(u(text), reinterpret_cast<u8*>(text), 45, sizeof text);
  EXPECT_STREQ(text, "123...");
  // A destination too small for the text is cut as if the width ran out; never overrun.
  std::vector<u8> dst(8, 0xEE);
  std::vector<u8> guard(dst);
  TzwNormalFont().TzwCutString(u("1234567890"), dst.data(), 500, 6);
  EXPECT_STREQ(reinterpret_cast<const char*>(dst.data()), "12...");
  EXPECT_EQ(dst[6], 0xEE);
  EXPECT_EQ(dst[7], 0xEE);
}

TEST(TzwNumLabelTest, ClampsAndDropsDigitsFromTheLeft) {
  struct Case {
    s16 min, max;
    u8 col;
    s16 value;
    const char* want;
  } cases[] = {
      {-99, 999, 3, 1234, "999"}, {-99, 999, 3, -150, "-99"}, {-99, 999, 3, 0, "0"},
      {-99, 999, 3, -5, "-5"},    {-99, 999, 2, 999, "99"},   {-99, 999, 2, -99, "99"},
      {-99, 999, 3, -99, "-99"},  {-99, 999, 3, -100, "-99"}, {0, 30000, 40, 12345, "12345"},
      {0, 30000, 0, 7, "7"},
  };
  for (const Case& c : cases) {
    TzwNumLabel l;
    l._range = {c.min, c.max};
    l._col = c.col;
    char out[32];
    l.FormatNumber(c.value, out);
    EXPECT_STREQ(out, c.want) << c.value << " in " << int(c.col);
  }
}

// A font of fixed 10-pixel characters that records where it was asked to draw.
struct RecordingFont : TzwFont {
  mutable std::vector<int> xs;
  mutable std::vector<u32> colours;
  void DrawString(s16 x, s16, const u8*, u32 colour) const override {
    xs.push_back(x);
    colours.push_back(colour);
  }
  u16 GetStringWidth(const u8* text) const override { return static_cast<u16>(10 * std::strlen(reinterpret_cast<const char*>(text))); }
};

TEST(TzwTextLabelTest, AlignmentPlacesTheText) {
  TzwDrawArea parent;
  parent._x = 100;
  parent._y = 50;
  parent.Locate();
  struct Case {
    int align;
    const char* text;
    std::vector<int> xs;
  } cases[] = {
      {TXTALIGN_LEFT, "abc", {120}},
      {TXTALIGN_RIGHT, "abc", {114}},
      // Wider than the label: starts left of it.
      {TXTALIGN_RIGHT, "abcdefg", {74}},
      {TXTALIGN_CENTER, "ab", {122}},
      {7, "ab", {}},
  };
  for (const Case& c : cases) {
    RecordingFont font;
    TzwTextLabel l;
    l._pParent = &parent;
    l._x = 20;
    l._y = 4;
    l._width = 24;
    l._align = static_cast<TextAlignment>(c.align);
    l._pFont = &font;
    l.Locate();
    EXPECT_EQ(l._rootY, 54);
    l.DrawString(u(c.text), 0x80204080);
    EXPECT_EQ(font.xs, c.xs) << c.align << " " << c.text;
    for (u32 colour : font.colours) EXPECT_EQ(colour, 0x80204080u);
  }
}

}  // namespace
