/*
 * Turns the button numbers and commands of the compact keyboard's windows into soft-key events for
 * the text engine, and opens and closes those windows as the mode changes. A press on a group key
 * records the selection and page, and a later cell press combines that selection with the keyboard
 * type and state to find the character to send. The engine's input masks decide which types and
 * states are allowed, so they are consulted at start-up and on type, shift, conversion and
 * completion requests. Step, active window and page outlive the windows, which lets the keyboard
 * reopen where it was. An engine has to be given through init before commands have any effect.
 */
#include "main/windows/entry/nu_csk_logic.h"

#include "main/core/app.h"
#include "main/core/diag.h"
#include "main/text/nu_common.h"
#include "main/text/soft_key_tables.h"
#include "main/ui/du_log_window.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/keys.h"
#include "main/ui/menu_mng.h"
#include "main/windows/entry/entry_windows.h"
#include "main/windows/entry/soft_keyboard_shapes.h"

namespace {

bool open(const char* id) { return g_DuMenuMng.IsDrawWindow(id) != 0; }
void create(const char* id) { g_DuMenuMng.CreateDrawMenu(id, 1, 0); }
void destroy(const char* id) { g_DuMenuMng.DestroyDrawMenu(id); }

// The group of a selection (1..11), 0 for the space and tool keys.
int groupOf(nuCSKSelection s) {
  // Group numbers skip the space key, which sits at button 10 between the ninth and tenth groups.
  // Buttons 1 to 9 are their own group, button 11 gives group 10 and button 12 gives group 11.
  if (s >= NU_CSK_ONE && s <= NU_CSK_NINE) return s;
  if (s == NU_CSK_TEN) return 10;
  if (s == NU_CSK_ELEVEN) return 11;
  return 0;
}

}  // namespace

// The engine is stored and the defaults are set before initialUpdate, because that call returns at
// once without an engine and adjusts the type and state already present.
int NuCSKLogic::init(NuTextInput* textInput) {
  m_textInput = textInput;
  m_keyboardTypeID = 14;
  m_keyboardState = NU_CSK_NORMAL;
  m_step = NU_CSKSTEP_ONE;
  initialUpdate();
  return 1;
}

void NuCSKLogic::event(unsigned int kind, unsigned int code, unsigned int modifier) {
  if (m_textInput) m_textInput->onSoftKeyEvent(kind, code, modifier);
}

// The cast relies on nuCSKSelection being numbered exactly like the buttons, 1 to 13. A number
// outside that range is reported and treated as the first group.
nuCSKSelection NuCSKLogic::_getSelectionNum(int button) {
  if (button < 1 || button > 13) {
    NuReport("Error!!\n");
    return NU_CSK_ONE;
  }
  return static_cast<nuCSKSelection>(button);
}

int NuCSKLogic::_getSelectPage(int button, int lastPage) {
  if (button < 1 || button > 13) {
    NuReport("Error!!\n");
    return 1;
  }
  // The tool key has no page of its own, so it keeps the previous one: button 13 after page 4
  // gives 4, while button 11 gives 11.
  return button == 13 ? lastPage : button;
}

// ---- opening and closing ----

