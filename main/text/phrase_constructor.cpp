/*
 * Edits a line kept as compact indexed bytes and derives its display copy from it. Typed text,
 * deletions and finished word assemblies change m_currentBuffer, after which reconvert() rebuilds
 * m_convertedBuffer; the two lengths, the terminators and the cursor must stay in step with that.
 * A chosen word gathers in the completion buffer while the stack holds its open placeholders, and
 * enters the line only when the stack is empty. The conversions to display text meet in
 * convertElement, which calls itself for words that fill placeholders. History calls store an
 * edited line before another replaces it.
 */
#include "main/text/phrase_constructor.h"

#include <cstring>

#include "main/text/nu_common.h"

namespace {

// 450 + 8 = 458 bytes: each of the four marks takes two.
constexpr int kElemBytes = NuPhraseConstructor::kWorkBytes + 8;  // the text and the four marks
constexpr u8 kMarker = NuPhraseConstructor::kIndexMarker;

// Plain char may be signed, so 0xFD could read as -3 and fail a comparison with kMarker; bytes are
// compared through this cast.
u8 byteAt(const char* p, int i) { return static_cast<u8>(p[i]); }

// A byte that begins a two-byte letter when a letter is removed from a word's text: a
// Shift-JIS lead byte or the display-code byte.
bool twoByteStart(u8 c) { return c == 0x7F || (c >= 0x80 && c <= 0x9F) || c >= 0xE0; }

// The bytes of text (n long) that fit in `room` without cutting a unit.
int wholeUnits(const char* text, int n, int room) {
  // A negative room gives 0, which recall() relies on when m_maxLen is 0 and it asks for -1.
  int i = 0;
  while (i < n) {
    const int u = NuGetLetterByte(byteAt(text, i));
    if (u <= 0 || i + u > n || i + u > room) break;
    i += u;
  }
  return i;
}

// 0x7F counts because it leads the two-byte display codes.
bool controlByte(u8 c) { return c <= 0x1F || c == 0x7F; }

}  // namespace

// The history keeps its lines; the dictionary pointer is borrowed and must outlive its use here.
void NuPhraseConstructor::init(NuWordCompletion* wordCompletion) {
  m_wordCompletion = wordCompletion;
  m_currentBuffer[0] = m_convertedBuffer[0] = '\0';
  m_currentLen = m_convertedLen = 0;
  m_maxLen = kDefaultMaxLen;
  m_cursorPos = 0;
  m_isResolvingCategory = 0;
  m_resolvingID = NU_ID();
  m_stack.clear();
  clearCompletionBuffer();
  m_historyChanged = 0;
}

void NuPhraseConstructor::setMaxPhraseLen(int maxLen) {
  // For example 500 becomes 449 and -3 becomes 0. At 449 the display conversion gets room 450 and
  // puts its terminator at index 450, the last byte of the buffer.
  m_maxLen = maxLen < 0 ? 0 : maxLen > kMaxLenLimit ? kMaxLenLimit : maxLen;
  clear();
}

void NuPhraseConstructor::clear() {
  m_history.reset();
  m_isResolvingCategory = 0;
  m_stack.clear();
  // A phrase being assembled is abandoned with the line.
  clearCompletionBuffer();
  m_currentBuffer[0] = m_convertedBuffer[0] = '\0';
  m_currentLen = m_convertedLen = 0;
  m_cursorPos = 0;
}

void NuPhraseConstructor::finish(char) { clear(); }

void NuPhraseConstructor::reconvert() {
  // With a maximum of 120 the room is 121: plain text may come out 121 long, which is how
  // storeInHistory() notices a display that is too long.
  m_convertedLen = convertPhrase(m_currentBuffer, m_currentLen, m_convertedBuffer, m_maxLen + 1, 0, 0);
}

