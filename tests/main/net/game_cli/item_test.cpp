// The item module on a zone record without a server: its handlers and their table, the money
// slot, counts that empty slots, the item-same flag, capacities and the free-slot searches
// (a full inventory, a capacity past the table), the container walk, the list request that
// empties the containers, records that name no slot or are too short, the requests' bytes and
// the loot pool's clear. Records are built by the protocol's offsets.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "console/bytes/bytes.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/nt_time.h"
#include "tests/main/net/game_cli/record_fixture.h"

namespace itemtest {

using gctest::Rec;
using gctest::feed;
using gctest::sent;

Rec itemMax(u8 c0, u8 c1, u8 c2) { return Rec(28, 8).u8at(4, c0).u8at(5, c1).u8at(6, c2); }
Rec itemNum(u8 category, u8 index, u32 quantity, u8 lock) {
  return Rec(30, 12).u32at(4, quantity).u8at(8, category).u8at(9, index).u8at(10, lock);
}
Rec itemList(u8 category, u8 index, u16 itemNo, u32 quantity, u8 lock = 0) {
  return Rec(31, 16).u32at(4, quantity).u16at(8, itemNo).u8at(10, category).u8at(11, index).u8at(12, lock);
}
Rec itemAttr(u8 category, u8 index, u16 itemNo, u32 quantity, u32 price, u8 lock, unsigned size = 44) {
  Rec r(32, size);
  r.u32at(4, quantity).u32at(8, price).u16at(12, itemNo).u8at(14, category).u8at(15, index).u8at(16, lock);
  for (unsigned i = 0; i < 24 && 17 + i < size; ++i) r.u8at(17 + i, static_cast<u8>(0xA0 + i));
  return r;
}
Rec itemSame(u8 state) { return Rec(29, 8).u8at(4, state); }



GC_ITEM_SYS& items() { return pGlobalNowZone->ItemSys; }

// A zone record without a server with the item module set up on it.
struct ItemZone : ::testing::Test {
  void SetUp() override {
    ntTimeSet(500, 0);
    gcZoneSendQueOpen(12);
    ASSERT_NE(pGlobalNowZone, nullptr);
    ASSERT_EQ(gcItemInit(), 1);
  }
  void TearDown() override { gcZoneSendQueClose(); }
};

TEST(ItemModule, WithoutAZoneConnection) {
  ASSERT_EQ(pGlobalNowZone, nullptr);
  EXPECT_EQ(gcItemInit(), 0);
  EXPECT_EQ(gcItemIndex(0, 0), nullptr);
  EXPECT_EQ(gcItemLookStart(0), nullptr);
  EXPECT_EQ(gcItemLookNext(), nullptr);
  EXPECT_EQ(gcItemMaxSpaceGet(0), 255);
  EXPECT_EQ(gcItemSpaceNumGet(0), -1);
  u8 slot = 99;
  EXPECT_EQ(gcItemOneSpeaceGet(&slot), 0);
  EXPECT_EQ(slot, 99);
  EXPECT_EQ(gcItemFreeSpaceGet(nullptr, 1), 0);
  EXPECT_EQ(gcItemUseSet(1, 2, 3), 0);
  EXPECT_EQ(gcItemListReqSet(), 0);
  gcItemTrophyAllClear();  // nothing to clear
}

// The set-up registers in table 2 only, clears what an earlier zone left and numbers every slot.
TEST_F(ItemZone, InitRegistersTableTwoAndNumbersTheSlots) {
  for (unsigned c : {28u, 30u, 31u, 32u, 29u, 43u, 44u, 36u}) {
    EXPECT_NE(pZoneSys->pCommandRunTbl2[c], nullptr) << c;
    EXPECT_EQ(pZoneSys->pCommandRunTbl[c], nullptr) << c;
  }
  std::memset(static_cast<void*>(&items()), 0x5A, sizeof items());
  ASSERT_EQ(gcItemInit(), 1);
  for (int c = 0; c < 3; ++c) {
    for (int i = 0; i < 81; ++i) {
      const GC_ITEM_DATA& d = items().ItemTbl[c][i];
      ASSERT_EQ(d.Head.ItemIndex, i);
      ASSERT_EQ(d.Head.ItemNo, 0);
      ASSERT_EQ(d.Head.stack, 0u);
    }
    EXPECT_EQ(items().ItemNum[c], 0);
  }
  EXPECT_EQ(items().pItem, nullptr);
  EXPECT_EQ(items().Trade.Mode, GC_ITEM_TRADE_MODE_NONE);
  EXPECT_EQ(items().TrophyTbl[9].Use, 0);
  EXPECT_EQ(items().nUpdateCount, 0u);
  // The three ignored records are taken.
  EXPECT_EQ(feed(Rec(43, 8)), 1);
  EXPECT_EQ(feed(Rec(44, 8)), 1);
  EXPECT_EQ(feed(Rec(36, 8)), 1);
}

// Before any record the money slot reads as money of 0, and item slots are empty.
TEST_F(ItemZone, MoneySlotBeforeAnyRecord) {
  for (int c = 0; c < 3; ++c) {
    GC_ITEM_DATA* m = gcItemIndex(c, 0);
    ASSERT_NE(m, nullptr) << c;
    EXPECT_EQ(m->Head.ItemNo, 0xFFFF);
    EXPECT_EQ(m->Head.stack, 0u);
    EXPECT_EQ(gcItemIndex(c, 5), nullptr) << c;
  }
  // Asked past the table.
  EXPECT_EQ(gcItemIndex(3, 0), nullptr);
  EXPECT_EQ(gcItemIndex(0, 81), nullptr);
  EXPECT_EQ(gcItemIndex(-1, 0), nullptr);
  // The money as the server reports it.
  EXPECT_EQ(feed(itemList(0, 0, 0xFFFF, 1200)), 1);
  EXPECT_EQ(gcItemIndex(0, 0)->Head.stack, 1200u);
}

// A list record fills a slot, an attribute record (41 bytes) also the price and attributes, a
// count record changes quantity and lock and with quantity 0 empties the slot.
TEST_F(ItemZone, ListAttributeAndCountRecordsFillAndEmptySlots) {
  EXPECT_EQ(feed(itemList(1, 5, 0x1234, 12, 1)), 1);
  GC_ITEM_DATA* d = gcItemIndex(1, 5);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->Head.ItemNo, 0x1234);
  EXPECT_EQ(d->Head.stack, 12u);
  EXPECT_EQ(d->Head.LockFlg, 1);
  EXPECT_EQ(d->Head.ItemIndex, 5);

