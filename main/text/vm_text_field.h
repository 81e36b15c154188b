// Window text fields: a field that a window owns (a name, a search text, a password, a help-desk
// message, a macro line) and the one manager that gives the text-input engine's keyboard to the
// active field or back to the chat line. A field keeps its text while it is not edited, tells the
// engine how to edit it (its kind's masks, length and cursor keys) when it becomes active, shows
// the engine's display string scrolled to its cursor, and tells the candidate window where to go.
// Main thread only.
#pragma once

#include "console/ee/types.h"
#include "main/core/mcb.h"
#include "main/text/text_input.h"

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

class VmTextInputContext : public NuCandidateInputContext, public NuTextDisplayField {
 public:
  using Callback = NuTextInputResultCB;
  static constexpr int kStringBytes = 451;
  static constexpr int kDisplayBytes = 752;
  static constexpr int kDrawBytes = 1050;

  // bufferLen: the longest text in bytes (at most 450); fieldLen: the field's width in pixels;
  // the candidate window's place. An initial text that converts to nothing starts the field
  // empty.
  VmTextInputContext(VM_CONTEXTTYPE contextType, int bufferLen, void* userData, Callback callback,
                     const char* initBuffer, int fieldLen, int candidateXCoord, int candidateYCoord);
  // An active field takes its text back and switches the manager off first.
  virtual ~VmTextInputContext();
  VmTextInputContext(const VmTextInputContext&) = delete;
  VmTextInputContext& operator=(const VmTextInputContext&) = delete;

  // The text: converted (display form, dictionary words as their words) for 1, stored form
  // (indexed words) otherwise; an active field first takes the engine's current line.
  char* getString(char converted);
  // Replaces the text as the construction takes its initial one; null empties it. The engine is
  // not told, also when the field is active. 1.
  int setString(const char* string);
  // The display string (the engine's while active, at most 750 bytes; else the text) and its
  // length.
  char* getDisplayString();
  int getDisplayStringLen();
  // Draws a display string in the field at x, y: scrolled to its cursor within fieldLength
  // pixels, its colour codes in their colours, with cursor 1 a "|" at the first cursor code.
  // A text of 1051 bytes or more, or a null text, is reported and not drawn.
  void displayText(const char* text, int textLen, int xCoord, int yCoord, int fieldLength, char cursor);
  int getCandidateXCoord() override { return m_candidateXCoord; }
  int getCandidateYCoord() override { return m_candidateYCoord; }
  // The pixel offset, in the shown part, of the place the candidate window follows.
  int getCurrentPos() override;
  int resetDrawPoint() override {
    m_drawPoint = 0;
    return 1;
  }
  void unlockEnterKey();
  // The engine's set-up for a field of this kind (false for an unknown kind).
  bool engineModes(NU_INPUTMASK* inputMask, NU_HANKAKUMASK* hankakuMask, int* functionMask) const;

  VM_CONTEXTTYPE m_contextType;
  char m_wideCharacterInput = 0;
  char m_wordCompletion = 0;
  char m_history = 0;
  char m_space = 0;
  char m_number = 0;
  char m_kigou = 0;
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

 private:
  // Converts m_string into m_convertedstring (m_contentLen).
  void convert();
};

class VmTextInputManager : public QeObject {
 public:
  static constexpr int kLineBytes = 452;

  // No field, the keyboard not held. A null engine leaves every field as it is.
  explicit VmTextInputManager(NuTextInput* textInput) : m_textInput(textInput) {}
  // The field that holds the keyboard forgets the manager (it keeps its text; the engine, which
  // may already be gone, is not asked).
  virtual ~VmTextInputManager();

  // Gives the keyboard to the field (the engine edits its text in DIALOG mode, the candidate
  // window follows it), or with null back to the chat line (INLINESTANDBY). A field that held
  // it before takes its text back. 1.
  int textInputManagerOn(VmTextInputContext* context);
  // Takes the keyboard away from fields and chat line (the engine OFF): the active field takes
  // the engine's line back and stops being active. 1.
  int textInputManagerOff();
  // A menu event for the engine while the keyboard is held; 1, or -1 when nothing holds it.
  int doKeydown(int keyType);
  // Enter may finish the line again.
  void unlockEnterKey();
  // The engine's line in stored form, cut to bufferLen - 1 bytes on a unit and terminated; its
  // length.
  int copyString(char* buffer, int bufferLen);
  // The engine's display string (getDisplayString).
  int copyDisplayString(char* buffer, int bufferLen);

  VmTextInputContext* m_currentContext = nullptr;
  char m_inputOn = 0;
  NuTextInput* m_textInput;

 private:
  // The active field takes the engine's line back and is let go.
  void release(VmTextInputContext* field);
};
extern VmTextInputManager* g_vmTextInputManager;
// The keyboard handed to a field (null: back to the chat line) through g_vmTextInputManager,
// whose current field lets it go first; nothing without a manager.
void VmTextInputHandTo(VmTextInputContext* field);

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