void NuCSKLogic::openCSK(NU_INPUTSTEP step) {
  // Stays -1 when no message window is drawn. With the comment window open and the inline window
  // closed the top is raised by 61, so 420 becomes 359; otherwise it is only capped, so 420
  // becomes 400.
  m_logYPosition = -1;
  if (g_pDrawMessageWindow && g_pDrawMessageWindow->IsDrawWindow()) {
    DURECT r;
    g_pDrawMessageWindow->m_pParentMCD->GetWindowLocate(r);
    m_logYPosition = r.top;
    if (open(kNuCommentWindow) && !open(NuTextInput::kInlineWindow))
      m_logYPosition -= 61;
    else if (m_logYPosition > 400)
      m_logYPosition = 400;
  }
  // The space key has no characters to choose from, so its page opens without a selection window.
  const bool space = m_selectPage == NU_CSKSELECTPAGE_SPACE;
  // The order of creation follows m_activeMenuNum: the selection window is made last when it was
  // the active one, the group window last otherwise.
  switch (m_activeMenuNum) {
    case 1:
      create(kGroupWindow);
      if (!space) create(kSelectWindow);
      break;
    case 2: create(kToolWindow); break;
    default:
      if (!space) create(kSelectWindow);
      create(kGroupWindow);
      break;
  }
  if (step == NU_INPUTSTEP_TYPE) {
    m_step = NU_CSKSTEP_ONE;
  } else {
    m_step = step == NU_INPUTSTEP_HOKAN ? NU_CSKSTEP_HOKAN : NU_CSKSTEP_HENKAN;
    // Makes a later resetMode return to the group window instead of the selection window, since no
    // cell was being chosen when the conversion or completion began.
    m_isFromButton = 1;
  }
}

// m_selectPage and m_selection are left alone, so the next openCSK shows the same page, with the
// group window active.
void NuCSKLogic::closeCSK() {
  m_activeMenuNum = 0;
  m_step = NU_CSKSTEP_ONE;
  // The tool window replaces the group and selection windows, so either it or they are destroyed,
  // not both.
  if (open(kToolWindow)) {
    destroy(kToolWindow);
  } else {
    destroy(kGroupWindow);
    if (open(kSelectWindow)) destroy(kSelectWindow);
  }
  // The palette is shared with the inline window and stays while that one is open.
  if (!open(NuTextInput::kInlineWindow)) destroy(NuTextInput::kPaletteWindow);
}

void NuCSKLogic::initialUpdate() {
  if (!m_textInput) return;
  const int t = m_keyboardTypeID;
  switch (m_textInput->m_inputMask) {
    case NU_INPUTMASK_ALL:
      // Types 32 and 33 are set here only under a half-width mask; once everything is allowed
      // again the keyboard falls back to type 14.
      if (t == 32 || t == 33) {
        m_keyboardTypeID = 14;
        m_keyboardState = NU_CSK_NORMAL;
      }
      break;
    case NU_INPUTMASK_HANKAKU:
      switch (m_textInput->m_hankakuMask) {
        case NU_HANKAKUMASK_NAME: m_keyboardTypeID = 32; break;
        case NU_HANKAKUMASK_NUMBER: m_keyboardTypeID = 33; break;
        case NU_HANKAKUMASK_BYTEEISUU: m_keyboardTypeID = 34; break;
        case NU_HANKAKUMASK_EISUU:
        case NU_HANKAKUMASK_BYTE:
          // A type that already suits the mask is kept, so reopening the group window does not
          // undo the user's choice; anything else becomes 15.
          if (t != 15 && t != 33) m_keyboardTypeID = 15;
          break;
        case NU_HANKAKUMASK_ALL:
          if (t != 15 && t != 16) m_keyboardTypeID = 15;
          break;
      }
      // Holds for every half-width mask. With types 15 and 16 it is this state that makes
      // isZenkaku answer 0.
      m_keyboardState = NU_CSK_SHIFT;
      break;
    case NU_INPUTMASK_ALPHAONLY: break;
  }
}

// ---- types and states ----

int NuCSKLogic::_getNextKeyboardType(NU_INPUTMASK mask) const {
  const int t = m_keyboardTypeID;
  // The full cycle is 14, 15, 16 and back to 14; a type outside it is returned unchanged.
  if (mask == NU_INPUTMASK_ALL) return t == 14 ? 15 : t == 15 ? 16 : t == 16 ? 14 : t;
  if (mask != NU_INPUTMASK_HANKAKU || !m_textInput) return t;
  switch (m_textInput->m_hankakuMask) {
    case NU_HANKAKUMASK_NUMBER: return 33;
    case NU_HANKAKUMASK_NAME: return 32;
    case NU_HANKAKUMASK_BYTEEISUU: return 34;
    case NU_HANKAKUMASK_EISUU: return t == 15 ? 33 : 15;
    case NU_HANKAKUMASK_ALL: return t == 15 ? 16 : 15;
    case NU_HANKAKUMASK_BYTE: return t;
  }
  return t;
}

