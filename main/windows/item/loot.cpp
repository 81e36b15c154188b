/*
 * Lists the treasure pool and lets the player roll or pass on an entry. On every draw calculation
 * the list is rebuilt from the game client's pool, the item description follows the cursor's row,
 * and an empty pool closes the window. OK on a row copies it into the small menu and opens that
 * menu beside the button. The small menu sends the decision by pool index and closes itself when
 * the list's current row is no longer the entry it copied.
 */
#include "main/windows/item/loot.h"

#include <cstdio>

#include "main/net/game_cli/gc_item.h"
#include "main/net/game_cli/gc_trophy.h"
#include "main/text/kvcode.h"
#include "main/text/msg_zur.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/du_mouse.h"
#include "main/ui/game_status.h"
#include "main/ui/item_data.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ro_common.h"
#include "main/windows/item/item.h"
#include "main/windows/item/item_info.h"

CDuLoot* g_pDuLoot = nullptr;
CDuLootMenu* g_pDuLootMenu = nullptr;

namespace {

constexpr short kKeyDown = 1, kKeyUp = 2, kKeyOk = 5, kKeyCancel = 6, kKeyPointer = 9;
constexpr u32 kNeutral = 0x80808080u;
constexpr u16 kPropertyOnlyOne = 0x8000;
constexpr int kErrInventoryFull = 124, kErrOnlyOne = 125;
constexpr u8 kInPool = 2;

void play(int (*sound)()) {
  if (sound) sound();
}

void addErr(int n) {
  if (g_pMsgZurData) g_pMsgZurData->AddErr(n);
}

}  // namespace

void CDuLoot::OpenLoot() { g_DuMenuMng.CreateDrawMenu(kLootMenuId, 1, 0); }

// Clearing m_cur makes GetCurLootSlotNo report no row even when there is no parent window to
// destroy.
void CDuLoot::CloseLoot() {
  g_DuMenuMng.DestroyDrawMenu(kLootMenuMenuId);
  m_cur = kNone;
  if (m_pParentMCD) g_DuMenuMng.DestroyDrawMenu(m_pParentMCD, 1);
}

bool CDuLoot::HaveData() { return gcItemTrophyNum() > 0; }

u16 CDuLoot::GetCurLootSlotNo() const {
  if (m_cur == kNone || m_cur >= m_max) return kNone;
  return m_data[m_cur].slotNo;
}

// Inserts each pool entry at its place by time. Times 30, 10 and 20 at pool indices 0, 1 and 2
// give rows with indices 1, 2, 0. The strict comparison keeps equal times in pool order, and as at
// most kRows entries are read, the shift stays inside m_data.
void CDuLoot::RebuildRows() {
  m_max = 0;
  for (_DU_LOOTDATA& d : m_data) d = _DU_LOOTDATA{};
  for (int i = 0; i < kRows; ++i) {
    const GC_TROPHY* t = gcItemTrophyList3(i);
    if (!t || t->Use != kInPool) continue;
    int at = m_max;
    while (at > 0 && m_data[at - 1].insTime > t->itemUpdateTime) --at;
    for (int k = m_max; k > at; --k) m_data[k] = m_data[k - 1];
    // The pool index travels with the row because sorting separates the two, and rolling or
    // passing needs the index.
    m_data[at] = _DU_LOOTDATA{t->Item.Head.ItemNo, static_cast<u8>(t->Item.Head.stack & 0xFF), t->Point,
                              static_cast<u16>(i), t->itemUpdateTime};
    ++m_max;
  }
}

void CDuLoot::OnDrawCalc(char) {
  RebuildRows();
  CDuMenuCtrlData* w = m_pParentMCD;
  if (m_max == 0) {
    CloseLoot();
    return;
  }
  if (!w) return;
  // The cursor counts from 1. At 0 the cast wraps to 0xFFFF, which is kNone, and neither branch
  // below runs.
  m_cur = static_cast<u16>(w->m_CursolNum - 1);
  if (m_cur < m_max) {
    if (g_pDuItemInfo) g_pDuItemInfo->SetItemInfo(m_data[m_cur].itemNo, 0, SAVE_ITEM_CATEGORY_PROPERTY);
  } else if (w->m_CursolNum > m_max) {
    // The list has become shorter than the cursor: with the cursor on 5 and 4 rows left, m_cur
    // becomes 3 and the cursor moves to button 4.
    m_cur = static_cast<u16>(m_max - 1);
    if (g_pDuItemInfo) g_pDuItemInfo->SetItemInfo(m_data[m_cur].itemNo, 0, SAVE_ITEM_CATEGORY_PROPERTY);
    w->SetCursol(static_cast<short>(m_max), 1);
  }
}

void CDuLoot::OnDrawPrimitive() {
  CDuMenuCtrlData* w = m_pParentMCD;
  if (!w) return;
  for (int r = 0; r < m_max; ++r) {
    const _DU_LOOTDATA& d = m_data[r];
    // The pass is tested first, because -1 is also non-zero and would otherwise take the rolled
    // colour.
    const u32 colour = d.point == -1 ? kPassed : d.point != 0 ? kRolled : kUndecided;
    DURECT b;
    w->GetButtonLocate(b, r + 1);
    if (!g_pDuItemData) continue;
    CDuItemDataMenber* def = g_pDuItemData->GetItemDataMenber(d.itemNo);
    if (def && g_pDuItemData->IsLoaded(def)) {
      mojishadow(b.left + 20, b.top - 2, def->Name(), colour);
      if (def->StackMax() >= 2) {
        char count[8];
        std::snprintf(count, sizeof count, "%2d", d.itemNum);
        RoDrawStringReverse(static_cast<short>(m_rect.right - 16), static_cast<short>(b.top + 2), count, kNeutral, 0);
      }
    }
    g_pDuItemData->DrawIcon(d.itemNo, static_cast<s16>(b.left + 2), b.top, 0.5f, kNeutral);
  }
}

