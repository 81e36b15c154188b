// Character-code conversion over the sample's CP932 tables, and font availability.
#include <gtest/gtest.h>

#include <iconv.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "console/bytes/bytes.h"
#include "main/platform/sys/kv_charcode.h"
#include "tests/console/ee/log_capture.h"
#include "tools/datapack/platform_data.h"

namespace charcode_test {

const std::vector<std::uint8_t>& utf8Block() {
  static const std::vector<std::uint8_t> b = datapack::utf8ToSjisTables();
  return b;
}
const std::vector<std::uint8_t>& sjisBlock() {
  static const std::vector<std::uint8_t> b = datapack::sjisToUtf8Tables();
  return b;
}

// "日本語" in both codes.
const std::string kNihongoSjis = "\x93\xFA\x96\x7B\x8C\xEA";
const std::string kNihongoUtf8 = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E";

class CharCode : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(kvCharCodeUTF8toSJIStoSetData(utf8Block().data(), static_cast<int>(utf8Block().size())), 1);
    ASSERT_EQ(kvCharCodeSJIStoUTF8SetData(sjisBlock().data(), static_cast<int>(sjisBlock().size())), 1);
  }
  void TearDown() override { kvCharCodeReset(); }

  static std::string toSjis8(const std::string& utf8, int* used = nullptr) {
    std::vector<char> out(2 * utf8.size() + 1, '#');
    const int n = kvCharCodeGetSJISFromUTF8(utf8.c_str(), out.data());
    if (used) *used = n;
    return out.data();
  }
  static std::string toUtf8(const std::string& sjis) {
    std::vector<char> out(2 * sjis.size() + 1, '#');
    EXPECT_EQ(kvCharCodeGetUTF8FromSJIS(sjis.c_str(), out.data()), 0);
    return out.data();
  }
  static std::string toSjis7(const std::string& utf7, int* used = nullptr) {
    std::vector<char> out(utf7.size() + 1, '#');
    const int n = kvCharCodeGetSJISFromUTF7(utf7.c_str(), out.data());
    if (used) *used = n;
    return out.data();
  }
  // Into a heap buffer of exactly 6 x the length + 1 bytes, so that a write past it shows.
  static std::string toUtf7(const std::string& sjis, int* length = nullptr) {
    auto out = std::make_unique<char[]>(6 * sjis.size() + 1);
    const int n = kvCharCodeGetUTF7FromSJIS(sjis.c_str(), out.get());
    if (length) *length = n;
    return out.get();
  }
};

TEST_F(CharCode, Utf7RunsAndPlainLetters) {
  const struct {
    std::string utf7, sjis;
  } cases[] = {
      {"+ZeVnLIqe-", kNihongoSjis},
      {"a+ZeVnLIqe-b", "a" + kNihongoSjis + "b"},
      {"+-", "+"},
      {"1+-1=2", "1+1=2"},
      {"+ZeU-", "\x93\xFA"},         // one unit: three letters
      {"+ZeVn-", "\x93\xFA"},        // a last odd byte has no unit
      {"+ZeVnLA- x", "\x93\xFA\x96\x7B x"},  // two units: six letters
      {"+ZeVnLIqe", kNihongoSjis},   // a run may end with the text
      {"", ""},
  };
  for (const auto& c : cases) {
    int used = -1;
    EXPECT_EQ(toSjis7(c.utf7, &used), c.sjis) << c.utf7;
    EXPECT_EQ(used, static_cast<int>(c.utf7.size())) << c.utf7;
  }
  for (const auto& c : {cases[0], cases[1], cases[2], cases[3], cases[4], cases[8]}) {
    int length = -1;
    EXPECT_EQ(toUtf7(c.sjis, &length), c.utf7) << c.utf7;
    EXPECT_EQ(length, static_cast<int>(c.utf7.size()));
  }
}

TEST_F(CharCode, Utf7OutputFitsSixTimesTheSourceWhateverTheMix) {
  // The densest outputs: alternating ASCII and two-byte characters, and plus signs.
  std::string mixed, pluses;
  for (int i = 0; i < 20; ++i) mixed += "a\x93\xFA";
  for (int i = 0; i < 40; ++i) pluses += "+-";
  EXPECT_EQ(toUtf7(std::string(40, '+')), pluses);
  const std::string out = toUtf7(mixed);
  EXPECT_EQ(out.substr(0, 12), "a+ZeU-a+ZeU-");
  EXPECT_EQ(toSjis7(out), mixed);
}

