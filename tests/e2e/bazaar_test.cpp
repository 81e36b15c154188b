// Walker01's bazaar in the running sample zone (Walker01 reported with its bazaar open): the typed commands target "Walker01" and check
// it, the cursor goes down to the inspect window's bazaar button and OK browses the bazaar: the
// peer answers the list of its two entries with the zone's tax of 3 per cent, and the list shows
// the tax column. OK on the second entry (one of item 2 at 500) and yes buy it for 515: the
// transcript shows the purchase, the buyer's new place and the money 515 less. The picture of
// the browsed list is compared with a committed one.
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

namespace e2e_bazaar {

namespace fs = std::filesystem;

// Walker01 reported with its bazaar open (the inspect window's bazaar button is enabled only
// for a character whose report carries the flag).
constexpr char kSelling[] =
    "on GAMEOK char-pc ActIndex=0x401 UniqueNo=0x1001 x=12 y=0 z=-16 dir=0 BazaarFlag=1 name=\"Walker01\"\n";

std::size_t after(const std::string& text, const std::string& what, std::size_t from = 0) {
  return from == std::string::npos ? std::string::npos : text.find(what, from);
}

TEST(Bazaar, BrowsingWalker01sBazaarShowsTheTaxAndBuysTheTaxedItem) {
  const fs::path dir = testtemp::path("e2e_bazaar");
  fs::remove_all(dir);
  const fs::path root = dir / "root", shots = dir / "shots";
  std::string error;
  ASSERT_TRUE(mkdata::writeInstallation(root, {}, &error)) << error;
  const int check = 320, browse = check + 80, listShot = browse + 60;
  {
    std::ofstream settings(root / mkdata::kSettingsFile, std::ios::app);
    settings << "typed-lines = " << e2e::zoneAt(check - 20) << " /target Walker01;" << e2e::zoneAt(check) << " /check\n";
  }
  const std::string input = e2e::lobbyScript() +
                            "at " + e2e::zoneAt(check + 30) + " tap down\n"
                            "at +10 tap down\n"
                            "at +10 tap down\n"
                            "at +10 tap down\n"
                            "at " + e2e::zoneAt(browse) + " tap cross\n"
                            "at " + e2e::zoneAt(listShot + 10) + " tap down\n"
                            "at +20 tap cross\n"
                            "at +40 tap left\n"
                            "at +30 tap cross\n";
  std::ofstream(dir / "input.txt") << input;
  const e2e::Outcome o = e2e::runOnSample(
      root,
      {"--log", (dir / "log.txt").string(), "--frames", e2e::zoneAt(listShot + 200), "--input",
       (dir / "input.txt").string(), "--screenshots", shots.string(), "--shots", e2e::zoneAt(listShot)},
      dir / "transcript.txt", e2e::ZoneScript::stay, kSelling);
  ASSERT_EQ(o.status, 0) << o.output;
  const std::string log = e2e::readText(dir / "log.txt");
  const std::string transcript = e2e::readText(dir / "transcript.txt");
  const std::size_t zone = log.find("step: zone");
  ASSERT_NE(zone, std::string::npos) << log.substr(0, 4000);
  const std::size_t inspect = after(log, "window open: menu    inspect ", zone);
  ASSERT_NE(inspect, std::string::npos) << e2e::windowNotes(log);
  const std::size_t list = after(log, "window open: menu    shop    ", inspect);
  ASSERT_NE(list, std::string::npos) << e2e::windowNotes(log.substr(inspect));
  EXPECT_NE(after(log, "window open: menu    shopbuy ", list), std::string::npos) << e2e::windowNotes(log.substr(list));

  const std::size_t ask = transcript.find("<- BAZAAR_LIST");
  ASSERT_NE(ask, std::string::npos) << transcript.substr(0, 6000);
  const std::size_t bought = after(transcript, "-> BAZAAR_BUY State=0: 1 of item 2 at 500, tax 15, 515 in all", ask);
  ASSERT_NE(bought, std::string::npos) << transcript.substr(ask, 4000);
  // The buyer's inventory and money as the peer answered them: item 2 joins the stack in place 2,
  // the money goes from 1,200 to 685.
  EXPECT_NE(after(transcript, "-> ITEM_LIST Category=0 ItemIndex=0 ItemNo=65535 ItemNum=685", ask), std::string::npos)
      << transcript.substr(ask, 4000);

  e2e::Shot picture = e2e::readShot(shots, std::stoi(e2e::zoneAt(listShot)), log);
  ASSERT_TRUE(picture.image.valid());
  e2e::expectGolden(picture, "bazaar_browse.png");
}

}  // namespace e2e_bazaar
