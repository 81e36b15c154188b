// The inline window of the typed line ("menu    inline  "): one line at the foot of the log with
// a blinking cursor bar, the display codes' colour runs and a small tag of the chat mode the line
// will go out in. It is also the engine's default shower (NuTextDisplayField) and the place the
// candidate window follows (NuCandidateInputContext).
#pragma once

#include "main/text/text_input.h"
#include "main/ui/du_primitive.h"

class CShape;

class NuTextInputDisplay : public CDuMenuPrimitive, public NuCandidateInputContext, public NuTextDisplayField {
 public:
  static constexpr int kDisplayBytes = 360;
  static constexpr int kFieldWidth = 270;
  static constexpr int kTagBytes = 32;
  // Blink: hidden below 10 and at 25, shown between (26 frames: 11 hidden, 15 shown).
  static constexpr int kBlinkShow = 10, kBlinkEnd = 25;

  NuTextInputDisplay() = default;
  ~NuTextInputDisplay() override = default;

  // The framework's cursor off, the scroll at 0, the mode "other" (the tag is chosen on the
  // first frame); the log window takes its new lines.
  void OnInitialUpdatePrimitive() override;
  // Enter may finish the line again; no tag.
  void OnDestroyPrimitive() override;
  void OnDrawPrimitive() override;
  // Menu keys as the engine's menu events (OK and decide 1, supplement 2, trans 3, left 4,
  // right 5, soft-keyboard cursor left 6 and right 7, cancel 8).
  void OnKeyDown(short onKeys, short buttonNo) override;
  // The lobby's entry and exit, a zone left and entered, a job change back into the world.
  void OnRecvRequest(unsigned int req) override;

  int getCandidateXCoord() override { return 15; }
  int getCandidateYCoord() override { return 276; }
  // The pixel offset in the shown part of the clause being converted or of the cursor.
  int getCurrentPos() override;
  int resetDrawPoint() override {
    m_drawPoint = -1;
    return 1;
  }

  // Draws a display string from x, y within fieldLength pixels; strings of 361 bytes or more
  // are not drawn.
  void _displayText(const char* text, int textLen, int xCoord, int yCoord, int fieldLength, char cursor);
  NU_CMD_INDEX _findMode(const char* buffer);
  void _openModeTag(NU_CMD_INDEX currentMode);
  void _closeModeTag() { m_modeshape = nullptr; }
  // Copies the display string without its display codes: at most resultLen bytes, no zero added.
  static void _filterSpecialCharacters(char* result, int resultLen, const char* buffer, int bufferLen);
  // The colour of a display code's letter, alpha 0x7F.
  static unsigned int _getColor(char colorCode);

  NuTextInput* m_textInputPtr = nullptr;
  int m_curserCounter = 0;
  char m_wasOpen = 0;
  int m_drawPoint = 0;
  NU_CMD_INDEX m_currentMode = NU_CMD_OTHER;
  CShape* m_modeshape = nullptr;
};