  EXPECT_EQ(feed(itemAttr(2, 80, 0x0456, 3, 0x00010203, 2)), 1);
  d = gcItemIndex(2, 80);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->Head.ItemNo, 0x0456);
  EXPECT_EQ(d->Head.stack, 3u);
  EXPECT_EQ(d->Head.Price, 0x00010203u);
  EXPECT_EQ(d->Head.LockFlg, 2);
  for (int i = 0; i < 24; ++i) EXPECT_EQ(d->Data[i], 0xA0 + i) << i;

  EXPECT_EQ(feed(itemNum(1, 5, 7, 0)), 1);
  d = gcItemIndex(1, 5);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->Head.ItemNo, 0x1234) << "the item stays";
  EXPECT_EQ(d->Head.stack, 7u);
  EXPECT_EQ(d->Head.LockFlg, 0);

  EXPECT_EQ(feed(itemList(1, 9, 0x0777, 1)), 1);
  EXPECT_EQ(feed(itemNum(1, 5, 0, 1)), 1);
  EXPECT_EQ(gcItemIndex(1, 5), nullptr);
  const GC_ITEM_DATA& raw = items().ItemTbl[1][5];
  EXPECT_EQ(raw.Head.stack, 0u);
  EXPECT_EQ(raw.Head.LockFlg, 0) << "the whole record is cleared";
  std::vector<int> walked;
  for (GC_ITEM_DATA* p = gcItemLookStart(1); p; p = gcItemLookNext()) walked.push_back(p->Head.ItemIndex);
  EXPECT_EQ(walked, std::vector<int>{9}) << "the walk skips the emptied slot";
}

