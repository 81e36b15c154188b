// The layout menus and the furniture list: what the list shows, the pot limit, picking a piece,
// the menus' buttons and the closet checks that grey them.
#include <gtest/gtest.h>

#include <map>

#include "main/ui/du_draw_ctrl.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/item_data.h"
#include "main/ui/keys.h"
#include "main/ui/menu_mng.h"
#include "main/windows/room/layout.h"
#include "main/windows/room/myroom.h"
#include "main/windows/room/room_windows.h"
#include "tests/main/windows/item/windows_fixture.h"
#include "tests/main/windows/room/room_fixture.h"

namespace layout_test {

using namespace roomworld;

// Swaps two stack-owned layout menus into the global pointers for its lifetime. The default member
// initialisers of saved1 and saved2 run before the constructor body, so they capture the old
// pointers before these are overwritten.
struct Menus {
  RoWndLayout1 layout1;
  RoWndLayout2 layout2;
  RoWndLayout1* saved1 = g_pRoMenuLayout1;
  RoWndLayout2* saved2 = g_pRoMenuLayout2;
  Menus() {
    g_pRoMenuLayout1 = &layout1;
    g_pRoMenuLayout2 = &layout2;
  }
  // The body runs before the member menus are destroyed, so the globals stop pointing at layout1
  // and layout2 while both still exist.
  ~Menus() {
    g_pRoMenuLayout1 = saved1;
    g_pRoMenuLayout2 = saved2;
  }
};

// Construction order matters: the menus are installed before the window table that refers to their
// globals, and the room world borrows the item world owned by iw. Destruction runs in reverse, so
// w goes before iw and the menus go last. The closing frame runs with all three still alive.
void withLayout(const std::function<void(itemwindows::World&, World&)>& body) {
  uitest::onElementHeapLogged([&] {
    Menus menus;
    itemwindows::World iw(true, {{"menu    rmlo1   ", DuPrimitiveOf(&g_pRoMenuLayout1), 0x21000, 0x1, 1, 0x4, 3},
                                 {"menu    rmlo2   ", DuPrimitiveOf(&g_pRoMenuLayout2), 0x21000, 0x1, 1, 0x4, 4}});
    World w(iw.items.get());
    body(iw, w);
    iw.frame();
  });
}

TEST(FurnitureList, ListsFurnitureAndPotsOnly) {
  withLayout([](itemwindows::World& iw, World& w) {
    EXPECT_EQ(g_pItemCtrlFurniture->GetCate(), SAVE_ITEM_CATEGORY_MYROOM);
    w.put(1, kTable, 0, 0, 0, 0);
    w.put(2, kPot, 0, 0, 0, 0, false);
    w.items().put(1, 3, kStone);
    w.items().complete();
    iw.frame(2);
    iw.w->inventory.Open(g_pItemCtrlFurniture);
    iw.frame(2);
    std::map<u16, u32> colours;
    for (int r = 0; r < iw.w->inventory.m_idx; ++r) {
      const RoWndListItem& it = iw.w->inventory.m_item[r];
      colours[static_cast<u16>(it.m_data[1])] = static_cast<u32>(it.m_color[1]);
    }
    // The map is keyed by item number, so comparing it whole checks the row colours and also fails
    // on an unexpected item. The table is laid out and the pot is not, hence the two colours.
    const std::map<u16, u32> want = {{kTable, kFurnitureRowLaidOut}, {kPot, kItemRowNormal}};
    EXPECT_EQ(colours, want) << "the stone is not listed";
    iw.w->inventory.Close();
  });
}

TEST(FurnitureList, TenPotsAreTheLimit) {
  withLayout([](itemwindows::World& iw, World& w) {
    RoMyroom& r = w.room();
    // Ten pots along the wall rows.
    for (int i = 0; i < 10; ++i) w.put(1 + i, kPot, i < 6 ? i : i + 8, 0, 23, 0);
    // Slot 20 is an eleventh pot, but it is not laid out, so the count below stays at 10.
    w.put(20, kPot, 0, 0, 0, 0, false);
    w.put(21, kChest, 0, 0, 0, 0, false);
    w.frame();
    EXPECT_EQ(RoWndItemCtrlFurniture::CountLayoutPlant(), 10);
    RoWndItemCtrlFurniture& list = *g_pItemCtrlFurniture;
    r.ChangeMode(1);
    const int made = r.m_nFurniture;
    // Slot 20 would need a new object, while slot 1 already has one. At the limit both picks must
    // leave the object count at its earlier value and the pot in slot 1 fixed in mode 1.
    for (int slot : {20, 1}) {  // a new pot and one already laid out
      iw.w->inventory.Open(&list);
      list.OnKey(5, 0, 0, &w.items().zone().ItemSys.ItemTbl[1][slot]);
      EXPECT_EQ(r.m_nFurniture, made) << slot;
      EXPECT_EQ(r.Furniture(1)->m_mode, 1) << "nothing lifted";
    }
    // Furniture still works: made at the centre and lifted.
    list.OnKey(5, 0, 0, &w.items().zone().ItemSys.ItemTbl[1][21]);
    ASSERT_NE(r.Furniture(21), nullptr);
    EXPECT_EQ(r.Furniture(21)->m_mode, 2);
    EXPECT_EQ(r.m_Target, r.Furniture(21)->m_model);
    EXPECT_EQ(GetKeyLevel(), kKeyLevelLayout);
  });
}

TEST(FurnitureList, PickingALaidOutPieceLiftsItWhereItStands) {
  withLayout([](itemwindows::World&, World& w) {
    RoMyroom& r = w.room();
    // The place and turn are away from the grid centre (8, 11), where a piece without a usable
    // stored place starts, so a pick that ignored the stored values would show.
    w.put(4, kChest, 15, 0, 20, 1);
    w.frame();
    r.ChangeMode(1);
    g_pItemCtrlFurniture->OnKey(5, 0, 0, &w.items().zone().ItemSys.ItemTbl[1][4]);
    RoFurniture* f = r.Furniture(4);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->m_mode, 2);
    EXPECT_EQ(f->x, 15);
    EXPECT_EQ(f->z, 20);
    EXPECT_EQ(f->v, 1);
    EXPECT_EQ(r.l_info->GetGridFurniture(15, 20, 0), 0) << "lifted off the grid";
    // Cancel of the list only restores the layout key level.
    SetKeyLevel(kKeyLevelLayoutMenu);
    g_pItemCtrlFurniture->OnKey(6, 0, 0, nullptr);
    EXPECT_EQ(GetKeyLevel(), kKeyLevelLayout);
  });
}

