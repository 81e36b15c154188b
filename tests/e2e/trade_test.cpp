// The player trade in the running sample zone: Walker01 comes near and asks to trade, the
// player accepts from the main menu, offers the charm and 100 gil, Walker01 answers with its
// offer, and the player confirms: the transcript shows the answer, the offers and the
// confirmation in order, a picture shows both offers, and the inventory opened afterwards shows
// what changed hands.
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

namespace e2e_trade {

namespace fs = std::filesystem;

std::size_t after(const std::string& text, const std::string& what, std::size_t from) {
  return from == std::string::npos ? std::string::npos : text.find(what, from);
}

// Walker01 steps beside the start point and asks; its offer follows each of the player's.
const char* const kScenario =
    "at 9000 char-pc ActIndex=0x401 UniqueNo=0x1001 x=14 y=0 z=-22 dir=0 name=\"Walker01\"\n"
    "at 9500 tradereq UniqueNo=0x1001 ActIndex=0x401\n"
    "on ITEM_TRADE_LIST tradelist ItemNum=3 ItemNo=0x1001 ItemFreeSpaceNum=10 TradeIndex=1\n"
    "on ITEM_TRADE_LIST tradelist ItemNum=2 ItemNo=0x1002 ItemFreeSpaceNum=10 TradeIndex=2\n";

constexpr int kMenuOpen = 700, kTradeChosen = kMenuOpen + 220, kOffer = kTradeChosen + 120, kShot = kOffer + 160,
              kMoney = kShot + 20, kConfirm = kMoney + 200, kItems = kConfirm + 300;

TEST(Trade, WalkerAsksThePlayerAcceptsOffersAndConfirms) {
  const fs::path dir = testtemp::path("e2e_trade");
  fs::remove_all(dir);
  std::string error;
  ASSERT_TRUE(mkdata::writeInstallation(dir / "root", {}, &error)) << error;
  const fs::path root = dir / "root", shots = dir / "shots";
  fs::create_directories(shots);
  // The main menu, down to its seventh button (trade), OK; in the trade window OK on the first
  // place (the inventory), down to the charm, OK; up to the money line, OK, the hundreds (left
  // twice) up once, OK; down twice and right to the confirm button, OK. Then, from the main
  // menu back on its trade button, up to its items, OK.
  const std::string input = e2e::lobbyScript() + "at " + e2e::zoneAt(kMenuOpen) + " tap square\n" +
                            "at +20 tap up\nat +20 tap up\nat +20 tap up\n"
                            "at +20 tap down\nat +20 tap down\nat +20 tap down\n"
                            "at +20 tap down\nat +20 tap down\nat +20 tap down\n"
                            "at " + e2e::zoneAt(kTradeChosen) + " tap cross\n" +
                            "at " + e2e::zoneAt(kOffer) + " tap cross\n" +
                            "at +40 tap down\n"
                            "at +30 tap cross\n"
                            "at " + e2e::zoneAt(kMoney) + " tap up\n" +
                            "at +30 tap cross\n"
                            "at +30 tap left\nat +20 tap left\nat +20 tap up\n"
                            "at +30 tap cross\n"
                            "at " + e2e::zoneAt(kConfirm) + " tap down\n" +
                            "at +20 tap down\n"
                            "at +20 tap right\nat +20 tap right\nat +20 tap right\nat +20 tap right\n"
                            "at +30 tap cross\n"
                            "at " + e2e::zoneAt(kItems) + " tap up\n" +
                            "at +20 tap up\nat +20 tap up\n"
                            "at +30 tap cross\n";
  std::ofstream(dir / "input.txt") << input;
  const e2e::Outcome o = e2e::runOnSample(
      root,
      {"--log", (dir / "log.txt").string(), "--frames", e2e::zoneAt(kItems + 400), "--input",
       (dir / "input.txt").string(), "--screenshots", shots.string(), "--shots", e2e::zoneAt(kShot)},
      dir / "transcript.txt", e2e::ZoneScript::stay, kScenario);
  ASSERT_EQ(o.status, 0) << o.output;
  const std::string log = e2e::readText(dir / "log.txt");
  const std::size_t zone = log.find("step: zone");
  ASSERT_NE(zone, std::string::npos) << log.substr(0, 4000);
  const std::size_t trade = after(log, "window open: menu    trade   ", zone);
  ASSERT_NE(trade, std::string::npos) << e2e::windowNotes(log);
  EXPECT_NE(after(log, "window open: menu    gift    ", zone), std::string::npos) << e2e::windowNotes(log);

  // The accept (50 is the request, 51 the answers, 52 the offer): accepted, offered, confirmed.
  const std::string transcript = e2e::readText(dir / "transcript.txt");
  const std::size_t accept = transcript.find("<- ITEM_TRADE_RES Kind=0");
  ASSERT_NE(accept, std::string::npos) << transcript.substr(0, 8000);
  const std::size_t offer = after(transcript, "<- ITEM_TRADE_LIST ItemNum=1 ItemNo=2 ItemIndex=2 TradeIndex=1", accept);
  ASSERT_NE(offer, std::string::npos) << transcript.substr(accept, 4000);
  const std::size_t money = after(transcript, "<- ITEM_TRADE_LIST ItemNum=100 ItemNo=65535 ItemIndex=0 TradeIndex=0", offer);
  ASSERT_NE(money, std::string::npos) << transcript.substr(offer, 4000);
  const std::size_t confirm = after(transcript, "<- ITEM_TRADE_RES Kind=2", money);
  ASSERT_NE(confirm, std::string::npos) << transcript.substr(offer, 4000);
  // The trade made: the charm and the 100 left; Walker01's three potions joined the stack (nine
  // since the sample used three at 20 s) and its two ethers, whose stack had become hi-potions
  // then, went into the place the charm left.
  for (const char* record : {"-> ITEM_TRADE_RES Kind=9", "-> ITEM_LIST Category=0 ItemIndex=0 ItemNo=65535 ItemNum=1100",
                             "-> ITEM_LIST Category=0 ItemIndex=2 ItemNo=0 ItemNum=0",
                             "-> ITEM_LIST Category=0 ItemIndex=3 ItemNo=4097 ItemNum=12",
                             "-> ITEM_LIST Category=0 ItemIndex=2 ItemNo=4098 ItemNum=2"}) {
    SCOPED_TRACE(record);
    EXPECT_NE(after(transcript, record, confirm), std::string::npos) << transcript.substr(confirm, 3000);
  }

  e2e::Shot picture = e2e::readShot(shots, std::stoi(e2e::zoneAt(kShot)), log);
  ASSERT_TRUE(picture.image.valid());
  e2e::expectGolden(picture, "trade_offers.png");
  // The trade is made: both windows close, and the inventory opened afterwards from the main
  // menu (back on its trade button) lists the stacks as they are now, without the charm.
  const std::size_t closed = after(log, "window close: menu    trade   ", trade);
  ASSERT_NE(closed, std::string::npos) << e2e::windowNotes(log);
  EXPECT_NE(after(log, "The trade with Walker01 is complete.", trade), std::string::npos) << "the success names the partner";
  const std::size_t list = after(log, "item list 0: ", closed);
  ASSERT_NE(list, std::string::npos) << e2e::windowNotes(log.substr(closed));
  const std::string rows = log.substr(list, log.find('\n', list) - list) + " ";
  for (const char* row : {" 1*12:", " 1001*12:", " 1002*2:"}) EXPECT_NE(rows.find(row), std::string::npos) << row << " in " << rows;
  EXPECT_EQ(rows.find(" 2*1:"), std::string::npos) << rows;
}

}  // namespace e2e_trade