int NuPhraseConstructor::addString(const char* string, int stringLen) {
  if (!string || stringLen <= 0 || stringLen >= kLineBytes) return 0;
  char work[kWorkBytes];
  int n = 0;
  for (int i = 0; i < stringLen && string[i] != '\0' && n < kWorkBytes;) {
    const u8 c = byteAt(string, i);
    // A lead byte with no second byte after it is copied as a single byte.
    const bool pair = ((c >= 0x80 && c <= 0x9F) || c >= 0xE0) && i + 1 < stringLen && string[i + 1] != '\0';
    if (pair && c == 0x81 && byteAt(string, i + 1) == 0x40) {  // the full-width space
      work[n++] = ' ';
      i += 2;
    } else if (pair) {
      if (n + 2 > kWorkBytes) break;
      work[n++] = string[i];
      work[n++] = string[i + 1];
      i += 2;
    } else {
      work[n++] = string[i++];
    }
  }
  if (n == 0) return 0;
  // Both lengths are tested because an indexed word takes six bytes in the line but its text's
  // length on display. Nothing has been changed yet, so a refusal leaves the line as it was.
  if (m_convertedLen + n > m_maxLen || m_currentLen + n > m_maxLen) return 0;
  insertAtCursor(work, n);
  reconvert();
  m_historyChanged = 1;
  return 1;
}

void NuPhraseConstructor::deleteChar() {
  // Steps back over one whole unit, then deletes forward from there, so one routine handles both
  // directions. An indexed word is one unit and is therefore stepped over in one go.
  if (m_cursorPos <= 0) return;
  moveCursorLeft();
  deleteNextChar(1);
}

void NuPhraseConstructor::deleteNextChar(char bs) {
  if (m_cursorPos < 0 || m_cursorPos >= m_currentLen) return;
  char* at = m_currentBuffer + m_cursorPos;
  // The closing marker five bytes on is required too; otherwise the byte is deleted as an ordinary
  // letter.
  if (byteAt(at, 0) == kMarker && m_cursorPos + 5 < m_currentLen && byteAt(at, 5) == kMarker) {
    // The word becomes its text as plain letters, one letter shorter.
    char expanded[kLineBytes];
    int wordLen = -1;
    // Only the word at the cursor is expanded; the rest of the line is copied behind it still
    // indexed. wordLen marks where the word's text ends.
    const int n = convertFirstWord(at, m_currentLen - m_cursorPos, expanded, sizeof expanded, &wordLen);
    if (n < 0 || wordLen < 0) return;
    int keepFrom = 0, keepTo = wordLen;  // the part of the word's text that stays
    // A word with the text "Hello" keeps "Hell" for backspace and "ello" for delete. A word with
    // empty text simply vanishes.
    if (wordLen > 0) {
      if (bs) {
        keepTo -= wordLen >= 2 && twoByteStart(byteAt(expanded, wordLen - 2)) ? 2 : 1;
      } else {
        keepFrom = wordLen >= 2 && twoByteStart(byteAt(expanded, 0)) ? 2 : 1;
      }
    }
    const int rest = n - wordLen;
    const int newLen = m_cursorPos + (keepTo - keepFrom) + rest;
    // The expanded text can be longer than the six bytes it replaces, so the line may grow; this
    // is checked before the first write.
    if (newLen >= kLineBytes) return;
    std::memmove(at, expanded + keepFrom, static_cast<size_t>(keepTo - keepFrom));
    std::memcpy(at + (keepTo - keepFrom), expanded + wordLen, static_cast<size_t>(rest));
    m_currentLen = newLen;
    m_currentBuffer[m_currentLen] = '\0';
    // After a backspace the cursor stands behind the letters that remain; after a delete it stays
    // in front of them.
    if (bs) m_cursorPos += keepTo - keepFrom;
  } else {
    int u = NuGetLetterByte(byteAt(at, 0));
    if (u <= 0) u = 1;
    // A unit cut short by the end of the line is removed only as far as the line goes, which keeps
    // the memmove length from going negative.
    if (m_cursorPos + u > m_currentLen) u = m_currentLen - m_cursorPos;
    std::memmove(at, at + u, static_cast<size_t>(m_currentLen - m_cursorPos - u));
    m_currentLen -= u;
    m_currentBuffer[m_currentLen] = '\0';
  }
  reconvert();
  m_historyChanged = 1;
}

int NuPhraseConstructor::moveCursorLeft() {
  if (m_cursorPos <= 0) return 0;
  if (m_cursorPos > m_currentLen) m_cursorPos = m_currentLen;
  int n = NuGetBeforeLetterByte(m_currentBuffer, 0, m_cursorPos);
  // An unusable step takes the cursor to the start, so it cannot go below 0.
  if (n <= 0 || n > m_cursorPos) n = m_cursorPos;
  m_cursorPos -= n;
  return n;
}

