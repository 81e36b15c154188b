/*
 * Runs the full software keyboard: it picks a key layout, draws it, and sends presses to
 * NuTextInput as events. m_step splits the key handling, with inputKey typing and choosing layouts
 * while fepKey steers a conversion. Each opening derives the mask and layout again from the text
 * input, resets the step and builds the rectangle cache that drawing needs. The application's
 * language decides which window, shapes and starting layout are used.
 */
#include "main/windows/entry/nu_skb.h"

#include <new>

#include "main/core/app.h"
#include "main/core/diag.h"
#include "main/text/soft_key_tables.h"
#include "main/ui/du_log_window.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/keys.h"
#include "main/ui/menu_mng.h"
#include "main/windows/entry/soft_keyboard_shapes.h"

namespace {

constexpr int kLastKeyButton = 82;

// These layouts are closed to moveTo under the half-width mask. They also decide which pair of
// layouts buttons 2 and 3 offer.
bool freeTarget(int layout) { return layout == 0 || layout == 1 || layout == 2 || layout == 4; }
bool restricted(int layout) {
  const _KEYTABLEDATA* t = NuKeyTableData(layout);
  return t && t->special;
}


}  // namespace

NuSkb::NuSkb() { m_currentKeyboard = app.lang_kind == LANGUAGE_JAPANESE ? 0 : 11; }

NuSkb::~NuSkb() {
  // Covers the case where the window was not destroyed first; OnDestroyPrimitive nulls the
  // pointer, so the array is not freed twice.
  delete[] m_rectCache;
  ReleaseInstance();
}

bool NuSkb::japaneseWindow() const { return app.lang_kind == LANGUAGE_JAPANESE; }
const char* NuSkb::windowId() { return app.lang_kind == LANGUAGE_JAPANESE ? kJapaneseWindow : kOtherWindow; }

int NuSkb::init(NuTextInput* textInput) {
  const char* const id = japaneseWindow() ? "key3" : "key1";
  m_shapeFile = NuFindKeyShapes(id);
  if (!m_shapeFile) {
    QeHostNote("text input: the key-top shapes \"%s\" are missing\n", id);
    return -1;
  }
  // Reached only when the shapes were found; a result of -1 leaves this and the fields below as
  // they were.
  m_textInput = textInput;
  m_step = NU_SKSTEP_INPUT;
  m_mask = NU_INPUTMASK_ALL;
  m_wasOpen = 0;
  return 1;
}

void NuSkb::openSoftKeyboard(NU_INPUTSTEP step) {
  // The window is opened before the step is set, because OnInitialUpdatePrimitive resets m_step to
  // input and would undo a conversion step written earlier.
  g_DuMenuMng.CreateDrawMenu(windowId(), 1, 0);
  if (step == NU_INPUTSTEP_HOKAN || step == NU_INPUTSTEP_HENKAN || step == NU_INPUTSTEP_HENKANADJUSTING)
    m_step = NU_SKSTEP_FEP;
  else if (step == NU_INPUTSTEP_TYPE)
    m_step = NU_SKSTEP_INPUT;
}

void NuSkb::Close() { g_DuMenuMng.DestroyDrawMenu(windowId()); }

void NuSkb::event(unsigned int kind, unsigned int code, unsigned int modifier) {
  if (m_textInput) m_textInput->onSoftKeyEvent(kind, code, modifier);
}

// ---- layouts ----

int NuSkb::_GetKeyboardType(NU_INPUTMASK mask, NU_HANKAKUMASK hankakuMask) const {
  const int eisuu = japaneseWindow() ? 3 : 11;
  switch (mask) {
    // Without a mask the last layout survives from one opening to the next, unless its table is
    // marked special; then layout 0 replaces it.
    case NU_INPUTMASK_ALL: return restricted(m_currentKeyboard) ? 0 : m_currentKeyboard;
    case NU_INPUTMASK_ALPHAONLY: return 9;
    case NU_INPUTMASK_HANKAKU:
      switch (hankakuMask) {
        case NU_HANKAKUMASK_NAME: return 9;
        case NU_HANKAKUMASK_NUMBER: return 10;
        case NU_HANKAKUMASK_EISUU:
        case NU_HANKAKUMASK_ALL: return eisuu;
        case NU_HANKAKUMASK_BYTEEISUU: return 6;
        case NU_HANKAKUMASK_BYTE: return 8;
      }
      break;
  }
  return m_currentKeyboard;
}

// Returns true only if the layout really changed; the current layout, one without a table, or a
// wide one under the half-width mask leaves everything as it was.
bool NuSkb::moveTo(int target) {
  if (target == m_currentKeyboard || !NuKeyTableData(target)) return false;
  if (freeTarget(target) && m_mask == NU_INPUTMASK_HANKAKU) return false;
  m_currentKeyboard = target;
  return true;
}

