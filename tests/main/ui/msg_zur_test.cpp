// The error dispositions: which codes are in force.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/ee/ee.h"
#include "main/ui/msg_zur.h"
#include "tests/main/ui/ui_fixture.h"

namespace {

// The message store's host-log notes: a line longer than one note goes on in continued notes,
// which together carry the whole line, and a two-byte character is never cut between notes.
TEST(MsgZurNotes, ALongLineIsNotedWholeInPiecesThatKeepTwoByteCharactersWhole) {
  std::vector<std::string> notes;
  ee::setLogSink([&](ee::LogEntry, const char* text) { notes.emplace_back(text); });
  CDuMsgZurData* store = DuNewMsgZurData();
  // 191 single bytes put a two-byte character across the first note's end.
  std::string line(191, 'a');
  line += "\x82\xA0";
  line += std::string(300, 'b');
  DU_DATAHEDDER h{200, 0, 0};
  store->AddString(line.c_str(), &h, 0, 1);
  ee::setLogSink({});
  ASSERT_GE(notes.size(), 3u);
  std::string whole;
  for (std::size_t i = 0; i < notes.size(); ++i) {
    const std::string head = i == 0 ? "message [200]: " : "message [200] (continued): ";
    ASSERT_EQ(notes[i].rfind(head, 0), 0u) << notes[i];
    std::string part = notes[i].substr(head.size());
    if (!part.empty() && part.back() == '\n') part.pop_back();
    if (i == 0) {
      EXPECT_EQ(part, std::string(191, 'a')) << "the character goes to the next note";
    }
    whole += part;
  }
  EXPECT_EQ(whole, line);
  ASSERT_EQ(store->Lines().size(), 1u);
  EXPECT_EQ(store->Lines()[0].text, line);
  store->Clear();
}

}  // namespace

namespace {

// A predefined error message posts its kind and its text of string page 7, from 3; a number
// out of range or a missing text posts nothing.
TEST(MsgZurErrors, PredefinedErrorMessagesTakeTheirKindAndPageText) {
  uitest::runStrings([] {
    ASSERT_TRUE(uitest::loadSource(7,
                                   "66: first\n"
                                   "76: eleventh\n78: twelfth\n"
                                   "81: sixteenth\n82: seventeenth\n85: eighteenth\n"
                                   "94: twenty-seventh\n96: twenty-eighth\n97: last\n159: fifteenth\n"));
    CDuMsgZurData* store = DuNewMsgZurData();
    struct Case {
      int n;
      const char* text;  // null: nothing posted
      u8 kind;
    } cases[] = {{0, "first", 123},   {10, "eleventh", 123},       {11, "twelfth", 123},
                 {14, "fifteenth", 123}, {15, "sixteenth", 123},    {16, "seventeenth", 123},
                 {17, "eighteenth", 122}, {26, "twenty-seventh", 122}, {27, "twenty-eighth", 123},
                 {28, "last", 123},   {-1, nullptr, 0},            {29, nullptr, 0}};
    for (const Case& c : cases) {
      store->Clear();
      EXPECT_EQ(store->AddErrMsg(c.n), c.text ? 1 : 0) << c.n;
      if (!c.text) {
        EXPECT_TRUE(store->Lines().empty()) << c.n;
        continue;
      }
      ASSERT_EQ(store->Lines().size(), 1u) << c.n;
      EXPECT_EQ(store->Lines()[0].text, c.text) << c.n;
      EXPECT_EQ(store->Lines()[0].header.type, c.kind) << c.n;
      EXPECT_EQ(store->Lines()[0].header.from, 3) << c.n;
      EXPECT_EQ(store->Lines()[0].header.to, 0) << c.n;
    }
    store->Clear();
    ASSERT_EQ(StringPageDestroy(7), 1);
    EXPECT_EQ(store->AddErrMsg(0), 0) << "the page is not loaded";
    EXPECT_TRUE(store->Lines().empty());
  });
}

}  // namespace
