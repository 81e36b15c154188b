// Gardening: the pot, seed and crystal controllers of the inventory window and the pot menus.

#include "main/actor/atelnet/atel_puf.h"
#include "main/core/diag.h"
#include "main/core/util.h"
#include "main/net/game_cli/gc_item.h"
#include "main/net/game_cli/gc_myroom.h"
#include "main/sound/sound.h"
#include "main/text/strings.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/input_ctrl.h"
#include "main/ui/item_data.h"
#include "main/ui/menu_mng.h"
#include "main/ui/yesno.h"
#include "main/windows/item/room_item.h"
#include "main/windows/room/item_ctrl.h"
#include "main/windows/room/myroom.h"
#include "main/windows/room/plant.h"

namespace {

// The windows' system sounds (recorded by the tests).
void menuSound(int (*sound)()) {
  // A null sound entry is skipped, so a caller may hand over a table member without testing it.
  if (sound) sound();
}

constexpr short kKeyOk = 5, kKeyCancel = 6;
// Growth steps 0 to 11 have a menu; from 12 on, RoPlantMenuId returns null.
constexpr u8 kStepLimit = 12;
// Questions of string page 12.
constexpr int kPage = 12, kAskSeed = 47, kAskStop = 48, kAskCrystal = 49, kAskCrop = 50, kAskDiscard = 51;
// The Pufkin's messages.
constexpr u16 kPufGreet = 61, kPufPlant = 75, kPufCrystal = 76, kPufStop = 77, kPufCrop = 78, kPufDiscard = 79,
              kPufSeedAsk = 83, kPufCrystalAsk = 84, kPufCropAsk = 85, kPufStopAsk = 86, kPufDiscardAsk = 87,
              kPufStopped = 139;

// Ids are padded with blanks to 16 characters. The index is one less than the digit in the id, so
// kPlantIds[5] is plnt6.
const char* const kPlantIds[] = {"menu    plnt1   ", "menu    plnt2   ", "menu    plnt3   ", "menu    plnt4   ",
                                 "menu    plnt5   ", "menu    plnt6   "};

bool isRent() { return g_pRoMyroom && g_pRoMyroom->IsRent(); }

// Null when there is no item or no item data, so callers test the result before asking for its
// Kind().
CDuItemDataMenber* definition(const GC_ITEM_DATA* item) {
  if (!item || !g_pDuItemData) return nullptr;
  return BINDATAtoMenber(g_pDuItemData->LoadItemDataNow_NOICON(item->Head.ItemNo));
}

// Empty slots and money are turned away before the definition is loaded.
bool laidOutPot(const GC_ITEM_DATA* item) {
  if (!item || item->Head.ItemNo == 0 || item->Head.ItemNo == kGcItemMoney) return false;
  CDuItemDataMenber* def = definition(item);
  return def && def->Kind() == SAVE_ITEM_KIND_POT && RoomItemLaidOut(item);
}

// The pot picked in the pot list. The menu actions and question callbacks read it when they run,
// not when the question was opened, so SelectedItem must still point to the pot by then; null
// means no request goes out.
GC_ITEM_DATA* pot() { return g_pItemCtrlPlnt ? g_pItemCtrlPlnt->SelectedItem : nullptr; }

void closeInventory() {
  if (g_pRoWndItem) g_pRoWndItem->Close();
}

void listPosition(s16& into) {
  if (g_pRoWndItem) into = static_cast<s16>(g_pRoWndItem->GetCurPos());
}

// The cursor is set after Open so that it applies to the list just opened.
void openList(RoWndItemCtrl* ctrl, s16 cursor) {
  if (!g_pRoWndItem || !ctrl) return;
  g_pRoWndItem->Open(ctrl);
  g_pRoWndItem->SetCurPos(cursor, 0);
}

// `user` comes back unchanged in the callback. Without a yes/no window the question is dropped and
// the callback is not called from here.
void ask(int text, RoWndYesno::Callback callback, void* user) {
  if (g_pRoWndYesno) g_pRoWndYesno->Open(callback, user, VmStrGet(kPage, text), 0, nullptr, 1);
}

void askStop() {
  PutPufMessage(kPufStop);
  ask(kAskStop, LuStopYesnoCB, nullptr);
  PutPufMessage(kPufStopAsk);
}
// A yes ends in LuCancelYesnoCB, which sends the crop request with a last argument of 1.
void askDiscard() {
  PutPufMessage(kPufDiscard);
  ask(kAskDiscard, LuCancelYesnoCB, nullptr);
  PutPufMessage(kPufDiscardAsk);
}

}  // namespace

