/*
 * Keeps the item list window in step with the zone's item records and routes its keys to an
 * exchangeable controller. Open chooses the controller, and with it the container and layout,
 * before the window is made, because OnCreate reads them. OnCalc rebuilds the rows through
 * MakeList, and a row's m_user holds the record that the cursor, the description and the keys work
 * on. OnKey refuses rows that cannot be chosen and passes the rest to the controller. The
 * constructor fills the shared controller globals, and the destructor clears the ones it filled.
 */
#include "main/windows/item/item_window.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "main/actor/atelnet/atel_buff.h"
#include "main/core/app.h"
#include "main/core/diag.h"
#include "main/net/game_cli/gc_group.h"
#include "main/net/game_cli/gc_item.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/sound/sound.h"
#include "main/text/kvcode.h"
#include "main/text/msg_zur.h"
#include "main/text/strings.h"
#include "main/ui/du_help.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/du_mouse.h"
#include "main/ui/item_data.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ro_common.h"
#include "main/windows/item/equip_ctrl.h"
#include "main/ui/ro_debug.h"
#include "main/windows/item/item_family.h"
#include "main/windows/item/item_info.h"
#include "main/windows/item/item_use.h"
#include "main/windows/item/item_use_menu.h"

RoWndItem* g_pRoWndItem = nullptr;
RoWndItemCtrl* g_pItemCtrlList = nullptr;
RoWndItemCtrl* g_pItemCtrlBankList = nullptr;
RoWndItemCtrl* g_pItemCtrlClosetList = nullptr;
RoWndItemCtrl* g_pMyroomBankCtrl = nullptr;
RoWndItemCtrl* g_pClosetBankCtrl = nullptr;

const s16 roitem_offset[4] = {0, 18, 140, 165};
const s16 roitem_offset_en[4] = {0, 18, 140, 169};

namespace {

constexpr u32 kNeutral = 0x80808080u;
// String pages: 13 the window titles (3 the room storage, 37 the closet), 14 the help lines (3
// the inventory's rows).
constexpr int kTitlePage = 13, kHelpPage = 14;
constexpr int kTitleStorage = 3, kTitleCloset = 37, kHelpRows = 3;
constexpr int kTitleSlot = 2;
// Window keys.
constexpr short kKeyLeft = 4, kKeyOk = 5, kKeyCancel = 6, kKeyMainMenu = 7, kKeyOption = 8;
// The request that empties the definition cache (the way back to the lobby).
constexpr unsigned kReqLobbyIn = 0x200;
// Where the window stands by the controller's position, and the exclusion area of the third.
constexpr s16 kWindowX[3] = {16, 200, 314};
constexpr s16 kWindowY = 48;
constexpr u16 kRightArea = 129;
constexpr int kDebugPages = 300;
constexpr char kEquipMenuId[] = "menu    equip   ";

// Column types of the rows (RoWndListItem).
constexpr char kCellIconOfRecord = 13, kCellNameOfNumber = 14, kCellNumber = 4, kCellStackMax = 16;
// The debug catalogue's columns: the number, the name, the stack limit.
const s16 kDebugOffsets[4] = {0, 40, 150, 175};

void play(int (*sound)()) {
  if (sound) sound();
}

bool eventRunning() { return IsEvent(0) != 0; }

CDuMenuCtrlData* instance(const char* id) { return g_DuMenuMng.GetMenuCtrlData(id); }

void showAgain(const char* id) {
  if (CDuMenuCtrlData* w = instance(id)) g_DuMenuMng.OpenDrawMenu(w);
}

// Closing keeps the window in existence, so showAgain can find it by id later.
void hide(const char* id) {
  if (CDuMenuCtrlData* w = instance(id)) g_DuMenuMng.CloseDrawMenu(w, 1, 1, 0, 0);
}

// The catalogue leaves out the names that mark unused numbers: "（" (Shift-JIS), "(" and ".".
bool catalogued(const char* name) {
  // Read as unsigned bytes, because 0x81 would compare as a negative number where plain char is
  // signed.
  const auto* b = reinterpret_cast<const unsigned char*>(name);
  if (!b[0] || b[0] == '(' || b[0] == '.') return false;
  // The second byte is read only after a non-zero first one, so at worst it is the terminator.
  return !(b[0] == 0x81 && b[1] == 0x69);
}

}  // namespace

