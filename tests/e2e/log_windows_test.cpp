// The logs in the running sample zone. "/quest" opens the main list once the zone peer's
// progress record is in, OK on its first row opens the first area's list with the two quests
// the peer has the player on (the finished one is not among them). "/keyitem" lists the two
// key items the peer gives; OK on the one not looked at asks first, and yes shows its text and
// reports the look to the peer. The pictures of the area list and of the key item's text are
// compared with committed ones.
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

namespace e2e_log_windows {

namespace fs = std::filesystem;

TEST(LogWindows, TheQuestCommandShowsTheTakenQuests) {
  const fs::path dir = testtemp::path("e2e_log_windows");
  fs::remove_all(dir);
  const fs::path root = dir / "root", shots = dir / "shots";
  std::string error;
  ASSERT_TRUE(mkdata::writeInstallation(root, {}, &error)) << error;
  const int typed = 320, ok = typed + 40, shot = ok + 40;
  {
    std::ofstream settings(root / mkdata::kSettingsFile, std::ios::app);
    settings << "typed-lines = " << e2e::zoneAt(typed) << " /quest\n";
  }
  // The sample's language is English: cross is OK.
  std::ofstream(dir / "input.txt") << e2e::lobbyScript() + "at " + e2e::zoneAt(ok) + " tap cross\n";
  const e2e::Outcome o = e2e::runOnSample(
      root,
      {"--log", (dir / "log.txt").string(), "--frames", e2e::zoneAt(shot + 10), "--input", (dir / "input.txt").string(),
       "--screenshots", shots.string(), "--shots", e2e::zoneAt(shot)},
      {}, e2e::ZoneScript::stay, "");
  ASSERT_EQ(o.status, 0) << o.output;
  const std::string log = e2e::readText(dir / "log.txt");
  const std::size_t zone = log.find("step: zone");
  ASSERT_NE(zone, std::string::npos) << log.substr(0, 4000);
  const std::size_t main = log.find("window open: menu    quest00 ", zone);
  ASSERT_NE(main, std::string::npos) << e2e::windowNotes(log);
  EXPECT_NE(log.find("window open: menu    quest01 ", main), std::string::npos) << e2e::windowNotes(log);

  e2e::Shot picture = e2e::readShot(shots, std::stoi(e2e::zoneAt(shot)), log);
  ASSERT_TRUE(picture.image.valid());
  e2e::expectGolden(picture, "quest_area_list.png");
}

TEST(LogWindows, AKeyItemLookedAtForTheFirstTimeIsReported) {
  const fs::path dir = testtemp::path("e2e_log_key_items");
  fs::remove_all(dir);
  const fs::path root = dir / "root", shots = dir / "shots";
  std::string error;
  ASSERT_TRUE(mkdata::writeInstallation(root, {}, &error)) << error;
  const int typed = 320, down = typed + 40, ok = down + 20, yes = ok + 30, shot = yes + 40;
  {
    std::ofstream settings(root / mkdata::kSettingsFile, std::ios::app);
    settings << "typed-lines = " << e2e::zoneAt(typed) << " /keyitem\n";
  }
  // The second row is key item 9, not looked at yet; the question's cursor starts on yes.
  std::ofstream(dir / "input.txt") << e2e::lobbyScript() + "at " + e2e::zoneAt(down) + " tap down\nat " +
                                          e2e::zoneAt(ok) + " tap cross\nat " + e2e::zoneAt(yes) + " tap cross\n";
  const e2e::Outcome o = e2e::runOnSample(
      root,
      {"--log", (dir / "log.txt").string(), "--frames", e2e::zoneAt(shot + 10), "--input", (dir / "input.txt").string(),
       "--screenshots", shots.string(), "--shots", e2e::zoneAt(shot)},
      dir / "transcript.txt", e2e::ZoneScript::stay, "");
  ASSERT_EQ(o.status, 0) << o.output;
  const std::string log = e2e::readText(dir / "log.txt");
  const std::string transcript = e2e::readText(dir / "transcript.txt");
  const std::size_t zone = log.find("step: zone");
  ASSERT_NE(zone, std::string::npos) << log.substr(0, 4000);
  const std::size_t list = log.find("window open: menu    evitem  ", zone);
  ASSERT_NE(list, std::string::npos) << e2e::windowNotes(log);
  EXPECT_NE(log.find("window open: menu    evitem01", list), std::string::npos) << e2e::windowNotes(log);
  // One report of the looks, the peer's answer echoing it.
  const std::size_t report = transcript.find("<- SCENARIOITEM");
  ASSERT_NE(report, std::string::npos) << transcript.substr(0, 6000);
  EXPECT_EQ(transcript.find("<- SCENARIOITEM", report + 1), std::string::npos);
  EXPECT_NE(transcript.find("-> SCENARIOITEM", report), std::string::npos);

  e2e::Shot picture = e2e::readShot(shots, std::stoi(e2e::zoneAt(shot)), log);
  ASSERT_TRUE(picture.image.valid());
  e2e::expectGolden(picture, "key_item_text.png");
}

}  // namespace e2e_log_windows
