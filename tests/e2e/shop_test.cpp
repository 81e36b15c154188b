// The shop in the running sample zone: a merchant four units in front of the player (the
// sample's own comes later in the run); OK picks it and OK again talks to it, the peer answers
// with the shop's opening and its goods, Buy opens the list of its five goods, OK on the potions, two of them
// and yes: the peer's transcript shows the purchase. The picture of the list is compared with a
// committed one; the peer answers the purchase with the inventory's new stack and the money
// less the price, which the client's item tables take. Selling:
// Sell, OK on the first row (the stones) asks the shop's price of one (a quarter of its 10), OK
// again, one of them and yes send the sale and its confirmation, which the peer answers with
// the stack one smaller and the money. The guild master's shop: Buy, OK on its first goods (fire
// crystals), two of them and yes: the purchase and the guild's answer with the stock left.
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

namespace e2e_shop {

namespace fs = std::filesystem;

constexpr char kMerchant[] = "on GAMEOK char-npc ActIndex=0x13 UniqueNo=0x01000013 x=16 y=0 z=-20 dir=64 Grap=0\n";
constexpr char kGuildMaster[] = "on GAMEOK char-npc ActIndex=0x14 UniqueNo=0x01000014 x=16 y=0 z=-20 dir=64 Grap=0\n";

std::size_t after(const std::string& text, const std::string& what, std::size_t from) {
  return from == std::string::npos ? std::string::npos : text.find(what, from);
}

TEST(Shop, TalkingToTheMerchantOpensTheShopAndTwoPotionsAreBought) {
  const fs::path dir = testtemp::path("e2e_shop");
  fs::remove_all(dir);
  const fs::path root = dir / "root", shots = dir / "shots";
  std::string error;
  ASSERT_TRUE(mkdata::writeInstallation(root, {}, &error)) << error;
  const int pick = 320, list = pick + 130;
  const std::string input = e2e::lobbyScript() +
                            "at " + e2e::zoneAt(pick) + " tap cross\n"
                            "at +30 tap cross\n"
                            "at +60 tap cross\n"
                            "at " + e2e::zoneAt(list + 20) + " tap cross\n"
                            "at +40 tap up\n"
                            "at +30 tap cross\n"
                            "at +40 tap left\n"
                            "at +30 tap cross\n";
  std::ofstream(dir / "input.txt") << input;
  const e2e::Outcome o = e2e::runOnSample(
      root,
      {"--log", (dir / "log.txt").string(), "--frames", e2e::zoneAt(list + 300), "--input", (dir / "input.txt").string(),
       "--screenshots", shots.string(), "--shots", e2e::zoneAt(list)},
      dir / "transcript.txt", e2e::ZoneScript::stay, kMerchant);
  ASSERT_EQ(o.status, 0) << o.output;
  const std::string log = e2e::readText(dir / "log.txt");
  const std::size_t zone = log.find("step: zone");
  ASSERT_NE(zone, std::string::npos) << log.substr(0, 4000);
  const std::size_t menu = after(log, "window open: menu    shopmain", zone);
  ASSERT_NE(menu, std::string::npos) << e2e::windowNotes(log);
  const std::size_t shop = after(log, "window open: menu    shop    ", menu);
  ASSERT_NE(shop, std::string::npos) << e2e::windowNotes(log);
  EXPECT_NE(after(log, "window open: menu    shopbuy ", shop), std::string::npos) << e2e::windowNotes(log);

  const std::string transcript = e2e::readText(dir / "transcript.txt");
  const std::size_t talk = transcript.find("<- ACTION act=19 unique=0x1000013 action=0");
  ASSERT_NE(talk, std::string::npos) << transcript.substr(0, 6000);
  EXPECT_NE(after(transcript, "-> SHOP_OPEN", talk), std::string::npos) << transcript.substr(talk, 3000);
  EXPECT_NE(after(transcript, "-> SHOP_LIST", talk), std::string::npos) << transcript.substr(talk, 3000);
  const std::size_t buy = after(transcript, "<- SHOP_BUY ShopItemIndex=0 ItemNum=2", talk);
  ASSERT_NE(buy, std::string::npos) << transcript.substr(talk, 3000);
  // Two potions at 50 onto the stack of 12 in place 3, the money from 1,200 to 1,100.
  EXPECT_NE(after(transcript, "-> ITEM_LIST Category=0 ItemIndex=3 ItemNo=4097 ItemNum=14", buy), std::string::npos)
      << transcript.substr(buy, 3000);
  EXPECT_NE(after(transcript, "-> ITEM_LIST Category=0 ItemIndex=0 ItemNo=65535 ItemNum=1100", buy), std::string::npos)
      << transcript.substr(buy, 3000);
  EXPECT_NE(after(transcript, "-> SHOP_BUY ShopItemIndex=0 BuyState=1", buy), std::string::npos)
      << transcript.substr(buy, 3000);

  e2e::Shot picture = e2e::readShot(shots, std::stoi(e2e::zoneAt(list)), log);
  ASSERT_TRUE(picture.image.valid());
  e2e::expectGolden(picture, "shop_buy_list.png");
}

TEST(Shop, SellingAStoneIsAppraisedThenConfirmed) {
  const fs::path dir = testtemp::path("e2e_shop_sell");
  fs::remove_all(dir);
  const fs::path root = dir / "root";
  std::string error;
  ASSERT_TRUE(mkdata::writeInstallation(root, {}, &error)) << error;
  const int pick = 320;
  const std::string input = e2e::lobbyScript() +
                            "at " + e2e::zoneAt(pick) + " tap cross\n"
                            "at +30 tap cross\n"
                            "at +60 tap down\n"
                            "at +20 tap cross\n"
                            "at +60 tap cross\n"
                            "at +60 tap cross\n"
                            "at +40 tap cross\n"
                            "at +40 tap left\n"
                            "at +30 tap cross\n";
  std::ofstream(dir / "input.txt") << input;
  const e2e::Outcome o = e2e::runOnSample(
      root,
      {"--log", (dir / "log.txt").string(), "--frames", e2e::zoneAt(pick + 600), "--input", (dir / "input.txt").string()},
      dir / "transcript.txt", e2e::ZoneScript::stay, kMerchant);
  ASSERT_EQ(o.status, 0) << o.output;
  const std::string log = e2e::readText(dir / "log.txt");
  const std::size_t zone = log.find("step: zone");
  ASSERT_NE(zone, std::string::npos) << log.substr(0, 4000);
  EXPECT_NE(after(log, "window open: menu    shopsell", zone), std::string::npos) << e2e::windowNotes(log);

  const std::string transcript = e2e::readText(dir / "transcript.txt");
  const std::size_t ask = transcript.find("<- SHOP_SELL_REQ ItemNo=1 ItemNum=1 ItemIndex=1");
  ASSERT_NE(ask, std::string::npos) << transcript.substr(0, 6000);
  const std::size_t price = after(transcript, "-> SHOP_SELL Price=2 PropertyItemIndex=1", ask);
  ASSERT_NE(price, std::string::npos) << transcript.substr(ask, 3000);
  const std::size_t sale = after(transcript, "<- SHOP_SELL_REQ ItemNo=1 ItemNum=1 ItemIndex=1", price);
  ASSERT_NE(sale, std::string::npos) << transcript.substr(price, 3000);
  const std::size_t set = after(transcript, "<- SHOP_SELL_SET SellFlg=1", sale);
  ASSERT_NE(set, std::string::npos) << transcript.substr(sale, 3000);
  // The sale as the peer answers it: one stone fewer in place 1, the money 2 more.
  EXPECT_NE(after(transcript, "-> ITEM_LIST Category=0 ItemIndex=1 ItemNo=1 ItemNum=11", set), std::string::npos)
      << transcript.substr(set, 3000);
  EXPECT_NE(after(transcript, "-> ITEM_LIST Category=0 ItemIndex=0 ItemNo=65535 ItemNum=1202", set), std::string::npos)
      << transcript.substr(set, 3000);
}

TEST(Shop, TheGuildMasterSellsTwoCrystals) {
  const fs::path dir = testtemp::path("e2e_guild_shop");
  fs::remove_all(dir);
  const fs::path root = dir / "root";
  std::string error;
  ASSERT_TRUE(mkdata::writeInstallation(root, {}, &error)) << error;
  const int pick = 320, list = pick + 130;
  const std::string input = e2e::lobbyScript() +
                            "at " + e2e::zoneAt(pick) + " tap cross\n"
                            "at +30 tap cross\n"
                            "at +60 tap cross\n"
                            "at " + e2e::zoneAt(list + 20) + " tap cross\n"
                            "at +40 tap up\n"
                            "at +30 tap cross\n"
                            "at +40 tap left\n"
                            "at +30 tap cross\n";
  std::ofstream(dir / "input.txt") << input;
  const e2e::Outcome o = e2e::runOnSample(
      root,
      {"--log", (dir / "log.txt").string(), "--frames", e2e::zoneAt(list + 300), "--input", (dir / "input.txt").string()},
      dir / "transcript.txt", e2e::ZoneScript::stay, kGuildMaster);
  ASSERT_EQ(o.status, 0) << o.output;
  const std::string log = e2e::readText(dir / "log.txt");
  const std::size_t zone = log.find("step: zone");
  ASSERT_NE(zone, std::string::npos) << log.substr(0, 4000);
  const std::size_t menu = after(log, "window open: menu    guildsho", zone);
  ASSERT_NE(menu, std::string::npos) << e2e::windowNotes(log);
  EXPECT_NE(after(log, "window open: menu    shop    ", menu), std::string::npos) << e2e::windowNotes(log);

  const std::string transcript = e2e::readText(dir / "transcript.txt");
  const std::size_t talk = transcript.find("<- ACTION act=20 unique=0x1000014 action=0");
  ASSERT_NE(talk, std::string::npos) << transcript.substr(0, 6000);
  const std::size_t lists = after(transcript, "<- GUILD_BUYLIST", talk);
  ASSERT_NE(lists, std::string::npos) << transcript.substr(talk, 3000);
  const std::size_t buy = after(transcript, "<- GUILD_BUY ItemNo=4112 Count=0 Trade=2", lists);
  ASSERT_NE(buy, std::string::npos) << transcript.substr(lists, 3000);
  EXPECT_NE(after(transcript, "-> GUILD_BUY ItemNo=4112 Count=18 Trade=2", buy), std::string::npos)
      << transcript.substr(buy, 3000);
  // The crystals arrive in the first free place (the carried ones are locked), for 80 coins.
  EXPECT_NE(after(transcript, "-> ITEM_LIST Category=0 ItemIndex=13 ItemNo=4112 ItemNum=2", buy), std::string::npos)
      << transcript.substr(buy, 3000);
  EXPECT_NE(after(transcript, "-> ITEM_LIST Category=0 ItemIndex=0 ItemNo=65535 ItemNum=1120", buy), std::string::npos)
      << transcript.substr(buy, 3000);
}

}  // namespace e2e_shop