bool NuSkb::_shift() {
  const _KEYTABLEDATA* t = NuKeyTableData(m_currentKeyboard);
  return t && moveTo(t->modeshift);
}

bool NuSkb::_modeChange() {
  const _KEYTABLEDATA* t = NuKeyTableData(m_currentKeyboard);
  return t && moveTo(t->modechange);
}

bool NuSkb::_setMode(int layout) {
  if (!m_textInput || layout == m_currentKeyboard) return false;
  bool ok = false;
  if (m_mask == NU_INPUTMASK_ALL) {
    ok = true;
  } else if (m_mask == NU_INPUTMASK_HANKAKU) {
    const NU_HANKAKUMASK h = m_textInput->m_hankakuMask;
    // Under the half-width mask, layout 3 is open to EISUU and ALL, and layout 5 to ALL alone. Any
    // other mask except NU_INPUTMASK_ALL refuses all changes.
    ok = (h == NU_HANKAKUMASK_EISUU && layout == 3) || (h == NU_HANKAKUMASK_ALL && (layout == 3 || layout == 5));
  }
  if (ok) m_currentKeyboard = layout;
  return ok;
}

// ---- the window ----

void NuSkb::OnInitialUpdatePrimitive() {
  CDuMenuCtrlData* it = m_pParentMCD;
  if (!it || !m_textInput) return;
  DURECT rect;
  it->GetOrignalRect(rect);
  const int h = rect.bottom - rect.top;
  const bool inlineOpen = g_DuMenuMng.IsDrawWindow(NuTextInput::kInlineWindow) != 0;
  CDuMenuCtrlData* log = g_pDrawMessageWindow && g_pDrawMessageWindow->IsDrawWindow() ? g_pDrawMessageWindow->m_pParentMCD : nullptr;
  DURECT logRect;
  // logRect is filled only when there is a log window, so each branch that reads it must test log
  // first.
  if (log) log->GetOrignalRect(logRect);
  if (g_DuMenuMng.IsDrawWindow(kNuMacroWindow) && !inlineOpen) {
    it->RePosition(tagPOINT{rect.left, rect.top + 90});
  } else if (log && g_DuMenuMng.IsDrawWindow(kNuCommentWindow) && !inlineOpen) {
    it->RePosition(tagPOINT{rect.left, logRect.top - h - 61});
  } else if (log) {
    // The window sits two pixels above the log, but its bottom edge never goes below 398. With a
    // height of 150, a log top of 380 gives 380 - 150 - 2 = 228, and a log top of 500 gives 398 -
    // 150 = 248.
    it->RePosition(tagPOINT{rect.left, logRect.top < 400 ? logRect.top - h - 2 : 398 - h});
  }

  m_mask = m_textInput->m_inputMask;
  // Must follow the mask and precede the restricted() test below, which works on the new layout.
  m_currentKeyboard = _GetKeyboardType(m_mask, m_textInput->m_hankakuMask);
  m_step = NU_SKSTEP_INPUT;

  // OnDrawPrimitive paints these keys from the layout table, so the framework must not draw them
  // too.
  for (short b = kNuFirstKeyButton; b <= kLastKeyButton; ++b) it->DisableDrawButton(b, 0);
  if (japaneseWindow()) {
    for (short b : {4, 85, 86}) it->DisableDrawButton(b, 0);
    if (restricted(m_currentKeyboard))
      for (short b : {1, 2, 3}) it->DisableDrawButton(b, 0);
  } else {
    for (int b : {1, 2, 3, 4, 5, kPaletteButton}) it->SetButtonStatus(DU_MENUCTRL_DUMMY, b);
  }

  delete[] m_rectCache;
  // If the allocation fails the keys are not drawn, but presses still work, since key handling
  // does not use the cache.
  m_rectCache = new (std::nothrow) DURECT[kNuKeyboardKeys];
  if (m_rectCache)
    for (int i = 0; i < kNuKeyboardKeys; ++i) {
      DURECT r;
      it->GetButtonLocate(r, i + kNuFirstKeyButton);
      // Entry 0 belongs to button kNuFirstKeyButton. Each rectangle is shifted by one pixel both
      // ways, so a key at 10, 20 is drawn at 11, 21.
      m_rectCache[i] = DURECT{r.left + 1, r.top + 1, r.right + 1, r.bottom + 1};
    }
  it->SetCursol(kNuFirstKeyButton, 0);
}

void NuSkb::OnDestroyPrimitive() {
  if (CDuMenuCtrlData* it = m_pParentMCD) {
    for (short b = kNuFirstKeyButton; b <= kLastKeyButton; ++b) it->EnableDrawButton(b);
    // Buttons 1 to 3 are enabled without asking for the layout, which may have changed since the
    // opening that disabled them.
    if (japaneseWindow())
      for (short b : {4, 85, 86, 1, 2, 3}) it->EnableDrawButton(b);
  }
  delete[] m_rectCache;
  m_rectCache = nullptr;
}

