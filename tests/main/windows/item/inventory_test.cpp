// The inventory window over the window manager, the item world and the item cache's real
// definitions: the rows a controller builds (no money line, the filter colours, the lock
// flags' grey, the count column), OK and its refusals with the debug line, the cursor memory
// across a re-sort, the room storage's and the closet's grey lists, the empty list's re-sort,
// the description window it feeds, the requests that empty the cache and the zone change that
// closes it, and the debug catalogue.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/windows/item/item_window.h"
#include "tests/main/windows/item/windows_fixture.h"

namespace inventory_test {
namespace {

using itemwindows::World;

struct Row {
  u16 item;
  u32 colour;
  u32 count;  // column 2, 0 when the row has none
};

std::vector<Row> rows(const RoWndItem& w) {
  std::vector<Row> out;
  for (int r = 0; r < w.m_idx; ++r) {
    const RoWndListItem& it = w.m_item[r];
    out.push_back({static_cast<u16>(it.m_data[1]), static_cast<u32>(it.m_color[1]), it.m_type[2] ? static_cast<u32>(it.m_data[2]) : 0u});
  }
  return out;
}

// The sample's kind of inventory: money, a usable stack, the equipped sword, a vest locked with
// flag 5, a fish locked with flag 3 and a stack of stones on sale in the own bazaar (flag 25).
void fill(World& w) {
  itemworld::World& it = *w.items;
  it.put(0, 0, 0xFFFF, 1200);
  it.put(0, 1, 0x1001, 12);
  it.put(0, 2, 0x4001);
  it.put(0, 3, 0x3005, 1, 5);
  it.put(0, 4, 0x1020, 1, 3);
  it.put(0, 5, 1, 7, 25);
  w.equippedSlot = 2;
  it.complete();
  w.frame(2);
  it.container(0).Sort(0, UG_ITEM_SORT_KIND);
}

// Moves the inventory's cursor to a row of the list (first page).
void cursorTo(World& w, int row) {
  g_pRoWndItem->SetCurPos(0, row + 1);
  w.frame();
}

TEST(Inventory, RowsTakeTheControllersColoursAndTheLockFlags) {
  itemwindows::withWindows([](World& w) {
    fill(w);
    g_pRoWndItem->Open(nullptr);
    ASSERT_NE(w.active(kInventoryMenuId), nullptr);
    EXPECT_EQ(g_pRoWndItem->m_ctrl, g_pItemCtrlList) << "a null controller is the inventory's own";
    // Keys 10 potion, 40 sword, 50 vest, 30 fish, 70 stone: the kind sort orders by key.
    const std::vector<Row> want = {
        {0x1001, kItemRowUsable, 12},   // usable kind
        {0x1020, kItemRowDisabled, 0},  // a fish, but locked with flag 3
        {0x4001, kItemRowEquipped, 0},  // equipped
        {0x3005, kItemRowNormal, 0},    // lock 5 keeps the filter's colour
        {1, kItemRowDisabled, 7},       // on sale in the own bazaar
    };
    const std::vector<Row> got = rows(*g_pRoWndItem);
    ASSERT_EQ(got.size(), want.size()) << "the money line is never listed";
    for (std::size_t i = 0; i < want.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(got[i].item, want[i].item);
      EXPECT_EQ(got[i].colour, want[i].colour);
      EXPECT_EQ(got[i].count, want[i].count) << "a count only for stackable items";
    }
    EXPECT_EQ(g_pRoWndItem->m_max, 6) << "the money line is a candidate";
    EXPECT_FALSE(w.open(kMainMenuId));
  });
}

// OK on a row: refused (beep) on a grey row and on an item on sale;
// accepted on the others, the chosen slot kept for the next opening and the use sub-menu asked
// for with the click.
TEST(Inventory, OkRefusesGreyRowsAndKeepsTheChosenSlot) {
  itemwindows::withWindows([](World& w) {
    fill(w);
    g_pRoWndItem->Open(g_pItemCtrlList);
    CDuMenuCtrlData* m = w.active(kInventoryMenuId);
    ASSERT_NE(m, nullptr);
    struct Case {
      int row;
      const char* sounds;
      int lastidx;
    };
    const Case cases[] = {{1, "b", 0}, {4, "b", 0}, {3, "k", 3}, {0, "k", 1}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.row);
      cursorTo(w, c.row);
      w.sounds.clear();
      m->OnKeyDown(5);
      w.frame();
      EXPECT_EQ(w.sounds, c.sounds);
      if (c.lastidx) {
        EXPECT_EQ(g_pRoWndItem->m_lastidx, c.lastidx);
      }
    }
  });
}

// Reopened after a sort moved the chosen item, the cursor is on it again; once the item is gone,
// on the first row.
TEST(Inventory, ReopeningPutsTheCursorBackOnTheLastChosenItem) {
  itemwindows::withWindows([](World& w) {
    fill(w);
    g_pRoWndItem->Open(g_pItemCtrlList);
    CDuMenuCtrlData* m = w.active(kInventoryMenuId);
    ASSERT_NE(m, nullptr);
    cursorTo(w, 3);  // the vest, slot 3
    m->OnKeyDown(6);
    w.frame();
    EXPECT_FALSE(w.open(kInventoryMenuId));
    EXPECT_EQ(g_pRoWndItem->m_lastidx, 3) << "cancel keeps the slot under the cursor";

    UgItem& inv = w.items->container(0);
    ASSERT_EQ(inv.Move(1, 4), 1);  // the vest's row moves up
    g_pRoWndItem->Open(g_pItemCtrlList);
    ASSERT_NE(w.active(kInventoryMenuId), nullptr);
    const GC_ITEM_DATA* under = g_pRoWndItem->GetCurData();
    ASSERT_NE(under, nullptr);
    EXPECT_EQ(under->Head.ItemIndex, 3);
    g_DuMenuMng.GetMenuCtrlData(kInventoryMenuId)->OnKeyDown(6);
    w.frame();

    w.items->empty(0, 3);
    w.items->complete();
    w.frame();
    g_pRoWndItem->Open(g_pItemCtrlList);
    ASSERT_NE(w.active(kInventoryMenuId), nullptr);
    EXPECT_EQ(g_pRoWndItem->GetCurPos(), 0) << "the item is gone";
  });
}

// The room storage's and the closet's lists show every row grey, refuse OK and close on cancel,
// with their titles on the title line.
TEST(Inventory, StorageAndClosetListsAreGreyAndTakeOnlyCancel) {
  for (int cate : {1, 2}) {
    SCOPED_TRACE(cate);
    itemwindows::withWindows([&](World& w) {
      w.items->put(cate, 1, 0x1001, 3);
      w.items->put(cate, 2, 0x3005);
      w.items->complete();
      w.frame(2);
      g_pRoWndItem->Open(cate == 1 ? g_pItemCtrlBankList : g_pItemCtrlClosetList);
      CDuMenuCtrlData* m = w.active(kInventoryMenuId);
      ASSERT_NE(m, nullptr);
      EXPECT_EQ(g_pRoWndItem->m_cate, cate);
      const std::vector<Row> got = rows(*g_pRoWndItem);
      ASSERT_EQ(got.size(), 2u);
      for (const Row& r : got) EXPECT_EQ(r.colour, kItemRowDisabled);
      w.sounds.clear();
      m->OnKeyDown(5);
      w.frame();
      EXPECT_EQ(w.sounds, "b");
      EXPECT_TRUE(w.open(kInventoryMenuId));
      m->OnKeyDown(6);
      w.frame();
      EXPECT_FALSE(w.open(kInventoryMenuId));
    });
  }
}

// An inventory whose list has no rows yet is sorted by the list controller and, its slots not yet
// synced, stays empty (the sort gives the money line alone); before the server's lists are
// complete the list is empty whatever the container holds.
TEST(Inventory, AnEmptyListIsSortedAndStaysEmpty) {
  itemwindows::withWindows([](World& w) {
    UgItem& inv = w.items->container(0);
    w.items->put(0, 1, 0x1001);
    g_pRoWndItem->Open(g_pItemCtrlList);
    w.frame();
    EXPECT_EQ(g_pRoWndItem->m_idx, 0) << "the lists are not complete";
    EXPECT_EQ(inv.m_SortCount, 0u);
    w.items->zone().Flg |= GC_ZONE_FLG_ITEMWIN;
    const u32 sorts = inv.m_SortCount;
    w.menus->frame();
    EXPECT_EQ(inv.m_SortCount, sorts + 1) << "the empty list is sorted";
    EXPECT_EQ(g_pRoWndItem->m_idx, 0);
    w.menus->frame();
    EXPECT_EQ(g_pRoWndItem->m_idx, 0) << "the money line is never listed";
    EXPECT_EQ(g_pRoWndItem->m_max, 1);
  });
}

// The description follows the row under the cursor; the way back to the lobby empties the
// cache; leaving the zone closes the window as its cancel key does.
TEST(Inventory, DescriptionRequestsAndZoneChange) {
  itemwindows::withWindows([](World& w) {
    fill(w);
    g_pRoWndItem->Open(g_pItemCtrlList);
    ASSERT_NE(w.active(kInventoryMenuId), nullptr);
    EXPECT_TRUE(w.open(kItemInfoMenuId));
    cursorTo(w, 2);
    EXPECT_EQ(g_pDuItemInfo->m_ItemNo, 0x4001);
    EXPECT_EQ(g_pDuItemInfo->m_ItemIdx, 2);
    g_pRoWndItem->OnRecvRequest(0x200);
    EXPECT_EQ(w.items->cache().m_ItemDatas.GetCount(), 0);
    g_pRoWndItem->OnZoneChange(0, 0);
    EXPECT_TRUE(w.open(kInventoryMenuId)) << "entering a zone changes nothing";
    g_pRoWndItem->OnZoneChange(1, 0);
    w.frame();
    EXPECT_FALSE(w.open(kInventoryMenuId));
    EXPECT_FALSE(w.open(kItemInfoMenuId)) << "the description goes with the list";
  });
}

// With the item-check switch the window lists item numbers by the hundred instead of a
// container: each number with a definition whose name does not mark it unused.
TEST(Inventory, TheDebugCatalogueListsItemNumbersByPage) {
  itemwindows::withWindows([](World& w) {
    datapack::ItemRecord unused = itemworld::records()[7];
    unused.itemNo = 2;
    unused.name = unused.enName = "(unused)";
    itemtest::land(w.items->cache(), unused);
    rodbmode = 0x20;
    RoChangeDebugParam("0");
    g_pRoWndItem->Open(g_pItemCtrlList);
    ASSERT_NE(w.active(kInventoryMenuId), nullptr);
    ASSERT_EQ(g_pRoWndItem->m_idx, 1) << "item 1 (item 2's name marks it unused)";
    EXPECT_EQ(g_pRoWndItem->m_item[0].m_data[0], 1u);
    const GC_ITEM_DATA* under = g_pRoWndItem->GetCurData();
    ASSERT_NE(under, nullptr);
    EXPECT_EQ(under->Head.ItemNo, 1);
    RoChangeDebugParam("");
  });
}

}  // namespace
}  // namespace inventory_test
