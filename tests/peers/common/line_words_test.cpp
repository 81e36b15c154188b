// The peers' line reader: words, quoted texts, NAME=VALUE pairs and comments, and the carriage
// return either as a blank (the zone scenarios) or as part of its word (the accounts file).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "peers/common/line_words.h"

namespace {

std::string joined(const std::vector<peers::LineWord>& w) {
  std::string s;
  for (const peers::LineWord& x : w) s += "[" + x.key + "|" + x.value + "]";
  return s;
}

TEST(LineWords, SplitsWordsTextsAndPairsAndReadsTheCarriageReturnAsAsked) {
  struct Case {
    const char* line;
    bool crIsBlank;
    const char* words;  // null: refused with `why`
    const char* why;
  };
  const Case cases[] = {
      {"set a=1 \"x y\" # note", false, "[|set][a|1][|x y]", nullptr},
      {"name=\"A \\\"q\\\" \\x82\\xA0\\n\"", false, "[name|A \"q\" \x82\xA0\n]", nullptr},
      {"  \r word\r", true, "[|word]", nullptr},
      {"  \r word\r", false, "[|word\r]", nullptr},
      {"k=v\r", true, "[k|v]", nullptr},
      {"\"t\"\r", false, nullptr, "a quoted text runs into the next word"},
      {"\"t\"\r", true, "[|t]", nullptr},
      {"\"open", true, nullptr, "a quoted text does not end"},
      {"\"end\\", true, nullptr, "a quoted text ends in a backslash"},
      {"\"\\q\"", true, nullptr, "unknown escape \\q"},
      {"\"\\xZ1\"", true, nullptr, "unknown escape \\x"},
      {"wo\"rd", true, nullptr, "a quote inside a word"},
      {"=v", true, nullptr, "a value without a name"},
      {"# only a comment", true, "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<peers::LineWord> w;
    std::string why;
    const bool ok = peers::splitLine(c.line, c.crIsBlank, &w, &why);
    if (c.words) {
      ASSERT_TRUE(ok) << why;
      EXPECT_EQ(joined(w), c.words);
    } else {
      EXPECT_FALSE(ok);
      EXPECT_EQ(why, c.why);
    }
  }
}

}  // namespace
