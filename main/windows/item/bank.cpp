/*
 * Lists the records of the room storage or the closet, and turns keys on that list and on the
 * inventory beside it into item move requests. Open() picks the controller and its container,
 * OnCalc() rebuilds the rows, and the controller's DispFilter() gives a row its colour while its
 * OnKey() acts on it. OK marks the slot in the controller's m_select and m_idx and opens the
 * quantity selector, whose callback sends the request and clears the mark. Rearranging runs on two
 * further controllers that keep their first pick between key presses. The controllers are reached
 * through globals that may be null.
 */
#include "main/windows/item/bank.h"

#include "main/net/game_cli/gc_group.h"
#include "main/net/game_cli/gc_item.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/sound/sound.h"
#include "main/text/kvcode.h"
#include "main/text/strings.h"
#include "main/ui/du_help.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/du_mouse.h"
#include "main/ui/item_data.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ro_common.h"
#include "main/windows/item/item.h"
#include "main/windows/item/item_ctrl.h"
#include "main/windows/item/item_family.h"
#include "main/windows/item/item_info.h"
#include "main/windows/item/room_item.h"

RoWndBankCtrl* g_pBankCtrl = nullptr;
RoWndClosetCtrl* g_pClosetCtrl = nullptr;
RoWndBankCtrlMove* g_pBankCtrlMove = nullptr;
RoWndMyroomBankCtrlMove* g_pMyroomBankCtrlMove = nullptr;
// Open() hands this table to the list as m_offset; the const_cast there is needed because m_offset
// is not const.
const s16 robank_offset[4] = {0, 18, 140, 165};

