// Key handling of the platform driver: what one key of the USB keyboard does (onHardkeyEvent),
// and the key path it shares with the software keyboards, the menu keys and the candidate window
// (_handleKeyboardInputs): the input method, the engine's editing and history and completion,
// and the system sounds, by key and state.
#include "main/core/app.h"
#include "main/platform/sys/kv_imm.h"
#include "main/sound/sound.h"
#include "main/text/config.h"
#include "main/text/ps2_candidates.h"
#include "main/text/text_input.h"
#include "main/text/text_input_thread.h"

namespace {

// Key codes, not characters: the slash key is 0xBF while its character is 0x2F. onHardkeyEvent
// gets both and must compare these with code, not with ascii. The ten-key block runs from 0x60 to
// 0x6F, with the digits up to 0x69.
enum Key : unsigned char {
  kBackspace = 0x08,
  kTab = 0x09,
  kEnter = 0x0D,
  kKana = 0x15,
  kEscape = 0x1B,
  kConvert = 0x1C,
  kSpace = 0x20,
  kPageUp = 0x21,
  kPageDown = 0x22,
  kLeft = 0x25,
  kUp = 0x26,
  kRight = 0x27,
  kDown = 0x28,
  kDelete = 0x2E,
  kTenFirst = 0x60,
  kTenDigitLast = 0x69,
  kTenLast = 0x6F,
  kF5 = 0x74,
  kColon = 0xBA,
  kSlash = 0xBF,
  kAtSign = 0xC0,
};
// A character code, compared with the typed character and not with the key.
constexpr unsigned char kYen = 0xA5;
constexpr unsigned kCompositionNotice = 0x15;  // with index 3: the conversion back to its reading
constexpr unsigned kNativeFullRoman = 0x19;
// Page Up and Page Down move the selection by at most this many candidates.
constexpr int kPageSteps = 7;

}  // namespace

// ---- commands for the input method ----

void NuPs2TextInput::pushKey(unsigned char code, unsigned char shift, unsigned char alt) {
  // With g_atok set the key only goes into a slot of TextInputCache, so the input method's state
  // need not have changed when this returns. If Search finds no slot, the key is dropped and the
  // caller is not told.
  if (!g_atok) {
    kvImmKeyPushed(code, shift, alt, 0);
    return;
  }
  if (_IMMPUSHTYPEDATA* slot = TextInputCache.Search()) {
    slot->push = _IMMPUSHDATA{code, shift, alt, 0, nullptr};
    // The mode says which part of the slot counts, so it is written after the data.
    slot->mode = kImmSlotPushed;
  }
}

// Sends a character, where pushKey sends a key; it is queued or direct by the same rule. kana is
// the character on the same key in kana entry, or 0 when the source has none.
void NuPs2TextInput::typeChar(unsigned char ascii, unsigned char kana) {
  if (!g_atok) {
    kvImmKeyTyped(ascii, kana);
    return;
  }
  if (_IMMPUSHTYPEDATA* slot = TextInputCache.Search()) {
    slot->type = _IMMTYPEDATA{ascii, kana};
    slot->mode = kImmSlotTyped;
  }
}

void NuPs2TextInput::noticeKey(unsigned char code, unsigned char shift, unsigned char alt) {
  if (!g_atok) {
    kvImmNotifyKeyInput(0, 0, code, shift, alt, 0);
    return;
  }
  if (_IMMPUSHTYPEDATA* slot = TextInputCache.Search()) {
    // The slot holds the address of m_himc, not its value, so the driver must outlive the queued
    // notice.
    slot->push = _IMMPUSHDATA{code, shift, alt, 0, &m_himc};
    slot->mode = kImmSlotNotice;
  }
}

// Returns false only when the queue does not take the request; conversionKey then leaves the
// candidate window closed. The direct path runs its four calls in this order and always succeeds.
bool NuPs2TextInput::startConversion() {
  if (g_atok) return TextInputCache.PushAndInit(kUp, 0, 0, 0, &m_himc) != 0;
  kvImmNotifyIME(m_himc, 21, 2, 0);
  kvImmKeyPushed(kUp, 0, 0, 0);
  kvImmNotifyIME(m_himc, 23, 0, 32);
  kvImmNotifyIME(m_himc, 22, 0, 0);
  return true;
}