// State 1 marks the tables as being changed and counts; other states change nothing; every
// count, list and attribute record clears the mark.
TEST_F(ItemZone, ItemSameMarksAndTheOtherRecordsClear) {
  EXPECT_EQ(feed(itemSame(0)), 1);
  EXPECT_EQ(gcZoneFlg() & 0x800, 0u);
  EXPECT_EQ(items().nUpdateCount, 0u);
  EXPECT_EQ(feed(itemSame(1)), 1);
  EXPECT_EQ(feed(itemSame(1)), 1);
  EXPECT_EQ(gcZoneFlg() & 0x800, 0x800u);
  EXPECT_EQ(items().nUpdateCount, 2u);
  EXPECT_EQ(feed(itemSame(2)), 1);
  EXPECT_EQ(items().nUpdateCount, 2u);

  struct Case {
    const char* what;
    Rec rec;
  } cases[] = {{"count", itemNum(0, 3, 2, 0)}, {"list", itemList(0, 3, 10, 2)}, {"attributes", itemAttr(0, 3, 10, 2, 5, 0)}};
  for (Case& c : cases) {
    gcZoneFlgOrSet(0x1800);
    EXPECT_EQ(feed(c.rec), 1) << c.what;
    EXPECT_EQ(gcZoneFlg() & 0x1800, 0x1000u) << c.what;
  }
}

// Records that name a container above 2 or a slot above 80 have no slot: nothing changes, not
// even the item mark. Records too short for their fields are refused the same way.
TEST_F(ItemZone, RecordsNamingNoSlotOrTooShortChangeNothing) {
  feed(itemList(0, 1, 0x0101, 1));
  feed(itemList(1, 0, 0xFFFF, 50));
  gcZoneFlgOrSet(0x800);
  struct Case {
    const char* what;
    Rec rec;
  } cases[] = {
      {"count, container 3", itemNum(3, 1, 0, 0)},
      {"count, slot 81", itemNum(0, 81, 5, 0)},
      {"count, slot 255", itemNum(0, 255, 0, 0)},
      {"list, container 3", itemList(3, 0, 0x0202, 1)},
      {"list, slot 81", itemList(0, 81, 0x0202, 1)},
      {"attributes, container 255", itemAttr(255, 1, 0x0303, 1, 9, 0)},
      {"attributes, slot 81", itemAttr(2, 81, 0x0303, 1, 9, 0)},
      {"attributes of the declared 20 bytes", itemAttr(0, 1, 0x0303, 1, 9, 0, 20)},
      {"list of 12 bytes", Rec(31, 12).u32at(4, 9).u16at(8, 0x0404)},
      {"count of 8 bytes", Rec(30, 8).u32at(4, 0)},
      {"capacities of 4 bytes", Rec(28, 4)},
      {"item same of 4 bytes", Rec(29, 4)},
  };
  std::vector<u8> before(sizeof(GC_ITEM_SYS));
  std::memcpy(before.data(), &items(), before.size());
  for (Case& c : cases) {
    EXPECT_EQ(feed(c.rec), 0) << c.what;
    EXPECT_EQ(std::memcmp(&items(), before.data(), before.size()), 0) << c.what;
    EXPECT_EQ(gcZoneFlg() & 0x800, 0x800u) << c.what;
  }
}

