// The program boots the sample installation (tools/mkdata) for real, in stepped mode: start-up
// in its order, the game flow, a frame a field, a screenshot compared with the committed
// golden image, and the power-off with exit code 0. Also each medium's read source alone,
// and the mkdata tool itself.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "console/host/host.h"
#include "tests/e2e/program.h"
#include "tests/e2e/peers.h"
#include "tests/e2e/sample_run.h"
#include "tests/e2e/step_log.h"
#include "tests/temp_dir.h"
#include "tools/mkdata/sample.h"

namespace {

namespace fs = std::filesystem;

using e2e::Log;
using e2e::readLog;

// A fresh sample installation below the test's temporary directory.
struct Sample {
  fs::path dir, root;
  explicit Sample(const std::string& name) {
    dir = testtemp::path("e2e_sample_" + name);
    fs::remove_all(dir);
    root = dir / "root";
    std::string error;
    EXPECT_TRUE(mkdata::writeInstallation(root, {}, &error)) << error;
  }
  e2e::Outcome run(std::vector<std::string> args) const {
    std::vector<std::string> all = {"--log", (dir / "log.txt").string(), "--exit-file", (dir / "exit.txt").string()};
    all.insert(all.end(), args.begin(), args.end());
    return e2e::runOnSample(root, all);
  }
  Log log() const { return readLog(dir / "log.txt"); }
};

// Start-up of the default game boot, in its binding order (docs/startup.md).
const std::vector<std::string> kGameStartUp = {
    "sceSifInitRpc", "sceSifRebootIop", "QeInitHeaps", "QeInit",
    "sceSifLoadModule KVIOPMEM.IRX", "kvSysMemInit", "QeInitProtocol", "kvSysMemLoadModuleErx",
    "kvSysMemPushModuleIrx IOPSOUND.IRX", "ChangeThreadPriority 2", "VmPowerThreadInit",
    "SetDebugHandler", "kvInitTimer", "QeOpenMouse", "QeInitPad", "LU_Init", "PaInit",
    "nuInitFileSystem", "KvsStartIopSound", "StringPageLoad", "Load SYSTEM.RMP",
    "Load WAVE.RMP", "QeLoadSysResousce", "menu shapes", "FrameLoad", "debug sign-in", "kvInitMail",
    "kvMailSetAllocator", "game set", "NuUserDataInit", "NuMiscInit", "NuTextInputInit", "NuMenuDrawInit", "NuKeyboardInit",
    "DuInit", "NuConfigInit", "RoInit", "FaqSystemInit", "ObInit", "NuMacroInit", "boot done", "MainFlow"};

constexpr long kFrames = e2e::kZoneField + 96;     // the power button is pressed when this field begins
constexpr long kShotField = e2e::kZoneField + 45;  // the field compared with the golden image

TEST(Sample, BootsIntoTheGameFlowDrawsItsFramesAndPowersOff) {
  Sample s("game");
  fs::path shots = s.dir / "shots";
  auto o = s.run({"--frames", std::to_string(kFrames), "--screenshots", shots.string(),
                  "--shots", std::to_string(kShotField)});
  ASSERT_EQ(o.status, 0) << o.output;
  EXPECT_NE(o.output.find("console: powered off"), std::string::npos) << o.output;
  EXPECT_EQ(e2e::readText(s.dir / "exit.txt"), "0\n\n");

  Log log = s.log();
  ASSERT_GE(log.steps.size(), kGameStartUp.size()) << e2e::readText(s.dir / "log.txt");
  EXPECT_EQ(std::vector<std::string>(log.steps.begin(), log.steps.begin() + kGameStartUp.size()),
            kGameStartUp);
  // The flow goes through the lobby into the zone, where the power button finds it.
  long lobby = log.fieldOf("lobby"), zone = log.fieldOf("zone");
  long off = log.fieldOf("power-off exit");
  EXPECT_GE(lobby, log.fieldOf("MainFlow"));
  EXPECT_GT(zone, lobby);
  EXPECT_EQ(zone, e2e::kZoneField) << "the way into the zone took another time: tests/e2e/sample_timing.h";
  EXPECT_EQ(off, kFrames);
  // Every window the run creates by id (the account window, the OK dialog, the picture window,
  // the zone's windows) finds its layout among the sample's menu records.
  EXPECT_EQ(e2e::readText(s.dir / "log.txt").find("no layout record"), std::string::npos)
      << e2e::readText(s.dir / "log.txt");

  // Frames: the first right after the boot, then one every frame time (the swap paces a
  // frame to at least two fields) until the console goes off.
  ASSERT_FALSE(log.frames.empty());
  const long first = log.frames.front();
  EXPECT_GE(first, log.fieldOf("boot done"));
  EXPECT_LT(first, kShotField);
  for (std::size_t i = 1; i < log.frames.size(); ++i) {
    ASSERT_GT(log.frames[i], log.frames[i - 1]) << "frame " << i;
    ASSERT_LE(log.frames[i], log.frames[i - 1] + 2) << "frame " << i;
  }
  EXPECT_GE(log.frames.back(), kFrames - 2);

  // The screenshot of the chosen field against the committed golden image.
  char name[32];
  std::snprintf(name, sizeof name, "field-%08ld.png", kShotField);
  std::string error;
  auto shot = console::host::readPng((shots / name).string(), error);
  ASSERT_TRUE(shot) << error;
  const fs::path golden = fs::path(TZVM_E2E_GOLDEN) / "sample_game.png";
  const char* update = std::getenv("TZVM_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    fs::create_directories(golden.parent_path());
    fs::copy_file(shots / name, golden, fs::copy_options::overwrite_existing);
  }
  auto expected = console::host::readPng(golden.string(), error);
  ASSERT_TRUE(expected) << error << " (TZVM_UPDATE_GOLDEN=1 writes it)";
  auto cmp = e2e::compareZoneShot(*expected, *shot);
  EXPECT_TRUE(cmp.same) << cmp.message;
}

// Without a window only the selected fields are read from the display; the last picture is
// read once at exit, and it is the one a run that reads every field ends with.
TEST(Sample, TheLastScreenshotIsTheSameWhetherEveryFieldIsReadOrNot) {
  Sample s("last");
  std::string error;
  std::vector<console::host::Image> lasts;
  for (const char* selection : {"last", "every:1,last"}) {
    fs::path shots = s.dir / (std::string("shots-") + (selection[0] == 'l' ? "last" : "every"));
    auto o = s.run({"--frames", "130", "--screenshots", shots.string(), "--shots", selection});
    ASSERT_EQ(o.status, 0) << o.output;
    auto img = console::host::readPng((shots / "last.png").string(), error);
    ASSERT_TRUE(img) << selection << ": " << error;
    lasts.push_back(*img);
  }
  auto cmp = console::host::compareImages(lasts[0], lasts[1]);
  EXPECT_TRUE(cmp.same) << cmp.message;
}

// Each medium's read source boots from the files of that medium alone; without them the
// boot stops at the file system.
TEST(Sample, EachMediumBootsFromItsOwnTables) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::vector<const char*> removed;  // below the root
    const char* program;               // the step after the boot; null: the boot fails
  };
  const Case cases[] = {
      {"harddisk", {"--real-boot", "on"}, {"host0/image/tzvm/data", "cdrom0/CDROM"}, "MainFlow"},
      {"disc", {"--boot", "return"}, {"host0/image/tzvm/data", "hdd0"}, "OblRebootMain"},
      {"installer", {"--boot", "installer"}, {"hdd0", "cdrom0/CDROM"}, "InstallerMain"},
      {"nodisc", {"--boot", "return"}, {"host0/image/tzvm/data", "hdd0", "cdrom0/CDROM"}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sample s(c.name);
    for (const char* r : c.removed) fs::remove_all(s.root / r);
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--frames", "200"});
    auto o = s.run(args);
    EXPECT_EQ(o.status, 0) << o.output;
    Log log = s.log();
    if (c.program) {
      EXPECT_GE(log.fieldOf("boot done"), 0) << e2e::readText(s.dir / "log.txt");
      EXPECT_GE(log.fieldOf(c.program), 0) << e2e::readText(s.dir / "log.txt");
    } else {
      EXPECT_EQ(log.fieldOf("boot done"), -1) << e2e::readText(s.dir / "log.txt");
      EXPECT_GE(log.fieldOf("VmExit"), 0);
    }
  }
}

