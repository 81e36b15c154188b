// The text-input engine: construction and set-up, the modes and the client protocol, the
// decided line, the settings, the language and the conversion of stored text.
#include <cstring>

#include "console/ee/ee.h"
#include "main/core/app.h"
#include "main/text/command.h"
#include "main/text/nu_common.h"
#include "main/text/text_input.h"

namespace {

// Passed as the source line when setDecidedString reports a null string.
constexpr int kSetDecidedLine = 1675;

// Set while a dialog or the inline line is open and released on standby, off and reset; does
// nothing until the container exists.
void setPartnerLock(char locked) {
  if (g_pNuAcqContainer) g_pNuAcqContainer->m_locked = locked;
}

}  // namespace

// Language 0 is the Japanese form with its working string; every other client language gets 1.
NuTextInputSetting::NuTextInputSetting() : m_language(app.lang_kind == LANGUAGE_JAPANESE ? 0 : 1) {}

NuTextInput::NuTextInput() {
  // The line converts against the engine's own dictionary from the start (unloaded until init).
  m_phraseConstructor.init(&m_wordCompletion);
}

int NuTextInput::init() {
  // Gives the engine a callback before the first changeMode.
  m_resultCB = defaultCB;
  m_EscapeFinish = 0;
  m_wordCompletion.init(app.lang_kind == LANGUAGE_JAPANESE ? NU_LANGUAGE_JAPANESE : NU_LANGUAGE_ENGLISH);
  if (!m_wordCompletion.load()) {
    NuReport("ERROR(NUTEXTINPUT): word completion could not be loaded.\n");
    // In this state changeMode, setDecidedString and copyDecidedString all refuse with -1.
    m_inputMode = NU_INPUTMODE_UNINIT;
    return -1;
  }
  m_phraseConstructor.init(&m_wordCompletion);
  m_inputMode = NU_INPUTMODE_OFF;
  m_inputMask = NU_INPUTMASK_ALL;
  m_hankakuMask = NU_HANKAKUMASK_ALL;
  m_inputLength = kDefaultLength;
  m_enableWordComp = 1;
  m_wordCompletionOn = 0;
  m_selection = 0;
  m_searchDomain = NU_ID();
  m_selectChange = 0;
  m_isSoftkey = 0;
  m_cacheString[0] = '\0';
  m_cacheValid = 0;
  m_isEnterLock = 0;
  return 1;
}

// ---- slots with a base behaviour of their own ----

int NuTextInput::onSoftKeyTrigger() { return 1; }

void NuTextInput::onSoftKeyEvent(unsigned int argument, unsigned int, unsigned int) {
  m_cacheValid = 0;
  // The base form acts on no argument; it only reports values other than 2, 3, 5 and 6.
  if (argument != 2 && argument != 3 && argument != 5 && argument != 6)
    NuReport("ERROR(NUTEXTINPUT): softkey sent an invalid argument.\n");
}

void NuTextInput::onMenuEvent(unsigned int, unsigned int, unsigned int) {}
void NuTextInput::openTextInput() {}

void NuTextInput::closeTextInput() {
  closeSoftkey();
  NuTextInputGetHooks().close_window(kInlineWindow);
}

void NuTextInput::setCMode(int) {}
char NuTextInput::textInputUsable() { return 1; }
NU_INPUTSTEP NuTextInput::currentTextInputStep() {
  return m_wordCompletionOn ? NU_INPUTSTEP_HOKAN : NU_INPUTSTEP_TYPE;
}
char NuTextInput::isZenkaku() { return 0; }
char NuTextInput::isKana() { return 0; }
char NuTextInput::isFepOn() { return 0; }

// ---- modes ----

