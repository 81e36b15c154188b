/*
 * Carries the player's choice about an inventory item from a key press to a server request or a
 * new list order. The sub-menu acts on the item under the inventory's cursor, but target picking
 * and the discard questions end later, in static callbacks that reach the window through
 * g_pRoWndItemUse. The list may change in between, so the item's number (and for a use its slot)
 * is stored first and compared again before anything is sent. The sort window works on the
 * container in m_data and passes m_ctrl to the list for rearranging by hand.
 */
#include "main/windows/item/item_use_menu.h"

#include <cstdio>

#include "main/net/game_cli/gc_group.h"
#include "main/net/game_cli/gc_item.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/sound/sound.h"
#include "main/text/strings.h"
#include "main/ui/du_help.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/game_status.h"
#include "main/ui/input_ctrl.h"
#include "main/ui/item_data.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ob_menu_yn.h"
#include "main/ui/yesno.h"
#include "main/windows/item/bank.h"
#include "main/windows/item/combine.h"
#include "main/windows/item/item.h"
#include "main/windows/item/item_family.h"
#include "main/windows/item/item_info.h"
#include "main/windows/item/item_use.h"

RoWndItemUse* g_pRoWndItemUse = nullptr;
RoWndItemSort* g_pRoWndItemSort = nullptr;
RoWndItemCtrl* g_pItemCtrlUse = nullptr;
RoWndItemCtrl* g_pItemCtrlMove = nullptr;
char deleteitemstr[256] = {};

namespace {

constexpr short kKeyOk = 5, kKeyCancel = 6, kKeyOption = 8;
constexpr int kTextSlot = 2;
// String pages: 10 the second discard question (14 the item's name), 12 the questions, 13 the
// title, 14 the help lines.
constexpr int kNetworkPage = 10, kItemPage = 12, kTitlePage = 13, kHelpPage = 14;
constexpr int kDiscardAgain = 48, kSortQuestion = 60, kDiscardQuestion = 61, kTitleItems = 2;
constexpr int kHelpPicking = 4, kHelpPick = 5, kHelpPlace = 6;
// CheckGameStatus bits before a synthesis and before an item use.
constexpr int kStatusSynthesis = 55, kStatusUse = 63;
constexpr u32 kAnyTarget = 255;
constexpr u16 kDiscardAsksTwice = 0xC000;  // property bits 14 and 15

void play(int (*sound)()) {
  if (sound) sound();
}
void click() { play(DuGetMenuSounds().click); }
void beep() { play(DuGetMenuSounds().beep); }

CDuMenuCtrlData* instance(const char* id) { return g_DuMenuMng.GetMenuCtrlData(id); }

void focus(const char* id) {
  if (CDuMenuCtrlData* w = instance(id)) g_DuMenuMng.ActiveDrawMenu(w, 1);
}

// The cached definition, once it has loaded; null before.
CDuItemDataMenber* loaded(const GC_ITEM_DATA* item) {
  if (!item || !g_pDuItemData) return nullptr;
  CDuItemDataMenber* def = g_pDuItemData->GetItemDataMenber(item->Head.ItemNo);
  return def && g_pDuItemData->IsLoaded(def) ? def : nullptr;
}

bool usableKind(u16 kind) {
  return kind == SAVE_ITEM_KIND_XTAL || kind == SAVE_ITEM_KIND_USEITEM || kind == SAVE_ITEM_KIND_FISH;
}

GC_ITEM_DATA* cursorItem() { return g_pRoWndItem ? g_pRoWndItem->GetCurData() : nullptr; }

// A crystal's use: the synthesis window with its slot and number, when the game status allows.
bool synthesise(const GC_ITEM_DATA* item) {
  // The window's own Open has the last word: true means that it accepted the crystal, and callers
  // beep or keep their menu on false.
  return CheckGameStatus(kStatusSynthesis) && g_pRoWndCombine &&
         g_pRoWndCombine->Open(item->Head.ItemIndex, item->Head.ItemNo);
}

void setEnabled(CDuMenuCtrlData* w, short button, bool on) {
  // Only a disabled button is enabled again. This runs every frame, so an unconditional enable
  // would overwrite any other status the button has.
  if (!on) w->SetButtonStatus(DU_MENUCTRL_DISABLE, button);
  else if (w->GetButtonStatus(button) == DU_MENUCTRL_DISABLE) w->SetButtonStatus(DU_MENUCTRL_ENABLE, button);
}

// The record still is the inventory's slot and holds `itemNo` (a question or a pick about an
// item answered after the list changed finds the slot changed).
bool stillHolds(const GC_ITEM_DATA* item, u16 itemNo) {
  // Number 0 is refused, so once DeleteCallBackLast has cleared m_deleteNo, a repeated yes does
  // nothing.
  if (!item || !pGlobalNowZone || itemNo == 0) return false;
  const GC_ITEM_DATA* table = pGlobalNowZone->ItemSys.ItemTbl[SAVE_ITEM_CATEGORY_PROPERTY];
  // The range test comes before the number is read, so a pointer from outside the inventory table
  // is not dereferenced.
  return item >= table && item < table + kGcItemSlots && item->Head.ItemNo == itemNo;
}

// The inventory's row colours of equipped items and the chat-group item in use.
bool equippedOrInUse(u8 slot) {
  // Starts at -1, which equals no slot, in case the call leaves it unset.
  int comlinkSlot = -1;
  const bool inUse = gcGroupComlinkActiveGet(nullptr, &comlinkSlot) && comlinkSlot == slot;
  const DuItemFamilyHooks& family = DuItemFamily();
  return inUse || (family.is_equipment && family.is_equipment(slot));
}

void help(int text) {
  // Text 0 stands for no help line and passes null instead of looking up a string.
  if (g_pDuHelp) g_pDuHelp->SetHelpString(text ? VmStrGet(kHelpPage, text) : nullptr, kTextSlot);
}

}  // namespace

