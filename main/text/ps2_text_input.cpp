// The platform driver of the text-input engine: its life around the platform, the input
// method's composition event, the input windows, the conversion modes, the working string and
// candidate queries, and the software-keyboard and command-line openers.
#include <cstring>

#include "console/ee/ee.h"

#include "main/core/app.h"
#include "main/core/diag.h"
#include "main/platform/sys/kv_imm.h"
#include "main/sound/sound.h"
#include "main/text/candidate_record.h"
#include "main/text/ps2_candidates.h"
#include "main/text/nu_common.h"
#include "main/text/text_input.h"
#include "main/text/text_input_thread.h"

namespace {

// The input method's work area while it runs: a fixed area of the program image in main
// memory, since the engine's dictionaries travel from it to the I/O processor.
constexpr u32 kTextInputImmWorkAddr = 0x00200000u;

// Bytes asked for in one read of the result, the composition or its attributes. The result buffer
// is one byte longer for the zero.
constexpr int kTextBytes = 450;
// Label given to the work heap with the temporary candidate block; it never reaches the player's
// text.
constexpr char kListLabel[] = "\x8C\xF3\x95\xE2\x83\x8A\x83\x58\x83\x67\x89\xBC\x83\x81\x83\x82\x83\x8A\x81\x5B";

}  // namespace

// The driver that gets the composition events; while it is null the callback below drops them.
NuPs2TextInput* g_nuTextInput = nullptr;

// Handed to the input method through init. Only argument 5 is passed on, and its lparam flags tell
// a committed result from a composition still being edited.
void ps2FepCallback(unsigned int argument, unsigned int wparam, unsigned int lparam) {
  if (argument == 5 && g_nuTextInput)
    g_nuTextInput->onPs2ImmComposition(static_cast<int>(wparam), static_cast<int>(lparam));
}

char IsCompactKeyboard() { return NuTextInputGetHooks().compact_keyboard() ? 1 : 0; }

// ---- life ----

int NuPs2TextInput::init(FepCallback fepCallback) {
  // 1 is returned here too, though nothing has been set up and m_himc is untouched: only -1 means
  // failure.
  if (!is_playing || !is_netconnected) return 1;
  if (NuTextInput::init() < 0) return -1;
  m_fepCounter = 0;
  m_hasWorkingString = false;
  m_workingStringAttrLen = 0;
  m_isConverting = false;
  m_isRevertMode = false;
  m_setting.m_softkey = 0;
  // Other languages get a context, because immOn and the composition queries use m_himc, but no
  // engine start: m_isWnnOn, g_atok and m_fepCallback keep their values.
  if (app.lang_kind != LANGUAGE_JAPANESE) {
    m_himc = kvImmGetContext();
    return 1;
  }
  // The engine starts before its context is asked for. The callback is kept because startWnn has
  // to pass it to init again.
  kvImmInit3(fepCallback, ee::ptr<u8>(kTextInputImmWorkAddr, kImmWorkBytes));
  m_fepCallback = fepCallback;
  m_himc = kvImmGetContext();
  m_isWnnOn = true;
  // From here on pushKey, typeChar and noticeKey put their commands into TextInputCache instead of
  // calling the input method directly.
  g_atok = true;
  return 1;
}

// The input method is shut down whatever the mode; the mode only decides whether the call is
// reported as a repeat. m_fepCallback survives, and startWnn relies on that.
void NuPs2TextInput::unInit() {
  kvImmUninit();
  if (m_inputMode == NU_INPUTMODE_UNINIT)
    NuReport("ERROR(NUTEXTINPUT): tried unInit() when data is not loaded.\n");
  else
    m_inputMode = NU_INPUTMODE_UNINIT;
}

// Clearing m_isWnnOn is what lets a later startWnn do its work; while the flag is set startWnn
// returns at once.
void NuPs2TextInput::pauseWnn() {
  NuTextInputGetHooks().forget_windows();
  unInit();
  m_isWnnOn = false;
  m_isSoftkey = 0;
}

void NuPs2TextInput::startWnn() {
  if (m_isWnnOn) return;
  init(m_fepCallback);
  m_isWnnOn = true;
  // unInit left the mode at NU_INPUTMODE_UNINIT, so standby is set again with the default masks
  // and length before keys can open the line.
  changeMode(NU_INPUTMODE_INLINESTANDBY, NU_INPUTMASK_ALL, NU_HANKAKUMASK_ALL, kDefaultLength, nullptr, nullptr,
             nullptr, kStandardFunctions);
}