int NuPhraseConstructor::moveCursorRight() {
  if (m_cursorPos < 0) m_cursorPos = 0;
  if (m_cursorPos >= m_currentLen) return 0;
  int n = NuGetLetterByte(byteAt(m_currentBuffer, m_cursorPos));
  if (n <= 0 || m_cursorPos + n > m_currentLen) n = m_currentLen - m_cursorPos;
  m_cursorPos += n;
  return n;
}

int NuPhraseConstructor::getCursorPos() const {
  // The method is const, so an overlong cursor is reported and the end returned, but the field
  // keeps its value.
  if (m_cursorPos > m_currentLen) {
    NuReport("ERROR: cursor too big.\n");
    return m_currentLen;
  }
  return m_cursorPos;
}

// Drops a half-assembled word and leaves the typed line and cursor alone.
void NuPhraseConstructor::resetResolving() {
  m_history.reset();
  m_isResolvingCategory = 0;
  m_stack.clear();
  clearCompletionBuffer();
}

int NuPhraseConstructor::clearCompletionBuffer() {
  m_completionBuffer[0] = '\0';
  m_completionIndex = 0;
  m_completionConvertedLen = 0;
  return 1;
}

int NuPhraseConstructor::addToCompletionBuffer(const NuWordEntry* entry) {
  if (!entry) return 0;
  // A null identifier means plain text; it goes straight into the line and does not touch the
  // stack or a pending assembly.
  if (entry->m_id.isNull()) return addString(entry->m_stringPtr, entry->m_stringLen);
  if (entry->m_id.m_wordId == 0) {
    // A bare category adds no bytes: it is pushed here and popped again below as the next one to
    // resolve.
    m_stack.push(entry->m_id);
  } else {
    const int textLen = entry->m_stringLen;
    // The three limits are tested before anything is pushed or written, so -1 leaves the assembly
    // as it was. The last allows eleven words: the eleventh starts at 60 and needs 67 of the 68
    // bytes, a twelfth would need 73.
    if (m_convertedLen + m_completionConvertedLen + textLen > m_maxLen) return -1;
    if (m_currentLen + m_completionIndex + 6 > m_maxLen) return -1;
    if (m_completionIndex + 6 + 1 > kCompletionBytes) return -1;
    // The placeholders, pushed last first so that the first is resolved first.
    NU_ID found[NuCategoryStack::kDepth];
    int num = 0;
    const char* text = entry->m_stringPtr;
    for (int i = 0; text && i < textLen && num < NuCategoryStack::kDepth;) {
      if (byteAt(text, i) == kMarker && i + 6 <= textLen) {
        found[num++] = NU_ID::read(reinterpret_cast<const u8*>(text + i + 1));
        i += 6;
      } else {
        ++i;
      }
    }
    // For placeholders A then B, B is pushed first and A is popped next. If A's word has
    // placeholders of its own, they land above B and are filled before it. The buffer thus lists
    // each word directly followed by its fillers, the order in which convertElement consumes them.
    for (int k = num - 1; k >= 0; --k) m_stack.push(found[k]);
    u8* p = reinterpret_cast<u8*>(m_completionBuffer + m_completionIndex);
    p[0] = kMarker;
    entry->m_id.write(p + 1);
    p[5] = kMarker;
    m_completionIndex += 6;
    m_completionBuffer[m_completionIndex] = '\0';
    m_completionConvertedLen += textLen;
  }
  // An empty stack means no placeholder is open, so the word and its fillers enter the line
  // together.
  if (m_stack.num() == 0) {
    m_isResolvingCategory = 0;
    finalizeCompletionBuffer();
  } else {
    m_isResolvingCategory = 1;
    m_resolvingID = m_stack.pop();
  }
  return 1;
}

// memmove is needed because the tail overlaps its new place; bytes must not point into the line
// itself, since they are copied after that move.
void NuPhraseConstructor::insertAtCursor(const char* bytes, int n) {
  if (m_cursorPos < 0 || m_cursorPos > m_currentLen) m_cursorPos = m_currentLen;
  std::memmove(m_currentBuffer + m_cursorPos + n, m_currentBuffer + m_cursorPos,
               static_cast<size_t>(m_currentLen - m_cursorPos));
  std::memcpy(m_currentBuffer + m_cursorPos, bytes, static_cast<size_t>(n));
  m_cursorPos += n;
  m_currentLen += n;
  m_currentBuffer[m_currentLen] = '\0';
}