// ---- controllers -------------------------------------------------------------------------------

const char* RoWndItemCtrl::GetHelp() {
  const char* help = VmStrGet(kHelpPage, kHelpRows);
  return help ? help : "";
}

void RoWndItemCtrlList::OnCreate(CDuMenuCtrlData* window) {
  // The sort window stands beside the list; the list keeps the keys.
  g_DuMenuMng.CreateDrawMenu(kItemSortMenuId, 1, 0);
  if (window) g_DuMenuMng.ActiveDrawMenu(window, 0);
}

void RoWndItemCtrlList::OnDestroy(CDuMenuCtrlData*) { g_DuMenuMng.DestroyDrawMenu(kItemSortMenuId); }

// The order decides the colour: an equipped or active item counts as equipped even when its kind
// is usable. A missing definition gives kind 0, which falls through to the normal colour.
u32 RoWndItemCtrlList::DispFilter(const GC_ITEM_DATA* item, CDuItemDataMenber* def) {
  if (!item) return kItemRowNormal;
  const u8 slot = item->Head.ItemIndex;
  int comlinkSlot = -1;
  const bool inUse = gcGroupComlinkActiveGet(nullptr, &comlinkSlot) && comlinkSlot == slot;
  const DuItemFamilyHooks& family = DuItemFamily();
  if (inUse || (family.is_equipment && family.is_equipment(slot))) return kItemRowEquipped;
  const u16 kind = def ? def->Kind() : 0;
  if (kind == SAVE_ITEM_KIND_USEITEM || kind == SAVE_ITEM_KIND_FISH || kind == SAVE_ITEM_KIND_XTAL) return kItemRowUsable;
  return kItemRowNormal;
}

void RoWndItemCtrlList::OnKey(short key, short, u8, GC_ITEM_DATA* item) {
  switch (key) {
    case kKeyOk:
      if (item) {
        if (g_pRoWndItemUse) g_pRoWndItemUse->m_pID = item;
        g_DuMenuMng.CreateDrawMenu(kItemUseMenuId, 1, 0);
        play(DuGetMenuSounds().click);
      }
      break;
    case kKeyCancel:
      if (g_pRoWndItem) g_pRoWndItem->Close();
      break;
    case kKeyOption:
      // The keys move over only if the sort window exists; otherwise the list keeps them and no
      // sound plays.
      if (CDuMenuCtrlData* sort = instance(kItemSortMenuId)) {
        g_DuMenuMng.ActiveDrawMenu(sort, 1);
        QeSePlayWindowSelect();
      }
      break;
    default:
      break;
  }
}

// A list for looking only: cancel closes it and OK has no effect.
void RoWndItemCtrlBankList::OnKey(short key, short, u8, GC_ITEM_DATA*) {
  if (key == kKeyCancel && g_pRoWndItem) g_pRoWndItem->Close();
}

// ---- the window --------------------------------------------------------------------------------

namespace {
// The order must match the numbers the constructor passes to make(): entry 3 is g_pItemCtrlUse and
// is made with 3. The destructor pairs this table with m_made by index.
RoWndItemCtrl** const kCtrlGlobals[6] = {&g_pItemCtrlList, &g_pItemCtrlBankList, &g_pItemCtrlClosetList, &g_pItemCtrlUse,
                                         &g_pItemCtrlMove, &g_pItemCtrlEquip};
}  // namespace