TEST_F(CharCode, Utf8BothWaysAndTheCutCharacter) {
  EXPECT_EQ(toUtf8(kNihongoSjis), kNihongoUtf8);
  EXPECT_EQ(toUtf8("abc"), "abc");
  int used = -1;
  EXPECT_EQ(toSjis8(kNihongoUtf8, &used), kNihongoSjis);
  EXPECT_EQ(used, 9);
  EXPECT_EQ(toSjis8("", &used), "");
  EXPECT_EQ(used, 0);
  // A text ending inside a character stops before it, terminated.
  EXPECT_EQ(toSjis8("a" + kNihongoUtf8.substr(0, 4), &used), "a\x93\xFA");
  EXPECT_EQ(used, 4);
  // Half-width katakana (0xEF-led) come back as single bytes.
  EXPECT_EQ(toSjis8("\xEF\xBD\xB1"), "\xB1");
}

TEST_F(CharCode, MissingCharactersAreTheDummyByte) {
  const struct {
    std::string utf8;
    const char* why;
  } cases[] = {
      {"\xF0\x9F\x98\x80", "a four-byte character"},
      {"\xEE\x80\x80", "the private-use area"},
      {"\xE4\xB9\x84", "a three-byte character the mapping lacks"},  // U+4E44
      {"\xC3\xA9", "a two-byte character the mapping lacks"},  // é
      {"\x7F", "DEL"},
  };
  for (const auto& c : cases) EXPECT_EQ(toSjis8("x" + c.utf8 + "y"), "x\x05y") << c.why;
  // A Shift-JIS code without a character, and a lead byte before the text's end.
  EXPECT_EQ(toUtf8("a\x85\x40z"), "a\x05z");
  EXPECT_EQ(toUtf8("a\x93"), "a\x05");
  EXPECT_EQ(toUtf7("\x93"), "\x05");
  // UTF-7 units: a surrogate half and the private-use area.
  EXPECT_EQ(toSjis7("+2D3eAA-"), "\x05\x05");
  EXPECT_EQ(toSjis7("+4AA-"), "\x05");
}

TEST_F(CharCode, JisX0208RoundTrip) {
  // Every code CP932 decodes in the JIS X 0208 rows (leads 0x81-0x84, 0x88-0x9F, 0xE0-0xEA):
  // the standard's 6,879 characters, each back to itself through UTF-8.
  iconv_t cd = iconv_open("UTF-8", "CP932");
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
  int count = 0, wrong = 0;
  for (unsigned code = 0x8140; code <= 0xEAFC; ++code) {
    const unsigned lead = code >> 8, trail = code & 0xFF;
    if ((lead >= 0x85 && lead <= 0x87) || (lead >= 0xA0 && lead <= 0xDF) || trail < 0x40 || trail == 0x7F ||
        trail > 0xFC)
      continue;
    char in[2] = {static_cast<char>(lead), static_cast<char>(trail)}, out[8];
    char* ip = in;
    char* op = out;
    std::size_t il = 2, ol = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1)) continue;
    ++count;
    const std::string sjis(in, 2);
    const std::string utf8 = toUtf8(sjis);
    if (utf8 != std::string(out, static_cast<std::size_t>(op - out)) || toSjis8(utf8) != sjis ||
        kvOrbilaneCheckFontAvailable2(sjis.c_str()) != 2) {
      if (++wrong < 5) ADD_FAILURE() << std::hex << code;
    }
  }
  iconv_close(cd);
  EXPECT_EQ(count, 6879);
  EXPECT_EQ(wrong, 0);
}

// Without the fixture's tables; each case forgets what it set.
class CharCodeTables : public ::testing::Test {
 protected:
  void TearDown() override { kvCharCodeReset(); }
};

TEST_F(CharCodeTables, BlocksThatDoNotHoldEveryTableAreRefused) {
  const auto& u = utf8Block();
  const auto& s = sjisBlock();
  EXPECT_EQ(kvCharCodeUTF8toSJIStoSetData(u.data(), static_cast<int>(u.size()) - 1), 0);
  EXPECT_EQ(kvCharCodeSJIStoUTF8SetData(s.data(), static_cast<int>(s.size()) - 4), 0);
  EXPECT_EQ(kvCharCodeSJIStoUTF8SetData(nullptr, 100), 0);
  // A table claiming more entries than follow.
  std::vector<std::uint8_t> big(s);
  le::store32(big.data(), 0x7FFFFFFF);
  EXPECT_EQ(kvCharCodeSJIStoUTF8SetData(big.data(), static_cast<int>(big.size())), 0);
  EXPECT_FALSE(kvCharCodeHasData(0));
  EXPECT_FALSE(kvCharCodeHasData(1));
  // Without tables every conversion writes an empty text; a refused block keeps those in force.
  char out[64];
  std::memset(out, '#', sizeof out);
  EXPECT_EQ(kvCharCodeGetSJISFromUTF8("abc", out), 0);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(kvCharCodeGetUTF7FromSJIS("abc", out), 0);
  EXPECT_STREQ(out, "");
  ASSERT_EQ(kvCharCodeSJIStoUTF8SetData(s.data(), static_cast<int>(s.size())), 1);
  EXPECT_EQ(kvCharCodeSJIStoUTF8SetData(s.data(), 3), 0);
  kvCharCodeGetUTF8FromSJIS("abc", out);
  EXPECT_STREQ(out, "abc");
  // Empty tables (a last entry of -1) hold nothing: every character is the dummy.
  std::vector<std::uint8_t> empty;
  for (int i = 0; i < 11; ++i) le::append32(empty, 0xFFFFFFFFu);
  ASSERT_EQ(kvCharCodeUTF8toSJIStoSetData(empty.data(), static_cast<int>(empty.size())), 1);
  kvCharCodeGetSJISFromUTF8("a\xC3\xA9", out);
  EXPECT_STREQ(out, "\x05\x05");
}

