// The item use in the running sample zone: the main menu's items, OK on the potions' row opens
// the use sub-menu, its use starts the target picking on the player and OK decides: the zone
// peer's transcript shows ITEM_USE with the potions' slot and the own unique number, the cast
// bar opens and the peer's answer leaves the stack one lower in the inventory's list. Two rows
// rearranged by hand keep their order through the log-out into the next run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/peers.h"
#include "tests/e2e/sample_run.h"
#include "tests/e2e/sample_timing.h"
#include "tests/e2e/window_notes.h"
#include "tests/temp_dir.h"
#include "tools/mkdata/sample.h"

namespace e2e_item_use {

namespace fs = std::filesystem;

std::size_t after(const std::string& text, const std::string& what, std::size_t from) {
  return from == std::string::npos ? std::string::npos : text.find(what, from);
}

// A fresh sample installation in the test's directory `name`; its directory.
fs::path installation(const char* name) {
  const fs::path dir = testtemp::path(name);
  fs::remove_all(dir);
  std::string error;
  EXPECT_TRUE(mkdata::writeInstallation(dir / "root", {}, &error)) << error;
  return dir;
}

// Once the opening event is over: the main menu, its fourth button (items).
constexpr int kMenuOpen = 560, kItemsOpen = kMenuOpen + 160;
std::string toItems() {
  return e2e::lobbyScript() +
         "at " + e2e::zoneAt(kMenuOpen) + " tap square\n"
         "at +20 tap up\n"
         "at +20 tap up\n"
         "at +20 tap up\n"
         "at +20 tap down\n"
         "at +20 tap down\n"
         "at +20 tap down\n"
         "at " + e2e::zoneAt(kItemsOpen) + " tap cross\n";
}

TEST(ItemUse, APotionUsedOnThePlayerGoesToThePeerWithTheCastBarAndTheStackGoesDown) {
  const fs::path dir = installation("e2e_item_use");
  const fs::path root = dir / "root";
  // Two rows down to the potions, OK (the use sub-menu), OK on use (the target picking on the
  // player), OK.
  const std::string input = toItems() +
                            "at +40 tap down\n"
                            "at +20 tap down\n"
                            "at +30 tap cross\n"
                            "at +30 tap cross\n"
                            "at +40 tap cross\n";
  std::ofstream(dir / "input.txt") << input;
  const e2e::Outcome o = e2e::runOnSample(root,
                                          {"--log", (dir / "log.txt").string(), "--frames", e2e::zoneAt(1100), "--input",
                                           (dir / "input.txt").string()},
                                          dir / "transcript.txt", e2e::ZoneScript::stay);
  ASSERT_EQ(o.status, 0) << o.output;
  const std::string log = e2e::readText(dir / "log.txt");
  const std::size_t zone = log.find("step: zone");
  ASSERT_NE(zone, std::string::npos) << log.substr(0, 4000);
  const std::size_t inventory = after(log, "window open: menu    inventor", zone);
  ASSERT_NE(inventory, std::string::npos) << e2e::windowNotes(log);
  const std::size_t sub = after(log, "window open: menu    iuse    ", inventory);
  ASSERT_NE(sub, std::string::npos) << e2e::windowNotes(log);
  const std::size_t cast = after(log, "window open: menu    casttime", sub);
  EXPECT_NE(cast, std::string::npos) << e2e::windowNotes(log);

  // The peer got the use of slot 3 (the potions) on the player.
  const std::string transcript = e2e::readText(dir / "transcript.txt");
  const std::size_t use = transcript.find("<- ITEM_USE PropertyItemIndex=3 UniqueNo=");
  ASSERT_NE(use, std::string::npos) << transcript.substr(0, 6000);
  EXPECT_NE(transcript.find("-> ITEM_LIST Category=0 ItemIndex=3 ItemNo=4097 ItemNum=11", use), std::string::npos)
      << transcript.substr(use, 2000);
  // And the inventory's list shows the stack one lower.
  const std::string usable = "80409090";
  EXPECT_NE(after(log, " 1001*11:" + usable, sub), std::string::npos) << log.substr(sub, 4000);
}

// Rearranging by hand: the sort window (triangle), its rearrange button, OK on the stones' row
// and on the charm's swaps the two rows; the log-out saves the order in is.dat and the next run
// on the same installation lists the inventory in that order.
TEST(ItemUse, TwoRowsRearrangedStaySoInTheNextRun) {
  const fs::path dir = installation("e2e_item_rearrange");
  const fs::path root = dir / "root";
  const std::string toItems = e2e_item_use::toItems();
  std::ofstream(dir / "input1.txt") << toItems + "at +40 tap triangle\n"
                                                 "at +20 tap down\n"
                                                 "at +20 tap cross\n"
                                                 "at +30 tap cross\n"
                                                 "at +20 tap down\n"
                                                 "at +20 tap cross\n";
  std::ofstream(dir / "input2.txt") << toItems;
  const std::string normal = "80808080";
  const std::string swapped = "item list 0: 2*1:" + normal + " 1*12:" + normal + " ";
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    const std::string log = "log" + std::to_string(run) + ".txt";
    const e2e::Outcome o = e2e::runOnSample(
        root,
        {"--log", (dir / log).string(), "--frames", e2e::zoneAt(1500), "--input",
         (dir / ("input" + std::to_string(run) + ".txt")).string()},
        {}, e2e::ZoneScript::stay, "at 21000 logout logout\n");
    ASSERT_EQ(o.status, 0) << o.output;
    const std::string text = e2e::readText(dir / log);
    const std::size_t inventory = text.find("window open: menu    inventor");
    ASSERT_NE(inventory, std::string::npos) << e2e::windowNotes(text);
    EXPECT_NE(text.find(swapped, inventory), std::string::npos) << text.substr(inventory, 4000);
  }
}

}  // namespace e2e_item_use