int NuCSKLogic::_changeKeyboard(int type, NU_INPUTMASK mask) {
  // Asking for the current type counts as success under any mask, so the caller clicks rather than
  // beeps.
  if (type == m_keyboardTypeID) return 1;
  if (mask == NU_INPUTMASK_ALL) {
    // The state is reset only on entering or leaving type 14. Going between 15 and 16 keeps it, so
    // SHIFT in 15 is still SHIFT in 16.
    if (type == 14 || m_keyboardTypeID == 14) m_keyboardState = NU_CSK_NORMAL;
    m_keyboardTypeID = type;
    return 1;
  }
  if (mask == NU_INPUTMASK_HANKAKU && m_textInput) {
    switch (m_textInput->m_hankakuMask) {
      case NU_HANKAKUMASK_NUMBER:
      case NU_HANKAKUMASK_BYTEEISUU:
      // These masks fix the type, so a change is refused with -1 and nothing is altered.
      case NU_HANKAKUMASK_NAME: return -1;
      case NU_HANKAKUMASK_EISUU:
      case NU_HANKAKUMASK_ALL:
        if (type == 14) return -1;
        m_keyboardTypeID = type;
        return 1;
      case NU_HANKAKUMASK_BYTE: return 1;
    }
  }
  return 1;
}

int NuCSKLogic::_shift(NU_INPUTMASK mask) {
  // Under a narrower mask the state belongs to initialUpdate, which holds it at SHIFT for
  // half-width input, so the toggle is refused.
  if (mask != NU_INPUTMASK_ALL) return -1;
  m_keyboardState = m_keyboardState == NU_CSK_NORMAL ? NU_CSK_SHIFT : NU_CSK_NORMAL;
  return 1;
}

char NuCSKLogic::isZenkaku() const {
  switch (m_keyboardTypeID) {
    case 14: return 1;
    case 15:
    case 16: return m_keyboardState == NU_CSK_NORMAL ? 1 : 0;
    case 32:
    case 33:
    case 34: return 0;
    default: return 1;
  }
}

// Looked up by page, which is numbered like the buttons: the button after space is page 11 here,
// though typeCell calls it group 10.
const int* NuCSKLogic::getSelectShapeRow() const {
  return NuCSKSelectShapes(m_keyboardTypeID, m_keyboardState, m_selectPage);
}

// The tool window wins over m_isFromButton, since it can be open whatever the flag says.
bool NuCSKLogic::resetMode() {
  const bool tools = open(kToolWindow);
  if (tools) {
    m_step = NU_CSKSTEP_ONE;
    m_activeMenuNum = 2;
  } else if (m_isFromButton != 1) {
    m_step = NU_CSKSTEP_TWO;
    m_activeMenuNum = 1;
  } else {
    m_step = NU_CSKSTEP_ONE;
    m_activeMenuNum = 0;
  }
  return tools;
}

// ---- commands ----

void NuCSKLogic::toGroupWindow() {
  // Does nothing until the group window exists.
  if (g_nuCSKButtons) g_DuMenuMng.ActiveDrawMenu(g_nuCSKButtons, 0);
}

void NuCSKLogic::typeCell(int cell) {
  const int group = groupOf(m_selection);
  NuSoftKeyCode code;
  // m_selection must still hold a group key from command 0 or 16; for space, tools or a cell
  // without a code nothing is sent.
  if (!group || !NuCSKGroupCode(m_keyboardTypeID, m_keyboardState, group, cell, &code)) return;
  const int t = m_keyboardTypeID;
  if (code.kind == 2 && t == 16 && m_keyboardState == NU_CSK_SHIFT) {
    // A zero from KigouConvert means there is no replacement, and the original kind 2 code goes
    // out.
    if (const char k = KigouConvert(static_cast<unsigned short>(code.value))) code = {1, k};
  }
  NuSendSoftKeyCode(m_textInput, code);
}

