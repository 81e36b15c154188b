/*
 * Lists the room container's furniture and pots on the shared item window and runs the two layout
 * menus. A picked row is opened as an object in g_pRoMyroom and made the target. Each menu raises
 * the key level when it opens, and its destruction sets whatever last_key_level then holds, so a
 * button handler picks the next level by changing that field before it closes the menu.
 * RoWndLayout1 owns the list controller that both menus open.
 */
#include "main/windows/room/layout.h"

#include "main/actor/atelnet/atel_puf.h"
#include "main/net/game_cli/gc_item.h"
#include "main/sound/sound.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/item_data.h"
#include "main/ui/keys.h"
#include "main/ui/menu_mng.h"
#include "main/windows/item/item.h"
#include "main/windows/room/furniture.h"
#include "main/windows/room/myroom.h"

RoWndItemCtrlFurniture* g_pItemCtrlFurniture = nullptr;

namespace {

constexpr u16 kPufPotLimit = 98;

// Rows of the closet's current list.
int closetRows() { return g_pUgItemCloset ? g_pUgItemCloset->Count() : 0; }

bool laidOut(const GC_ITEM_DATA& item) { return GP_MYROOM_ITEMDATA::Read(item).LayoutFlg(); }

// The furniture list on the shared item window; the list keeps the menus' key level.
void openList() {
  if (g_pRoWndItem) g_pRoWndItem->Open(g_pItemCtrlFurniture);
}

void closeMenu(CDuMenuPrimitive* menu) {
  if (menu->m_pParentMCD) g_DuMenuMng.DestroyDrawMenu(menu->m_pParentMCD, 0);
}

// The targeted piece of layout mode.
RoFurniture* targetPiece() { return g_pRoMyroom ? g_pRoMyroom->GetTargetFurniture(g_pRoMyroom->m_Target) : nullptr; }

}  // namespace

// ---- The furniture list ----------------------------------------------------------------------

u32 RoWndItemCtrlFurniture::DispFilter(const GC_ITEM_DATA* item, CDuItemDataMenber* def) {
  if (!item || !def) return 0;
  const u16 kind = def->Kind();
  if (kind != kItemKindFurniture && kind != kItemKindPot) return 0;
  return laidOut(*item) ? kFurnitureRowLaidOut : kItemRowNormal;
}

// Counts from the stored records, not from the room's live objects. Item number 0 marks an empty
// entry.
int RoWndItemCtrlFurniture::CountLayoutPlant() {
  int n = 0;
  const int max = gcItemMaxSpaceGet(1);
  for (int i = 0; i < max && i < kGcItemSlots; ++i) {
    const GC_ITEM_DATA* d = gcItemIndex(1, i);
    if (d && d->Head.ItemNo != 0 && RoMyroomItemKind(d->Head.ItemNo) == kItemKindPot && laidOut(*d)) ++n;
  }
  return n;
}

void RoWndItemCtrlFurniture::OnKey(short key, short, u8, GC_ITEM_DATA* item) {
  if (key == 5) {
    if (!item) return;
    const u16 kind = RoMyroomItemKind(item->Head.ItemNo);
    if (kind == 0) return;
    // With a limit of 10, the tenth pot passes at a count of 9; at 10 the message is shown and the
    // list stays open.
    if (kind == kItemKindPot && CountLayoutPlant() >= kRoomPotLimit) {
      PutPufMessage(kPufPotLimit);
      return;
    }
    if (RoMyroom* r = g_pRoMyroom) {
      // The item's container index doubles as the furniture slot. OpenFurniture hands back the
      // existing object when the slot is already in use, so picking a piece that stands in the
      // room targets it again.
      const u8 slot = item->Head.ItemIndex;
      if (r->OpenFurniture(item->Head.ItemNo, slot)) {
        SetKeyLevel(kKeyLevelLayout);
        r->SetTarget(slot);
      }
    }
    if (g_pRoWndItem) g_pRoWndItem->Close();
    QeSePlayClick();
  } else if (key == 6) {
    SetKeyLevel(kKeyLevelLayout);
    if (g_pRoWndItem) g_pRoWndItem->Close();
  }
}

