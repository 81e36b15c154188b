// The zone peer's guild shop: a purchase or a sale changes the session's inventory and money as a
// shop's trade does (the changed places before the trade's answer), and is refused, stock and
// inventory as they were, without the money, a free place or the items.
#include <gtest/gtest.h>

#include <string>

#include "tests/peers/zone/zone_client.h"

namespace {

using namespace zonetest;

// GP_CLI_GUILD_BUY / GUILD_SELL after the header: ItemNo, Count (a sale's inventory place), Trade.
Bytes guildTrade(u16 itemNo, u8 place, u8 trade) {
  Bytes b(4, 0);
  b[0] = static_cast<u8>(itemNo);
  b[1] = static_cast<u8>(itemNo >> 8);
  b[2] = place;
  b[3] = trade;
  return b;
}

struct Place {
  u8 place;
  u16 itemNo;
  u32 count;
};

TEST(ZonePeerGuild, TradesChangeTheInventoryAndTheMoney) {
  // 100 coins and 12 stones (item 1) in place 1; the guild sells crystals (0x1010) at 40 and
  // buys stones at 5, up to 10 in its stock.
  const std::string base =
      "on LOGIN itemlist Category=0 ItemIndex=0 ItemNo=0xFFFF ItemNum=100\n"
      "on LOGIN itemlist Category=0 ItemIndex=1 ItemNo=1 ItemNum=12\n"
      "guild buy 0x1010 20 99 40\n"
      "guild sell 1 0 10 5\n";
  const std::string roomy =  // the guild takes up to 50 stones
      "on LOGIN itemlist Category=0 ItemIndex=0 ItemNo=0xFFFF ItemNum=100\n"
      "on LOGIN itemlist Category=0 ItemIndex=1 ItemNo=1 ItemNum=12\n"
      "guild sell 1 0 50 5\n";
  std::string full = base;  // every place from 2 taken
  for (int p = 2; p <= 80; ++p)
    full += "on LOGIN itemlist Category=0 ItemIndex=" + std::to_string(p) + " ItemNo=2 ItemNum=1\n";
  struct Case {
    const char* what;
    std::string scenario;
    u16 command;
    Bytes request;
    u8 stock, done;
    std::vector<Place> changed;  // the ITEM_LIST records before the answer, in order
    const char* noted;
  } cases[] = {
      {"two crystals bought", base, GP_CLI_COMMAND_GUILD_BUY, guildTrade(0x1010, 0, 2), 18, 2,
       {{2, 0x1010, 2}, {0, 0xFFFF, 20}}, "GUILD_BUY ItemNo=4112 Count=18 Trade=2"},
      {"three are too dear", base, GP_CLI_COMMAND_GUILD_BUY, guildTrade(0x1010, 0, 3), 20, 0, {},
       "guild purchase refused: 120 wanted, 100 carried"},
      {"no free place", full, GP_CLI_COMMAND_GUILD_BUY, guildTrade(0x1010, 0, 1), 20, 0, {},
       "guild purchase refused: no free place"},
      {"more than the stock", base, GP_CLI_COMMAND_GUILD_BUY, guildTrade(0x1010, 0, 21), 20, 0, {}, "Trade=0"},
      {"four stones sold", base, GP_CLI_COMMAND_GUILD_SELL, guildTrade(1, 1, 4), 4, 4,
       {{1, 1, 8}, {0, 0xFFFF, 120}}, "GUILD_SELL ItemNo=1 Count=4 Trade=4"},
      {"all the stones would pass the limit", base, GP_CLI_COMMAND_GUILD_SELL, guildTrade(1, 1, 11), 0, 0, {},
       "Trade=0"},
      {"a place without stones", base, GP_CLI_COMMAND_GUILD_SELL, guildTrade(1, 2, 1), 0, 0, {},
       "guild sale refused: no item 1 in place 2"},
      {"more than the place holds", roomy, GP_CLI_COMMAND_GUILD_SELL,
       guildTrade(1, 1, 13), 0, 0, {}, "guild sale refused: no 13 to sell in place 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto server = startServer(c.scenario);
    ASSERT_TRUE(server);
    Client client(*server);
    ASSERT_TRUE(client.logIn());
    client.exchange();
    const std::size_t before = client.got.size();
    client.request(c.command, c.request);
    client.advance(100);
    client.exchange();
    std::vector<Place> changed;
    Bytes answer;
    const u16 reply = c.command == GP_CLI_COMMAND_GUILD_BUY ? GP_SERV_COMMAND_GUILD_BUY : GP_SERV_COMMAND_GUILD_SELL;
    for (std::size_t i = before; i < client.got.size(); ++i) {
      const Bytes& r = client.got[i];
      if (subId(r) == GP_SERV_COMMAND_ITEM_LIST && answer.empty() && r[10] == 0)
        changed.push_back({r[11], le::load16(&r[8]), le::load32(&r[4])});
      if (subId(r) == reply) answer = r;
    }
    ASSERT_FALSE(answer.empty()) << joined(*server);
    EXPECT_EQ(le::load16(&answer[4]), le::load16(&c.request[0]));
    EXPECT_EQ(answer[6], c.stock);
    EXPECT_EQ(answer[7], c.done);
    ASSERT_EQ(changed.size(), c.changed.size()) << joined(*server);
    for (std::size_t i = 0; i < changed.size(); ++i) {
      EXPECT_EQ(changed[i].place, c.changed[i].place) << i;
      EXPECT_EQ(changed[i].itemNo, c.changed[i].itemNo) << i;
      EXPECT_EQ(changed[i].count, c.changed[i].count) << i;
    }
    EXPECT_GE(count(*server, c.noted), 1) << joined(*server);
  }
}

}  // namespace
