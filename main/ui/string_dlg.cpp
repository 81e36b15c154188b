/*
 * Runs the name dialog as a small state machine: input changes m_status and the owner reads the
 * result. Keys arrive at OnKeyDown and go by mode to SendOpe (typing) or CancelOpe (confirming).
 * The text field, made at opening and deleted at closing, receives input only between startTyping
 * and stopTyping, with m_textInputOn telling the key handling and the drawing which state holds.
 * The field reports back through InputFildCallback, which re-enters OnKeyDown. Its text reaches
 * m_inputString only when button 2 is chosen in mode 1.
 */
#include "main/ui/string_dlg.h"

#include <cstring>
#include <new>

#include "main/render/menu_shape.h"
#include "main/text/kvcode.h"
#include "main/text/strings.h"
#include "main/ui/du_help.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/du_mouse.h"
#include "main/ui/input_ctrl.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ob_gra.h"

CDuStringDlg* g_pDuStringDlg = nullptr;

namespace {

constexpr char kKeyTopsId[] = "menu    keytops3";
constexpr u32 kNeutral = 0x80808080u;
constexpr u32 kTextColour = 0x80606010u;
constexpr u32 kHighlight = 0x80805020u;
constexpr u8 kTargetLockBit = 0x01;
constexpr short kPopFrames = 30;
// Where the dialog sits, its field and the field's candidate window.
constexpr int kDialogX = 16, kDialogY = 144;
constexpr int kFieldWidth = 330, kCandidateX = 15, kCandidateY = 276;
// The title and help texts of the two modes.
constexpr int kTitlePage = 13, kHelpPage = 14;
constexpr int kTitleEnter = 16, kTitleConfirm = 17, kHelpEnter = 52, kHelpConfirm = 53;

QeMenuShapeFile* keyTops() { return QeShapeFile(FindMenuShapeFile(kKeyTopsId)); }

CDuMenuCtrlData* deliveryInstance() {
  const DuMenuMngHooks& h = DuMenuMngGetHooks();
  return h.delivery_instance();
}

void play(int (*fn)()) {
  if (fn) fn();
}

// Copies at most size - 1 bytes of text and terminates.
void copyBounded(char* dst, const char* src, std::size_t size) {
  // Stopping at size - 1 keeps the terminator inside dst: a 128-byte buffer takes 127 bytes at
  // most. Null src gives an empty string; size must be at least 1.
  const std::size_t n = src ? strnlen(src, size - 1) : 0;
  if (n) std::memcpy(dst, src, n);
  dst[n] = '\0';
}

}  // namespace

CDuStringDlg::CDuStringDlg() : m_KeyTops3Shapes(keyTops()) {}

CDuStringDlg::~CDuStringDlg() { delete m_textContext; }

void CDuStringDlg::SetMode(char mode) {
  m_KeyTops3Shapes = keyTops();
  m_mode = mode;
  // Another mode is stored but keeps the previous shapes, and OnKeyDown then ignores every key.
  if (mode != 1 && mode != 2) return;
  m_ButtonShape[0] = DuShapeOf(m_KeyTops3Shapes, mode == 1 ? kShapeEnter : kShapeConfirm);
  m_ButtonShape[1] = DuShapeOf(m_KeyTops3Shapes, kShapeCancel);
}

void CDuStringDlg::SetString(const char* text) {
  if (text) copyBounded(m_inputString, text, sizeof m_inputString);
}

void CDuStringDlg::SetCaptionString(const char* text) { copyBounded(m_captionString, text, sizeof m_captionString); }

void CDuStringDlg::OnInitialUpdatePrimitive() {
  m_status = kUndecided;
  CDuMenuCtrlData* it = m_pParentMCD;
  if (!it) return;
  // Moved before its place is read below, since the drawing points derive from it: a window at
  // (16, 144) puts the text at (36, 174).
  it->RePosition(tagPOINT{kDialogX, kDialogY});
  // Created again while open: the old field goes first.
  delete m_textContext;
  m_textContext = new (std::nothrow)
      VmTextInputContext(VM_CONTEXT_NAME, kNameLength, this, InputFildCallback, "", kFieldWidth, kCandidateX, kCandidateY);
  m_textInputOn = 0;
  it->GetWindowLocate(m_windowRect);
  m_stringDrawPointRect.left = m_windowRect.left + 20;
  m_stringDrawPointRect.top = m_windowRect.top + 30;
  m_captionDrawPointRect.left = m_windowRect.left + 18;
  m_captionDrawPointRect.top = m_windowRect.top + 8;
  it->GetButtonLocate(m_stringBoxRect, 1);
  m_stringButtonWidth = 144;
  // Opening resets the mode to 1, so a caller that wants mode 2 must set it afterwards.
  SetMode(1);
  for (short n = 2; n <= 3; ++n) {
    it->GetButtonLocate(m_parts_Rect[n - 2], n);
    it->DisableDrawButton(n, 0);
  }
}

