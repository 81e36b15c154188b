// Line editing: the working buffer, what keys and typed characters do to the line in both
// language forms, how the working string joins the line and how the finished line leaves.
#include <cstring>

#include "main/platform/sys/kv_fep.h"
#include "main/sound/sound.h"
#include "main/text/nu_common.h"
#include "main/text/text_input.h"

namespace {

// Passed as the source line in the overflow report of onFinish.
constexpr int kOverflowLine = 2386;
// onFinish refuses lengths from 451 up, so the longest line it hands on is 450 bytes and its
// terminator.
constexpr int kLineBytes = 451;

// These are key codes for onKeyDown, not characters: 37 is the left arrow here, while the same
// value in onChar is a percent sign.
enum Key : unsigned char {
  kBackspace = 8,
  kTab = 9,
  kEnter = 13,
  kEscape = 27,
  kSpace = 32,
  kPageUp = 33,
  kPageDown = 34,
  kLeft = 37,
  kUp = 38,
  kRight = 39,
  kDown = 40,
  kDelete = 46,
};

// The first byte of a two-byte character by the working buffer's rule.
bool firstByte(char ch) {
  // Without the cast a signed char would make 0x81 negative and no range below could match.
  const auto c = static_cast<unsigned char>(ch);
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xEF) || (c >= 0xFA && c <= 0xFC);
}

// The size of the character in front of pos: the byte two places back decides.
int beforeSize(const char* b, int pos) { return pos >= 2 && firstByte(b[pos - 2]) ? 2 : 1; }
// Two bytes must remain, so a first byte alone at the very end counts as one and a delete never
// runs past the content.
int atSize(const char* b, int pos, int size) { return size - pos >= 2 && firstByte(b[pos]) ? 2 : 1; }

// As signed char, bytes from 0x80 up are negative and so fail the letter and digit ranges.
bool letter(signed char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool digit(signed char c) { return c >= '0' && c <= '9'; }

// The character filter of the half-width masks.
bool passesMask(NU_HANKAKUMASK mask, char character, int addlen) {
  const auto c = static_cast<signed char>(character);
  switch (mask) {
    // A first byte is negative here, so a character that converts to two bytes passes through
    // addlen alone.
    case NU_HANKAKUMASK_ALL: return (c >= 32 && c <= 126) || addlen == 2;
    // There is no upper bound: 127 passes here when it stays one byte, but not by the range of
    // NU_HANKAKUMASK_ALL.
    case NU_HANKAKUMASK_BYTE: return c >= 32 && addlen == 1;
    case NU_HANKAKUMASK_BYTEEISUU:
    case NU_HANKAKUMASK_EISUU: return (letter(c) || digit(c)) && addlen == 1;
    case NU_HANKAKUMASK_NAME: return letter(c) && addlen == 1;
    case NU_HANKAKUMASK_NUMBER: return digit(c) && addlen == 1;
  }
  // A mask value without a case refuses every character.
  return false;
}

}  // namespace

// ---- the working buffer ----

int NuTextBuffer::append(char key) {
  // True once the content has reached kMaxContent; the buffer is then left as it was.
  if (m_contentSize + 1 >= kMaxContent + 1) return -1;
  // Opens a one-byte gap at the cursor. With "abd", cursor 2 and key 'c', one byte moves from 2 to
  // 3, then 'c' lands at 2: size 4, cursor 3. The ranges overlap, hence memmove.
  std::memmove(m_buffer + m_cursorPos + 1, m_buffer + m_cursorPos, static_cast<size_t>(m_contentSize - m_cursorPos));
  m_buffer[m_cursorPos] = key;
  ++m_contentSize;
  ++m_cursorPos;
  // The shifted tail has overwritten the old terminator, so it is written again.
  m_buffer[m_contentSize] = '\0';
  return 1;
}

int NuTextBuffer::backspace() {
  // With the cursor at the start there is nothing in front to remove, and that still counts as
  // handled.
  if (m_cursorPos <= 0 || m_contentSize <= 0) return 1;
  const int n = beforeSize(m_buffer, m_cursorPos);
  std::memmove(m_buffer + m_cursorPos - n, m_buffer + m_cursorPos, static_cast<size_t>(m_contentSize - m_cursorPos));
  m_contentSize -= n;
  m_cursorPos -= n;
  // Zeroing the whole rest also terminates the shorter string.
  std::memset(m_buffer + m_contentSize, 0, static_cast<size_t>(kBytes - m_contentSize));
  return 1;
}