TEST(LayoutMenus, ClosetChecksGreyTheButtons) {
  withLayout([](itemwindows::World& iw, World& w) {
    RoMyroom& r = w.room();
    w.put(1, kTable, 0, 0, 0, 0);
    w.put(2, kCup, 0, 7, 0, 0);
    w.frame();
    r.ChangeMode(1);
    // The target is the table, and its cup rides on it, so putting the target away takes two
    // closet rows.
    r.m_Target = r.Furniture(1)->m_model;
    // The closet's list has the money line and one row an item; it holds 80 rows. The table
    // with its cup needs two free.
    struct Case {
      int closetItems;
      bool menu1Store, menu2PutAway, menu2Store;
    } cases[] = {
        {0, true, true, true},
        {1, false, true, false},   // two rows: storing all is refused
        {77, false, true, false},  // two rows free
        {78, false, false, false}, // one row free
    };
    // With 77 items the list counts 78 rows, leaving 80 - 78 = 2, just enough for table and cup.
    // With 78 items it counts 79, and the one row left greys the put-away button too.
    for (const Case& c : cases) {
      // Slots left filled by the previous case are emptied first, so the row count depends on this
      // case alone.
      for (int s = 1; s < 80; ++s) w.items().empty(2, s);
      for (int s = 1; s <= c.closetItems; ++s) w.items().put(2, s, kStone);
      w.items().complete();
      w.items().step(2);
      ASSERT_EQ(g_pUgItemCloset->Count(), c.closetItems + 1);
      for (const char* id : {"menu    rmlo1   ", "menu    rmlo2   "}) {
        g_DuMenuMng.CreateDrawMenu(id, 1, 0);
        CDuMenuCtrlData* m = g_DuMenuMng.GetMenuCtrlData(id);
        ASSERT_NE(m, nullptr);
        // Character 12 of the padded id is the menu's digit, which picks the set of buttons to
        // check.
        const bool one = id[12] == '1';
        if (one) {
          EXPECT_EQ(m->GetButtonStatus(2) != DU_MENUCTRL_DISABLE, c.menu1Store) << c.closetItems;
        } else {
          EXPECT_EQ(m->GetButtonStatus(2) != DU_MENUCTRL_DISABLE, c.menu2PutAway) << c.closetItems;
          EXPECT_EQ(m->GetButtonStatus(4) != DU_MENUCTRL_DISABLE, c.menu2Store) << c.closetItems;
        }
        EXPECT_EQ(GetKeyLevel(), kKeyLevelLayoutMenu);
        g_DuMenuMng.DestroyDrawMenu(id);
        iw.frame(3);
        EXPECT_EQ(GetKeyLevel(), kKeyLevelLayout) << "closing restores layout mode's level";
      }
    }
  });
}

TEST(LayoutMenus, ButtonsCallTheRoom) {
  withLayout([](itemwindows::World& iw, World& w) {
    RoMyroom& r = w.room();
    w.put(1, kChest, 0, 0, 0, 0);
    // The last argument is the plant step; a non-zero step makes this a growing pot, which brings
    // up the question below.
    w.put(2, kPot, 3, 0, 0, 0, true, 2);
    w.frame();
    r.ChangeMode(1);
    r.m_Target = r.Furniture(1)->m_model;
    // Menu 2 button 1 lifts the target; button 2 puts it away; menu 1 button 3 ends layout.
    g_pRoMenuLayout2->OnKeyDown(5, 1);
    EXPECT_EQ(r.Furniture(1)->m_mode, 2);
    // Fixes the chest again, so the put-away request starts from a piece that is not lifted.
    r.Furniture(1)->ChangeMode(1);
    g_pRoMenuLayout2->OnKeyDown(5, 2);
    EXPECT_EQ(r.Furniture(1)->m_close_req, 1);
    // Storing all asks first while a pot grows, once for all.
    g_pRoMenuLayout2->OnKeyDown(5, 4);
    ASSERT_TRUE(g_pRoWndYesno->IsOpen());
    // The pot's flag is the telling one, since the chest's was already set by button 2.
    EXPECT_EQ(r.Furniture(2)->m_close_req, 0);
    g_pRoWndYesno->Close(1);
    EXPECT_EQ(r.Furniture(2)->m_close_req, 1);
    g_pRoMenuLayout1->OnKeyDown(5, 3);
    EXPECT_EQ(r.m_mode, 0);
    EXPECT_EQ(g_pRoMenuLayout1->last_key_level, static_cast<s32>(kKeyLevelPlay));
    iw.frame();
  });
}

}  // namespace layout_test