namespace {

// The windows' system sounds (recorded by the tests).
void menuSound(int (*sound)()) {
  if (sound) sound();
}

constexpr u32 kNeutral = 0x80808080u;
constexpr short kKeyRight = 3, kKeyLeft = 4, kKeyOk = 5, kKeyCancel = 6, kKeyOption = 8;
constexpr int kTitlePage = 13, kHelpPage = 14, kTitleSlot = 2, kHelpSlot = 2;
constexpr int kTitleStorage = 3, kTitleCloset = 37, kHelpStorage = 12, kHelpCloset = 99;
constexpr int kHelpArrangeInventory = 5, kHelpArrangeStorage = 13, kHelpPlace = 6;
// Cell types for RoWndListItem::Set(). The value passed with them is a record pointer, an item
// number or a count; the last two travel as integers packed into the void pointer.
constexpr char kCellIconOfRecord = 13, kCellNameOfNumber = 14, kCellNumber = 4;
constexpr short kDefStrX = 32, kDefStrY = 24;

CDuMenuCtrlData* instance(const char* id) { return g_DuMenuMng.GetMenuCtrlData(id); }

void activate(const char* id) {
  if (CDuMenuCtrlData* w = instance(id)) g_DuMenuMng.ActiveDrawMenu(w, 1);
}

// Text 0 passes null instead of a page string; arrangeKeys() does this on leaving the rearranging.
void help(int text) {
  if (g_pDuHelp) g_pDuHelp->SetHelpString(text ? VmStrGet(kHelpPage, text) : nullptr, kHelpSlot);
}

// Null when there is no item or no item data, so callers must test the result before asking for a
// kind or a stack limit.
CDuItemDataMenber* definition(const GC_ITEM_DATA* item) {
  if (!item || !g_pDuItemData) return nullptr;
  return BINDATAtoMenber(g_pDuItemData->LoadItemDataNow_NOICON(item->Head.ItemNo));
}

// A missing container counts as full, so the filters lock the rows and OK beeps instead of sending
// a move to nowhere.
bool full(UgItem* container) { return !container || container->SearchFree() < 0; }

// Without the family hook no slot counts as equipped.
bool equipped(u8 slot) {
  const DuItemFamilyHooks& family = DuItemFamily();
  return family.is_equipment && family.is_equipment(slot);
}

bool comlink(u8 slot) {
  // -1 can't equal a u8 slot, so an index left unset by the call matches nothing.
  int active = -1;
  return gcGroupComlinkActiveGet(nullptr, &active) && active == slot;
}

bool furnitureKind(const CDuItemDataMenber* def) {
  const u16 kind = def ? def->Kind() : 0;
  return kind == SAVE_ITEM_KIND_POT || kind == SAVE_ITEM_KIND_FURNITURE;
}

// Opens the quantity selector for a pick (the description moves aside for a stack).
void pick(GC_ITEM_DATA* item, CDuItemCtrl::Callback move) {
  if (item->Head.stack >= 2 && g_pDuItemInfo) g_pDuItemInfo->Open(1, 0, 0);
  // The record pointer goes along as the user argument and comes back to the move callback, where
  // moved() casts it back. The caller must already have set m_select and m_idx, and item must not
  // be null.
  if (g_pDuItemCtrl) g_pDuItemCtrl->Open(1, static_cast<int>(item->Head.stack), move, item, nullptr);
  menuSound(DuGetMenuSounds().click);
}

// Shared end of the four move callbacks. A count of 0 or less sends nothing, but the mark is still
// cleared and the description put back. For example, 5 pieces of inventory slot 7 for the room
// storage become a request from PROPERTY slot 7 to MYROOM slot kAnySlot with count 5.
void moved(int count, void* user, u8 from, u8 to, char& select) {
  const auto* item = static_cast<const GC_ITEM_DATA*>(user);
  if (count > 0 && item) gcItemMovSet(from, item->Head.ItemIndex, to, RoWndBank::kAnySlot, static_cast<u32>(count));
  select = 0;
  if (g_pDuItemInfo) g_pDuItemInfo->Open(0, 0, 0);
}

// Both lists put the cursor on the other's same visible row.
void crossTo(RoWndList* list, const char* id, short button) {
  if (!list || !list->IsDrawWindow()) return;
  list->SetCurPos(-1, button);
  activate(id);
  QeSePlayWindowSelect();
}

void pointSort(UgItem* data, RoWndItemCtrl* ctrl) {
  if (!g_pRoWndItemSort) return;
  // The container and the controller must belong together: the controller's requests name its own
  // category, while the sort window is given this container.
  g_pRoWndItemSort->m_data = data;
  g_pRoWndItemSort->m_ctrl = ctrl;
  activate(kItemSortMenuId);
  QeSePlayWindowSelect();
}

// The rearranging's second pick on `cate` (list rows from `row`): merge and swap, or split one.
void arrange(RoWndItemCtrlMove& self, u8 cate, UgItem* data, GC_ITEM_DATA* a, GC_ITEM_DATA* b, u8 row,
             bool inventory) {
  if (row != self.m_idx) {
    // Either record is null when its row lies past the end of the list; then there is nothing to
    // merge and just the positions are exchanged below.
    if (a && b && a->Head.ItemNo == b->Head.ItemNo)
      gcItemMovSet(cate, a->Head.ItemIndex, cate, b->Head.ItemIndex, a->Head.stack);
    // Rows count from 0 while Move() is given row + 1: a pick on row 2 placed on row 5 calls
    // Move(3, 6).
    if (data) data->Move(self.m_idx + 1, row + 1);
  } else if (a && (!inventory || a->Head.stack >= 2)) {
    // The same row was chosen twice, which splits one piece off to any slot. Items whose
    // definition is missing or whose stack limit is below 2 are left alone.
    CDuItemDataMenber* def = definition(a);
    if (def && def->StackMax() >= 2) gcItemMovSet(cate, a->Head.ItemIndex, cate, RoWndBank::kAnySlot, 1);
  }
}

}  // namespace

// ---- the window --------------------------------------------------------------------------------

