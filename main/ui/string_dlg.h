// The text-entry dialog ("menu    stringdl"): a caption, one text line (button 1) and two key
// tops (buttons 2 and 3, drawn by the dialog itself), in which the player types a name (mode
// 1) or confirms one that is shown (mode 2). The delivery-box window drives it: it opens the
// window, sets the mode, caption and text, and polls GetStatus until it is not 0; the dialog
// only records the player's choice. Its text field exists while the window is open.
#pragma once

#include "console/ee/types.h"
#include "main/text/vm_text_field.h"
#include "main/ui/du_menu_data.h"  // DURECT
#include "main/ui/du_primitive.h"

class CShape;
class QeMenuShapeFile;

class CDuStringDlg : public CDuMenuPrimitive {
 public:
  // GetStatus: the player's choice.
  enum Status : s16 {
    kUndecided = 0,
    kEntered = 1,    // mode 1, OK on button 2: the field's text is in GetString
    kCancelled = 2,  // mode 1
    kConfirmed = 3,  // mode 2, OK on button 2
    kRefused = 4,    // mode 2, OK on button 3 or cancel
    kLeftUp = 5,     // mode 1: up from the top button, or the pointer on the delivery window
  };
  static constexpr int kInputBytes = 128;
  static constexpr int kCaptionBytes = 64;
  static constexpr int kNameLength = 15;
  // The key-top shapes of buttons 2 and 3 by mode.
  static constexpr int kShapeEnter = 53, kShapeConfirm = 56, kShapeCancel = 59;
  // The text cursor blinks over 30 frames, shown for the first 20.
  static constexpr int kBlinkFrames = 30, kBlinkShown = 20;

  CDuStringDlg();
  ~CDuStringDlg() override;

  // Opening: undecided, moved to (16, 144), a new name field of 15 characters, not typing,
  // the drawing points taken from the window, mode 1, the key tops' framework drawing off.
  void OnInitialUpdatePrimitive() override;
  // Closing: the field is deleted and none is active; undecided.
  void OnDestroyPrimitive() override;
  void OnDrawPrimitive() override;
  // Mode 1 keys go to SendOpe, mode 2 keys to CancelOpe; once decided, the delivery window
  // comes to the front.
  void OnKeyDown(short key, short cursor) override;
  // The dialog's title and help lines and the target lock while it is current.
  void OnActive(unsigned char active) override;
  // In mode 1, the pointer resting on a button of the open delivery window ends the dialog as
  // an upward move off it would.
  void OnDrawCalc(char isActive) override;

  void SetMode(char mode);
  // Copies at most 127 bytes (the field's own text stays); nothing for null.
  void SetString(const char* text);
  // At most 63 bytes; null empties it.
  void SetCaptionString(const char* text);
  char* GetString() { return m_inputString; }
  short GetStatus() const { return m_status; }

  // The field's result callback: any result decides (key 17 on button 1).
  static void InputFildCallback(NU_TEXTINPUT result, char* text, void* user);
  void SendOpe(short key, short cursor);
  void CancelOpe(short key, short cursor);

  s8 m_mode = 1;
  const char* m_pOverWriteName = nullptr;  // shown instead of the field; cleared on activation
  QeMenuShapeFile* m_KeyTops3Shapes = nullptr;
  DURECT m_windowRect;
  DURECT m_stringBoxRect;
  DURECT m_stringDrawPointRect;
  DURECT m_captionDrawPointRect;
  CShape* m_ButtonShape[2] = {};
  DURECT m_parts_Rect[2];
  char m_inputString[kInputBytes] = {};
  char m_infomationString[64] = {};
  char m_captionString[kCaptionBytes] = {};
  char* m_cursolPos = nullptr;
  s16 m_status = kUndecided;
  u8 m_stringMax = kNameLength;
  VmTextInputContext* m_textContext = nullptr;  // owned
  s8 m_textInputOn = 0;
  s32 m_cursorCounter = 0;
  s32 m_stringButtonWidth = 144;

 private:
  void startTyping();
  void stopTyping();
  void cursolToLine();
};

extern CDuStringDlg* g_pDuStringDlg;  // made by DuInit

inline constexpr char kDuStringDlgMenuId[] = "menu    stringdl";