void NuPs2TextInput::onPs2ImmComposition(int, int lparam) {
  // A result ends the composition, so every trace of it is cleared below, whether or not the
  // engine took the text.
  if (lparam & static_cast<int>(kvImmResultStr)) {
    char text[kTextBytes + 1];
    const int n = kvImmGetCompositionString(m_himc, kvImmResultStr, text, kTextBytes);
    if (n > 0) {
      // The read is limited to 450 bytes, so even a full result leaves text[450], the last of 451,
      // for the zero.
      text[n] = '\0';
      // The composition is set to empty only when the engine accepted the text, that is for a
      // result above 0.
      if (NuTextInput::onFinalize(text, n) > 0) kvImmSetCompositionString(m_himc, 9, "", 0, "", 0);
    }
    m_hasWorkingString = false;
    m_fepCounter = 0;
    m_workingStringAttrLen = 0;
    m_isConverting = false;
    return;
  }
  // No result yet: the flag and the attributes are read afresh from the input method at each
  // event, so they follow the composition as it grows and shrinks.
  m_hasWorkingString = compositionLength() > 0;
  const int attrs = kvImmGetCompositionString(m_himc, kvImmCompAttr, m_workingStringAttr, kTextBytes);
  // A failed read counts as no attributes, which makes getWorkingStringAttrPtr return null.
  m_workingStringAttrLen = attrs > 0 ? attrs : 0;
}

// ---- input windows ----

void NuPs2TextInput::openTextInput() {
  // With the count at 0 the next conversion key is a first press again, the one that opens the
  // candidate window.
  m_fepCounter = 0;
  const NuTextInputHooks& h = NuTextInputGetHooks();
  h.open_window(kPaletteWindow);
  h.open_window(kInlineWindow);
}

void NuPs2TextInput::closeTextInput() {
  m_workingStringAttrLen = 0;
  if (g_nuKeyboard) g_nuKeyboard->keyboardTrgClear();
  const NuTextInputHooks& h = NuTextInputGetHooks();
  h.close_window(kPaletteWindow);
  closeSoftkey();
  h.close_window(kInlineWindow);
}

// Also ends the count of conversion presses, so conversionKey starts a new conversion afterwards.
// The key path calls it without asking first whether the window is open.
int NuPs2TextInput::closeCandidateWindow() {
  m_fepCounter = 0;
  NuTextInputGetHooks().close_window(kCandidateWindow);
  m_selectChange = 0;
  return 1;
}

char NuPs2TextInput::textInputUsable() {
  const NuTextInputHooks& h = NuTextInputGetHooks();
  const APP_PHASE phase = app.app_phase;
  // In a zone all the window and game conditions must hold; in the lobby and initial phases they
  // do not matter.
  if (!h.no_window() && !h.windows_blocked() && phase == APP_ZONEIN && h.game_ok()) return 1;
  return phase == APP_LOBBY || phase == APP_INIT ? 1 : 0;
}

// ---- conversion modes ----

bool NuPs2TextInput::immOn() { return kvImmGetOpenStatus(m_himc) != 0; }

// The text is copied to a scratch buffer just for its length, so m_workingBuffer and pointers into
// it stay as they are. An error reads as 0.
int NuPs2TextInput::compositionLength() {
  char scratch[kTextBytes];
  const int n = kvImmGetCompositionString(m_himc, kvImmCompStr, scratch, kTextBytes);
  return n < 0 ? 0 : n;
}

char NuPs2TextInput::isZenkaku() { return immOn() ? 1 : 0; }

char NuPs2TextInput::isKana() {
  unsigned conversion = 0, sentence = 0;
  kvImmGetConversionStatus(m_himc, &conversion, &sentence);
  // The katakana bit alone is not enough: the conversion status is also read while the input
  // method is closed, and then the answer must be no.
  return immOn() && (conversion & kvImmCmodeKatakana) ? 1 : 0;
}

char NuPs2TextInput::isFepOn() {
  unsigned conversion = 0, sentence = 0;
  kvImmGetConversionStatus(m_himc, &conversion, &sentence);
  return immOn() && (conversion & kvImmCmodeNative) ? 1 : 0;
}

// Nonzero turns Roman entry off, 0 turns it on. The status is read first so that the other
// conversion bits and the sentence mode are written back unchanged.
void NuPs2TextInput::setCMode(int value) {
  unsigned conversion = 0, sentence = 0;
  kvImmGetConversionStatus(m_himc, &conversion, &sentence);
  if (value != 0)
    conversion &= ~kvImmCmodeRoman;
  else
    conversion |= kvImmCmodeRoman;
  kvImmSetConversionStatus(m_himc, conversion, sentence);
}