// Hands the working string, from the composition or the half-width buffer, to the engine. Only a
// negative result is a refusal; 0 counts as done, and an empty composition goes in as null with
// length 0.
bool NuPs2TextInput::finalizeStep() {
  char* text = getWorkingStringPtr();
  const int len = getWorkingStringLen();
  if (NuTextInput::onFinalize(text, len) < 0) {
    QeSePlayBeep();
    return false;
  }
  return true;
}

// The working string committed and the input method switched over (the at-sign key with Alt,
// and a ten-key digit typed half-width).
void NuPs2TextInput::switchImmAfterFinalize() {
  closeCandidateWindow();
  // Read before the commit, so the switch below turns over the state that held when the key came.
  const bool on = immOn();
  // A refused commit leaves the text and the mode as they were; only the candidate window is
  // already closed.
  if (!finalizeStep()) return;
  m_hasWorkingString = false;
  kvImmSetOpenStatus(m_himc, on ? 0 : 1);
  m_isConverting = false;
  m_workingStringAttrLen = 0;
}

void NuPs2TextInput::yenEntry() {
  m_cacheValid = 0;
  // The character takes two bytes, so both must fit. With a limit of 20 and a maximum phrase of
  // 10, a buffer of 8 bytes passes (8 + 10 + 2 = 20) and one of 9 is ignored without a sound.
  if (m_inputMask != NU_INPUTMASK_ALL ||
      m_inputLength < m_eisuuBuffer.m_contentSize + m_phraseConstructor.getMaximumStringLen() + 2)
    return;
  m_eisuuBuffer.append(static_cast<char>(0x85));
  m_eisuuBuffer.append(static_cast<char>(0x65));
  // A running completion is searched again with the longer text.
  if (m_wordCompletionOn && updateWordCompletion(m_eisuuBuffer.m_buffer, m_eisuuBuffer.m_contentSize) > 0)
    closeCandidateWindow();
}

// Returns the software keyboard to its input step, choosing the keyboard from m_softkey as
// onSoftKeyTrigger does.
void NuPs2TextInput::softKeyboardBack() {
  NuTextInputGetHooks().soft_keyboard_input_step(m_setting.m_softkey == 1 ? 1 : 0);
}

// ---- one key of the keyboard ----

bool NuPs2TextInput::onHardkeyEvent(unsigned int code, unsigned int ascii, unsigned int kana, char shift, char alt) {
  takeClearRequest();
  if (app.app_phase == APP_ZONEOUT) return false;
  const NuTextInputHooks& h = NuTextInputGetHooks();
  if (m_isSoftkey) {
    // A key while a software keyboard is up only closes it.
    closeSoftkey();
    pushKey(kEscape, 0, 0);
    pushKey(kEscape, 0, 0);
    return true;
  }
  // False tells the caller that the key was not used here.
  if (!textInputUsable() || h.window_current(kPaletteWindow)) return false;
  m_cacheValid = 0;
  const auto sh = static_cast<unsigned char>(shift), al = static_cast<unsigned char>(alt);
  const auto openLine = [this] {
    changeMode(NU_INPUTMODE_INLINE, NU_INPUTMASK_ALL, NU_HANKAKUMASK_ALL, kDefaultLength, nullptr, nullptr, nullptr,
               kStandardFunctions);
  };
  // Undoes the half-width switch made for an earlier slash or colon line, so a normal line opens
  // with the input method on as before.
  const auto revert = [this] {
    if (!m_isRevertMode) return;
    m_isRevertMode = false;
    _setToZenkaku();
  };
  bool justOpened = false;
  switch (m_inputMode) {
    case NU_INPUTMODE_INLINE:
    case NU_INPUTMODE_DIALOG:
      _handleKeyboardInputs(0, static_cast<char>(code), shift, alt);
      break;
    case NU_INPUTMODE_INLINESTANDBY:
      if (code == kSpace) {
        openLine();
        // The Space that opens the line is not typed into it.
        justOpened = true;
        revert();
      } else if (IsCompactKeyboard() && code != kSlash) {
        // The compact keyboard's standby opens only by Space and the slash key.
      } else if (code == kSlash || code == kColon) {
        // A text command: the line opens half-width, and the slash or colon is typed below.
        openLine();
        // Noted before the switch, because immOn is false after it. If the input method was
        // already off there is nothing to undo later.
        if (immOn()) m_isRevertMode = true;
        _setToHankaku();
      } else if (ascii >= 0x20 && ascii <= 0x7E && code != kPageUp && code != kPageDown &&
                 !(code >= kTenFirst && code <= kTenLast)) {
        // Any other printable character opens the line and is typed into it below. The page keys
        // and the ten-key block do not open it.
        openLine();
        revert();
      }
      break;
    default:
      // No text line in this mode: the key goes to the configuration screen's hook.
      h.config_hardkey(static_cast<unsigned char>(code), sh, al);
      break;
  }
  // The character itself. Control characters (below a space, and 0x7F) are keys, not text.
  const bool control = ascii < 0x20 || ascii == 0x7F;
  // isInputOn is asked after the switch above, which may have just opened the line. Enter and
  // Backspace have already acted as keys.
  if (justOpened || !isInputOn() || ascii == 0 || control || code == kEnter || code == kBackspace) return true;
  const auto c = static_cast<unsigned char>(ascii);
  if (m_setting.m_language == 0) {
    // Only an unrestricted field with the input method on composes; otherwise the character goes
    // straight to the engine.
    if (immOn() && m_inputMask == NU_INPUTMASK_ALL) {
      if (c == ' ' && !hasWorkingString())
        _onChar(' ');
      else
        typeChar(c, static_cast<unsigned char>(kana));
    } else if (c == kYen) {
      yenEntry();
    } else {
      _onChar(static_cast<char>(c));
    }
  } else if (c == ' ') {
    // During completion Space has already gone to the engine as a key, so it is not typed as well.
    if (!m_wordCompletionOn) _onChar(' ');
  } else if (c == kYen) {
    yenEntry();
  } else {
    _onChar(static_cast<char>(c));
  }
  return true;
}