int NuTextInput::changeMode(NU_INPUTMODE inputMode, NU_INPUTMASK inputMask, NU_HANKAKUMASK hankakuMask,
                            int bufferLen, NuTextDisplayField* displayField, void* userData,
                            NuTextInputResultCB resultCB, int functionMask) {
  if (m_inputMode == NU_INPUTMODE_UNINIT) return -1;
  m_cacheValid = 0;
  m_EscapeFinish = 0;
  switch (inputMode) {
    case NU_INPUTMODE_DIALOG:
      m_inputMode = NU_INPUTMODE_DIALOG;
      // A dialog offers completion only when it accepts all input.
      m_enableWordComp = inputMask == NU_INPUTMASK_ALL ? 1 : 0;
      clearWorkingString();
      m_phraseConstructor.resetResolving();
      m_phraseConstructor.clearCompletionBuffer();
      turnOffWordCompletion();
      // A dialog starts with an empty line, whereas the off mode below clears the working string
      // but not the decided line.
      clearDecidedString();
      closeTextInput();
      setPartnerLock(1);
      // Lets Escape hand over the text of a dialog as NU_TEXTINPUT_ESCDECIDED. It was zeroed
      // above, so no other mode keeps it.
      m_EscapeFinish = 1;
      break;
    case NU_INPUTMODE_INLINE:
      // While windows are blocked the old mode stays, but the mask, length and callback after the
      // switch are still replaced.
      if (!NuTextInputGetHooks().windows_blocked()) {
        m_inputMode = NU_INPUTMODE_INLINE;
        m_enableWordComp = 1;
        openTextInput();
        setPartnerLock(1);
      }
      break;
    // Standby closes the windows without clearing any text; closeCommandline does that itself
    // beforehand.
    case NU_INPUTMODE_INLINESTANDBY:
      m_inputMode = NU_INPUTMODE_INLINESTANDBY;
      m_enableWordComp = 1;
      m_isSoftkey = 0;
      closeTextInput();
      setPartnerLock(0);
      break;
    case NU_INPUTMODE_OFF:
      m_inputMode = NU_INPUTMODE_OFF;
      m_enableWordComp = 1;
      m_isSoftkey = 0;
      clearWorkingString();
      m_phraseConstructor.resetResolving();
      m_phraseConstructor.clearCompletionBuffer();
      turnOffWordCompletion();
      closeTextInput();
      setPartnerLock(0);
      break;
    default:
      break;
  }
  // Language 1 overrides the caller's mask, which sends onChar and cursorKey directly to the line.
  m_inputMask = m_setting.m_language == 1 ? NU_INPUTMASK_HANKAKU : inputMask;
  m_hankakuMask = hankakuMask;
  m_functionMask = functionMask;
  m_inputLength = bufferLen;
  m_phraseConstructor.setMaxPhraseLen(bufferLen);
  m_resultCB = resultCB ? resultCB : defaultCB;
  // Without user data of its own, a callback receives the engine.
  m_userData = userData ? userData : this;
  // Asked for after the switch, because the inline window may only have been opened there.
  m_displayField = displayField ? displayField : NuTextInputGetHooks().inline_field();
  return 1;
}

int NuTextInput::openCommandline(const char* message) {
  if (!textInputUsable()) return 1;
  m_cacheValid = 0;
  // A line already open is emptied first; from standby it simply opens, and any other mode
  // refuses.
  if (m_inputMode == NU_INPUTMODE_INLINE) {
    clearWorkingString();
    clearDecidedString();
  } else if (m_inputMode != NU_INPUTMODE_INLINESTANDBY) {
    return -1;
  }
  changeMode(NU_INPUTMODE_INLINE, NU_INPUTMASK_ALL, NU_HANKAKUMASK_ALL, kDefaultLength, nullptr, nullptr, nullptr,
             kStandardFunctions);
  // Comes after changeMode so that the message is added under the new maximum length.
  setDecidedString(message);
  return 1;
}

int NuTextInput::closeCommandline() {
  clearWorkingString();
  clearDecidedString();
  resetWorkingString();
  closeCandidateWindow();
  changeMode(NU_INPUTMODE_INLINESTANDBY, NU_INPUTMASK_ALL, NU_HANKAKUMASK_ALL, kDefaultLength, nullptr, nullptr,
             nullptr, kStandardFunctions);
  // closeTextInput closes the keyboard before the inline window, so the palette may have been kept
  // then; by now that window has been closed and the palette can go too.
  closeSoftkey();
  return 1;
}

void NuTextInput::resetTextInput() {
  // A dialog keeps its mode and loses only the software keyboard, while the inline line drops back
  // to standby.
  if (m_inputMode == NU_INPUTMODE_DIALOG) {
    closeSoftkey();
  } else if (m_inputMode == NU_INPUTMODE_INLINE) {
    m_inputMode = NU_INPUTMODE_INLINESTANDBY;
    closeTextInput();
  }
  setPartnerLock(0);
}

void NuTextInput::closeSoftkey() {
  const NuTextInputHooks& h = NuTextInputGetHooks();
  // Puts the character mode back to the configured input method.
  setCMode(GetConfig(NU_CONFIG_INPUTMETHOD));
  // Language 1 closes the full keyboard in addition to the one named by the setting.
  if (m_setting.m_language == 1) h.close_soft_keyboard(0);  // the full keyboard
  h.close_soft_keyboard(m_setting.m_softkey == 1 ? 1 : 0);
  // The palette stays as long as the inline window is open.
  if (!h.window_open(kInlineWindow)) h.close_window(kPaletteWindow);
  m_isSoftkey = 0;
}

void NuTextInput::returnToSoftKey() {
  NuTextInputGetHooks().open_soft_keyboard(m_setting.m_softkey == 1 ? 1 : 0, currentTextInputStep());
  m_isSoftkey = 1;
}

// ---- the decided line ----

int NuTextInput::setDecidedString(const char* string) {
  if (!string) {
    NuTextInputGetHooks().report_error("nutextinput", kSetDecidedLine, "(NuTextInput::setDecidedString)NULL pointer.\n");
    return -1;
  }
  if (m_inputMode == NU_INPUTMODE_UNINIT) {
    NuReport("ERROR(NUTEXTINPUT): Tried to setDecidedString() without data.\n");
    return -1;
  }
  // The string replaces the line, so an empty one just clears it; null is refused above and leaves
  // the line alone.
  m_phraseConstructor.clear();
  m_phraseConstructor.addString(string, static_cast<int>(std::strlen(string)));
  return 1;
}

