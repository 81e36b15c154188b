// The whole program boots over a minimal console root, runs its frames in stepped mode,
// powers off when the frames are done and hands its exit code and message to the launcher.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/e2e/program.h"
#include "tests/e2e/sample_run.h"
#include "tests/main/boot/boot_root.h"
#include "tests/temp_dir.h"

namespace {

struct BootRun {
  std::string root, exitFile, settings;
  explicit BootRun(const char* name) {
    auto dir = testtemp::path(std::string("e2e_boot_") + name);
    root = boottest::makeRoot(dir / "root");
    exitFile = (dir / "exit.txt").string();
    settings = (dir / "settings.txt").string();
    std::ofstream s(settings);
    s << "# developer sign-in\nlogin = -name Tester01 -accunt 0123abcd\n";
  }
};

TEST(Boot, GameFlowRunsItsFramesAndPowersOffWithExitCodeZero) {
  BootRun r("game");
  auto o = e2e::runProgram({"--root", r.root, "--clock", "stepped", "--headless", "--frames",
                            "300", "--settings", r.settings, "--exit-file", r.exitFile});
  EXPECT_EQ(o.status, 0) << o.output;
  EXPECT_NE(o.output.find("console: powered off"), std::string::npos) << o.output;
  EXPECT_EQ(o.output.find("frame limit"), std::string::npos) << o.output;
  EXPECT_NE(o.output.find("exit code 0:"), std::string::npos) << o.output;
  EXPECT_EQ(e2e::readText(r.exitFile), "0\n\n");
  // Started frames; the power button came at 300 and the console went off soon after.
  auto at = o.output.find("powered off after ");
  ASSERT_NE(at, std::string::npos);
  long fields = std::stol(o.output.substr(at + 18));
  EXPECT_GE(fields, 300);
  EXPECT_LT(fields, 400);
}

// Without a hard disk the installer shows the drive check's message; OK and the disc taken
// out end it through the shutdown.
TEST(Boot, InstallerBootEndsThroughTheShutdownAndHandsBackZero) {
  BootRun r("installer");
  std::filesystem::remove_all(std::filesystem::path(r.root) / "hdd0");
  const std::string input = (std::filesystem::path(r.root).parent_path() / "input.txt").string();
  std::ofstream(input) << "at 0 plug\nat 180 disc remove\nat 200 tap cross\n";
  auto o = e2e::runProgram({"--root", r.root, "--clock", "stepped", "--headless", "--boot", "installer",
                            "--frames", "3000", "--input", input, "--exit-file", r.exitFile});
  EXPECT_EQ(o.status, 0) << o.output;
  EXPECT_NE(o.output.find("console: powered off"), std::string::npos) << o.output;
  auto at = o.output.find("powered off after ");
  ASSERT_NE(at, std::string::npos);
  EXPECT_LT(std::stol(o.output.substr(at + 18)), 3000);  // the program ended by itself
  EXPECT_EQ(e2e::readText(r.exitFile), "0\n\n");
}

TEST(Boot, ABadSettingsFileStopsBeforeStarting) {
  BootRun r("badsettings");
  {
    std::ofstream s(r.settings);
    s << "login -name x\n";
  }
  auto o = e2e::runProgram({"--root", r.root, "--settings", r.settings});
  EXPECT_EQ(o.status, 2) << o.output;
  EXPECT_NE(o.output.find("line 1"), std::string::npos) << o.output;
  auto missing = e2e::runProgram({"--root", r.root, "--settings", "/nonexistent/settings"});
  EXPECT_EQ(missing.status, 2) << missing.output;
}

}  // namespace