// ---- the use sub-menu --------------------------------------------------------------------------

void RoWndItemUse::destroy() { g_DuMenuMng.DestroyDrawMenu(kItemUseMenuId); }

void RoWndItemUse::OnInitialUpdatePrimitive() { buttons(); }

void RoWndItemUse::OnDrawCalc(char) { buttons(); }

void RoWndItemUse::buttons() {
  CDuMenuCtrlData* w = m_pParentMCD;
  if (!w) return;
  GC_ITEM_DATA* item = cursorItem();
  if (!item) {
    // The sub-menu has nothing to act on once the cursor's item is gone, for example after the
    // stack was used up while the menu was open.
    g_DuMenuMng.DestroyDrawMenu(w, 1);
    return;
  }
  if (g_pDuItemInfo) g_pDuItemInfo->SetItemInfo(item, SAVE_ITEM_CATEGORY_PROPERTY);
  // While the definition is still loading this is null and the use button stays disabled; a later
  // frame enables it once the data is there.
  const CDuItemDataMenber* def = loaded(item);
  setEnabled(w, kButtonUse, def && usableKind(def->Kind()));
  setEnabled(w, kButtonDiscard, item->Head.LockFlg == 0 && item->Head.ItemNo != du_item::kMoneyItem);
}

void RoWndItemUse::OnKeyDown(short key, short button) {
  if (key == kKeyCancel) {
    destroy();
    focus(kInventoryMenuId);
    return;
  }
  if (key != kKeyOk) return;
  GC_ITEM_DATA* item = cursorItem();
  if (button == kButtonUse) {
    const CDuItemDataMenber* def = loaded(item);
    // Without a loaded definition the kind is unknown, so the key is ignored and the sub-menu
    // stays open for another try.
    if (!def) return;
    if (def->Kind() == SAVE_ITEM_KIND_XTAL) {
      if (synthesise(item)) destroy();
      else beep();
      return;
    }
    // The sub-menu closes even when the game status refuses the use; only the target picking is
    // skipped.
    if (CheckGameStatus(kStatusUse)) SetUse();
    destroy();
  } else if (button == kButtonDiscard && item && g_pObMenuMenuYN) {
    // The question receives the record's address, and that slot may hold something else by the
    // time of the answer. The number stored here lets the callbacks notice the change.
    m_deleteNo = item->Head.ItemNo;
    g_pObMenuMenuYN->Open(DeleteCallBack, item, VmStrGet(kItemPage, kDiscardQuestion), VmStrGet(kTitlePage, kTitleItems), 0);
  }
}

