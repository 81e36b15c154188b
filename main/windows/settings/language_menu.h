// The language menu: how text is entered (input method, keyboard or not, soft keyboard type,
// what the triangle button does) and the way to the two key assignment menus, the picture of
// the keyboard's assignment and the reset of every key assignment. The Japanese client shows
// the eleven-button form ("menu    conf1   "), every other language the five-button form
// ("menu    conf1us "). Both draw their buttons themselves.
#pragma once

#include "console/ee/types.h"
#include "main/text/config.h"
#include "main/text/rect.h"
#include "main/ui/du_primitive.h"

class CShape;

// The reset question as shown (string 129 of page 11).
extern char s_duAssinMes[64];

// The reset question's answer: yes restores the default keys of both assignment menus.
void _IsDefaultAssinCallback(void* user, char yes);

class NuLanguageConfigMenu : public CDuMenuPrimitive {
 public:
  NuLanguageConfigMenu();
  ~NuLanguageConfigMenu() override;

  static int LanguageConfigCallback(NU_CONFIG id, int value, void* menu);

  void OnInitialUpdatePrimitive() override;
  void OnDestroyPrimitive() override;
  void OnDrawPrimitive() override;
  void OnKeyDown(short key, short cursor) override;

  CShape* m_pSelect = nullptr;  // the resource's
  s32 m_keyLayout = -1;
  s32 m_inputMethod = -1;
  s32 m_tabSpace = -1;
  s32 m_softkeyType = -1;
  s32 m_buttonShortcut = -1;
  s32 m_keyboard = -1;  // 1: the compact keyboard
  CShape* m_pCompactInfo = nullptr;
  DURECT m_inforect;  // the keyboard button, beside which the key layout picture shows

 protected:
  // What tells the two forms apart.
  struct Form {
    short buttons;        // self-drawn buttons 1..buttons
    short keyboardFirst;  // the buttons choosing keyboard 0 and 1
    bool japanese;        // the input method, soft keyboard and triangle rows
  };
  void open(const Form& form);
  void draw(const Form& form);
  static void closeKeyLayout();
  static void askReset();
};

class NuLanguageConfigEngMenu : public NuLanguageConfigMenu {
 public:
  void OnInitialUpdatePrimitive() override;
  void OnDestroyPrimitive() override;
  void OnDrawPrimitive() override;
  void OnKeyDown(short key, short cursor) override;
};
