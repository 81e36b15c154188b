// The action menu in the running sample zone: once the opening event is over, the pad's OK key
// picks a target and OK again opens "menu    playermo" on it; on a monster in front of the
// player it offers attack, magic, abilities, items and check, and the help line shows the
// attack's help. Cancel outside battle closes it. The picture of the open menu is compared with
// a committed one.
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

namespace e2e_action_menu {

namespace fs = std::filesystem;

constexpr char kOpen[] = "window open: menu    playermo";
constexpr char kClose[] = "window close: menu    playermo";
// A monster (model 0) four units in front of the player's start point.
constexpr char kMonster[] =
    "on GAMEOK char-npc ActIndex=0x21 UniqueNo=0x01000021 MonsterFlag=1 x=16 y=0 z=-20 dir=64 Grap=0\n";

TEST(ActionMenu, OpensOnTheMonsterWithItsFiveButtonsAndCancelCloses) {
  const fs::path dir = testtemp::path("e2e_action_menu");
  fs::remove_all(dir);
  const fs::path root = dir / "root", shots = dir / "shots";
  std::string error;
  ASSERT_TRUE(mkdata::writeInstallation(root, {}, &error)) << error;
  const int pick = 320, shot = pick + 60;
  const std::string input = e2e::lobbyScript() +
                            "at " + e2e::zoneAt(pick) + " tap cross\n"
                            "at +30 tap cross\n"
                            "at " + e2e::zoneAt(shot + 20) + " tap circle\n";
  std::ofstream(dir / "input.txt") << input;
  const e2e::Outcome o = e2e::runOnSample(
      root,
      {"--log", (dir / "log.txt").string(), "--frames", e2e::zoneAt(shot + 80), "--input", (dir / "input.txt").string(),
       "--screenshots", shots.string(), "--shots", e2e::zoneAt(shot)},
      {}, e2e::ZoneScript::stay, kMonster);
  ASSERT_EQ(o.status, 0) << o.output;
  const std::string log = e2e::readText(dir / "log.txt");
  const std::size_t zone = log.find("step: zone");
  ASSERT_NE(zone, std::string::npos) << log.substr(0, 4000);
  const std::size_t open = log.find(kOpen, zone);
  ASSERT_NE(open, std::string::npos) << e2e::windowNotes(log);
  EXPECT_NE(log.find("Attack this monster.", open), std::string::npos) << e2e::windowNotes(log);
  EXPECT_NE(log.find(kClose, open), std::string::npos) << e2e::windowNotes(log);

  e2e::Shot picture = e2e::readShot(shots, std::stoi(e2e::zoneAt(shot)), log);
  ASSERT_TRUE(picture.image.valid());
  e2e::expectGolden(picture, "action_menu.png");
}

}  // namespace e2e_action_menu