void RoWndItemUse::SetUse() {
  GC_ITEM_DATA* item = cursorItem();
  const CDuItemDataMenber* def = loaded(item);
  const u32 mask = def ? def->Target() : kAnyTarget;
  CDuInputCtrl* input = g_pDuInputCtrl;
  // A refused picking returns before anything is remembered or hidden. Otherwise the item windows
  // would stay hidden with no callback to bring them back.
  if (!input || !input->SetTargetActionCallBack(UseCallBack, mask)) return;
  input->SetTargetCancelCallBack(UseCancelCallBack);
  // Slot 0 records that there was no item, and UseCallBack then beeps instead of using anything.
  m_useSlot = item ? item->Head.ItemIndex : 0;
  m_useNo = item ? item->Head.ItemNo : 0;
  // The windows are closed rather than destroyed, because UseCancelCallBack finds them by id and
  // opens them again.
  for (const char* id : {kInventoryMenuId, kItemInfoMenuId, kItemSortMenuId})
    if (CDuMenuCtrlData* w = instance(id)) g_DuMenuMng.CloseDrawMenu(w, 1, 1, 0, 0);
  if (g_pDuTitle) g_pDuTitle->SetMessage(VmStrGet(kTitlePage, kTitleItems), kTextSlot);
  help(kHelpPicking);
  destroy();
}

void RoWndItemUse::UseCallBack(VmActor*, CHAR_ID* target) {
  RoWndItemUse* self = g_pRoWndItemUse;
  if (self) {
    // The slot is read afresh instead of keeping a record pointer from SetUse. If slot 12 held
    // item 4112 at the start and holds another number now, nothing is sent.
    const GC_ITEM_DATA* now = gcItemIndex(SAVE_ITEM_CATEGORY_PROPERTY, self->m_useSlot);
    if (self->m_useSlot != 0 && now && now->Head.ItemNo == self->m_useNo) UseItemIndex(self->m_useSlot, target);
    else beep();
    // Clearing the memory spends the pick, so a second call without a new SetUse uses nothing.
    self->m_useSlot = 0;
    self->m_useNo = 0;
  }
  // Runs even without a window object, because the hidden windows and the texts must be restored
  // either way.
  UseCancelCallBack(0, nullptr);
}

void RoWndItemUse::UseCancelCallBack(u16, void*) {
  if (g_pDuTitle) g_pDuTitle->ClearTitleString(kTextSlot);
  help(0);
  // Reopened in the reverse order of SetUse, with the inventory last, and then given the focus.
  for (const char* id : {kItemSortMenuId, kItemInfoMenuId, kInventoryMenuId})
    if (CDuMenuCtrlData* w = instance(id)) g_DuMenuMng.OpenDrawMenu(w);
  focus(kInventoryMenuId);
}

