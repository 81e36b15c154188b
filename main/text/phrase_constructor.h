// The phrase constructor: the line being typed in its indexed form (Shift-JIS text in which
// dictionary words, categories and items stand as six-byte indexed words 0xFD, identifier,
// 0xFD), its display copy, the cursor, the assembly of a chosen word with the words that fill
// its placeholders, the input history, and the conversion of any stored text into display text
// in the reader's dictionary language (received chat included, so the conversion treats its
// input as outside input). One lives in the text-input engine.
#pragma once

#include "main/text/nu_history.h"
#include "main/text/word_completion.h"

// Categories still to be resolved, the next on top: up to 12; a push onto a full stack is
// ignored, a pop of an empty one yields the null identifier.
class NuCategoryStack {
 public:
  static constexpr int kDepth = 12;
  void push(NU_ID id) {
    if (m_num < kDepth) m_ids[m_num++] = id;
  }
  NU_ID pop() { return m_num > 0 ? m_ids[--m_num] : NU_ID(); }
  void clear() { m_num = 0; }
  int num() const { return m_num; }

 private:
  NU_ID m_ids[kDepth];
  int m_num = 0;
};

class NuPhraseConstructor {
 public:
  static constexpr int kLineBytes = 451;     // 450 bytes and the terminator
  static constexpr int kWorkBytes = 450;     // one element's text
  static constexpr int kCompletionBytes = 68;  // 11 indexed words and the terminator
  static constexpr int kDefaultMaxLen = 120;
  // The display copy is converted with room m_maxLen + 1 and a terminator after it, so the
  // maximum stays below the line buffer by two.
  static constexpr int kMaxLenLimit = kLineBytes - 2;
  static constexpr u8 kIndexMarker = 0xFD;
  static constexpr u8 kInlineType = 6;
  // The word number of a placeholder inside a word's text (docs/text-entry.md).
  static constexpr u8 kPlaceholderWord = 0xFF;
  // Placeholders filled inside placeholders, at most this deep; a deeper element fails.
  static constexpr int kNestDepth = 12;

  void init(NuWordCompletion* wordCompletion);
  // Sets the maximum (0 to 449), then clear().
  void setMaxPhraseLen(int maxLen);
  void clear();
  void finish(char);

  // Inserts typed text at the cursor (a full-width space becomes a blank); 1, or 0 when it is
  // null, empty, 451 bytes or longer, or would make the line or its display pass m_maxLen.
  int addString(const char* string, int stringLen);
  // Backspace: the letter before the cursor.
  void deleteChar();
  // The letter at the cursor; an indexed word there first becomes its text as plain letters,
  // then loses its last letter (bs set) or its first.
  void deleteNextChar(char bs);
  int moveCursorLeft();
  int moveCursorRight();
  int getCursorPos() const;

  bool hasLetters() const { return m_currentLen > 0; }
  const char* getIndexedString() const { return m_currentLen > 0 ? m_currentBuffer : nullptr; }
  const char* getFinalIndexedString() const { return getIndexedString(); }
  int getIndexedStringLen() const { return m_currentLen; }
  int getFinalIndexedStringLen() const { return m_currentLen; }
  const char* getConvertedString() const { return m_convertedBuffer; }
  int getConvertedStringLen() const { return m_convertedLen; }
  int getMaximumStringLen() const { return m_currentLen > m_convertedLen ? m_currentLen : m_convertedLen; }
  int getMaxLen() const { return m_maxLen; }

  bool isResolving() const { return m_isResolvingCategory != 0; }
  NU_ID categoryToResolve() const { return m_resolvingID; }
  void resetResolving();

  // The choice of one candidate: plain text is inserted (its addString answer); a category or a
  // word with placeholders starts resolving; a word whose placeholders are all filled enters
  // the line with its fillers. 1, 0 (plain text refused) or -1 (does not fit).
  int addToCompletionBuffer(const NuWordEntry* entry);
  int clearCompletionBuffer();
  const char* getCompletionBuffer() const { return m_completionBuffer; }
  int finalizeCompletionBuffer();

  // Cuts the last blank-separated word of the line; the converted length.
  int removeLastSection();
  // Where removeLastSection would cut the line (its length when it ends with a blank).
  int lastSectionStart() const;

  int prev();
  int next();
  int resolveHistory();
  const NuHistory& history() const { return m_history; }

  // One element at the start of code: its text in the dictionary's language, with the opening
  // sign 0xEF 0x27 and colour 0x7F 0x69 before and 0x7F 0x64 and 0xEF 0x28 after when asked
  // (an inline phrase element gets none), its placeholders filled by the elements that follow.
  // The bytes consumed are added to *codeIndex. Returns the length written (cut on a unit
  // boundary so that it and the terminator fit bufferLen), 0 when code does not begin with an
  // indexed word, -1 when the element is cut short, does not look up, or does not fit its
  // 450-byte work area.
  int convertToString(const char* code, int codeLen, char* buffer, int bufferLen, int* codeIndex, char sign,
                      char color) const;
  // A whole text: plain units copied, each indexed word converted; stops at the first element
  // that fails, before a unit or element that would make the output reach bufferLen, and at a
  // zero byte. buffer holds bufferLen + 1 bytes (the terminator). Returns the length.
  int convertPhrase(const char* code, int codeLen, char* buffer, int bufferLen, char sign, char color) const;
  // The engine's own display string: as convertPhrase with colour marks and no signs, except
  // that inline phrase elements keep their display codes (the engine marks its current word
  // up inside one). Never for received text.
  int convertDisplayString(const char* code, int codeLen, char* buffer, int bufferLen) const;
  // Only the indexed word of the first blank-separated token (after leading blanks) converted,
  // the rest copied as it stands; *notouch gets the end of the converted word in the output.
  // buffer holds bufferLen bytes with the terminator; -1 when codeLen is below 2, the word
  // fails or the result does not fit.
  int convertFirstWord(const char* code, int codeLen, char* buffer, int bufferLen, int* notouch) const;
  // 1 when any byte of the text before its last byte is 0xFD (0 for null).
  static char isIndexed(const char* buffer);

 private:
  int convertElement(const char* code, int codeLen, char* out, int* consumed, bool marks, char sign, char color,
                     int depth, bool ownCodes = false) const;
  int convertText(const char* code, int codeLen, char* buffer, int bufferLen, char sign, char color,
                  bool ownCodes) const;
  void reconvert();
  // Puts n bytes into the stored line at the cursor (a cursor off the line goes to its end)
  // and moves the cursor past them; the caller has checked the room.
  void insertAtCursor(const char* bytes, int n);
  void storeInHistory();
  void recall();

  char m_isResolvingCategory = 0;
  NU_ID m_resolvingID;
  NuCategoryStack m_stack;
  NuWordCompletion* m_wordCompletion = nullptr;
  NuHistory m_history;
  char m_currentBuffer[kLineBytes] = {};
  int m_currentLen = 0;
  char m_convertedBuffer[kLineBytes] = {};
  int m_convertedLen = 0;
  int m_maxLen = kDefaultMaxLen;
  int m_cursorPos = 0;
  char m_completionBuffer[kCompletionBytes] = {};
  int m_completionIndex = 0;
  int m_completionConvertedLen = 0;
  char m_historyChanged = 0;
};
