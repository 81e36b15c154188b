// The trade on a zone record without a server: the handlers in table 2, each answer kind's mode
// and what it keeps of both offers, the other side's offer and its version echoed by the
// answers, the requests' bytes and keys, the refusal of an item slot offered twice (with its
// text in the log) and of slots past the tables, the own offer's getter once the inventory
// holds less than was offered, and records that name a trade slot above 9 or are too short.
// Records are built by the protocol's offsets. Then, against the loopback zone server, a trade
// with a second character both ways round: the player asks or is asked, offers, confirms or
// cancels, and each answer of the server reaches the trade's mode and trigger.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "console/bytes/bytes.h"
#include "main/net/game_cli/gc_trade.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/nt_hooks.h"
#include "main/net/sys_ps2/nt_time.h"
#include "main/text/strings.h"
#include "tests/main/net/game_cli/record_fixture.h"
#include "tests/main/net/game_cli/zone_live_fixture.h"
#include "tests/main/text/strings_fixture.h"

namespace tradetest {

using gctest::Rec;
using gctest::feed;
using gctest::sent;

Rec tradeReq(u32 unique, u16 act) { return Rec(33, 12).u32at(4, unique).u16at(8, act); }
Rec tradeRes(u32 kind, u32 unique = 0x1001, u16 act = 0x401) {
  return Rec(34, 16).u32at(4, unique).u32at(8, kind).u16at(12, act);
}
// The other side's offer: 38 bytes used, sent as 40; attribute bytes 0xB0, 0xB1, ...
Rec tradeList(u8 tradeIndex, u16 itemNo, u32 num, u16 counter, u8 freeNum = 5, unsigned size = 40) {
  Rec r(35, size);
  r.u32at(4, num).u16at(8, counter).u16at(10, itemNo).u8at(12, freeNum).u8at(13, tradeIndex);
  for (unsigned i = 0; i < 24 && 14 + i < size; ++i) r.u8at(14 + i, static_cast<u8>(0xB0 + i));
  return r;
}
Rec tradeMyList(u8 tradeIndex, u8 itemIndex, u16 itemNo, u32 num) {
  return Rec(37, 12).u32at(4, num).u16at(8, itemNo).u8at(10, tradeIndex).u8at(11, itemIndex);
}
Rec itemList(u8 index, u16 itemNo, u32 num) {
  return Rec(31, 16).u32at(4, num).u16at(8, itemNo).u8at(10, 0).u8at(11, index);
}
Rec itemNum(u8 index, u32 num) { return Rec(30, 12).u32at(4, num).u8at(8, 0).u8at(9, index); }



GC_ITEM_TRADE& trade() { return pGlobalNowZone->ItemSys.Trade; }

// The lines the chat printer gave the message store, with their line kind.
std::vector<std::pair<std::string, u8>>& chatLines() {
  static std::vector<std::pair<std::string, u8>> lines;
  return lines;
}

struct TradeZone : ::testing::Test {
  NtSysHooks savedNt = ntGetHooks();
  void SetUp() override {
    ntTimeSet(500, 0);
    gcZoneSendQueOpen(12);
    ASSERT_NE(pGlobalNowZone, nullptr);
    ASSERT_EQ(gcItemInit(), 1);
    chatLines().clear();
    NtSysHooks h = savedNt;
    h.service.appPhase = [] { return 96; };  // in the zone: chat lines are kept
    h.text.addChatLine = [](const char* line, u8 type) {
      chatLines().emplace_back(line, type);
      return true;
    };
    h.text.VulgarFilter = NtTextHooks{}.VulgarFilter;
    ntSetHooks(h);
  }
  void TearDown() override {
    ntSetHooks(savedNt);
    gcZoneSendQueClose();
  }
  // More than a second later on the network clock: every command may be sent again.
  static void nextSecond() {
    static u32 ms = 600000;
    ms += 1001;
    ntTimeSet(ms / 1000, ms % 1000);
  }
  // Both offers filled: the other side's slot 3 (version 7) and the player's slot 2.
  static void bothOffers() {
    ASSERT_EQ(feed(tradeList(3, 0x0203, 4, 7)), 1);
    ASSERT_EQ(feed(tradeMyList(2, 5, 0x0105, 6)), 1);
  }
};

TEST(TradeModule, WithoutAZoneConnection) {
  ASSERT_EQ(pGlobalNowZone, nullptr);
  EXPECT_EQ(gcItemTradeReqSet(1, 2), 0);
  EXPECT_EQ(gcItemTradeStartSet(), 0);
  EXPECT_EQ(gcItemTradeMakeSet(), 0);
  EXPECT_EQ(gcItemTradeMyListSet(1, 1, 1), 0);
  GC_ITEM_DATA* d = nullptr;
  EXPECT_EQ(gcItemTradeYouListGet(&d, 0), 0);
  EXPECT_EQ(gcItemTradeMyListGet(&d, 0), 0);
  EXPECT_EQ(gcItemTradeClear(), 0);
}

// The item set-up registers the four trade records in table 2 only. A trade asked of the
// player starts from nothing: whatever an earlier trade left is gone.
TEST_F(TradeZone, AskedTradeStartsClean) {
  for (unsigned c : {33u, 34u, 35u, 37u}) {
    EXPECT_NE(pZoneSys->pCommandRunTbl2[c], nullptr) << c;
    EXPECT_EQ(pZoneSys->pCommandRunTbl[c], nullptr) << c;
  }
  bothOffers();
  trade().Res = GP_ITEM_TRADE_RES_KIND_ERR_LOGOUT;
  trade().Trg = 0;
  EXPECT_EQ(feed(tradeReq(0x1001, 0x401)), 1);
  EXPECT_EQ(trade().Mode, GC_ITEM_TRADE_MODE_REQ);
  EXPECT_EQ(trade().Trg, 1);
  EXPECT_EQ(trade().Res, GP_ITEM_TRADE_RES_KIND_START);
  EXPECT_EQ(trade().ItemTbl[3].Head.ItemNo, 0);
  EXPECT_EQ(trade().MyList[2].ItemIndex, 0);
  EXPECT_EQ(trade().YouTradeCounter, 0);
}

// Each answer kind: its mode, the kind kept as `Res`, the trigger, and whether both offers
// survive (start and confirm keep them; cancel, end, the withdrawal, the errors and unknown
// kinds clear the whole trade).
TEST_F(TradeZone, AnswerKindsSetModeAndKeepOrClearTheOffers) {
  struct Case {
    u32 kind;
    GC_ITEM_TRADE_MODE mode;
    bool kept;
  } cases[] = {
      {0, GC_ITEM_TRADE_MODE_START, true},  {1, GC_ITEM_TRADE_MODE_CANCELL, false},
      {2, GC_ITEM_TRADE_MODE_OK, true},     {3, GC_ITEM_TRADE_MODE_ERR, false},
      {4, GC_ITEM_TRADE_MODE_ERR, false},   {5, GC_ITEM_TRADE_MODE_ERR, false},
      {8, GC_ITEM_TRADE_MODE_ERR, false},   {9, GC_ITEM_TRADE_MODE_END, false},
      {10, GC_ITEM_TRADE_MODE_ERR, false},  {0xFFFFFFFF, GC_ITEM_TRADE_MODE_ERR, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    ASSERT_EQ(gcItemTradeClear(), 1);
    bothOffers();
    trade().Trg = 0;
    EXPECT_EQ(feed(tradeRes(c.kind)), 1);
    EXPECT_EQ(trade().Mode, c.mode);
    EXPECT_EQ(static_cast<u32>(trade().Res), c.kind);
    EXPECT_EQ(trade().Trg, 1);
    EXPECT_EQ(trade().ItemTbl[3].Head.ItemNo, c.kept ? 0x0203 : 0);
    EXPECT_EQ(trade().MyList[2].ItemNo, c.kept ? 0x0105 : 0);
    EXPECT_EQ(trade().YouTradeCounter, c.kept ? 7 : 0);
    GC_ITEM_DATA* d = nullptr;
    EXPECT_EQ(gcItemTradeYouListGet(&d, 3), c.kept ? 1 : 0);
  }
}

// The other side's offer fills its trade slot (money in slot 0 too) with the slot's own number
// and the attribute bytes, and the version and free slots it reports; the four answers echo
// that version, under their own keys: a repeated cancel, confirm or withdrawal replaces an
// unsent one of its kind, different kinds queue side by side, and the accept is one a second.
TEST_F(TradeZone, OfferVersionEchoedByTheAnswers) {
  trade().Trg = 0;
  EXPECT_EQ(feed(tradeList(0, 0xFFFF, 5000, 0x0102, 9)), 1);
  EXPECT_EQ(feed(tradeList(9, 0x0304, 2, 0x0A0B, 6)), 1);
  EXPECT_EQ(trade().Mode, GC_ITEM_TRADE_MODE_LIST);
  EXPECT_EQ(trade().Trg, 1);
  EXPECT_EQ(trade().ItemFreeNum, 6);
  EXPECT_EQ(trade().YouTradeCounter, 0x0A0B);
  GC_ITEM_DATA* d = nullptr;
  ASSERT_EQ(gcItemTradeYouListGet(&d, 9), 1);
  EXPECT_EQ(d, &trade().ItemTbl[9]);
  EXPECT_EQ(d->Head.ItemNo, 0x0304);
  EXPECT_EQ(d->Head.stack, 2u);
  EXPECT_EQ(d->Head.ItemIndex, 9);
  for (int i = 0; i < 24; ++i) EXPECT_EQ(d->Data[i], 0xB0 + i) << i;
  ASSERT_EQ(gcItemTradeYouListGet(&d, 0), 1);
  EXPECT_EQ(d->Head.stack, 5000u);
  EXPECT_EQ(gcItemTradeYouListGet(&d, 4), 0) << "nothing offered there";
  EXPECT_EQ(gcItemTradeYouListGet(&d, 10), 0);
  EXPECT_EQ(gcItemTradeYouListGet(&d, -1), 0);

  const std::vector<u8> start = {51, 6, 0, 0, 0, 0, 0, 0, 0x0B, 0x0A, 0, 0};
  const std::vector<u8> cancel = {51, 6, 0, 0, 1, 0, 0, 0, 0x0B, 0x0A, 0, 0};
  const std::vector<u8> make = {51, 6, 0, 0, 2, 0, 0, 0, 0x0B, 0x0A, 0, 0};
  const std::vector<u8> withdraw = {51, 6, 0, 0, 3, 0, 0, 0, 0x0B, 0x0A, 0, 0};
  EXPECT_EQ(gcItemTradeStartSet(), 1);
  EXPECT_EQ(gcItemTradeStartSet(), 0) << "within its second";
  EXPECT_EQ(sent(), std::vector<std::vector<u8>>{start});

  for (char (*twice)() : {gcItemTradeCancellSet, gcItemTradeMakeSet, gcItemTradeMakeCancellSet}) {
    EXPECT_EQ(twice(), 1);
    EXPECT_EQ(twice(), 1) << "the repeat takes the unsent one's slot";
  }
  EXPECT_EQ(sent(), (std::vector<std::vector<u8>>{cancel, make, withdraw}));
}

// The ask and the offer by offset: the offer carries the item number the inventory slot holds
// (money's 0xFFFF in slot 0, before the server has reported the money too).
TEST_F(TradeZone, AskAndOfferByOffset) {
  feed(itemList(7, 0x0456, 20));
  EXPECT_EQ(gcItemTradeReqSet(0x01020304, 0x0506), 1);
  EXPECT_EQ(sent(), (std::vector<std::vector<u8>>{{50, 6, 0, 0, 0x04, 0x03, 0x02, 0x01, 0x06, 0x05, 0, 0}}));
  EXPECT_EQ(gcItemTradeMyListSet(7, 0x0A0B0C0D, 4), 1);
  EXPECT_EQ(sent(), (std::vector<std::vector<u8>>{{52, 6, 0, 0, 0x0D, 0x0C, 0x0B, 0x0A, 0x56, 0x04, 7, 4}}));
  EXPECT_EQ(gcItemTradeMyListSet(0, 300, 0), 0) << "within its second";
  nextSecond();
  EXPECT_EQ(gcItemTradeMyListSet(0, 300, 0), 1);
  EXPECT_EQ(sent(), (std::vector<std::vector<u8>>{{52, 6, 0, 0, 0x2C, 0x01, 0, 0, 0xFF, 0xFF, 0, 0}}));
}

// An inventory slot already offered in another item trade slot is refused with page 9's text
// 126 in the log, and nothing is sent; offering it again in its own trade slot is allowed, and
// money may lie in any trade slot. A slot past the inventory or a trade slot past 9 is refused.
TEST_F(TradeZone, DuplicateSlotRefusedWithItsText) {
  uitest::onElementHeap([&] {
    StringPageInit();
    ASSERT_TRUE(uitest::loadSource(9, "126: That item is already on offer.\n"));
    feed(itemList(0, 0xFFFF, 1200));
    feed(itemList(5, 0x0105, 10));
    feed(itemList(6, 0x0106, 1));
    ASSERT_EQ(feed(tradeMyList(4, 5, 0x0105, 3)), 1);
    ASSERT_EQ(feed(tradeMyList(1, 0, 0xFFFF, 100)), 1);  // money offered in trade slot 1

    struct Case {
      const char* what;
      u8 slot, tradeIndex;
      char result;
    } cases[] = {
        {"slot 5 in trade slot 2, offered in 4", 5, 2, 0},
        {"slot 5 in trade slot 9", 5, 9, 0},
        {"slot 5 again in its own trade slot 4", 5, 4, 1},
        {"another slot in trade slot 2", 6, 2, 1},
        {"money in trade slot 3", 0, 3, 1},
        {"money in trade slot 0", 0, 0, 1},
        {"money in trade slot 1, as before", 0, 1, 1},
        {"a slot past the inventory", 81, 2, 0},
        {"trade slot 10", 6, 10, 0},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      nextSecond();
      chatLines().clear();
      EXPECT_EQ(gcItemTradeMyListSet(c.slot, 1, c.tradeIndex), c.result);
      const auto out = sent();
      EXPECT_EQ(out.size(), c.result ? 1u : 0u);
      if (c.result && !out.empty()) {
        EXPECT_EQ(out.back().at(10), c.slot);
      }
    }
    // Only the duplicates show the text, as a system line of the log (kind 9's line kind).
    nextSecond();
    chatLines().clear();
    EXPECT_EQ(gcItemTradeMyListSet(5, 1, 2), 0);
    EXPECT_EQ(chatLines(), (std::vector<std::pair<std::string, u8>>{{"That item is already on offer.", 201}}));
    chatLines().clear();
    nextSecond();
    EXPECT_EQ(gcItemTradeMyListSet(81, 1, 2), 0);
    EXPECT_TRUE(chatLines().empty());
    EXPECT_EQ(StringPageDestroyAll(), 1);
  });
  // Without the page the duplicate is still refused.
  nextSecond();
  EXPECT_EQ(gcItemTradeMyListSet(5, 1, 2), 0);
  EXPECT_TRUE(sent().empty());
}

// The own offer as acknowledged reads back from the inventory with the offered quantity while
// the slot still holds that item and at least as many; once part of it is sold or used, or
// another item lies there, the slot gives nothing; a copy, so the inventory keeps its count.
TEST_F(TradeZone, OwnOfferReadsBackOnlyWhileTheInventoryHoldsIt) {
  feed(itemList(5, 0x0105, 10));
  GC_ITEM_DATA* d = nullptr;
  EXPECT_EQ(gcItemTradeMyListGet(&d, 2), 0) << "nothing acknowledged";
  ASSERT_EQ(feed(tradeMyList(2, 5, 0x0105, 6)), 1);
  EXPECT_EQ(trade().Mode, GC_ITEM_TRADE_MODE_NONE) << "no mode change";
  ASSERT_EQ(gcItemTradeMyListGet(&d, 2), 1);
  EXPECT_EQ(d->Head.ItemNo, 0x0105);
  EXPECT_EQ(d->Head.stack, 6u);
  EXPECT_EQ(d->Head.ItemIndex, 5);
  EXPECT_NE(d, gcItemIndex(0, 5));
  EXPECT_EQ(gcItemIndex(0, 5)->Head.stack, 10u);

  struct Case {
    const char* what;
    Rec rec;
    char result;
  } cases[] = {
      {"exactly the offer left", itemNum(5, 6), 1},
      {"one less than offered", itemNum(5, 5), 0},
      {"back to more", itemNum(5, 8), 1},
      {"another item in the slot", itemList(5, 0x0999, 50), 0},
      {"the slot emptied", itemNum(5, 0), 0},
  };
  for (Case& c : cases) {
    feed(c.rec);
    EXPECT_EQ(gcItemTradeMyListGet(&d, 2), c.result) << c.what;
  }
  EXPECT_EQ(gcItemTradeMyListGet(&d, 10), 0);
  EXPECT_EQ(gcItemTradeMyListGet(&d, -1), 0);
}

// Records naming a trade slot above 9, an acknowledgement naming no inventory slot and records
// too short for their fields change nothing.
TEST_F(TradeZone, RecordsOutOfRangeOrTooShortChangeNothing) {
  bothOffers();
  struct Case {
    const char* what;
    Rec rec;
  } cases[] = {
      {"offer in trade slot 10", tradeList(10, 0x0202, 1, 9)},
      {"offer in trade slot 255", tradeList(255, 0x0202, 1, 9)},
      {"acknowledgement of trade slot 10", tradeMyList(10, 5, 0x0105, 1)},
      {"acknowledgement of inventory slot 81", tradeMyList(3, 81, 0x0105, 1)},
      {"offer of 36 bytes", tradeList(4, 0x0202, 1, 9, 5, 36)},
      {"answer of 12 bytes", Rec(34, 12).u32at(4, 0x1001).u32at(8, 1)},
      {"ask of 8 bytes", Rec(33, 8).u32at(4, 0x1001)},
      {"acknowledgement of 8 bytes", Rec(37, 8).u32at(4, 1)},
  };
  std::vector<u8> before(sizeof(GC_ITEM_TRADE));
  std::memcpy(before.data(), &trade(), before.size());
  for (Case& c : cases) {
    EXPECT_EQ(feed(c.rec), 0) << c.what;
    EXPECT_EQ(std::memcmp(&trade(), before.data(), before.size()), 0) << c.what;
  }
}

// ---- against the loopback zone server ------------------------------------------------------

struct TradeLive : zonetest::ZoneLiveTest {
  // The newest request of a command the server took in the first session, its header's ID and
  // length and the bytes after the header; empty for none.
  zonetest::Bytes lastRequest(unsigned command) const {
    zonetest::Bytes b;
    for (const peers::ZoneRequest& r : server->requests(1))
      if (r.command == command && r.bytes.size() >= 4) {
        b = {r.bytes[0], r.bytes[1]};
        b.insert(b.end(), r.bytes.begin() + 4, r.bytes.end());
      }
    return b;
  }
  std::size_t requests(unsigned command) const {
    const auto all = server->requests(1);
    return static_cast<std::size_t>(
        std::count_if(all.begin(), all.end(), [&](const peers::ZoneRequest& r) { return r.command == command; }));
  }
  static GC_ITEM_TRADE& t() { return pGlobalNowZone->ItemSys.Trade; }
  // Frames until the trigger is set with this mode; the trigger is then reset, as the window does.
  static bool answered(GC_ITEM_TRADE_MODE mode) {
    const bool ok = until([&] { return t().Trg == 1 && t().Mode == mode; });
    t().Trg = 0;
    return ok;
  }
};

// The player asks "Walker01" (sent by the server) for a trade: it accepts and offers two items
// in turn (each a new version), the player offers money and an item (each acknowledged as
// asked), confirms the last version and the trade is made. Asking a character the server never
// sent is answered "not found".
TEST_F(TradeLive, ThePlayerAsksOffersAndConfirms) {
  serve("on LOGIN itemmax ItemNum=30,80,80\n"
        "on LOGIN itemlist Category=0 ItemIndex=0 ItemNo=0xFFFF ItemNum=1200\n"
        "on LOGIN itemlist Category=0 ItemIndex=3 ItemNo=0x0103 ItemNum=12\n"
        "on LOGIN char-pc ActIndex=0x401 UniqueNo=0x1001 x=12 y=0 z=-16 name=\"Walker01\"\n"
        "session 1 at 2500 tradelist TradeIndex=1 ItemNo=0x0201 ItemNum=2 ItemFreeSpaceNum=20\n"
        "session 1 at 4000 tradelist TradeIndex=2 ItemNo=0x0202 ItemNum=1 ItemFreeSpaceNum=19\n");
  zone(
      [&] {
        ASSERT_TRUE(openConnection() && waitLogIn()) << dump();
        ASSERT_TRUE(until([] { return gcItemIndex(0, 3) != nullptr; })) << dump();

        ASSERT_EQ(gcItemTradeReqSet(0x2002, 0x402), 1);
        ASSERT_TRUE(answered(GC_ITEM_TRADE_MODE_ERR)) << dump();
        EXPECT_EQ(t().Res, GP_ITEM_TRADE_RES_KIND_ERR_NOSEARCHYOU);

        frames(70);  // a second later
        ASSERT_EQ(gcItemTradeReqSet(0x1001, 0x401), 1);
        ASSERT_TRUE(answered(GC_ITEM_TRADE_MODE_START)) << dump();
        EXPECT_EQ(lastRequest(GP_CLI_COMMAND_ITEM_TRADE_REQ),
                  zonetest::Bytes({50, 6, 0x01, 0x10, 0, 0, 0x01, 0x04, 0, 0}));
        ASSERT_TRUE(answered(GC_ITEM_TRADE_MODE_LIST)) << dump();
        GC_ITEM_DATA* d = nullptr;
        ASSERT_EQ(gcItemTradeYouListGet(&d, 1), 1);
        EXPECT_EQ(d->Head.ItemNo, 0x0201);
        EXPECT_EQ(t().YouTradeCounter, 1) << "the first version";
        EXPECT_EQ(t().ItemFreeNum, 20);

        ASSERT_EQ(gcItemTradeMyListSet(0, 300, 0), 1);
        ASSERT_TRUE(until([] { return t().MyList[0].ItemNo == 0xFFFF; })) << dump();
        EXPECT_EQ(t().MyList[0].ItemNum, 300u);
        frames(70);
        ASSERT_EQ(gcItemTradeMyListSet(3, 5, 1), 1);
        ASSERT_TRUE(until([] { return t().MyList[1].ItemNum == 5; })) << dump();
        EXPECT_EQ(lastRequest(GP_CLI_COMMAND_ITEM_TRADE_LIST),
                  zonetest::Bytes({52, 6, 5, 0, 0, 0, 0x03, 0x01, 3, 1}));
        EXPECT_EQ(t().MyList[1].ItemIndex, 3);
        ASSERT_EQ(gcItemTradeMyListGet(&d, 1), 1);
        EXPECT_EQ(d->Head.stack, 5u);
        ASSERT_TRUE(answered(GC_ITEM_TRADE_MODE_LIST)) << dump();
        EXPECT_EQ(t().YouTradeCounter, 2);

        ASSERT_EQ(gcItemTradeMakeSet(), 1);
        ASSERT_TRUE(answered(GC_ITEM_TRADE_MODE_END)) << dump();
        EXPECT_EQ(lastRequest(GP_CLI_COMMAND_ITEM_TRADE_RES), zonetest::Bytes({51, 6, 2, 0, 0, 0, 2, 0, 0, 0}));
        EXPECT_EQ(t().Res, GP_ITEM_TRADE_RES_KIND_END);
        EXPECT_EQ(gcItemTradeYouListGet(&d, 1), 0) << "the trade is over";
        const std::string all = dump();
        const std::size_t make = all.find("-> ITEM_TRADE_RES Kind=2");
        EXPECT_NE(make, std::string::npos) << all;
        EXPECT_NE(all.find("-> ITEM_TRADE_RES Kind=9", make), std::string::npos) << all;
      },
      false);
}

// "Walker01" asks the player: the player accepts (echoing no offer yet) and the character
// offers; the player's withdrawal gets no answer; it confirms a version older than the last
// offer and the trade ends in an error. Asked again, the player cancels.
TEST_F(TradeLive, ThePlayerIsAskedAndAnswers) {
  serve("on LOGIN char-pc ActIndex=0x401 UniqueNo=0x1001 x=12 y=0 z=-16 name=\"Walker01\"\n"
        "session 1 at 500 tradereq UniqueNo=0x1001 ActIndex=0x401\n"
        "session 1 at 2000 tradelist TradeIndex=4 ItemNo=0x0204 ItemNum=3\n"
        "session 1 at 3000 tradelist TradeIndex=5 ItemNo=0x0205 ItemNum=1\n"
        "session 1 at 5000 tradereq UniqueNo=0x1001 ActIndex=0x401\n");
  zone(
      [&] {
        ASSERT_TRUE(openConnection() && waitLogIn()) << dump();
        ASSERT_TRUE(answered(GC_ITEM_TRADE_MODE_REQ)) << dump();
        ASSERT_EQ(gcItemTradeStartSet(), 1);
        ASSERT_TRUE(answered(GC_ITEM_TRADE_MODE_START)) << dump();
        EXPECT_EQ(lastRequest(GP_CLI_COMMAND_ITEM_TRADE_RES), zonetest::Bytes({51, 6, 0, 0, 0, 0, 0, 0, 0, 0}));
        ASSERT_TRUE(answered(GC_ITEM_TRADE_MODE_LIST)) << dump();
        EXPECT_EQ(t().YouTradeCounter, 1);

        ASSERT_EQ(gcItemTradeMakeCancellSet(), 1);
        ASSERT_TRUE(answered(GC_ITEM_TRADE_MODE_LIST)) << dump();
        EXPECT_EQ(t().YouTradeCounter, 2);
        EXPECT_EQ(requests(GP_CLI_COMMAND_ITEM_TRADE_RES), 2u);
        EXPECT_NE(dump().find("withdrawn: the trade goes on"), std::string::npos) << dump();
        // The first version confirmed, as if the second had not come yet.
        t().YouTradeCounter = 1;
        ASSERT_EQ(gcItemTradeMakeSet(), 1);
        ASSERT_TRUE(answered(GC_ITEM_TRADE_MODE_ERR)) << dump();
        EXPECT_EQ(t().Res, GP_ITEM_TRADE_RES_KIND_ERR_ETC);

        ASSERT_TRUE(answered(GC_ITEM_TRADE_MODE_REQ)) << dump();
        ASSERT_EQ(gcItemTradeCancellSet(), 1);
        ASSERT_TRUE(answered(GC_ITEM_TRADE_MODE_CANCELL)) << dump();
        EXPECT_EQ(t().Res, GP_ITEM_TRADE_RES_KIND_CANCELL);
      },
      false);
}

}  // namespace tradetest