// What the game prints on the console's TTY shows on the terminal and reaches the log: here
// start-up's complaint about a missing string page.
TEST(Sample, WhatTheGamePrintsReachesTheTerminalAndTheLog) {
  Sample s("tty");
  fs::remove(s.root / "host0/image/tzvm/data" / (std::to_string(mkdata::kStringsEnglish) + ".dat"));
  auto o = s.run({"--frames", "100"});
  EXPECT_EQ(o.status, 0) << o.output;
  EXPECT_NE(o.output.find("string load error\n"), std::string::npos) << o.output;
  const std::string log = e2e::readText(s.dir / "log.txt");
  const auto printed = log.find("string load error\n");
  ASSERT_NE(printed, std::string::npos) << log;
  EXPECT_LT(printed, log.find("step: VmExit")) << log;  // in the order it happened
}

TEST(Sample, AnUnwritableLogStopsBeforeStarting) {
  Sample s("badlog");
  auto o = e2e::runProgram(
      {"--root", s.root.string(), "--log", (s.root / "none/log.txt").string()});
  EXPECT_EQ(o.status, 2) << o.output;
  EXPECT_NE(o.output.find("log file"), std::string::npos) << o.output;
  EXPECT_EQ(o.output.find("exit code"), std::string::npos) << o.output;
}

