/*
 * Turns a press on a row of the social menu into a text command, a new window, a hook call or a
 * yes/no question. Keys enter at OnKeyDown, which passes OK presses to pressed and the sideways
 * keys to toMainMenu. The two questions come back through static callbacks, which issue their
 * command on a yes.
 */
#include "main/windows/social/social_menu.h"

#include "main/net/game_cli/gc_zone.h"
#include "main/sound/sound.h"
#include "main/text/command.h"
#include "main/text/strings.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/input_ctrl.h"
#include "main/ui/menu_mng.h"
#include "main/ui/yesno.h"
#include "main/windows/social/social_family.h"

CDuSocial* g_pDuSocial = nullptr;

namespace {

constexpr char kMainMenuId[] = "menu    menuwind";
constexpr short kKeyDown = 1, kKeyUp = 2, kKeyRight = 3, kKeyLeft = 4, kKeyOk = 5, kKeyCancel = 6, kKeyMainMenu = 7,
                kKeyPointer = 9;
// String page 14: the platform's and the log-out's questions.
constexpr int kDialogPage = 14, kOblQuestion = 75, kLogoutQuestion = 72;

// Copies the line into a writable buffer for CommandCalc; text past 31 characters is cut, leaving
// room for the terminator.
void command(const char* line) {
  char buffer[32];
  int n = 0;
  for (; line[n] && n < static_cast<int>(sizeof buffer) - 1; ++n) buffer[n] = line[n];
  buffer[n] = '\0';
  CommandCalc(buffer, 0);
}

void call(void (*f)()) {
  if (f) f();
}

// Without the yes/no window nothing is asked, so the command behind the question is not issued
// either.
void ask(RoWndYesno::Callback answer, int question) {
  if (g_pRoWndYesno) g_pRoWndYesno->Open(answer, nullptr, VmStrGet(kDialogPage, question), 0, nullptr, 1);
}

}  // namespace

void CDuSocial::OnInitialUpdatePrimitive() {
  CDuMenuCtrlData* w = m_pParentMCD;
  if (!w) return;
  w->SetButtonStatus(DU_MENUCTRL_DUMMY, 15);
  w->SetButtonStatus(DU_MENUCTRL_NOFORCUS, 14);
  w->SetButtonStatus(DU_MENUCTRL_NOFORCUS, 13);
  // The window plays its own OK sounds.
  w->m_EnableSeOk = 0;
  QeSePlayOpenMainWindow();
}

void CDuSocial::OnActive(unsigned char state) {
  if (!g_pDuInputCtrl) return;
  if (state == 0) g_pDuInputCtrl->m_TargetLock = static_cast<u8>(g_pDuInputCtrl->m_TargetLock & ~1u);
  else if (state == 1) g_pDuInputCtrl->m_TargetLock = static_cast<u8>(g_pDuInputCtrl->m_TargetLock | 1u);
}

void CDuSocial::toMainMenu() {
  CDuMenuCtrlData* main = g_DuMenuMng.CreateDrawMenu(kMainMenuId, 1, 0);
  // The row is read from this window before it is destroyed below.
  if (main && m_pParentMCD) main->SetCursol(m_pParentMCD->m_CursolNum, 0);
  if (m_pParentMCD) g_DuMenuMng.DestroyDrawMenu(m_pParentMCD, 1);
}

void CDuSocial::OnKeyDown(short key, short button) {
  switch (key) {
    case kKeyPointer:
    case kKeyUp:
    case kKeyDown:
      break;
    case kKeyMainMenu:
    case kKeyLeft:
    case kKeyRight:
      toMainMenu();
      break;
    case kKeyCancel: {
      // The main menu keeps this row for its next opening.
      if (CDuMenuCtrlData* main = g_DuMenuMng.CreateDrawMenu(kMainMenuId, 0, 0)) {
        // The main menu is made here just to store the row: the cursor must be set before
        // SaveCursolInfo, or the old row would be saved.
        if (m_pParentMCD) main->SetCursol(m_pParentMCD->m_CursolNum, 0);
        main->SaveCursolInfo();
        g_DuMenuMng.DestroyDrawMenu(kMainMenuId);
      }
      if (m_pParentMCD) g_DuMenuMng.DestroyDrawMenu(m_pParentMCD, 1);
      QeSePlayCancel();
      break;
    }
    case kKeyOk:
      // The upper bound is 15, not 12, so that buttons 13 to 15 reach the default case in pressed.
      if (pGlobalNowZone && button >= 1 && button <= kButtonLast) pressed(button);
      break;
    default:
      break;
  }
}

void CDuSocial::pressed(short button) {
  const DuSocialFamilyHooks& family = DuSocialFamily();
  switch (button) {
    case 1: command("/mission"); break;
    case 2: command("/quest"); break;
    case 3: command("/keyitem"); break;
    case 4: command("/bank"); break;
    case 5: g_DuMenuMng.CreateDrawMenu("menu    bazaar  ", 1, 0); break;
    case 6: call(family.open_macro_select); break;
    case 7: g_DuMenuMng.CreateDrawMenu("menu    config  ", 1, 0); break;
    case 8: call(family.open_help_desk); break;
    case 9: command("/playtime"); break;
    case 10: command("/clock"); break;
    case kButtonObl: ask(OBLCallBack, kOblQuestion); break;
    case kButtonLogout: ask(LogoutCallBack, kLogoutQuestion); break;
    default:  // 13 to 15: back to the main menu
      toMainMenu();
      // Returns before the click sound, which belongs to the twelve real entries.
      return;
  }
  if (int (*click)() = DuGetMenuSounds().click) click();
}

void CDuSocial::OBLCallBack(void*, char yes) {
  if (yes) command("/obl");
}

void CDuSocial::LogoutCallBack(void*, char yes) {
  if (yes) command("/logout");
}