int NuTextBuffer::deleteNextChar() {
  if (m_cursorPos >= m_contentSize) return 0;
  const int n = atSize(m_buffer, m_cursorPos, m_contentSize);
  // The tail closes over the removed character while the cursor stays: "abc" with cursor 1 becomes
  // "ac", cursor still 1.
  std::memmove(m_buffer + m_cursorPos, m_buffer + m_cursorPos + n,
               static_cast<size_t>(m_contentSize - m_cursorPos - n));
  m_contentSize -= n;
  std::memset(m_buffer + m_contentSize, 0, static_cast<size_t>(kBytes - m_contentSize));
  return 0;
}

void NuTextBuffer::moveCursorLeft() {
  // Steps by the size of the character in front, so one press passes both bytes of a two-byte
  // character.
  if (m_cursorPos > 0) m_cursorPos -= beforeSize(m_buffer, m_cursorPos);
}

void NuTextBuffer::moveCursorRight() {
  if (m_cursorPos < m_contentSize) m_cursorPos += atSize(m_buffer, m_cursorPos, m_contentSize);
}

void NuTextBuffer::clear() {
  std::memset(m_buffer, 0, sizeof m_buffer);
  m_contentSize = 0;
  m_cursorPos = 0;
}

// ---- the working string (base form) ----

char NuTextInput::hasWorkingString() {
  // Language 1 types straight into the line, so the keys below fall through to the phrase
  // constructor.
  if (m_setting.m_language == 1) return 0;
  // With completion on, even an empty buffer counts, so that Enter reaches onFinalize and takes
  // the selected word.
  if (m_wordCompletionOn) return 1;
  return m_eisuuBuffer.m_contentSize > 0 ? 1 : 0;
}

// Empties only the text; completion and its search domain stay, which onFinalize relies on when a
// category is chosen.
void NuTextInput::clearWorkingString() { m_eisuuBuffer.clear(); }

// Also ends completion, but leaves the resolving state and completion buffer of the phrase
// constructor to the caller.
char NuTextInput::resetWorkingString() {
  clearWorkingString();
  m_wordCompletionOn = 0;
  m_selection = 0;
  m_searchDomain = NU_ID();
  return 1;
}

char* NuTextInput::getWorkingStringPtr() { return m_eisuuBuffer.m_buffer; }
int NuTextInput::getWorkingStringLen() { return m_eisuuBuffer.m_contentSize; }
int NuTextInput::getWorkingCursorPos() { return m_eisuuBuffer.m_cursorPos; }
char* NuTextInput::getWorkingStringAttrPtr() { return nullptr; }

// ---- keys ----

void NuTextInput::deliver(NU_TEXTINPUT result) {
  // The callback gets a zero-filled copy, so whatever it writes there does not reach the stored
  // line.
  char line[kLineCopyBytes] = {};
  const char* stored = m_phraseConstructor.getFinalIndexedString();
  const int n = stored ? m_phraseConstructor.getFinalIndexedStringLen() : 0;
  // A line that is empty, or does not fit with its terminator, is delivered as an empty string.
  if (n > 0 && n < kLineCopyBytes) std::memcpy(line, stored, static_cast<size_t>(n));
  m_resultCB(result, line, m_userData);
}

// Unlike resetWorkingString, this leaves the working buffer alone.
void NuTextInput::endCompletionKeepingText() {
  m_wordCompletionOn = 0;
  m_selection = 0;
  m_selectChange = 0;
  m_searchDomain = NU_ID();
  m_phraseConstructor.resetResolving();
  m_phraseConstructor.clearCompletionBuffer();
  closeCandidateWindow();
}

