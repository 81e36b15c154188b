// The input method library's half-width katakana conversion of typed text.
#include "main/platform/sys/kv_fep.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "tools/datapack/atok_dic.h"

namespace {

// The rows sit at the edges of the mapping, where a half-width byte turns into 0x85 and a second
// byte. 0xB1 loses 0x40 and gives 0x71, 0xBF gives 0x80, and from 0xC0 the distance is 0x21, so
// 0xDF gives 0xBE.
TEST(KvFep, HalfWidthKatakanaBecomeTwoByteCharactersWithinTheRoom) {
  struct Case {
    std::string in;
    // Room in bytes, terminating zero included: one widened character needs 3, so a size of 2
    // yields an empty string.
    int size;
    std::string out;
    // Counts widened characters only; ASCII that is merely copied adds nothing.
    int converted;
  } cases[] = {
      {"abc", 8, "abc", 0},
      {"\xB1", 8, "\x85\x71", 1},
      {"\xBF", 8, "\x85\x80", 1},   // the one below 0xC0 that skips 0x7F
      {"\xA1", 8, "\x85\x61", 1},
      {"\xC0", 8, "\x85\x9F", 1},
      {"\xDF", 8, "\x85\xBE", 1},
      {"a\xB1z", 8, "a\x85\x71z", 1},
      {"\xB1\xB2", 4, "\x85\x71", 1},  // the second pair would not leave room for the zero
      {"\xB1", 2, "", 0},
      {"ab", 2, "a", 0},
      {"", 4, "", 0},
  };
  for (const Case& c : cases) {
    // Twice the largest size in the table, so the guard byte at out[c.size] is still inside the
    // array.
    char out[16];
    std::memset(out, 0x55, sizeof out);
    EXPECT_EQ(kvFepKatakanaToFullshape(c.in.c_str(), out, c.size), c.converted) << c.in;
    EXPECT_EQ(std::string(out), c.out) << c.in;
    EXPECT_EQ(out[c.size], '\x55') << "nothing past the room";
  }
  char out[4] = "xyz";
  // A null source still ends the output with a zero, which replaces the old "xyz".
  EXPECT_EQ(kvFepKatakanaToFullshape(nullptr, out, 4), 0);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(kvFepKatakanaToFullshape("a", nullptr, 4), 0);
  EXPECT_EQ(kvFepKatakanaToFullshape("a", out, 0), 0);
}

// The attribute array follows the text: one attribute per byte copied, two per byte widened,
// and nothing past what the text took.
TEST(KvFep, AttributesWidenInStepWithTheText) {
  struct Case {
    std::string in;
    std::vector<u8> attributes;
    int size;
    // Literals are split where a letter such as b follows a hex escape, since it would be read as
    // one more hex digit.
    std::string out;
    // Holds no entry for the terminating zero, so its size is also the index where the 0xEE fill
    // must begin.
    std::vector<u8> widened;
  } cases[] = {
      {"\xB1", {1}, 8, "\x85\x71", {1, 1}},
      {"\xBF", {2}, 8, "\x85\x80", {2, 2}},
      {"\xC0", {3}, 8, "\x85\x9F", {3, 3}},
      {"\xDF", {1}, 8, "\x85\xBE", {1, 1}},
      {"a\xB1" "b\xDF", {0, 1, 2, 3}, 8, "a\x85\x71" "b\x85\xBE", {0, 1, 1, 2, 3, 3}},
      {"ab\xC0", {2, 2, 1}, 4, "ab", {2, 2}},  // the widened one would not fit: the copy ends
  };
  for (const Case& c : cases) {
    char out[16];
    u8 widened[16];
    std::memset(widened, 0xEE, sizeof widened);
    const int converted = kvFepKatakanaToFullshape(c.in.c_str(), out, c.size, c.attributes.data(), widened);
    // This call writes to the same buffer, so the text compared next comes from the run without
    // attributes.
    EXPECT_EQ(converted, kvFepKatakanaToFullshape(c.in.c_str(), out, c.size)) << "as without attributes";
    EXPECT_EQ(std::string(out), c.out);
    EXPECT_EQ(std::vector<u8>(widened, widened + c.widened.size()), c.widened) << c.out;
    EXPECT_EQ(widened[c.widened.size()], 0xEE) << "nothing past the text";
  }
  u8 widened[4] = {0xEE, 0xEE, 0xEE, 0xEE};
  char out[8];
  EXPECT_EQ(kvFepKatakanaToFullshape("\xB1", out, 8, nullptr, widened), 1);
  EXPECT_EQ(widened[0], 0xEE) << "no attributes to carry";
}

}  // namespace

