// The display string of the line being typed: the decided line with the current word (the
// working string or the selected completion entry) at its cursor, marked up with colour codes
// and the cursor mark, converted for display, and kept until the line changes.
#include <cstring>

#include "console/ee/ee.h"
#include "main/text/nu_common.h"
#include "main/text/text_input.h"

bool g_atok = false;

namespace {

constexpr int kDisplayNullLine = 1284;
constexpr u8 kCode = 0x7F;
constexpr u8 kCursor = 0xFF;
constexpr u8 kLead = 0xFE;
constexpr u8 kIndex = 0xFD;
constexpr u8 kInlineType = 6;
// The longest current word: a composition whose every byte changes the colour.
constexpr int kWordBytes = 3 * NuTextBuffer::kBytes + 16;

// Builds a marked-up word.
struct Word {
  char bytes[kWordBytes];
  int n = 0;
  bool put(u8 c) {
    if (n >= kWordBytes) return false;
    bytes[n++] = static_cast<char>(c);
    return true;
  }
  void code(u8 c) {
    put(kCode);
    put(c);
  }
  void text(const char* s, int len) {
    for (int i = 0; i < len; ++i) put(static_cast<u8>(s[i]));
  }
};

bool firstByte(u8 c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xEF) || (c >= 0xFA && c <= 0xFC); }

// The size of the unit of a marked-up word at i: an inline element with the indexed word that
// fills it, an indexed word, a display code, a two-byte character, a byte.
int unitAt(const char* w, int i, int n) {
  const auto c = static_cast<u8>(w[i]);
  if (c == kIndex && i + 5 < n && static_cast<u8>(w[i + 1]) == kInlineType) {
    const int element = static_cast<s8>(w[i + 5]) + 7;
    return element > 0 && i + element + 6 <= n ? element + 6 : n - i;
  }
  const int u = NuGetLetterByte(c);
  return u <= 0 ? 1 : u;
}

// The bytes of w (n long) that fit in room without cutting a unit.
int wholeUnits(const char* w, int n, int room) {
  int i = 0;
  while (i < n) {
    const int u = unitAt(w, i, n);
    if (i + u > n || i + u > room) break;
    i += u;
  }
  return i;
}

}  // namespace

char NuTextInput::getTextColor(char attribute) {
  if (attribute == 3) return 'h';
  if (attribute == 1) return 'g';
  return 'f';
}

int NuTextInput::setCurrentWordString(char* buffer, int bufferLen) {
  if (!buffer) return -1;
  Word w;
  if (m_wordCompletionOn) {
    const int k = static_cast<int>(std::strlen(m_phraseConstructor.getCompletionBuffer()));
    if (bufferLen < k + 14) return -1;
    const NuWordEntry* entry = getCurrentCompletedWord();
    if (!entry) {
      // No entry is selected: only the cursor shows.
      w.code(kCursor);
    } else if (entry->m_id.isNull()) {
      const char* text = entry->getString() ? entry->getString() : "";
      const int n = entry->getStringLen() > 0 ? entry->getStringLen() : 0;
      int c = getWorkingCursorPos();
      if (c < 0) c = 0;
      w.code(kLead);
      w.code('f');
      if (c < n) {
        w.text(text, c);
        w.code(kCursor);
        w.text(text + c, n - c);
        w.code('d');
      } else {
        w.text(text, n);
        w.code(kCursor);
        w.code('d');
      }
    } else {
      // The words chosen so far, then an inline element whose one place the entry fills, so
      // that the entry shows in the typing colour with the cursor in front of it.
      u8 id[NU_ID::kBytes];
      entry->m_id.write(id);
      w.text(m_phraseConstructor.getCompletionBuffer(), k);
      const u8 head[] = {kIndex, kInlineType, 1, 1, 1, 14, kCode, kCursor, kCode, 'f', kIndex};
      for (u8 b : head) w.put(b);
      for (u8 b : id) w.put(b);
      const u8 tail[] = {kIndex, kCode, 'f', kCode, 'f', kIndex, kIndex};
      for (u8 b : tail) w.put(b);
      for (u8 b : id) w.put(b);
      const u8 end[] = {kIndex, kCode, 'd', kCode, kCursor};
      for (u8 b : end) w.put(b);
    }
    const int n = wholeUnits(w.bytes, w.n, bufferLen);
    std::memcpy(buffer, w.bytes, static_cast<size_t>(n));
    return n;
  }

  const int n = getWorkingStringLen();
  const char* s = getWorkingStringPtr();
  const char* a = getWorkingStringAttrPtr();
  const int c = getWorkingCursorPos();
  if (bufferLen < n + 2) return -1;
  bool checked = false;  // the cases that end with the size check
  if (n > 0 && s && a && c >= 0) {
    char current = a[0];
    w.code(static_cast<u8>(getTextColor(current)));
    if (c == 0) w.code(kCursor);
    w.put(static_cast<u8>(s[0]));
    for (int i = 1; i < n; ++i) {
      if (i == c) w.code(kCursor);
      if (a[i] != current) {
        current = a[i];
        w.code(static_cast<u8>(getTextColor(current)));
      }
      w.put(static_cast<u8>(s[i]));
    }
    w.code(kCursor);
    w.code('d');
  } else if (n > 0 && s && a) {
    char current = a[0];
    if (current == 1 || current == 3) w.code(kCursor);
    w.code(static_cast<u8>(getTextColor(current)));
    w.put(static_cast<u8>(s[0]));
    int next = firstByte(static_cast<u8>(s[0])) ? 2 : 1;  // where the next character starts
    for (int i = 1; i < n; ++i) {
      const bool starts = i >= next;
      if (starts) next = i + (firstByte(static_cast<u8>(s[i])) ? 2 : 1);
      if (starts && a[i] != current) {
        current = a[i];
        if (current == 1 || current == 3) w.code(kCursor);
        w.code(static_cast<u8>(getTextColor(current)));
      }
      w.put(static_cast<u8>(s[i]));
    }
    w.code('d');
    w.code(kCursor);
    checked = true;
  } else if (n > 0 && s && c < 0) {
    w.code('f');
    w.text(s, n);
    w.code('d');
    w.code(kCursor);
    checked = true;
  } else if (n > 0 && s) {
    w.code('f');
    w.text(s, c < n ? c : n);
    w.code(kCursor);
    if (c < n) w.text(s + c, n - c);
    w.code('d');
  } else {
    w.code(kCursor);
    checked = true;
  }
  if (checked && w.n > bufferLen) {
    scePrintf("Error: setWorkingString()\n");
    return -1;
  }
  const int kept = wholeUnits(w.bytes, w.n, bufferLen);
  std::memcpy(buffer, w.bytes, static_cast<size_t>(kept));
  return kept;
}