RoWndItem::RoWndItem() : RoWndList(kPage) {
  // The first owner wins. If the global is already set, the new object is deleted and not noted in
  // m_made, so this window will not free a controller that belongs to another.
  auto make = [this](RoWndItemCtrl*& global, auto* made, int k) {
    if (global) {
      delete made;
      return;
    }
    global = made;
    m_made[k] = made;
  };
  make(g_pItemCtrlList, new RoWndItemCtrlList, 0);
  make(g_pItemCtrlBankList, new RoWndItemCtrlBankList, 1);
  make(g_pItemCtrlClosetList, new RoWndItemCtrlClosetList, 2);
  make(g_pItemCtrlUse, new RoWndItemCtrlUse, 3);
  make(g_pItemCtrlMove, new RoWndItemCtrlMove, 4);
  make(g_pItemCtrlEquip, new RoWndItemCtrlEquip, 5);
  // The same ownership rule: m_use and m_sort are set only when this window made the object.
  if (!g_pRoWndItemUse) g_pRoWndItemUse = m_use = new RoWndItemUse;
  if (!g_pRoWndItemSort) g_pRoWndItemSort = m_sort = new RoWndItemSort;
  m_h = kRowHeight;
}

RoWndItem::~RoWndItem() {
  for (int k = 0; k < 6; ++k) {
    if (!m_made[k]) continue;
    // The global is cleared only while it still points at this window's object, so a replacement
    // made elsewhere survives.
    if (*kCtrlGlobals[k] == m_made[k]) *kCtrlGlobals[k] = nullptr;
    delete m_made[k];
  }
  // The use and sort windows go with their open windows.
  if (m_use) {
    // The menu goes first, while the object behind it still exists, and the global is cleared
    // before the delete.
    if (m_use->m_pParentMCD) g_DuMenuMng.DestroyDrawMenu(m_use->m_pParentMCD, 0);
    if (g_pRoWndItemUse == m_use) g_pRoWndItemUse = nullptr;
    delete m_use;
  }
  if (m_sort) {
    if (m_sort->m_pParentMCD) g_DuMenuMng.DestroyDrawMenu(m_sort->m_pParentMCD, 0);
    if (g_pRoWndItemSort == m_sort) g_pRoWndItemSort = nullptr;
    delete m_sort;
  }
  GetItemDataHistoryFree();
}

void RoWndItem::Open(RoWndItemCtrl* ctrl) {
  m_ctrl = ctrl ? ctrl : g_pItemCtrlList;
  if (!m_ctrl) return;
  // The category and the container must be set before the window is created below, since OnCreate
  // picks the title by m_cate and MakeList reads m_data.
  m_cate = static_cast<s8>(m_ctrl->GetCate());
  switch (m_cate) {
    case SAVE_ITEM_CATEGORY_MYROOM: m_data = g_pUgItemMyroom; break;
    case SAVE_ITEM_CATEGORY_CLOSET: m_data = g_pUgItemCloset; break;
    default: m_data = g_pUgItemProperty; break;
  }
  if (!eventRunning() && g_pDuItemInfo) {
    g_pDuItemInfo->Open(m_ctrl->GetSide(), 1, 0);
    if (m_ctrl->IsChase()) g_pDuItemInfo->ChaseMessage();
  }
  SetLine(kPage);
  m_column = 3;
  // The cast only satisfies the member's type; the tables are constant and must not be written
  // through m_offset.
  m_offset = const_cast<s16*>(app.lang_kind == LANGUAGE_JAPANESE ? roitem_offset : roitem_offset_en);
  m_h = kRowHeight;
  m_pager = m_ctrl->IsPager();
  CDuMenuCtrlData* window = g_DuMenuMng.CreateDrawMenu(kInventoryMenuId, 1, 0);
  // Returning here leaves the main and battle menus visible, so a failed opening does not strand
  // the player without a menu.
  if (!window) return;
  hide(kMainMenuId);
  hide(kBattleMenuId);
  // The rows must exist before the cursor can be put back on one of them.
  MakeList();
  if (m_ctrl->IsSave()) {
    int row = 0;
    for (int r = 0; r < m_idx; ++r) {
      const auto* item = static_cast<const GC_ITEM_DATA*>(m_item[r].m_user);
      // The cursor is restored by zone slot, not by row, since rows shift as items come and go. If
      // slot 14 was chosen last and now stands in row 3, the cursor goes to 3; if it has gone, to
      // row 0.
      if (item && item->Head.ItemIndex == static_cast<u8>(m_lastidx)) {
        row = r;
        break;
      }
    }
    SetCurPos(row, 0);
  }
}

