// The window framework's mouse: the pointer, its buttons and wheel as the windows read them,
// driven by the mouse front end (main/core/mouse.h) through g_pDuMouse.
#pragma once

#include "console/ee/types.h"
#include "main/core/mouse.h"
#include "main/ui/du_menu_ctrl.h"

// The game-side state of the USB mouse. The front end calls ReptCalc first in each frame,
// then, when the device reports an update, OnMouseMove and the button edges (left down, left
// up, right down, right up, middle down, middle up). Button bits: 1 left, 2 right, 4 middle.
class CDuMouse : public QeMouseListener {
 public:
  // Ticks of the repeat timer: the first repeat 24 after the frame of the press, then every
  // 12; kReptIdle marks a timer that is not running.
  static constexpr float kReptFirst = 24.0f;
  static constexpr float kReptNext = 12.0f;
  static constexpr float kReptIdle = -999.0f;
  // Screen pixels per device count.
  static constexpr float kMoveScale = 2.0f;
  // The chase time a jump to a window sets.
  static constexpr float kJumpChase = 18.0f;

  // At the centre of the window manager's screen rectangle, hidden, no button.
  CDuMouse();
  ~CDuMouse() override = default;
  CDuMouse(const CDuMouse&) = delete;
  CDuMouse& operator=(const CDuMouse&) = delete;

  // Clears the trigger words and runs the repeat timer; nothing in the manager's hide mode.
  void ReptCalc() override;
  // One device movement: the wheel, the pointer shown (outside hide mode, on a real move),
  // the position moved by twice the counts and kept on the screen.
  void OnMouseMove(QePoint diff, int wheel) override;
  void OnLButtonDown() override { buttonDown(1); }
  void OnLButtonUp() override { buttonUp(1); }
  void OnRButtonDown() override { buttonDown(2); }
  void OnRButtonUp() override { buttonUp(2); }
  void OnMButtonDown() override { buttonDown(4); }
  void OnMButtonUp() override { buttonUp(4); }

  // Puts the pointer at `to` (not clamped); a non-zero chase becomes the chase time.
  void SetMousePoint(const tagPOINT& to, float chase);
  // Chase time 18; with an active window whose current instance has a target button, the
  // pointer goes to that button's point.
  void RequestJumpWindow();
  void SetDrawStatus(char on) { m_enableDraw = on; }
  // The key layer tells which kind of input answered a query: 1 a mouse key, 0 another.
  void OnTrgButtons(char isMouse) { m_enableDraw = isMouse ? 1 : 0; }
  // 1 in pointer mode 2 while no event runs; the mode stays 0, so 0.
  char IsLockedByMenu() const;
  // The pointer counts for the windows: shown and no chase running.
  bool IsPointerInUse() const { return m_chaseCursolNeck <= 0.0f && m_enableDraw != 0; }

  tagPOINT m_mousept;               // screen pixels of the manager's screen rectangle
  float m_chaseCursolNeck = 0.0f;   // chase time of a pointer placed by program; 0 after a move
  u8 m_drawID = 0;                  // set by some windows; read by none
  u8 m_mode = 0;                    // pointer mode; nothing sets another value
  char m_enableDraw = 0;            // 1 while the mouse is the input in use
  s16 m_wheel = 0;                  // wheel status of the last device update
  s16 m_button = 0;                 // read by the list windows; never changed
  int m_key = 0;                    // held
  int m_rept = 0;                   // repeating in this frame
  int m_just = 0;                   // pressed in this frame
  int m_just_up = 0;                // released in this frame
  int m_reptbutton = 0;             // the button whose holding repeats (the last pressed); 0 none
  float m_reptneck = kReptIdle;     // repeat timer in ticks
  char m_isTouchScrollBar = 0;
  char m_isNoBeep = 0;              // set by the event message and map windows
  char m_isEnableMoveMode = 1;      // set and cleared by the conquest, map and picture windows

 private:
  void buttonDown(int bit);
  void buttonUp(int bit);
};

// The framework's mouse object behind g_pDuMouse; null while there is none (or while the
// front end drives another listener).
CDuMouse* DuGetMouse();