// Each press undoes one level, tested in this order: completion at the top, a category, the
// working string, then the line itself.
int NuTextInput::escapeKey() {
  if (m_inputMode != NU_INPUTMODE_INLINE && m_inputMode != NU_INPUTMODE_DIALOG) return 1;
  // A null search domain means the top level, where no category has been entered.
  if (m_wordCompletionOn && m_searchDomain.isNull()) {
    m_selection = 0;
    m_wordCompletionOn = 0;
    m_searchDomain = NU_ID();
    closeCandidateWindow();
    m_eisuuBuffer.clear();
    m_phraseConstructor.resetResolving();
    m_phraseConstructor.clearCompletionBuffer();
  } else if (m_wordCompletionOn) {
    // Inside a category: back to the top level.
    updateWordCompletion(nullptr, 0);
    NuTextInputGetHooks().open_window(kCandidateWindow);
  } else if (hasWorkingString()) {
    m_eisuuBuffer.clear();
  } else if (m_phraseConstructor.hasLetters() && m_EscapeFinish) {
    char line[kLineCopyBytes] = {};
    const int n = m_phraseConstructor.getFinalIndexedStringLen();
    std::memcpy(line, m_phraseConstructor.getFinalIndexedString(), static_cast<size_t>(n));
    // The zero keeps onFinish from sending NU_TEXTINPUT_DECIDED; the result for Escape follows
    // separately, so the callback runs once.
    onFinish(line, n, 0);
    deliver(NU_TEXTINPUT_ESCDECIDED);
  } else if (m_phraseConstructor.hasLetters()) {
    // The mode is left as it is here; only the empty line below goes on to resetTextInput.
    m_phraseConstructor.finish(0);
    deliver(NU_TEXTINPUT_CANCELLED);
  } else {
    deliver(NU_TEXTINPUT_CANCELLED);
    resetTextInput();
  }
  return 1;
}

int NuTextInput::cursorKey(bool left) {
  const bool cursorKeys = (m_functionMask & kFunctionCursorKeys) != 0;
  NuPhraseConstructor& p = m_phraseConstructor;
  // Under any other mask typed characters go straight into the line, so its cursor is the one to
  // move. changeMode forces such a mask for language 1.
  if (m_inputMask != NU_INPUTMASK_ALL) {
    if (cursorKeys && !m_wordCompletionOn) left ? p.moveCursorLeft() : p.moveCursorRight();
  } else if (p.isResolving()) {
    // A category waits for its word: the cursor stays.
  } else if (m_wordCompletionOn || (cursorKeys && hasWorkingString())) {
    // While completion is on the working cursor moves even without kFunctionCursorKeys; the line's
    // cursor always needs that flag.
    left ? m_eisuuBuffer.moveCursorLeft() : m_eisuuBuffer.moveCursorRight();
  } else if (cursorKeys) {
    left ? p.moveCursorLeft() : p.moveCursorRight();
  }
  return 1;
}

