/*
 * Turns keys and button presses into the steps a derived dialog implements, and delivers its
 * answer through the stored callback before destroying the window.
 */
#include "main/windows/item/number_dialog.h"

#include "main/ui/du_menu_ctrl.h"
#include "main/ui/menu_mng.h"

namespace {
// Buttons of both layouts: 1 the number, 2 and 3 left and right, 4 and 5 down and up.
constexpr short kButtonNumber = 1, kButtonLeft = 2, kButtonRight = 3, kButtonDown = 4, kButtonUp = 5;
constexpr short kKeyDown = 1, kKeyUp = 2, kKeyRight = 3, kKeyLeft = 4, kKeyOk = 5, kKeyCancel = 6, kKeyClick = 29;
}  // namespace

void DuNumberDialog::Close(int result) {
  if (Callback call = m_call) {
    // Cleared before the call, so a callback that closes the dialog again is not called twice. The
    // window still exists while the callback runs.
    m_call = nullptr;
    call(result, m_user);
  }
  Close();
}

void DuNumberDialog::Close() {
  if (m_pParentMCD) g_DuMenuMng.DestroyDrawMenu(m_pParentMCD, 1);
}

void DuNumberDialog::OnUpdatePrimitive() {
  // Read again on each update, so that drawing follows a moved window.
  if (m_pParentMCD) m_pParentMCD->GetWindowLocate(m_rect);
}

void DuNumberDialog::OnKeyDown(short key, short button) {
  switch (key) {
    case kKeyDown: down(); break;
    case kKeyUp: up(); break;
    case kKeyRight: right(); break;
    case kKeyLeft: left(); break;
    case kKeyOk:
      switch (button) {
        case kButtonNumber: Close(number()); break;
        case kButtonLeft: left(); break;
        case kButtonRight: right(); break;
        case kButtonDown: down(); break;
        case kButtonUp: up(); break;
        default: break;
      }
      break;
    // The money entry never answers below 0, so its callback can tell -1 from an amount.
    case kKeyCancel: Close(-1); break;
    // A click steps only through down and up; left and right take the OK key.
    case kKeyClick:
      if (button == kButtonDown) down();
      else if (button == kButtonUp) up();
      break;
    default: break;
  }
}
