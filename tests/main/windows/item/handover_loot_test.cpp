// The hand-over to a server character and the treasure pool over the item windows' fixture.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "main/net/game_cli/gc_trophy.h"
#include "main/windows/item/handover.h"
#include "main/windows/item/loot.h"
#include "tests/main/windows/item/windows_fixture.h"

namespace handover_loot_test {
namespace {

using itemwindows::World;

constexpr u32 kOwn = 0x1000, kGuide = 0x01000010;
constexpr u16 kOwnIndex = 0x400, kGuideIndex = 0x10;

// The hand-over request as sent: "unique index n: slot x count ...".
std::string transfer(const itemworld::World::Sent& s) {
  auto at32 = [&](int o) {
    u32 v = 0;
    std::memcpy(&v, s.bytes.data() + o, 4);
    return v;
  };
  u16 index = 0;
  std::memcpy(&index, s.bytes.data() + 58, 2);
  std::string out = std::to_string(at32(4)) + " " + std::to_string(index) + " " + std::to_string(s.bytes[60]) + ":";
  for (int i = 0; i < s.bytes[60] && i < 10; ++i)
    out += " " + std::to_string(s.bytes[48 + i]) + "x" + std::to_string(at32(8 + 4 * i));
  return out;
}

struct HandOverScene {
  explicit HandOverScene(World& w) : w(w) {
    itemwindows::putCharacter(kOwnIndex, kOwn, 0.0f);
    itemwindows::putCharacter(kGuideIndex, kGuide, 3.0f);
    w.items->zone().ActIndex = kOwnIndex;
    w.items->zone().UniqueNo = kOwn;
    w.items->put(0, 0, 0xFFFF, 5000);
    w.items->put(0, 3, 0x1001, 12);
    w.items->put(0, 4, 0x4001, 1);
    w.items->complete();
    g_pDuHandOver->HandOverStart({kGuideIndex, kGuide});
    w.frame(2);
    m = g_DuMenuMng.GetMenuCtrlData(kHandOverMenuId);
    w.items->sent();
  }
  ~HandOverScene() {
    for (u16 i : {kOwnIndex, kGuideIndex}) {
      if (ActerBuffPtr[i]) delete ActerBuffPtr[i]->actp;
      delete ActerBuffPtr[i];
      ActerBuffPtr[i] = nullptr;
    }
  }
  // Picks for the place of a button.
  void pick(int button, u8 slot, u16 itemNo, int count) {
    m->SetCursol(static_cast<short>(button), 0);
    g_pDuHandOver->OnDrawCalc(1);
    g_pDuHandOver->SetItem(slot, itemNo, count);
  }
  std::vector<std::string> sent() {
    std::vector<std::string> out;
    for (const auto& s : w.items->sent())
      if (s.command == GP_CLI_COMMAND_ITEM_TRANSFER) out.push_back(transfer(s));
    return out;
  }
  World& w;
  CDuMenuCtrlData* m = nullptr;
};

// Picking the same inventory slot for a second place moves it there, for its own place again
// removes it; the request carries the places in order behind the money, the window closes once
// it is queued.
TEST(HandOver, PicksAndTheRequest) {
  itemwindows::withWindows([](World& w) {
    HandOverScene s(w);
    ASSERT_NE(s.m, nullptr);
    CDuHandOver& h = *g_pDuHandOver;
    s.pick(1, 3, 0x1001, 5);
    s.pick(2, 3, 0x1001, 4);
    EXPECT_EQ(h.m_item[1].itemNo, 0) << "moved";
    EXPECT_EQ(h.m_item[2].count, 4);
    EXPECT_EQ(h.IsItemSelected(3), 4);
    s.pick(2, 3, 0x1001, 4);
    EXPECT_EQ(h.IsItemSelected(3), 0) << "removed from its own place";
    w.sounds.clear();
    h.OnKeyDown(5, CDuHandOver::kButtonHand);
    EXPECT_EQ(w.sounds, "b") << "nothing offered";
    EXPECT_TRUE(s.sent().empty());
    s.pick(2, 3, 0x1001, 4);
    s.pick(5, 4, 0x4001, 1);
    CDuHandOver::HoMoneyCallBack(300, nullptr);
    h.OnKeyDown(5, CDuHandOver::kButtonHand);
    EXPECT_EQ(s.sent(), (std::vector<std::string>{"16777232 16 3: 0x300 3x4 4x1"}));
    w.frame(2);
    EXPECT_FALSE(w.open(kHandOverMenuId));
    EXPECT_FALSE(w.open(kInventoryMenuId));
  });
}

// Money alone travels as one element; a money entry of 0 clears it; entry 9 never travels; the
// window closes without sending when the character is out of reach.
TEST(HandOver, MoneyEntryNineAndReach) {
  itemwindows::withWindows([](World& w) {
    HandOverScene s(w);
    CDuHandOver& h = *g_pDuHandOver;
    CDuHandOver::HoMoneyCallBack(0, nullptr);
    EXPECT_FALSE(h.SendTheseHandOver());
    h.m_item[9] = {0x1001, 3, 2};  // never filled by the window itself
    CDuHandOver::HoMoneyCallBack(70, nullptr);
    EXPECT_TRUE(h.SendTheseHandOver());
    EXPECT_EQ(s.sent(), (std::vector<std::string>{"16777232 16 1: 0x70"}));
    h.m_id = {kGuideIndex, kGuide};
    ActerBuffPtr[kGuideIndex]->actp->pos[0] = 9.0f;
    w.frame(2);
    EXPECT_FALSE(w.open(kHandOverMenuId));
    EXPECT_TRUE(s.sent().empty());
  });
}

// Rows of the hand-over list: the chat-group items and equipped slots grey, offered marked.
TEST(HandOver, ItemRowColours) {
  itemwindows::withWindows([](World& w) {
    HandOverScene s(w);
    w.equippedSlot = 4;
    GC_ITEM_DATA& potion = w.items->zone().ItemSys.ItemTbl[0][3];
    GC_ITEM_DATA& sword = w.items->zone().ItemSys.ItemTbl[0][4];
    GC_ITEM_DATA& link = w.items->put(0, 5, 513);
    EXPECT_EQ(g_pItemCtrlHandover->DispFilter(&potion, nullptr), kItemRowNormal);
    EXPECT_EQ(g_pItemCtrlHandover->DispFilter(&sword, nullptr), kItemRowDisabled);
    EXPECT_EQ(g_pItemCtrlHandover->DispFilter(&link, nullptr), kItemRowDisabled);
    s.pick(1, 3, 0x1001, 2);
    EXPECT_EQ(g_pItemCtrlHandover->DispFilter(&potion, nullptr), kItemRowPicked);
  });
}

// ---- the treasure pool -------------------------------------------------------------------------

GC_TROPHY& poolEntry(World& w, int i, u16 itemNo, u32 time, s16 point = 0) {
  GC_TROPHY& t = w.items->zone().ItemSys.TrophyTbl[i];
  t = GC_TROPHY{};
  t.Use = 2;
  t.Item.Head.ItemNo = itemNo;
  t.Item.Head.stack = 1;
  t.itemUpdateTime = time;
  t.Point = point;
  return t;
}

// Rows oldest first, equal times in pool order; the cursor cannot rest below the last row; the
// window closes by itself when the pool empties.
TEST(Loot, RowsCursorAndEmptying) {
  itemwindows::withWindows([](World& w) {
    poolEntry(w, 0, 0x1001, 30);
    poolEntry(w, 3, 0x1002, 10);
    poolEntry(w, 5, 0x4001, 30);
    poolEntry(w, 7, 0x3005, 20);
    g_pDuLoot->OpenLoot();
    w.frame(2);
    ASSERT_TRUE(w.open(kLootMenuId));
    std::vector<int> order;
    for (int r = 0; r < g_pDuLoot->m_max; ++r) order.push_back(g_pDuLoot->m_data[r].slotNo);
    EXPECT_EQ(order, (std::vector<int>{3, 7, 0, 5}));
    CDuMenuCtrlData* m = g_DuMenuMng.GetMenuCtrlData(kLootMenuId);
    m->SetCursol(8, 0);
    w.frame();
    EXPECT_EQ(m->m_CursolNum, 4) << "back on the last row";
    EXPECT_EQ(g_pDuLoot->GetCurLootSlotNo(), 5);
    for (int i : {0, 3, 5, 7}) w.items->zone().ItemSys.TrophyTbl[i].Use = 3;
    w.frame(2);
    EXPECT_FALSE(w.open(kLootMenuId));
  });
}

// Roll and pass from the row's menu: a rolled row may still be passed (roll disabled), a passed
// row beeps; no free inventory slot gives error 124; a changed row closes the menu.
TEST(Loot, RollPassAndTheMenu) {
  itemwindows::withWindows([](World& w) {
    poolEntry(w, 0, 0x1001, 10);
    poolEntry(w, 1, 0x1002, 20, 512);
    poolEntry(w, 2, 0x4001, 30, -1);
    g_pDuLoot->OpenLoot();
    w.frame(2);
    CDuMenuCtrlData* m = g_DuMenuMng.GetMenuCtrlData(kLootMenuId);
    ASSERT_NE(m, nullptr);
    w.items->sent();
    w.sounds.clear();
    m->SetCursol(3, 0);
    w.frame();
    g_pDuLoot->OnKeyDown(5, 3);
    EXPECT_EQ(w.sounds, "b") << "a pass cannot be taken back";
    m->SetCursol(2, 0);
    w.frame();
    g_pDuLoot->OnKeyDown(5, 2);
    w.frame(2);
    CDuMenuCtrlData* menu = g_DuMenuMng.GetMenuCtrlData(kLootMenuMenuId);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetButtonStatus(1), DU_MENUCTRL_DISABLE) << "rolled already";
    g_pDuLootMenu->OnKeyDown(5, CDuLootMenu::kButtonPass);
    auto sent = w.items->sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].command, GP_CLI_COMMAND_TROPHY_ABSENCE);
    w.frame(2);
    EXPECT_FALSE(w.open(kLootMenuMenuId));
    // Rolling with a full inventory.
    for (int i = 1; i < 30; ++i) w.items->put(0, i, 1);
    m->SetCursol(1, 0);
    w.frame();
    g_pDuLoot->OnKeyDown(5, 1);
    w.frame(2);
    ASSERT_TRUE(w.open(kLootMenuMenuId));
    g_pDuLootMenu->OnKeyDown(5, CDuLootMenu::kButtonRoll);
    EXPECT_TRUE(w.items->sent().empty()) << "error 124 instead";
    w.frame(2);
    // The row under the menu changes: it closes.
    for (int i = 1; i < 30; ++i) w.items->empty(0, i);
    g_pDuLoot->OnKeyDown(5, 1);
    w.frame(2);
    ASSERT_TRUE(w.open(kLootMenuMenuId));
    w.items->zone().ItemSys.TrophyTbl[0].Item.Head.ItemNo = 0x1002;
    w.frame(2);
    EXPECT_FALSE(w.open(kLootMenuMenuId));
    g_pDuLoot->CloseLoot();
    w.frame(2);
  });
}

}  // namespace
}  // namespace handover_loot_test