void RoWndItemUse::DeleteCallBack(void* user, char yes) {
  auto* item = static_cast<GC_ITEM_DATA*>(user);
  RoWndItemUse* self = g_pRoWndItemUse;
  if (!yes || !self || !stillHolds(item, self->m_deleteNo)) return;
  DUITEM_BINDATA* bin = g_pDuItemData ? g_pDuItemData->LoadItemDataNow_NOICON(item->Head.ItemNo) : nullptr;
  // Either bit is enough: a property of 0x4000 gives 0x4000 under the mask and asks again, while
  // 0x2000 gives 0 and goes straight to the discard.
  if (bin && (bin->m_Property & kDiscardAsksTwice)) {
    const CDuItemDataMenber* def = loaded(item);
    // The long name is preferred, then the short one; the name is empty when the definition is not
    // loaded.
    const char* name = def ? (def->GetLongItemName() ? def->GetLongItemName() : def->Name()) : "";
    // When formatting yields nothing, the question falls back to the bare name. The buffer is
    // global, so the text outlives this call.
    if (VmStrSnprintfStr(deleteitemstr, sizeof deleteitemstr, kNetworkPage, kDiscardAgain, 1, name) <= 0)
      std::snprintf(deleteitemstr, sizeof deleteitemstr, "%s", name);
    // m_deleteNo stays set, because the second answer is checked against it in the same way as the
    // first.
    if (g_pRoWndYesno) g_pRoWndYesno->Open(DeleteCallBackLast, item, deleteitemstr, 0, nullptr, 1);
    return;
  }
  // No second question is needed, so the final step is called directly with a yes.
  DeleteCallBackLast(item, 1);
}

void RoWndItemUse::DeleteCallBackLast(void* user, char yes) {
  auto* item = static_cast<GC_ITEM_DATA*>(user);
  RoWndItemUse* self = g_pRoWndItemUse;
  if (!yes || !self || !stillHolds(item, self->m_deleteNo)) return;
  // The count is read now, not when the question was asked, so a stack that grew from 10 to 12
  // meanwhile goes as 12.
  gcItemDumpSet(SAVE_ITEM_CATEGORY_PROPERTY, item->Head.ItemIndex, item->Head.stack);
  self->m_deleteNo = 0;
  destroy();
}

// ---- the battle menu's use controller ----------------------------------------------------------

u32 RoWndItemCtrlUse::DispFilter(const GC_ITEM_DATA*, CDuItemDataMenber* def) {
  // A result of 0 makes the list leave the row out altogether, which is how only usable items
  // remain.
  return def && usableKind(def->Kind()) ? kItemRowUsable : 0;
}

void RoWndItemCtrlUse::OnKey(short key, short, u8, GC_ITEM_DATA* item) {
  if (key == kKeyCancel) {
    if (g_pRoWndItem) g_pRoWndItem->Close();
    return;
  }
  if (key != kKeyOk) return;
  const CDuItemDataMenber* def = loaded(item);
  if (!def) return;
  // The same split as in the sub-menu, but here the list window itself stays open after a crystal
  // is accepted.
  if (def->Kind() == SAVE_ITEM_KIND_XTAL) {
    if (synthesise(item)) click();
    else beep();
    return;
  }
  if (CheckGameStatus(kStatusUse) && g_pRoWndItemUse) g_pRoWndItemUse->SetUse();
  click();
}

// ---- the sort window ---------------------------------------------------------------------------

void RoWndItemSort::OnInitialUpdatePrimitive() {
  if (m_pParentMCD) m_pParentMCD->m_EnableSeCancel = 0;
  m_data = g_pUgItemProperty;
  m_ctrl = g_pItemCtrlMove;
}

void RoWndItemSort::focusBack() {
  // Any container other than the inventory counts as the storage here, and SortCallBack draws the
  // same line.
  focus(m_data == g_pUgItemProperty ? kInventoryMenuId : kStorageMenuId);
  QeSePlayWindowSelect();
}

