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
  // The keys and buttons both dialogs share: down and up (keys, buttons 4 and 5, a click on
  // them) step, left and right (keys, buttons 2 and 3) go to the dialog's ends or digits, OK on
  // button 1 answers the number and cancel answers -1.
  void OnKeyDown(short key, short button) override;

  DURECT m_rect;
  s16 m_lastKey = 0;
  s16 m_multNeck = kHoldFrames;
  Callback m_call = nullptr;
  void* m_user = nullptr;

 protected:
  virtual void down() = 0;
  virtual void up() = 0;
  virtual void left() = 0;
  virtual void right() = 0;
  virtual int number() const = 0;  // what OK on button 1 answers
};