void NuSkb::drawTop(int shape, int x, int y, bool cursor) {
  NuDrawKeyTop(m_shapeFile, shape, x, y, m_pParentMCD, cursor);
}

void NuSkb::OnDrawPrimitive() {
  CDuMenuCtrlData* it = m_pParentMCD;
  const _KEYTABLEDATA* t = NuKeyTableData(m_currentKeyboard);
  if (!it || !t) return;
  // The cursor is hidden during a conversion, when fepKey holds it in one place.
  it->m_EnableCursolDraw = m_step == NU_SKSTEP_INPUT ? 1 : 0;
  const int cursor = it->m_CursolNum;
  if (m_rectCache)
    for (int i = 0; i < kNuKeyboardKeys; ++i)
      drawTop(t->shape[i], m_rectCache[i].left, m_rectCache[i].top, cursor == i + kNuFirstKeyButton);
  if (!japaneseWindow()) return;
  // Draws one button outside the key block, with the same one-pixel shift as the cached keys, and
  // skips it when the framework does not report it as drawable.
  const auto single = [&](int button, int shape) {
    DURECT r;
    if (!it->GetDrawCtrlButton(static_cast<short>(button))) return;
    it->GetButtonLocate(r, button);
    drawTop(shape, r.left + 1, r.top + 1, cursor == button);
  };
  single(4, t->shiftshape);
  if (!t->special) {
    const bool shortcut = m_textInput && m_textInput->m_setting.m_buttonShortcut == 1;
    single(85, shortcut ? 428 : 12);
    single(86, shortcut ? 429 : 13);
  } else {
    for (int b : {1, 2, 3}) single(b, 17);
    single(85, 19);
    single(86, 19);
  }
}

void NuSkb::OnKeyDown(short onKey, short buttonNo) {
  if (!m_textInput) return;
  if (m_step == NU_SKSTEP_FEP)
    fepKey(onKey);
  else
    inputKey(onKey, buttonNo);
}

void NuSkb::inputKey(short onKey, short buttonNo) {
  switch (onKey) {
    case kWkOk: _onButtonDown(buttonNo); break;
    case kWkCancel: event(3, kSkVkEscape); break;
    case kWkCursorLeft: event(3, kSkVkLeft); break;
    case kWkCursorRight: event(3, kSkVkRight); break;
    case kWkConvert:
      // The tests run in order: the language flag makes this key Enter, a masked entry beeps, the
      // shortcut setting makes it Tab, and only then can a non-empty working string start a
      // conversion.
      if (languageFlag()) {
        event(3, kSkVkEnter);
      } else if (m_textInput->m_inputMask != NU_INPUTMASK_ALL) {
        NuSoftKeyBeep();
      } else if (m_textInput->m_setting.m_buttonShortcut == 1) {
        event(3, kSkVkTab);
      } else if (m_textInput->hasWorkingString()) {
        m_step = NU_SKSTEP_FEP;
        // Kept for fepKey, which puts the cursor back here at each key.
        m_frozenCursorPos = m_pParentMCD ? m_pParentMCD->m_CursolNum : buttonNo;
        event(3, kSkVkConvert);
      } else {
        NuSoftKeyBeep();
      }
      break;
    case kWkModeChange:
      // The result is ignored, so the layout event goes out even when nothing changed; the
      // on-screen buttons beep in that case.
      _modeChange();
      event(2);
      break;
    case kWkDecide:
      // With the language flag set, the convert key already sends Enter, and this one types a
      // space.
      if (languageFlag())
        event(5, kSkVkSpace);
      else
        event(3, kSkVkEnter);
      break;
    case kWkSupplement: event(3, kSkVkTab); break;
    case kWkChatResume: event(8); break;
    case kWkBack: event(3, kSkVkBack); break;
    default: break;
  }
}

void NuSkb::fepKey(short onKey) {
  // Undoes any cursor movement the key has caused, so directions steer the conversion and not the
  // keyboard.
  if (m_pParentMCD) m_pParentMCD->SetCursol(m_frozenCursorPos, 0);
  switch (onKey) {
    case kWkDown:
    case kWkUp: event(3, kSkVkConvert); break;
    // Shift changes the event kind from 3 to 4 and keeps the key code.
    case kWkRight: NuFepShiftHeld() ? event(4, kSkVkRight) : event(3, kSkVkRight); break;
    case kWkLeft: NuFepShiftHeld() ? event(4, kSkVkLeft) : event(3, kSkVkLeft); break;
    case kWkConvert: event(3, m_textInput->m_setting.m_buttonShortcut == 1 ? kSkVkTab : kSkVkConvert); break;
    case kWkSupplement:
      // The step goes back to input before the event is sent; cancel and decide do the same, while
      // the convert and direction keys stay in the conversion.
      m_step = NU_SKSTEP_INPUT;
      event(3, kSkVkTab);
      break;
    case kWkCancel:
    case kWkChatResume:
      m_step = NU_SKSTEP_INPUT;
      event(3, kSkVkEscape);
      break;
    case kWkOk:
    case kWkDecide:
      m_step = NU_SKSTEP_INPUT;
      event(3, kSkVkEnter);
      break;
    default: break;
  }
}

