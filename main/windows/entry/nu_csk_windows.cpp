/*
 * Turns key presses in the compact keyboard's windows into numbered commands of one shared
 * NuCSKLogic and draws key tops from that object's state. A key passes through conversionKey
 * first, which swallows it during the input delay or, in the conversion and completion steps,
 * hands it to fepKey; otherwise the window's own switch runs. Since step, page and keyboard state
 * live in the logic, a command sent from one window changes what the others draw and accept. Key
 * buttons are taken from the framework's drawing at opening and given back at destruction.
 */
#include "main/windows/entry/nu_csk_windows.h"

#include "main/text/soft_key_tables.h"
#include "main/text/vm_text_field.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/keys.h"
#include "main/ui/menu_mng.h"
#include "main/windows/entry/entry_windows.h"
#include "main/windows/entry/soft_keyboard_shapes.h"

namespace {

constexpr short kSelectInputDelay = 3;
constexpr int kToolKey = 13;
// A missing logic or text input counts as the shortcut setting being off.
bool shortcut(const NuCSKLogic* l) { return l && l->m_textInput && l->m_textInput->m_setting.m_buttonShortcut == 1; }
short cursor(const CDuMenuPrimitive* w) { return w->m_pParentMCD ? w->m_pParentMCD->m_CursolNum : 0; }

}  // namespace

// ---- shared ----

void NuCSKWindow::disableButtons() {
  if (!m_pParentMCD) return;
  for (short b = 1; b <= lastKeyButton(); ++b) m_pParentMCD->DisableDrawButton(b, 0);
}

// Undoes disableButtons over the same range, 1 to lastKeyButton(), so both must keep using the
// same bounds.
void NuCSKWindow::OnDestroyPrimitive() {
  if (!m_pParentMCD) return;
  for (short b = 1; b <= lastKeyButton(); ++b) m_pParentMCD->EnableDrawButton(b);
}

void NuCSKWindow::place() {
  CDuMenuCtrlData* it = m_pParentMCD;
  if (!it || !m_cskLogic) return;
  DURECT r;
  it->GetOrignalRect(r);
  // The macro window's offset wins over the log position, but not while the inline window is open.
  // Otherwise the window goes just above the log: with a height of 100 and a log position of 350
  // its top is 350 - 100 - 2 = 248, leaving two pixels between them. A log position of -1 moves
  // nothing.
  if (g_DuMenuMng.IsDrawWindow(kNuMacroWindow) && !g_DuMenuMng.IsDrawWindow(NuTextInput::kInlineWindow))
    it->RePosition(tagPOINT{r.left, r.top + 90});
  else if (m_cskLogic->m_logYPosition != -1)
    it->RePosition(tagPOINT{r.left, m_cskLogic->m_logYPosition - (r.bottom - r.top) - 2});
}

void NuCSKWindow::drawTop(int shape, int button, bool cursorButton) {
  CDuMenuCtrlData* it = m_pParentMCD;
  if (!it || !it->GetDrawCtrlButton(static_cast<short>(button))) return;
  DURECT r;
  it->GetButtonLocate(r, button);
  NuDrawKeyTop(m_shapeFile, shape, r.left, r.top, it, cursorButton);
}

// Callers must have checked m_cskLogic, which is read here without a test. A true result means the
// caller must not handle the key again, even if no command was sent.
bool NuCSKWindow::conversionKey(short onKey, int frozen) {
  if (m_pParentMCD && m_pParentMCD->m_InputDelay > 0) return true;
  const nuCSKStep step = m_cskLogic->m_step;
  if (step != NU_CSKSTEP_HENKAN && step != NU_CSKSTEP_HOKAN) return false;
  // The completion step leaves the cursor where it is; conversion alone pins it.
  if (step == NU_CSKSTEP_HENKAN && m_pParentMCD) m_pParentMCD->SetCursol(static_cast<short>(frozen), 0);
  fepKey(onKey);
  return true;
}