// ---- the pot list ------------------------------------------------------------------------------

bool RoWndItemCtrlPlnt::Init() {
  // The scan is bounded by both the container's capacity and kGcItemSlots, and stops at the first
  // laid-out pot; false means there is none to list.
  const int capacity = gcItemMaxSpaceGet(SAVE_ITEM_CATEGORY_MYROOM);
  for (int slot = 0; slot < capacity && slot < kGcItemSlots; ++slot)
    if (laidOutPot(gcItemIndex(SAVE_ITEM_CATEGORY_MYROOM, slot))) return true;
  return false;
}

void RoWndItemCtrlPlnt::OnCreate(CDuMenuCtrlData* window) {
  // m_CursolNum counts from 1 and k from 0, over laid-out pots rather than slots. With pots in
  // slots 4, 9 and 15 and the cursor at 3, k is 2 and the loop stops at slot 15. Without a window
  // the first pot is taken; without any pot SelectedItem stays null.
  const int k = (window ? window->m_CursolNum : 1) - 1;
  SelectedItem = nullptr;
  const int capacity = gcItemMaxSpaceGet(SAVE_ITEM_CATEGORY_MYROOM);
  int found = 0;
  for (int slot = 0; slot < capacity && slot < kGcItemSlots; ++slot) {
    GC_ITEM_DATA* item = gcItemIndex(SAVE_ITEM_CATEGORY_MYROOM, slot);
    if (!laidOutPot(item)) continue;
    SelectedItem = item;  // the last one when the cursor lies past them
    if (found++ == k) break;
  }
  if (!isRent()) PutPufMessage(kPufGreet);
  is_active = 1;
}

// The row is kept so that RoPlantBackToPots can reopen the list where it was left.
void RoWndItemCtrlPlnt::OnDestroy(CDuMenuCtrlData*) { listPosition(lastcur); }

// Must accept the same items as laidOutPot: OnCreate turns a cursor row into a pot by counting
// with that test, and a difference would select another pot than the one shown.
u32 RoWndItemCtrlPlnt::DispFilter(const GC_ITEM_DATA* item, CDuItemDataMenber* def) {
  return def && def->Kind() == SAVE_ITEM_KIND_POT && RoomItemLaidOut(item) ? kItemRowNormal : 0;
}

void RoWndItemCtrlPlnt::OnKey(short key, short, u8, GC_ITEM_DATA* item) {
  // Stored for every key, before the key is looked at, so a row without an item also clears the
  // earlier choice.
  SelectedItem = item;
  if (key == kKeyOk) {
    if (!item) return;
    const char* id = RoPlantMenuId(item);
    // A step without a menu puts the room back to mode 0 and closes the list, as cancel does,
    // instead of opening a menu.
    if (!id) {
      WarningPrintf("\x96\xb3\x8c\xf8\x82\xc8Step\x82\xcc\x94\xab\x82\xc5\x82\xb7 Step=%d\n", RoomItemStep(item));
      if (g_pRoMyroom) g_pRoMyroom->ChangeMode(0);
      closeInventory();
      is_active = 0;
      return;
    }
    g_DuMenuMng.CreateDrawMenu(id, 1, 0);
    closeInventory();
    is_active = 0;
  } else if (key == kKeyCancel) {
    if (isRent() && g_pRoMyroom) g_pRoMyroom->StartPufAnm(1);
    if (g_pRoMyroom) g_pRoMyroom->ChangeMode(0);
    closeInventory();
    is_active = 0;
  }
}

// ---- seeds and crystals ------------------------------------------------------------------------

void RoWndItemCtrlSeed::OnDestroy(CDuMenuCtrlData*) { listPosition(lastcur); }

u32 RoWndItemCtrlSeed::DispFilter(const GC_ITEM_DATA*, CDuItemDataMenber* def) {
  return def && def->Kind() == SAVE_ITEM_KIND_SEED ? kItemRowNormal : 0;
}