// ---- the key path ----

void NuPs2TextInput::enterKey(unsigned char shift, unsigned char alt) {
  int result;
  // Completion comes first: the chosen phrase replaces the composition, which is dropped by
  // turning the input method off and on before the engine takes Enter.
  if (m_wordCompletionOn) {
    if (immOn() && compositionLength() > 0) {
      kvImmSetOpenStatus(m_himc, 0);
      kvImmSetOpenStatus(m_himc, 1);
    }
    m_hasWorkingString = false;
    // A refusal beeps and stops here, so neither the click nor the keyboard's return follows.
    if (onKeyDown(kEnter, shift, alt) < 0) {
      QeSePlayBeep();
      return;
    }
    result = 1;
  } else if (immOn() && compositionLength() > 0) {
    pushKey(kEnter, shift, alt);  // the input method commits; the result comes back through its event
    result = 1;
  } else {
    result = onKeyDown(kEnter, shift, alt);
  }
  // Only 1 counts as something entered; any other result passes without a sound, and a software
  // keyboard stays in its step.
  if (result != 1) return;
  QeSePlayClick();
  if (m_isSoftkey) softKeyboardBack();
}

void NuPs2TextInput::escapeKey(unsigned char shift, unsigned char alt) {
  // Each press takes back one stage, the latest first: completion, then conversion, then the whole
  // composition, then whatever the engine does with Escape.
  if (m_wordCompletionOn) {
    onKeyDown(kEscape, shift, alt);
  } else if (m_isConverting) {
    // Only the conversion is cancelled: the composition itself is not cleared here, so its reading
    // can be edited again.
    closeCandidateWindow();
    pushKey(kEscape, 0, 0);
    m_isConverting = false;
  } else if (immOn() && compositionLength() > 0) {
    resetWorkingString();
    clearWorkingString();
    if (g_nuKeyboard) g_nuKeyboard->keyboardTrgClear();
    m_hasWorkingString = false;
    if (m_displayField) m_displayField->resetDrawPoint();
    pushKey(kEscape, 0, 0);
    m_isConverting = false;
  } else {
    onKeyDown(kEscape, shift, alt);
    if (g_nuKeyboard) g_nuKeyboard->keyboardTrgClear();
  }
  // The cancel sound plays on every path, even when there was nothing to cancel.
  QeSePlayCancel();
}

