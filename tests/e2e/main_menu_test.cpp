// The main menu in the running sample zone from each device: the pad's main-menu button, the
// keyboard's keypad minus and the mouse's middle button open "menu    menuwind"; a down key moves
// its cursor and the help line follows with the new button's help text; cancel closes it. Then
// its fourth button opens the inventory, which lists the zone peer's items (no money line, the
// crystals locked with flag 5 in their usable colour, the stones on sale grey) and follows the
// peer's change 20 s after the log-in (a count, a replaced item); the log-out after it saves the
// inventory's user file. The pictures of the open menu and of the inventory with the item
// description are compared with committed ones.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/capture.h"
#include "tests/e2e/peers.h"
#include "tests/e2e/sample_run.h"
#include "tests/e2e/sample_timing.h"
#include "tests/e2e/window_notes.h"
#include "tests/temp_dir.h"
#include "tools/datapack/user_files.h"
#include "tools/mkdata/sample.h"

namespace e2e_menu {

namespace fs = std::filesystem;

constexpr char kOpen[] = "window open: menu    menuwind";
constexpr char kClose[] = "window close: menu    menuwind";

std::size_t after(const std::string& text, const std::string& what, std::size_t from) {
  return from == std::string::npos ? std::string::npos : text.find(what, from);
}

// The help texts shown between two places of the log, in order.
std::vector<std::string> helps(const std::string& log, std::size_t from, std::size_t to) {
  std::vector<std::string> out;
  for (std::size_t at = log.find("help [", from); at != std::string::npos && at < to; at = log.find("help [", at + 1)) {
    const std::size_t colon = log.find("]: ", at), end = log.find('\n', at);
    if (colon != std::string::npos && end != std::string::npos && colon < end) out.push_back(log.substr(colon + 3, end - colon - 3));
  }
  return out;
}

TEST(MainMenu, OpensFromThePadTheKeyboardAndTheMouseItsCursorMovesWithItsHelpAndCancelCloses) {
  const fs::path dir = testtemp::path("e2e_main_menu");
  fs::remove_all(dir);
  const fs::path root = dir / "root", shots = dir / "shots";
  std::string error;
  ASSERT_TRUE(mkdata::writeInstallation(root, {}, &error)) << error;
  // Once the opening event is over: the pad opens the menu, moves its cursor down and cancels
  // (circle: the sample's language is not Japanese); then the keyboard opens it with keypad minus
  // (USB usage 86) and closes it with Esc (41); then the mouse's middle button opens it (on its
  // release) and the pad cancels.
  const int padOpen = 320, shot = padOpen + 45;
  // Then the pad opens the menu again, goes to its top and down to the fourth button (items) and
  // confirms (cross); the inventory stays open through the zone peer's change at 20 s, and the
  // log-out at 21 s (added to the staying scenario) leaves the world.
  const int itemsOpen = padOpen + 400, inventoryShot = itemsOpen + 60;
  const std::string input = e2e::lobbyScript() +
                            "at " + e2e::zoneAt(padOpen) + " tap square\n"
                            "at +30 tap down\n"
                            "at +30 tap circle\n"
                            "at +40 key tap 86\n"
                            "at +30 key tap 41\n"
                            "at +40 mouse buttons 4\n"
                            "at +6 mouse buttons 0\n"
                            "at +30 tap circle\n"
                            "at " + e2e::zoneAt(itemsOpen - 160) + " tap square\n"
                            "at +20 tap up\n"
                            "at +20 tap up\n"
                            "at +20 tap up\n"
                            "at +20 tap down\n"
                            "at +20 tap down\n"
                            "at +20 tap down\n"
                            "at " + e2e::zoneAt(itemsOpen) + " tap cross\n";
  std::ofstream(dir / "input.txt") << input;
  const e2e::Outcome o = e2e::runOnSample(
      root,
      {"--log", (dir / "log.txt").string(), "--frames", e2e::zoneAt(1500), "--input", (dir / "input.txt").string(),
       "--screenshots", shots.string(), "--shots", e2e::zoneAt(shot) + "," + e2e::zoneAt(inventoryShot)},
      {}, e2e::ZoneScript::stay, "at 21000 logout logout\n");
  ASSERT_EQ(o.status, 0) << o.output;
  const std::string log = e2e::readText(dir / "log.txt");
  const std::size_t zone = log.find("step: zone");
  ASSERT_NE(zone, std::string::npos) << log.substr(0, 4000);

  // The pad: open, the cursor's move with a new help text, cancel.
  const std::size_t open1 = after(log, kOpen, zone);
  ASSERT_NE(open1, std::string::npos) << e2e::windowNotes(log);
  const std::size_t close1 = after(log, kClose, open1);
  ASSERT_NE(close1, std::string::npos) << e2e::windowNotes(log);
  const std::vector<std::string> shown = helps(log, open1, close1);
  ASSERT_GE(shown.size(), 2u) << e2e::windowNotes(log);
  EXPECT_NE(shown.front(), shown.back()) << "the help line follows the cursor";
  // The keyboard and the mouse each open it once more; each time it closes again.
  const std::size_t open2 = after(log, kOpen, close1);
  const std::size_t close2 = after(log, kClose, open2);
  const std::size_t open3 = after(log, kOpen, close2);
  const std::size_t close3 = after(log, kClose, open3);
  EXPECT_NE(open2, std::string::npos) << "keypad minus";
  EXPECT_NE(close2, std::string::npos) << "Esc";
  EXPECT_NE(open3, std::string::npos) << "the middle button";
  EXPECT_NE(close3, std::string::npos) << "cancel";

  // The open menu after the cursor's move.
  e2e::Shot picture;
  picture = e2e::readShot(shots, std::stoi(e2e::zoneAt(shot)), log);
  ASSERT_TRUE(picture.image.valid());
  e2e::expectGolden(picture, "main_menu.png");

  // The fourth button: the inventory with the peer's items in the order the containers' sync
  // met them (the slots'): stones, the charm, potions and ethers (usable), crystals (lock 5: still
  // usable), the fish (usable), the sword (worn), the vest, the chat-group item, the stones on
  // sale (grey), the cap and the gloves (worn); no money line.
  const std::size_t inventory = after(log, "window open: menu    inventor", close3);
  ASSERT_NE(inventory, std::string::npos) << e2e::windowNotes(log);
  const std::string usable = "80409090", normal = "80808080", grey = "80505050", worn = "80509050";
  const std::string first = "item list 0: 1*12:" + normal + " 2*1:" + normal + " 1001*12:" + usable + " 1002*5:" +
                            usable + " 1010*3:" + usable + " 1020*1:" + usable + " 4001*1:" + worn + " 3005*1:" +
                            normal + " 201*1:" + normal + " 1*3:" + grey + " 3006*1:" + worn + " 3007*1:" + worn + "\n";
  const std::size_t listed = after(log, first, inventory);
  EXPECT_NE(listed, std::string::npos) << log.substr(inventory, 2000);
  EXPECT_EQ(log.find("ffff*", inventory), std::string::npos) << "the money line is never listed";
  // 20 s after the log-in: three potions fewer in their row, the ethers replaced by hi-potions in
  // a new row at the end (the list is not sorted again).
  const std::string changed = "item list 0: 1*12:" + normal + " 2*1:" + normal + " 1001*9:" + usable + " 1010*3:" +
                              usable + " 1020*1:" + usable + " 4001*1:" + worn + " 3005*1:" + normal + " 201*1:" +
                              normal + " 1*3:" + grey + " 3006*1:" + worn + " 3007*1:" + worn + " 1003*2:" + usable +
                              "\n";
  EXPECT_NE(after(log, changed, listed), std::string::npos)
      << log.substr(listed == std::string::npos ? inventory : listed, 3000);
  picture = e2e::readShot(shots, std::stoi(e2e::zoneAt(inventoryShot)), log);
  ASSERT_TRUE(picture.image.valid());
  e2e::expectGolden(picture, "inventory.png");

  // The log-out left the world and saved the inventory's user file with the documented header:
  // the version word, zero reserved bytes and the digest of its 9,084-byte body.
  fs::path saved;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file() && e.path().filename() == "is.dat") saved = e.path();
  ASSERT_FALSE(saved.empty()) << "no is.dat below the root";
  const std::vector<std::uint8_t> file = e2e::readFileBytes(saved);
  ASSERT_EQ(file.size(), 24u + 9084u);
  const std::vector<std::uint8_t> body(file.begin() + 24, file.end());
  EXPECT_EQ(datapack::userFile(0x237C0208, body), file);
  EXPECT_EQ(body[1], 13) << "the kind list: the money line and the twelve items";
}

}  // namespace e2e_menu