void RoWndItemCtrlSeed::OnKey(short key, short, u8, GC_ITEM_DATA* item) {
  if (key == kKeyOk && item) {
    // The list gives way to the question, and the seed's record travels as the callback's `user`;
    // the pot is not passed along, since Yesno takes it from pot().
    closeInventory();
    ask(kAskSeed, Yesno, item);
    PutPufMessage(kPufSeedAsk);
    menuSound(DuGetMenuSounds().click);
  } else if (key == kKeyCancel) {
    closeInventory();
    RoPlantBackToPots();
  }
}

// Nothing is changed locally: a yes only sends the request, naming pot and seed by index and
// number. Every answer, and a missing pot too, leads back to the pot list.
void RoWndItemCtrlSeed::Yesno(void* user, char yes) {
  const auto* item = static_cast<const GC_ITEM_DATA*>(user);
  const GC_ITEM_DATA* p = pot();
  if (yes && p && item) gcMyroomPlantAddSet(p->Head.ItemIndex, p->Head.ItemNo, item->Head.ItemIndex, item->Head.ItemNo);
  RoPlantBackToPots();
}

void RoWndItemCtrlCrystal::OnDestroy(CDuMenuCtrlData*) { listPosition(lastcur); }

u32 RoWndItemCtrlCrystal::DispFilter(const GC_ITEM_DATA*, CDuItemDataMenber* def) {
  return def && def->Kind() == SAVE_ITEM_KIND_XTAL ? kItemRowNormal : 0;
}

void RoWndItemCtrlCrystal::OnKey(short key, short, u8, GC_ITEM_DATA* item) {
  if (key == kKeyOk && item) {
    closeInventory();
    ask(kAskCrystal, Yesno, item);
    PutPufMessage(kPufCrystalAsk);
  } else if (key == kKeyCancel) {
    closeInventory();
    RoPlantBackToPots();
  }
}

// A crystal goes out through the same request as a seed, with the crystal's record in the seed's
// place.
void RoWndItemCtrlCrystal::Yesno(void* user, char yes) { RoWndItemCtrlSeed::Yesno(user, yes); }

// ---- the menus ---------------------------------------------------------------------------------

const char* RoPlantMenuId(const GC_ITEM_DATA* p) {
  const u8 step = RoomItemStep(p);
  // Tested before the stop flag, so a stopped pot at step 12 still gets null.
  if (step >= kStepLimit) return nullptr;
  // Stopping outweighs the step: a stopped pot at step 4 gets plnt6, not plnt3.
  if (RoomItemStopped(p)) return kPlantIds[5];
  switch (step) {
    case 0: return kPlantIds[0];
    case 4:
    case 7: return kPlantIds[2];
    case 10: return kPlantIds[3];
    case 1:
    case 11: return kPlantIds[5];
    // Steps 2, 3, 5, 6, 8 and 9.
    default: return kPlantIds[1];
  }
}

void RoPlantBackToPots() {
  if (g_pItemCtrlPlnt) openList(g_pItemCtrlPlnt, g_pItemCtrlPlnt->lastcur);
}

void RoPlantCloseMenus() {
  // Goes through all the ids, so the caller need not know which menu is open.
  for (const char* id : kPlantIds) g_DuMenuMng.DestroyDrawMenu(id);
}

void LuPlantCheck() {
  const GC_ITEM_DATA* p = pot();
  if (!p) return;
  // The request is sent whatever the state of the pot; the messages below are chosen locally from
  // the record as it is now.
  gcMyroomPlantCheckSet(p->Head.ItemIndex, p->Head.ItemNo);
  // 0 or 1, to pick one of two neighbouring messages: at step 9 it gives 69 or 70.
  const u16 r = static_cast<u16>(qe::rand() & 1);
  if (RoomItemStopped(p)) {
    PutPufMessage(kPufStopped);
    return;
  }
  switch (RoomItemStep(p)) {
    case 0: PutPufMessage(62); break;
    case 1: PutPufMessage(63 + r); break;
    case 2:
    case 3:
    case 5:
    case 6:
    case 8: PutPufMessage(65 + r); break;
    case 4:
    case 7: PutPufMessage(67 + r); break;
    case 9: PutPufMessage(69 + r); break;
    case 10: PutPufMessage(71 + r); break;
    case 11: PutPufMessage(73 + r); break;
    default: break;
  }
}

void LuStopYesnoCB(void*, char yes) {
  const GC_ITEM_DATA* p = pot();
  if (yes && p) gcMyroomPlantStopSet(p->Head.ItemIndex, p->Head.ItemNo);
  RoPlantBackToPots();
}