int NuPhraseConstructor::finalizeCompletionBuffer() {
  const int n = m_completionIndex;
  // An assembly that does not fit the line buffer is dropped whole, never cut, because a partial
  // indexed word could not be read back.
  if (n > 0 && m_currentLen + n < kLineBytes) {
    insertAtCursor(m_completionBuffer, n);
    m_historyChanged = 1;
  }
  clearCompletionBuffer();
  reconvert();
  return 1;
}

int NuPhraseConstructor::lastSectionStart() const {
  // For "go to bar" the scan walks back from index 8 to the blank at 5 and returns 6, so the blank
  // stays. A two-byte code led by 0x7F ends a section as a blank does; with neither found the
  // whole line is the section.
  if (m_currentLen == 0 || m_currentBuffer[m_currentLen - 1] == ' ') return m_currentLen;
  for (int pos = m_currentLen - 1; pos >= 0;) {
    if (m_currentBuffer[pos] == ' ' || (pos > 0 && byteAt(m_currentBuffer, pos - 1) == 0x7F)) return pos + 1;
    const int step = NuGetBeforeLetterByte(m_currentBuffer, 0, pos);
    if (step <= 0) break;
    pos -= step;
  }
  return 0;
}

int NuPhraseConstructor::removeLastSection() {
  // The cut keeps the blank, so calling this again on "go to " changes nothing.
  if (m_currentLen == 0 || m_currentBuffer[m_currentLen - 1] == ' ') return m_convertedLen;
  const int cut = lastSectionStart();
  m_currentLen = cut;
  m_currentBuffer[cut] = '\0';
  reconvert();
  m_cursorPos = m_currentLen;
  m_historyChanged = 1;
  return m_convertedLen;
}

// The line into the selected history slot: its indexed form, or its display form when that
// passes the maximum.
void NuPhraseConstructor::storeInHistory() {
  if (m_convertedLen > m_maxLen)
    m_history.setString(m_convertedBuffer, m_convertedLen);
  else
    m_history.setString(m_currentBuffer, m_currentLen);
}

// The selected slot becomes the line; a line whose display passes the maximum is replaced by
// its display text cut below it.
void NuPhraseConstructor::recall() {
  // The size passed includes the terminator, so at most m_maxLen bytes are wanted back.
  const int n = m_history.getString(m_currentBuffer, m_maxLen + 1);
  m_currentLen = n;
  m_currentBuffer[n] = '\0';
  // The full 450 bytes of room are used here, not m_maxLen + 1, so that indexed words passing the
  // maximum are still converted and the excess is seen below.
  m_convertedLen = convertPhrase(m_currentBuffer, m_currentLen, m_convertedBuffer, kWorkBytes, 0, 0);
  if (m_convertedLen > m_maxLen) {
    // With a maximum of 120 at most 119 bytes stay, ending on a whole unit. Line and display then
    // hold the same plain text, and its words are no longer indexed.
    const int k = wholeUnits(m_convertedBuffer, m_convertedLen, m_maxLen - 1);
    std::memcpy(m_currentBuffer, m_convertedBuffer, static_cast<size_t>(k));
    m_currentBuffer[k] = '\0';
    m_currentLen = k;
    m_convertedBuffer[k] = '\0';
    m_convertedLen = k;
  }
  m_cursorPos = m_currentLen;
  // Browsing on without an edit therefore does not write the slot again.
  m_historyChanged = 0;
}

int NuPhraseConstructor::prev() {
  if (m_history.selected() >= m_history.lineCount()) return -1;
  // Storing must come before the selection moves; afterwards the edited line would overwrite the
  // neighbouring slot.
  if (m_historyChanged) storeInHistory();
  m_history.prev();
  recall();
  return 1;
}

int NuPhraseConstructor::next() {
  if (m_history.selected() <= 0) return -1;
  // Same order as in prev(): store, move, recall.
  if (m_historyChanged) storeInHistory();
  m_history.next();
  recall();
  return 1;
}

int NuPhraseConstructor::resolveHistory() {
  // The reset comes before the store so that the line does not go into a slot picked while
  // browsing. The line itself is not cleared here.
  m_history.reset();
  storeInHistory();
  m_history.addString("", 0);
  return 1;
}

