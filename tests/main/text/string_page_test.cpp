// The string-page compiler: file layout and escape bytes checked against values worked by
// hand, and the source errors it reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/datapack/string_page.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A compile failure is recorded through EXPECT_TRUE and does not stop the caller: the bytes
// gathered so far are still returned, so the caller's own comparison runs and reports as well.
Bytes compileText(const std::string& text) {
  datapack::StringPageText t;
  std::string error;
  EXPECT_TRUE(datapack::compileStringText(text, &t, &error)) << text << ": " << error;
  return t.bytes;
}

// Takes ints so that a case can mix character literals with values above 0x7F without narrowing
// errors; each is cut to its low eight bits.
Bytes raw(std::initializer_list<int> v) {
  Bytes b;
  for (int x : v) b.push_back(static_cast<std::uint8_t>(x));
  return b;
}

// Reads n bytes, lowest first, with n at most 4. It does not check bounds, so a test asserts the
// file's size before it reads fields.
std::uint32_t le(const Bytes& f, std::size_t at, int n) {
  std::uint32_t v = 0;
  for (int i = 0; i < n; ++i) v |= static_cast<std::uint32_t>(f[at + i]) << (8 * i);
  return v;
}

TEST(StringPageCompiler, EscapeBytes) {
  struct Case {
    const char* text;
    Bytes want;
  };
  // Operands begin with a form byte: 0x01 is followed by an argument number, 0x02 by one 7-bit
  // value, 0x03 by two 7-bit halves, low half first. 300 = 2 * 128 + 44 gives 0x2C, 0x02. 256 = 2
  // * 128 + 0 gives 0x80, 0x02: the zero half is written as 0x80, because a zero byte would end
  // the text.
  const Case cases[] = {
      {"A{num 5}B", raw({'A', 0xFA, 0x40, 0x8B, 0x02, 0x05, 'B'})},
      {"{num 0}", raw({0xFA, 0x40, 0x8B, 0x02, 0x80})},  // a zero operand keeps bit 7
      {"{num 300}", raw({0xFA, 0x40, 0x8B, 0x03, 300 & 0x7F, 300 >> 7})},
      {"{num 256}", raw({0xFA, 0x40, 0x8B, 0x03, 0x80, 0x02})},
      {"{str $3}", raw({0xFA, 0x40, 0x8C, 0x01, 0x03})},
      {"{cmp $1 3}", raw({0xFA, 0x40, 0x83, 0x01, 0x01, 0x02, 0x03})},
      {"{sub 0 7 $2}", raw({0xFA, 0x40, 0x81, 0x80, 0x82, 0x02, 0x07, 0x01, 0x02})},
      // Shown when equal: skip 2 bytes unless equal.
      {"{if eq}ab{end}", raw({0xFA, 0x40, 0x86, 0x02, 'a', 'b'})},
      {"{if lt}a{end}{if ge}b{end}{if gt}c{end}{if le}d{end}{if ne}e{end}",
       raw({0xFA, 0x40, 0x89, 1, 'a', 0xFA, 0x40, 0x88, 1, 'b', 0xFA, 0x40, 0x8A, 1, 'c',
            0xFA, 0x40, 0x87, 1, 'd', 0xFA, 0x40, 0x85, 1, 'e'})},
      // Else: the shown text ends with an unconditional skip over the other.
      {"{if eq}a{else}bc{end}",
       raw({0xFA, 0x40, 0x86, 0x05, 'a', 0xFA, 0x40, 0x84, 0x02, 'b', 'c'})},
      {"{if eq}{end}x", raw({'x'})},
      // V = $1, C = 2, L = 19, offsets 10 and 14 counted from the byte after the code.
      {"{choose $1}a{or}bc{end}",
       raw({0xFA, 0x40, 0x82, 0x01, 0x01, 0x02, 0x80, 0x13, 0x80, 0x0A, 0x80, 0x0E, 0x80, 'a',
            0xFA, 0x40, 0x8D, 'b', 'c', 0xFA, 0x40, 0x8D})},
      {"\\\\\\{\\}\\n\\t\\ \\x88\\x9f", raw({'\\', '{', '}', '\n', '\t', ' ', 0x88, 0x9F})},
      // Shift-JIS written directly: a trail byte '\\' (0x5C) or '{' is part of the character.
      {"\x95\x5C{num 1}\x83\x7B", raw({0x95, 0x5C, 0xFA, 0x40, 0x8B, 0x02, 0x01, 0x83, 0x7B})},
  };
  for (const Case& c : cases) EXPECT_EQ(compileText(c.text), c.want) << c.text;
}

// Only $ operands count. Here $2 and $5 are named, so the count is 5; the 9 in {str 9} is an
// immediate string index and does not raise it.
TEST(StringPageCompiler, ArgumentCountIsTheHighestNamed) {
  datapack::StringPageText t;
  std::string error;
  ASSERT_TRUE(datapack::compileStringText("{num $2}{cmp $5 1}{str 9}", &t, &error));
  EXPECT_EQ(t.argCount, 5);
  // The same result object is used again, so this also shows that the count of 5 does not survive
  // into the next compile.
  ASSERT_TRUE(datapack::compileStringText("plain", &t, &error));
  EXPECT_EQ(t.argCount, 0);
}