void LuCropYesnoCB(void*, char yes) {
  const GC_ITEM_DATA* p = pot();
  // The last argument tells the two uses of this request apart: 0 here for the harvest, 1 in
  // LuCancelYesnoCB for discarding.
  if (yes && p) gcMyroomPlantCropSet(p->Head.ItemIndex, p->Head.ItemNo, 0);
  RoPlantBackToPots();
}

void LuCancelYesnoCB(void*, char yes) {
  const GC_ITEM_DATA* p = pot();
  if (yes && p) gcMyroomPlantCropSet(p->Head.ItemIndex, p->Head.ItemNo, 1);
  RoPlantBackToPots();
}

void RoWndPlant::OnActive(unsigned char active) {
  if (!g_pDuInputCtrl) return;
  // Only bit 0 is set and cleared; the other bits of m_TargetLock are left as they are.
  if (active) g_pDuInputCtrl->m_TargetLock |= 1;
  else g_pDuInputCtrl->m_TargetLock &= static_cast<u8>(~1u);
}

void RoWndPlant::OnTargetLost() {
  if (m_pParentMCD) g_DuMenuMng.DestroyDrawMenu(m_pParentMCD, 1);
}

// Cancel opens the pot list before the menu is destroyed. On OK the button's action runs first,
// and its result decides: true keeps the menu, false destroys it.
void RoWndPlant::OnKeyDown(short key, short button) {
  if (key == kKeyCancel) {
    RoPlantBackToPots();
    if (m_pParentMCD) g_DuMenuMng.DestroyDrawMenu(m_pParentMCD, 1);
    return;
  }
  if (key != kKeyOk) return;
  if (ok(button)) return;  // Check: the menu stays
  if (m_pParentMCD) g_DuMenuMng.DestroyDrawMenu(m_pParentMCD, 1);
}

namespace {
bool check() {
  LuPlantCheck();
  // True makes OnKeyDown leave the menu open, so the pot can be checked again.
  return true;
}
void seedList() {
  if (g_pItemCtrlSeed) openList(g_pItemCtrlSeed, g_pItemCtrlSeed->lastcur);
  PutPufMessage(kPufPlant);
}
void crystalList() {
  if (g_pItemCtrlCrystal) openList(g_pItemCtrlCrystal, g_pItemCtrlCrystal->lastcur);
  PutPufMessage(kPufCrystal);
}
void askCrop() {
  PutPufMessage(kPufCrop);
  ask(kAskCrop, LuCropYesnoCB, nullptr);
  PutPufMessage(kPufCropAsk);
}
}  // namespace

// Buttons count from 1. A number without a case does nothing but still returns false, so the menu
// closes.
bool RoWndPlant1::ok(short button) {
  switch (button) {
    case 1: return check();
    case 2: seedList(); break;
    case 3: RoPlantBackToPots(); break;
    default: break;
  }
  return false;
}

bool RoWndPlant2::ok(short button) {
  switch (button) {
    case 1: return check();
    // The menu closes while the question is open; the way back to the pot list is the callback's.
    case 2: askStop(); break;
    case 3: askDiscard(); break;
    case 4: RoPlantBackToPots(); break;
    default: break;
  }
  return false;
}

bool RoWndPlant3::ok(short button) {
  switch (button) {
    case 1: return check();
    // The crystal entry moves stop and discard one button further than in RoWndPlant2, so the
    // numbers can't be shared between the menus.
    case 2: crystalList(); break;
    case 3: askStop(); break;
    case 4: askDiscard(); break;
    case 5: RoPlantBackToPots(); break;
    default: break;
  }
  return false;
}

bool RoWndPlant4::ok(short button) {
  switch (button) {
    case 1: return check();
    // Same layout as RoWndPlant3, with the harvest question in place of the crystal list.
    case 2: askCrop(); break;
    case 3: askStop(); break;
    case 4: askDiscard(); break;
    case 5: RoPlantBackToPots(); break;
    default: break;
  }
  return false;
}

bool RoWndPlant6::ok(short button) {
  switch (button) {
    case 1: return check();
    // No stop entry here, so discard takes button 2 and going back button 3.
    case 2: askDiscard(); break;
    case 3: RoPlantBackToPots(); break;
    default: break;
  }
  return false;
}
