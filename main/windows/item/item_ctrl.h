// The quantity selector ("menu    itemctrl"): a number from 1 to a maximum for a callback,
// stepped by the direction keys, by ten once a key has been held for a second. The number and
// the maximum are signed 8-bit: a larger maximum is taken as 127. Behaviour: docs/windows.md,
// "Money and quantity".
#pragma once

#include "console/ee/types.h"
#include "main/ui/du_menu_data.h"
#include "main/ui/du_primitive.h"

inline constexpr char kItemCtrlMenuId[] = "menu    itemctrl";

class CDuItemCtrl : public CDuMenuPrimitive {
 public:
  using Callback = void (*)(int result, void* user);
  static constexpr s8 kMaxNumber = 127;
  static constexpr s16 kHoldFrames = 60;

  // Max 0: nothing. Max 1: calls back at once with num (no window). Otherwise stores the values
  // (num and max within 1 to 127) and creates the window. `calc` hears every step of the up and
  // down keys.
  void Open(int num, int max, Callback call, void* user, Callback calc);
  // Calls back once with the result (when a callback is set) and destroys the window.
  void Close(int result);
  // Destroys the window without calling back.
  void Close();

  void OnInitialUpdatePrimitive() override;
  void OnUpdatePrimitive() override;
  void OnDrawPrimitive() override;
  void OnKeyDown(short key, short button) override;
  void OnDrawCalc(char isActive) override;

  DURECT m_rect;
  s16 m_lastKey = 0;  // held last frame: 0 up, 1 down, 14 the mouse's OK button, -1 none
  s16 m_multNeck = kHoldFrames;
  s16 m_rate = 1;
  s8 m_max = 0;
  s8 m_num = 0;
  Callback m_call = nullptr;
  Callback m_calc = nullptr;
  void* m_user = nullptr;

 private:
  void down();
  void up();
  void set(int n);
};

extern CDuItemCtrl* g_pDuItemCtrl;  // made by DuInit