void RoWndItem::Close() {
  SetItem(nullptr, 0);
  m_cur = nullptr;
  m_defstr = nullptr;
  m_defx = kDefX;
  m_defy = kDefY;
  // The controller's and the texts' clean-up is left to OnDestroy; the two menus are shown again
  // only afterwards.
  if (m_pParentMCD) g_DuMenuMng.DestroyDrawMenu(m_pParentMCD, 1);
  showAgain(kMainMenuId);
  showAgain(kBattleMenuId);
}

void RoWndItem::OnCreate() {
  // Covers a window created without a preceding Open.
  if (!m_ctrl) m_ctrl = g_pItemCtrlList;
  CDuMenuCtrlData* w = m_pParentMCD;
  const int pos = m_ctrl ? m_ctrl->GetPos() : 0;
  if (w) {
    tagPOINT at;
    // A position outside 0 to 2 falls back to the first: 1 gives x = 200, 5 gives x = 16.
    at.x = kWindowX[pos >= 0 && pos < 3 ? pos : 0];
    at.y = kWindowY;
    w->RePosition(at);
    if (pos == 2) w->m_MenuExecluseArea = kRightArea;
  }
  // Must come before the controller's OnCreate: the normal list's controller creates the sort
  // window there, and the reverse order would remove it again.
  g_DuMenuMng.DestroyDrawMenu(kItemSortMenuId);
  if (m_ctrl) m_ctrl->OnCreate(w);
  if (g_pDuTitle) {
    if (m_cate == SAVE_ITEM_CATEGORY_MYROOM) g_pDuTitle->SetMessage(VmStrGet(kTitlePage, kTitleStorage), kTitleSlot);
    else if (m_cate == SAVE_ITEM_CATEGORY_CLOSET) g_pDuTitle->SetMessage(VmStrGet(kTitlePage, kTitleCloset), kTitleSlot);
  }
  const char* param = RoGetDebugParam();
  const int page = param ? std::atoi(param) : 0;
  // Clamped to 0 to 300. A missing parameter or one without a number gives page 0.
  m_page = page < 0 ? 0 : page > kDebugPages ? kDebugPages : page;
}

void RoWndItem::OnDestroy() {
  // Emptied so that the next opening writes its rows to the log even when they have not changed.
  m_noted[0] = '\0';
  if (g_pDuTitle) g_pDuTitle->ClearTitleString(kTitleSlot);
  if (m_ctrl) m_ctrl->OnDestroy(m_pParentMCD);
  // With no rows counted, GetIdxData gives null for any row, so no later call reaches an old
  // record.
  m_idx = 0;
  SetItem(nullptr, 0);
  // These three windows depend on this list and its cursor, so they go with it.
  g_DuMenuMng.DestroyDrawMenu(kItemInfoMenuId);
  g_DuMenuMng.DestroyDrawMenu(kItemUseMenuId);
  g_DuMenuMng.DestroyDrawMenu(kItemSortMenuId);
}

