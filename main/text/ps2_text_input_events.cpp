// The driver's events from the windows: the software keyboards' soft-key events, the inline
// window's menu events and the candidate window's events, each turned into keys of the key path
// (_handleKeyboardInputs), commands for the input method or engine operations; and a full-width
// letter of a software keyboard put into the input method (_insertSJIS).
#include "main/platform/sys/kv_imm.h"
#include "main/sound/sound.h"
#include "main/text/config.h"
#include "main/text/soft_key_tables.h"
#include "main/text/text_input.h"

namespace {

// These codes mean keys only on the key path. As text the same values are characters (0x25 to 0x28
// are the percent sign to the left parenthesis), so they must not be passed to typeChar or _onChar
// as keys.
constexpr char kTab = 0x09, kEnter = 0x0D, kEscape = 0x1B, kConvert = 0x1C, kBackspace = 0x08;
constexpr char kLeft = 0x25, kUp = 0x26, kRight = 0x27, kDown = 0x28;
// The first length refused by decideFromSoftKey: 450 bytes still pass, 451 do not.
constexpr int kOverflowBytes = 451;
constexpr int kCompositionReadBytes = 256;
// Written with each conversion status _insertSJIS sets, in place of the sentence mode it read.
constexpr unsigned kSentenceMode = 8;

// Keys a half-width field passes from soft-key event 3.
bool halfWidthKey(char code) {
  switch (code) {
    case kTab:
    case kRight:
    case kLeft:
    case kDown:
    case kUp:
    case kEscape:
    case kBackspace:
    case kEnter: return true;
    default: return false;
  }
}

// Characters put into the input method directly instead of being typed. 0 is among them, so a
// letter converted to 0 is still inserted as itself and not typed as code 0.
bool symbolCode(unsigned char a) {
  return a == 0 || a == 0x5B || a == 0x5D || a == 0x5E || a == 0x60 || a == 0x7C || a == 0x7E || a == 0xA2 ||
         a == 0xA3 || (a >= 0x22 && a <= 0x2B) || (a >= 0x3C && a <= 0x3E);
}

// The half-width katakana range without 0xB0, the long vowel mark, and without the voicing marks
// 0xDE and 0xDF; those take the route for other characters.
bool kanaCode(unsigned char a) { return (a >= 0xA6 && a <= 0xAF) || (a >= 0xB1 && a <= 0xDD); }

}  // namespace

// ---- soft-key events ----

void NuPs2TextInput::onSoftKeyEvent(unsigned int argument, unsigned int wparam, unsigned int lparam) {
  if (m_inputMode == NU_INPUTMODE_OFF) return;
  m_cacheValid = 0;
  // An alphabet-only field ignores all soft-key events.
  if (m_inputMask == NU_INPUTMASK_ALPHAONLY) return;
  const bool half = m_inputMask == NU_INPUTMASK_HANKAKU;
  const auto code = static_cast<char>(wparam);
  switch (argument) {
    case 2:
      if (hasWorkingString()) _handleKeyboardInputs(0, kEnter, 0, 0);
      break;
    case 3:
      // A half-width field lets through only editing and control keys here; its characters come by
      // event 5. lparam serves as the shift state.
      if (!half || halfWidthKey(code)) _handleKeyboardInputs(0, code, static_cast<char>(lparam), 0);
      break;
    case 4: _handleKeyboardInputs(0, code, 1, 0); break;
    case 5:
      // The character is to go in half-width, so the input method is turned off before _onChar. A
      // half-width field skips the commit and leaves the composition flags alone.
      if (immOn()) {
        if (!half) finalizeStep();  // a refused commit beeps; the switch still happens
        kvImmSetOpenStatus(m_himc, 0);
        if (!half) {
          m_hasWorkingString = false;
          m_workingStringAttrLen = 0;
        }
      }
      _onChar(code);
      break;
    case 6:
      // The reverse of event 5: half-width text is committed before the input method is turned on
      // to take the full-width letter.
      if (!immOn()) {
        finalizeStep();
        kvImmSetOpenStatus(m_himc, 1);
      }
      _insertSJIS(static_cast<unsigned short>(wparam));
      break;
    case 7: decideFromSoftKey(); break;
    case 8:
      if (half) {
        resetTextInput();
        break;
      }
      resetWorkingString();
      m_phraseConstructor.resetResolving();
      m_phraseConstructor.clearCompletionBuffer();
      resetTextInput();
      // _insertSJIS changes the conversion status as it goes, so a full reset also puts the Roman
      // setting back to the configured one.
      setCMode(GetConfig(NU_CONFIG_INPUTMETHOD));
      break;
    case 11:
      // A space with nothing being composed is plain text; with a working string it goes to the
      // input method like any other character.
      if (code == ' ' && !hasWorkingString())
        _onChar(code);
      else
        typeChar(static_cast<unsigned char>(wparam), 0);
      break;
    default: break;
  }
}