void NuPs2TextInput::conversionKey(unsigned char keycode, unsigned char shift, unsigned char alt) {
  const NuTextInputHooks& h = NuTextInputGetHooks();
  if (keycode == kSpace) h.hide_pointer();
  if (immOn() && compositionLength() > 0) {
    // While a phrase is being resolved a conversion cannot take over from completion, so the key
    // is refused with a beep.
    if (m_wordCompletionOn && m_phraseConstructor.isResolving()) {
      QeSePlayBeep();
      return;
    }
    if (m_wordCompletionOn) {
      // Conversion replaces completion. The input method goes back to the reading before the key
      // is pushed, and closing the window sets m_fepCounter to 0, so the count below becomes 1 and
      // the window opens for the new candidates.
      m_wordCompletionOn = 0;
      m_selectChange = 0;
      m_selection = 0;
      kvImmNotifyIME(m_himc, kCompositionNotice, 3, 0);
      closeCandidateWindow();
    }
    pushKey(keycode, shift, alt);
    // Only the first press starts the conversion and opens the window. A second makes the count 2
    // and just sends its key.
    if (++m_fepCounter == 1 && startConversion()) h.open_window(kCandidateWindow);
    if (m_displayField) m_displayField->resetDrawPoint();
    m_isConverting = true;
    unsigned count = 0;
    kvImmGetCandidateListCount(m_himc, &count);
    return;
  }
  // Without a composition the convert key does nothing, while Space goes on to the engine.
  if (keycode == kConvert) return;
  if (m_wordCompletionOn)
    onKeyDown(shift ? kUp : kDown, 0, 0);  // Space steps through the completion list
  else
    onKeyDown(kSpace, shift, alt);
}

