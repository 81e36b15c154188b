// The sample's zone-name and error pages as start-up and the error paths read them: each page
// at its file in both languages, every text the error dispositions' table, the message store's
// predefined error messages and the other callers name, and the two number formats.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/text/strings.h"
#include "tests/main/text/strings_fixture.h"
#include "tests/tools/mkdata/game_files.h"
#include "tools/mkdata/sample.h"

namespace {

using Bytes = std::vector<u8>;

constexpr int kNewPages[] = {mkdata::kStrPageZoneNames, mkdata::kStrPageErrors,       mkdata::kStrPageMessages,
                             mkdata::kStrPageDialogs,   mkdata::kStrPageZoneFullNames, mkdata::kStrPageErrorNotes,
                             mkdata::kStrPageJobs};
constexpr int kLanguageBases[] = {mkdata::kNamePageFileJapanese, mkdata::kNamePageFileEnglish};

// Loads page `page` of the language into its slot; false when the file is missing or not a page.
bool loadPage(int base, int page) {
  const auto& files = mkdatatest::sampleGameFiles();
  auto it = files.find(base + page);
  if (it == files.end()) return false;
  const Bytes& b = it->second;
  if (b.size() < 7 || std::string(reinterpret_cast<const char*>(b.data()), 7) != "STRPAGE") return false;
  return StringPageLoadImage(page, b.data(), static_cast<u32>(b.size())) == 1;
}

TEST(SampleStringPages, EachPageLoadsFromItsFileInBothLanguages) {
  uitest::runStrings([&] {
    for (int base : kLanguageBases)
      for (int page : kNewPages) {
        SCOPED_TRACE(testing::Message() << "file " << base + page);
        ASSERT_TRUE(loadPage(base, page)) << "no string page at the number (missing, or another file took it)";
        EXPECT_EQ(StringDateCheck(page, static_cast<int>(mkdata::kStringStamp)), 1);
      }
  });
}

// A text that is shown as it stands: present, not empty, no arguments and no escapes.
void expectPlainText(int page, int index) {
  SCOPED_TRACE(testing::Message() << "page " << page << " text " << index);
  const char* raw = VmStrGet(page, index);
  ASSERT_NE(raw, nullptr);
  EXPECT_STRNE(raw, "");
  EXPECT_EQ(VmStrArgCount(page, index), 0);
  char out[512] = {};
  VmStrArgSnprintf(out, sizeof out, page, index, {}, {});
  EXPECT_STREQ(out, raw) << "escapes in a text shown as it stands";
  EXPECT_EQ(std::string(out).find('%'), std::string::npos) << "a printf format nobody fills";
}

TEST(SampleStringPages, EveryTextTheErrorPathsNameIsThere) {
  // The error dispositions' rows that name a text: code, page, text.
  struct Row {
    int code, page, index;
  };
  std::vector<Row> rows = {{2002, 7, 63}, {2001, 7, 65}, {2003, 23, 1}, {4001, 7, 64}, {3100, 7, 2},
                           {3101, 7, 3},  {3102, 7, 4},  {3103, 7, 5},  {3117, 23, 0}, {3118, 7, 14},
                           {3119, 7, 15}, {3120, 7, 16}, {3206, 7, 23}, {3207, 7, 19}, {3208, 7, 22},
                           {3214, 7, 24}, {3215, 7, 25}};
  for (int code = 3109; code <= 3116; ++code) rows.push_back({code, 7, code - 3109 + 6});
  for (int code = 3201; code <= 3205; ++code) rows.push_back({code, 7, code - 3201 + 17});
  for (int code = 3300; code <= 3322; ++code) rows.push_back({code, 7, code - 3300 + 26});
  for (int code = 3324; code <= 3327; ++code) rows.push_back({code, 7, code - 3324 + 49});
  for (int code = 3329; code <= 3332; ++code) rows.push_back({code, 7, code - 3329 + 53});
  for (int code = 3334; code <= 3338; ++code) rows.push_back({code, 7, code - 3334 + 57});
  // The message store's predefined error messages 0 to 28, by their text of page 7.
  const int predefined[29] = {66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 78, 79, 80, 159, 81,
                              82, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 96, 97};
  // The other texts callers name: the lobby's line under a platform error (7/62), the refusals
  // of the game-status checks (7/75, 76, 80, 159), the auction's refused withdrawal (7/110),
  // the fallback zone name (9/64), the end of following (9/65), the platform key's question
  // (14/75), the sample zone 101's short and full names (4/1, 21/1), the text commands' refusals
  // (7/150 charmed, 7/163 no chat while a target is picked) and answers (9/99 no player's name,
  // 9/100 no search result, 9/118 a command failed), and the job names of page 2.
  const Row others[] = {{0, 7, 62},  {0, 7, 75},  {0, 7, 76},  {0, 7, 80}, {0, 7, 159}, {0, 7, 110},
                        {0, 9, 64},  {0, 9, 65},  {0, 14, 75}, {0, 4, 1},  {0, 21, 1},  {0, 7, 150},
                        {0, 7, 163}, {0, 9, 99},  {0, 9, 100}, {0, 9, 118}, {0, 2, 1},  {0, 2, 6}};
  uitest::runStrings([&] {
    for (int base : kLanguageBases) {
      SCOPED_TRACE(base == mkdata::kNamePageFileJapanese ? "Japanese" : "English");
      for (int page : kNewPages) ASSERT_TRUE(loadPage(base, page)) << page;
      for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "error " << r.code);
        expectPlainText(r.page, r.index);
      }
      for (int n = 0; n < 29; ++n) {
        SCOPED_TRACE(testing::Message() << "predefined error message " << n);
        expectPlainText(7, predefined[n]);
      }
      for (const Row& r : others) expectPlainText(r.page, r.index);
      // The error texts between the formats and the last predefined message all exist.
      for (int i = 2; i <= 97; ++i) expectPlainText(7, i);
    }
  });
}

TEST(SampleStringPages, TheTwoNumberFormatsTakeOneInteger) {
  uitest::runStrings([&] {
    for (int base : kLanguageBases) {
      SCOPED_TRACE(base == mkdata::kNamePageFileJapanese ? "Japanese" : "English");
      ASSERT_TRUE(loadPage(base, mkdata::kStrPageErrors));
      for (int index : {0, 1}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(VmStrArgCount(7, index), 1);
        char out[128] = {};
        const int ints[] = {3117, 42};
        ASSERT_GT(VmStrArgSnprintf(out, sizeof out, 7, index, {}, ints), 0);
        const std::string text(out);
        EXPECT_NE(text.find("3117"), std::string::npos) << text;
        EXPECT_EQ(text.find("42"), std::string::npos) << "a second integer shows: " << text;
        EXPECT_EQ(text.find('%'), std::string::npos) << text;
        EXPECT_EQ(text.find('\n'), std::string::npos) << "the number line is one line: " << text;
        // The way the dispositions compose it.
        char composed[128] = {};
        EXPECT_GT(VmStrSnprintf(composed, sizeof composed, 7, index, 5), 0);
        EXPECT_NE(std::string(composed).find('5'), std::string::npos) << composed;
      }
    }
  });
}

}  // namespace