namespace {

// Each kanji entry is code, stroke count and radical index; the index points into radicalStrokes
// and radicalNames, which run in parallel. Radical 0 and the count of 4 strokes each have two
// kanji, so the queries can step through a list.
datapack::KanjiImage sampleImage() {
  datapack::KanjiImage k;
  k.kanji = {{0x93FA, 4, 0}, {0x96BE, 4, 0}, {0x8CEA, 14, 1}, {0x8E9A, 6, 2}};
  k.radicalStrokes = {4, 7, 3};
  k.radicalNames = {"\x82\xD0", "\x82\xB2\x82\xF1\x82\xD9\x82\xA4", "\x82\xA4"};
  k.symbols = {0x819A, 0x81A0};
  k.symbolReadings = {std::string("\x1C\x16\x01\x1C", 4), "\x2C"};
  return k;
}

TEST(KanjiDic, QueriesOverTheImage) {
  const std::vector<u8> img = datapack::kanjiImage(sampleImage());
  ASSERT_EQ(kvFepSetKanjiDic(img.data(), static_cast<int>(img.size())), 1);
  EXPECT_EQ(kvFepGetKanjiStrokes(0x8CEA), 14);
  EXPECT_EQ(kvFepGetKanjiRadical(0x8E9A), 2);
  EXPECT_EQ(kvFepGetKanjiStrokes(0x8140), -1);
  EXPECT_EQ(kvFepGetRadicalCount(), 3);
  EXPECT_EQ(kvFepGetRadicalStrokes(1), 7);
  EXPECT_EQ(kvFepGetRadicalStrokes(3), -1);
  EXPECT_EQ(kvFepGetKanjiOfRadical(0, 1), 0x96BE);
  // Radical 0 has kanji at positions 0 and 1 only; running off the list gives 0, not the -1 of the
  // other lookups.
  EXPECT_EQ(kvFepGetKanjiOfRadical(0, 2), 0);
  EXPECT_EQ(kvFepGetKanjiOfStrokes(4, 0), 0x93FA);
  char b[32];
  // The length leaves out the zero: four two-byte characters make 8, so the buffer needs 9.
  EXPECT_EQ(kvFepGetRadicalName(1, b, sizeof b), 8);
  EXPECT_STREQ(b, "\x82\xB2\x82\xF1\x82\xD9\x82\xA4");
  EXPECT_EQ(kvFepGetRadicalName(1, b, 8), -1) << "no room for the zero";
  EXPECT_EQ(kvFepGetSymbolCount(), 2);
  EXPECT_EQ(kvFepGetSymbol(1), 0x81A0);
  // The reading's four bytes become 2 + 2 + 1 + 2 = 7, as its 0x01 comes out as a line break.
  EXPECT_EQ(kvFepGetSymbolName(0, b, sizeof b), 7);
  EXPECT_STREQ(b, "\x82\xB1\x82\xAB\n\x82\xB1");
  EXPECT_EQ(kvFepGetSymbolName(2, b, sizeof b), -1);
  kvFepResetForTest();
}

// Offsets, counts and strings that do not lie inside the image refuse it whole.
TEST(KanjiDic, ABadImageIsRefused) {
  const std::vector<u8> good = datapack::kanjiImage(sampleImage());
  struct Case {
    const char* what;
    // The edits rely on the image layout: b[0] serves as the position of the kanji count, where
    // 200 replaces the sample's 4.
    void (*spoil)(std::vector<u8>&);
  } cases[] = {
      {"a table past the end", [](std::vector<u8>& b) { b[16] = 0xFF; b[17] = 0xFF; }},
      {"tables out of order", [](std::vector<u8>& b) { std::swap(b[4], b[8]); }},
      {"a kanji count past its table", [](std::vector<u8>& b) { b[b[0]] = 200; }},
      {"a reading index outside the readings", [](std::vector<u8>& b) { b[20] = 0; b[21] = 0; }},
      {"a reading without its zero", [](std::vector<u8>& b) { b.pop_back(); }},
      {"too short", [](std::vector<u8>& b) { b.resize(12); }},
  };
  for (const Case& c : cases) {
    std::vector<u8> b = good;
    c.spoil(b);
    EXPECT_EQ(kvFepSetKanjiDic(b.data(), static_cast<int>(b.size())), 0) << c.what;
    // No good image is set in this test, so a count of 0 shows that the refused one left nothing
    // to query.
    EXPECT_EQ(kvFepGetRadicalCount(), 0) << c.what;
    EXPECT_EQ(kvFepGetSymbolName(0, nullptr, 0), -1) << c.what;
  }
  EXPECT_EQ(kvFepSetKanjiDic(nullptr, 100), 0);
  kvFepResetForTest();
}

}  // namespace
