// The shop and guild-shop modules on a zone record without a server: their handlers in table 2,
// the shop requests' bytes and keys, a shop list in two halves, entries past the table, the sell
// price and the opening; the guild lists assembled from first, middle and last records, the
// five-second re-ask guard, a repeated item, counts past a record's thirty entries and entries
// past the list's 128, the trade answers and requests, and the guild shop's opening. Records
// are built by the protocol's offsets, each exactly as long as it says (a read past its end is
// seen by the address sanitizer). Then against the loopback zone server: each request's bytes
// as the server took them, and its answers (a shop list in two records, a guild list in three,
// the sell price, the trades, a scripted opening) in the modules' tables and triggers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/bytes/bytes.h"
#include "main/net/game_cli/gc_shop.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/nt_time.h"
#include "peers/zone/zone_peer.h"
#include "tests/main/net/game_cli/zone_live_fixture.h"
#include "tests/main/net/game_cli/record_fixture.h"

namespace shoptest {

using Bytes = std::vector<u8>;

using gctest::Rec;
using gctest::feed;

struct ShopEntry {
  u32 price;
  u16 itemNo;
  u8 index;
};
// GP_SERV_SHOP_LIST: the offset at 4, then 8 bytes an entry (price, item, ShopIndex, pad).
Rec shopList(u16 offset, const std::vector<ShopEntry>& entries) {
  Rec r(GP_SERV_COMMAND_SHOP_LIST, 8 + 8 * static_cast<unsigned>(entries.size()));
  r.u16at(4, offset);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const unsigned at = 8 + 8 * static_cast<unsigned>(i);
    r.u32at(at, entries[i].price).u16at(at + 4, entries[i].itemNo).u8at(at + 6, entries[i].index);
  }
  return r;
}

// _GP_GUILD_LIST (248 bytes): entries of 8 bytes from 4, Count at 244, Stat at 245.
Rec guildList(unsigned command, const std::vector<GP_GUILD_ITEM>& entries, u8 stat, int count = -1) {
  Rec r(command, 248);
  for (std::size_t i = 0; i < entries.size() && i < 30; ++i) {
    const unsigned at = 4 + 8 * static_cast<unsigned>(i);
    r.u16at(at, entries[i].ItemNo).u8at(at + 2, entries[i].Count).u8at(at + 3, entries[i].Max);
    r.u32at(at + 4, static_cast<u32>(entries[i].Price));
  }
  r.u8at(244, static_cast<u8>(count >= 0 ? count : static_cast<int>(entries.size()))).u8at(245, stat);
  return r;
}
Rec buyList(const std::vector<GP_GUILD_ITEM>& e, u8 stat, int count = -1) {
  return guildList(GP_SERV_COMMAND_GUILD_BUYLIST, e, stat, count);
}
Rec sellList(const std::vector<GP_GUILD_ITEM>& e, u8 stat, int count = -1) {
  return guildList(GP_SERV_COMMAND_GUILD_SELLLIST, e, stat, count);
}
Rec trade(unsigned command, u16 itemNo, u8 count, u8 tradeNo) {
  return Rec(command, 8).u16at(4, itemNo).u8at(6, count).u8at(7, tradeNo);
}


// The requests queued since the last call, each as the bytes of its length.
using gctest::sent;
Bytes data(const Bytes& request) { return Bytes(request.begin() + 4, request.end()); }

GC_SHOP_SYS& shop() { return pGlobalNowZone->ShopSys; }
GC_GUILD& guild() { return pGlobalNowZone->GcGuild; }

// A detached zone record with the item, shop and guild-shop modules set up at network second
// `sec`.
struct ShopZone : ::testing::Test {
  void SetUp() override { start(1000); }
  void TearDown() override {
    gcZoneSendQueClose();
    ntTimeSet(0, 0);
  }
  void start(u32 sec) {
    gcZoneSendQueClose();
    ntTimeSet(sec, 0);
    gcZoneSendQueOpen(12);
    ASSERT_EQ(gcItemInit(), 1);
    ASSERT_EQ(gcShopInit(), 1);
    ASSERT_EQ(gcInitGuild(), 1);
  }
  // Moves the network clock on by whole seconds (past every command's interval).
  static void later(u32 seconds) { ntTimeSet(ntTimeGetSec() + seconds, 0); }
};