void CDuLoot::OnKeyDown(short key, short button) {
  CDuMenuCtrlData* w = m_pParentMCD;
  if (!w) return;
  switch (key) {
    case kKeyOk: {
      m_cur = static_cast<u16>(button - 1);
      if (m_cur >= m_max || m_data[m_cur].itemNo == 0) return;
      if (m_data[m_cur].point == -1) {
        play(DuGetMenuSounds().beep);
        return;
      }
      if (!g_pDuLootMenu) return;
      // A copy, so a later re-sort can't change what the small menu acts on. It is filled, with
      // the position, before the menu is created, because the menu's initial update reads both.
      g_pDuLootMenu->m_data = m_data[m_cur];
      DURECT b;
      w->GetButtonLocate(b, button);
      g_pDuLootMenu->m_pos = tagPOINT{b.right, b.top};
      g_DuMenuMng.CreateDrawMenu(kLootMenuMenuId, 1, 0);
      break;
    }
    case kKeyCancel:
      CloseLoot();
      break;
    case kKeyDown:
      // A button outside the filled rows is pulled to the last one, for example 7 with 4 rows goes
      // to 4.
      if (m_max > 0 && (button < 1 || button > m_max)) w->SetCursol(static_cast<short>(m_max), 1);
      else if (button != m_lastcur) play(DuGetMenuSounds().cursor);
      m_lastcur = static_cast<u8>(w->m_CursolNum);
      break;
    case kKeyUp:
      if (button - 1 != m_cur) play(DuGetMenuSounds().cursor);
      m_lastcur = static_cast<u8>(w->m_CursolNum);
      break;
    case kKeyPointer: {
      CDuMouse* mouse = DuGetMouse();
      if (!mouse) break;
      if (mouse->m_button <= 0 || mouse->m_button > m_max) {
        mouse->m_drawID = 0;
        w->SetCursol(static_cast<short>(m_max), 1);
      } else if (mouse->m_enableDraw && mouse->m_button != m_lastcur) {
        play(DuGetMenuSounds().cursor);
        m_lastcur = static_cast<u8>(w->m_CursolNum);
      }
      break;
    }
    default:
      break;
  }
}

void CDuLoot::OnInitialUpdatePrimitive() {
  if (m_pParentMCD) {
    m_pParentMCD->GetWindowLocate(m_rect);
    m_pParentMCD->m_EnableSeCursol = 0;
  }
  m_max = 0;
  m_cur = kNone;
  m_lastcur = 0;
  if (g_pDuItemInfo) {
    g_pDuItemInfo->Open(0, 1, 0);
    g_pDuItemInfo->ChaseMessage();
  }
}

void CDuLoot::OnDestroyPrimitive() {
  m_max = 0;
  m_cur = kNone;
  g_DuMenuMng.DestroyDrawMenu(kItemInfoMenuId);
}

void CDuLoot::OnUpdatePrimitive() {
  if (m_Reposition && m_pParentMCD) m_pParentMCD->GetWindowLocate(m_rect);
}

void CDuLootMenu::OnInitialUpdatePrimitive() {
  if (!m_pParentMCD) return;
  m_pParentMCD->RePosition(m_pos);
  // An entry already rolled on can still be passed, so just the roll button is disabled.
  if (m_data.point != 0 && m_data.point != -1) m_pParentMCD->SetButtonStatus(DU_MENUCTRL_DISABLE, kButtonRoll);
}

void CDuLootMenu::OnDrawCalc(char) {
  const CDuLoot* loot = g_pDuLoot;
  // Slot and item are both compared, since a pool slot can come to hold another item. A cleared
  // m_cur fails the range test and closes the menu too.
  const bool same = loot && loot->m_cur < loot->m_max && loot->m_data[loot->m_cur].slotNo == m_data.slotNo &&
                    loot->m_data[loot->m_cur].itemNo == m_data.itemNo;
  if (!same && m_pParentMCD) g_DuMenuMng.DestroyDrawMenu(m_pParentMCD, 1);
}

void CDuLootMenu::OnKeyDown(short key, short button) {
  if (key != kKeyOk) return;
  if (button == kButtonRoll) {
    CDuItemDataMenber* def = g_pDuItemData ? g_pDuItemData->GetItemDataMenber(m_data.itemNo) : nullptr;
    u8 free = 0;
    // Ownership is tested before space, so a player who already has a one-per-player item gets
    // that error even with a full inventory.
    if (def && g_pDuItemData->IsLoaded(def) && (def->Property() & kPropertyOnlyOne) &&
        (RoIsHaveItem(SAVE_ITEM_CATEGORY_PROPERTY, m_data.itemNo) || RoIsHaveItem(SAVE_ITEM_CATEGORY_MYROOM, m_data.itemNo))) {
      addErr(kErrOnlyOne);
    } else if (!gcItemOneSpeaceGet(&free)) {
      addErr(kErrInventoryFull);
    } else {
      gcItemTrophyEntrySet(m_data.slotNo, free);
    }
  } else if (button == kButtonPass) {
    gcItemTrophyAbsenceSet(m_data.slotNo);
  }
  if (m_pParentMCD) g_DuMenuMng.DestroyDrawMenu(m_pParentMCD, 1);
}
