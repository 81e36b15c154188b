// The item containers over a zone connection whose item tables the test fills and the item
// cache's real definitions: the hand-shake with the server's "lists complete" flag, the update
// counter, the slot-order rows the sync appends, the sorts (kind, key, filters), the rows of
// changed, replaced and vanished slots, the money line, moving rows, the full list and the
// item without a definition.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "console/ee/ee.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/windows/item/item.h"
#include "tests/console/ee/log_capture.h"
#include "tests/main/ui/heap_fixture.h"
#include "tests/main/windows/item/item_fixture.h"

namespace containers_test {
namespace {

using Rows = std::vector<std::pair<int, int>>;
constexpr int kMoney = 0xFFFF;

void inWorld(const std::function<void(itemworld::World&)>& body) {
  uitest::onElementHeap([&] {
    itemworld::World w;
    body(w);
  });
}

// Until the server reports the lists complete nothing is taken; the first container to see it
// takes the lists (0x1000) and syncs from the next frame; an unchanged counter syncs nothing.
TEST(UgItem, SyncWaitsForTheCompleteListsAndTheUpdateCounter) {
  inWorld([](itemworld::World& w) {
    UgItem& inv = w.container(0);
    w.put(0, 0, kMoney, 1200);
    w.put(0, 1, 0x1001, 12);
    inv.m_UpdateCount = 7;
    w.step();
    EXPECT_EQ(inv.m_UpdateCount, 0u) << "reset while the lists are incomplete";
    EXPECT_EQ(inv.Count(), 0);

    w.complete();
    inv.Proc();
    EXPECT_TRUE(w.zone().Flg & GC_ZONE_FLG_ITEMWIN) << "the first container takes the lists";
    EXPECT_EQ(inv.Count(), 0) << "and syncs nothing in that call";
    w.step();
    EXPECT_EQ(w.rows(0), (Rows{{kMoney, 0}, {0x1001, 1}}));
    EXPECT_EQ(inv.m_UpdateCount, w.zone().ItemSys.nUpdateCount);

    // A new item without a counter change is not seen; with one it is appended.
    w.put(0, 2, 0x1002, 3);
    w.step();
    EXPECT_EQ(inv.Count(), 2);
    ++w.zone().ItemSys.nUpdateCount;
    w.step();
    EXPECT_EQ(w.rows(0), (Rows{{kMoney, 0}, {0x1001, 1}, {0x1002, 2}}));
    for (int mode = 0; mode < UG_ITEM_SORT_END; ++mode) EXPECT_EQ(inv.m_ItemNum[mode], 3) << "every list, mode " << mode;
    // The storage and the closet follow their own tables: only their money lines.
    EXPECT_EQ(w.rows(1), (Rows{{kMoney, 0}}));
    EXPECT_EQ(w.rows(2), (Rows{{kMoney, 0}}));
  });
}

// The sorts order by the items' list-order keys whatever the mode, the money line first and
// equal keys by item number; the key mode keeps slot order; the equipment filter (0xFFFF every
// piece of equipment, one bit one slot) picks the rows.
TEST(UgItem, SortOrdersByModeAndFilter) {
  inWorld([](itemworld::World& w) {
    UgItem& inv = w.container(0);
    const std::pair<int, u16> slots[] = {{1, 0x4001}, {2, 0x1002}, {3, 1}, {4, 0x1001}, {5, 0x3005}, {6, 0x3010}};
    for (auto [slot, item] : slots) w.put(0, slot, item);
    w.complete();
    w.step(2);

    struct Case {
      const char* what;
      u32 filter;
      UG_ITEM_SORT mode;
      Rows rows;
    };
    const Case cases[] = {
        // Keys: potion 10, ether 11, sword 40, vest and ring 50 (by number), stone 70.
        {"kind", 0, UG_ITEM_SORT_KIND,
         {{kMoney, 0}, {0x1001, 4}, {0x1002, 2}, {0x4001, 1}, {0x3005, 5}, {0x3010, 6}, {1, 3}}},
        {"key mode keeps slot order", 0, UG_ITEM_SORT_KEY,
         {{kMoney, 0}, {0x4001, 1}, {0x1002, 2}, {1, 3}, {0x1001, 4}, {0x3005, 5}, {0x3010, 6}}},
        {"every equipment slot", 0xFFFF, UG_ITEM_SORT_POS, {{kMoney, 0}, {0x4001, 1}, {0x3005, 5}, {0x3010, 6}}},
        {"the body slot only", 0x0010, UG_ITEM_SORT_POS, {{kMoney, 0}, {0x3005, 5}}},
        {"no slot of the mask", 0x0100, UG_ITEM_SORT_POS, {{kMoney, 0}}},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      const u32 sorts = inv.m_SortCount;
      inv.Sort(c.filter, c.mode);
      EXPECT_EQ(inv.m_SortCount, sorts + 1);
      EXPECT_EQ(inv.m_SortKey, c.mode);
      EXPECT_EQ(inv.m_FilterFlg, c.filter);
      EXPECT_EQ(w.rows(0), c.rows);
    }
    // Equal keys: the lower item number first.
    UG_SORT_TBL a{5, 0x20, 1}, b{5, 0x10, 2}, c{4, 0x30, 3};
    EXPECT_GT(UgItem::SortComp(&a, &b), 0);
    EXPECT_LT(UgItem::SortComp(&c, &a), 0);
    EXPECT_EQ(UgItem::SortComp(&a, &a), 0);
  });
}

// A stack that only changes its count keeps its row; an item replaced in its slot leaves its
// row and gets one at the end of each list; a vanished item leaves every list.
TEST(UgItem, CountChangesKeepTheRowReplacedItemsGoToTheEnd) {
  inWorld([](itemworld::World& w) {
    UgItem& inv = w.container(0);
    w.put(0, 1, 0x1001, 12);
    w.put(0, 2, 0x1002, 5);
    w.put(0, 3, 0x1010, 2);
    w.complete();
    w.step(2);
    inv.Sort(0, UG_ITEM_SORT_KIND);
    ASSERT_EQ(w.rows(0), (Rows{{kMoney, 0}, {0x1001, 1}, {0x1002, 2}, {0x1010, 3}}));

    w.put(0, 1, 0x1001, 3);  // the count only
    w.put(0, 3, 0x1020);     // a fish where the crystal was
    w.empty(0, 2);           // the ether is gone
    w.complete();
    w.step();
    EXPECT_EQ(w.rows(0), (Rows{{kMoney, 0}, {0x1001, 1}, {0x1020, 3}}));
    EXPECT_EQ(inv.m_ItemNum[UG_ITEM_SORT_NONE], 3);
    EXPECT_EQ(inv.m_BaseTbl[2].m_ItemNo, 0);
    EXPECT_EQ(inv.m_BaseTbl[3].m_SortKey[UG_ITEM_SORT_KIND], 3u) << "the fish's kind";
  });
}

// Move swaps two rows of the current list, the money line included; a row at the count is
// outside the list. ItemGet names the zone record of the row's slot; SearchFree the first
// empty slot below the capacity.
TEST(UgItem, MoveItemGetAndSearchFree) {
  inWorld([](itemworld::World& w) {
    UgItem& inv = w.container(0);
    w.put(0, 0, kMoney, 1200);
    w.put(0, 1, 0x1001, 12);
    w.put(0, 2, 0x1002, 3);
    w.put(0, 4, 1, 7);
    w.complete();
    w.step(2);
    inv.Sort(0, UG_ITEM_SORT_KIND);
    const Rows before = w.rows(0);
    ASSERT_EQ(before.size(), 4u);
    EXPECT_EQ(inv.Move(0, 3), 1);
    EXPECT_EQ(w.rows(0), (Rows{before[3], before[1], before[2], before[0]}));
    EXPECT_EQ(inv.Move(1, inv.Count()), 0);
    EXPECT_EQ(inv.Move(-1, 1), 0);
    EXPECT_EQ(w.rows(0), (Rows{before[3], before[1], before[2], before[0]})) << "refused moves change nothing";

    const GC_ITEM_DATA* last = inv.ItemGet(3);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->Head.ItemNo, kMoney);
    EXPECT_EQ(last->Head.stack, 1200u);
    EXPECT_EQ(inv.ItemGet(4), nullptr);
    EXPECT_EQ(inv.ItemGet(-1), nullptr);
    EXPECT_EQ(inv.SearchFree(), 3);
    for (int s = 3; s < 30; ++s) w.put(0, s, 0x1001);
    EXPECT_EQ(inv.SearchFree(), -1) << "slots 1 to the capacity 30 - 1 all taken";
    w.zone().ItemSys.ItemNum[0] = 255;  // a capacity past the table stops at slot 80
    EXPECT_EQ(inv.SearchFree(), 30);

    GC_ZONE* zone = pGlobalNowZone;
    pGlobalNowZone = nullptr;
    EXPECT_EQ(inv.ItemGet(0), nullptr);
    EXPECT_EQ(inv.SearchFree(), -1);
    EXPECT_EQ(inv.Move(0, 1), 1) << "without a zone nothing moves, and that is no failure";
    pGlobalNowZone = zone;
  });
}

// A filtered current list gets no row for an item that arrives until it is sorted again (its
// values are not known when it is added); the other lists get it at once.
TEST(UgItem, AFilteredCurrentListWaitsForTheNextSort) {
  inWorld([](itemworld::World& w) {
    UgItem& inv = w.container(0);
    w.put(0, 1, 0x3005);
    w.complete();
    w.step(2);
    inv.Sort(0x0010, UG_ITEM_SORT_POS);
    ASSERT_EQ(w.rows(0), (Rows{{kMoney, 0}, {0x3005, 1}}));
    w.put(0, 2, 0x3010);
    w.put(0, 3, 0x3005);
    w.complete();
    w.step();
    EXPECT_EQ(w.rows(0), (Rows{{kMoney, 0}, {0x3005, 1}})) << "no row until the sort";
    EXPECT_EQ(inv.m_ItemNum[UG_ITEM_SORT_KIND], 4);
    inv.Sort(0x0010, UG_ITEM_SORT_POS);
    EXPECT_EQ(w.rows(0), (Rows{{kMoney, 0}, {0x3005, 1}, {0x3005, 3}}));
  });
}

// An item without a definition stays out of every list, reported, and is tried again at the
// next change of the counter. A list of 81 rows takes no more.
TEST(UgItem, AnItemWithoutADefinitionAndAFullList) {
  inWorld([](itemworld::World& w) {
    UgItem& inv = w.container(0);
    w.put(0, 1, 0x1001);
    w.put(0, 2, 0x1005);  // a number of the group with no definition in the cache
    w.complete();
    w.step();
    eetest::LogCapture log;
    w.step();
    EXPECT_EQ(w.rows(0), (Rows{{kMoney, 0}, {0x1001, 1}}));
    EXPECT_EQ(inv.m_BaseTbl[2].m_ItemNo, 0);
    const std::string printed = log.tty() + log.lines();
    EXPECT_NE(printed.find("LoadItemDataNow_NOICO(4101)"), std::string::npos) << printed;
    EXPECT_NE(printed.find("ERR_GOTO"), std::string::npos);

    datapack::ItemRecord late = itemworld::records()[1];
    late.itemNo = 0x1005;
    itemtest::land(w.cache(), late);
    w.step();
    EXPECT_EQ(inv.Count(), 2) << "the counter did not move";
    w.complete();
    w.step();
    EXPECT_EQ(w.rows(0), (Rows{{kMoney, 0}, {0x1001, 1}, {0x1005, 2}}));

    GC_ITEM_DATA item{};
    item.Head.ItemNo = 0x1001;
    EXPECT_EQ(inv.Add(&item, 1), 1) << "a slot already listed";
    EXPECT_EQ(inv.Count(), 3) << "keeps its one row";
    for (int mode = 0; mode < UG_ITEM_SORT_END; ++mode) inv.m_ItemNum[mode] = kUgItemSlots;
    EXPECT_EQ(inv.Add(&item, 5), 0) << "a full list";
    inv.m_ItemNum[UG_ITEM_SORT_NONE] = kUgItemSlots + 1;
    EXPECT_EQ(inv.Del(1), 0) << "a count past the list is cut back";
    EXPECT_EQ(inv.m_ItemNum[UG_ITEM_SORT_NONE], kUgItemSlots);
  });
}

// The inventory window sorts its empty container before the first sync: the money line comes
// once and a full inventory of 80 items lists every one.
TEST(UgItem, ASortBeforeTheFirstSyncKeepsOneMoneyLine) {
  inWorld([](itemworld::World& w) {
    UgItem& inv = w.container(0);
    const std::vector<datapack::ItemRecord> defs = itemworld::records();
    w.zone().ItemSys.ItemNum[0] = 80;
    w.put(0, 0, kMoney, 500);
    for (int slot = 1; slot <= 80; ++slot) w.put(0, slot, static_cast<u16>(defs[slot % defs.size()].itemNo));
    w.complete();
    w.step();
    inv.Sort(0, UG_ITEM_SORT_KIND);
    EXPECT_EQ(w.rows(0), (Rows{{kMoney, 0}}));
    eetest::LogCapture log;
    w.step();
    EXPECT_EQ(inv.Count(), 81);
    EXPECT_EQ(w.rows(0).front(), (std::pair<int, int>{kMoney, 0}));
    for (int r = 1; r < inv.Count(); ++r) EXPECT_NE(inv.Row(r).ItemIndex, 0) << "row " << r;
    for (int mode = 0; mode < UG_ITEM_SORT_END; ++mode) EXPECT_EQ(inv.m_ItemNum[mode], 81) << "mode " << mode;
    EXPECT_EQ(log.tty() + log.lines(), "") << "no list was full";
  });
}

}  // namespace
}  // namespace containers_test