int NuTextInput::copyDecidedString(char* buffer, int size) {
  if (m_inputMode == NU_INPUTMODE_UNINIT) {
    NuReport("ERROR(NUTEXTINPUT): Tried to copyDecidedString() without data.\n");
    return -1;
  }
  if (!buffer || size <= 0) return -1;
  const char* line = m_phraseConstructor.getIndexedString();
  const int len = line ? m_phraseConstructor.getIndexedStringLen() : 0;
  // The caller's room decides, cut after the last whole unit.
  int n = 0;
  // Takes whole units while they fit beside the terminator. With size 4 and two two-byte units,
  // the first gives 2 of 3 usable bytes, the second would give 4, so 2 bytes are copied.
  while (n < len) {
    int u = NuGetLetterByte(static_cast<unsigned char>(line[n]));
    // Counting at least one byte keeps the loop moving.
    if (u <= 0) u = 1;
    if (n + u > len || n + u > size - 1) break;
    n += u;
  }
  if (n > 0) std::memcpy(buffer, line, static_cast<size_t>(n));
  buffer[n] = '\0';
  return n;
}

void NuTextInput::clearDecidedString() { m_phraseConstructor.clear(); }

// When no callback was given, a decided line runs as a command and other results are ignored.
void NuTextInput::defaultCB(NU_TEXTINPUT message, char* string, void*) {
  if (message == NU_TEXTINPUT_DECIDED && string) CommandCalc(string, 1);
}

// Copies only language and keyboard type; the shortcut and tenkey values are left alone and arrive
// through TextInputConfigCallback.
int NuTextInput::setSetting(const NuTextInputSetting& inputSetting) {
  m_setting.m_language = inputSetting.m_language;
  m_setting.m_softkey = inputSetting.m_softkey;
  return 1;
}

int NuTextInput::TextInputConfigCallback(NU_CONFIG configKey, int configValue, void* userData) {
  // The user data must be the engine itself; null is ignored, as are keys without a case.
  auto* engine = static_cast<NuTextInput*>(userData);
  if (!engine) return 1;
  switch (configKey) {
    case NU_CONFIG_INPUTMETHOD: engine->setCMode(configValue); break;
    case NU_CONFIG_SOFTKEYTYPE: engine->m_setting.m_softkey = configValue; break;
    case NU_CONFIG_TRIANGLEBUTTONTYPE2: engine->m_setting.m_buttonShortcut = configValue; break;
    case NU_CONFIG_TENKEYWIDTH:
      engine->m_setting.m_tenkeyWidth = configValue;
      scePrintf("tenkey: %d\n", configValue);
      break;
    default: break;
  }
  return 1;
}

// ---- language and stored text ----

void NuTextInput::changeLanguage() {
  // Switches the dictionary between its two languages and leaves m_setting.m_language, which
  // decides how keys act, unchanged.
  const NU_LANGUAGE l = m_wordCompletion.getLanguage();
  if (l == NU_LANGUAGE_ENGLISH) {
    m_wordCompletion.setLanguage(NU_LANGUAGE_JAPANESE);
  } else if (l == NU_LANGUAGE_JAPANESE) {
    m_wordCompletion.setLanguage(NU_LANGUAGE_ENGLISH);
  }
  m_cacheValid = 0;
}

int NuTextInput::convertToString(const char* code, int codeLen, char* buffer, int bufferLen, char sign,
                                 char color) const {
  return m_phraseConstructor.convertPhrase(code, codeLen, buffer, bufferLen, sign, color);
}

int NuTextInput::convertFirstWord(const char* indexedBuffer, int indexedBufferLen, char* resultBuffer,
                                  int resultBufferLen) const {
  return m_phraseConstructor.convertFirstWord(indexedBuffer, indexedBufferLen, resultBuffer, resultBufferLen, nullptr);
}

int NuTextInputConvertToString(const char* code, int codeLen, char* buffer, int bufferSize, char sign, char color) {
  if (!buffer || bufferSize <= 0) return 0;
  // One byte less is passed on, leaving a place for the terminator.
  if (g_nuTextInput) return g_nuTextInput->convertToString(code, codeLen, buffer, bufferSize - 1, sign, color);
  // Without an engine the stored bytes are copied unconverted, in whole units.
  int n = 0;
  while (code && n < codeLen && code[n] != '\0') {
    int u = NuGetLetterByte(static_cast<unsigned char>(code[n]));
    bool whole = n + u <= codeLen && n + u <= bufferSize - 1;
    // A zero inside a unit means the text ends in the middle of it, so that unit is left out.
    for (int k = 1; whole && k < u; ++k) whole = code[n + k] != '\0';
    if (!whole) break;
    n += u;
  }
  if (n > 0) std::memcpy(buffer, code, static_cast<size_t>(n));
  buffer[n] = '\0';
  return n;
}
