// The input method library's half-width katakana conversion of typed text.
#include "main/platform/sys/kv_fep.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(KvFep, HalfWidthKatakanaBecomeTwoByteCharactersWithinTheRoom) {
  struct Case {
    std::string in;
    int size;
    std::string out;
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
    char out[16];
    std::memset(out, 0x55, sizeof out);
    EXPECT_EQ(kvFepKatakanaToFullshape(c.in.c_str(), out, c.size), c.converted) << c.in;
    EXPECT_EQ(std::string(out), c.out) << c.in;
    EXPECT_EQ(out[c.size], '\x55') << "nothing past the room";
  }
  char out[4] = "xyz";
  EXPECT_EQ(kvFepKatakanaToFullshape(nullptr, out, 4), 0);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(kvFepKatakanaToFullshape("a", nullptr, 4), 0);
  EXPECT_EQ(kvFepKatakanaToFullshape("a", out, 0), 0);
}

}  // namespace