void RoWndItem::MakeList() {
  if (RoIsDebug(kDebugSwitch)) {
    debugList();
    return;
  }
  m_idx = 0;
  const u32 flags = pGlobalNowZone ? gcZoneFlg() : 0;
  // One of the two flags is enough. Without a zone connection the flags are 0 and the list is
  // shown empty.
  if (!(flags & (GC_ZONE_FLG_ITEM | GC_ZONE_FLG_ITEMWIN)) || !m_data || !m_ctrl) {
    m_max = 0;
    SetItem(m_item, 0);
    return;
  }
  m_max = static_cast<s16>(m_data->Count());
  if (m_max == 0) {
    // Only the normal list sorts here. This call still shows an empty list; any rows the sort
    // brings up appear at the next rebuild.
    if (m_ctrl == g_pItemCtrlList) m_data->Sort(0, UG_ITEM_SORT_KIND);
    SetItem(m_item, 0);
    return;
  }
  char* help = const_cast<char*>(m_ctrl->GetHelp());
  // r counts container rows and m_idx list rows, which fall behind with each row skipped. With the
  // money line at r = 0, the item at r = 1 becomes list row 0.
  for (int r = 0; r < m_max && m_idx < kRows; ++r) {
    if (m_data->Row(r).ItemIndex == 0) continue;  // the money line
    GC_ITEM_DATA* item = m_data->ItemGet(r);
    if (!item) continue;
    DUITEM_BINDATA* bin = g_pDuItemData ? g_pDuItemData->LoadItemDataNow_NOICON(item->Head.ItemNo) : nullptr;
    CDuItemDataMenber* def = BINDATAtoMenber(bin);
    if (!def) continue;
    const u32 colour = rowColour(item, def);
    // Colour 0 is the controller's way of hiding an item.
    if (colour == 0) continue;
    RoWndListItem& row = m_item[m_idx++];
    // The entry still holds the previous rebuild's item. Without the reset, an item that does not
    // stack would show the old count, because column 2 is not set for it.
    row = RoWndListItem();
    row.Set(0, kCellIconOfRecord, item, kNeutral);
    // The number itself travels in the pointer argument and must not be dereferenced, unlike the
    // record in column 0.
    row.Set(1, kCellNameOfNumber, reinterpret_cast<void*>(static_cast<uintptr_t>(item->Head.ItemNo)), colour);
    if (def->StackMax() >= 2)
      row.Set(2, kCellNumber, reinterpret_cast<void*>(static_cast<uintptr_t>(item->Head.stack)), kNeutral);
    row.m_help = help;
    row.m_user = item;
  }
  SetItem(m_item, m_idx);
  noteRows();
}

// The host log's note of the rows whenever they change while the window is open (this
// rebuild's own, for the end-to-end tests): each row's item number, count and colour.
void RoWndItem::noteRows() {
  if (!IsDrawWindow()) return;
  char note[sizeof m_noted];
  int at = std::snprintf(note, sizeof note, "item list %d:", m_cate);
  // snprintf returns the length it wanted, so at can pass the end of the buffer. The loop stops
  // then, before the remaining size would wrap below zero.
  for (int r = 0; r < m_idx && at > 0 && at < static_cast<int>(sizeof note); ++r) {
    const auto* item = static_cast<const GC_ITEM_DATA*>(m_item[r].m_user);
    at += std::snprintf(note + at, sizeof note - static_cast<std::size_t>(at), " %x*%u:%08x", item->Head.ItemNo,
                        static_cast<unsigned>(item->Head.stack), static_cast<unsigned>(m_item[r].m_color[1]));
  }
  if (std::strcmp(note, m_noted) == 0) return;
  std::memcpy(m_noted, note, sizeof note);
  QeHostNote("%s\n", note);
}

void RoWndItem::debugList() {
  m_offset = const_cast<s16*>(kDebugOffsets);
  char* help = m_ctrl ? const_cast<char*>(m_ctrl->GetHelp()) : nullptr;
  // The bound ends the search after at most 301 pages, even if the page does not move.
  for (int tries = 0; tries <= kDebugPages; ++tries) {
    m_idx = 0;
    for (int i = 0; i < kRows && g_pDuItemData; ++i) {
      // Page 2 starts at number 2 * kRows, so the pages join without gaps or overlap.
      const u32 no = static_cast<u32>(m_page * kRows + i);
      DUITEM_BINDATA* bin = g_pDuItemData->LoadItemDataNow_NOICON(no);
      CDuItemDataMenber* def = BINDATAtoMenber(bin);
      if (!def || !catalogued(def->Name())) continue;
      // A made-up record lets the cursor and key code work as with real items. It lives in a
      // member array because m_user points to it after this function returns.
      GC_ITEM_DATA& rec = m_debugItems[m_idx];
      rec = GC_ITEM_DATA{};
      rec.Head.ItemNo = static_cast<u16>(no);
      // Stored before m_idx is raised below, so the stack limit, the record and the row share one
      // index.
      m_debugStacks[m_idx] = def->StackMax();
      RoWndListItem& row = m_item[m_idx++];
      row = RoWndListItem();
      row.Set(0, kCellNumber, reinterpret_cast<void*>(static_cast<uintptr_t>(no)), kNeutral);
      row.Set(1, kCellNameOfNumber, reinterpret_cast<void*>(static_cast<uintptr_t>(no)), kNeutral);
      row.Set(2, kCellStackMax, reinterpret_cast<void*>(static_cast<uintptr_t>(no)), kNeutral);
      row.m_help = help;
      row.m_user = &rec;
    }
    // An empty page moves on in the paging direction, between pages 2 and 299.
    if (m_idx > 0 || m_page < 2 || m_page >= kDebugPages - 1) break;
    m_page += m_pagedir;
  }
  m_max = m_idx;
  SetItem(m_item, m_idx);
}