RoWndBank::RoWndBank() : RoWndList(kPage) {
  // Index k ties a global to its m_made entry and must match the one used in the destructor. When
  // the global is already filled, the new object is deleted and m_made[k] stays null, which marks
  // the controller as not owned by this window.
  auto make = [this](auto*& global, auto* made, int k) {
    if (global) {
      delete made;
      return;
    }
    global = made;
    m_made[k] = made;
  };
  make(g_pBankCtrl, new RoWndBankCtrl, 0);
  make(g_pClosetCtrl, new RoWndClosetCtrl, 1);
  make(g_pMyroomBankCtrl, new RoWndMyroomBankCtrl, 2);
  make(g_pClosetBankCtrl, new RoWndClosetBankCtrl, 3);
  make(g_pBankCtrlMove, new RoWndBankCtrlMove, 4);
  make(g_pMyroomBankCtrlMove, new RoWndMyroomBankCtrlMove, 5);
  m_h = kRowHeight;
}

RoWndBank::~RoWndBank() {
  ReleaseInstance();
  freeRows();
  auto drop = [this](auto*& global, int k) {
    if (!m_made[k]) return;
    // The global is cleared before the delete, and just when it still points to the object made
    // here, so a controller put there by other code stays reachable.
    if (global == m_made[k]) global = nullptr;
    delete m_made[k];
  };
  drop(g_pBankCtrl, 0);
  drop(g_pClosetCtrl, 1);
  drop(g_pMyroomBankCtrl, 2);
  drop(g_pClosetBankCtrl, 3);
  drop(g_pBankCtrlMove, 4);
  drop(g_pMyroomBankCtrlMove, 5);
}

void RoWndBank::freeRows() {
  // The list base must let go of the rows before the array is deleted, or it would keep a dangling
  // pointer. Resetting m_item makes a repeated call harmless.
  SetItem(nullptr, 0);
  delete[] m_item;
  m_item = nullptr;
}

void RoWndBank::Open(RoWndItemCtrl* ctrl) {
  m_ctrl = ctrl ? ctrl : g_pMyroomBankCtrl;
  if (!m_ctrl) return;
  // The container follows the controller's category. The inventory's OK handler later compares
  // m_data with g_pUgItemMyroom to choose its move callback, so the two must stay in step.
  m_data = m_ctrl->GetCate() == SAVE_ITEM_CATEGORY_CLOSET ? g_pUgItemCloset : g_pUgItemMyroom;
  SetLine(kPage);
  m_column = 3;
  m_offset = const_cast<s16*>(robank_offset);
  m_h = kRowHeight;
  m_pager = 0;
  // Comes last because OnCreate() reads m_ctrl to choose the title, the help and the inventory's
  // controller.
  g_DuMenuMng.CreateDrawMenu(kStorageMenuId, 1, 0);
}

// Detaches the rows from the list but leaves the array itself to OnDestroy().
void RoWndBank::Close() {
  m_cur = nullptr;
  m_defstr = nullptr;
  SetItem(nullptr, 0);
  m_defx = kDefStrX;
  m_defy = kDefStrY;
  g_DuMenuMng.DestroyDrawMenu(kItemCtrlMenuId);
  if (m_pParentMCD) g_DuMenuMng.DestroyDrawMenu(m_pParentMCD, 1);
}

// m_idx is the number of rows filled, not the capacity m_max, so valid rows run from 0 to m_idx -
// 1. The pointer is the one ItemGet() gave at the last MakeList(), and null stands for no row.
GC_ITEM_DATA* RoWndBank::GetIdxData(int row) {
  if (!m_item || m_idx <= 0 || row < 0 || row >= m_idx) return nullptr;
  return static_cast<GC_ITEM_DATA*>(m_item[row].m_user);
}

void RoWndBank::OnCreate() {
  const bool closet = m_ctrl && m_ctrl->GetCate() == SAVE_ITEM_CATEGORY_CLOSET;
  // The inventory needs the controller that matches this storage, because that controller's filter
  // tests the free space of the storage shown.
  if (g_pRoWndItem) g_pRoWndItem->Open(closet ? static_cast<RoWndItemCtrl*>(g_pClosetCtrl) : g_pBankCtrl);
  if (g_pDuTitle) g_pDuTitle->SetMessage(VmStrGet(kTitlePage, closet ? kTitleCloset : kTitleStorage), kTitleSlot);
  m_help = const_cast<char*>(VmStrGet(kHelpPage, closet ? kHelpCloset : kHelpStorage));
  if (m_ctrl) m_ctrl->OnCreate(m_pParentMCD);
  // The storage list keeps the keys; the inventory stands beside it.
  if (m_pParentMCD) g_DuMenuMng.ActiveDrawMenu(m_pParentMCD, 0);
}