// Capacity 30 with slots 1 to 29 taken is full; an item in slot 30 or above is outside every
// free-slot search, and an empty slot there is no free slot.
TEST_F(ItemZone, CapacityThirtyFull) {
  EXPECT_EQ(feed(itemMax(30, 80, 81)), 1);
  EXPECT_EQ(gcItemMaxSpaceGet(0), 30);
  EXPECT_EQ(gcItemMaxSpaceGet(1), 80);
  EXPECT_EQ(gcItemMaxSpaceGet(2), 81);
  EXPECT_EQ(gcItemSpaceNumGet(0), 29);
  for (u8 i = 1; i < 30; ++i) feed(itemList(0, i, static_cast<u16>(100 + i), 1));
  feed(itemList(0, 40, 0x0999, 1));
  u8 slot = 99;
  EXPECT_EQ(gcItemOneSpeaceGet(&slot), 0);
  EXPECT_EQ(slot, 99);
  EXPECT_EQ(gcItemSpaceNumGet(0), 0);
  EXPECT_EQ(gcItemFreeSpaceGet(nullptr, 1), 0);

  // Two slots free again: the first in slot order, and the two together; three are too many.
  feed(itemNum(0, 17, 0, 0));
  feed(itemNum(0, 4, 0, 0));
  EXPECT_EQ(gcItemOneSpeaceGet(&slot), 1);
  EXPECT_EQ(slot, 4);
  EXPECT_EQ(gcItemSpaceNumGet(0), 2);
  u8 two[3] = {0, 0, 0xEE};
  EXPECT_EQ(gcItemFreeSpaceGet(two, 2), 1);
  EXPECT_EQ(two[0], 4);
  EXPECT_EQ(two[1], 17);
  EXPECT_EQ(two[2], 0xEE) << "only Num entries are written";
  u8 three[3] = {0xEE, 0xEE, 0xEE};
  EXPECT_EQ(gcItemFreeSpaceGet(three, 3), 0);
  EXPECT_EQ(three[0], 0xEE) << "nothing written when there are fewer";
  EXPECT_EQ(gcItemFreeSpaceGet(nullptr, 2), 1);
}

// A capacity above the table's 81 slots is searched as 81: the searches never run into the
// next container's money slot or past the block.
TEST_F(ItemZone, CapacityPastTheTableIsHeldToIt) {
  EXPECT_EQ(feed(itemMax(255, 255, 255)), 1);
  EXPECT_EQ(gcItemMaxSpaceGet(0), 255);
  EXPECT_EQ(gcItemSpaceNumGet(0), 80);
  std::vector<u8> all(80);
  EXPECT_EQ(gcItemFreeSpaceGet(all.data(), 80), 1);
  EXPECT_EQ(all.front(), 1);
  EXPECT_EQ(all.back(), 80);
  EXPECT_EQ(gcItemFreeSpaceGet(nullptr, 81), 0);

  for (u8 c = 0; c < 3; ++c)
    for (u8 i = 1; i < 81; ++i) feed(itemList(c, i, 0x0100, 1));
  // Container 1's money slot and what follows the last container are empty memory.
  ASSERT_EQ(items().ItemTbl[1][0].Head.ItemNo, 0);
  u8 slot = 99;
  EXPECT_EQ(gcItemOneSpeaceGet(&slot), 0);
  EXPECT_EQ(slot, 99);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(gcItemSpaceNumGet(c), 0) << c;
}

// The walk gives the occupied slots of one container in slot order, the money slot once set,
// and then null for good.
TEST_F(ItemZone, WalkOverOccupiedSlots) {
  EXPECT_EQ(gcItemLookStart(2), nullptr) << "an empty container";
  EXPECT_EQ(gcItemLookNext(), nullptr);
  feed(itemList(2, 80, 0x0008, 1));
  feed(itemList(2, 3, 0x0003, 1));
  feed(itemList(1, 4, 0x0004, 1));
  std::vector<int> walked;
  for (GC_ITEM_DATA* p = gcItemLookStart(2); p; p = gcItemLookNext()) walked.push_back(p->Head.ItemIndex);
  EXPECT_EQ(walked, (std::vector<int>{3, 80}));
  EXPECT_EQ(gcItemLookNext(), nullptr) << "the walk is over";

  gcItemIndex(2, 0);  // reading the money slot sets it
  walked.clear();
  for (GC_ITEM_DATA* p = gcItemLookStart(2); p; p = gcItemLookNext()) walked.push_back(p->Head.ItemIndex);
  EXPECT_EQ(walked, (std::vector<int>{0, 3, 80}));
  EXPECT_EQ(gcItemLookStart(3), nullptr);
  EXPECT_EQ(gcItemLookNext(), nullptr) << "a walk of no container ends the last one";
}

