// The money windows: the money window ("menu    money   ") showing the player's money, and the
// money entry ("menu    moneyctr") choosing an amount digit by digit between 0 and a limit for
// a callback. The player's money is the count of slot 0 of the carried inventory.
// Behaviour: docs/windows.md, "Money and quantity".
#pragma once

#include "console/ee/types.h"
#include "main/ui/du_menu_data.h"
#include "main/ui/du_primitive.h"
#include "main/windows/item/number_dialog.h"

inline constexpr char kMoneyMenuId[] = "menu    money   ";
inline constexpr char kMoneyCtrlMenuId[] = "menu    moneyctr";

class CDuMoney : public CDuMenuPrimitive {
 public:
  // Draws the amount (at most 999,999,999) with the mark, when asked, right-aligned at (x, y);
  // the left x of the text.
  static int DrawMoneyStringRA(u32 amount, s16 x, s16 y, char withMark);
  // The player's money: slot 0 of the carried inventory, 0 without it.
  static u32 OwnMoney();

  void OnInitialUpdatePrimitive() override;
  void OnUpdatePrimitive() override;
  void OnDrawPrimitive() override;

  DURECT m_rect;
};

class CDuMoneyCtrl : public DuNumberDialog {
 public:
  static constexpr u32 kMarkColour = 0x80A06040u;  // the digit being edited

  // The amount, the limit (0: the player's money) and the callback (the amount on OK, -1 on
  // cancel); creates the window.
  void Open(int num, int max, Callback call, void* user);

  void OnInitialUpdatePrimitive() override;
  void OnDrawPrimitive() override;
  void OnDrawCalc(char isActive) override;

  s32 m_rate = 1;  // place value of the digit being edited
  s32 m_max = 0;
  s32 m_num = 0;

 protected:
  // Down and up by the edited digit within 0 and the limit; left and right move the digit (past
  // its ends: the limit and 0).
  void down() override;
  void up() override;
  void left() override;
  void right() override;
  int number() const override { return m_num; }
};

extern CDuMoney* g_pDuMoney;          // made by DuInit
extern CDuMoneyCtrl* g_pDuMoneyCtrl;  // made by DuInit