void RoWndBank::OnDestroy() {
  if (g_pDuTitle) g_pDuTitle->ClearTitleString(kTitleSlot);
  if (m_ctrl) m_ctrl->OnDestroy(m_pParentMCD);
  if (g_pRoWndItem) g_pRoWndItem->Close();
  // With m_idx at 0, GetIdxData() answers null for every row from here on.
  m_idx = 0;
  freeRows();
}

// Sizes the array for every record, then fills just the rows that pass. With 12 records, one of
// them with index 0 and one hidden by the filter, m_max is 12 and m_idx ends at 10.
void RoWndBank::MakeList() {
  freeRows();
  m_max = 0;
  m_idx = 0;
  const u32 flags = pGlobalNowZone ? gcZoneFlg() : 0;
  // Either flag is enough. Without a current zone the flags are 0 and the list stays empty.
  if ((flags & (GC_ZONE_FLG_ITEM | GC_ZONE_FLG_ITEMWIN)) && m_data) m_max = static_cast<s16>(m_data->Count());
  if (m_max <= 0 || !m_ctrl) {
    m_max = 0;
    return;
  }
  m_item = new RoWndListItem[static_cast<std::size_t>(m_max)];
  for (int r = 0; r < m_max; ++r) {
    GC_ITEM_DATA* item = m_data->ItemGet(r);
    if (!item || item->Head.ItemIndex == 0) continue;
    // Stays in force when the definition is missing: the item is still listed, but as a locked
    // row.
    u32 colour = kItemRowDisabled;
    CDuItemDataMenber* def = definition(item);
    if (def) {
      colour = m_ctrl->DispFilter(item, def);
      // A colour of 0 hides the record; no row has been taken yet, so the list keeps no gap.
      if (colour == 0) continue;
    }
    RoWndListItem& row = m_item[m_idx++];
    row.Set(0, kCellIconOfRecord, item, kNeutral);
    row.Set(1, kCellNameOfNumber, reinterpret_cast<void*>(static_cast<uintptr_t>(item->Head.ItemNo)), colour);
    // Items that can't stack get no number cell.
    if (def && def->StackMax() >= 2)
      row.Set(2, kCellNumber, reinterpret_cast<void*>(static_cast<uintptr_t>(item->Head.stack)), kNeutral);
    row.m_user = item;
    row.m_help = m_help;
  }
  SetItem(m_item, m_idx);
}

void RoWndBank::OnCalc(char active) {
  // Runs before the lookup below so that GetCurData() reads rows built in this call.
  MakeList();
  // Called even when the window is inactive: the closet's controller uses that case to bring the
  // sort window back.
  if (m_ctrl) m_ctrl->OnCalc(active);
  if (!active) return;
  if (g_pDuItemInfo && m_ctrl) g_pDuItemInfo->SetItemInfo(GetCurData(), m_ctrl->GetCate());
  CDuMouse* mouse = DuGetMouse();
  // While the menu holds the mouse, pointing at a neighbouring window acts like the key that leads
  // there. The sort window is tested first, so it wins where the two overlap.
  if (!mouse || !mouse->IsLockedByMenu()) return;
  const tagPOINT p = mouse->m_mousept;
  CDuMenuCtrlData* sort = instance(kItemSortMenuId);
  CDuMenuCtrlData* inventory = instance(kInventoryMenuId);
  if (sort && g_DuMenuMng.IsDrawWindow(kItemSortMenuId) && sort->IsOnWindow(p)) OnKeyDown(kKeyOption, 0);
  else if (inventory && g_DuMenuMng.IsDrawWindow(kInventoryMenuId) && inventory->IsOnWindow(p)) OnKeyDown(kKeyRight, 0);
}