void NuCSKLogic::onInternalCommand(unsigned int command, unsigned int parameter, unsigned int) {
  // toolButton and the cases below use m_textInput unchecked and depend on this test.
  if (!m_textInput || command >= kCommands) return;
  const int p = static_cast<int>(parameter);
  const bool all = m_textInput->m_inputMask == NU_INPUTMASK_ALL;
  switch (command) {
    case 0: {
      m_selection = _getSelectionNum(p);
      m_selectPage = _getSelectPage(p, m_selectPage);
      if (groupOf(m_selection)) {
        m_step = NU_CSKSTEP_TWO;
        m_activeMenuNum = 1;
        create(kSelectWindow);
      } else if (m_selection == NU_CSK_SPACE) {
        m_step = NU_CSKSTEP_ONE;
        m_activeMenuNum = 0;
        m_isFromButton = 1;
        event(3, kSkVkSpace);
        event(11, kSkVkSpace);
      } else {
        // Carries the cursor across to the tool window: page 4 gives tool position 6, and
        // NU_CSKT_WORD turns 6 back into page 4.
        if (m_selectPage == 1 || m_selectPage == 4 || m_selectPage == 7 || m_selectPage == 10)
          m_toolsCursorPos = m_selectPage + 2;
        destroy(kSelectWindow);
        destroy(kGroupWindow);
        create(kToolWindow);
        m_activeMenuNum = 2;
      }
      break;
    }
    case 1:
      m_step = NU_CSKSTEP_ONE;
      m_activeMenuNum = 0;
      typeCell(p);
      toGroupWindow();
      break;
    case 2:
      m_step = NU_CSKSTEP_ONE;
      m_activeMenuNum = 0;
      toGroupWindow();
      break;
    case 4:
      if (m_textInput->hasWorkingString() && all) {
        m_step = NU_CSKSTEP_HENKAN;
        event(3, kSkVkConvert);
      } else {
        NuSoftKeyBeep();
      }
      break;
    case 5:
      if (all) {
        m_step = NU_CSKSTEP_HOKAN;
        event(3, kSkVkTab);
      } else {
        NuSoftKeyBeep();
      }
      break;
    case 6: event(8); break;
    case 7:
      m_keyboardTypeID = _getNextKeyboardType(m_textInput->m_inputMask);
      if (m_textInput->m_inputMask == NU_INPUTMASK_ALL) {
        // Moving on from 15 to 16 keeps the state, while arriving at 14 or 15 clears it.
        if (m_keyboardTypeID == 14 || m_keyboardTypeID == 15) m_keyboardState = NU_CSK_NORMAL;
      } else if (m_textInput->m_inputMask == NU_INPUTMASK_HANKAKU) {
        m_keyboardState = NU_CSK_SHIFT;
      }
      event(2);
      break;
    case 8:
      m_step = NU_CSKSTEP_ONE;
      m_activeMenuNum = 0;
      event(3, kSkVkEnter);
      break;
    case 9:
      if (p == 3 || p == 4) event(3, p == 3 ? kSkVkRight : kSkVkLeft, NuFepShiftHeld() ? 1 : 0);
      else if (p == 1) event(3, kSkVkDown);
      else if (p == 2) event(3, kSkVkUp);
      break;
    case 10:
      if (p == 3) event(4, kSkVkRight);
      else if (p == 4) event(4, kSkVkLeft);
      break;
    case 11:
      resetMode();
      event(3, kSkVkEscape);
      break;
    case 12: event(3, kSkVkBack); break;
    case 13:
      m_step = NU_CSKSTEP_ONE;
      m_activeMenuNum = 0;
      event(8);
      break;
    case 14:
      // Tested before the key is sent, so it reflects the text as it stood at the press. With a
      // working string the step is kept.
      if (!m_textInput->hasWorkingString()) {
        m_step = NU_CSKSTEP_ONE;
        m_activeMenuNum = 0;
      }
      event(3, kSkVkEscape);
      break;
    case 15: toolButton(p); break;
    case 16:
      // Same bookkeeping as command 0, but the step and active window do not change, so the
      // selection window only follows the cursor.
      m_selection = _getSelectionNum(p);
      m_selectPage = _getSelectPage(p, m_selectPage);
      if (m_selectPage == NU_CSKSELECTPAGE_SPACE) {
        destroy(kSelectWindow);
      } else if (!open(kSelectWindow)) {
        create(kSelectWindow);
        // Hands activity back to the group window after the selection window has been created.
        toGroupWindow();
      }
      break;
    case 17: event(3, kSkVkLeft); break;
    case 18: event(3, kSkVkRight); break;
    default: break;  // 3: nothing
  }
}