void NuPs2TextInput::_setToHankaku() {
  if (!immOn()) return;
  // hasWorkingString looks at this flag before anything else, so left set it would still report
  // text after the switch.
  m_hasWorkingString = false;
  kvImmSetOpenStatus(m_himc, 0);
}

void NuPs2TextInput::_setToZenkaku() {
  if (!immOn()) kvImmSetOpenStatus(m_himc, 1);
}

// ---- the working string ----

void NuPs2TextInput::takeClearRequest() {
  // A clear asked for earlier is carried out here, at the start of drawing and of key handling.
  // The request is dropped first, so it runs once.
  if (!m_clearRequested) return;
  m_clearRequested = 0;
  clearWorkingString();
}

// With the input method off this is the half-width buffer, otherwise a copy of the composition in
// m_workingBuffer that the next call overwrites. An empty or failed composition gives null, so
// callers must be ready for it.
char* NuPs2TextInput::getWorkingStringPtr() {
  if (!immOn()) return m_eisuuBuffer.m_buffer;
  std::memset(m_workingBuffer, 0, sizeof m_workingBuffer);
  // One byte is kept for the zero.
  const int n = kvImmGetCompositionString(m_himc, kvImmCompStr, m_workingBuffer, kWorkingBytes - 1);
  return n <= 0 ? nullptr : m_workingBuffer;
}

// Refills the same m_workingBuffer as getWorkingStringPtr, so a pointer taken just before stays
// usable and shows the text this length belongs to.
int NuPs2TextInput::getWorkingStringLen() {
  if (!immOn()) return m_eisuuBuffer.m_contentSize;
  std::memset(m_workingBuffer, 0, sizeof m_workingBuffer);
  const int n = kvImmGetCompositionString(m_himc, kvImmCompStr, m_workingBuffer, kWorkingBytes - 1);
  return n < 0 ? 0 : n;
}

// The attributes carry no closing zero of their own; their extent is m_workingStringAttrLen.
char* NuPs2TextInput::getWorkingStringAttrPtr() {
  return m_workingStringAttrLen > 0 ? reinterpret_cast<char*>(m_workingStringAttr) : nullptr;
}

int NuPs2TextInput::getWorkingCursorPos() {
  if (!immOn()) return m_eisuuBuffer.m_cursorPos;
  // No cursor is reported during conversion; otherwise the position is the call's return value,
  // hence the null buffer.
  if (m_isConverting) return -1;
  return kvImmGetCompositionString(m_himc, kvImmCursorPos, nullptr, 0);
}

// The composition flag counts in any language; completion and half-width text count only for
// language 0. Three bytes in the half-width buffer thus give 1 there and 0 elsewhere.
char NuPs2TextInput::hasWorkingString() {
  if (m_hasWorkingString) return 1;
  if (m_setting.m_language != 0) return 0;
  return m_wordCompletionOn || m_eisuuBuffer.m_contentSize > 0 ? 1 : 0;
}

// Clears both places text can be in, the composition and the half-width buffer, and leaves the
// input method on or off as it was. Completion state is left to resetWorkingString.
void NuPs2TextInput::clearWorkingString() {
  if (immOn()) {
    // Off and on again drops the composition.
    kvImmSetOpenStatus(m_himc, 0);
    kvImmSetOpenStatus(m_himc, 1);
  }
  m_hasWorkingString = false;
  m_eisuuBuffer.clear();
}

char NuPs2TextInput::resetWorkingString() {
  clearWorkingString();
  m_wordCompletionOn = 0;
  m_selection = 0;
  m_searchDomain = NU_ID();
  return 1;
}

int NuPs2TextInput::getDisplayString(char* bufferPtr, int bufferLen) {
  // Done before the engine builds the string, so text already asked to be cleared is not drawn
  // once more.
  takeClearRequest();
  return NuTextInput::getDisplayString(bufferPtr, bufferLen);
}

// A composition outranks completion. Within it an open candidate window means choosing; a
// conversion count above 0 without that window means adjusting.
NU_INPUTSTEP NuPs2TextInput::currentTextInputStep() {
  if (immOn() && hasWorkingString()) {
    if (NuTextInputGetHooks().window_open(kCandidateWindow)) return NU_INPUTSTEP_HENKAN;
    return m_fepCounter > 0 ? NU_INPUTSTEP_HENKANADJUSTING : NU_INPUTSTEP_TYPE;
  }
  return m_wordCompletionOn ? NU_INPUTSTEP_HOKAN : NU_INPUTSTEP_TYPE;
}

// ---- candidates ----