void RoWndBank::OnDraw(char active) {
  if (!active || !m_ctrl || !m_data) return;
  // One is taken off both numbers and a negative result becomes 0: a count of 31 with a space of
  // 81 is drawn as 30 and 80.
  const int n = m_data->Count() - 1;
  const int m = gcItemMaxSpaceGet(m_ctrl->GetCate()) - 1;
  RoDrawItemStack(static_cast<short>(n < 0 ? 0 : n), static_cast<short>(m < 0 ? 0 : m));
}

char RoWndBank::OnKey(short key, short button) {
  GC_ITEM_DATA* item = GetCurData();
  // OK is refused with 0 for an empty, undefined, hidden or locked row. Other keys pass through
  // even without an item, so controllers must accept a null item.
  if (key == kKeyOk) {
    CDuItemDataMenber* def = item && g_pDuItemData ? g_pDuItemData->GetItemDataMenber(item->Head.ItemNo) : nullptr;
    if (!item || !def || !m_ctrl) return 0;
    const u32 colour = m_ctrl->DispFilter(item, def);
    if (colour == 0 || colour == kItemRowDisabled) return 0;
  }
  const int row = GetCurPos();
  if (m_ctrl) m_ctrl->OnKey(key, button, static_cast<u8>(row < 0 ? 0 : row), item);
  return 1;
}

void RoWndBank::DrawStr(short x, short y, char* text, unsigned long colour) {
  mojishadow(x, y + 2, text, static_cast<u32>(colour));
}

void RoWndBank::DrawStrLimited(short, short x, short y, char* text, unsigned long colour) {
  mojishadow(x, y + 2, text, static_cast<u32>(colour));
}

// ---- the moves ---------------------------------------------------------------------------------

void PropertyToMyroom(int count, void* item) {
  // Gives moved() something to clear when the controller is gone.
  char none = 0;
  moved(count, item, SAVE_ITEM_CATEGORY_PROPERTY, SAVE_ITEM_CATEGORY_MYROOM, g_pBankCtrl ? g_pBankCtrl->m_select : none);
}
void MyroomToProperty(int count, void* item) {
  char none = 0;
  // The global has a more general type. The cast relies on it holding a RoWndMyroomBankCtrl, as
  // the window's constructor puts there; the same goes for the closet's below.
  auto* c = static_cast<RoWndMyroomBankCtrl*>(g_pMyroomBankCtrl);
  moved(count, item, SAVE_ITEM_CATEGORY_MYROOM, SAVE_ITEM_CATEGORY_PROPERTY, c ? c->m_select : none);
}
void PropertyToCloset(int count, void* item) {
  char none = 0;
  moved(count, item, SAVE_ITEM_CATEGORY_PROPERTY, SAVE_ITEM_CATEGORY_CLOSET, g_pClosetCtrl ? g_pClosetCtrl->m_select : none);
}
void ClosetToProperty(int count, void* item) {
  char none = 0;
  auto* c = static_cast<RoWndClosetBankCtrl*>(g_pClosetBankCtrl);
  moved(count, item, SAVE_ITEM_CATEGORY_CLOSET, SAVE_ITEM_CATEGORY_PROPERTY, c ? c->m_select : none);
}

// ---- the inventory side ------------------------------------------------------------------------

void RoWndBankCtrl::OnCreate(CDuMenuCtrlData*) {
  g_DuMenuMng.CreateDrawMenu(kItemSortMenuId, 1, 0);
  m_select = 0;
  m_idx = 0;
}

u32 RoWndBankCtrl::DispFilter(const GC_ITEM_DATA* item, CDuItemDataMenber*) {
  if (!item) return kItemRowNormal;
  const u8 slot = item->Head.ItemIndex;
  // Locked is tested before picked, so a picked row turns to locked once the storage has no free
  // slot.
  if (full(g_pUgItemMyroom) || equipped(slot) || comlink(slot)) return kItemRowDisabled;
  if (m_select && m_idx == slot) return kItemRowPicked;
  return kItemRowNormal;
}