// The list request empties all three containers at once (slot numbers too), so that only the
// money slots are read until the answer comes; a request not queued keeps them.
TEST_F(ItemZone, ListRequestEmptiesTheContainers) {
  for (u8 c = 0; c < 3; ++c) {
    feed(itemList(c, 0, 0xFFFF, 900));
    feed(itemList(c, 7, 0x0070, 2));
  }
  EXPECT_EQ(gcItemListReqSet(), 1);
  EXPECT_EQ(sent(), (std::vector<std::vector<u8>>{{57, 2, 0, 0}}));
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(gcItemIndex(c, 7), nullptr) << c;
    EXPECT_EQ(items().ItemTbl[c][7].Head.ItemIndex, 0) << c;
    GC_ITEM_DATA* m = gcItemIndex(c, 0);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Head.ItemNo, 0xFFFF);
    EXPECT_EQ(m->Head.stack, 0u);
  }

  feed(itemList(0, 7, 0x0070, 2));
  EXPECT_EQ(gcItemListReqSet(), 0) << "within the command's second";
  EXPECT_NE(gcItemIndex(0, 7), nullptr) << "kept until a request is on its way";
}

// Each request's bytes by offset: the header {ID, length in words} and its fields.
TEST_F(ItemZone, RequestsByOffset) {
  struct Case {
    const char* what;
    char (*build)();
    std::vector<u8> bytes;
  } cases[] = {
      {"use", [] { return gcItemUseSet(12, 0x01020304, 0x0506); },
       {55, 8, 0, 0, 0x04, 0x03, 0x02, 0x01, 0, 0, 0, 0, 0x06, 0x05, 12, 0}},
      {"dump", [] { return gcItemDumpSet(1, 33, 0x0A0B0C0D); }, {40, 6, 0, 0, 0x0D, 0x0C, 0x0B, 0x0A, 1, 33, 0, 0}},
      {"move", [] { return gcItemMovSet(0, 5, 2, 70, 99); }, {41, 6, 0, 0, 99, 0, 0, 0, 0, 2, 5, 70}},
      {"attributes", [] { return gcItemAttrReqSet(2, 80); }, {42, 4, 0, 0, 2, 80, 0, 0}},
      {"stack", [] { return gcItemStackSet(1); }, {58, 4, 0, 0, 1, 0, 0, 0}},
      {"make", [] { return gcItemDebugMakeSet(0x4321, 3); }, {56, 6, 0, 0, 3, 0, 0, 0, 0x21, 0x43, 0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.build(), 1) << c.what;
    EXPECT_EQ(sent(), std::vector<std::vector<u8>>{c.bytes}) << c.what;
    EXPECT_EQ(c.build(), 0) << c.what << ": within the command's second";
  }
  ntTimeSet(501, 1);
  EXPECT_EQ(gcItemDumpSet(0, 1, 1), 1) << "a second later";
}

TEST_F(ItemZone, LootPoolClearEmptiesEveryEntry) {
  for (GC_TROPHY& t : items().TrophyTbl) {
    t.Use = 2;
    t.Item.Head.ItemNo = 0x0100;
    t.Entry = GC_ITEM_TROPHY_ENTRY_KIND_YES;
    t.LootUniqueNo = 7;
  }
  items().Trg = GC_TROPHY_TRG_SOLUTION;
  items().TrophyNum = 10;
  feed(itemList(0, 2, 0x0202, 1));
  gcItemTrophyAllClear();
  for (const GC_TROPHY& t : items().TrophyTbl) {
    EXPECT_EQ(t.Use, 0);
    EXPECT_EQ(t.Item.Head.ItemNo, 0);
    EXPECT_EQ(t.Entry, GC_ITEM_TROPHY_ENTRY_KIND_NONE);
    EXPECT_EQ(t.LootUniqueNo, 0u);
  }
  EXPECT_EQ(items().Trg, GC_TROPHY_TRG_NONE);
  EXPECT_EQ(items().TrophyNum, 0);
  EXPECT_NE(gcItemIndex(0, 2), nullptr) << "the containers stay";
}

}  // namespace itemtest
