// The full software keyboard (NuSkb, g_nuSkb): one window of 75 character keys of the current
// layout (main/text/soft_key_tables.h) and a row of function buttons, "menu    keypad  " in a
// Japanese application and "menu    keypadus" otherwise. Every key and button becomes a soft-key
// event of the engine; during a conversion or completion the cursor is frozen and the pad's
// directions and buttons are conversion keys (docs/text-entry.md, "Software keyboards").
#pragma once

#include "main/text/rect.h"
#include "main/text/text_input.h"
#include "main/ui/du_primitive.h"

class QeMenuShapeFile;

enum NuSKStep : int {
  NU_SKSTEP_INPUT = 0,
  NU_SKSTEP_FEP = 1,
};

class NuSkb : public CDuMenuPrimitive {
 public:
  static constexpr char kJapaneseWindow[] = "menu    keypad  ";
  static constexpr char kOtherWindow[] = "menu    keypadus";
  static constexpr char kConfigWindow[] = "menu    config  ";
  static constexpr int kPaletteButton = 84;

  // Layout 0 in a Japanese application, 11 otherwise.
  NuSkb();
  ~NuSkb() override;

  // Finds the key-top shapes ("key3" in a Japanese application, "key1" otherwise); 1, or -1
  // when they are missing (the keyboard is then unusable).
  int init(NuTextInput* textInput);
  // Opens the window of the application's language at an input step (a conversion or
  // completion step freezes the cursor).
  void openSoftKeyboard(NU_INPUTSTEP step);
  void Close();
  char isKatakana() const { return m_currentKeyboard == 1 ? 1 : 0; }
  // The window id of the application's language.
  static const char* windowId();

  void OnInitialUpdatePrimitive() override;
  void OnDestroyPrimitive() override;
  void OnDrawPrimitive() override;
  void OnKeyDown(short onKey, short buttonNo) override;
  void OnRecvRequest(unsigned int req) override;

  // The layout an opening shows for the engine's masks.
  int _GetKeyboardType(NU_INPUTMASK mask, NU_HANKAKUMASK hankakuMask) const;
  // Shift and the mode-change key: the layout's modeshift or modechange; false when refused.
  bool _shift();
  bool _modeChange();
  // Buttons 1 to 3: a target layout; false when refused.
  bool _setMode(int layout);
  void _onButtonDown(short buttonNo);
  // The configuration (button 83, button 84): false when refused.
  bool _openConfig();

  NuSKStep m_step = NU_SKSTEP_INPUT;
  QeMenuShapeFile* m_shapeFile = nullptr;
  NuTextInput* m_textInput = nullptr;
  s16 m_frozenCursorPos = 0;
  NU_INPUTMASK m_mask = NU_INPUTMASK_ALL;
  char m_wasOpen = 0;
  int m_currentKeyboard = 0;
  DURECT* m_rectCache = nullptr;  // the 75 key rectangles while open

 private:
  bool japaneseWindow() const;
  bool languageFlag() const { return m_textInput && m_textInput->m_setting.m_language != 0; }
  void event(unsigned int kind, unsigned int code = 0, unsigned int modifier = 0);
  bool moveTo(int target);
  void fepKey(short onKey);
  void inputKey(short onKey, short buttonNo);
  void drawTop(int shape, int x, int y, bool cursor);
};