// ---- Layout menu 1 ---------------------------------------------------------------------------

RoWndLayout1::RoWndLayout1() {
  if (!g_pItemCtrlFurniture) g_pItemCtrlFurniture = new RoWndItemCtrlFurniture;
}

RoWndLayout1::~RoWndLayout1() {
  delete g_pItemCtrlFurniture;
  g_pItemCtrlFurniture = nullptr;
}

void RoWndLayout1::OnInitialUpdatePrimitive() {
  // The default for a menu closed without a choice, by OnTargetLost for instance: control returns
  // to layout mode.
  last_key_level = kKeyLevelLayout;
  SetKeyLevel(kKeyLevelLayoutMenu);
  if (closetRows() >= 2 && m_pParentMCD) m_pParentMCD->SetButtonStatus(DU_MENUCTRL_DISABLE, 2);
}

void RoWndLayout1::OnDestroyPrimitive() { SetKeyLevel(static_cast<unsigned>(last_key_level)); }
void RoWndLayout1::OnActive(unsigned char) {
  if (g_pRoMyroom) g_pRoMyroom->m_lock = 1;
}
void RoWndLayout1::OnTargetLost() { closeMenu(this); }

void RoWndLayout1::OnKeyDown(short key, short button) {
  RoMyroom* r = g_pRoMyroom;
  if (key != 5 || !r) return;
  switch (button) {
    case 1:
      openList();
      // Closing the menu below sets last_key_level, so it must name the menu level here; the
      // layout level would take the keys from the list just opened.
      last_key_level = kKeyLevelLayoutMenu;
      break;
    case 2:
      r->ClearFurniture(0, 1);
      break;
    case 3:
      r->ChangeMode(0);
      // ChangeMode sets the play level itself, but this menu is destroyed afterwards and would put
      // the layout level back over it.
      last_key_level = kKeyLevelPlay;
      break;
    default:
      return;
  }
  closeMenu(this);
}

// ---- Layout menu 2 ---------------------------------------------------------------------------

void RoWndLayout2::OnInitialUpdatePrimitive() {
  last_key_level = kKeyLevelLayout;
  SetKeyLevel(kKeyLevelLayoutMenu);
  const int rows = closetRows();
  RoFurniture* t = targetPiece();
  // Storing the piece needs room for it and for what stands on it. With a capacity of 40, 39 rows
  // in use and one child, n is 2 but only 1 place is free, so button 2 is disabled.
  const int n = 1 + (t ? t->child_num : 0);
  if (!m_pParentMCD) return;
  if (gcItemMaxSpaceGet(2) - rows < n) m_pParentMCD->SetButtonStatus(DU_MENUCTRL_DISABLE, 2);
  if (rows >= 2) m_pParentMCD->SetButtonStatus(DU_MENUCTRL_DISABLE, 4);
}

void RoWndLayout2::OnDestroyPrimitive() { SetKeyLevel(static_cast<unsigned>(last_key_level)); }
void RoWndLayout2::OnActive(unsigned char) {
  if (g_pRoMyroom) g_pRoMyroom->m_lock = 1;
}
void RoWndLayout2::OnTargetLost() { closeMenu(this); }

void RoWndLayout2::OnKeyDown(short key, short button) {
  RoMyroom* r = g_pRoMyroom;
  if (key != 5 || !r) return;
  RoFurniture* t = targetPiece();
  switch (button) {
    case 1:
      if (t) r->SetTarget(t->m_tbl);
      break;
    case 2:
      // The last argument asks for confirmation when the piece holds a plant.
      if (t) r->CloseFurniture(t->m_tbl, 0, 1);
      break;
    case 3:
      openList();
      last_key_level = kKeyLevelLayoutMenu;
      break;
    case 4:
      r->ClearFurniture(0, 1);
      break;
    default:
      return;
  }
  closeMenu(this);
}