void RoWndItemSort::OnKeyDown(short key, short button) {
  if (key == kKeyCancel || key == kKeyOption) {
    focusBack();
    return;
  }
  if (key != kKeyOk) return;
  if (button == kButtonSort) {
    if (g_pObMenuMenuYN)
      g_pObMenuMenuYN->Open(SortCallBack, this, VmStrGet(kItemPage, kSortQuestion), VmStrGet(kTitlePage, kTitleItems), 0);
  } else if (button == kButtonArrange) {
    if (m_data == g_pUgItemProperty) {
      // The list is opened again with the rearranging controller and then takes the focus, since
      // the keys were on the sort window.
      if (g_pRoWndItem) g_pRoWndItem->Open(m_ctrl);
      focus(kInventoryMenuId);
    } else if (g_pRoWndBank) {
      g_pRoWndBank->Open(m_ctrl);
      focus(kStorageMenuId);
    }
  }
}

void RoWndItemSort::SortCallBack(void* user, char yes) {
  auto* self = static_cast<RoWndItemSort*>(user);
  if (!yes || !self) return;
  // The container number is 0 for the inventory and 1 for the storage. The merge is requested from
  // the server, while the Sort below orders the rows on this side.
  gcItemStackSet(self->m_data == g_pUgItemProperty ? 0 : 1);
  if (self->m_data) self->m_data->Sort(0, UG_ITEM_SORT_KIND);
  self->focusBack();
}

// ---- rearranging -------------------------------------------------------------------------------

void RoWndItemCtrlMove::OnCreate(CDuMenuCtrlData*) {
  m_select = 0;
  help(kHelpPick);
}

void RoWndItemCtrlMove::OnDestroy(CDuMenuCtrlData*) { help(0); }

u32 RoWndItemCtrlMove::DispFilter(const GC_ITEM_DATA* item, CDuItemDataMenber*) {
  if (!item) return kItemRowNormal;
  // The pick is tested before the equipment, so a worn item that was picked up shows the picked
  // colour.
  if (m_select && item->Head.ItemIndex == m_itemidx) return kItemRowPicked;
  if (equippedOrInUse(item->Head.ItemIndex)) return kItemRowEquipped;
  return kItemRowNormal;
}

// Works in two steps held in m_select. The first OK remembers the list row and the zone slot, and
// the second acts on them. Cancel drops a pending pick first; only a cancel without one returns to
// the normal list and the sort window.
void RoWndItemCtrlMove::OnKey(short key, short, u8 row, GC_ITEM_DATA* item) {
  RoWndItem* list = g_pRoWndItem;
  if (!list) return;
  const u8 cate = static_cast<u8>(list->m_cate);
  if (key == kKeyCancel) {
    if (m_select) {
      m_select = 0;
      help(kHelpPick);
      return;
    }
    list->Open(g_pItemCtrlList);
    focus(kItemSortMenuId);
    help(0);
    return;
  }
  if (key != kKeyOk) return;
  click();
  if (!m_select) {
    if (!item) return;
    m_select = 1;
    m_idx = row;
    m_itemidx = item->Head.ItemIndex;
    help(kHelpPlace);
    return;
  }
  // Looked up again by slot, because the list may have been rebuilt since the pick; the result may
  // be null.
  GC_ITEM_DATA* picked = gcItemIndex(cate, m_itemidx);
  if (row != m_idx) {
    if (picked && item && picked->Head.ItemNo == item->Head.ItemNo)
      gcItemMovSet(cate, m_itemidx, cate, item->Head.ItemIndex, picked->Head.stack);
    // The list leaves out the container's money line, so container rows are one higher: moving
    // list row 3 to row 7 becomes Move(4, 8). This runs for equal items too, after the merge
    // request.
    if (list->m_data) list->m_data->Move(m_idx + 1, row + 1);
  } else if (item && item->Head.stack >= 2) {
    DUITEM_BINDATA* bin = g_pDuItemData ? g_pDuItemData->LoadItemDataNow_NOICON(item->Head.ItemNo) : nullptr;
    if (bin && bin->m_StackMax >= 2) gcItemMovSet(cate, item->Head.ItemIndex, cate, kSplitSlot, 1);
  }
  // The pick ends here whether or not a request was sent, ready for the next one.
  help(kHelpPick);
  m_select = 0;
}