void NuCSKLogic::toolButton(int button) {
  const NU_INPUTMASK mask = m_textInput->m_inputMask;
  const auto typeChange = [&](int type) {
    // The engine is told with event 2 only after the change was accepted; a refusal just beeps.
    if (_changeKeyboard(type, mask) > 0) {
      event(2);
      NuSoftKeyClick();
    } else {
      NuSoftKeyBeep();
    }
  };
  switch (button) {
    // Outside APP_ZONEIN the test stops before NuPaletteTakeCursor is called, so the press only
    // beeps.
    case NU_CSKT_OPTION:
      // The palette takes the cursor only while it is open (docs/text-entry.md).
      if (app.app_phase != APP_ZONEIN || !NuPaletteTakeCursor()) NuSoftKeyBeep();
      break;
    case NU_CSKT_KANA: typeChange(14); break;
    case NU_CSKT_CONVERT:
      if (m_textInput->hasWorkingString() && mask == NU_INPUTMASK_ALL) {
        m_step = NU_CSKSTEP_HENKAN;
        event(3, kSkVkConvert);
        NuSoftKeyClick();
      } else {
        NuSoftKeyBeep();
      }
      break;
    case NU_CSKT_QUESTION: NuSoftKeyBeep(); break;
    case NU_CSKT_EISUU: typeChange(15); break;
    case NU_CSKT_COMPLETE:
      if (mask == NU_INPUTMASK_ALL) {
        m_step = NU_CSKSTEP_HOKAN;
        event(3, kSkVkTab);
        NuSoftKeyClick();
      } else {
        NuSoftKeyBeep();
      }
      break;
    case NU_CSKT_ESC: event(3, kSkVkEscape); break;
    case NU_CSKT_KIGOU: typeChange(16); break;
    case NU_CSKT_BACK: event(3, kSkVkBack); break;
    case NU_CSKT_CLOSE:
      m_step = NU_CSKSTEP_ONE;
      m_activeMenuNum = 0;
      event(8);
      break;
    case NU_CSKT_SHIFT:
      if (_shift(mask) > 0) {
        event(2);
        NuSoftKeyClick();
      } else {
        NuSoftKeyBeep();
      }
      break;
    case NU_CSKT_RETURN:
      if (!m_textInput->hasWorkingString()) {
        m_step = NU_CSKSTEP_ONE;
        m_activeMenuNum = 0;
      }
      event(3, kSkVkEnter);
      break;
    case NU_CSKT_WORD:
      // The page is restored before the group window is created; other tool positions leave the
      // page as it was.
      if (m_toolsCursorPos == 3 || m_toolsCursorPos == 6 || m_toolsCursorPos == 9 || m_toolsCursorPos == 12)
        m_selectPage = m_toolsCursorPos - 2;
      destroy(kToolWindow);
      create(kGroupWindow);
      m_step = NU_CSKSTEP_ONE;
      m_activeMenuNum = 0;
      break;
    default: NuReport("Impossible error for compact soft keyboard.\n"); break;
  }
}
