// The host log and the TTY: what shows on standard output, what reaches the sink, in order.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "console/ee/ee.h"

namespace {

using Entry = std::pair<ee::LogEntry, std::string>;

class HostLog : public ::testing::Test {
 protected:
  void attach() {
    // The sink captures this fixture, and each text is copied into a std::string, so an entry does
    // not depend on the caller's buffer afterwards.
    ee::setLogSink([this](ee::LogEntry kind, const char* text) { seen.emplace_back(kind, text); });
  }
  // Removes the sink before the fixture and its vector are destroyed; a later log call would
  // otherwise write through a dangling pointer.
  void TearDown() override { ee::setLogSink({}); }
  std::vector<Entry> seen;
};

TEST_F(HostLog, EveryEntryReachesTheSinkInOrderAndOnlyTheTtyShowsOnStandardOutput) {
  attach();
  const std::string longText(2000, 'x');  // past any fixed formatting buffer
  ::testing::internal::CaptureStdout();
  // The result counts characters written, newline included: "a 1\n" gives 4.
  EXPECT_EQ(scePrintf("a %d\n", 1), 4);
  ee::logLine("line\n");
  ee::logStep("VmExit");
  // 2000 letters plus the exclamation mark make 2001, so a truncated text would fail here.
  EXPECT_EQ(scePrintf("%s!", longText.c_str()), 2001);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "a 1\n" + longText + "!");
  const std::vector<Entry> want = {{ee::LogEntry::tty, "a 1\n"},
                                   {ee::LogEntry::line, "line\n"},
                                   {ee::LogEntry::step, "VmExit"},
                                   {ee::LogEntry::tty, longText + "!"}};
  EXPECT_EQ(seen, want);
}

TEST_F(HostLog, WithoutASinkOnlyTheTtyShows) {
  attach();
  // Attaching first makes the empty list below show that an empty function detaches a working
  // sink.
  ee::setLogSink({});
  ::testing::internal::CaptureStdout();
  scePrintf("shown\n");
  ee::logLine("line\n");
  ee::logStep("step");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "shown\n");
  EXPECT_TRUE(seen.empty());
}

}  // namespace
