// Window text fields: a field that a window owns (a name, a password, a search text) and the
// one manager that binds the active field to the text-input engine. Minimal until the engine is
// built: the manager keeps the engine's line itself; a field keeps its text, becomes the active
// one, takes typed text (inputString, where the engine's typing will go), moves its cursor
// (keys 4 and 5) and is decided (key 1) or left (key 8) with its result callback.
#pragma once

#include "console/ee/types.h"
#include "main/text/text_input_types.h"

enum VM_CONTEXTTYPE : int {
  VM_CONTEXT_NAME = 1,
  VM_CONTEXT_NAME_NOCURSORMV = 2,
  VM_CONTEXT_EISUU = 3,
  VM_CONTEXT_BYTEEISUU = 4,
  VM_CONTEXT_BYTE = 5,
  VM_CONTEXT_DIALOG = 6,
  VM_CONTEXT_JAPANESE_NOHISTORY = 7,
  VM_CONTEXT_JAPANESE = 8,
  VM_CONTEXT_NUMBER = 9,
  VM_CONTEXT_NUMBER_NOCURSORMV = 10,
};

class VmTextInputManager;

class VmTextInputContext {
 public:
  using Callback = void (*)(NU_TEXTINPUT result, char* text, void* user);
  static constexpr int kStringBytes = 451;
  static constexpr int kDisplayBytes = 752;

  // bufferLen: the longest text in bytes (a double-byte letter takes two); fieldLen: the
  // field's width in pixels; the candidate window's place is kept for the engine.
  VmTextInputContext(VM_CONTEXTTYPE contextType, int bufferLen, void* userData, Callback callback,
                     const char* initBuffer, int fieldLen, int candidateXCoord, int candidateYCoord);
  // An active field takes its text back and switches the manager off first.
  virtual ~VmTextInputContext();
  VmTextInputContext(const VmTextInputContext&) = delete;
  VmTextInputContext& operator=(const VmTextInputContext&) = delete;

  // The text (an active field first takes the engine's line). converted 1: display form,
  // which is the stored form until the dictionary exists.
  char* getString(char converted);
  // Replaces the text (cut to the field's length on a letter boundary); null empties it. The
  // engine is not told, also when the field is active. 1.
  int setString(const char* string);
  // The display string (the engine's, with the cursor code 0x7F 0xFF, while active; else the
  // text) and its length.
  char* getDisplayString();
  int getDisplayStringLen();
  // Draws a display string in the field at x, y, cut to fieldLength pixels; with cursor 1 the
  // cursor code draws a "|" (once).
  void displayText(const char* text, int textLen, int xCoord, int yCoord, int fieldLength, char cursor);
  int getCandidateXCoord() const { return m_candidateXCoord; }
  int getCandidateYCoord() const { return m_candidateYCoord; }
  int resetDrawPoint() {
    m_drawPoint = 0;
    return 1;
  }

  VM_CONTEXTTYPE m_contextType;
  char m_string[kStringBytes] = {};
  char m_convertedstring[kStringBytes] = {};
  int m_maxString;
  int m_contentLen = 0;
  char m_displayString[kDisplayBytes] = {};
  int m_displayStringLen = 0;
  char m_active = 0;
  void* m_userData;
  Callback m_callback;
  VmTextInputManager* m_textManager = nullptr;
  int m_drawPoint = 0;
  int m_candidateXCoord;
  int m_candidateYCoord;
  int m_fieldLen;
};

class VmTextInputManager {
 public:
  static constexpr int kLineBytes = 452;

  // Gives the keyboard to the field (its text becomes the engine's line), or with null back to
  // the chat line. 1.
  int textInputManagerOn(VmTextInputContext* context);
  // Takes the keyboard away: the active field takes the line back and stops being active. 1.
  int textInputManagerOff();
  // A key for the engine while the keyboard is held (1 decide, 4 cursor left, 5 cursor right,
  // 8 escape: the field's callback gets its result); 1, or -1 when nothing holds the keyboard.
  int doKeydown(int keyType);
  // Typed text for the active field at its cursor, as far as the field's length allows whole
  // letters; the bytes taken (0 without an active field).
  int inputString(const char* text);
  // The engine's line, cut to bufferLen - 1 bytes and terminated; its length.
  int copyString(char* buffer, int bufferLen) const;
  // The engine's display string: the line with the cursor code at the cursor.
  int copyDisplayString(char* buffer, int bufferLen) const;

  VmTextInputContext* m_currentContext = nullptr;
  char m_inputOn = 0;

 private:
  VmTextInputContext* activeField() const;
  char m_line[kLineBytes] = {};
  int m_cursor = 0;  // byte offset of the cursor in m_line
};
extern VmTextInputManager* g_vmTextInputManager;

// Draws a text at x, y (nuDrawString) within pixelLimit pixels: 14 of them are kept for "...",
// which follows a text cut by whole units; a text that fits room and dots is drawn whole. A text
// of 1050 bytes or more is first cut to 1049 bytes.
void NuDrawStringClipped(int x, int y, const char* text, unsigned int colour, int width);

// The font that fields, clipped texts and the text-entry helpers (nuDrawString,
// nuGetStringWidth) are drawn and measured with, from the window
// framework above. Start-up installs it (VmInstallHooks).
struct VmTextFieldHooks {
  void (*draw_string)(int x, int y, const char* text, unsigned int colour) = nullptr;
  int (*string_width)(const char* text) = nullptr;
};
void VmTextFieldSetHooks(const VmTextFieldHooks& hooks);
