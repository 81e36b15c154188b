// The bazaar module on a zone record without a server: the sales tax against values worked by
// hand and against plain 64-bit arithmetic over random inputs; the requests' bytes and the
// browsed owner kept only once queued; the browsed list from the list records (an entry without
// items, places past the table), the sale messages and the stacks they take down (the last
// items, more than the entry holds), the close, and records shorter than their layout. Records
// are built by the protocol's offsets, each exactly as long as its header says. Then against
// the loopback zone server: a bazaar browsed, bought from with tax and left.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "console/bytes/bytes.h"
#include "main/net/game_cli/gc_bazaar.h"
#include "main/net/game_cli/gc_tracking.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/nt_time.h"
#include "peers/zone/zone_peer.h"
#include "tests/main/net/game_cli/zone_live_fixture.h"
#include "tests/main/net/game_cli/record_fixture.h"

namespace bazaartest {

using Bytes = std::vector<u8>;

using gctest::Rec;
using gctest::feed;

// GP_SERV_BAZAAR_LIST (41 bytes, 44 sent): Price, ItemNum, TaxRate, ItemNo, ItemIndex, Attr.
Rec listEntry(u8 index, u16 itemNo, u32 num, u32 price, u16 tax, unsigned size = 44) {
  Rec r(GP_SERV_COMMAND_BAZAAR_LIST, size);
  if (size < 44) return r;
  r.u32at(4, price).u32at(8, num).u16at(12, tax).u16at(14, itemNo).u8at(16, index);
  for (unsigned i = 0; i < 24; ++i) r.u8at(17 + i, static_cast<u8>(0xA0 + i));
  return r;
}
// GP_SERV_BAZAAR_SELL (33 bytes, 36 sent): UniqueNo, ItemNum, ActIndex, BazaarActIndex, sName,
// ItemIndex.
Rec sell(u8 index, u32 num, u16 bazaarAct, const std::string& name) {
  return Rec(GP_SERV_COMMAND_BAZAAR_SELL, 36)
      .u32at(4, 0x1002)
      .u32at(8, num)
      .u16at(12, 0x402)
      .u16at(14, bazaarAct)
      .text(16, name)
      .u8at(32, index);
}
// GP_SERV_BAZAAR_SALE (26 bytes, 28 sent): ItemNum, ItemNo, sName.
Rec sale(u16 itemNo, u32 num, const std::string& name) {
  return Rec(GP_SERV_COMMAND_BAZAAR_SALE, 28).u32at(4, num).u16at(8, itemNo).text(10, name);
}


using gctest::sent;

std::vector<SYSMES>& messages() {
  static std::vector<SYSMES> v;
  return v;
}

GC_BAZAAR_SYS& bazaar() { return pGlobalNowZone->BazaarSys; }

constexpr u16 kOwnAct = 0x400;
constexpr u16 kOwnerAct = 0x401;  // the browsed bazaar's owner

// A detached zone record with the bazaar module set up, the player's own actor index 0x400.
struct BazaarZone : ::testing::Test {
  void SetUp() override {
    messages().clear();
    saved_ = gcZoneGetHooks();
    GcZoneHooks h = saved_;
    h.PutSystemMessage = [](SYSMES* s) -> char {
      messages().push_back(*s);
      return 1;
    };
    gcZoneSetHooks(h);
    gcZoneSendQueClose();
    ntTimeSet(1000, 0);
    gcZoneSendQueOpen(12);
    ASSERT_EQ(gcBazaarInit(), 1);
    pGlobalNowZone->ActIndex = kOwnAct;
  }
  void TearDown() override {
    gcZoneSendQueClose();
    gcZoneSetHooks(saved_);
    ntTimeSet(0, 0);
  }
  static void later(u32 seconds) { ntTimeSet(ntTimeGetSec() + seconds, 0); }
  // Browses the owner's bazaar and fills entries 1 (item 0x101, 5 at 1000) and 2 (0x102, 1 at
  // 40), tax 300.
  static void browse() {
    ASSERT_EQ(gcBazaarListReq(0x1001, kOwnerAct), 1);
    sent();
    ASSERT_EQ(feed(listEntry(1, 0x101, 5, 1000, 300)), 1);
    ASSERT_EQ(feed(listEntry(2, 0x102, 1, 40, 300)), 1);
  }
  GcZoneHooks saved_;
};

// ---- the tax --------------------------------------------------------------------------------------

TEST(BazaarTax, KnownValues) {
  struct Case {
    const char* what;
    u32 price, count;
    u16 rate;
    u32 tax;
  } cases[] = {
      {"3 per cent of 1000", 1000, 1, 300, 30},
      {"0.3 rounded down to 0, raised to the minimum", 10, 1, 300, 1},
      {"no items", 1000, 0, 300, 0},
      {"no rate", 1000, 5, 0, 0},
      {"the second partial product carries past its top digit", 9900, 1, 199, 197},
      {"price x rate x count past 32 bits", 50000000, 3, 500, 7500000},
      {"price x a digit of the rate past 32 bits", 50000000, 1, 99, 495000},
      {"every digit of the largest rate", 4000000000u, 1, 65535, 0xFFFFFFFFu},
      {"a tax just inside 32 bits", 0x7FFFFFFFu, 2, 10000, 0xFFFFFFFEu},
      {"a tax of 2^32 stays at the top", 0x80000000u, 2, 10000, 0xFFFFFFFFu},
      {"the largest operands", 0xFFFFFFFFu, 0xFFFFFFFFu, 65535, 0xFFFFFFFFu},
      {"a price of 0 with a tax", 0, 7, 300, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(gpBazaarGetTax(c.price, c.count, c.rate), c.tax);
  }
}

TEST(BazaarTax, PriceIncludingTaxKeepsItsProductAt32Bits) {
  EXPECT_EQ(gpBazaarGetPriceIncludingTax(1000, 2, 300), 2060u);
  EXPECT_EQ(gpBazaarGetPriceIncludingTax(1000, 3, 0), 3000u);
  // 2^31 x 2 wraps to 0; the tax (42,949,672) is worked in full.
  EXPECT_EQ(gpBazaarGetPriceIncludingTax(0x80000000u, 2, 100), 42949672u);
}

// floor(price x rate x count / 10000), at least 1, at most 2^32 - 1, in 64-bit arithmetic:
// price x rate = q x 10000 + r, so the tax is q x count + floor(r x count / 10000).
u32 referenceTax(u32 price, u32 count, u16 rate) {
  if (rate == 0 || count == 0) return 0;
  const u64 pr = static_cast<u64>(price) * rate;
  const u64 q = pr / 10000, r = pr % 10000;
  if (q != 0 && count > 0xFFFFFFFFull / q) return 0xFFFFFFFFu;
  const u64 tax = q * count + r * count / 10000;
  if (tax > 0xFFFFFFFFull) return 0xFFFFFFFFu;
  return tax == 0 ? 1 : static_cast<u32>(tax);
}

TEST(BazaarTax, MatchesPlainArithmeticOverRandomInputs) {
  std::mt19937 rng(20240607);
  // Each operand of a random width, so small, ordinary and huge values all come up.
  auto draw = [&](int maxBits) -> u32 {
    const int bits = static_cast<int>(rng() % static_cast<unsigned>(maxBits + 1));
    return bits == 0 ? 0 : static_cast<u32>(rng() & (bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1u));
  };
  int mismatches = 0;
  for (int i = 0; i < 200000 && mismatches < 5; ++i) {
    const u32 price = draw(32), count = draw(32);
    const u16 rate = static_cast<u16>(draw(16));
    const u32 want = referenceTax(price, count, rate);
    const u32 got = gpBazaarGetTax(price, count, rate);
    if (got != want) {
      ++mismatches;
      ADD_FAILURE() << "price " << price << " count " << count << " rate " << rate << ": " << got << ", " << want
                    << " wanted";
    }
  }
}

// ---- requests ---------------------------------------------------------------------------------------

TEST_F(BazaarZone, HandlersSitInTable2) {
  const struct {
    unsigned command;
    GC_ZONE_RECV_FUNC func;
  } cases[] = {
      {GP_SERV_COMMAND_BAZAAR_LIST, gcbazaar::RecvList},   {GP_SERV_COMMAND_BAZAAR_BUY, gcbazaar::RecvBuy},
      {GP_SERV_COMMAND_BAZAAR_CLOSE, gcbazaar::RecvClose}, {GP_SERV_COMMAND_BAZAAR_SHOPPING, gcbazaar::RecvShopping},
      {GP_SERV_COMMAND_BAZAAR_SELL, gcbazaar::RecvSell},   {GP_SERV_COMMAND_BAZAAR_SALE, gcbazaar::RecvSale},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pZoneSys->pCommandRunTbl2[c.command], c.func) << c.command;
    EXPECT_EQ(pZoneSys->pCommandRunTbl[c.command], nullptr) << c.command;
  }
  // Without a zone record nothing registers, nothing is sent and nothing is read.
  gcZoneSendQueClose();
  EXPECT_EQ(gcBazaarInit(), 0);
  EXPECT_EQ(gcBazaarOpenSet(), 0);
  EXPECT_EQ(gcBazaarListReq(1, 2), 0);
  EXPECT_EQ(gcBazaarExitSet(), 0);
  EXPECT_EQ(pgcBazaarYouList(1), nullptr);
  EXPECT_EQ(gcBazaarZoneTaxRate(), 0);
  EXPECT_EQ(gcBazaarProc(), 1);
  EXPECT_EQ(gcBazaarEnd(), 1);
}

TEST_F(BazaarZone, RequestsCarryTheirFields) {
  ASSERT_EQ(gcBazaarOpenSet(), 1);
  ASSERT_EQ(gcBazaarCloseSet(1), 1);
  ASSERT_EQ(gcBazaarItemSet(5, 0x01020304), 1);
  ASSERT_EQ(gcBazaarListReq(0x11223344, 0x0401), 1);
  ASSERT_EQ(gcBazaarBuyReq(7, 0x0A0B0C0D), 1);
  ASSERT_EQ(gcBazaarExitSet(), 1);
  EXPECT_TRUE(gctest::requestsCarry(gctest::requests(), {
      {GP_CLI_COMMAND_BAZAAR_OPEN, {}},
      {GP_CLI_COMMAND_BAZAAR_CLOSE, {1, 0, 0, 0}},
      {GP_CLI_COMMAND_BAZAAR_ITEMSET, {5, 0, 0, 0, 4, 3, 2, 1}},
      {GP_CLI_COMMAND_BAZAAR_LIST, {0x44, 0x33, 0x22, 0x11, 0x01, 0x04, 0, 0}},
      {GP_CLI_COMMAND_BAZAAR_BUY, {7, 0, 0, 0, 0x0D, 0x0C, 0x0B, 0x0A}},
      {GP_CLI_COMMAND_BAZAAR_EXIT, {}},
  }));
  EXPECT_EQ(bazaar().YouBazaarUniqueNo, 0x11223344u);
  EXPECT_EQ(bazaar().YouBazaarActIndex, 0x0401);
}

// Within a command's second the request is refused: the list request and the exit have
// cleared the browsed list all the same, and a refused list request keeps the old owner.
TEST_F(BazaarZone, ARefusedRequestChangesOnlyTheClearedList) {
  browse();
  ASSERT_NE(pgcBazaarYouList(1), nullptr);
  EXPECT_EQ(gcBazaarListReq(0x1009, 0x409), 0);
  EXPECT_EQ(pgcBazaarYouList(1), nullptr);
  EXPECT_EQ(bazaar().YouBazaarUniqueNo, 0x1001u);
  EXPECT_EQ(bazaar().YouBazaarActIndex, kOwnerAct);
  EXPECT_EQ(bazaar().TaxRate, 300) << "the tax rate is not the list's";

  ASSERT_EQ(gcBazaarExitSet(), 1);
  ASSERT_EQ(feed(listEntry(1, 0x101, 5, 1000, 300)), 1);
  EXPECT_EQ(gcBazaarExitSet(), 0);
  EXPECT_EQ(pgcBazaarYouList(1), nullptr);
  EXPECT_EQ(gcBazaarBuyReq(1, 1), 1);
  EXPECT_EQ(gcBazaarBuyReq(1, 1), 0);
  EXPECT_EQ(sent().size(), 2u);
  later(2);
  EXPECT_EQ(gcBazaarBuyReq(1, 1), 1);
}

// ---- the browsed list -------------------------------------------------------------------------------

TEST_F(BazaarZone, ListRecordsFillTheirEntries) {
  browse();
  const GC_BAZAAR_YOULIST* e = pgcBazaarYouList(1);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->Head.ItemNo, 0x101);
  EXPECT_EQ(e->Head.ItemIndex, 1);
  EXPECT_EQ(e->Head.stack, 5u);
  EXPECT_EQ(e->Head.LockFlg, 0);
  EXPECT_EQ(e->Head.Price, 1000u);
  EXPECT_EQ(e->TaxRate, 300);
  for (int i = 0; i < 24; ++i) EXPECT_EQ(e->Data[i], 0xA0 + i) << i;
  EXPECT_EQ(gcBazaarZoneTaxRate(), 300);
  EXPECT_EQ(pgcBazaarYouList(0), nullptr);
  EXPECT_EQ(pgcBazaarYouList(3), nullptr);