// out must hold kElemBytes. On success *consumed covers the word and its fillers: a word with one
// placeholder followed by a plain filler word consumes 6 + 6 = 12 bytes. On -1 it stays 0 and out
// may be partly written.
int NuPhraseConstructor::convertElement(const char* code, int codeLen, char* out, int* consumed, bool marks,
                                        char sign, char color, int depth, bool ownCodes) const {
  *consumed = 0;
  if (codeLen <= 0 || byteAt(code, 0) != kMarker) return 0;
  // The identifier and its closing byte must be there; fillers nest only so deep.
  if (codeLen < 6 || depth > kNestDepth) return -1;
  NU_ID id = NU_ID::read(reinterpret_cast<const u8*>(code + 1));
  char looked[kWorkBytes];
  const char* text = looked;
  int textLen = 0;
  bool inlineElement = false;
  int used = 0;
  if (id.m_type == kInlineType) {
    // The byte after the identifier is a signed length, so values above 127 read as negative and
    // fail. The element takes six leading bytes, the text and one closing byte: 17 for a text of
    // 10.
    const int n = static_cast<s8>(byteAt(code, 5));
    if (n < 0 || n + 7 > codeLen) return -1;
    text = code + 6;
    textLen = n;
    used = n + 7;
    inlineElement = true;
    marks = false;
  } else {
    if (!m_wordCompletion) return -1;
    // The stored language is replaced by the dictionary's own, so the same indexed word reads in
    // each reader's language.
    id.m_language = static_cast<u8>(m_wordCompletion->getLanguage());
    // Our placeholders (word number 0xFF) name their category wherever they stand.
    if (id.m_wordId == kPlaceholderWord && !id.isItem()) id.m_wordId = 0;
    textLen = m_wordCompletion->lookUp(id, looked, kWorkBytes);
    if (textLen < 0) return -1;
    used = 6;
  }
  int o = 0;
  if (marks && sign) {
    out[o++] = static_cast<char>(0xEF);
    out[o++] = 0x27;
  }
  if (marks && color) {
    out[o++] = 0x7F;
    out[o++] = 0x69;
  }
  // 454 bytes: the opening marks use up to four, which leaves 450 for text.
  constexpr int kRoom = kElemBytes - 4;  // the closing marks always fit
  for (int i = 0; i < textLen;) {
    const u8 c = byteAt(text, i);
    if (c == kMarker) {
      if (i + 6 > textLen) break;  // a placeholder cut short ends the text
      char fill[kElemBytes];
      int fillLen = 0;
      // If another element follows, it fills this placeholder and is consumed; otherwise the
      // placeholder shows the dictionary text of its own identifier.
      if (used < codeLen && byteAt(code, used) == kMarker) {
        int fillUsed = 0;
        // Fillers are converted without marks, so a phrase carries a single set around it, and
        // depth grows by one to bound the recursion.
        fillLen = convertElement(code + used, codeLen - used, fill, &fillUsed, false, 0, 0, depth + 1, ownCodes);
        if (fillLen < 0) return -1;
        used += fillUsed;
      } else if (m_wordCompletion) {
        NU_ID own = NU_ID::read(reinterpret_cast<const u8*>(text + i + 1));
        own.m_language = static_cast<u8>(m_wordCompletion->getLanguage());
        // Our placeholders carry word number 0xFF (no zero byte in text): they name their category.
        if (own.m_wordId == kPlaceholderWord && !own.isItem()) own.m_wordId = 0;
        fillLen = m_wordCompletion->lookUp(own, fill, kWorkBytes);
        if (fillLen < 0) fillLen = 0;  // contributes no text
      }
      // A filler that does not fit fails the whole element instead of being cut.
      if (o + fillLen > kRoom) return -1;
      for (int k = 0; k < fillLen; ++k)
        if (fill[k] != '\0') out[o++] = fill[k];
      i += 6;
      continue;
    }
    ++i;
    // A zero byte stored in a text would end the line it goes into: left out.
    if (c == 0) continue;
    // An inline template comes from the sender: no control bytes or display codes from it.
    if (inlineElement && !ownCodes && controlByte(c)) continue;
    if (o + 1 > kRoom) return -1;
    out[o++] = static_cast<char>(c);
  }
  // The marks close in reverse order of opening, colour inside sign.
  if (marks && color) {
    out[o++] = 0x7F;
    out[o++] = 0x64;
  }
  if (marks && sign) {
    out[o++] = static_cast<char>(0xEF);
    out[o++] = 0x28;
  }
  *consumed = used;
  return o;
}