u32 RoWndClosetCtrl::DispFilter(const GC_ITEM_DATA* item, CDuItemDataMenber* def) {
  if (!item) return kItemRowNormal;
  const u8 slot = item->Head.ItemIndex;
  // Same order as in the base class, with the furniture test added. It tests the closet's own free
  // space, not the room storage's.
  if (full(g_pUgItemCloset) || equipped(slot) || furnitureKind(def) || comlink(slot)) return kItemRowDisabled;
  if (m_select && m_idx == slot) return kItemRowPicked;
  return kItemRowNormal;
}

void RoWndBankCtrl::OnKey(short key, short button, u8, GC_ITEM_DATA* item) {
  RoWndBank* bank = g_pRoWndBank;
  switch (key) {
    case kKeyOk: {
      if (!item || !bank) return;
      if (full(bank->m_data)) {
        menuSound(DuGetMenuSounds().beep);
        return;
      }
      // Marked before the selector opens: DispFilter() shows the slot as picked until the callback
      // clears m_select. m_idx holds an item slot here, not a row.
      m_select = 1;
      m_idx = item->Head.ItemIndex;
      // The open container selects the callback, which lets the closet's controller inherit this
      // handler unchanged.
      pick(item, bank->m_data == g_pUgItemMyroom ? PropertyToMyroom : PropertyToCloset);
      return;
    }
    case kKeyLeft:
      crossTo(bank, kStorageMenuId, button);
      return;
    case kKeyOption:
      pointSort(g_pUgItemProperty, g_pBankCtrlMove);
      return;
    case kKeyCancel:
      if (bank) bank->Close();
      return;
    default:
      return;
  }
}

// ---- the storage side --------------------------------------------------------------------------

void RoWndMyroomBankCtrl::OnCreate(CDuMenuCtrlData*) {
  m_select = 0;
  m_idx = 0;
}

u32 RoWndMyroomBankCtrl::DispFilter(const GC_ITEM_DATA* item, CDuItemDataMenber* def) {
  if (!item) return kItemRowNormal;
  // With no free slot in the inventory nothing can be taken out, so every row is locked, a picked
  // one included.
  if (full(g_pUgItemProperty)) return kItemRowDisabled;
  if (m_select && m_idx == item->Head.ItemIndex) return kItemRowPicked;
  if (furnitureKind(def) && RoomItemLaidOut(item)) return kItemRowDisabled;
  return kItemRowNormal;
}

void RoWndMyroomBankCtrl::OnKey(short key, short button, u8, GC_ITEM_DATA* item) {
  switch (key) {
    case kKeyOk:
      if (!item) return;
      if (full(g_pUgItemProperty)) {
        menuSound(DuGetMenuSounds().beep);
        return;
      }
      m_select = 1;
      m_idx = item->Head.ItemIndex;
      // GetCate() is virtual: the closet's subclass reaches ClosetToProperty through this same
      // line.
      pick(item, GetCate() == SAVE_ITEM_CATEGORY_CLOSET ? ClosetToProperty : MyroomToProperty);
      return;
    case kKeyRight:
      crossTo(g_pRoWndItem, kInventoryMenuId, button);
      return;
    case kKeyOption:
      pointSort(g_pUgItemMyroom, g_pMyroomBankCtrlMove);
      return;
    case kKeyCancel:
      if (g_pRoWndBank) g_pRoWndBank->Close();
      return;
    default:
      return;
  }
}

void RoWndClosetBankCtrl::OnCalc(char active) {
  CDuMenuCtrlData* sort = instance(kItemSortMenuId);
  if (!sort) return;
  // The sort window is closed while the closet's list has the keys and opened again when it loses
  // them, so the inventory beside it can still be rearranged.
  if (active) g_DuMenuMng.CloseDrawMenu(sort, 1, 1, 0, 0);
  else g_DuMenuMng.OpenDrawMenu(sort);
}

void RoWndClosetBankCtrl::OnKey(short key, short button, u8 row, GC_ITEM_DATA* item) {
  if (key == kKeyOption) {
    menuSound(DuGetMenuSounds().beep);
    return;
  }
  RoWndMyroomBankCtrl::OnKey(key, button, row, item);
}

// ---- rearranging -------------------------------------------------------------------------------

void RoWndBankCtrlMove::OnCreate(CDuMenuCtrlData*) {
  m_select = 0;
  m_idx = 0;
  help(kHelpArrangeInventory);
}

