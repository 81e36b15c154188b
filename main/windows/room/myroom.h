// The player's room controllers (minimal until the room is built).
#pragma once

#include "console/ee/types.h"
#include "main/windows/room/myroom_exit.h"

// Minimal until the room is built.
class RoMyroom {
 public:
  RoMyroom() = default;
  // The room view of a room map (the developers' "//furniture" makes one for map 254). Minimal
  // until the room is built: notes its map on the host log.
  explicit RoMyroom(int mapNo);
  void SysMove();
  // True when a zone is loaded and its room flag marks the room in use as rented (no room
  // is rented until the room windows are built).
  bool IsRent() const { return false; }
  // The room mode: 0 normal, 1 layout, 2 garden (the window manager opens the main menu only
  // in the normal mode). Minimal until the room is built: always normal.
  s16 m_mode = 0;
  // Switches the room mode (1 layout, 2 garden). Minimal until the room is built: the mode is
  // only kept.
  void ChangeMode(s16 mode) { m_mode = mode; }

  // The door, the job change and the rented-room Pufkin (myroom_exit.h): SysMove steps it
  // first; CheckPufTimer runs each frame; the door actor and the furniture test go into it.
  RoMyroomExit m_exit;
  void SetJobChange(unsigned char main, unsigned char support) { m_exit.SetJobChange(main, support); }
  void StartPufAnm(int kind) { m_exit.StartPufAnm(kind, IsRent()); }
  void CheckPufTimer();
  static void OutYesno(void* user, char yes) { RoMyroomExit::OutYesno(user, yes); }
  static void ExitMyroom() { RoMyroomExit::ExitMyroom(); }
};

extern RoMyroom* g_pRoMyroom;
