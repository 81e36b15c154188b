/*
 * Turns button presses in the four picker windows into a spell or ability list, and runs the
 * target pick of the ranged attack. Shoot hands two callbacks to the input controller, sets the
 * title and help texts and closes the menus in kShootHidden. Whichever callback comes back clears
 * the texts and reopens the menus; the one for a picked target also removes the ability pickers
 * and issues the command.
 */
#include "main/windows/status/pickers.h"

#include <cstdio>

#include "main/actor/atelnet/atel_buff.h"
#include "main/text/command.h"
#include "main/text/msg_zur.h"
#include "main/text/strings.h"
#include "main/ui/du_help.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/game_status.h"
#include "main/ui/input_ctrl.h"
#include "main/ui/menu_mng.h"
#include "main/windows/status/battle_mode.h"
#include "main/windows/status/ob_menu_ability.h"
#include "main/windows/status/ob_menu_magic.h"

namespace {

constexpr short kKeyLeft = 4, kKeyOk = 5;
// Shoot writes its title and help into this slot and clearSlotTexts empties the same one, so the
// two must stay in step.
constexpr int kSlot = 2;
constexpr int kShootGate = 63;
constexpr u32 kShootKinds = 32;
constexpr int kShootTitlePage = 13, kShootTitle = 11, kShootHelpPage = 14, kShootHelp = 46;
constexpr int kShootRefused = 4;

// The windows a ranged-attack pick hides and shows again.
constexpr const char* kShootHidden[] = {kAbiSelectId, kAbiSelect2Id, kPickerMainMenuId, kBattleModeMenuId};

void clearSlotTexts() {
  if (g_pDuHelp) g_pDuHelp->SetHelpString(nullptr, kSlot);
  if (g_pDuTitle) g_pDuTitle->ClearTitleString(kSlot);
}

// Walks the same list that Shoot closes, so an id added to it is both hidden and brought back; ids
// without a window are skipped.
void showHidden() {
  for (const char* id : kShootHidden)
    if (CDuMenuCtrlData* w = g_DuMenuMng.GetMenuCtrlData(id)) g_DuMenuMng.OpenDrawMenu(w);
}

void closeSelf(CDuMenuPrimitive* self) {
  if (self->m_pParentMCD) g_DuMenuMng.DestroyDrawMenu(self->m_pParentMCD, 1);
}

}  // namespace

int PickerMagicKind(short button) { return button >= 1 && button <= 5 ? button : 0; }

void CDuMagicSelect::Open() { g_DuMenuMng.CreateDrawMenu(kMagicSelectId, 1, 0); }

void CDuMagicSelect::OnKeyDown(short key, short button) {
  if (key == kKeyOk) {
    // The list is opened first and closeSelf stays last, so this object is not used after its
    // window is destroyed.
    ObMenuMagicOpenMenu(PickerMagicKind(button), 0);
    closeSelf(this);
  } else if (key == kKeyLeft) {
    closeSelf(this);
  }
}

void CDuMagicSelect2::OnKeyDown(short key, short button) {
  if (key == kKeyOk) ObMenuMagicOpenMenu(PickerMagicKind(button), 1);
}

void CDuAbiSelect::OnKeyDown(short key, short button) {
  if (key != kKeyOk) return;
  switch (button) {
    case 1: ObMenuAbilityOpenMenu(kAbilityJob, 0, 1); break;
    case 2: ObMenuAbilityOpenMenu(kAbilityWeapon, 0, 1); break;
    case 3: Shoot(); break;
    case 4: ObMenuAbilityOpenMenu(kAbilityPet, 0, 1); break;
    default: break;
  }
}

// The show-only list takes button 1 here, so the numbers shift by one against CDuAbiSelect: the
// ranged attack is button 4, not 3.
void CDuAbiSelect2::OnKeyDown(short key, short button) {
  if (key != kKeyOk) return;
  switch (button) {
    case 1: ObMenuAbilityOpenMenu(kAbilityShowOnly, 0, 0); break;
    case 2: ObMenuAbilityOpenMenu(kAbilityJob, 1, 1); break;
    case 3: ObMenuAbilityOpenMenu(kAbilityWeapon, 1, 1); break;
    case 4: CDuAbiSelect::Shoot(); break;
    case 5: ObMenuAbilityOpenMenu(kAbilityPet, 0, 1); break;
    default: break;
  }
}

void CDuAbiSelect2::OnDestroyPrimitive() {
  if (CDuMenuCtrlData* w = g_DuMenuMng.GetMenuCtrlData(kPickerMainMenuId)) g_DuMenuMng.OpenDrawMenu(w);
}

void CDuAbiSelect::Shoot() {
  if (!CheckGameStatus(kShootGate)) return;
  CDuInputCtrl* in = g_pDuInputCtrl;
  // Nothing on screen changes until the controller accepts the pick; a refusal gives an error
  // message and leaves the menus as they were.
  if (!in || !in->SetTargetActionCallBack(ShootCallBack, kShootKinds)) {
    if (g_pMsgZurData) g_pMsgZurData->AddErrMsg(kShootRefused);
    return;
  }
  in->SetTargetCancelCallBack(ShootCancelCallBack);
  if (g_pDuTitle) g_pDuTitle->SetMessage(VmStrGet(kShootTitlePage, kShootTitle), kSlot);
  if (g_pDuHelp) g_pDuHelp->SetHelpString(VmStrGet(kShootHelpPage, kShootHelp), kSlot);
  for (const char* id : kShootHidden)
    if (CDuMenuCtrlData* w = g_DuMenuMng.GetMenuCtrlData(id)) g_DuMenuMng.CloseDrawMenu(w, 1, 1, 0, 0);
}

void CDuAbiSelect::ShootCallBack(CDuVmActor*, CHAR_ID* id) {
  clearSlotTexts();
  showHidden();
  // showHidden has just reopened the pickers too; they are removed here, while the main menu and
  // battle mode windows stay.
  g_DuMenuMng.DestroyDrawMenu(kAbiSelectId);
  g_DuMenuMng.DestroyDrawMenu(kAbiSelect2Id);
  // The target's buffer may have gone while it was picked: then nothing is shot.
  if (id && AtelBuffAt(id->GuideNo)) {
    char line[32];
    // For unique number 1234 the line is "/shoot 1234". Even the longest int needs 19 bytes with
    // the terminator, so 32 are enough.
    std::snprintf(line, sizeof line, "%s %d", "/shoot", static_cast<int>(id->UniqueNo));
    CommandCalc(line, 0);
  }
}

// Unlike ShootCallBack this keeps the ability pickers, so the player is back where the pick began.
void CDuAbiSelect::ShootCancelCallBack(unsigned short, void*) {
  clearSlotTexts();
  showHidden();
}
