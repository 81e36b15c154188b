// The mouse front end: per-frame events from the USB mouse to the window framework.
#include "main/core/mouse.h"

#include "main/platform/sys/kv_services.h"

QeMouseListener* g_pDuMouse = nullptr;
QeMouse* mouse = nullptr;

namespace {
// The screen's ranges: positions 0-512 by 0-448, wheel count 1-50. The wheel count starts
// at its rest value 8, so that the first movement is not read as a turn from 0.
int openMouse() {
  int id = kvMouseOpen(0, 512, 0, 448, 1, 50);
  kvMouseSetWheelStatus(id, 8);
  return id;
}
}  // namespace

QeMouse::QeMouse() { Init(); }
QeMouse::~QeMouse() { kvMouseClose(mouse_id); }

int QeMouse::Init() {
  x = y = 0;
  is_active = 0;
  mouse_id = openMouse();
  return mouse_id;
}

void QeMouse::VuzSuspend() { kvMouseClose(mouse_id); }
void QeMouse::VuzResume() { mouse_id = openMouse(); }

void QeMouse::Idle() {
  if (kvMouseUpdate(mouse_id) == 0) return;
  is_active = 1;
  u32 b = static_cast<u32>(kvMouseGetButton(mouse_id));
  just = b & ~button;
  just_up = ~b & button;
  button = b;
  x = static_cast<s16>(kvMouseGetPosX(mouse_id) * 16);
  y = static_cast<s16>(kvMouseGetPosY(mouse_id) * 16);
  right_down = (b & 2) != 0;
  left_down = (b & 1) != 0;
  QePoint movement{kvMouseGetDiffX(mouse_id), kvMouseGetDiffY(mouse_id)};
  int wheel = kvMouseGetWheelStatus(mouse_id);
  if (g_pDuMouse) g_pDuMouse->OnMouseMove(movement, wheel);
  kvMouseSetWheelStatus(mouse_id, 8);
  if (!g_pDuMouse) return;
  if (just & 1) g_pDuMouse->OnLButtonDown();
  if (just_up & 1) g_pDuMouse->OnLButtonUp();
  if (just & 2) g_pDuMouse->OnRButtonDown();
  if (just_up & 2) g_pDuMouse->OnRButtonUp();
  if (just & 4) g_pDuMouse->OnMButtonDown();
  if (just_up & 4) g_pDuMouse->OnMButtonUp();
}

void QeOpenMouse() {
  kvMouseInitAPI();
  mouse = new QeMouse;
}

void QeCloseMouse() {
  delete mouse;
  mouse = nullptr;
  kvMouseUninitAPI();
}

void QeIdleMouse() {
  if (g_pDuMouse) g_pDuMouse->ReptCalc();
  if (mouse) mouse->Idle();
}