u32 RoWndItem::rowColour(const GC_ITEM_DATA* item, CDuItemDataMenber* def) {
  const u32 colour = m_ctrl->DispFilter(item, def);
  // A lock other than 5 greys the row out (an item being picked keeps its colour).
  if (colour != 0 && colour != kItemRowPicked && item->Head.LockFlg != 0 && item->Head.LockFlg != kItemLockKeepsColour)
    return kItemRowDisabled;
  return colour;
}

GC_ITEM_DATA* RoWndItem::GetIdxData(int row) {
  // Covers an empty list and a cursor at -1 as well, so callers need only test for null.
  if (row < 0 || row >= m_idx) return nullptr;
  return static_cast<GC_ITEM_DATA*>(m_item[row].m_user);
}

GC_ITEM_DATA* RoWndItem::GetCurData() { return GetIdxData(GetCurPos()); }

void RoWndItem::showInfo(GC_ITEM_DATA* item) {
  if (!g_pDuItemInfo || !m_ctrl) return;
  const auto cate = static_cast<SAVE_ITEM_CATEGORY>(m_cate);
  // A description already on screen is updated, even with a null item. Opening a new one needs an
  // item and no running event.
  if (g_pDuItemInfo->IsDrawWindow()) {
    g_pDuItemInfo->SetItemInfo(item, cate);
  } else if (item && !eventRunning()) {
    g_pDuItemInfo->OpenInfo(m_ctrl->GetSide(), item->Head.ItemNo, item->Head.ItemIndex, cate);
  }
}

void RoWndItem::pointerKeys() {
  CDuMouse* mouse = DuGetMouse();
  // Works only while a menu holds the mouse.
  if (!mouse || !mouse->IsLockedByMenu()) return;
  const tagPOINT p = mouse->m_mousept;
  struct Target {
    const char* id;
    short key;
  };
  // Pointing at a neighbouring window acts like the key that leads there. The first hit wins and
  // ends the search, so one frame sends at most one key.
  for (const Target& t : {Target{kItemSortMenuId, kKeyOption}, Target{kStorageMenuId, kKeyLeft},
                          Target{kEquipMenuId, kKeyOption}}) {
    CDuMenuCtrlData* w = instance(t.id);
    // Existence alone is not enough, because a hidden window can still be found by id.
    if (w && g_DuMenuMng.IsDrawWindow(t.id) && w->IsOnWindow(p)) {
      OnKeyDown(t.key, 0);
      return;
    }
  }
}

void RoWndItem::OnCalc(char active) {
  // Rebuilt before anything reads the cursor, and also while the window is inactive, so the rows
  // follow changes made from the sub-menu or by the server.
  MakeList();
  if (m_ctrl) m_ctrl->OnCalc(active);
  if (!active) return;
  showInfo(GetCurData());
  pointerKeys();
}