void NuCSKWindow::fepKey(short onKey) {
  const bool henkan = m_cskLogic->m_step == NU_CSKSTEP_HENKAN;
  switch (onKey) {
    case kWkDown:
    // Up and down do the same thing here: 4 during conversion, 5 during completion.
    case kWkUp: command(henkan ? 4 : 5); break;
    case kWkRight:
    case kWkLeft:
      // The key itself goes along as the parameter, because left and right share one command
      // number. During completion both are taken without effect.
      if (henkan) command(NuFepShiftHeld() ? 10 : 9, static_cast<unsigned>(onKey));
      break;
    case kWkOk:
    case kWkDecide: command(8); break;
    case kWkCancel: command(11); break;
    // With the shortcut setting on, the convert key acts as the supplement key and sends 5.
    case kWkConvert: command(shortcut(m_cskLogic) ? 5 : 4); break;
    case kWkSupplement: command(5); break;
    case kWkChatResume: command(13); break;
    default: break;
  }
}

// Request 8 closes the window and notes whether to bring it back, 4 brings it back, and 0x400 and
// 0x2000 drop that note.
void NuCSKWindow::OnRecvRequest(unsigned int req) {
  switch (req) {
    case 8:
      if (IsDrawWindow()) {
        const bool dialog = m_cskLogic && m_cskLogic->m_textInput && m_cskLogic->m_textInput->isDialog();
        // A window closed during a dialog entry is not marked, so a later request 4 leaves it
        // closed.
        m_wasOpen = dialog ? 0 : 1;
        g_DuMenuMng.DestroyDrawMenu(id());
      }
      break;
    case 4:
      if (m_wasOpen) {
        g_DuMenuMng.CreateDrawMenu(id(), 1, 0);
        m_wasOpen = 0;
        // The window that held the cursor comes back with it.
        const int active = m_cskLogic ? m_cskLogic->m_activeMenuNum : number();
        // Stays null when this window is itself the active one. For example, the group window (0)
        // reopening while the active number is 1 also opens the selection window, unless that is
        // already drawn.
        const char* other = nullptr;
        if (active != number()) {
          if (active == 0) other = NuCSKLogic::kGroupWindow;
          if (active == 1) other = NuCSKLogic::kSelectWindow;
          if (active == 2) other = NuCSKLogic::kToolWindow;
        }
        if (other && !g_DuMenuMng.IsDrawWindow(other)) g_DuMenuMng.CreateDrawMenu(other, 1, 0);
      }
      break;
    case 0x400: m_wasOpen = 0; break;
    case 0x2000:
      if (g_vmTextInputManager) {
        g_vmTextInputManager->textInputManagerOff();
        g_vmTextInputManager->textInputManagerOn(nullptr);
      }
      m_wasOpen = 0;
      break;
    default: break;
  }
}

// ---- the group window ----

int NuCSKWindow::init(NuCSKLogic* logic) {
  // Stored before the shape lookup, so the window has its logic even when the result is -1; the
  // NuCSKTools constructor ignores that result.
  m_cskLogic = logic;
  m_wasOpen = 0;
  m_shapeFile = NuFindKeyShapes("key4");
  return m_shapeFile ? 1 : -1;
}

void NuCSKButtons::OnInitialUpdatePrimitive() {
  disableButtons();
  if (!m_cskLogic || !m_pParentMCD) return;
  // Must come before m_selectPage is read below, so that the cursor and the choice to open the
  // selection window use the page this call leaves.
  m_cskLogic->initialUpdate();
  m_pParentMCD->SetCursol(static_cast<short>(m_cskLogic->m_selectPage), 0);
  if (m_cskLogic->m_selectPage != NU_CSKSELECTPAGE_SPACE) {
    if (!g_DuMenuMng.IsDrawWindow(NuCSKLogic::kSelectWindow)) g_DuMenuMng.CreateDrawMenu(NuCSKLogic::kSelectWindow, 1, 0);
    // Opening the selection window must not leave it active, so this window is activated again
    // afterwards.
    g_DuMenuMng.ActiveDrawMenu(m_pParentMCD, 0);
  }
  place();
}