void NuPs2TextInput::decideFromSoftKey() {
  const int len = getWorkingStringLen();
  // Both calls fill the same buffer, so the length and this pointer describe the same text. An
  // empty composition gives null here.
  char* text = getWorkingStringPtr();
  if (m_inputMode == NU_INPUTMODE_INLINE) m_phraseConstructor.resolveHistory();
  // Too long a text is reported and stays in place: no callback and no reset.
  if (len >= kOverflowBytes) {
    NuTextInputGetHooks().report_error("ps2textinput", __LINE__, "Buffer overflow in text input.\n");
    return;
  }
  // Without a bound result callback (the chat line's own) decide is Enter (docs/text-entry.md).
  if (!m_resultCB || m_resultCB == defaultCB) {
    if (hasWorkingString()) _handleKeyboardInputs(0, kEnter, 0, 0);
    return;
  }
  // The callback is given an empty string rather than null. The reset comes after it because text
  // points into the driver's own buffers.
  m_resultCB(NU_TEXTINPUT_DECIDED, text ? text : const_cast<char*>(""), m_userData);
  resetTextInput();
}

// ---- a full-width letter ----

bool NuPs2TextInput::_insertSJIS(unsigned short letter) {
  if (m_setting.m_language != 0) {
    // The letter holds its first Shift JIS byte in the low half: 0x4081 becomes the bytes 0x81,
    // 0x40, the full-width space.
    const char bytes[2] = {static_cast<char>(letter & 0xFF), static_cast<char>(letter >> 8)};
    m_phraseConstructor.addString(bytes, 2);
    return true;
  }
  // The full-width space needs no conversion mode, so the status is neither read nor changed.
  if (letter == 0x4081) {
    kvImmInsertSJISDirect(letter);
    return true;
  }
  const unsigned char a = NuSjisToAscii(letter);
  unsigned status = 0, sentence = 0;
  kvImmGetConversionStatus(m_himc, &status, &sentence);
  // The symbol goes in under the configured Roman setting, then the conversion status read above
  // is restored, so one symbol does not change the mode for the letters after it.
  if (symbolCode(a)) {
    setCMode(GetConfig(NU_CONFIG_INPUTMETHOD));
    kvImmInsertSJISDirect(letter);
    kvImmSetConversionStatus(m_himc, status, kSentenceMode);
    return true;
  }
  // The three mode bits are rebuilt for this one letter. Roman stays off, so the code typed below
  // is not taken as a Roman spelling.
  unsigned next = status & ~(kvImmCmodeRoman | kvImmCmodeNative | kvImmCmodeKatakana);
  if (kanaCode(a)) {
    // The bytes swapped into Shift JIS order for the range test. Letter 0xA082 becomes 0x82A0,
    // inside the hiragana range 0x829F to 0x82F1; letter 0x4183 becomes 0x8341, outside it, and so
    // gets the katakana bit.
    const int big = (letter & 0xFF) << 8 | letter >> 8;
    next |= kvImmCmodeNative;
    if (big < 0x829F || big > 0x82F1) next |= kvImmCmodeKatakana;
  } else {
    // Not kana: native entry is set either way, and katakana stays on if it was on.
    next |= (status & kvImmCmodeKatakana) ? (kvImmCmodeNative | kvImmCmodeKatakana) : kvImmCmodeNative;
  }
  kvImmSetConversionStatus(m_himc, next, kSentenceMode);
  typeChar(a, a);
  return true;
}

// ---- menu events of the inline window ----