void NuSkb::_onButtonDown(short buttonNo) {
  // A refused layout change beeps and sends no event. Pressing the button of the current layout
  // counts as refused.
  const auto layoutEvent = [&](bool ok) { ok ? event(2) : NuSoftKeyBeep(); };
  // Buttons 2 and 3 stay on the current side: from layout 0 they lead to 2 and 4, from layout 3 to
  // 3 and 5.
  const bool wideSide = freeTarget(m_currentKeyboard);
  switch (buttonNo) {
    case 1: layoutEvent(_setMode(0)); break;
    case 2: layoutEvent(_setMode(wideSide ? 2 : 3)); break;
    case 3: layoutEvent(_setMode(wideSide ? 4 : 5)); break;
    case 4: layoutEvent(_shift()); break;
    case 5: event(8); break;
    case 6: event(3, kSkVkBack); break;
    case 7:
      if (!languageFlag()) {
        event(3, kSkVkEscape);
      } else {
        event(3, kSkVkTab);
        NuSoftKeyClick();
      }
      break;
    case 83:
      // On the Japanese window this button does nothing, without a beep.
      if (!japaneseWindow() && !_openConfig()) NuSoftKeyBeep();
      break;
    case kPaletteButton:
      if (!_openConfig()) NuSoftKeyBeep();
      break;
    case 85:
      if (languageFlag()) {
        layoutEvent(_shift());
      } else if (m_textInput->m_inputMask == NU_INPUTMASK_ALL) {
        event(3, kSkVkTab);
        NuSoftKeyClick();
      } else {
        NuSoftKeyBeep();
      }
      break;
    case 86:
      if (languageFlag()) {
        // The button types a space under the language flag. Otherwise a conversion needs both a
        // working string and an unmasked entry.
        event(5, kSkVkSpace);
      } else if (m_textInput->hasWorkingString() && m_textInput->m_inputMask == NU_INPUTMASK_ALL) {
        m_frozenCursorPos = m_pParentMCD ? m_pParentMCD->m_CursolNum : buttonNo;
        m_step = NU_SKSTEP_FEP;
        event(3, kSkVkConvert);
        NuSoftKeyClick();
      } else {
        NuSoftKeyBeep();
      }
      break;
    case 87: event(3, kSkVkEnter); break;
    default:
      if (buttonNo >= kNuFirstKeyButton && buttonNo <= kLastKeyButton) {
        NuSoftKeyCode code;
        const bool convert = app.lang_kind == LANGUAGE_ENGLISH || m_currentKeyboard == 5;
        // A button without a code in this layout sends nothing.
        if (NuSkbKeyCode(m_currentKeyboard, buttonNo, convert, &code)) NuSendSoftKeyCode(m_textInput, code);
      }
      break;
  }
}

bool NuSkb::_openConfig() {
  // A false result tells the caller to beep. m_textInput is used below without a test, which holds
  // because OnKeyDown returns early when it is null.
  if (app.app_phase != APP_ZONEIN) return false;
  if (!languageFlag()) return NuPaletteTakeCursor();  // its own button opens the configuration
  if (g_DuMenuMng.IsPropertyWindow(kNuExclusiveWindow) || DuMenuMngGetHooks().is_event()) return false;
  NuSoftKeyClick();
  m_textInput->closeCommandline();
  g_DuMenuMng.CreateDrawMenu(kConfigWindow, 1, 0);
  return true;
}

void NuSkb::OnRecvRequest(unsigned int req) {
  switch (req) {
    case 8:
      if (IsDrawWindow()) {
        // A dialog entry is not marked for reopening, so request 4 then does nothing.
        m_wasOpen = m_textInput && m_textInput->isDialog() ? 0 : 1;
        Close();
      }
      break;
    case 4:
      if (m_wasOpen) {
        g_DuMenuMng.CreateDrawMenu(windowId(), 1, 0);
        // The keyboard comes back ready for typing, even if it was closed during a conversion.
        m_step = NU_SKSTEP_INPUT;
        m_wasOpen = 0;
      }
      break;
    case 0x400:
    case 0x2000: m_wasOpen = 0; break;
    default: break;
  }
}