TEST_F(ShopZone, HandlersSitInTable2) {
  struct Case {
    unsigned command;
    GC_ZONE_RECV_FUNC func;
  } cases[] = {
      {GP_SERV_COMMAND_SHOP_LIST, RecvShopList},          {GP_SERV_COMMAND_SHOP_SELL, RecvShopSell},
      {GP_SERV_COMMAND_SHOP_OPEN, RecvShopOpen},          {GP_SERV_COMMAND_SHOP_BUY, RecvShopBuy},
      {GP_SERV_COMMAND_GUILD_BUYLIST, gcRecvGuildBuyList}, {GP_SERV_COMMAND_GUILD_BUY, gcRecvGuildBuy},
      {GP_SERV_COMMAND_GUILD_SELLLIST, gcRecvGuildSellList}, {GP_SERV_COMMAND_GUILD_SELL, gcRecvGuildSell},
      {GP_SERV_COMMAND_GUILD_OPEN, gcRecvGuildOpen},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pZoneSys->pCommandRunTbl2[c.command], c.func) << c.command;
    EXPECT_EQ(pZoneSys->pCommandRunTbl[c.command], nullptr) << c.command << ": never held back";
  }
  // Without a zone record nothing registers and nothing is asked.
  gcZoneSendQueClose();
  EXPECT_EQ(gcShopInit(), 0);
  EXPECT_EQ(gcInitGuild(), 0);
  EXPECT_EQ(gcShopReqSet(0), 0);
  EXPECT_EQ(gcShopItemList(nullptr, 0), 0);
  EXPECT_EQ(gcGuildMaxList(0), -1);
}

// Each request's bytes after the header, its length the record's rounded to whole words.
TEST_F(ShopZone, ShopRequestsCarryTheirFields) {
  ASSERT_EQ(feed(Rec(GP_SERV_COMMAND_ITEM_LIST, 16).u32at(4, 3).u16at(8, 0x0A0B).u8at(10, 0).u8at(11, 4)), 1);
  EXPECT_EQ(gcShopReqSet(3), 1);
  EXPECT_EQ(gcShopBuyReqSet(5, 12, 7), 1);
  EXPECT_EQ(gcShopSellReq(4, 2), 1);
  EXPECT_EQ(gcShopSellReq(9, 1), 1) << "an empty slot sells item 0";
  EXPECT_EQ(gcShopSellSet(), 1);
  EXPECT_TRUE(gctest::requestsCarry(gctest::requests(), {
      {GP_CLI_COMMAND_SHOP_REQ, {0, 0, 3, 0}},
      {GP_CLI_COMMAND_SHOP_BUY, {12, 0, 0, 0, 0, 0, 5, 0, 7, 0, 0, 0}},
      {GP_CLI_COMMAND_SHOP_SELL_REQ, {2, 0, 0, 0, 0x0B, 0x0A, 4, 0}},
      {GP_CLI_COMMAND_SHOP_SELL_REQ, {1, 0, 0, 0, 0, 0, 9, 0}},
      {GP_CLI_COMMAND_SHOP_SELL_SET, {1, 0, 0, 0}},  // 6 bytes, sent as 8
  }));
}