void NuPs2TextInput::onMenuEvent(unsigned int argument, unsigned int, unsigned int) {
  m_cacheValid = 0;
  const NuTextInputHooks& h = NuTextInputGetHooks();
  // When the USB keyboard itself reports the arrow, the menu's arrow event is dropped, so one
  // press does not act twice.
  const bool usbLeft = g_nuKeyboard && g_nuKeyboard->key(static_cast<unsigned char>(kLeft));
  const bool usbRight = g_nuKeyboard && g_nuKeyboard->key(static_cast<unsigned char>(kRight));
  switch (argument) {
    case 1:
      // The same event commits when there is text and opens the software keyboard when there is
      // none.
      if (hasWorkingString())
        _handleKeyboardInputs(0, kEnter, 0, 0);
      else
        onSoftKeyTrigger();
      break;
    case 2: _handleKeyboardInputs(0, kTab, 0, 0); break;
    // The player's shortcut setting decides whether the button completes (Tab) or converts.
    case 3: _handleKeyboardInputs(0, m_setting.m_buttonShortcut == 1 ? kTab : kConvert, 0, 0); break;
    case 4:
      // Events 4 and 5 take the shift state from the hook; 6 and 7 are the same arrows always
      // without shift.
      if (!usbLeft) _handleKeyboardInputs(0, kLeft, h.fep_shift() ? 1 : 0, 0);
      break;
    case 5:
      if (!usbRight) _handleKeyboardInputs(0, kRight, h.fep_shift() ? 1 : 0, 0);
      break;
    case 6:
      if (!usbLeft) _handleKeyboardInputs(0, kLeft, 0, 0);
      break;
    case 7:
      if (!usbRight) _handleKeyboardInputs(0, kRight, 0, 0);
      break;
    case 8: _handleKeyboardInputs(0, kEscape, 0, 0); break;
    default: onSoftKeyTrigger(); break;
  }
}

// ---- candidate events ----

void NuPs2TextInput::onCandidateListEvent(unsigned int argument, unsigned int wparam, unsigned int lparam) {
  m_cacheValid = 0;
  const auto shift = static_cast<char>(wparam);
  // With the input method off the list belongs to the engine, so its own handler decides. Choosing
  // or leaving (5 and 6) first returns an open software keyboard to input.
  if (!immOn()) {
    if (m_isSoftkey && (argument == 5 || argument == 6)) softKeyboardBack();
    NuTextInput::onCandidateListEvent(argument, wparam, lparam);
    return;
  }
  // One step in the list, by who owns it. Completion steps with Tab, shift meaning backwards; with
  // no conversion begun the engine gets the arrow; during a conversion the arrow goes to the input
  // method, whose selection moves.
  const auto step = [&](unsigned char tabShift, unsigned char key) {
    if (m_wordCompletionOn) {
      NuTextInput::onKeyDown(kTab, tabShift, 0);
    } else if (m_fepCounter == 0) {
      m_hasWorkingString = false;
      NuTextInput::onKeyDown(key, 0, 0);
    } else {
      m_hasWorkingString = false;
      if (m_displayField) m_displayField->resetDrawPoint();
      pushKey(key, 0, 0);
    }
  };
  switch (argument) {
    case 1: step(1, kUp); break;
    case 2: step(0, kDown); break;
    case 3: _handleKeyboardInputs(0, kLeft, shift, 0); break;
    case 4: _handleKeyboardInputs(0, kRight, shift, 0); break;
    case 5: _handleKeyboardInputs(0, kEnter, 0, 0); break;
    case 6: {
      const int n = kvImmGetCompositionString(m_himc, kvImmCompStr, m_workingBuffer, kCompositionReadBytes);
      if (n > 0) {
        m_workingBuffer[n < kWorkingBytes ? n : kWorkingBytes - 1] = '\0';
        m_hasWorkingString = true;
      }
      closeCandidateWindow();
      if (m_isSoftkey) softKeyboardBack();
      // Escape goes last and takes back one stage: escapeKey ends completion if it runs, else a
      // conversion, else it drops the composition.
      _handleKeyboardInputs(0, kEscape, 0, 0);
      break;
    }
    case 7: _handleKeyboardInputs(0, kTab, 0, 0); break;
    case 8: _handleKeyboardInputs(0, m_setting.m_buttonShortcut == 1 ? kTab : kConvert, 0, 0); break;
    default: break;
  }
}