// The tool writes an installation the program boots; bad use is refused.
TEST(Sample, TheToolWritesABootableInstallation) {
  fs::path dir = testtemp::path("e2e_sample_tool");
  fs::remove_all(dir);
  fs::create_directories(dir);
  auto tool = [](const std::string& args) {
    std::string cmd = e2e::quote(TZVM_MKDATA) + " " + args + " >/dev/null 2>&1";
    return WEXITSTATUS(std::system(cmd.c_str()));
  };
  EXPECT_EQ(tool(""), 2);
  EXPECT_EQ(tool("a b"), 2);
  std::ofstream(dir / "file") << "x";
  EXPECT_EQ(tool(e2e::quote((dir / "file" / "root").string())), 1);  // below a file

  ASSERT_EQ(tool(e2e::quote((dir / "root").string())), 0);
  auto o = e2e::runOnSample(dir / "root", {"--frames", "150", "--log", (dir / "log.txt").string()});
  EXPECT_EQ(o.status, 0) << o.output;
  EXPECT_GE(readLog(dir / "log.txt").fieldOf("MainFlow"), 0) << e2e::readText(dir / "log.txt");
  // Both string pages carry the date stamp start-up checks (the boot reads only the
  // English one).
  for (int page : {mkdata::kStringsJapanese, mkdata::kStringsEnglish}) {
    fs::path file = dir / "root/host0/image/tzvm/data" / (std::to_string(page) + ".dat");
    std::string bytes = e2e::readText(file);
    ASSERT_GE(bytes.size(), 56u) << page;
    std::uint32_t date = 0;
    for (int i = 0; i < 4; ++i) date |= std::uint32_t(std::uint8_t(bytes[52 + i])) << (8 * i);
    EXPECT_EQ(date, mkdata::kStringStamp) << page;
  }
}

}  // namespace
