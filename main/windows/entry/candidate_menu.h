// The candidate window ("menu    fep     "): one page of seven candidates of the engine's list
// with a counter, under the field being edited; hidden while the list is empty. Its keys and
// mouse picks become the engine's candidate-list events.
#pragma once

#include "main/text/text_input.h"
#include "main/ui/du_primitive.h"

class NuCandidateMenu : public CDuMenuPrimitive {
 public:
  static constexpr int kRows = 7;
  static constexpr int kFirstRowButton = 2;
  static constexpr int kRowHeight = 16;
  static constexpr int kTextBytes = 360;
  static constexpr int kMinWidth = 90, kPad = 8, kJapaneseMax = 140, kOtherMax = 200;
  static constexpr int kEdgeGap = 16;
  static constexpr char kSecondMark = 0x06;  // between a candidate's two texts
  static constexpr unsigned int kFirstColour = 0x80808080u, kSecondColour = 0x80404040u;

  NuCandidateMenu(NuTextInput* textInput, NuCandidateInputContext* inputDisplay);
  ~NuCandidateMenu() override = default;

  // The window placed at its field and hidden at once (it shows when candidates exist).
  void OnInitialUpdatePrimitive() override;
  void OnDrawPrimitive() override;
  // Resized to its width, kept 16 pixels from the display's right edge.
  void OnUpdatePrimitive() override;
  void OnKeyDown(short onKeys, short buttonNum) override;
  // The list refilled, the window shown or hidden with it, its width and place followed.
  void OnDrawCalc(char isActive) override;
  void OnRecvRequest(unsigned int req) override;

  // The pixel width of a text up to its zero (14 for a two-byte letter, nothing for a display
  // code or the mark 0x06).
  static int _getTextWidth(const char* text);
  // Copies whole letters of string (stringLen bytes) while they fit maxPixelLen pixels and
  // resultLen - 1 bytes; terminated; the length.
  static int _copyUpToMax(char* result, int resultLen, const char* string, int stringLen, int maxPixelLen);

  // The field followed: a text field while one owns the input, else the inline window.
  NuCandidateInputContext* context() const { return m_inputContext ? m_inputContext : m_inputDisplay; }

  NuTextInput* m_textInputPtr;
  NuCandidateList m_candidateList;
  char m_wasOpen = 0;
  char m_Rolled = 0;
  unsigned short m_LastSelectNum = 0;
  int m_LastCandidateNum = 0;
  int m_xCoord = 15, m_yCoord = 276;
  NuCandidateInputContext* m_inputContext = nullptr;
  NuCandidateInputContext* m_inputDisplay;
  int m_windowWidth = 70;

 private:
  bool japanese() const;
  void follow();
};