void CDuStringDlg::OnDestroyPrimitive() {
  delete m_textContext;
  m_textContext = nullptr;
  m_textInputOn = 0;
  // startTyping may have handed the deleted field to the manager, so the manager is given null in
  // its place.
  if (g_vmTextInputManager) g_vmTextInputManager->textInputManagerOn(nullptr);
  m_status = kUndecided;
}

void CDuStringDlg::OnActive(unsigned char active) {
  CDuMenuCtrlData* it = m_pParentMCD;
  if (active == 1) {
    if (it) it->m_EnableSeCursol = 1;
    if (g_pDuInputCtrl) g_pDuInputCtrl->m_TargetLock |= kTargetLockBit;
    // An overriding name has to be set after activation, or it is lost here.
    m_pOverWriteName = nullptr;
    if (m_mode == 1 || m_mode == 2) {
      const bool enter = m_mode == 1;
      if (g_pDuTitle) g_pDuTitle->SetMessage(VmStrGet(kTitlePage, enter ? kTitleEnter : kTitleConfirm), 2);
      if (g_pDuHelp) g_pDuHelp->SetHelpString(VmStrGet(kHelpPage, enter ? kHelpEnter : kHelpConfirm), 2);
    }
  } else if (active == 0) {
    if (it) it->m_EnableSeCursol = 0;
    if (g_pDuInputCtrl) g_pDuInputCtrl->m_TargetLock &= static_cast<u8>(~kTargetLockBit);
    if (g_pDuTitle) g_pDuTitle->SetMessage(nullptr, 2);
    if (g_pDuHelp) g_pDuHelp->SetHelpString(nullptr, 2);
  }
}

void CDuStringDlg::OnDrawCalc(char isActive) {
  CDuMenuCtrlData* it = m_pParentMCD;
  if (!it || !isActive || m_mode != 1) return;
  if (!g_DuMenuMng.HaveActiveWindow() || g_DuMenuMng.IsNoWindow()) return;
  CDuMenuCtrlData* delivery = deliveryInstance();
  const CDuMouse* mouse = DuGetMouse();
  if (!delivery || !mouse) return;
  if (delivery->IsOnButton(mouse->m_mousept, nullptr) < 0) return;
  // SendOpe accepts key 2 as leaving only when this is 2, so it is set before the made-up key
  // press. While typing, that key just puts the cursor back on the text line and the dialog stays
  // undecided.
  it->m_OnKey_AtDisableMove = 2;
  SendOpe(2, 1);
}

void CDuStringDlg::OnKeyDown(short key, short cursor) {
  if (m_mode == 1) SendOpe(key, cursor);
  else if (m_mode == 2) CancelOpe(key, cursor);
  if (m_status != kUndecided) {
    if (CDuMenuCtrlData* delivery = deliveryInstance()) g_DuMenuMng.ActiveDrawMenu(delivery, 0);
  }
}

void CDuStringDlg::InputFildCallback(NU_TEXTINPUT, char*, void* user) {
  // In mode 1 this key only ends typing; the status stays undecided until a button or cancel is
  // chosen. Mode 2 ignores it.
  if (user) static_cast<CDuStringDlg*>(user)->OnKeyDown(17, 1);
}

void CDuStringDlg::startTyping() {
  // Without its field the dialog has nothing to type into.
  if (!m_textContext) return;
  m_textInputOn = 1;
  if (!g_vmTextInputManager) return;
  g_vmTextInputManager->textInputManagerOff();
  g_vmTextInputManager->textInputManagerOn(m_textContext);
}

// The field itself is kept, so its text can still be drawn and copied after typing ends.
void CDuStringDlg::stopTyping() {
  m_textInputOn = 0;
  if (!g_vmTextInputManager) return;
  g_vmTextInputManager->textInputManagerOff();
  g_vmTextInputManager->textInputManagerOn(nullptr);
}

void CDuStringDlg::cursolToLine() {
  if (m_pParentMCD) m_pParentMCD->SetCursolNoSelect(1);
}

