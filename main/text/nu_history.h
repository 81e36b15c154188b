// The input history: the lines the player decided, for the line editor's up and down keys. Ten
// slots: slot 0 is the line being typed, 1 to 9 the earlier lines, the newest first. Owned by
// the phrase constructor, which stores the edited line before it moves the selection and pushes
// every decided line.
#pragma once

class NuHistory {
 public:
  static constexpr int kSlots = 10;
  static constexpr int kSlotBytes = 151;  // 150 text bytes and the terminator
  static constexpr int kCutBytes = 149;   // a longer text keeps this many (fewer before a split unit)

  // Pushes a text into slot 0 (the others move one place down, slot 9's text is lost); 1, or -1
  // (nothing changed) when stringLen is 151 or more.
  int addString(const char* stringPtr, int stringLen);
  // Stores a text in the selected slot; 1 (also for a null text, which changes nothing).
  int setString(const char* stringPtr, int stringLen);
  // Copies the selected slot into buffer, terminated; its length, or 0 for an empty slot (the
  // buffer untouched). A text that does not fit keeps at most bufferLen - 2 bytes, cut on a
  // unit boundary.
  int getString(char* buffer, int bufferLen) const;
  int prev();  // 1, or -1 when no older line is held
  int next();  // 1, or -1 at slot 0
  int reset();  // selects slot 0 and empties it

  int selected() const { return m_selected; }
  int lineCount() const { return m_stringNum; }

  char m_stringBuffer[kSlots][kSlotBytes] = {};
  int m_stringLen[kSlots] = {};  // text length plus 1; 0 an empty slot
  int m_stringNum = 0;           // earlier lines held, 0 to 9
  int m_selected = 0;
};