void NuCSKButtons::OnUpdatePrimitive() {
  if (m_cskLogic && m_pParentMCD) m_pParentMCD->SetCursol(static_cast<short>(m_cskLogic->m_selectPage), 0);
}

void NuCSKButtons::OnDrawPrimitive() {
  CDuMenuCtrlData* it = m_pParentMCD;
  if (!it || !m_cskLogic) return;
  it->m_EnableCursolDraw = m_cskLogic->m_step == NU_CSKSTEP_ONE ? 1 : 0;
  const int* tops = NuCSKKeytops(m_cskLogic->m_keyboardTypeID, m_cskLogic->m_keyboardState);
  const int c = it->m_CursolNum;
  if (tops)
    for (int b = 1; b <= 12; ++b) {
      if (b == 10) continue;
      // The table has no entry for button 10, so later buttons sit one place lower: button 9 reads
      // tops[8], 11 reads tops[9] and 12 reads tops[10].
      drawTop(tops[b <= 9 ? b - 1 : b - 2], b, c == b);
    }
  // Button 10 has a fixed shape, drawn even when there is no table for the current keyboard type
  // and state.
  drawTop(17, 10, c == 10);
}

void NuCSKButtons::OnKeyDown(short onKey, short buttonNo) {
  // This window stores no frozen position: the selected page doubles as the button the cursor is
  // held on.
  if (!m_cskLogic || conversionKey(onKey, m_cskLogic->m_selectPage)) return;
  NuCSKLogic& l = *m_cskLogic;
  switch (onKey) {
    case kWkDown:
    case kWkUp:
    case kWkRight:
    case kWkLeft:
      // Arriving on button 13 by a direction key sends the same command as pressing it; other
      // buttons report the move with 16.
      if (buttonNo == kToolKey)
        command(0, kToolKey);
      else
        command(16, static_cast<unsigned>(buttonNo));
      break;
    case kWkOk: command(0, static_cast<unsigned>(buttonNo)); break;
    case kWkCancel: command(14); break;
    case kWkCursorLeft: command(17); break;
    case kWkCursorRight: command(18); break;
    case kWkConvert:
      // Set before the command, so the logic already has the flag when it handles the command. The
      // selection window writes 0 here instead.
      l.m_isFromButton = 1;
      command(shortcut(&l) ? 5 : 4);
      break;
    case kWkModeChange: command(7); break;
    case kWkDecide:
      l.m_isFromButton = 1;
      command(8);
      break;
    case kWkSupplement:
      l.m_isFromButton = 1;
      command(5);
      break;
    case kWkChatResume: command(13); break;
    case kWkBack: command(12); break;
    default: break;
  }
}

// ---- the selection window ----

void NuCSKSelect::OnInitialUpdatePrimitive() {
  disableButtons();
  place();
}

void NuCSKSelect::OnUpdatePrimitive() {
  if (!m_pParentMCD) return;
  m_pParentMCD->m_MenuCtrlID = DU_MENUCTRL_NORMAL;
  // conversionKey takes every key while this is above zero, cancel included.
  m_pParentMCD->m_InputDelay = kSelectInputDelay;
}

void NuCSKSelect::OnDrawPrimitive() {
  CDuMenuCtrlData* it = m_pParentMCD;
  if (!it || !m_cskLogic) return;
  it->m_EnableCursolDraw = m_cskLogic->m_step == NU_CSKSTEP_TWO ? 1 : 0;
  const int* row = m_cskLogic->getSelectShapeRow();
  if (!row) return;
  // A zero in the row marks a cell without its own shape, which gets shape 19; the row must hold
  // ten entries.
  for (int cell = 1; cell <= 10; ++cell) drawTop(row[cell - 1] ? row[cell - 1] : 19, cell, it->m_CursolNum == cell);
}

