// The software keyboards' tables: the two conversions of full-width letters, what keys of the
// full keyboard's layouts type (blank keys, the non-Japanese layout, the symbol layouts, the
// restricted layouts' moves) and the compact keyboard's groups, with the character events the
// codes become.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "main/text/soft_key_tables.h"
#include "main/text/text_input.h"

namespace soft_key_tables_test {
namespace {

TEST(SoftKeyConversions, SjisToAsciiAndKigouConvert) {
  struct Case {
    unsigned short letter;
    int ascii, kigou;
  } cases[] = {
      {0x4081, 0x20, 0x20},  // the full-width space
      {0xA082, 0xB1, 0},     // あ
      {0x4183, 0xB1, 0},     // ア
      {0xBF8A, 0, 0},        // 漢
      {0x8F81, 0, 0},        // ￥
      {0x9481, 0x23, 0x23},  // ＃
      {0x4581, 0xA5, 0x5C},  // ・
      {0x6082, 0x41, 0x41},  // Ａ
      {0x8182, 0x61, 0x61},  // ａ
      {0x4F82, 0x30, 0x30},  // ０
      {0xBF85, 0, 0},        // the font's row 0x85
      {0x4A81, 0xDE, 0},     // ゛
      {0x5B81, 0xB0, 0},     // ー
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NuSjisToAscii(c.letter), c.ascii) << std::hex << c.letter;
    EXPECT_EQ(static_cast<unsigned char>(KigouConvert(c.letter)), c.kigou) << std::hex << c.letter;
  }
}

// Records the character events a code becomes.
struct Recorder : NuTextInput {
  std::vector<std::pair<unsigned, unsigned>> events;
  void onSoftKeyEvent(unsigned int a, unsigned int w, unsigned int) override { events.push_back({a, w}); }
};

std::pair<unsigned, unsigned> eventOf(const NuSoftKeyCode& c) {
  Recorder r;
  NuSendSoftKeyCode(&r, c);
  return r.events.size() == 1 ? r.events[0] : std::pair<unsigned, unsigned>{0, 0};
}

// Key k of row r (1..5) and column c (1..15) is button 8 + 15(r-1) + (c-1).
int button(int r, int c) { return kNuFirstKeyButton + 15 * (r - 1) + (c - 1); }

TEST(SoftKeyLayouts, KeysTypeTheirCodesAsCharacterEvents) {
  struct Case {
    const char* what;
    int layout, row, column;
    bool convert;
    std::pair<unsigned, unsigned> event;
  } cases[] = {
      {"a blank key of a two-byte layout", 0, 1, 13, false, {5, 32}},
      {"a blank key of a one-byte layout", 3, 3, 15, false, {5, 32}},
      {"a blank key of a restricted layout", 10, 2, 1, false, {5, 32}},
      {"layout 0's first key", 0, 1, 1, false, {6, 0xA082}},
      {"h of the non-Japanese layout", 11, 2, 8, true, {5, 'h'}},
      {"85BF, which has no one-byte code", 11, 4, 1, true, {6, 0xBF85}},
      {"$ of layout 5", 5, 2, 13, true, {5, '$'}},
      {"$ of layout 4 (no conversion)", 4, 5, 6, false, {6, 0x9081}},
      {"layout 8 types layout 3's keys", 8, 2, 1, false, {5, 'a'}},
      {"layout 10's digits", 10, 1, 10, false, {5, '0'}},
      {"layout 9 has no digits", 9, 1, 1, false, {5, 32}},
  };
  for (const Case& c : cases) {
    NuSoftKeyCode code;
    ASSERT_TRUE(NuSkbKeyCode(c.layout, button(c.row, c.column), c.convert, &code)) << c.what;
    EXPECT_EQ(eventOf(code), c.event) << c.what;
  }
  // Layout 3 and layout 8 agree on every key.
  for (int b = 8; b <= 82; ++b) {
    NuSoftKeyCode three, eight;
    ASSERT_TRUE(NuSkbKeyCode(3, b, false, &three) && NuSkbKeyCode(8, b, false, &eight));
    EXPECT_EQ(three.value, eight.value) << b;
  }
  NuSoftKeyCode untouched{7, 7};
  for (auto [layout, b] : {std::pair{-1, 8}, std::pair{13, 8}, std::pair{0, 7}, std::pair{0, 83}})
    EXPECT_FALSE(NuSkbKeyCode(layout, b, false, &untouched)) << layout << " " << b;
  EXPECT_EQ(untouched.kind, 7) << "no code is written for a key outside the tables";
}

TEST(SoftKeyLayouts, ShiftAndModeMovesAndBlankTops) {
  // Layout 8's Shift and mode key go to layout 7 and back; layouts 6, 9, 10 stay.
  EXPECT_EQ(NuKeyTableData(8)->modeshift, 7);
  EXPECT_EQ(NuKeyTableData(7)->modechange, 8);
  for (int l : {6, 9, 10}) EXPECT_EQ(NuKeyTableData(l)->modechange, l);
  EXPECT_EQ(NuKeyTableData(8)->data, NuKeyTableData(3)->data);
  // Every blank key shows the blank key top, and every shape lies inside the key-top files.
  for (int l = 0; l < kNuKeyboardLayouts; ++l) {
    const _KEYTABLEDATA* t = NuKeyTableData(l);
    for (int k = 0; k < kNuKeyboardKeys; ++k) {
      NuSoftKeyCode code;
      ASSERT_TRUE(NuSkbKeyCode(l, kNuFirstKeyButton + k, false, &code));
      const bool blank = code.value == ' ' || code.value == 0x4081;
      EXPECT_EQ(t->shape[k] == kNuBlankKeyShape, blank) << "layout " << l << " key " << k;
      EXPECT_LT(t->shape[k], kNuKeyTopShapeCount);
    }
  }
}

TEST(SoftKeyLayouts, CompactGroups) {
  NuSoftKeyCode code;
  ASSERT_TRUE(NuCSKGroupCode(15, 0, 4, 6, &code));  // NuComWideEisuu group 4, button 6
  EXPECT_EQ(eventOf(code), (std::pair<unsigned, unsigned>{6, 0x8182})) << "\xEF\xBD\x81";
  ASSERT_TRUE(NuCSKGroupCode(15, 1, 4, 1, &code));
  EXPECT_EQ(eventOf(code), (std::pair<unsigned, unsigned>{5, 'A'}));
  ASSERT_TRUE(NuCSKGroupCode(16, 1, 1, 1, &code));
  EXPECT_EQ(code.value, 0xBF85) << "the European row through its pointer table";
  ASSERT_TRUE(NuCSKGroupCode(14, 1, 1, 1, &code));
  EXPECT_EQ(code.value, 0x4183) << "katakana in state SHIFT";
  for (auto [type, group, cell] : {std::array{17, 1, 1}, std::array{14, 0, 1}, std::array{14, 12, 1},
                                   std::array{14, 1, 0}, std::array{14, 1, 11}})
    EXPECT_FALSE(NuCSKGroupCode(type, 0, group, cell, &code)) << type << " " << group << " " << cell;
  EXPECT_EQ(NuCSKSelectShapes(14, 0, 12)[0], 275);
  EXPECT_EQ(NuCSKSelectShapes(15, 1, 4)[5], 38);
  EXPECT_EQ(NuCSKSelectShapes(14, 0, 13), nullptr);
  EXPECT_EQ(NuCSKSelectShapes(20, 0, 1), nullptr);
  EXPECT_EQ(NuCSKKeytops(16, 1)[6], 402);
  EXPECT_EQ(NuCSKKeytops(20, 0), nullptr);
}

}  // namespace
}  // namespace soft_key_tables_test