int NuTextInput::onKeyDown(unsigned char key, unsigned char shift, unsigned char) {
  // The key may change the text, so the cached string must not be used again.
  m_cacheValid = 0;
  NuPhraseConstructor& p = m_phraseConstructor;
  const bool japanese = m_setting.m_language != 1;
  switch (key) {
    case kTab:
      if (!m_enableWordComp) return -1;
      if (m_wordCompletionOn) {
        shift ? decrementSelector() : incrementSelector();
      } else {
        m_wordCompletionOn = 1;
        // The search starts from what has been typed: the working string in the Japanese form,
        // otherwise the last section of the line, because that form keeps no working string.
        if (japanese) {
          const char* word = getWorkingStringPtr();
          updateWordCompletion(word, word ? static_cast<int>(std::strlen(word)) : 0);
        } else {
          char section[kLineCopyBytes] = {};
          const int n = _getLastSection(section);
          updateWordCompletion(section, n);
        }
        NuTextInputGetHooks().open_window(kCandidateWindow);
      }
      if (japanese && m_displayField) m_displayField->resetDrawPoint();
      return 1;
    case kEnter:
      if (!japanese && m_wordCompletionOn) {
        if (!getCurrentCompletedWord()) {
          // Nothing is selected: completion ends and the typed word stays.
          endCompletionKeepingText();
          return -1;
        }
        // onFinalize adds the whole selected word, so the part already typed must leave the line
        // first or it would stand in front of the word.
        p.removeLastSection();
        return onFinalize(nullptr, 0) < 0 ? -1 : 1;
      }
      // The first Enter only moves the working string into the line; finishing the line takes a
      // later one.
      if (japanese && hasWorkingString())
        return onFinalize(getWorkingStringPtr(), getWorkingStringLen()) < 0 ? -1 : 1;
      if (p.hasLetters()) {
        // onFinalize sets this flag, and while it stands Enter is swallowed instead of finishing
        // the line.
        if (japanese && m_isEnterLock) return 1;
        char line[kLineCopyBytes] = {};
        const int n = p.getFinalIndexedStringLen();
        std::memcpy(line, p.getFinalIndexedString(), static_cast<size_t>(n));
        onFinish(line, n, 1);
        return 1;
      }
      // An empty line is still reported as decided, and the input then closes.
      deliver(NU_TEXTINPUT_DECIDED);
      resetTextInput();
      return -1;
    case kBackspace:
      // During completion Backspace goes back one level as Escape does, instead of removing a
      // letter.
      if (m_wordCompletionOn) return escapeKey();
      if (hasWorkingString()) {
        m_eisuuBuffer.backspace();
      } else if (p.hasLetters()) {
        p.deleteChar();
      }
      return 1;
    case kDelete:
      if (m_wordCompletionOn) return escapeKey();
      if (hasWorkingString()) {
        m_eisuuBuffer.deleteNextChar();
      } else if (p.hasLetters()) {
        p.deleteNextChar(0);
      }
      return 1;
    case kEscape: return escapeKey();
    case kUp:
    case kDown:
      if (m_wordCompletionOn) {
        key == kUp ? decrementSelector() : incrementSelector();
      } else if (m_inputMode == NU_INPUTMODE_INLINE) {
        // A negative answer means there is no further line in that direction; otherwise the
        // working string is dropped, as it belonged to the line just left.
        if ((key == kUp ? p.prev() : p.next()) >= 0) {
          clearWorkingString();
          if (m_displayField) m_displayField->resetDrawPoint();
        } else if (key == kDown) {
          // The newest line: the working string joins it instead.
          onFinalize(getWorkingStringPtr(), getWorkingStringLen());
        }
      }
      return 1;
    case kLeft: return cursorKey(true);
    case kRight: return cursorKey(false);
    case kPageDown: incrementSelectorPage(); return 1;
    case kPageUp: decrementSelectorPage(); return 1;
    case kSpace:
      // Space picks a candidate only during completion; typing the blank is left to onChar.
      if (m_wordCompletionOn) shift ? decrementSelector() : incrementSelector();
      return 1;
    default: return 1;
  }
}

// ---- characters ----

int NuTextInput::onChar(char character) {
  m_cacheValid = 0;
  // onKeyDown has used this Space to step the selection, so it must not be typed as well.
  if (character == ' ' && m_wordCompletionOn) return -1;
  const char one[2] = {character, '\0'};
  char converted[4] = {};
  kvFepKatakanaToFullshape(one, converted, sizeof converted);
  // The limits below count converted bytes: one typed character may take two.
  const int addlen = static_cast<int>(std::strlen(converted));
  if (addlen == 0) return -1;
  NuPhraseConstructor& p = m_phraseConstructor;
  const bool japanese = m_setting.m_language != 1;

  if (!japanese || m_inputMask != NU_INPUTMASK_ALL) {
    // A character the mask refuses is dropped, yet its length is returned as if it had been taken.
    if (!passesMask(m_hankakuMask, character, addlen)) return addlen;
    // With a limit of 10 and 9 bytes used, a two-byte character gives 11 and is refused, while a
    // one-byte character still fits.
    if (p.getMaximumStringLen() + addlen > m_inputLength) {
      if (japanese) return addlen;
      QeSePlayBeep();
      return -1;
    }
    p.addString(converted, addlen);
    return addlen;
  }

  NuTextBuffer& b = m_eisuuBuffer;
  if (character == ' ') {
    // With nothing being typed, a space goes directly into the line.
    if (!hasWorkingString()) return onFinalize(" ", 1) < 0 ? -1 : addlen;
    // The working string will join the line later, so both count together against the input
    // length.
    if (b.m_contentSize + p.getMaximumStringLen() + 1 > m_inputLength) return -1;
    b.append(' ');
    return addlen;
  }
  // Escape, Enter, Tab and Backspace act through onKeyDown and must not enter the text.
  if (character == 27 || character == 13 || character == 9 || character == 8) return addlen;
  if (b.m_contentSize > 0 && static_cast<unsigned char>(b.m_buffer[b.m_contentSize - 1]) == 0x81 &&
      converted[0] == 0x40) {
    // 0x81 0x40 is the full-width space: it is kept as a plain one.
    b.m_buffer[b.m_contentSize - 1] = ' ';
    return -1;
  }
  if (b.m_contentSize + p.getMaximumStringLen() + addlen > m_inputLength) return -1;
  // append moves the cursor past each byte, so the two bytes of a character land side by side in
  // order.
  for (int i = 0; i < addlen; ++i) b.append(converted[i]);
  if (m_wordCompletionOn) {
    // The candidates depend on the typed text, so they are searched again before the window is
    // closed and reopened.
    updateWordCompletion(b.m_buffer, b.m_contentSize);
    closeCandidateWindow();
    NuTextInputGetHooks().open_window(kCandidateWindow);
  }
  return addlen;
}