void NuCSKSelect::OnKeyDown(short onKey, short buttonNo) {
  if (!m_cskLogic || conversionKey(onKey, m_frozenCursorPos)) return;
  NuCSKLogic& l = *m_cskLogic;
  switch (onKey) {
    case kWkOk:
      // Saved before the command, because the command may change the step or move the cursor.
      // conversionKey later returns the cursor to this cell.
      m_frozenCursorPos = cursor(this);
      command(1, static_cast<unsigned>(buttonNo));
      break;
    case kWkCancel:
      m_frozenCursorPos = cursor(this);
      command(2);
      break;
    case kWkCursorLeft: command(17); break;
    case kWkCursorRight: command(18); break;
    case kWkConvert:
      l.m_isFromButton = 0;
      if (shortcut(&l)) {
        command(5);
      } else {
        m_frozenCursorPos = cursor(this);
        command(4);
      }
      break;
    case kWkDecide:
      m_frozenCursorPos = cursor(this);
      command(8);
      break;
    case kWkSupplement:
      l.m_isFromButton = 0;
      m_frozenCursorPos = cursor(this);
      command(5);
      break;
    case kWkBack: command(12); break;
    default: break;
  }
}

// ---- the tool window ----

NuCSKTools::NuCSKTools(NuCSKLogic* logic) { init(logic); }

void NuCSKTools::OnInitialUpdatePrimitive() {
  disableButtons();
  place();
}

void NuCSKTools::OnUpdatePrimitive() {
  if (m_cskLogic && m_pParentMCD) m_pParentMCD->SetCursol(static_cast<short>(m_cskLogic->m_toolsCursorPos), 0);
}

void NuCSKTools::OnDrawPrimitive() {
  CDuMenuCtrlData* it = m_pParentMCD;
  if (!it || !m_cskLogic) return;
  it->m_EnableCursolDraw = m_cskLogic->m_step == NU_CSKSTEP_ONE ? 1 : 0;
  // Index 0 is unused because buttons start at 1, and the -1 at index 11 is never drawn, as the
  // loop puts shiftTop there.
  static constexpr int kFixed[13] = {0, 11, 0, 13, 10, 1, 12, 9, 2, 8, 7, -1, 14};  // by button, 11 Shift
  const int t = m_cskLogic->m_keyboardTypeID;
  const bool shift = m_cskLogic->m_keyboardState == NU_CSK_SHIFT;
  // Shape 21 is for types without their own shift pair. Type 14 gives 3, or 4 when shifted; types
  // 15 and 16 give 5, or 6 when shifted.
  int shiftTop = 21;
  if (t == 14) shiftTop = shift ? 4 : 3;
  else if (t == 15 || t == 16) shiftTop = shift ? 6 : 5;
  const int c = it->m_CursolNum;
  for (int b = 1; b <= 12; ++b) drawTop(b == 11 ? shiftTop : kFixed[b], b, c == b);
}

void NuCSKTools::OnKeyDown(short onKey, short buttonNo) {
  if (!m_cskLogic || conversionKey(onKey, m_frozenCursorPos)) return;
  NuCSKLogic& l = *m_cskLogic;
  switch (onKey) {
    case kWkDown:
    case kWkUp:
    case kWkRight:
    case kWkLeft:
      if (buttonNo == kToolKey) command(15, kToolKey);
      // Read after the command, so it keeps the place where the cursor ends up; OnUpdatePrimitive
      // sets the cursor from it.
      l.m_toolsCursorPos = cursor(this);
      break;
    case kWkOk:
      // Of the tool buttons, just the convert button records a position to hold during conversion.
      if (buttonNo == NU_CSKT_CONVERT) m_frozenCursorPos = cursor(this);
      command(15, static_cast<unsigned>(buttonNo));
      break;
    case kWkCancel: command(14); break;
    case kWkCursorLeft: command(17); break;
    case kWkCursorRight: command(18); break;
    case kWkConvert:
      if (shortcut(&l)) {
        l.m_isFromButton = 1;
        command(5);
      } else {
        m_frozenCursorPos = cursor(this);
        command(4);
      }
      break;
    case kWkDecide: command(8); break;
    case kWkSupplement: command(5); break;
    case kWkChatResume: command(13); break;
    case kWkBack: command(12); break;
    default: break;
  }
}
