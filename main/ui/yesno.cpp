/*
 * Runs one question at a time per dialog object. Open stores the question and creates the window;
 * a key or Close passes the answer to the callback and then destroys the window, and
 * OnDestroyPrimitive drops the texts. The stored callback doubles as the pending flag, so the
 * moment it is cleared decides when the next Open can succeed.
 */
#include "main/ui/yesno.h"

#include "main/text/kvcode.h"
#include "main/ui/du_help.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/input_ctrl.h"
#include "main/ui/menu_mng.h"

RoWndYesno* g_pRoWndYesno = nullptr;
RoWndYesno* g_pRoWndResYesno = nullptr;

namespace {

constexpr int kIdLength = 16;
constexpr int kTitleLevel = 2;
constexpr short kYesButton = 1;
constexpr short kNoButton = 2;
constexpr int kMargin = 4;

void beep() {
  if (int (*play)() = DuGetMenuSounds().beep) play();
}

}  // namespace

RoWndYesno::RoWndYesno(const char* menuId, char cancelAllowed) : m_bcancel(cancelAllowed) {
  // Stops at a terminator or after 16 characters; m_id has 20 zeroed bytes, so it stays
  // terminated.
  for (int i = 0; i < kIdLength && menuId && menuId[i]; ++i) m_id[i] = menuId[i];
}

RoWndYesno::~RoWndYesno() {
  // An instance still open or closing outlives this object: it must not call it any more.
  if (m_pParentMCD && m_pParentMCD->m_pMP == this) m_pParentMCD->m_pMP = nullptr;
  m_pParentMCD = nullptr;
}

char RoWndYesno::Open(Callback callback, void* user, const char* message, char defaultYes, const char* title,
                      char cancel) {
  if (m_callback) return 0;
  if (g_pDuInputCtrl && g_pDuInputCtrl->m_DefaultMode) g_pDuInputCtrl->m_DefaultMode = 0;
  m_callback = callback;
  m_user = user;
  m_str = message;
  m_title = title;
  // Both rights are needed: an instance built without cancelling refuses the key even when this
  // question allows it.
  m_bcancelnow = cancel ? m_bcancel : 0;
  if (m_title && g_pDuTitle) g_pDuTitle->SetMessage(m_title, kTitleLevel);
  CDuMenuCtrlData* window = g_DuMenuMng.CreateDrawMenu(m_id, 1, 0);
  if (!window) {
    // Nothing of the question stays: not its title in the title line either.
    if (m_title && g_pDuTitle) g_pDuTitle->SetMessage(nullptr, kTitleLevel);
    m_callback = nullptr;
    m_user = nullptr;
    m_str = nullptr;
    m_title = nullptr;
    return 0;
  }
  if (!defaultYes) window->SetCursolNoSelect(kNoButton);
  return 1;
}

void RoWndYesno::answer(char value) {
  if (!m_callback || m_answering) return;
  m_answering = 1;
  m_callback(m_user, value);
  m_answering = 0;
  // Cleared only after the callback returns. Clearing it earlier would let an Open from inside the
  // callback succeed, and its new callback would then be wiped here.
  m_callback = nullptr;
}

void RoWndYesno::Close(char value) {
  answer(value);
  g_DuMenuMng.DestroyDrawMenu(m_pParentMCD, 1);
}

void RoWndYesno::OnKeyDown(short onKey, short buttonNo) {
  // A window left without a pending question closes on whatever key arrives and reports nothing.
  if (!m_callback) {
    g_DuMenuMng.DestroyDrawMenu(m_pParentMCD, 1);
    return;
  }
  switch (onKey) {
    case 5:
      // Only button 1 means yes; any other button number answers 0.
      answer(buttonNo == kYesButton ? 1 : 0);
      g_DuMenuMng.DestroyDrawMenu(m_pParentMCD, 1);
      break;
    case 6:
      if (m_bcancelnow) {
        answer(0);
        g_DuMenuMng.DestroyDrawMenu(m_pParentMCD, 1);
      } else {
        beep();
      }
      break;
    default:
      break;
  }
}

void RoWndYesno::OnDrawCalc(char isActive) {
  // The common dialog stays in front while it is open, whichever dialog runs the frame.
  if (!isActive && g_pRoWndYesno) g_DuMenuMng.ActiveDrawMenu(static_cast<CDuMenuPrimitive*>(g_pRoWndYesno), 0);
}

void RoWndYesno::OnDrawPrimitive() {
  if (!m_str || !m_pParentMCD) return;
  DURECT r;
  m_pParentMCD->GetWindowLocate(r);
  // With a window from 100 to 300 the text starts at 104 and gets 192 pixels.
  const s32 left = r.left + kMargin, right = r.right - kMargin;
  SjisFontDrawWidthHSpace(static_cast<short>(left), static_cast<short>(r.top + kMargin), m_str, right - left, 0);
}

void RoWndYesno::OnDestroyPrimitive() {
  // Only a question that had a title clears the line, so an untitled one leaves another's title
  // alone.
  if (m_title && g_pDuTitle) g_pDuTitle->SetMessage(nullptr, kTitleLevel);
  m_str = nullptr;
  m_user = nullptr;
  // A callback that destroys the window itself leaves its question pending until it returns.
  if (!m_answering) m_callback = nullptr;
}