namespace {
// The keys of both rearranging controllers: OK picks a row, then places the picked piece at the
// next row chosen (`place`); cancel drops the pick, else leaves (`leave`). `arranging` is the
// help while no row is picked.
template <typename Leave, typename Place>
void arrangeKeys(RoWndItemCtrlMove& self, short key, u8 row, const GC_ITEM_DATA* item, int arranging, Leave leave,
                 Place place) {
  // With a row picked, the first cancel just drops the pick and stays in this mode; a second one
  // leaves.
  if (key == kKeyCancel) {
    if (self.m_select) {
      self.m_select = 0;
      help(arranging);
      return;
    }
    leave();
    help(0);
    return;
  }
  if (key != kKeyOk) return;
  // The first pick needs an item, but the second may fall on an empty row, since `place` looks its
  // records up by row.
  if (!self.m_select) {
    if (!item) return;
    help(kHelpPlace);
    self.m_select = 1;
    // Both are kept because they serve different readers: arrange() works with the row, the room
    // storage's filter compares the item slot.
    self.m_idx = row;
    self.m_itemidx = item->Head.ItemIndex;
    menuSound(DuGetMenuSounds().click);
    return;
  }
  place();
  help(arranging);
  // The pick ends whether or not place() sent anything, so the next OK starts a new one.
  self.m_select = 0;
  menuSound(DuGetMenuSounds().click);
}
}  // namespace

void RoWndBankCtrlMove::OnKey(short key, short, u8 row, GC_ITEM_DATA* item) {
  RoWndItem* list = g_pRoWndItem;
  if (!list) return;
  arrangeKeys(
      *this, key, row, item, kHelpArrangeInventory,
      [&] {
        // Back to the inventory's controller of the storage that is open: beside the closet the
        // closet's, whose filter keeps furniture and pots out of it.
        const bool closet = g_pRoWndBank && g_pRoWndBank->m_ctrl &&
                            g_pRoWndBank->m_ctrl->GetCate() == SAVE_ITEM_CATEGORY_CLOSET;
        list->Open(closet ? static_cast<RoWndItemCtrl*>(g_pClosetCtrl) : g_pBankCtrl);
        pointSort(g_pUgItemProperty, this);
      },
      [&] {
        // Both records are looked up now, by row, so the first is whatever stands on row m_idx at
        // the second key press. The true makes a split in the inventory require at least 2 pieces.
        arrange(*this, SAVE_ITEM_CATEGORY_PROPERTY, list->m_data, list->GetIdxData(m_idx), list->GetIdxData(row), row,
                true);
      });
}

void RoWndMyroomBankCtrlMove::OnCreate(CDuMenuCtrlData*) {
  m_select = 0;
  m_idx = 0;
  help(kHelpArrangeStorage);
}

u32 RoWndMyroomBankCtrlMove::DispFilter(const GC_ITEM_DATA* item, CDuItemDataMenber* def) {
  if (!item) return kItemRowNormal;
  // Compares m_itemidx, the item slot; in this class m_idx is a row, unlike in the OK-to-move
  // controllers.
  if (m_select && m_itemidx == item->Head.ItemIndex) return kItemRowPicked;
  if (furnitureKind(def) && RoomItemLaidOut(item)) return kItemRowDisabled;
  return kItemRowNormal;
}

void RoWndMyroomBankCtrlMove::OnKey(short key, short, u8 row, GC_ITEM_DATA* item) {
  RoWndBank* bank = g_pRoWndBank;
  if (!bank) return;
  arrangeKeys(
      *this, key, row, item, kHelpArrangeStorage,
      [&] {
        // Goes straight back to the room storage's controller: this class handles that container
        // alone, so no category test is needed.
        bank->Open(g_pMyroomBankCtrl);
        pointSort(g_pUgItemMyroom, this);
      },
      [&] {
        arrange(*this, SAVE_ITEM_CATEGORY_MYROOM, bank->m_data, bank->GetIdxData(m_idx), bank->GetIdxData(row), row,
                false);
      });
}
