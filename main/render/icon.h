// The icon list the windows draw and the message window's set-up (minimal until the
// windows are built: the list holds no icons).
#pragma once

class QeIcon {
 public:
  // Marks every icon of the list as not drawn, once a frame.
  static void SysIdle();
  static int total;  // icons of the list
  static int drawn;  // those drawn this frame
};

class QeMsgZur {
 public:
  // Sets up the message window; the window framework's start-up creates the message
  // store itself until the window exists.
  static void SysInit();
};
