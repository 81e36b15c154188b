// The storage window beside the inventory over the item windows' fixture: the controller pairs
// each storage opens with, the moves through the quantity selector (slot 82 of the other side),
// what is greyed (a full target, furniture into the closet, laid-out pieces), the refused OKs,
// the rearranging's split rule, the closet's option key, and the way back from the inventory's
// rearranging beside the closet.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/bytes/bytes.h"
#include "main/windows/item/bank.h"
#include "main/windows/item/item_ctrl.h"
#include "main/windows/item/room_item.h"
#include "tests/main/windows/item/windows_fixture.h"

namespace bank_test {
namespace {

using itemwindows::World;
using Sent = itemworld::World::Sent;

constexpr u16 kPotion = 0x1001, kVest = 0x3005, kTable = 0x1030, kPot = 0x1031, kSeed = 0x1032;

// The storage window in the manager, and its object in its global for the scope.
struct Bank {
  Bank() : saved(g_pRoWndBank) { g_pRoWndBank = &bank; }
  ~Bank() { g_pRoWndBank = saved; }
  Bank(const Bank&) = delete;
  Bank& operator=(const Bank&) = delete;
  RoWndBank* saved;
  RoWndBank bank;
};

std::vector<uitest::MenuRow> bankRows() {
  return {{kStorageMenuId, DuPrimitiveOf(&g_pRoWndBank), 0x10002 | 0x8, 0x01, 1, 0, 0,
           itemwindows::layout(kStorageMenuId, 300, 48, 200, 190, 10), true}};
}

void withBank(const std::function<void(World&)>& body) {
  uitest::onElementHeapLogged([&] {
    Bank b;
    World w(true, bankRows());
    body(w);
  });
}

// Money, a stack of potions and the vest in the inventory; money, a laid-out table, a table put
// away, a stack of seeds and a pot in the room storage; money in the closet.
void fill(World& w) {
  itemworld::World& it = *w.items;
  it.put(0, 0, 0xFFFF, 100);
  it.put(0, 1, kPotion, 5);
  it.put(0, 2, kVest);
  it.put(1, 0, 0xFFFF, 0);
  it.put(1, 1, kTable).Data[1] = kRoomItemLayoutFlg;
  it.put(1, 2, kTable);
  it.put(1, 3, kSeed, 1);
  it.put(1, 4, kPot);
  it.put(2, 0, 0xFFFF, 0);
  it.complete();
  w.frame(2);
  for (int c = 0; c < 3; ++c) it.container(c).Sort(0, UG_ITEM_SORT_KIND);
}

std::vector<Sent> moves(World& w) {
  std::vector<Sent> out;
  for (Sent& s : w.items->sent())
    if (s.command == GP_CLI_COMMAND_ITEM_MOVE) out.push_back(s);
  return out;
}
// count, from category, to category, from slot, to slot
std::vector<u32> fields(const Sent& s) {
  const std::vector<u8>& r = s.bytes;
  return {le::load32(&r[4]), r[8], r[9], r[10], r[11]};
}

// The row of a list that shows `slot`, -1 when none.
template <class List>
int rowOf(List& list, int slot) {
  for (int r = 0; r < list.m_idx; ++r) {
    const auto* item = static_cast<const GC_ITEM_DATA*>(list.m_item[r].m_user);
    if (item && item->Head.ItemIndex == slot) return r;
  }
  return -1;
}
template <class List>
u32 colourOf(List& list, int slot) {
  const int r = rowOf(list, slot);
  return r < 0 ? 0 : static_cast<u32>(list.m_item[r].m_color[1]);
}

// Opens the storage on `ctrl` and makes `id` (the storage list or the inventory) current with its
// cursor on `slot`; the instance, null when it did not get there.
CDuMenuCtrlData* openAt(World& w, RoWndItemCtrl* ctrl, const char* id, int slot) {
  g_pRoWndBank->Open(ctrl);
  w.frame(2);
  CDuMenuCtrlData* m = g_DuMenuMng.GetMenuCtrlData(id);
  if (!m) return nullptr;
  g_DuMenuMng.ActiveDrawMenu(m, 1);
  if (!w.active(id)) return nullptr;
  RoWndList* list = id == std::string(kStorageMenuId) ? static_cast<RoWndList*>(g_pRoWndBank) : g_pRoWndItem;
  const int r = list == g_pRoWndBank ? rowOf(*g_pRoWndBank, slot) : rowOf(*g_pRoWndItem, slot);
  if (r < 0) return nullptr;
  list->SetCurPos(0, r + 1);
  w.frame();
  return m;
}

TEST(Storage, EachStorageOpensWithItsControllerPair) {
  struct Case {
    RoWndItemCtrl* (*ctrl)();
    RoWndItemCtrl* (*inventory)();
    UgItem* (*data)();
  } cases[] = {
      {[] { return static_cast<RoWndItemCtrl*>(nullptr); }, [] { return static_cast<RoWndItemCtrl*>(g_pBankCtrl); },
       [] { return g_pUgItemMyroom; }},
      {[] { return g_pMyroomBankCtrl; }, [] { return static_cast<RoWndItemCtrl*>(g_pBankCtrl); }, [] { return g_pUgItemMyroom; }},
      {[] { return g_pClosetBankCtrl; }, [] { return static_cast<RoWndItemCtrl*>(g_pClosetCtrl); }, [] { return g_pUgItemCloset; }},
  };
  for (const Case& c : cases) {
    withBank([&](World& w) {
      fill(w);
      g_pRoWndBank->Open(c.ctrl());
      w.frame(2);
      EXPECT_TRUE(w.open(kStorageMenuId));
      EXPECT_TRUE(w.open(kInventoryMenuId)) << "the inventory stands beside it";
      EXPECT_EQ(g_pRoWndBank->m_ctrl, c.ctrl() ? c.ctrl() : g_pMyroomBankCtrl);
      EXPECT_EQ(g_pRoWndItem->m_ctrl, c.inventory());
      EXPECT_EQ(g_pRoWndBank->m_data, c.data());
      g_pRoWndBank->Close();
      w.frame(2);
      EXPECT_FALSE(w.open(kStorageMenuId));
      EXPECT_FALSE(w.open(kInventoryMenuId)) << "and goes with it";
    });
  }
}

// OK opens the quantity selector over the item's count with the side's move; its answer moves
// that many to slot 82 of the other side and ends the pick.
TEST(Storage, MovesGoThroughTheQuantitySelectorToSlot82) {
  struct Case {
    const char* what;
    RoWndItemCtrl* (*ctrl)();
    const char* window;
    int slot;
    CDuItemCtrl::Callback move;
    std::vector<u32> sent;  // for an answer of 2
  } cases[] = {
      {"inventory to the room", [] { return g_pMyroomBankCtrl; }, kInventoryMenuId, 1, PropertyToMyroom, {2, 0, 1, 1, 82}},
      {"inventory to the closet", [] { return g_pClosetBankCtrl; }, kInventoryMenuId, 1, PropertyToCloset, {2, 0, 2, 1, 82}},
      {"room to the inventory", [] { return g_pMyroomBankCtrl; }, kStorageMenuId, 3, MyroomToProperty, {2, 1, 0, 3, 82}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    withBank([&](World& w) {
      fill(w);
      w.items->put(1, 3, kSeed, 4);
      w.items->complete();
      w.frame();
      CDuMenuCtrlData* m = openAt(w, c.ctrl(), c.window, c.slot);
      ASSERT_NE(m, nullptr);
      w.sounds.clear();
      m->OnKeyDown(5);
      w.frame();
      EXPECT_EQ(w.sounds, "k");
      ASSERT_TRUE(w.open(kItemCtrlMenuId));
      EXPECT_EQ(g_pDuItemCtrl->m_call, c.move);
      EXPECT_EQ(g_pDuItemCtrl->m_max, c.slot == 1 ? 5 : 4);
      const u32 picked = c.window == std::string(kStorageMenuId) ? colourOf(*g_pRoWndBank, c.slot)
                                                                 : colourOf(*g_pRoWndItem, c.slot);
      EXPECT_EQ(picked, kItemRowPicked);
      g_pDuItemCtrl->m_call(2, g_pDuItemCtrl->m_user);
      const std::vector<Sent> sent = moves(w);
      ASSERT_EQ(sent.size(), 1u);
      EXPECT_EQ(fields(sent[0]), c.sent);
      w.frame();
      const u32 after = c.window == std::string(kStorageMenuId) ? colourOf(*g_pRoWndBank, c.slot)
                                                                : colourOf(*g_pRoWndItem, c.slot);
      EXPECT_EQ(after, kItemRowNormal) << "the pick ended";
    });
  }
  // A count of 0 (the selector cancelled) sends nothing.
  withBank([](World& w) {
    fill(w);
    CDuMenuCtrlData* m = openAt(w, g_pMyroomBankCtrl, kInventoryMenuId, 1);
    ASSERT_NE(m, nullptr);
    m->OnKeyDown(5);
    PropertyToMyroom(0, g_pDuItemCtrl->m_user);
    EXPECT_TRUE(moves(w).empty());
    EXPECT_EQ(g_pBankCtrl->m_select, 0);
  });
}

// Furniture and pots go into the room storage but not the closet; laid-out pieces stay in the
// room storage (grey, OK refused); a full other side greys the list and beeps.
TEST(Storage, GreyRowsAndRefusals) {
  withBank([](World& w) {
    fill(w);
    w.items->put(0, 3, kTable);
    w.items->put(0, 4, kPot);
    w.items->complete();
    w.frame();
    w.items->container(0).Sort(0, UG_ITEM_SORT_KIND);
    g_pRoWndBank->Open(g_pClosetBankCtrl);
    w.frame(2);
    EXPECT_EQ(colourOf(*g_pRoWndItem, 3), kItemRowDisabled) << "furniture is not for the closet";
    EXPECT_EQ(colourOf(*g_pRoWndItem, 4), kItemRowDisabled) << "nor a pot";
    EXPECT_EQ(colourOf(*g_pRoWndItem, 1), kItemRowNormal);
    g_pRoWndBank->Close();
    w.frame(2);

    g_pRoWndBank->Open(g_pMyroomBankCtrl);
    w.frame(2);
    EXPECT_EQ(colourOf(*g_pRoWndItem, 3), kItemRowNormal) << "the room storage takes furniture";
    EXPECT_EQ(colourOf(*g_pRoWndBank, 1), kItemRowDisabled) << "the laid-out table";
    EXPECT_EQ(colourOf(*g_pRoWndBank, 2), kItemRowNormal) << "the table put away";
    g_pRoWndBank->Close();
    w.frame(2);

    CDuMenuCtrlData* m = openAt(w, g_pMyroomBankCtrl, kStorageMenuId, 1);
    ASSERT_NE(m, nullptr);
    m->OnKeyDown(5);
    w.frame();
    EXPECT_FALSE(w.open(kItemCtrlMenuId)) << "OK on a laid-out piece is refused";
    EXPECT_TRUE(moves(w).empty());
  });
  // A full inventory greys the whole storage list; a full room storage the inventory's.
  withBank([](World& w) {
    fill(w);
    for (int s = 3; s < 30; ++s) w.items->put(0, s, kVest);
    w.items->complete();
    w.frame();
    CDuMenuCtrlData* m = openAt(w, g_pMyroomBankCtrl, kStorageMenuId, 3);
    ASSERT_NE(m, nullptr);
    for (int s : {2, 3, 4}) EXPECT_EQ(colourOf(*g_pRoWndBank, s), kItemRowDisabled) << s;
    m->OnKeyDown(5);
    w.frame();
    EXPECT_FALSE(w.open(kItemCtrlMenuId));
    // The controller itself beeps when asked while the inventory is full.
    w.sounds.clear();
    g_pMyroomBankCtrl->OnKey(5, 1, 0, gcItemIndex(1, 3));
    EXPECT_EQ(w.sounds, "b");
  });
}

// Rearranging the same row twice splits one off a stack: in the room storage also from a stack
// of one, in the inventory only from two or more.
TEST(Storage, RearrangingSplitsByTheSidesRule) {
  struct Case {
    const char* what;
    bool room;
    u32 stack;
    std::vector<std::vector<u32>> sent;
  } cases[] = {
      {"room storage, one", true, 1, {{1, 1, 1, 3, 82}}},
      {"room storage, four", true, 4, {{1, 1, 1, 3, 82}}},
      {"inventory, one", false, 1, {}},
      {"inventory, four", false, 4, {{1, 0, 0, 3, 82}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    withBank([&](World& w) {
      fill(w);
      w.items->put(c.room ? 1 : 0, 3, kSeed, c.stack);
      w.items->complete();
      w.frame();
      g_pRoWndBank->Open(g_pMyroomBankCtrl);
      w.frame(2);
      if (c.room) g_pRoWndBank->Open(g_pMyroomBankCtrlMove);
      else g_pRoWndItem->Open(g_pBankCtrlMove);
      w.frame(2);
      const char* id = c.room ? kStorageMenuId : kInventoryMenuId;
      CDuMenuCtrlData* m = g_DuMenuMng.GetMenuCtrlData(id);
      ASSERT_NE(m, nullptr);
      g_DuMenuMng.ActiveDrawMenu(m, 1);
      ASSERT_NE(w.active(id), nullptr);
      RoWndList* list = c.room ? static_cast<RoWndList*>(g_pRoWndBank) : g_pRoWndItem;
      const int r = c.room ? rowOf(*g_pRoWndBank, 3) : rowOf(*g_pRoWndItem, 3);
      ASSERT_GE(r, 0);
      list->SetCurPos(0, r + 1);
      w.frame();
      m->OnKeyDown(5);
      w.frame();
      m->OnKeyDown(5);
      std::vector<std::vector<u32>> got;
      for (const Sent& s : moves(w)) got.push_back(fields(s));
      EXPECT_EQ(got, c.sent);
    });
  }
}

// Beside the closet the option key beeps on the closet's list; the inventory's rearranging,
// left without a pick, gives the inventory back the closet's controller, whose filter keeps
// furniture out (the room storage's would not).
TEST(Storage, TheClosetKeepsItsOwnControllersThroughRearranging) {
  withBank([](World& w) {
    fill(w);
    w.items->put(0, 3, kTable);
    w.items->complete();
    w.frame();
    CDuMenuCtrlData* m = openAt(w, g_pClosetBankCtrl, kStorageMenuId, 0);
    if (!m) {
      g_pRoWndBank->Open(g_pClosetBankCtrl);
      w.frame(2);
      m = g_DuMenuMng.GetMenuCtrlData(kStorageMenuId);
    }
    ASSERT_NE(m, nullptr);
    w.sounds.clear();
    g_pClosetBankCtrl->OnKey(8, 1, 0, nullptr);
    EXPECT_EQ(w.sounds, "b");

    g_pRoWndItem->Open(g_pBankCtrlMove);
    w.frame(2);
    CDuMenuCtrlData* inv = g_DuMenuMng.GetMenuCtrlData(kInventoryMenuId);
    ASSERT_NE(inv, nullptr);
    g_DuMenuMng.ActiveDrawMenu(inv, 1);
    ASSERT_NE(w.active(kInventoryMenuId), nullptr);
    inv->OnKeyDown(6);
    w.frame(2);
    EXPECT_EQ(g_pRoWndItem->m_ctrl, static_cast<RoWndItemCtrl*>(g_pClosetCtrl));
    EXPECT_EQ(colourOf(*g_pRoWndItem, 3), kItemRowDisabled) << "furniture stays out of the closet";
  });
}

}  // namespace
}  // namespace bank_test
