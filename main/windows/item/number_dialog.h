// What the money entry ("menu    moneyctr") and the quantity selector ("menu    itemctrl")
// share: the callback that hears the answer at most once, the window's rectangle and the state
// of a held key that steps the number. Behaviour: docs/windows.md, "Money and quantity".
#pragma once

#include "console/ee/types.h"
#include "main/ui/du_menu_data.h"
#include "main/ui/du_primitive.h"

class DuNumberDialog : public CDuMenuPrimitive {
 public:
  using Callback = void (*)(int result, void* user);
  static constexpr s16 kHoldFrames = 60;  // a key held this long steps faster

  // Calls back once with the result (when a callback is set) and destroys the window.
  void Close(int result);
  // Destroys the window without calling back.
  void Close();

  void OnUpdatePrimitive() override;

  DURECT m_rect;
  s16 m_lastKey = 0;
  s16 m_multNeck = kHoldFrames;
  Callback m_call = nullptr;
  void* m_user = nullptr;
};