void CDuStringDlg::SendOpe(short key, short cursor) {
  // Taken once, so a stopTyping call below does not change which branch the key follows.
  const bool typing = m_textInputOn != 0;
  auto engineKey = [](int k) {
    if (g_vmTextInputManager) g_vmTextInputManager->doKeydown(k);
  };
  switch (key) {
    case 1:
      if (typing) stopTyping();
      break;
    case 2:
      if (!typing && m_pParentMCD && m_pParentMCD->m_OnKey_AtDisableMove == 2) m_status = kLeftUp;
      else if (typing) cursolToLine();
      break;
    case 4:
    case 3:
      if (typing) {
        cursolToLine();
        // While typing, keys 4 and 3 go to the field's engine as 4 and 5, with the window's cursor
        // held on button 1.
        engineKey(key == 4 ? 4 : 5);
      }
      break;
    case 17:
      if (cursor == 1 && typing) stopTyping();
      break;
    case 5:
      if (cursor == 1) {
        // OK on the text line starts typing; once typing, the same key goes to the engine as 1.
        if (typing) engineKey(1);
        else if (m_status == kUndecided) startTyping();
      } else if (cursor == 2) {
        if (typing) stopTyping();
        // Without a field, m_inputString keeps what SetString gave it, and the status still
        // becomes kEntered.
        if (m_textContext) copyBounded(m_inputString, m_textContext->getString(0), sizeof m_inputString);
        m_status = kEntered;
      } else if (cursor == 3) {
        if (typing) stopTyping();
        m_status = kCancelled;
      }
      break;
    case 6:
      // Cancel takes two steps: the first press only ends typing, the next one cancels the dialog.
      if (typing) stopTyping();
      else m_status = kCancelled;
      break;
    default:
      break;
  }
}

void CDuStringDlg::CancelOpe(short key, short cursor) {
  switch (key) {
    case 1:
    case 2:
    case 3:
    case 4:
      // Only SendOpe starts typing, so this acts only if the mode became 2 while typing was on.
      if (m_textInputOn) cursolToLine();
      break;
    case 5:
      if (cursor == 1) play(DuGetMenuSounds().beep);
      else if (cursor == 2) m_status = kConfirmed;
      else if (cursor == 3) m_status = kRefused;
      break;
    case 6:
      m_status = kRefused;
      break;
    default:
      break;
  }
}

void CDuStringDlg::OnDrawPrimitive() {
  CDuMenuCtrlData* it = m_pParentMCD;
  mojishadow(m_captionDrawPointRect.left - 8, m_captionDrawPointRect.top - 2, m_captionString, kNeutral);
  const int x = m_stringDrawPointRect.left, y = m_stringDrawPointRect.top;
  // The overriding name wins, then the live field with its blinking cursor, then the field's
  // resting text. m_inputString is never drawn here.
  if (m_pOverWriteName) {
    NuDrawStringClipped(x, y, m_pOverWriteName, kTextColour, m_stringButtonWidth);
  } else if (m_textInputOn && m_textContext) {
    if (++m_cursorCounter >= kBlinkFrames) m_cursorCounter = 0;
    char* shown = m_textContext->getDisplayString();
    m_textContext->displayText(shown, m_textContext->getDisplayStringLen(), x, y, m_stringButtonWidth,
                               m_cursorCounter < kBlinkShown ? 1 : 0);
  } else if (m_textContext) {
    NuDrawStringClipped(x, y, m_textContext->getString(0), kTextColour, m_stringButtonWidth);
  }
  // The caption and text use points stored at opening; only the buttons need the window.
  if (!it) return;
  for (short n = 2; n <= 3; ++n) {
    CShape* shape = m_ButtonShape[n - 2];
    if (!shape) continue;
    DURECT at = m_parts_Rect[n - 2];
    it->GetButtonLocate(at, n);
    if (it->m_CursolNum != n) {
      shape->Draw(at.left, at.top, kNeutral, 0, 0);
    } else if (it->m_ActiveButtonNeckTime > 0) {
      // While m_ActiveButtonNeckTime runs, the button under the cursor is drawn with the blur
      // effect; afterwards it gets the steady highlight.
      it->Blur4Draw(shape, static_cast<short>(at.left), static_cast<short>(at.top), kPopFrames, it->m_ActiveButtonNeckTime);
    } else {
      const DURECT& part = m_parts_Rect[n - 2];
      shape->ExtraDraw(part.left, part.top, 1.0f, 1.0f, kHighlight, 0, 0, 0);
    }
  }
}
