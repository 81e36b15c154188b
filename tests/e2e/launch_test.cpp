// The program starts the console, runs the game's entry on the EE main thread and reports
// the exit code and message it hands to the platform.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/e2e/program.h"
#include "tests/temp_dir.h"

namespace {

// A file that cannot be opened gives an empty string, so a missing exit file fails the comparison
// with "0\n\n" below instead of stopping the test.
std::string readFile(const std::string& path) {
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

TEST(Launch, RunsToTheEndAndWritesTheExitFile) {
  std::string exitFile = testtemp::path("tzvm_exit.txt").string();
  // A file left by an earlier run would satisfy the check on its own; the result is ignored
  // because there may be none.
  std::remove(exitFile.c_str());
  auto o = e2e::runProgram({"--clock", "stepped", "--headless", "--frames", "120",
                            "--exit-file", exitFile, "--", "-net", "3"});
  EXPECT_EQ(o.status, 0) << o.output;
  EXPECT_NE(o.output.find("exit code 0:"), std::string::npos) << o.output;
  // The code stands on the first line and the message on the second, here empty.
  EXPECT_EQ(readFile(exitFile), "0\n\n");
}

TEST(Launch, BadOptionsPrintUsageAndFail) {
  for (auto args : std::vector<std::vector<std::string>>{{"--frames", "x"}, {"--nope"}}) {
    auto o = e2e::runProgram(args);
    EXPECT_EQ(o.status, 2) << o.output;
    EXPECT_NE(o.output.find("usage: tzvm_t10k"), std::string::npos) << o.output;
  }
}

TEST(Launch, AnUnreadableOrBadInputScriptStopsBeforeStarting) {
  std::string bad = testtemp::path("tzvm_bad_input.txt").string();
  {
    // The inner block closes the stream, so the text is on disk before the program reads it.
    std::ofstream f(bad);
    // The first line is well formed, so one bad line must be enough to refuse the script.
    f << "at 10 press cross\nthis is not a line of the script\n";
  }
  for (const std::string& path : {bad, std::string("/nonexistent/input.txt")}) {
    auto o = e2e::runProgram({"--clock", "stepped", "--input", path});
    EXPECT_EQ(o.status, 2) << o.output;
    EXPECT_NE(o.output.find("input script"), std::string::npos) << o.output;
    // A run that reaches its end prints "exit code", so its absence shows the program stopped
    // earlier.
    EXPECT_EQ(o.output.find("exit code"), std::string::npos) << o.output;
  }
}

TEST(Launch, HelpListsTheOptions) {
  auto o = e2e::runProgram({"--help"});
  EXPECT_EQ(o.status, 0);
  for (const char* opt : {"--root", "--boot", "--clock", "--frames", "--server", "--exit-file"})
    EXPECT_NE(o.output.find(opt), std::string::npos) << opt;
}

}  // namespace
