// The use sub-menu, the discard, the battle menu's use controller, the sort window, the
// rearranging and the cast bar over the item windows' world and the window manager: the
// buttons by the item under the cursor, the use with target picking (the zone session's real
// targeting over a character of the test's own), an item replaced before the decision, the
// crystal's synthesis, the two discard questions, the sort and its request, the picks, swaps,
// merges and splits of the rearranging, the cast bar's count and place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/bytes/bytes.h"
#include "main/actor/actor.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/atelnet/atel_target.h"
#include "main/net/game_prot/game_prot.h"
#include "main/ui/game_status.h"
#include "main/windows/item/cast_time.h"
#include "main/windows/item/combine.h"
#include "main/windows/item/item_use_menu.h"
#include "tests/main/windows/item/windows_fixture.h"

namespace use_menu_test {
namespace {

using itemwindows::World;
using Sent = itemworld::World::Sent;

constexpr u16 kOwnIndex = 0x400;
constexpr u32 kOwnUnique = 0x1000;

// The inventory: money, potions in slot 3, the sword in 4, crystals (lock 5) in 5, the charm
// (property bit 15: discarded after a second question) in 6, a fish in 7.
void fill(World& w) {
  datapack::ItemRecord charm;
  charm.itemNo = 2;
  charm.kind = 1;
  charm.stackMax = 1;
  charm.sortKey = 65;
  charm.property = 0x8000;
  charm.name = charm.enName = "Charm";
  charm.fullName = "sample charm";
  itemtest::land(w.items->cache(), charm);
  itemworld::World& it = *w.items;
  it.put(0, 0, 0xFFFF, 100);
  it.put(0, 3, 0x1001, 5);
  it.put(0, 4, 0x4001);
  it.put(0, 5, 0x1010, 3, 5);
  it.put(0, 6, 2);
  it.put(0, 7, 0x1020);
  it.complete();
  w.frame(2);
  it.container(0).Sort(0, UG_ITEM_SORT_KIND);
}

// The list row of an inventory slot, or -1.
int rowOf(int slot) {
  for (int r = 0; r < g_pRoWndItem->m_idx; ++r)
    if (const GC_ITEM_DATA* d = g_pRoWndItem->GetIdxData(r); d && d->Head.ItemIndex == slot) return r;
  return -1;
}

// The inventory on a controller with its cursor on a slot's row.
CDuMenuCtrlData* inventoryAt(World& w, int slot, RoWndItemCtrl* ctrl = nullptr) {
  g_pRoWndItem->Open(ctrl);
  CDuMenuCtrlData* m = w.active(kInventoryMenuId);
  if (!m) return nullptr;
  const int row = rowOf(slot);
  EXPECT_GE(row, 0) << "slot " << slot;
  g_pRoWndItem->SetCurPos(0, row + 1);
  w.frame();
  return m;
}

// The use sub-menu for a slot: the inventory's OK on its row.
CDuMenuCtrlData* subMenu(World& w, int slot) {
  CDuMenuCtrlData* inventory = inventoryAt(w, slot);
  if (!inventory) return nullptr;
  inventory->OnKeyDown(5);
  return w.active(kItemUseMenuId);
}

// OK on the use button of a slot's sub-menu, and three frames; false without the sub-menu.
bool pressUse(World& w, int slot) {
  CDuMenuCtrlData* m = subMenu(w, slot);
  if (!m) return false;
  m->SetCursol(RoWndItemUse::kButtonUse, 0);
  w.sounds.clear();
  m->OnKeyDown(5);
  w.frame(3);
  return true;
}

std::vector<Sent> sentOf(World& w, unsigned command) {
  std::vector<Sent> out;
  for (Sent& s : w.items->sent())
    if (s.command == command) out.push_back(s);
  return out;
}

// The own character with a buffer and an actor, the zone session's targeting over it (the
// character the player controls), its game status as given; all put back with the scope.
struct Own {
  explicit Own(World& w, int status = 0) {
    savedInput_ = DuInputCtrlGetHooks();
    savedStatus_ = RoStatusGetHooks();
    AtelInstallTargetHooks();
    buff = new VmAtelBuff;
    buff->id = {kOwnIndex, kOwnUnique};
    buff->SetName(const_cast<char*>("Tester"));
    buff->actp = new VmActor;
    buff->actp->atel_work = buff;
    buff->ResFlag = 1;  // reported: a valid target
    buff->game_status = buff->server_statsu = static_cast<GAME_STATUS>(status);
    ActerBuffPtr[kOwnIndex] = buff;
    LoginActIndex = kOwnIndex;
    VmActor::control_actor = buff->actp;
    w.items->zone().ActIndex = kOwnIndex;
    w.items->zone().UniqueNo = kOwnUnique;
  }
  ~Own() {
    if (g_pDuInputCtrl) g_pDuInputCtrl->Init();
    VmActor::control_actor = nullptr;
    LoginActIndex = 0;
    delete ActerBuffPtr[kOwnIndex];
    ActerBuffPtr[kOwnIndex] = nullptr;
    DuInputCtrlSetHooks(savedInput_);
    RoStatusSetHooks(savedStatus_);
  }
  Own(const Own&) = delete;
  Own& operator=(const Own&) = delete;
  VmAtelBuff* buff = nullptr;

