// The mouse and keyboard front ends over the platform library's USB mouse and keyboard. The
// mouse is read once a frame and its movement, wheel and button edges go to the window
// framework's mouse object; the keyboard front end only answers whether a common key is held.
#pragma once

#include "console/ee/types.h"

struct QePoint {
  s32 x, y;
};

// What the mouse front end drives: the window framework's mouse object (CDuMouse) takes
// this interface; g_pDuMouse points at it (null: nobody listens).
class QeMouseListener {
 public:
  virtual ~QeMouseListener() = default;
  virtual void ReptCalc() = 0;
  virtual void OnMouseMove(QePoint movement, int wheel) = 0;
  virtual void OnLButtonDown() = 0;
  virtual void OnLButtonUp() = 0;
  virtual void OnRButtonDown() = 0;
  virtual void OnRButtonUp() = 0;
  virtual void OnMButtonDown() = 0;
  virtual void OnMButtonUp() = 0;
};
extern QeMouseListener* g_pDuMouse;

class QeMouse {
 public:
  char is_active = 0;
  char is_show = 0;
  char left_down = 0;
  char right_down = 0;
  char middle_down = 0;
  s16 x = 0, y = 0;  // 1/16 units
  s32 mouse_id = -1;
  u32 mouse_code = 0;
  u32 button = 0;
  u32 just = 0;
  u32 just_up = 0;

  QeMouse();
  ~QeMouse();
  QeMouse(const QeMouse&) = delete;
  QeMouse& operator=(const QeMouse&) = delete;

  int Init();
  void Idle();
  void VuzSuspend();
  void VuzResume();
};
extern QeMouse* mouse;

void QeOpenMouse();
void QeCloseMouse();
void QeIdleMouse();

class QeKbd {
 public:
  static int TestCommonKeyDown(int key);
};
extern int qe_kbd_id;
void QeIdleKbd();
