// The quantity selector ("menu    itemctrl"): a number from 1 to a maximum for a callback,
// stepped by the direction keys, by ten once a key has been held for a second. The number and
// the maximum are signed 8-bit: a larger maximum is taken as 127. Behaviour: docs/windows.md,
// "Money and quantity".
#pragma once

#include "console/ee/types.h"
#include "main/windows/item/number_dialog.h"

inline constexpr char kItemCtrlMenuId[] = "menu    itemctrl";

class CDuItemCtrl : public DuNumberDialog {
 public:
  static constexpr s8 kMaxNumber = 127;

  // Max 0: nothing. Max 1: calls back at once with num (no window). Otherwise stores the values
  // (num and max within 1 to 127) and creates the window. `calc` hears every step of the up and
  // down keys.
  void Open(int num, int max, Callback call, void* user, Callback calc);

  void OnInitialUpdatePrimitive() override;
  void OnDrawPrimitive() override;
  void OnDrawCalc(char isActive) override;

  // m_lastKey, the key held last frame: 0 up, 1 down, 14 the mouse's OK button, -1 none.
  s16 m_rate = 1;
  s8 m_max = 0;
  s8 m_num = 0;
  Callback m_calc = nullptr;

 protected:
  // Down and up step by the rate within 1 and the maximum (each step heard), left gives the
  // maximum and right 1.
  void down() override;
  void up() override;
  void left() override;
  void right() override;
  int number() const override { return m_num; }

 private:
  void set(int n);
};

extern CDuItemCtrl* g_pDuItemCtrl;  // made by DuInit