bool NuPs2TextInput::_handleKeyboardInputs(char, char keycode, char shift, char alt) {
  takeClearRequest();
  const auto k = static_cast<unsigned char>(keycode);
  const auto sh = static_cast<unsigned char>(shift), al = static_cast<unsigned char>(alt);
  const auto engineKey = [&] { return onKeyDown(k, sh, al); };

  // Without Japanese entry every key is the engine's, apart from the arrows during completion; the
  // input method is not consulted.
  if (m_setting.m_language != 0) {
    switch (k) {
      case kDown:
      case kUp:
        if (!m_wordCompletionOn) engineKey();
        break;
      case kEscape:
        QeSePlayCancel();
        engineKey();
        if (g_nuKeyboard) g_nuKeyboard->keyboardTrgClear();
        break;
      case kEnter:
        QeSePlayClick();
        closeCandidateWindow();
        engineKey();
        break;
      default: engineKey(); break;
    }
    return true;
  }
  // A half-width field edits only the engine's own buffer, so the input method is passed over even
  // if it is on.
  if (m_inputMask == NU_INPUTMASK_HANKAKU) {
    if (k == kEscape) QeSePlayCancel();
    if (k == kEnter) QeSePlayClick();
    engineKey();
    return true;
  }

  // Read once, as the key comes: with the ring in use this is the state before the commands
  // still queued have run.
  const bool composition = compositionLength() > 0;
  const bool on = immOn();
  const bool completion = m_wordCompletionOn != 0;
  switch (k) {
    case kAtSign:
      if (al) {
        // Alt with this key switches between full-width and half-width; without Alt it is an
        // ordinary key.
        switchImmAfterFinalize();
      } else if (completion || !on) {
        engineKey();
      } else {
        pushKey(k, sh, al);
        closeCandidateWindow();
      }
      break;
    case kF5:
      // With the input method on and no completion the key is ignored.
      if (completion || !on) engineKey();
      break;
    case kPageDown:
      if (completion) {
        engineKey();
      } else if (on) {
        // The list's count and selection, fetched and checked (its block freed at once).
        int rest = 0;
        {
          const NuFetchedCandidates list(m_himc, "\x8C\xF3\x95\xE2\x83\x8A\x83\x58\x83\x67\x89\xBC");
          if (list.head.selection < static_cast<u32>(list.head.count))
            rest = list.head.count - static_cast<int>(list.head.selection);
        }
        // Stops at the last candidate. With 10 candidates and selection 4, rest is 6 and five
        // steps reach index 9; with rest 20 seven steps are sent. An empty list leaves rest 0, so
        // steps is -1 and the loop does not run.
        const int steps = rest < kPageSteps + 1 ? rest - 1 : kPageSteps;
        for (int i = 0; i < steps; ++i) pushKey(kDown, sh, al);
      }
      break;
    case kPageUp:
      if (completion) {
        engineKey();
      } else {
        // The index is also the number of candidates above the selection, so the steps stop at the
        // first one: index 3 gives three, index 12 gives seven, and -1 none.
        int steps = getCandidateListIndex();
        if (steps > kPageSteps) steps = kPageSteps;
        for (int i = 0; i < steps; ++i) pushKey(kUp, sh, al);
      }
      break;
    case kLeft:
    case kRight:
      // With the input method on, the arrow goes to it even during completion, and the completion
      // window stays. In a plain composition the candidate window closes, since moving the cursor
      // leaves the list.
      if (completion && !on) {
        engineKey();
      } else if (completion) {
        pushKey(k, sh, al);
      } else if (on && hasWorkingString()) {
        pushKey(k, sh, al);
        closeCandidateWindow();
      } else {
        engineKey();
      }
      break;
    case kDelete:
      if (completion) {
        engineKey();
      } else if (on && composition) {
        pushKey(k, sh, al);
        closeCandidateWindow();
        // Asked again instead of using composition, because the key may have removed the last
        // character.
        if (compositionLength() <= 0) m_hasWorkingString = false;
      } else {
        engineKey();
      }
      break;
    case kBackspace:
      if (completion) {
        engineKey();
      } else if (on && composition) {
        pushKey(k, sh, al);
        // Deleting goes back to editing the reading, so the cursor position is reported again.
        m_isConverting = false;
        closeCandidateWindow();
      } else {
        engineKey();
      }
      break;
    case kEnter: enterKey(sh, al); break;
    case kEscape: escapeKey(sh, al); break;
    case kUp:
    case kDown:
      // The history is reached only when no conversion is running; once m_fepCounter is above 0
      // with the input method on, the arrows belong to the candidates and are ignored here.
      if ((m_inputMode == NU_INPUTMODE_INLINE || (m_inputMode == NU_INPUTMODE_DIALOG && m_inputMask == NU_INPUTMASK_ALL)) &&
          !completion && (m_fepCounter == 0 || !on)) {
        m_hasWorkingString = false;
        engineKey();  // the history
      }
      break;
    case kConvert:
    case kSpace: conversionKey(k, sh, al); break;
    case kTab:
      if (!completion && hasWorkingString()) {
        // A conversion goes back to its reading before the engine gets Tab, and the conversion
        // count, window and flag are cleared so that completion does not start in the middle of
        // it.
        kvImmNotifyIME(m_himc, kCompositionNotice, 3, 0);
        m_fepCounter = 0;
        closeCandidateWindow();
        m_isConverting = false;
      }
      if (engineKey() > 0) QeSePlayCursor();
      break;
    case kKana:
      if (al) {
        unsigned conversion = 0, sentence = 0;
        kvImmGetConversionStatus(m_himc, &conversion, &sentence);
        // Nothing is switched at once: the setting is stored for setCMode, where 1 means Roman
        // entry off. The status is compared whole, so any differing bit stores 0.
        SetConfig(NU_CONFIG_INPUTMETHOD, conversion == kNativeFullRoman ? 1 : 0);
      } else if (completion || !on) {
        engineKey();
      } else {
        pushKey(k, sh, al);
        closeCandidateWindow();
      }
      break;
    default:
      if (k >= kTenFirst && k <= kTenDigitLast) {
        // The commit turns the input method off, so onHardkeyEvent then types this digit through
        // the engine.
        if (m_setting.m_tenkeyWidth == 1 && on) {
          switchImmAfterFinalize();  // the digit then comes half-width
        } else if (completion || !on) {
          engineKey();
        } else {
          pushKey(k, sh, al);
          closeCandidateWindow();
        }
        break;
      }
      // Keys without a case of their own, letters and the rest of the ten-key block among them.
      // The input method is told in every state; the character itself follows separately from
      // onHardkeyEvent.
      noticeKey(k, sh, al);
      if (completion || !on)
        engineKey();
      else
        closeCandidateWindow();
      break;
  }
  return true;
}