TEST(StringPageCompiler, FileLayoutBothVersions) {
  for (int version : {1, 2}) {
    SCOPED_TRACE(version);
    Bytes f;
    std::string error;
    // Number 1 is left out on purpose: the gap must still get an index entry and an empty text.
    // Text 2 declares three arguments although it names none.
    std::string src = ".version " + std::to_string(version) +
                      "\n.date 0x1202ED44\n.time 77\n.format ABCDEFGHIJ\n.charset SJIS\n"
                      "0: ab\n2 args=3: c\n";
    ASSERT_TRUE(datapack::buildStringPage(src, &f, &error)) << error;
    const std::uint32_t entry = version == 1 ? 4 : 12;
    // The body follows the 56-byte header and three index entries: 56 + 12 = 68 in version 1, 56 +
    // 36 = 92 in version 2. With six text bytes the files are 74 and 98 bytes long.
    const std::uint32_t body = 56 + 3 * entry;
    ASSERT_EQ(f.size(), body + 3 + 1 + 2);  // "ab", "" and "c", each with its NUL
    EXPECT_EQ(std::string(f.begin(), f.begin() + 10), "ABCDEFGHIJ");
    EXPECT_EQ(le(f, 10, 2), static_cast<std::uint32_t>(version));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&f[14])), "SJIS");
    EXPECT_EQ(le(f, 32, 4), f.size());
    EXPECT_EQ(le(f, 36, 4), 3u);
    EXPECT_EQ(le(f, 40, 4), 3 * entry);
    EXPECT_EQ(le(f, 44, 4), 6u);
    EXPECT_EQ(le(f, 48, 4), 77u);
    EXPECT_EQ(le(f, 52, 4), 0x1202ED44u);
    // "ab" and its NUL fill bytes 0 to 2, the gap's NUL is byte 3, and "c" starts at 4.
    const std::uint32_t offsets[] = {0, 3, 4};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(le(f, 56 + i * entry, version == 1 ? 2 : 4), offsets[i]);
      // Only the 12-byte entries hold an argument count, as 16 bits at offset 6 of the entry.
      if (version == 2) {
        EXPECT_EQ(le(f, 56 + i * entry + 6, 2), i == 2 ? 3u : 0u);
      }
    }
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&f[body + 4])), "c");
  }
}

TEST(StringPageCompiler, VersionOneReachIsSixteenBits) {
  datapack::StringPageFile page;
  page.version = 1;
  page.texts.resize(2);
  page.texts[0].bytes.assign(32767, 'a');  // text 1 starts at 32768
  page.texts[1].bytes = {'b'};
  Bytes f;
  std::string error;
  EXPECT_FALSE(datapack::writeStringPage(page, &f, &error));
  // The text named is the one whose offset does not fit, not the long text before it that pushed
  // it out.
  EXPECT_NE(error.find("text 1"), std::string::npos) << error;
  page.texts[0].bytes.pop_back();  // now at 32767: fits
  EXPECT_TRUE(datapack::writeStringPage(page, &f, &error)) << error;
  page.version = 2;
  // Version 2 offsets take 32 bits, so a text starting at 100001 is no longer out of reach.
  page.texts[0].bytes.assign(100000, 'a');
  EXPECT_TRUE(datapack::writeStringPage(page, &f, &error)) << error;
}

// Each source breaks one rule, and only a fragment of the message is compared. Several sit just
// past a limit: $128, 16384 (one more than 14 bits hold) and {sub 128}. The last shows that blank
// and comment lines count towards the line number.
TEST(StringPageCompiler, SourceErrorsNameTheLine) {
  const struct {
    const char* source;
    const char* want;
  } cases[] = {
      {"0: a\n1: {num}\n", "line 2"},
      {"0: {num $0}\n", "$1 to $127"},
      {"0: {num $128}\n", "$1 to $127"},
      {"0: {num 16384}\n", "bad operand"},
      {"0: {num -1}\n", "bad operand"},
      {"0: {frob 1}\n", "unknown {frob}"},
      {"0: {if eq}a\n", "missing {end}"},
      {"0: {if xx}a{end}\n", "eq ne lt gt le ge"},
      {"0: a{end}\n", "unknown {end}"},
      {"0: {choose 1}a{or}{choose 2}b{end}{end}\n", "does not nest"},
      {"0: a}\n", "'}' without '{'"},
      {"0: {num 1\n", "'{' without '}'"},
      {"0: \\x00\n", "would end the text"},
      {"0: \\xZZ\n", "two hex digits"},
      {"0: \\q\n", "unknown escape"},
      {"0: a\\\n", "lone backslash"},
      {"0: {sub 128}\n", "0 to 127"},
      {"1: a\n0: b\n", "ascend"},
      {"0 args=x: a\n", "args=N"},
      {"text without a number\n", "number: text"},
      {".version 3\n", "1 or 2"},
      {".format ELEVENBYTES\n", "at most 10"},
      {".frob 1\n", "unknown directive"},
      {"\n\n# c\n.date 0x1FFFFFFFF\n", "line 4"},
  };
  // The error string is new for each source, so a message left by an earlier case cannot satisfy a
  // later one.
  for (const auto& c : cases) {
    Bytes f;
    std::string error;
    EXPECT_FALSE(datapack::buildStringPage(c.source, &f, &error)) << c.source;
    EXPECT_NE(error.find(c.want), std::string::npos) << c.source << " -> " << error;
  }
  // An {if} text longer than the one-byte count is refused, not wrapped.
  Bytes f;
  std::string error;
  // 128 letters are one more than the largest skip of 127.
  EXPECT_FALSE(datapack::buildStringPage("0: {if eq}" + std::string(128, 'a') + "{end}\n", &f,
                                         &error));
  EXPECT_NE(error.find("longer than 127"), std::string::npos) << error;
}

}  // namespace