// The current word at the cursor of the line in area (len of its size bytes); the new length.
int NuTextInput::insertCurrentWord(char* area, int size, int len, int cursor) {
  if (cursor == len) {
    const int w = setCurrentWordString(area + len, size - len);
    return w > 0 ? len + w : len;
  }
  if (cursor < 0) return len;
  char word[kAreaBytes];
  const int w = setCurrentWordString(word, size < kAreaBytes ? size : kAreaBytes);
  if (w > 0 && len + w < size) {
    std::memmove(area + cursor + w, area + cursor, static_cast<size_t>(len - cursor));
    std::memcpy(area + cursor, word, static_cast<size_t>(w));
    len += w;
  }
  return len;
}

int NuTextInput::_setCurrentEnglishString(char* stringBuffer, int bufferSize) {
  if (!stringBuffer) return -1;
  const NuPhraseConstructor& p = m_phraseConstructor;
  // The selected entry is shown in place of the word typed before Tab, which stays in the line
  // until an entry is chosen (Enter takes it out then).
  const int len = m_wordCompletionOn ? p.lastSectionStart() : p.getIndexedStringLen();
  if (bufferSize < len) {
    std::memcpy(stringBuffer, "Error.", 6);
    return 6;
  }
  if (len > 0 && p.getIndexedString()) std::memcpy(stringBuffer, p.getIndexedString(), static_cast<size_t>(len));
  int cursor = m_wordCompletionOn ? len : p.getCursorPos();
  if (cursor > len) cursor = len;
  return insertCurrentWord(stringBuffer, bufferSize, len, cursor);
}

int NuTextInput::assembleLine(char* area) {
  if (m_setting.m_language == 1) {
    const int n = _setCurrentEnglishString(area, kAreaBytes);
    return n < 0 ? 0 : n;
  }
  const NuPhraseConstructor& p = m_phraseConstructor;
  const int len = p.getIndexedStringLen();
  if (len > 0 && p.getIndexedString()) std::memcpy(area, p.getIndexedString(), static_cast<size_t>(len));
  int cursor = p.getCursorPos();
  if (cursor > len) cursor = len;
  return insertCurrentWord(area, kAreaBytes, len, cursor);
}

int NuTextInput::getDisplayString(char* bufferPtr, int bufferLen) {
  m_isEnterLock = 0;
  if (m_inputMode == NU_INPUTMODE_UNINIT) {
    NuReport("CAUTION(NUTEXTINPUT): text input not loaded.\n");
    if (bufferPtr && bufferLen > 0) bufferPtr[0] = '\0';
    return 0;
  }
  if (!bufferPtr) {
    NuTextInputGetHooks().report_error("nutextinput", kDisplayNullLine, "(NuTextInput::getDisplayString)NULL pointer.\n");
    return 0;
  }
  if (bufferLen <= 0) return 0;
  if (!g_atok && m_cacheValid && m_cacheRoom == bufferLen) {
    std::memcpy(bufferPtr, m_cacheString, static_cast<size_t>(m_cacheLen) + 1);
    return m_cacheLen;
  }
  char area[kAreaBytes];
  const int len = assembleLine(area);
  // The result and its zero stay within bufferLen.
  int n = m_phraseConstructor.convertDisplayString(area, len, bufferPtr, bufferLen - 1);
  if (n < 0) n = 0;
  bufferPtr[n] = '\0';
  // A string the cache cannot hold is rebuilt at every call.
  if (n < kCacheBytes) {
    std::memcpy(m_cacheString, bufferPtr, static_cast<size_t>(n) + 1);
    m_cacheLen = n;
    m_cacheRoom = bufferLen;
    m_cacheValid = 1;
  } else {
    m_cacheValid = 0;
  }
  return n;
}