void RoWndItem::OnDraw(char active) {
  if (!active || !m_ctrl || !m_ctrl->PrintStack()) return;
  if (RoIsDebug(kDebugSwitch)) {
    // The catalogue shows the range of numbers on the page in place of a fill count.
    RoDrawItemStack(static_cast<short>(m_page * kRows), static_cast<short>(m_page * kRows + kRows));
    return;
  }
  const int cate = m_cate;
  // Slot 0 is not counted, so a capacity of 31 means room for 30 items.
  const int capacity = gcItemMaxSpaceGet(cate) - 1;
  // The free slots of the container (empty slots among 1 to the capacity - 1).
  const int limit = m_ctrl->IsHaveMax() ? gcItemSpaceNumGet(cate) : capacity;
  RoDrawItemStack(m_idx, static_cast<short>(limit));
}

char RoWndItem::OnKey(short key, short button) {
  GC_ITEM_DATA* item = GetCurData();
  switch (key) {
    case kKeyOk: {
      if (item && g_pMsgZurData) {
        char line[48];
        std::snprintf(line, sizeof line, "DBG:ITEM NO (%d)", item->Head.ItemNo);
        g_pMsgZurData->AddSystemString(line);
      }
      // Returning 0 here keeps the key from the controller: an empty row or an item on sale cannot
      // be chosen.
      if (!item || item->Head.LockFlg == kItemLockOnSale || !m_ctrl) return 0;
      DUITEM_BINDATA* bin = g_pDuItemData ? g_pDuItemData->LoadItemDataNow_NOICON(item->Head.ItemNo) : nullptr;
      CDuItemDataMenber* def = BINDATAtoMenber(bin);
      if (!def) return 0;
      // Worked out again from the record instead of taken from the drawn row, so a lock set since
      // the last rebuild already counts.
      const u32 colour = rowColour(item, def);
      if (colour == 0 || colour == kItemRowDisabled) return 0;
      // Stored only after the refusals above, so a row that cannot be chosen does not become the
      // remembered one.
      if (m_ctrl->IsSave()) m_lastidx = static_cast<s8>(item->Head.ItemIndex);
      showInfo(item);
      break;
    }
    case kKeyCancel:
      // With no item, 0 is stored. Listed items have non-zero slots, so the next opening starts at
      // row 0.
      if (m_ctrl && m_ctrl->IsSave()) m_lastidx = static_cast<s8>(item ? item->Head.ItemIndex : 0);
      break;
    case kKeyMainMenu:
      // The page matters only to the debug catalogue; the key still goes on to the controller
      // below. The direction set here is also the one in which empty pages are skipped.
      ++m_page;
      if (m_page > kDebugPages) m_page = kDebugPages;
      m_pagedir = 1;
      break;
    case kKeyOption:
      if (m_page > 0) --m_page;
      m_pagedir = -1;
      break;
    default:
      break;
  }
  const int row = GetCurPos();
  // A cursor below 0 is passed as row 0, so controllers must tell an empty list by the null item,
  // not by the row.
  if (m_ctrl) m_ctrl->OnKey(key, button, static_cast<u8>(row < 0 ? 0 : row), item);
  return 1;
}

void RoWndItem::DrawStr(short x, short y, char* text, unsigned long colour) {
  mojishadow(x, y + 2, text, static_cast<u32>(colour));
}

// The list's width limit is not applied: the name column is wide enough for every name.
void RoWndItem::DrawStrLimited(short, short x, short y, char* text, unsigned long colour) {
  mojishadow(x, y + 2, text, static_cast<u32>(colour));
}

void RoWndItem::OnRecvRequest(unsigned int req) {
  if ((req & kReqLobbyIn) && g_pDuItemData) g_pDuItemData->RemoveItemDataALL();
}

void RoWndItem::OnZoneChange(char isExit, char) { OnZoneChagne(isExit); }

void RoWndItem::OnZoneChagne(char flag) {
  // Leaving a zone is fed in as a cancel key press instead of a direct Close, so the usual key
  // handling applies. Entering one, with flag 0, changes nothing.
  if (flag && IsDrawWindow()) OnKeyDown(kKeyCancel, 0);
}