TEST_F(CharCodeTables, SplittingIsNotOffered) {
  char output[8] = "xyz", input[8] = "abc";
  EXPECT_EQ(kvCharCodeSplitUTF7(output, input), input);
  EXPECT_STREQ(output, "");
  std::strcpy(output, "xyz");
  EXPECT_EQ(kvCharCodeSplitUTF8(output, input), input);
  EXPECT_STREQ(output, "");
}

// ---- Font availability ---------------------------------------------------------------------

using FontAvailability = CharCodeTables;

TEST_F(FontAvailability, ClassifiesEachKindOfCharacter) {
  EXPECT_EQ(kvOrbilaneCheckFontAvailable(), 1);
  const struct {
    const char* text;
    int expect;
  } cases[] = {
      {"A", 1},        {"\xB1", 1},     {"\x7F", -1},    {"\x80", -1},    {"\xA0", -1},
      {"\xFD", -1},    {"\x93", -1},    // a lead byte before the zero
      {"\x93\xFA", 2}, {"\x87\x40", 2}, {"\xFA\x40", 2}, {"\xF0\x40", 2}, {"\xF0\xCD", -2},
      {"\x85\x40", -2}, {"\x81\xAD", -2}, {"\xEA\xA5", -2},
  };
  for (const auto& c : cases) EXPECT_EQ(kvOrbilaneCheckFontAvailable2(c.text), c.expect) << c.text;
  EXPECT_EQ(kvOrbilaneFontMapCount(kvOrbilaneFontMap()), 7490);
}

TEST_F(FontAvailability, ReplacesWhatTheLanguageCannotDraw) {
  const struct {
    int language;
    std::string in, out;
  } cases[] = {
      {0, "a\x93\xFA\x85\x40z\x7F", "a\x93\xFA\x05\x05z\x05"},
      {0, "\xB1\x80\x93", "\xB1\x05\x05"},  // the last lead byte before the zero: one byte
      {1, "Hi \x93\xFA\x7F!", "Hi \x05\x05\x05!"},
      {2, "\x93\xFA\x85\x40", "\x93\xFA\x85\x40"},
  };
  for (const auto& c : cases) {
    std::vector<char> text(c.in.begin(), c.in.end());
    text.push_back(0);
    text.push_back('!');  // never reached
    char* end = kvOrbilaneReplaceStringByDummyCharacter(c.language, text.data(), 7);
    EXPECT_EQ(std::string(text.data()), c.out) << c.language;
    EXPECT_EQ(end, text.data() + c.in.size());
    EXPECT_EQ(text.back(), '!');
  }
}

TEST_F(FontAvailability, ReplacingTheMapSaysSoOnlyWhenItDiffers) {
  eetest::LogCapture log;
  std::vector<u8> map(kvOrbilaneFontMap(), kvOrbilaneFontMap() + kvFontMapSize);
  kvOrbilaneFontSetMapInit(map.data());
  EXPECT_EQ(log.tty(), "");
  map[0x93FA / 8] = static_cast<u8>(map[0x93FA / 8] & ~(1u << (0x93FA % 8)));
  kvOrbilaneFontSetMapInit(map.data());
  kvOrbilaneFontSetMapInit(map.data());
  EXPECT_EQ(log.tty(), "kvfont: ** replace fontset map data **\n");
  EXPECT_EQ(kvOrbilaneCheckFontAvailable2("\x93\xFA"), -2);
  kvOrbilaneFontSetMapInit(nullptr);  // back to the built-in map
  EXPECT_EQ(kvOrbilaneCheckFontAvailable2("\x93\xFA"), 2);
}

}  // namespace charcode_test