// Keys equal to the argument: a repeat for the same offset, entry or slot replaces the unsent
// request, another argument is a request of its own; with 0 the command's second applies.
TEST_F(ShopZone, RepeatedShopRequestsReplaceTheUnsentOne) {
  struct Case {
    const char* what;
    char (*first)();
    char (*second)();
    char secondResult;
    std::vector<Bytes> data;  // what is sent, in order
  } cases[] = {
      {"the same offset", [] { return gcShopReqSet(2); }, [] { return gcShopReqSet(2); }, 1, {{0, 0, 2, 0}}},
      {"another offset", [] { return gcShopReqSet(1); }, [] { return gcShopReqSet(2); }, 1, {{0, 0, 1, 0}, {0, 0, 2, 0}}},
      {"offset 0 twice within the second", [] { return gcShopReqSet(0); }, [] { return gcShopReqSet(0); }, 0,
       {{0, 0, 0, 0}}},
      {"the same entry, a new quantity", [] { return gcShopBuyReqSet(3, 1, 5); }, [] { return gcShopBuyReqSet(3, 9, 6); }, 1,
       {{9, 0, 0, 0, 0, 0, 3, 0, 6, 0, 0, 0}}},
      {"the same slot", [] { return gcShopSellReq(6, 1); }, [] { return gcShopSellReq(6, 4); }, 1,
       {{4, 0, 0, 0, 0, 0, 6, 0}}},
      {"the sale twice within the second", [] { return gcShopSellSet(); }, [] { return gcShopSellSet(); }, 0,
       {{1, 0, 0, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    later(5);
    EXPECT_EQ(c.first(), 1);
    EXPECT_EQ(c.second(), c.secondResult);
    std::vector<Bytes> got;
    for (const Bytes& r : sent()) got.push_back(data(r));
    EXPECT_EQ(got, c.data);
  }
}

TEST_F(ShopZone, ASellRequestForASlotPastTheInventoryIsRefused) {
  for (int slot : {-1, 81, 255, 256}) {
    later(5);
    EXPECT_EQ(gcShopSellReq(slot, 1), 0) << slot;
    EXPECT_TRUE(sent().empty()) << slot;
  }
  EXPECT_EQ(gcShopSellReq(80, 1), 1);
  EXPECT_EQ(sent().size(), 1u);
}

// Entries 0 to 7 and then 8 to 15 fill the table without clearing the first half; the shop's
// opening clears it.
TEST_F(ShopZone, AShopListInTwoHalvesFillsTheTable) {
  std::vector<ShopEntry> low, high;
  for (u8 i = 0; i < 8; ++i) low.push_back({100u + i, static_cast<u16>(0x200 + i), i});
  for (u8 i = 8; i < 16; ++i) high.push_back({100u + i, static_cast<u16>(0x200 + i), i});
  EXPECT_EQ(feed(shopList(0, low)), 1);
  EXPECT_EQ(shop().Trg, GC_SHOP_TRG_LIST);
  GC_SHOP_ITEM* e = nullptr;
  EXPECT_EQ(gcShopItemList(&e, 8), 0) << "the second half has not come";
  shop().Trg = GC_SHOP_TRG_NONE;  // as the window resets it
  EXPECT_EQ(feed(shopList(8, high)), 1);
  EXPECT_EQ(shop().Trg, GC_SHOP_TRG_LIST);
  for (int i = 0; i < 16; ++i) {
    ASSERT_EQ(gcShopItemList(&e, i), 1) << i;
    EXPECT_EQ(e, &shop().ShopItemTbl[i]);
    EXPECT_EQ(e->ItemPrice, 100u + static_cast<u32>(i));
    EXPECT_EQ(e->Item.Head.ItemNo, 0x200 + i);
  }
  // Entries land by their own index, whatever the record's order; a later entry replaces.
  EXPECT_EQ(feed(shopList(0, {{7, 0x0777, 3}})), 1);
  ASSERT_EQ(gcShopItemList(&e, 3), 1);
  EXPECT_EQ(e->ItemPrice, 7u);
  EXPECT_EQ(e->Item.Head.ItemNo, 0x0777);

  EXPECT_EQ(feed(Rec(GP_SERV_COMMAND_SHOP_OPEN, 8).u16at(4, 16)), 1);
  EXPECT_EQ(shop().Trg, GC_SHOP_TRG_OPEN);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(gcShopItemList(&e, i), 0) << i;
}

// An entry whose ShopIndex is past the table is ignored, the others of its record land; a
// price of 0 is an empty entry; an index outside the table reads nothing; a record shorter
// than one whole entry adds none.
TEST_F(ShopZone, ShopEntriesOutsideTheTableAreIgnored) {
  EXPECT_EQ(feed(shopList(0, {{50, 0x11, 16}, {60, 0x12, 2}, {70, 0x13, 200}, {80, 0x14, 255}, {0, 0x15, 5}})), 1);
  GC_SHOP_ITEM* e = nullptr;
  ASSERT_EQ(gcShopItemList(&e, 2), 1);
  EXPECT_EQ(e->ItemPrice, 60u);
  EXPECT_EQ(gcShopItemList(&e, 5), 0) << "price 0";
  EXPECT_EQ(shop().ShopItemTbl[5].Item.Head.ItemNo, 0x15) << "written all the same";
  for (int i : {-1, 16, 1000}) EXPECT_EQ(gcShopItemList(&e, i), 0) << i;
  int filled = 0;
  for (const GC_SHOP_ITEM& s : shop().ShopItemTbl) filled += s.ItemPrice != 0;
  EXPECT_EQ(filled, 1);

  // 12 bytes: the formula's one entry would run past the record.
  Rec half(GP_SERV_COMMAND_SHOP_LIST, 12);
  half.u32at(8, 99);
  EXPECT_EQ(feed(half), 1);
  EXPECT_EQ(shop().ShopItemTbl[0].ItemPrice, 0u);
  // The longest record holds 31 entries.
  std::vector<ShopEntry> many;
  for (u8 i = 0; i < 31; ++i) many.push_back({1000u + i, static_cast<u16>(i + 1), static_cast<u8>(i % 16)});
  EXPECT_EQ(feed(shopList(0, many)), 1);
  ASSERT_EQ(gcShopItemList(&e, 14), 1);
  EXPECT_EQ(e->ItemPrice, 1030u) << "entry 30, the last, has index 14";
}

TEST_F(ShopZone, TheSellPriceArrivesWithItsSlotAndABuyAnswerKeepsNothing) {
  EXPECT_EQ(feed(Rec(GP_SERV_COMMAND_SHOP_SELL, 12).u32at(4, 0x01020304).u8at(8, 17)), 1);
  EXPECT_EQ(shop().SellPrice, 0x01020304u);
  EXPECT_EQ(shop().SellItemIndex, 17);
  EXPECT_EQ(shop().Trg, GC_SHOP_TRG_SELL);
  const GC_SHOP_SYS before = shop();
  EXPECT_EQ(feed(Rec(GP_SERV_COMMAND_SHOP_BUY, 8).u16at(4, 3).u8at(6, 1)), 1);
  EXPECT_EQ(shop().Trg, before.Trg);
  EXPECT_EQ(shop().SellPrice, before.SellPrice);
}

// ---- the guild shop ------------------------------------------------------------------------------

std::vector<GP_GUILD_ITEM> items(u16 from, int n) {
  std::vector<GP_GUILD_ITEM> v;
  for (int i = 0; i < n; ++i) v.push_back({static_cast<u16>(from + i), static_cast<u8>(i + 1), 50, 10 * (i + 1)});
  return v;
}
std::vector<u16> listed(int kind) {
  std::vector<u16> v;
  GP_GUILD_ITEM* e = nullptr;
  for (int i = 0; gcGuildGetList(kind, i, &e) == 0; ++i) v.push_back(e->ItemNo);
  return v;
}

// Within five seconds of the list's first record nothing is asked (1); from the fifth second
// on the list is asked for again (0). A list that never came is asked for at once.
TEST_F(ShopZone, AGuildListIsAskedForAtMostEveryFiveSeconds) {
  struct Case {
    int kind;
    u32 arrivedAt;
    u32 askedAt;
    char result;
  } cases[] = {
      {0, 1000, 1000, 1}, {0, 1000, 1004, 1}, {0, 1000, 1005, 0}, {0, 1000, 1300, 0},
      {1, 1000, 1004, 1}, {1, 1000, 1005, 0},
      {0, 0xFFFFFFFEu, 2, 1},  // across the clock's wrap: 4 seconds
      {0, 0xFFFFFFFEu, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " at " << c.askedAt);
    start(c.arrivedAt);
    EXPECT_EQ(feed(guildList(c.kind == 0 ? GP_SERV_COMMAND_GUILD_BUYLIST : GP_SERV_COMMAND_GUILD_SELLLIST,
                             items(1, 2), 0xC0)),
              1);
    ntTimeSet(c.askedAt, 500);
    EXPECT_EQ(gcGuildNewList(c.kind), c.result);
    const std::vector<Bytes> s = sent();
    ASSERT_EQ(s.size(), c.result == 0 ? 1u : 0u);
    if (!s.empty()) {
      EXPECT_EQ(GP_GAME::at(s[0].data())->ID(), c.kind == 0 ? GP_CLI_COMMAND_GUILD_BUYLIST : GP_CLI_COMMAND_GUILD_SELLLIST);
      EXPECT_EQ(s[0].size(), 4u) << "the header alone";
    }
    EXPECT_EQ(gcGuildNewList(1 - c.kind), 0) << "the other list never came";
  }
  for (int kind : {-1, 2, 7}) EXPECT_EQ(gcGuildNewList(kind), 2) << kind;
}

TEST_F(ShopZone, TwoCallsWithinFiveSecondsOfTheArrivalSendOneRequest) {
  EXPECT_EQ(gcGuildNewList(0), 0);
  EXPECT_EQ(sent().size(), 1u);
  EXPECT_EQ(feed(buyList(items(1, 3), 0xC0)), 1);
  later(2);
  EXPECT_EQ(gcGuildNewList(0), 1);
  EXPECT_TRUE(sent().empty());
}

// First (0x40), middle (none) and last (0x80) records: complete only after the third, the
// entries in the order they came; the other list is untouched.
TEST_F(ShopZone, AGuildListInThreeRecordsIsCompleteAfterTheThird) {
  GP_GUILD_ITEM* e = nullptr;
  EXPECT_EQ(feed(buyList(items(100, 30), 0x40)), 1);
  EXPECT_EQ(guild().List[0].Stat, GC_GUILD_STAT_RECEIVE);
  EXPECT_EQ(guild().List[0].Time, 1000u);
  EXPECT_EQ(gcGuildMaxList(0), -1);
  EXPECT_EQ(gcGuildGetList(0, 0, &e), 2);
  EXPECT_EQ(gcGuildTrade(0, 100, 1, 0), 0) << "no trade before the list is complete";
  later(1);
  EXPECT_EQ(feed(buyList(items(130, 30), 0x00)), 1);
  EXPECT_EQ(gcGuildMaxList(0), -1);
  EXPECT_EQ(feed(buyList(items(160, 5), 0x80)), 1);
  EXPECT_EQ(gcGuildMaxList(0), 65);
  EXPECT_EQ(guild().List[0].Time, 1000u) << "the first record's arrival";
  std::vector<u16> want;
  for (u16 i = 0; i < 65; ++i) want.push_back(static_cast<u16>(100 + i));
  EXPECT_EQ(listed(0), want);
  ASSERT_EQ(gcGuildGetList(0, 64, &e), 0);
  EXPECT_EQ(e->ItemNo, 164);
  EXPECT_EQ(e->Count, 5);
  EXPECT_EQ(e->Max, 50);
  EXPECT_EQ(e->Price, 50);
  EXPECT_EQ(gcGuildGetList(0, 65, &e), 1);
  EXPECT_EQ(gcGuildGetList(0, -1, &e), 1);
  EXPECT_EQ(gcGuildMaxList(1), -1) << "the sell list never came";
  EXPECT_EQ(gcGuildGetList(1, 0, &e), 2);
  for (int kind : {-1, 2}) {
    EXPECT_EQ(gcGuildGetList(kind, 0, &e), 2);
    EXPECT_EQ(gcGuildMaxList(kind), -1);
  }
  // A new first record starts the list over.
  EXPECT_EQ(feed(buyList(items(7, 1), 0xC0)), 1);
  EXPECT_EQ(listed(0), std::vector<u16>{7});
}

// An item already listed keeps its first entry's price and stock, in one record or across two.
TEST_F(ShopZone, ARepeatedItemKeepsItsFirstEntry) {
  const std::vector<GP_GUILD_ITEM> first = {{0x10, 3, 9, 100}, {0x20, 4, 9, 200}, {0x10, 7, 8, 999}};
  EXPECT_EQ(feed(sellList(first, 0x40)), 1);
  EXPECT_EQ(feed(sellList({{0x20, 1, 1, 1}, {0x30, 5, 5, 300}}, 0x80)), 1);
  EXPECT_EQ(listed(1), (std::vector<u16>{0x10, 0x20, 0x30}));
  GP_GUILD_ITEM* e = nullptr;
  ASSERT_EQ(gcGuildGetList(1, 0, &e), 0);
  EXPECT_EQ(e->Price, 100);
  EXPECT_EQ(e->Count, 3);
  EXPECT_EQ(e->Max, 9);
  ASSERT_EQ(gcGuildGetList(1, 1, &e), 0);
  EXPECT_EQ(e->Price, 200);
  EXPECT_EQ(e->Count, 4);
}

// A record's Count is read as at most its thirty entries; entries past the list's 128 are
// dropped; a short record is not read.
TEST_F(ShopZone, GuildCountsAndListsStayWithinTheirTables) {
  struct Case {
    int count;
    int listed;
  } cases[] = {{0, 0}, {12, 12}, {30, 30}, {31, 30}, {200, 30}, {255, 30}};
  for (const Case& c : cases) {
    start(1000);
    EXPECT_EQ(feed(buyList(items(1, 30), 0xC0, c.count)), 1);
    EXPECT_EQ(gcGuildMaxList(0), c.listed) << c.count;
  }
  start(1000);
  for (int k = 0; k < 5; ++k)  // 150 different items
    EXPECT_EQ(feed(buyList(items(static_cast<u16>(1 + 30 * k), 30), static_cast<u8>((k == 0 ? 0x40 : 0) | (k == 4 ? 0x80 : 0)))), 1);
  EXPECT_EQ(gcGuildMaxList(0), 128);
  GP_GUILD_ITEM* e = nullptr;
  ASSERT_EQ(gcGuildGetList(0, 127, &e), 0);
  EXPECT_EQ(e->ItemNo, 128);
  EXPECT_EQ(gcGuildGetList(0, 128, &e), 1);
  // A full list takes no more, from a record or a direct append.
  const GP_GUILD_ITEM extra{999, 1, 1, 1};
  EXPECT_EQ(AddListItem(&guild().List[0], &extra), 0);
  EXPECT_EQ(guild().List[0].Max, 128);

  Rec cut(GP_SERV_COMMAND_GUILD_SELLLIST, 244);
  cut.u8at(4, 1);
  EXPECT_EQ(feed(cut), 0);
  EXPECT_EQ(guild().List[1].Stat, GC_GUILD_STAT_NONE);
}

// A trade answer gives the listed item of its own list its new stock; for an item not in the
// list it changes nothing and answers 0.
TEST_F(ShopZone, TradeAnswersSetTheStockOfTheirListsItem) {
  EXPECT_EQ(feed(buyList({{0x10, 3, 9, 100}, {0x20, 4, 9, 200}}, 0xC0)), 1);
  EXPECT_EQ(feed(sellList({{0x10, 6, 9, 50}}, 0xC0)), 1);
  struct Case {
    const char* what;
    unsigned command;
    u16 itemNo;
    u8 count;
    char result;
    u8 buy10, buy20, sell10;  // stocks afterwards
  } cases[] = {
      {"bought", GP_SERV_COMMAND_GUILD_BUY, 0x20, 1, 1, 3, 1, 6},
      {"sold", GP_SERV_COMMAND_GUILD_SELL, 0x10, 8, 1, 3, 1, 8},
      {"bought, not in the buy list", GP_SERV_COMMAND_GUILD_BUY, 0x30, 0, 0, 3, 1, 8},
      {"sold, only in the buy list", GP_SERV_COMMAND_GUILD_SELL, 0x20, 9, 0, 3, 1, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(feed(trade(c.command, c.itemNo, c.count, 1)), c.result);
    EXPECT_EQ(guild().List[0].List[0].Count, c.buy10);
    EXPECT_EQ(guild().List[0].List[1].Count, c.buy20);
    EXPECT_EQ(guild().List[1].List[0].Count, c.sell10);
    EXPECT_EQ(guild().List[0].Max, 2);
    EXPECT_EQ(guild().List[1].Max, 1);
  }
}

TEST_F(ShopZone, GuildTradeRequestsCarryTheirFields) {
  EXPECT_EQ(gcGuildTrade(0, 0x1234, 5, 1), 0) << "no list yet";
  EXPECT_EQ(gcGuildTrade(2, 0x1234, 5, 1), 2);
  EXPECT_EQ(feed(buyList(items(1, 1), 0xC0)), 1);
  EXPECT_EQ(feed(sellList(items(1, 1), 0xC0)), 1);
  EXPECT_EQ(gcGuildTrade(0, 0x1234, 5, 1), 1);
  EXPECT_EQ(gcGuildTrade(1, 0xBEEF, 2, 3), 1);
  EXPECT_EQ(gcGuildTrade(1, 0xBEEF, 2, 3), 0) << "within the command's second";
  const std::vector<Bytes> s = sent();
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(GP_GAME::at(s[0].data())->ID(), GP_CLI_COMMAND_GUILD_BUY);
  EXPECT_EQ(data(s[0]), (Bytes{0x34, 0x12, 5, 1}));
  EXPECT_EQ(GP_GAME::at(s[1].data())->ID(), GP_CLI_COMMAND_GUILD_SELL);
  EXPECT_EQ(data(s[1]), (Bytes{0xEF, 0xBE, 2, 3}));
}

// The guild shop's opening empties both lists; their state and time stay, so a complete list
// reads as empty and is not asked for again within the five seconds.
TEST_F(ShopZone, TheGuildShopsOpeningEmptiesBothLists) {
  EXPECT_EQ(feed(buyList(items(1, 4), 0xC0)), 1);
  EXPECT_EQ(feed(sellList(items(1, 2), 0x40)), 1);
  later(1);
  EXPECT_EQ(feed(Rec(GP_SERV_COMMAND_GUILD_OPEN, 12).u32at(4, 1).u32at(8, 77)), 1);
  EXPECT_EQ(gcGuildMaxList(0), 0);
  EXPECT_EQ(guild().List[0].Stat, GC_GUILD_STAT_DONE);
  EXPECT_EQ(guild().List[1].Max, 0);
  EXPECT_EQ(guild().List[1].Stat, GC_GUILD_STAT_RECEIVE);
  EXPECT_EQ(guild().List[0].Time, 1000u);
  EXPECT_EQ(gcGuildNewList(0), 1);
  EXPECT_TRUE(sent().empty());
}

// ---- against the loopback zone server ---------------------------------------------------------

struct ShopLive : zonetest::ZoneLiveTest {
  // The newest request of the command in the first session, after its header; empty for none.
  Bytes lastRequest(unsigned command) const {
    Bytes b;
    for (const peers::ZoneRequest& r : server->requests(1))
      if (r.command == command && r.bytes.size() >= 4) b.assign(r.bytes.begin() + 4, r.bytes.end());
    return b;
  }
  int lines(const std::string& text) const {
    int n = 0;
    for (const std::string& l : server->transcript().lines()) n += l.find(text) != std::string::npos;
    return n;
  }
};

TEST_F(ShopLive, RequestsReachTheServerAndItsAnswersTheTables) {
  // A shop of 16 (items 0x101 ...; price 100 + 10 x index), a guild shop selling 65 items (three
  // records) and buying one; the money for the purchase, an item in slot 4 to sell and two of the
  // guild's item in slot 5; the sale answered by a new opening.
  std::string scenario = "on LOGIN itemlist Category=0 ItemIndex=0 ItemNo=0xFFFF ItemNum=1000\n"
                         "on LOGIN itemlist Category=0 ItemIndex=4 ItemNo=0x0103 ItemNum=5\n"
                         "on LOGIN itemlist Category=0 ItemIndex=5 ItemNo=0x0500 ItemNum=2\n"
                         "on SHOP_SELL_SET shopopen ShopListNum=16\n"
                         "guild sell 0x500 2 10 40\n";
  for (int i = 0; i < 16; ++i)
    scenario += "shop " + std::to_string(i) + " " + std::to_string(0x101 + i) + " " + std::to_string(100 + 10 * i) + "\n";
  for (int i = 0; i < 65; ++i) scenario += "guild buy " + std::to_string(0x300 + i) + " 9 20 " + std::to_string(5 + i) + "\n";
  serve(scenario);
  zone(
      [&] {
        ASSERT_TRUE(openConnection() && waitLogIn()) << dump();
        ASSERT_TRUE(until([] { return gcItemIndex(0, 4) != nullptr; })) << dump();

        // The list: two records fill the 16 entries.
        ASSERT_EQ(gcShopReqSet(0), 1);
        ASSERT_TRUE(until([] { return gcShopItemList(nullptr, 15) == 1; })) << dump();
        EXPECT_EQ(lastRequest(GP_CLI_COMMAND_SHOP_REQ), (Bytes{0, 0, 0, 0}));
        EXPECT_EQ(lines("-> SHOP_LIST offset=0 entries=8"), 1) << dump();
        EXPECT_EQ(lines("-> SHOP_LIST offset=8 entries=8"), 1) << dump();
        EXPECT_EQ(shop().Trg, GC_SHOP_TRG_LIST);
        for (int i = 0; i < 16; ++i) {
          GC_SHOP_ITEM* e = nullptr;
          ASSERT_EQ(gcShopItemList(&e, i), 1) << i;
          EXPECT_EQ(e->ItemPrice, 100u + 10u * static_cast<u32>(i));
          EXPECT_EQ(e->Item.Head.ItemNo, 0x101 + i);
        }

        // A purchase and a sale of the item in slot 4: a quarter of the shop's 120, five times.
        ASSERT_EQ(gcShopBuyReqSet(3, 2, 7), 1);
        ASSERT_EQ(gcShopSellReq(4, 5), 1);
        ASSERT_TRUE(until([] { return shop().Trg == GC_SHOP_TRG_SELL; })) << dump();
        EXPECT_EQ(lastRequest(GP_CLI_COMMAND_SHOP_BUY), (Bytes{2, 0, 0, 0, 0, 0, 3, 0, 7, 0, 0, 0}));
        EXPECT_EQ(lastRequest(GP_CLI_COMMAND_SHOP_SELL_REQ), (Bytes{5, 0, 0, 0, 0x03, 0x01, 4, 0}));
        EXPECT_EQ(lines("-> SHOP_BUY ShopItemIndex=3 BuyState=1"), 1) << dump();
        // The purchase: two of item 0x104 at 130 in the first free place, the money 260 less.
        ASSERT_TRUE(until([] {
          const GC_ITEM_DATA* money = gcItemIndex(0, 0);
          return money && money->Head.stack == 740u;
        })) << dump();
        ASSERT_NE(gcItemIndex(0, 1), nullptr);
        EXPECT_EQ(gcItemIndex(0, 1)->Head.ItemNo, 0x104);
        EXPECT_EQ(gcItemIndex(0, 1)->Head.stack, 2u);
        EXPECT_EQ(shop().SellPrice, 150u);
        EXPECT_EQ(shop().SellItemIndex, 4);
        ASSERT_EQ(gcShopSellSet(), 1);
        ASSERT_TRUE(until([] { return shop().Trg == GC_SHOP_TRG_OPEN; })) << dump();
        EXPECT_EQ(lastRequest(GP_CLI_COMMAND_SHOP_SELL_SET), (Bytes{1, 0, 0, 0}));
        // The sale: the five leave place 4 and their price comes to the money.
        ASSERT_TRUE(until([] {
          const GC_ITEM_DATA* money = gcItemIndex(0, 0);
          return money && money->Head.stack == 890u;
        })) << dump();
        EXPECT_TRUE(gcItemIndex(0, 4) == nullptr || gcItemIndex(0, 4)->Head.ItemNo == 0);
        EXPECT_EQ(gcShopItemList(nullptr, 0), 0) << "the opening cleared the table";

        // The guild shop: the buy list in three records, asked for once; then both trades.
        ASSERT_EQ(gcGuildNewList(0), 0);
        ASSERT_EQ(gcGuildNewList(1), 0);
        ASSERT_TRUE(until([] { return gcGuildMaxList(0) == 65 && gcGuildMaxList(1) == 1; })) << dump();
        EXPECT_EQ(gcGuildNewList(0), 1);
        EXPECT_EQ(lines("-> GUILD_BUYLIST "), 3) << dump();
        EXPECT_EQ(lines("-> GUILD_BUYLIST 3/3 Count=5"), 1) << dump();
        EXPECT_EQ(lastRequest(GP_CLI_COMMAND_GUILD_BUYLIST), Bytes{});
        GP_GUILD_ITEM* e = nullptr;
        ASSERT_EQ(gcGuildGetList(0, 64, &e), 0);
        EXPECT_EQ(e->ItemNo, 0x340);
        EXPECT_EQ(e->Price, 69);
        // Count is the inventory slot of a sale, Trade how many.
        ASSERT_EQ(gcGuildTrade(0, 0x340, 0, 3), 1);
        ASSERT_EQ(gcGuildTrade(1, 0x500, 5, 2), 1);
        ASSERT_TRUE(until([] {
          GP_GUILD_ITEM* b = nullptr;
          GP_GUILD_ITEM* s = nullptr;
          return gcGuildGetList(0, 64, &b) == 0 && b->Count == 6 && gcGuildGetList(1, 0, &s) == 0 && s->Count == 4;
        })) << dump();
        EXPECT_EQ(lastRequest(GP_CLI_COMMAND_GUILD_BUY), (Bytes{0x40, 0x03, 0, 3}));
        EXPECT_EQ(lastRequest(GP_CLI_COMMAND_GUILD_SELL), (Bytes{0x00, 0x05, 5, 2}));
      },
      false);
}

}  // namespace shoptest
