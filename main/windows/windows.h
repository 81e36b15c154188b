// Widgets and game windows: the entry points start-up and the frame loop call (minimal
// until built).
#pragma once

void RoInit();        // every window object of the widget set
void RoCommonInit();  // the shared menu-shape files

class RoMyroom {
 public:
  void SysMove();
  // True when a zone is loaded and its room flag marks the room in use as rented (no room
  // is rented until the room windows are built).
  bool IsRent() const { return false; }
};
class RoMyroom2 {
 public:
  void SysMove();
};
extern RoMyroom* g_pRoMyroom;

// The developers' debug modes (the setting debug_modes, 0 without it): RoIsDebug(bit) is true
// when that bit is set.
void RoSetDebugModes(unsigned int modes);
bool RoIsDebug(int bit);
extern RoMyroom2* g_pRoMyroom2;