int NuPs2TextInput::getCandidateList(NuCandidateList* candidateListBuffer) {
  // During completion the candidates are the engine's own phrases, so the input method is not
  // asked.
  if (m_wordCompletionOn) return NuTextInput::getCandidateList(candidateListBuffer);
  if (!immOn() || !candidateListBuffer) return -1;
  NuFetchedCandidates list(m_himc, kListLabel);
  if (!list.held) return -1;  // no block: nothing is touched
  // Nothing copied closes the window, yet the caller's list is still emptied and rebuilt below, so
  // no old candidates remain in it.
  if (list.fetched == 0) closeCandidateWindow();
  candidateListBuffer->uninit();
  candidateListBuffer->init(list.head.count, list.head.size);
  for (int i = 0; i < list.head.count; ++i) {
    const char* entry = nullptr;
    int length = 0;
    // An entry that fails the check is left out, so the list can end up shorter than head.count.
    if (NuCandidateRecordEntry(list.block, list.head, i, &entry, &length))
      candidateListBuffer->addCandidate(entry, length);
  }
  m_cacheValid = 0;
  return 1;
}

int NuPs2TextInput::getCandidateListIndex() {
  if (m_wordCompletionOn) return m_selection;
  if (!immOn()) return -1;
  NuFetchedCandidates list(m_himc, kListLabel);
  // The selection must lie inside the list: with 5 candidates a selection of 5 gives -1, and an
  // empty list always does. Page Up relies on -1 to mean no steps.
  if (!list.held || list.head.selection >= static_cast<u32>(list.head.count)) return -1;
  return static_cast<int>(list.head.selection);
}

// ---- software keyboards and the command line ----

int NuPs2TextInput::onSoftKeyTrigger() {
  if (!textInputUsable() || m_isSoftkey) return 1;
  m_cacheValid = 0;
  const NuTextInputHooks& h = NuTextInputGetHooks();
  // Non-Japanese entry has only the full keyboard.
  const int keyboard = m_setting.m_language != 0 ? 0 : (m_setting.m_softkey == 1 ? 1 : 0);
  if (m_inputMode == NU_INPUTMODE_INLINESTANDBY) {
    // Taken before changeMode, so the keyboard opens in the step that held when the trigger came.
    const NU_INPUTSTEP step = currentTextInputStep();
    changeMode(NU_INPUTMODE_INLINE, NU_INPUTMASK_ALL, NU_HANKAKUMASK_ALL, kDefaultLength, nullptr, nullptr, nullptr,
               kStandardFunctions);
    h.open_soft_keyboard(keyboard, step);
    m_isSoftkey = 1;
    if (step == NU_INPUTSTEP_HOKAN || step == NU_INPUTSTEP_HENKAN) h.open_window(kCandidateWindow);
    return 1;
  }
  if (m_inputMode == NU_INPUTMODE_INLINE || m_inputMode == NU_INPUTMODE_DIALOG) {
    // The line is already open: what was being typed, converted or completed is dropped and the
    // keyboard starts at plain typing.
    resetWorkingString();
    closeCandidateWindow();
    m_phraseConstructor.resetResolving();
    if (m_setting.m_language == 0) h.open_window(kPaletteWindow);
    h.open_soft_keyboard(keyboard, NU_INPUTSTEP_TYPE);
    m_isSoftkey = 1;
    return 1;
  }
  return -1;
}

int NuPs2TextInput::openCommandline(const char* message) {
  if (!textInputUsable()) return 1;
  m_cacheValid = 0;
  if (m_inputMode == NU_INPUTMODE_INLINESTANDBY) {
    changeMode(NU_INPUTMODE_INLINE, NU_INPUTMASK_ALL, NU_HANKAKUMASK_ALL, kDefaultLength, nullptr, nullptr, nullptr,
               kStandardFunctions);
    // An earlier slash or colon line had turned the input method off (onHardkeyEvent); it is
    // turned on again here, once.
    if (m_isRevertMode) {
      m_isRevertMode = false;
      _setToZenkaku();
    }
  } else if (m_inputMode == NU_INPUTMODE_INLINE) {
    // An open line loses its working and decided text first, so the message does not mix with it.
    clearWorkingString();
    clearDecidedString();
    changeMode(NU_INPUTMODE_INLINE, NU_INPUTMASK_ALL, NU_HANKAKUMASK_ALL, kDefaultLength, nullptr, nullptr, nullptr,
               kStandardFunctions);
  } else {
    return -1;
  }
  setDecidedString(message);
  return 1;
}

// The engine's refusal, a result of 0 or less, is answered with a beep; nothing is returned to the
// caller.
void NuPs2TextInput::_onChar(char character) {
  if (NuTextInput::onChar(character) <= 0) QeSePlayBeep();
}