 private:
  DuInputCtrlHooks savedInput_;
  RoStatusHooks savedStatus_;
};

// Use is enabled for a loaded usable item (a crystal, a usable item, a fish), discard for an
// item that is not locked; the sub-menu goes when no item is under the cursor.
TEST(UseSubMenu, TheButtonsFollowTheItemUnderTheCursor) {
  struct Case {
    const char* what;
    int slot;
    bool use, discard;
  } cases[] = {
      {"potion", 3, true, true},     {"sword", 4, false, true}, {"locked crystals", 5, true, false},
      {"charm", 6, false, true},     {"fish", 7, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    itemwindows::withWindows([&](World& w) {
      fill(w);
      CDuMenuCtrlData* m = subMenu(w, c.slot);
      ASSERT_NE(m, nullptr);
      EXPECT_EQ(g_pRoWndItemUse->m_pID, g_pRoWndItem->GetCurData()) << "the list controller hands the item over";
      EXPECT_EQ(m->GetButtonStatus(RoWndItemUse::kButtonUse) == DU_MENUCTRL_DISABLE, !c.use);
      EXPECT_EQ(m->GetButtonStatus(RoWndItemUse::kButtonDiscard) == DU_MENUCTRL_DISABLE, !c.discard);
      w.items->empty(0, c.slot);
      w.items->complete();
      w.frame(4);
      if (g_pRoWndItem->GetCurData()) {
        EXPECT_TRUE(w.open(kItemUseMenuId));
      } else {
        EXPECT_FALSE(w.open(kItemUseMenuId)) << "no item under the cursor";
      }
    });
  }
}

// OK on use: the target picking for the item's target kinds, the item windows hidden meanwhile
// and the sub-menu gone; the picked target (here the player) gets the remembered slot's item
// and the cast bar opens; the windows come back with the inventory in front. An item the slot
// no longer holds at the decision is not used (beep). Picking refused by the input layer leaves
// the sub-menu gone and the windows as they were; cancel gives the focus back to the list.
TEST(UseSubMenu, UseOnAPickedTargetAndAnItemReplacedMeanwhile) {
  for (bool replaced : {false, true}) {
    SCOPED_TRACE(replaced ? "replaced" : "as picked");
    itemwindows::withWindows([&](World& w) {
      fill(w);
      Own own(w);
      ASSERT_TRUE(pressUse(w, 3));
      EXPECT_FALSE(w.open(kItemUseMenuId));
      EXPECT_FALSE(w.open(kInventoryMenuId)) << "hidden while picking";
      EXPECT_FALSE(w.open(kItemInfoMenuId));
      ASSERT_NE(g_pDuInputCtrl->m_pActionCallBack, nullptr) << "picking";
      if (replaced) w.items->put(0, 3, 0x1002, 2);
      w.sounds.clear();
      g_pDuInputCtrl->ExecTargetAction();
      w.frame(3);
      const std::vector<Sent> uses = sentOf(w, GP_CLI_COMMAND_ITEM_USE);
      if (replaced) {
        EXPECT_TRUE(uses.empty());
        EXPECT_EQ(w.sounds, "b");
        EXPECT_FALSE(w.open(kCastTimeMenuId));
      } else {
        ASSERT_EQ(uses.size(), 1u);
        EXPECT_EQ(uses[0].bytes[14], 3) << "the slot";
        EXPECT_EQ(le::load32(&uses[0].bytes[4]), kOwnUnique);
        EXPECT_TRUE(w.open(kCastTimeMenuId));
      }
      EXPECT_TRUE(w.open(kInventoryMenuId)) << "shown again";
      EXPECT_EQ(g_DuMenuMng.m_pCurMCD, g_DuMenuMng.GetMenuCtrlData(kInventoryMenuId));
    });
  }
  itemwindows::withWindows([](World& w) {
    fill(w);  // the fixture's targeting has nobody to pick
    ASSERT_TRUE(pressUse(w, 3));
    EXPECT_FALSE(w.open(kItemUseMenuId));
    EXPECT_TRUE(w.open(kInventoryMenuId)) << "as it was";
    CDuMenuCtrlData* m = subMenu(w, 3);
    ASSERT_NE(m, nullptr);
    g_pRoWndItemUse->OnKeyDown(6, 0);
    w.frame(3);
    EXPECT_FALSE(w.open(kItemUseMenuId));
    EXPECT_EQ(g_DuMenuMng.m_pCurMCD, g_DuMenuMng.GetMenuCtrlData(kInventoryMenuId));
  });
}

// A crystal's use opens the synthesis when the game status allows it and the inventory has a
// free slot (the sub-menu goes); otherwise the beep and the sub-menu stays.
TEST(UseSubMenu, ACrystalOpensTheSynthesisOrBeeps) {
  struct Case {
    const char* what;
    int status;
    bool full;
    bool opens;
  } cases[] = {{"idle", 0, false, true}, {"resting", kGStatCamp, false, false}, {"no free slot", 0, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    itemwindows::withWindows([&](World& w) {
      fill(w);
      Own own(w, c.status);
      if (c.full)  // every slot but money's and the five filled ones (the capacity is 30)
        for (int s = 1; s < 30; ++s)
          if (s < 3 || s > 7) w.items->put(0, s, 1, 1);
      w.items->complete();
      w.frame(2);
      ASSERT_TRUE(pressUse(w, 5));
      EXPECT_EQ(w.open(kCombineMenuId), c.opens);
      EXPECT_EQ(w.open(kItemUseMenuId), !c.opens);
      EXPECT_EQ(w.sounds.find('b') != std::string::npos, !c.opens);
      if (c.opens) {
        EXPECT_EQ(g_pRoWndCombine->m_cidx, 5);
        EXPECT_EQ(g_pRoWndCombine->m_citem, 0x1010);
      }
    });
  }
}

// Discard: the question of the shared yes/no window; an item with property bit 14 or 15 is
// asked about again in the yes/no dialog; a yes to the last question throws the whole stack
// away and the sub-menu goes; a no to either keeps it, and so does a slot that holds another
// item by the time of the answer.
TEST(UseSubMenu, DiscardAsksOnceOrTwiceAndThrowsTheWholeStack) {
  struct Case {
    const char* what;
    int slot;
    bool first;
    int second;      // -1: not asked
    bool replaced;   // the slot holds another item before the answer
    u32 dumped;      // the stack thrown away; 0 none
  } cases[] = {
      {"potions: yes", 3, true, -1, false, 5},
      {"potions: no", 3, false, -1, false, 0},
      {"charm: yes, yes", 6, true, 1, false, 1},
      {"charm: yes, no", 6, true, 0, false, 0},
      {"potions replaced: yes", 3, true, -1, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    itemwindows::withWindows([&](World& w) {
      fill(w);
      CDuMenuCtrlData* m = subMenu(w, c.slot);
      ASSERT_NE(m, nullptr);
      m->SetCursol(RoWndItemUse::kButtonDiscard, 0);
      m->OnKeyDown(5);
      ASSERT_NE(w.active(kObMenuYesNoMenuId), nullptr) << "the first question";
      if (c.replaced) w.items->put(0, c.slot, 0x1002, 2);
      g_pObMenuMenuYN->OnKeyDown(5, c.first ? 1 : 2);
      w.frame(2);
      EXPECT_EQ(w.w->common.IsOpen(), c.second >= 0) << "the second question";
      if (c.second >= 0) w.w->common.Close(static_cast<char>(c.second));
      w.frame(3);
      const std::vector<Sent> dumps = sentOf(w, GP_CLI_COMMAND_ITEM_DUMP);
      if (c.dumped) {
        ASSERT_EQ(dumps.size(), 1u);
        EXPECT_EQ(le::load32(&dumps[0].bytes[4]), c.dumped);
        EXPECT_EQ(dumps[0].bytes[8], 0) << "the inventory";
        EXPECT_EQ(dumps[0].bytes[9], c.slot);
        EXPECT_FALSE(w.open(kItemUseMenuId));
      } else {
        EXPECT_TRUE(dumps.empty());
      }
    });
  }
}

// The battle menu's list shows crystals, usable items and fish only; OK on a usable item starts
// the use (here refused by the targeting) with the click, cancel closes the list.
TEST(UseController, ListsOnlyUsableItems) {
  itemwindows::withWindows([](World& w) {
    fill(w);
    g_pRoWndItem->Open(g_pItemCtrlUse);
    ASSERT_NE(w.active(kInventoryMenuId), nullptr);
    std::vector<u16> listed;
    for (int r = 0; r < g_pRoWndItem->m_idx; ++r) {
      listed.push_back(g_pRoWndItem->GetIdxData(r)->Head.ItemNo);
      EXPECT_EQ(static_cast<u32>(g_pRoWndItem->m_item[r].m_color[1]), kItemRowUsable);
    }
    EXPECT_EQ(listed, (std::vector<u16>{0x1001, 0x1010, 0x1020}));
    g_pRoWndItem->SetCurPos(0, rowOf(3) + 1);
    w.frame();
    w.sounds.clear();
    g_DuMenuMng.GetMenuCtrlData(kInventoryMenuId)->OnKeyDown(5);
    EXPECT_EQ(w.sounds, "k");
    g_DuMenuMng.GetMenuCtrlData(kInventoryMenuId)->OnKeyDown(6);
    w.frame(3);
    EXPECT_FALSE(w.open(kInventoryMenuId));
  });
}

// Sort: a yes asks the server to merge the stacks of the inventory and sorts it by kind; a no
// does neither. Rearrange opens the list with the rearranging controller in front.
TEST(SortWindow, SortAsksFirstAndRearrangeOpensTheMoveController) {
  for (bool yes : {true, false}) {
    SCOPED_TRACE(yes);
    itemwindows::withWindows([&](World& w) {
      fill(w);
      ASSERT_NE(inventoryAt(w, 3), nullptr);
      ASSERT_TRUE(w.open(kItemSortMenuId)) << "beside the inventory";
      EXPECT_EQ(g_pRoWndItemSort->m_data, g_pUgItemProperty);
      EXPECT_EQ(g_pRoWndItemSort->m_ctrl, g_pItemCtrlMove);
      w.items->container(0).SortSet(0, UG_ITEM_SORT_NONE);
      g_pRoWndItemSort->OnKeyDown(5, RoWndItemSort::kButtonSort);
      ASSERT_NE(w.active(kObMenuYesNoMenuId), nullptr);
      g_pObMenuMenuYN->OnKeyDown(5, yes ? 1 : 2);
      w.frame(3);
      const std::vector<Sent> stacks = sentOf(w, GP_CLI_COMMAND_ITEM_STACK);
      ASSERT_EQ(stacks.size(), yes ? 1u : 0u);
      if (yes) {
        EXPECT_EQ(le::load32(&stacks[0].bytes[4]), 0u) << "the inventory";
        EXPECT_EQ(w.items->container(0).m_SortKey, UG_ITEM_SORT_KIND);
        EXPECT_EQ(g_DuMenuMng.m_pCurMCD, g_DuMenuMng.GetMenuCtrlData(kInventoryMenuId));
      }
      g_pRoWndItemSort->OnKeyDown(5, RoWndItemSort::kButtonArrange);
      w.frame(2);
      EXPECT_EQ(g_pRoWndItem->m_ctrl, g_pItemCtrlMove);
      EXPECT_EQ(g_DuMenuMng.m_pCurMCD, g_DuMenuMng.GetMenuCtrlData(kInventoryMenuId));
    });
  }
}

// Rearranging: OK picks a row (marked), OK on another swaps the two rows (and merges them on
// the server when they hold the same item), OK twice on a stack splits one off to slot 82, a
// single item picked twice only ends the pick; cancel drops a pick, or goes back to the list.
TEST(MoveController, PicksSwapsMergesAndSplits) {
  struct Case {
    const char* what;
    int first, second;  // slots picked (-1: cancel instead)
    bool swapped;
    std::vector<u8> move;  // count, from category, to category, from slot, to slot; empty: none
  } cases[] = {
      {"two items", 3, 4, true, {}},
      {"one item twice: a merge", 3, 9, true, {5, 0, 0, 3, 9}},
      {"a stack twice: a split", 3, 3, false, {1, 0, 0, 3, 82}},
      {"a single item twice", 4, 4, false, {}},
      {"a pick dropped", 3, -1, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    itemwindows::withWindows([&](World& w) {
      fill(w);
      w.items->put(0, 9, 0x1001, 2);
      w.items->complete();
      w.frame(2);
      CDuMenuCtrlData* m = inventoryAt(w, c.first, g_pItemCtrlMove);
      ASSERT_NE(m, nullptr);
      auto* move = static_cast<RoWndItemCtrlMove*>(g_pItemCtrlMove);
      const int a = rowOf(c.first);
      const int b = c.second >= 0 ? rowOf(c.second) : -1;
      const UG_SORT_TBL before_a = w.items->container(0).Row(a + 1), before_b = w.items->container(0).Row((b < 0 ? a : b) + 1);
      w.sounds.clear();
      m->OnKeyDown(5);
      EXPECT_EQ(move->m_select, 1);
      EXPECT_EQ(move->m_itemidx, c.first);
      w.frame();
      EXPECT_EQ(static_cast<u32>(g_pRoWndItem->m_item[a].m_color[1]), kItemRowPicked);
      if (c.second >= 0) {
        g_pRoWndItem->SetCurPos(0, b + 1);
        w.frame();
        m->OnKeyDown(5);
        EXPECT_EQ(w.sounds, "kk") << "every OK clicks";
      } else {
        m->OnKeyDown(6);
      }
      EXPECT_EQ(move->m_select, 0);
      const std::vector<Sent> moves = sentOf(w, GP_CLI_COMMAND_ITEM_MOVE);
      if (c.move.empty()) {
        EXPECT_TRUE(moves.empty());
      } else {
        ASSERT_EQ(moves.size(), 1u);
        const std::vector<u8>& r = moves[0].bytes;
        EXPECT_EQ((std::vector<u8>{static_cast<u8>(le::load32(&r[4])), r[8], r[9], r[10], r[11]}), c.move);
      }
      const UG_SORT_TBL after_a = w.items->container(0).Row(a + 1);
      EXPECT_EQ(after_a.ItemIndex, c.swapped ? before_b.ItemIndex : before_a.ItemIndex);
    });
  }
  itemwindows::withWindows([](World& w) {
    fill(w);
    CDuMenuCtrlData* m = inventoryAt(w, 3, g_pItemCtrlMove);
    ASSERT_NE(m, nullptr);
    m->OnKeyDown(6);
    w.frame(2);
    EXPECT_EQ(g_pRoWndItem->m_ctrl, g_pItemCtrlList) << "back to the list";
    EXPECT_EQ(g_DuMenuMng.m_pCurMCD, g_DuMenuMng.GetMenuCtrlData(kItemSortMenuId));
  });
}

// The cast bar counts t x 20 frame steps, fills meanwhile and closes itself when the count is
// spent (a cast time of 0 the frame after it opened); it stands under the gauge window while
// that is open; opening it again restarts the count.
TEST(CastBar, CountsFillsClosesAndStandsUnderTheGauge) {
  itemwindows::withWindows([](World& w) {
    CDuCastTime& bar = w.w->castTime;
    bar.OpenCastTime(3);
    EXPECT_EQ(bar.m_casttime, 60.0f);
    w.frame(30);
    ASSERT_TRUE(w.open(kCastTimeMenuId));
    EXPECT_FLOAT_EQ(bar.m_percent, 0.5f);
    CDuMenuCtrlData* m = g_DuMenuMng.GetMenuCtrlData(kCastTimeMenuId);
    EXPECT_EQ(m->m_LocX, 16);
    EXPECT_EQ(m->m_LocY, 47);
    g_DuMenuMng.CreateDrawMenu(kGaugeMenuId, 1, 0);
    w.frame();
    EXPECT_EQ(m->m_LocY, 94) << "under the gauge window";
    bar.OpenCastTime(3);
    w.frame(40);
    EXPECT_TRUE(w.open(kCastTimeMenuId)) << "restarted";
    w.frame(25);
    EXPECT_FALSE(w.open(kCastTimeMenuId));
    EXPECT_FLOAT_EQ(bar.m_percent, 1.0f);
    bar.OpenCastTime(0);
    w.frame();
    EXPECT_TRUE(w.open(kCastTimeMenuId) || bar.m_curtime <= 0.0f);
    w.frame(3);
    EXPECT_FALSE(w.open(kCastTimeMenuId)) << "a cast time of 0 closes at once";
  });
}

}  // namespace
}  // namespace use_menu_test
