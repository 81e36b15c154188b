// The spell menu in the running sample zone: the action menu on a monster, its magic button
// opens "menu    magic   " with the known spells (Mend, Ember, Frost) and asks for the sub-window; the
// picture of the open list is compared with a committed one. Choosing Ember and the monster
// sends the cast (the transcript's ACTION of kind 3 for spell 3), the peer answers with the own
// spell firing, and the spell goes on recast: the list opened again shows its recast in the
// sub-window, counting down. The ability menu lists the known job abilities with the recast the
// client status reports.
#include <gtest/gtest.h>

#include <cstdint>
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

namespace e2e_magic_menu {

namespace fs = std::filesystem;

struct Area {
  std::uint32_t left, top, right, bottom;
};
// The sub-window's recast time (right of "Next"), on the menu screen: the sub-window stands
// above the party list, which holds the player alone.
constexpr Area kRecastText{300, 310, 358, 326};

bool sameArea(const console::host::Image& a, const console::host::Image& b, const Area& r) {
  if (a.width != b.width || a.height != b.height) return false;
  for (std::uint32_t y = r.top; y < r.bottom && y < a.height; ++y)
    for (std::uint32_t x = r.left; x < r.right && x < a.width; ++x)
      for (int c = 0; c < 4; ++c) {
        const std::size_t i = 4 * (static_cast<std::size_t>(y) * a.width + x) + static_cast<std::size_t>(c);
        if (a.pixels[i] != b.pixels[i]) return false;
      }
  return true;
}

// A monster (model 0) four units in front of the player's start point.
constexpr char kMonster[] =
    "on GAMEOK char-npc ActIndex=0x21 UniqueNo=0x01000021 MonsterFlag=1 x=16 y=0 z=-20 dir=64 Grap=0\n";

TEST(MagicMenu, ListsTheKnownSpellsAndACastPutsTheSpellOnRecast) {
  const fs::path dir = testtemp::path("e2e_magic_menu");
  fs::remove_all(dir);
  const fs::path root = dir / "root", shots = dir / "shots";
  std::string error;
  ASSERT_TRUE(mkdata::writeInstallation(root, {}, &error)) << error;
  const int pick = 320, list = pick + 90, shot = list + 40, again = shot + 200, later = again + 99;
  const std::string input = e2e::lobbyScript() +
                            "at " + e2e::zoneAt(pick) + " tap cross\n"
                            "at +30 tap cross\n"
                            "at +30 tap down\n"
                            "at " + e2e::zoneAt(list) + " tap cross\n"
                            "at " + e2e::zoneAt(shot + 10) + " tap down\n"
                            "at +20 tap cross\n"
                            "at +30 tap cross\n"
                            // The battle menu again, its magic button: the list on Ember.
                            "at " + e2e::zoneAt(again - 50) + " tap cross\n";
  std::ofstream(dir / "input.txt") << input;
  const e2e::Outcome o = e2e::runOnSample(
      root,
      {"--log", (dir / "log.txt").string(), "--frames", e2e::zoneAt(shot + 300), "--input", (dir / "input.txt").string(),
       "--screenshots", shots.string(), "--shots", e2e::zoneAt(shot) + "," + e2e::zoneAt(again) + "," + e2e::zoneAt(later)},
      dir / "transcript.txt", e2e::ZoneScript::stay, kMonster);
  ASSERT_EQ(o.status, 0) << o.output;
  const std::string log = e2e::readText(dir / "log.txt");
  const std::size_t zone = log.find("step: zone");
  ASSERT_NE(zone, std::string::npos) << log.substr(0, 4000);
  const std::size_t open = log.find("window open: menu    magic   ", zone);
  ASSERT_NE(open, std::string::npos) << e2e::windowNotes(log);

  const std::string transcript = e2e::readText(dir / "transcript.txt");
  EXPECT_NE(transcript.find("<- ACTION act=33 unique=0x1000021 action=3 para=3"), std::string::npos) << transcript;
  EXPECT_NE(log.find("spell 3 fired: recast 300 ticks", open), std::string::npos) << e2e::windowNotes(log);

  e2e::Shot picture = e2e::readShot(shots, std::stoi(e2e::zoneAt(shot)), log);
  ASSERT_TRUE(picture.image.valid());
  e2e::expectGolden(picture, "magic_menu.png");

  // Reopened on Ember: the sub-window's "Next" shows the recast left (4 seconds, the golden),
  // and a second and a half later a smaller one.
  e2e::Shot recast = e2e::readShot(shots, std::stoi(e2e::zoneAt(again)), log);
  e2e::Shot after = e2e::readShot(shots, std::stoi(e2e::zoneAt(later)), log);
  ASSERT_TRUE(recast.image.valid() && after.image.valid());
  e2e::expectGolden(recast, "magic_menu_recast.png");
  EXPECT_FALSE(sameArea(recast.image, after.image, kRecastText)) << "the recast counts down on screen";
}

TEST(AbilityMenu, ListsTheKnownJobAbilitiesWithTheirRecast) {
  const fs::path dir = testtemp::path("e2e_ability_menu");
  fs::remove_all(dir);
  const fs::path root = dir / "root", shots = dir / "shots";
  std::string error;
  ASSERT_TRUE(mkdata::writeInstallation(root, {}, &error)) << error;
  // The battle menu's abilities button (the third), then the picker's job abilities.
  const int pick = 320, list = pick + 110, shot = list + 90;
  const std::string input = e2e::lobbyScript() +
                            "at " + e2e::zoneAt(pick) + " tap cross\n"
                            "at +30 tap cross\n"
                            "at +30 tap down\n"
                            "at +20 tap down\n"
                            "at " + e2e::zoneAt(list) + " tap cross\n"
                            "at +30 tap cross\n";
  std::ofstream(dir / "input.txt") << input;
  const e2e::Outcome o = e2e::runOnSample(
      root,
      {"--log", (dir / "log.txt").string(), "--frames", e2e::zoneAt(shot + 30), "--input", (dir / "input.txt").string(),
       "--screenshots", shots.string(), "--shots", e2e::zoneAt(shot)},
      dir / "transcript.txt", e2e::ZoneScript::stay, kMonster);
  ASSERT_EQ(o.status, 0) << o.output;
  const std::string log = e2e::readText(dir / "log.txt");
  const std::size_t zone = log.find("step: zone");
  ASSERT_NE(zone, std::string::npos) << log.substr(0, 4000);
  EXPECT_NE(log.find("window open: menu    ability ", zone), std::string::npos) << e2e::windowNotes(log);
  e2e::Shot picture = e2e::readShot(shots, std::stoi(e2e::zoneAt(shot)), log);
  ASSERT_TRUE(picture.image.valid());
  e2e::expectGolden(picture, "ability_menu.png");
}

}  // namespace e2e_magic_menu
