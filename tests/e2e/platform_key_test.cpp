// The platform key in the running sample zone: the pad's start button asks the sample's
// two-line question in the common yes/no dialog ("menu    comyn   "), its cursor on no with the
// no button's help on the help line; cancel closes it without leaving the game. The picture of
// the open dialog is compared with a committed one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/capture.h"
#include "tests/e2e/peers.h"
#include "tests/e2e/sample_run.h"
#include "tests/e2e/sample_timing.h"
#include "tests/e2e/window_notes.h"
#include "tests/temp_dir.h"
#include "tools/mkdata/sample.h"

namespace e2e_platform_key {

namespace fs = std::filesystem;

constexpr char kOpen[] = "window open: menu    comyn   ";
constexpr char kClose[] = "window close: menu    comyn   ";

TEST(PlatformKey, AsksInTheYesNoDialogWithTheCursorOnNoAndCancelCloses) {
  const fs::path dir = testtemp::path("e2e_platform_key");
  fs::remove_all(dir);
  const fs::path root = dir / "root", shots = dir / "shots";
  std::string error;
  ASSERT_TRUE(mkdata::writeInstallation(root, {}, &error)) << error;
  // Once the opening event is over: start asks, circle cancels (the sample's language is not
  // Japanese).
  const int ask = 320, shot = ask + 45;
  const std::string input = e2e::lobbyScript() +
                            "at " + e2e::zoneAt(ask) + " tap start\n"
                            "at +60 tap circle\n";
  std::ofstream(dir / "input.txt") << input;
  const e2e::Outcome o =
      e2e::runOnSample(root, {"--log", (dir / "log.txt").string(), "--frames", e2e::zoneAt(ask + 140), "--input",
                              (dir / "input.txt").string(), "--screenshots", shots.string(), "--shots",
                              e2e::zoneAt(shot)});
  ASSERT_EQ(o.status, 0) << o.output;
  const std::string log = e2e::readText(dir / "log.txt");
  const std::size_t zone = log.find("step: zone");
  ASSERT_NE(zone, std::string::npos) << log.substr(0, 4000);

  const std::size_t open = log.find(kOpen, zone);
  ASSERT_NE(open, std::string::npos) << e2e::windowNotes(log);
  const std::size_t close = log.find(kClose, open);
  ASSERT_NE(close, std::string::npos) << e2e::windowNotes(log);
  // The cursor starts on no: the help line shows the no button's help, never the yes button's.
  const std::string shown = log.substr(open, close - open);
  EXPECT_NE(shown.find("]: Decline.\n"), std::string::npos) << e2e::windowNotes(log);
  EXPECT_EQ(shown.find("]: Agree.\n"), std::string::npos) << e2e::windowNotes(log);
  EXPECT_EQ(log.find(kOpen, close), std::string::npos) << "asked once";

  e2e::Shot picture = e2e::readShot(shots, std::stoi(e2e::zoneAt(shot)), log);
  ASSERT_TRUE(picture.image.valid());
  e2e::expectGolden(picture, "platform_key_question.png");
}

}  // namespace e2e_platform_key