// ---- finalize and finish ----

int NuTextInput::onFinalize(const char* string, int stringLen) {
  m_selectChange = 0;
  m_isEnterLock = 1;
  NuPhraseConstructor& p = m_phraseConstructor;
  // During completion the selected entry is what gets added; the string argument is ignored.
  if (m_wordCompletionOn) {
    NuWordEntry* entry = getCurrentCompletedWord();
    if (!entry) {
      endCompletionKeepingText();
      return -1;
    }
    // A plain entry the line cannot take (0) fails as one that does not fit.
    if (p.addToCompletionBuffer(entry) <= 0) {
      resetWorkingString();
      p.resetResolving();
      p.clearCompletionBuffer();
      closeCandidateWindow();
      return -1;
    }
    // The entry was a category, not a word: the search narrows to it and completion starts again
    // with nothing typed. The domain is set before the update that searches in it.
    if (p.isResolving()) {
      m_searchDomain = p.categoryToResolve();
      clearWorkingString();
      // Empty, not null: escapeKey passes null to return to the top level.
      updateWordCompletion("", 0);
      NuTextInputGetHooks().open_window(kCandidateWindow);
      return 1;
    }
    resetWorkingString();
    closeCandidateWindow();
    return 1;
  }
  // Nothing to add counts as success.
  if (!string || stringLen <= 0) return 1;
  if (g_nuKeyboard) g_nuKeyboard->keyboardTrgClear();
  if (p.addString(string, stringLen)) {
    resetWorkingString();
    closeCandidateWindow();
    return 1;
  }
  // The working string is kept when the line refuses it, so the typed text is not lost.
  closeCandidateWindow();
  return -1;
}

void NuTextInput::onFinish(char* indexedString, int indexedStringLen, char cb) {
  if (m_inputMode == NU_INPUTMODE_INLINE) m_phraseConstructor.resolveHistory();
  // Returns before the callback and the reset, so an overlong line leaves the input open.
  if (indexedStringLen >= kLineBytes) {
    NuTextInputGetHooks().report_error("nutextinput", kOverflowLine, "Buffer overflow in text input.\n");
    return;
  }
  if (cb) m_resultCB(NU_TEXTINPUT_DECIDED, indexedString ? indexedString : const_cast<char*>(""), m_userData);
  // Runs after the callback, and closes by the mode in force at that moment.
  resetTextInput();
}

// Finds the text after the last break, walking back by whole units. For "go hel" it passes l, e
// and h, meets the space at 2, sets from to 3 and returns 3 with "hel". The buffer needs room for
// the section and a terminator, as no size is passed.
int NuTextInput::_getLastSection(char* sectionBuffer) {
  const char* line = m_phraseConstructor.getIndexedString();
  const int len = line ? m_phraseConstructor.getIndexedStringLen() : 0;
  if (!sectionBuffer) return 0;
  if (!line || len <= 0) {
    sectionBuffer[0] = '\0';
    return 0;
  }
  // Nothing has been typed since the last space. The buffer is not written here, so the caller
  // clears it beforehand.
  if (line[len - 1] == ' ') return 0;
  int from = 0;
  for (int pos = len; pos > 0;) {
    const int step = NuGetBeforeLetterByte(line, 0, pos);
    // An unusable step ends the walk with from still 0, which makes the whole line the section.
    if (step <= 0 || step > pos) break;
    const int start = pos - step;
    // A break is a plain space or a two-byte unit that starts with 0x7F; pos is then the first
    // byte after it.
    if ((step == 1 && line[start] == ' ') || (step == 2 && static_cast<unsigned char>(line[start]) == 0x7F)) {
      from = pos;
      break;
    }
    pos = start;
  }
  const int n = len - from;
  std::memcpy(sectionBuffer, line + from, static_cast<size_t>(n));
  sectionBuffer[n] = '\0';
  return n;
}
