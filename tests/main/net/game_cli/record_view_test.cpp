// The one size check of the game-state modules' handlers: a sub-packet is read as its view only
// when it holds the record (or the bytes the handler asks for), and a refusal is told in the
// form its module has always used.
#include <gtest/gtest.h>

#include <string>

#include "main/net/game_cli/gc_record_view.h"
#include "tests/console/ee/log_capture.h"
#include "tests/main/net/game_cli/record_fixture.h"

namespace recordviewtest {

using gctest::Rec;

class GP_TEST_RECORD {
  GC_REC_VIEW(GP_TEST_RECORD, 10)
  GC_REC_U16(Word, 8)
};

TEST(RecordView, ASubPacketIsReadOnlyWhenItHoldsTheRecord) {
  struct Case {
    const char* what;
    unsigned size;   // the sub-packet's bytes (0: none)
    unsigned need;   // what the handler asks for
    GcRecordShort how;
    bool taken;
    const char* logged;  // the refusal's text ("" for none); with the network object its place precedes it
  };
  const Case cases[] = {
      {"the record", 12, GP_TEST_RECORD::kSize, gcShortError("gctest", 7), true, ""},
      {"exactly its size, rounded up to whole words", 12, 12, gcShortWarning("gctest"), true, ""},
      {"short, quiet", 8, GP_TEST_RECORD::kSize, {}, false, ""},
      {"short, an error", 8, GP_TEST_RECORD::kSize, gcShortError("gctest", 7),
       false, "record 5 of 8 bytes is shorter than 10\n"},
      {"short, an error naming the record", 8, GP_TEST_RECORD::kSize, gcShortError("gctest", 9, "loot record"),
       false, "loot record 5 of 8 bytes is shorter than 10\n"},
      {"short, the module's text", 8, GP_TEST_RECORD::kSize, gcShortErrorText("gctest", 11, "ERR_GOTO\n"),
       false, "ERR_GOTO\n"},
      {"short, a warning", 8, GP_TEST_RECORD::kSize, gcShortWarning("gctest"),
       false, "gctest: command 5 of 8 bytes (10 wanted) not read\n"},
      {"a head the handler asks for alone", 8, 4, gcShortError("gctest", 7), true, ""},
      {"none, an error", 0, GP_TEST_RECORD::kSize, gcShortError("gctest", 7),
       false, "record 0 of 0 bytes is shorter than 10\n"},
      {"none, a warning says nothing", 0, GP_TEST_RECORD::kSize, gcShortWarning("gctest"), false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rec r(5, c.size ? c.size : 4);
    r.u16at(c.size >= 10 ? 8 : 2, 0x1234);
    GP_GAME* g = c.size ? r.game() : nullptr;
    eetest::LogCapture log;
    const GP_TEST_RECORD* v = gcRecordAs<GP_TEST_RECORD>(g, c.how, c.need);
    EXPECT_EQ(v != nullptr, c.taken);
    if (v) {
      EXPECT_EQ(static_cast<const void*>(v), static_cast<const void*>(g)) << "the view is the sub-packet";
    }
    EXPECT_EQ(gcRecordHolds(g, c.need), c.taken);
    const std::string all = log.tty() + log.lines();
    if (*c.logged) {
      EXPECT_NE(all.find(c.logged), std::string::npos) << all;
    } else {
      EXPECT_EQ(all.find("shorter"), std::string::npos) << all;
      EXPECT_EQ(all.find("not read"), std::string::npos) << all;
      EXPECT_EQ(all.find("ERR_GOTO"), std::string::npos) << all;
    }
  }
}

}  // namespace recordviewtest