  // An entry without items is filled (and reads as invalid); the zone's rate stays.
  ASSERT_EQ(feed(listEntry(3, 0x103, 0, 70, 500)), 1);
  EXPECT_EQ(pgcBazaarYouList(3), nullptr);
  EXPECT_EQ(bazaar().YouBazaarListTbl[3].Head.ItemNo, 0x103);
  EXPECT_EQ(bazaar().YouBazaarListTbl[3].TaxRate, 500);
  EXPECT_EQ(gcBazaarZoneTaxRate(), 300);
  ASSERT_EQ(feed(listEntry(80, 0x180, 2, 9, 450)), 1);
  EXPECT_NE(pgcBazaarYouList(80), nullptr);
  EXPECT_EQ(gcBazaarZoneTaxRate(), 450);
}

TEST_F(BazaarZone, AnEntryIsValidOnlyWithItemPriceCountAndItsOwnPlace) {
  struct Case {
    const char* what;
    void (*spoil)(GC_BAZAAR_YOULIST&);
  } cases[] = {
      {"no item", [](GC_BAZAAR_YOULIST& e) { e.Head.ItemNo = 0; }},
      {"no items left", [](GC_BAZAAR_YOULIST& e) { e.Head.stack = 0; }},
      {"no price", [](GC_BAZAAR_YOULIST& e) { e.Head.Price = 0; }},
      {"another place", [](GC_BAZAAR_YOULIST& e) { e.Head.ItemIndex = 2; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(feed(listEntry(1, 0x101, 5, 1000, 300)), 1);
    ASSERT_NE(pgcBazaarYouList(1), nullptr);
    c.spoil(bazaar().YouBazaarListTbl[1]);
    EXPECT_EQ(pgcBazaarYouList(1), nullptr);
  }
  EXPECT_EQ(pgcBazaarYouList(81), nullptr);
  EXPECT_EQ(pgcBazaarYouList(255), nullptr);
}

// The table has 81 places while the records name one in a byte: a list or sell record for a
// place past it changes nothing and posts nothing.
TEST_F(BazaarZone, RecordsForPlacesPastTheTableAreIgnored) {
  browse();
  const GC_BAZAAR_SYS before = bazaar();
  for (u8 index : {u8{81}, u8{200}, u8{255}}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(feed(listEntry(index, 0x1FF, 9, 99, 900)), 1);
    EXPECT_EQ(feed(sell(index, 1, kOwnerAct, "Walker02")), 1);
  }
  EXPECT_EQ(std::memcmp(&before, &bazaar(), sizeof before), 0);
  EXPECT_TRUE(messages().empty());
}

// ---- sales ------------------------------------------------------------------------------------------

TEST_F(BazaarZone, ASaleFromTheBrowsedBazaarIsPostedAndTakesItsStack) {
  browse();
  ASSERT_EQ(feed(sell(1, 2, kOwnerAct, "Walker02")), 1);
  ASSERT_EQ(messages().size(), 1u);
  const SYSMES& m = messages()[0];
  EXPECT_EQ(m.MesNo, kGcBazaarMesBought);
  EXPECT_EQ(m.Para[0], 0x101) << "the browsed entry's item";
  EXPECT_EQ(m.Para[1], 2);
  EXPECT_STREQ(m.String2, "Walker02");
  EXPECT_EQ(m.CasUniqueNo, 0u);
  ASSERT_NE(pgcBazaarYouList(1), nullptr);
  EXPECT_EQ(pgcBazaarYouList(1)->Head.stack, 3u);

  // The last items empty the entry; more than the entry holds does too (no wrap to a huge
  // stack).
  ASSERT_EQ(feed(sell(1, 3, kOwnerAct, "Walker02")), 1);
  EXPECT_EQ(pgcBazaarYouList(1), nullptr);
  const GC_BAZAAR_YOULIST zero{};
  EXPECT_EQ(std::memcmp(&bazaar().YouBazaarListTbl[1], &zero, sizeof zero), 0);
  ASSERT_EQ(feed(sell(2, 4, kOwnerAct, "Walker03")), 1);
  EXPECT_EQ(pgcBazaarYouList(2), nullptr);
  EXPECT_EQ(std::memcmp(&bazaar().YouBazaarListTbl[2], &zero, sizeof zero), 0);
  EXPECT_EQ(messages().size(), 3u);
}

TEST_F(BazaarZone, WhoseBazaarSoldDecidesTheMessageAndTheStack) {
  struct Case {
    const char* what;
    u16 bazaarAct;
    bool posted;
    u32 stackAfter;
  } cases[] = {
      {"the browsed bazaar", kOwnerAct, true, 4},
      {"another bazaar", 0x405, true, 5},
      {"the player's own", kOwnAct, false, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    messages().clear();
    ASSERT_EQ(feed(listEntry(1, 0x101, 5, 1000, 300)), 1);
    bazaar().YouBazaarActIndex = kOwnerAct;
    ASSERT_EQ(feed(sell(1, 1, c.bazaarAct, "Walker02")), 1);
    EXPECT_EQ(messages().size(), c.posted ? 1u : 0u);
    EXPECT_EQ(bazaar().YouBazaarListTbl[1].Head.stack, c.stackAfter);
  }
}

TEST_F(BazaarZone, TheOwnBazaarsSaleIsPostedWithItsNameBounded) {
  ASSERT_EQ(feed(sale(0x0203, 4, "Walker01")), 1);
  // Sixteen bytes without an end, and control bytes in the name.
  ASSERT_EQ(feed(sale(0x0204, 1, "ABCDEFGHIJKLMNOP").u8at(26, 'Q').u8at(27, 'R')), 1);
  ASSERT_EQ(feed(sale(0x0205, 2, std::string("Wa\x1E\x05lk\x0A"))), 1);
  ASSERT_EQ(messages().size(), 3u);
  EXPECT_EQ(messages()[0].MesNo, kGcBazaarMesSold);
  EXPECT_EQ(messages()[0].Para[0], 0x0203);
  EXPECT_EQ(messages()[0].Para[1], 4);
  EXPECT_STREQ(messages()[0].String2, "Walker01");
  EXPECT_STREQ(messages()[1].String2, "ABCDEFGHIJKLMNOP");
  EXPECT_STREQ(messages()[2].String2, "Wa  lk ");
}

TEST_F(BazaarZone, TheCloseAndTheExitEmptyTheList) {
  browse();
  ASSERT_EQ(feed(Rec(GP_SERV_COMMAND_BAZAAR_CLOSE, 20).text(4, "Walker01")), 1);
  EXPECT_EQ(pgcBazaarYouList(1), nullptr);
  EXPECT_EQ(pgcBazaarYouList(2), nullptr);
  EXPECT_EQ(bazaar().YouBazaarActIndex, kOwnerAct) << "the owner stays";
  // The purchase's answer and a shopper's entry are the windows' business.
  const GC_BAZAAR_SYS before = bazaar();
  EXPECT_EQ(feed(Rec(GP_SERV_COMMAND_BAZAAR_BUY, 24).u32at(4, GP_BAZAAR_BUY_STATE_OK)), 1);
  EXPECT_EQ(feed(Rec(GP_SERV_COMMAND_BAZAAR_SHOPPING, 32).u32at(4, 0x1002)), 1);
  EXPECT_EQ(std::memcmp(&before, &bazaar(), sizeof before), 0);
}

// Records shorter than their layout are not read (the handlers are called directly here; the
// zone's walk refuses them before).
TEST_F(BazaarZone, ShortRecordsAreNotRead) {
  browse();
  const GC_BAZAAR_SYS before = bazaar();
  Rec shortList = listEntry(1, 0x1FF, 9, 99, 900, 40);
  Rec shortSell(GP_SERV_COMMAND_BAZAAR_SELL, 32);
  shortSell.u32at(8, 5).u16at(14, kOwnerAct);
  Rec shortSale(GP_SERV_COMMAND_BAZAAR_SALE, 24);
  Rec shortClose(GP_SERV_COMMAND_BAZAAR_CLOSE, 16);
  for (Rec* r : {&shortList, &shortSell, &shortSale, &shortClose}) EXPECT_EQ(feed(*r), 1);
  EXPECT_EQ(std::memcmp(&before, &bazaar(), sizeof before), 0);
  EXPECT_TRUE(messages().empty());
}

// ---- the zone peer's directives -------------------------------------------------------------------

TEST(BazaarScenario, DirectivesOutOfTheirBoundsAreRefused) {
  const char* const cases[] = {
      "bazaaritem 0x1001 1 1 3 100",                                   // no bazaar line before it
      "bazaar 0x1001 0x401 Walker01\nbazaar 0x1001 0x402 Other",        // an owner twice
      "bazaar 0x1001 0x401 ABCDEFGHIJKLMNOP",                          // a name past 15 bytes
      "bazaar 0x1001 0x401 W\nbazaaritem 0x1001 1 1 3 100\nbazaaritem 0x1001 1 2 3 100",  // a place twice
      "bazaar 0x1001 0x401 W\nbazaaritem 0x1001 256 1 3 100",          // a place past a byte
      "bazaar 0x1001 0x401 W\nbazaaritem 0x1001 1 1 3 0",              // no price
      "bazaartax 65536",
      "mapmember 0x1001 40000 0 0 0",                                  // a zone past 16 signed bits
      "mapmember 0x1001 101 0 0",                                      // no z
      "trackable 0x20 3 8 0 0 0 Crab",                                 // a kind past 3 bits
      "trackable 0x10000 3 1 0 0 0 Crab",
      "trackable 0x20 3 1 0 0 0 ABCDEFGHIJKLMNOPQ",                    // a name past 16 bytes
  };
  for (const char* c : cases) {
    std::string error;
    EXPECT_FALSE(peers::parseZoneScenario(c, &error)) << c;
    EXPECT_NE(error.find("scenario line"), std::string::npos) << c << ": " << error;
  }
  std::string error;
  const auto ok = peers::parseZoneScenario(
      "bazaar 0x1001 0x401 Walker01\nbazaaritem 0x1001 255 1 0 1\nbazaartax 65535\nmapmember 1 -32768 -1.5 0 2\n"
      "trackable 0xFFFF 255 7 0 0 0 ABCDEFGHIJKLMNOP",
      &error);
  ASSERT_TRUE(ok) << error;
  EXPECT_EQ(ok->bazaarItems.size(), 1u);
  EXPECT_EQ(ok->bazaarTax, 65535);
  EXPECT_EQ(ok->mapMembers.at(0).zone, -32768);
  EXPECT_EQ(ok->trackables.at(0).name, "ABCDEFGHIJKLMNOP");
}

// ---- against the loopback zone server ---------------------------------------------------------

struct BazaarLive : zonetest::ZoneLiveTest {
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
  static const GC_BAZAAR_YOULIST& entry(int i) { return pGlobalNowZone->BazaarSys.YouBazaarListTbl[i]; }
};

TEST_F(BazaarLive, ABazaarIsBrowsedBoughtFromWithTaxAndLeft) {
  // Walker01's bazaar: 3 of item 0x101 at 1000, a sold-out entry, and an entry at place 200,
  // past the client's table; the zone's tax 3 per cent. Opening the own bazaar is answered by
  // a sale from it.
  serve("bazaar 0x1001 0x401 Walker01\n"
        "bazaaritem 0x1001 1 0x101 3 1000\n"
        "bazaaritem 0x1001 5 0x105 0 70\n"
        "bazaaritem 0x1001 200 0x1C8 4 9\n"
        "bazaartax 300\n"
        "on LOGIN itemlist Category=0 ItemIndex=0 ItemNo=0xFFFF ItemNum=5000\n"
        "on BAZAAR_OPEN bazaarsale ItemNo=0x202 ItemNum=4 sName=Walker02\n");
  zone(
      [&] {
        ASSERT_TRUE(openConnection() && waitLogIn()) << dump();
        const std::string me(reinterpret_cast<const char*>(pGlobalNowZone->sName));

        ASSERT_EQ(gcBazaarListReq(0x1001, 0x401), 1);
        ASSERT_TRUE(until([] { return entry(5).Head.ItemNo == 0x105; })) << dump();
        EXPECT_EQ(lastRequest(GP_CLI_COMMAND_BAZAAR_LIST), (Bytes{0x01, 0x10, 0, 0, 0x01, 0x04, 0, 0}));
        EXPECT_EQ(lines("-> BAZAAR_LIST ItemIndex=200"), 1) << "sent, and left out of the table";
        ASSERT_NE(pgcBazaarYouList(1), nullptr);
        EXPECT_EQ(pgcBazaarYouList(1)->Head.stack, 3u);
        EXPECT_EQ(pgcBazaarYouList(5), nullptr) << "sold out";
        EXPECT_EQ(gcBazaarZoneTaxRate(), 300);

        // Two of entry 1: the price with its tax as the server charged it, the stack taken down
        // and the sale posted to the buyer too.
        zonetest::ZoneTest::sysmes().clear();
        ASSERT_EQ(gcBazaarBuyReq(1, 2), 1);
        ASSERT_TRUE(until([] { return entry(1).Head.stack == 1; })) << dump();
        EXPECT_EQ(lastRequest(GP_CLI_COMMAND_BAZAAR_BUY), (Bytes{1, 0, 0, 0, 2, 0, 0, 0}));
        const u32 total = gpBazaarGetPriceIncludingTax(1000, 2, gcBazaarZoneTaxRate());
        EXPECT_EQ(total, 2060u);
        EXPECT_EQ(lines("-> BAZAAR_BUY State=0: 2 of item 257 at 1000, tax 60, " + std::to_string(total) + " in all"), 1)
            << dump();
        // The buyer's money pays the price with its tax; the items go to the first free place.
        ASSERT_TRUE(until([] {
          const GC_ITEM_DATA* money = gcItemIndex(0, 0);
          return money && money->Head.stack == 5000u - 2060u;
        })) << dump();
        ASSERT_NE(gcItemIndex(0, 1), nullptr);
        EXPECT_EQ(gcItemIndex(0, 1)->Head.ItemNo, 0x101);
        EXPECT_EQ(gcItemIndex(0, 1)->Head.stack, 2u);
        ASSERT_EQ(zonetest::ZoneTest::sysmes().size(), 1u);
        EXPECT_EQ(zonetest::ZoneTest::sysmes()[0].MesNo, kGcBazaarMesBought);
        EXPECT_EQ(zonetest::ZoneTest::sysmes()[0].Para[0], 0x101);
        EXPECT_EQ(zonetest::ZoneTest::sysmes()[0].Para[1], 2);
        EXPECT_EQ(std::string(zonetest::ZoneTest::sysmes()[0].String2), me);

        // More than is left is refused; the last one empties the entry.
        ASSERT_TRUE(until([] { return gcBazaarBuyReq(1, 5) == 1; })) << "after the command's second";
        ASSERT_TRUE(until([&] { return lines("-> BAZAAR_BUY State=1 (5 wanted, 1 left)") == 1; })) << dump();
        EXPECT_EQ(entry(1).Head.stack, 1u);
        ASSERT_TRUE(until([] { return gcBazaarBuyReq(1, 1) == 1; }));
        ASSERT_TRUE(until([] { return pgcBazaarYouList(1) == nullptr; })) << dump();

        // The own bazaar: opened (and sold from), an item priced, closed.
        zonetest::ZoneTest::sysmes().clear();
        ASSERT_EQ(gcBazaarOpenSet(), 1);
        ASSERT_EQ(gcBazaarItemSet(3, 500), 1);
        ASSERT_EQ(gcBazaarCloseSet(0), 1);
        ASSERT_TRUE(until([] { return !zonetest::ZoneTest::sysmes().empty(); })) << dump();
        EXPECT_EQ(zonetest::ZoneTest::sysmes()[0].MesNo, kGcBazaarMesSold);
        EXPECT_EQ(zonetest::ZoneTest::sysmes()[0].Para[0], 0x202);
        EXPECT_EQ(zonetest::ZoneTest::sysmes()[0].Para[1], 4);
        EXPECT_STREQ(zonetest::ZoneTest::sysmes()[0].String2, "Walker02");
        ASSERT_TRUE(until([&] { return lines("<- BAZAAR_CLOSE AllListClearFlg=0") == 1; })) << dump();
        EXPECT_EQ(lines("<- BAZAAR_ITEMSET ItemIndex=3 Price=500"), 1);

        // Leaving: the list goes at once and the server stops counting the player as browsing.
        ASSERT_EQ(feed(listEntry(2, 0x102, 1, 40, 300)), 1);
        ASSERT_EQ(gcBazaarExitSet(), 1);
        EXPECT_EQ(pgcBazaarYouList(2), nullptr);
        ASSERT_TRUE(until([&] { return lines("<- BAZAAR_EXIT") == 1; })) << dump();
        ASSERT_TRUE(until([] { return gcBazaarBuyReq(1, 1) == 1; }));
        ASSERT_TRUE(until([&] { return lines("-> BAZAAR_BUY State=1 (no bazaar browsed)") == 1; })) << dump();
      },
      false);
}

// The sample's zone answers the bazaar, map group and tracking requests as
// docs/zone-peer.md tells (within the first session, before its zone change).
TEST_F(BazaarLive, TheSampleAnswersTheBazaarMapGroupAndTrackingRequests) {
  std::ifstream in(TZVM_ZONE_SAMPLE);
  ASSERT_TRUE(in) << TZVM_ZONE_SAMPLE;
  serve(std::string(std::istreambuf_iterator<char>(in), {}));
  static int members;
  members = 0;
  zone(
      [&] {
        ASSERT_TRUE(openConnection() && waitLogIn()) << dump();
        ASSERT_EQ(gcBazaarListReq(0x1001, 0x401), 1);
        ASSERT_EQ(gcMapGroup(101, 0, [](s16 zone, s16, u32, float, float, float) { members += zone == 101; }), 1);
        ASSERT_EQ(gcTrackingListReqSet(), 1);
        ASSERT_TRUE(until([] {
          return pgcBazaarYouList(2) && members == 2 && pGlobalNowZone->TrackingSys.State == GP_TRACKING_STATE_LIST_END;
        })) << dump();
        EXPECT_EQ(pgcBazaarYouList(1)->Head.Price, 100u);
        EXPECT_EQ(gcBazaarZoneTaxRate(), 300);
        ASSERT_NE(gcTrackingList(0x20), nullptr);
        EXPECT_STREQ(gcTrackingList(0x20)->sName, "Sample Crab");
        EXPECT_NE(gcTrackingList(0x401), nullptr);

        ASSERT_EQ(gcBazaarBuyReq(2, 1), 1);
        ASSERT_EQ(gcTrackingStartSet(0x20), 1);
        ASSERT_TRUE(until([] {
          return pgcBazaarYouList(2) == nullptr && gcTrackingPosGet()->State == GP_TRACKING_POS_STATE_START;
        })) << dump();
        EXPECT_EQ(lines("-> BAZAAR_BUY State=0: 1 of item 2 at 500, tax 15, 515 in all"), 1) << dump();
        EXPECT_EQ(gcTrackingPosGet()->x, 21.0f);
        EXPECT_EQ(gcTrackingPosGet()->Level, 3u);
        EXPECT_EQ(gcZoneFlg() & GC_ZONE_FLG_L, 0u) << "done before the zone change";
      },
      false);
}

}  // namespace bazaartest
