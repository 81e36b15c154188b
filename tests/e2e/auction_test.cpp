// The auction house in the running sample zone: the auction counter four units in front of the
// player (the sample's own stands behind the start point later in the run); OK picks it and OK
// again talks to it, and the peer's menu-open answer opens the auction house. Listing: Sell
// opens the inventory, OK on the first row (the full stack of stones) asks the fee, OK again
// prints it and opens the price entry, 100 and yes send the listing. Browsing: Buy, the fourth
// kind (medicines) asks the search server for the market's listings, whose list is compared
// with a committed picture.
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

namespace e2e_auction {

namespace fs = std::filesystem;

constexpr char kCounter[] = "on GAMEOK char-npc ActIndex=0x1B UniqueNo=0x0100001B x=16 y=0 z=-20 dir=64 Grap=0\n";
// The moment the counter's talk is sent: the opening event is over by then.
constexpr int kPick = 320;
const std::string kTalk = "at " + e2e::zoneAt(kPick) + " tap cross\nat +30 tap cross\n";

std::size_t after(const std::string& text, const std::string& what, std::size_t from) {
  return from == std::string::npos ? std::string::npos : text.find(what, from);
}

struct Visit {
  std::string log, transcript;
  fs::path shots;
};

Visit visit(const char* name, const std::string& keys, int frames, int shot) {
  const fs::path dir = testtemp::path(name);
  fs::remove_all(dir);
  const fs::path root = dir / "root";
  Visit r;
  r.shots = dir / "shots";
  std::string error;
  EXPECT_TRUE(mkdata::writeInstallation(root, {}, &error)) << error;
  std::ofstream(dir / "input.txt") << e2e::lobbyScript() + kTalk + keys;
  std::vector<std::string> args = {"--log", (dir / "log.txt").string(), "--frames", e2e::zoneAt(frames), "--input",
                                   (dir / "input.txt").string()};
  if (shot > 0) args.insert(args.end(), {"--screenshots", r.shots.string(), "--shots", e2e::zoneAt(shot)});
  const e2e::Outcome o = e2e::runOnSample(root, args, dir / "transcript.txt", e2e::ZoneScript::stay, kCounter);
  EXPECT_EQ(o.status, 0) << o.output;
  r.log = e2e::readText(dir / "log.txt");
  r.transcript = e2e::readText(dir / "transcript.txt");
  return r;
}

TEST(Auction, TheCounterOpensTheAuctionHouseAndAStackIsListedForItsFee) {
  const int open = kPick + 130;
  const Visit r = visit("e2e_auction_list", "at " + e2e::zoneAt(open) + " tap down\n"
                                        "at +20 tap cross\n"   // Sell: the inventory
                                        "at +40 tap cross\n"   // the stones: the fee is asked
                                        "at +60 tap cross\n"   // the fee line, the price entry
                                        "at +30 tap left\n"
                                        "at +20 tap left\n"
                                        "at +20 tap up\n"      // 100
                                        "at +20 tap cross\n"
                                        "at +40 tap left\n"    // yes
                                        "at +30 tap cross\n",
                    open + 500, 0);
  const std::size_t zone = r.log.find("step: zone");
  ASSERT_NE(zone, std::string::npos) << r.log.substr(0, 4000);
  const std::size_t main = after(r.log, "window open: menu    auc1    ", zone);
  ASSERT_NE(main, std::string::npos) << e2e::windowNotes(r.log);
  EXPECT_NE(after(r.log, "The fee for 12 is 30 coins.", main), std::string::npos) << r.log.substr(main, 6000);
  EXPECT_NE(after(r.log, "window open: menu    shopsell", main), std::string::npos) << e2e::windowNotes(r.log);

  const std::size_t talk = r.transcript.find("<- ACTION act=27 unique=0x100001b action=0");
  ASSERT_NE(talk, std::string::npos) << r.transcript.substr(0, 6000);
  const std::size_t opened = after(r.transcript, "-> AUC (60 bytes) Command=2 Result=1", talk);
  ASSERT_NE(opened, std::string::npos) << r.transcript.substr(talk, 3000);
  // The fee of the stack (ItemNo 1, ItemStacks 0), then the listing of inventory place 1 at 100
  // as a stack, into the first box slot.
  const std::size_t ask = after(r.transcript, "<- AUC Command=4 ", opened);
  ASSERT_NE(ask, std::string::npos) << r.transcript.substr(opened, 3000);
  EXPECT_EQ(r.transcript.substr(r.transcript.find("Param=", ask), 30), "Param=000000000000010000000000");
  const std::size_t fee = after(r.transcript, "-> AUC Command=4 ", ask);
  ASSERT_NE(fee, std::string::npos) << r.transcript.substr(ask, 3000);
  const std::size_t lot = after(r.transcript, "<- AUC Command=11 AucWorkIndex=0 ", fee);
  ASSERT_NE(lot, std::string::npos) << r.transcript.substr(fee, 3000);
  EXPECT_EQ(r.transcript.substr(r.transcript.find("Param=", lot), 18), "Param=640000000100");
  EXPECT_NE(after(r.transcript, "-> AUC Command=11 AucWorkIndex=0 Result=1 Stat=3", lot), std::string::npos)
      << r.transcript.substr(lot, 3000);
  EXPECT_NE(after(r.log, "The item has been put up for auction.", main), std::string::npos) << r.log.substr(main, 6000);
}

TEST(Auction, BrowsingMedicinesListsTheMarketsOffers) {
  const int open = kPick + 130, list = open + 200;
  const Visit r = visit("e2e_auction_browse", "at " + e2e::zoneAt(open) + " tap cross\n"  // Buy: the kinds
                                          "at +40 tap down\n"
                                          "at +20 tap down\n"
                                          "at +20 tap down\n"
                                          "at +20 tap cross\n",  // medicines
                    list + 10, list);
  const std::size_t zone = r.log.find("step: zone");
  ASSERT_NE(zone, std::string::npos) << r.log.substr(0, 4000);
  const std::size_t kinds = after(r.log, "window open: menu    auc2    ", zone);
  ASSERT_NE(kinds, std::string::npos) << e2e::windowNotes(r.log);
  EXPECT_NE(after(r.log, "window open: menu    auclist ", kinds), std::string::npos) << e2e::windowNotes(r.log);
  // Market 0 (zone 101 is in none), category 33: the potions singly and in stacks, the ethers.
  EXPECT_NE(r.transcript.find("category=33 -> hits=2"), std::string::npos) << r.transcript;

  e2e::Shot picture = e2e::readShot(r.shots, std::stoi(e2e::zoneAt(list)), r.log);
  ASSERT_TRUE(picture.image.valid());
  e2e::expectGolden(picture, "auction_item_list.png");
}

}  // namespace e2e_auction