int NuPhraseConstructor::convertToString(const char* code, int codeLen, char* buffer, int bufferLen, int* codeIndex,
                                         char sign, char color) const {
  if (!code || codeLen <= 0 || byteAt(code, 0) != kMarker) return 0;
  if (!buffer || bufferLen <= 0) return -1;
  char work[kElemBytes];
  int used = 0;
  const int r = convertElement(code, codeLen, work, &used, true, sign, color, 0);
  if (r < 0) return -1;
  // The count is added, not assigned, so a caller can walk a text with one index. It covers the
  // whole element even when the text is cut below.
  if (codeIndex) *codeIndex += used;
  const int n = wholeUnits(work, r, bufferLen - 1);
  std::memcpy(buffer, work, static_cast<size_t>(n));
  buffer[n] = '\0';
  return n;
}

int NuPhraseConstructor::convertPhrase(const char* code, int codeLen, char* buffer, int bufferLen, char sign,
                                       char color) const {
  return convertText(code, codeLen, buffer, bufferLen, sign, color, false);
}

int NuPhraseConstructor::convertDisplayString(const char* code, int codeLen, char* buffer, int bufferLen) const {
  return convertText(code, codeLen, buffer, bufferLen, 0, 1, true);
}

int NuPhraseConstructor::convertText(const char* code, int codeLen, char* buffer, int bufferLen, char sign,
                                     char color, bool ownCodes) const {
  // buffer must hold bufferLen + 1 bytes, because o can reach bufferLen and the terminator goes
  // there. A null code gives an empty string.
  if (!buffer || bufferLen < 0) return 0;
  int o = 0;
  for (int i = 0; code && i < codeLen && o < bufferLen;) {
    const u8 c = byteAt(code, i);
    if (c == 0) break;
    if (c == kMarker) {
      char work[kElemBytes];
      int used = 0;
      const int r = convertElement(code + i, codeLen - i, work, &used, true, sign, color, 0, ownCodes);
      // An element must end below bufferLen while a plain unit may end exactly at it: with room
      // 121 a word may end at 120 but not at 121. The output made so far is kept.
      if (r < 0 || o + r >= bufferLen) break;
      std::memcpy(buffer + o, work, static_cast<size_t>(r));
      o += r;
      i += used;
      continue;
    }
    const int u = NuGetLetterByte(c);
    if (i + u > codeLen || o + u > bufferLen) break;
    if (u == 2 && code[i + 1] == '\0') break;  // the text ends inside the pair
    std::memcpy(buffer + o, code + i, static_cast<size_t>(u));
    o += u;
    i += u;
  }
  buffer[o] = '\0';
  return o;
}

int NuPhraseConstructor::convertFirstWord(const char* code, int codeLen, char* buffer, int bufferLen,
                                          int* notouch) const {
  if (!code || !buffer || codeLen < 2 || bufferLen <= 0) return -1;
  const int room = bufferLen - 1;
  int o = 0, i = 0;
  while (i < codeLen && code[i] == ' ') {
    if (o >= room) return -1;
    buffer[o++] = code[i++];
  }
  bool blank = false, converted = false;
  while (i < codeLen && code[i] != '\0') {
    const u8 c = byteAt(code, i);
    // Only one element is converted, and only before the first blank after the leading ones; later
    // indexed words are copied byte by byte and stay indexed.
    if (!converted && !blank && c == kMarker) {
      char work[kElemBytes];
      int used = 0;
      // No marks are asked for, since deleteNextChar() puts this text back into the line as plain
      // letters.
      const int r = convertElement(code + i, codeLen - i, work, &used, false, 0, 0, 0);
      if (r < 0 || o + r > room) return -1;
      std::memcpy(buffer + o, work, static_cast<size_t>(r));
      o += r;
      i += used;
      // Leading blanks count: two blanks and "Hello" give 7. If no word is converted *notouch is
      // not written, so a caller presets it, as deleteNextChar() does with -1.
      if (notouch) *notouch = o;
      converted = true;
      continue;
    }
    if (c == ' ') blank = true;
    if (o >= room) return -1;
    buffer[o++] = code[i++];
  }
  buffer[o] = '\0';
  return o;
}

char NuPhraseConstructor::isIndexed(const char* buffer) {
  if (!buffer) return 0;
  const size_t n = std::strlen(buffer);
  // Writing i + 1 < n rather than i < n - 1 keeps the empty string from wrapping the unsigned
  // length.
  for (size_t i = 0; i + 1 < n; ++i)
    if (static_cast<u8>(buffer[i]) == kMarker) return 1;
  return 0;
}
