// The compact software keyboard's shared state and commands (NuCSKLogic, g_nuCSKLogic): a group
// window of eleven group keys, a space key and a tool key ("menu    keypad2 "), a selection window
// of the ten characters of the group under the cursor ("menu    keyselec") and a tool window of
// thirteen function buttons ("menu    keypad3 "). The windows (nu_csk_windows.h) turn menu keys
// into the commands of onInternalCommand; every character or key becomes a soft-key event of
// the engine (docs/text-entry.md, "Software keyboards").
#pragma once

#include "main/text/text_input.h"

enum nuCSKStep : int {
  NU_CSKSTEP_ONE = 0,     // choosing on the group or tool window
  NU_CSKSTEP_TWO = 1,     // choosing a character in the selection window
  NU_CSKSTEP_HENKAN = 2,  // a conversion under way
  NU_CSKSTEP_HOKAN = 3,   // a completion under way
};
enum nuCSKKeyboardState : int { NU_CSK_NORMAL = 0, NU_CSK_SHIFT = 1 };
// Selections numbered like the group window's buttons.
enum nuCSKSelection : int {
  NU_CSK_ONE = 1, NU_CSK_TWO, NU_CSK_THREE, NU_CSK_FOUR, NU_CSK_FIVE, NU_CSK_SIX, NU_CSK_SEVEN, NU_CSK_EIGHT,
  NU_CSK_NINE, NU_CSK_SPACE = 10, NU_CSK_TEN = 11, NU_CSK_ELEVEN = 12, NU_CSK_TOOLS = 13,
};
enum NU_CSKSELECTPAGE : int { NU_CSKSELECTPAGE_SPACE = 10 };
enum nuCSKToolButton : int {
  NU_CSKT_OPTION = 1, NU_CSKT_KANA, NU_CSKT_CONVERT, NU_CSKT_QUESTION, NU_CSKT_EISUU, NU_CSKT_COMPLETE, NU_CSKT_ESC,
  NU_CSKT_KIGOU, NU_CSKT_BACK, NU_CSKT_CLOSE, NU_CSKT_SHIFT, NU_CSKT_RETURN, NU_CSKT_WORD,
};

class NuCSKLogic {
 public:
  static constexpr char kGroupWindow[] = "menu    keypad2 ";
  static constexpr char kSelectWindow[] = "menu    keyselec";
  static constexpr char kToolWindow[] = "menu    keypad3 ";
  static constexpr int kCommands = 19;

  NuCSKLogic() = default;
  virtual ~NuCSKLogic() = default;

  // Keeps the engine, type 14 in state NORMAL at step ONE, fitted to the masks; 1.
  int init(NuTextInput* textInput);
  void openCSK(NU_INPUTSTEP step);
  void closeCSK();
  // Type and state fitted to the engine's masks (each time the group window opens).
  void initialUpdate();
  // Command `command` with its parameter (nothing without an engine or for 19 or more).
  void onInternalCommand(unsigned int command, unsigned int parameter, unsigned int unused);
  // Back to the window a conversion or completion came from; whether the tool window is open.
  bool resetMode();
  // The selection window's ten shape numbers; null for a type without a table.
  const int* getSelectShapeRow() const;
  char isZenkaku() const;
  char isKatakana() const { return m_keyboardState == NU_CSK_SHIFT ? 1 : 0; }

  // The selection and page of a group-window button ("Error!!" and 1 outside 1..13).
  static nuCSKSelection _getSelectionNum(int button);
  static int _getSelectPage(int button, int lastPage);
  int _getNextKeyboardType(NU_INPUTMASK mask) const;
  int _changeKeyboard(int type, NU_INPUTMASK mask);
  int _shift(NU_INPUTMASK mask);

  int m_keyboardTypeID = 14;
  nuCSKStep m_step = NU_CSKSTEP_ONE;
  nuCSKKeyboardState m_keyboardState = NU_CSK_NORMAL;
  nuCSKSelection m_selection = NU_CSK_ONE;
  int m_selectPage = 1;
  NuTextInput* m_textInput = nullptr;
  char m_isFromButton = 0;
  int m_activeMenuNum = 0;  // 0 group window, 1 selection window, 2 tool window
  int m_toolsCursorPos = 1;
  int m_logYPosition = -1;

 private:
  void event(unsigned int kind, unsigned int code = 0, unsigned int modifier = 0);
  void typeCell(int cell);
  void toolButton(int button);
  void toGroupWindow();
};
