// The window framework's mouse: the pointer, its buttons and wheel as the windows read them,
// driven by the mouse front end (main/core/mouse.h) through g_pDuMouse.
#pragma once

#include "console/ee/types.h"
#include "main/core/mouse.h"
#include "main/ui/du_menu_ctrl.h"

// The framework's mouse object, which the mouse front end drives through g_pDuMouse (declared
// with the front end). Minimal until the pointer is built: it takes the events and does
// nothing with them; the pointer's point (screen pixels) stays where it was put.
class CDuMouse : public QeMouseListener {
 public:
  tagPOINT m_mousept;
  float m_chaseCursolNeck = 0.0f;  // pointer-chase time of a pointer placed by program
  char m_enableDraw = 0;  // 1 while the mouse is the input in use (the pointer counts as shown)
  // The buttons (bit 1 left, 2 right, 4 middle): held, repeating, pressed and released in this
  // frame. The logical keys read and consume them.
  int m_key = 0;
  int m_rept = 0;
  int m_just = 0;
  int m_just_up = 0;
  // A logical key answered: 1 for a mouse key (shows the pointer), 0 for any other (hides it).
  void OnTrgButtons(char isMouse) { m_enableDraw = isMouse ? 1 : 0; }
  // Puts the pointer at `to` (not clamped); a non-zero chase becomes the chase time.
  void SetMousePoint(const tagPOINT& to, float chase) {
    m_mousept = to;
    if (chase != 0.0f) m_chaseCursolNeck = chase;
  }
  void ReptCalc() override {}
  void OnMouseMove(QePoint movement, int wheel) override {
    (void)movement;
    (void)wheel;
  }
  void OnLButtonDown() override {}
  void OnLButtonUp() override {}
  void OnRButtonDown() override {}
  void OnRButtonUp() override {}
  void OnMButtonDown() override {}
  void OnMButtonUp() override {}
};
