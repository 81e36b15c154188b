// The host log: what reaches the sink, in order.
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
    ee::setLogSink([this](ee::LogEntry kind, const char* text) { seen.emplace_back(kind, text); });
  }
  void TearDown() override { ee::setLogSink({}); }
  std::vector<Entry> seen;
};

TEST_F(HostLog, LinesAndStepsReachTheSinkInOrderAndNothingElse) {
  attach();
  ::testing::internal::CaptureStdout();
  ee::logLine("line\n");
  ee::logStep("VmExit");
  ee::logLine("");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  const std::vector<Entry> want = {
      {ee::LogEntry::line, "line\n"}, {ee::LogEntry::step, "VmExit"}, {ee::LogEntry::line, ""}};
  EXPECT_EQ(seen, want);
}

TEST_F(HostLog, WithoutASinkNothingIsWritten) {
  attach();
  ee::setLogSink({});
  ee::logLine("line\n");
  ee::logStep("step");
  EXPECT_TRUE(seen.empty());
}

}  // namespace
