// Logical keys: game code asks for a KEYTYPE with a trigger kind instead of reading the pad.
// Minimal until the key layer with its class levels, keyboard assignments and analog sources
// is built: every key reads the first pad only, on the fixed buttons of docs/input.md.
#pragma once

#include "console/ee/types.h"

// The logical keys read so far by the actors, the camera and the window manager (values as
// the key layer numbers them).
enum KEYTYPE : int {
  KEY_UP = 0,
  KEY_DOWN = 1,
  KEY_RIGHT = 2,
  KEY_LEFT = 3,
  KEY_MOVEHIGH = 4,          // horizontal move axis: left stick x
  KEY_MOVEVERTICAL = 5,      // vertical move axis: left stick y (down positive)
  KEY_CAMERAHIGH = 6,        // right stick x
  KEY_CAMERAVERTICAL = 7,    // right stick y
  KEY_OK = 14,               // confirm: cross
  KEY_CANCEL = 15,           // cancel: circle
  KEY_VIEWSELECT = 16,
  KEY_OBL = 19,              // the platform key: Start
  KEY_AUTORUNLOCK = 28,
  KEY_NOTICE = 48,
  KEY_ZOOMIN = 79,
  KEY_ZOOMOUT = 80,
  KEY_CAMCENTER = 81,
  KEY_SCREENMODE = 86,        // shows and hides the menus: Select
  KEY_MOUSEOK = 139,          // mouse buttons: no mouse is read yet
  KEY_MOUSECANCEL = 140,
  KEY_MSGLINESUB = 149,       // drops a line of the main log window: circle
  KEY_MOUSEEXTRA = 150,
  KEY_MOVESHIFT = 156,
  KEY_MAX = 166,
};

// REPT: went down this frame or repeating; JUST: went down this frame; REPTOFF/JUSTOFF: the
// same, then the trigger is consumed for later readers of the frame; KEY: held; JUSTUP: let go
// this frame.
enum TRGTYPE : int { REPT = 0, JUST = 1, REPTOFF = 2, JUSTOFF = 3, KEY = 4, JUSTUP = 5 };

// 1 when `key` is in the `trg` state on the first pad, else 0 (also for keys without a
// button and for an unknown trigger). `pads` and `flag` are not consulted.
char GetKey(unsigned int pads, KEYTYPE key, TRGTYPE trg, int flag);
// The deflection of a stick axis, -1.0 to +1.0 ((axis - 128) / 128 of the pad's axis after
// its dead zone; 0 inside it), 1.0 or 0.0 for a key on a button, 0.0 for any other key.
float GetAnalogKey(unsigned int pads, KEYTYPE key);
// Hides the key's triggers of this frame from later queries. Minimal until the key layer is
// built: the request is counted (KeyProcessedCount) and no query is changed yet.
void KeyProcessed(KEYTYPE key);
int KeyProcessedCount(KEYTYPE key);
// The key level: the classes of keys that may be read now (0xFFFF, every class, at start).
// Minimal until the key layer is built: the level is kept and CanIGetKey answers from it, but
// GetKey does not consult it yet.
void SetKeyLevel(unsigned int level);
unsigned int GetKeyLevel();
// 1 when `classes` and the key level have a bit in common.
char CanIGetKey(unsigned int classes);

// The pad buttons (QePad words) of the stand-in's fixed keys.
inline constexpr u64 kKeyViewSelectButton = 0x0400;  // R3
inline constexpr u64 kKeyAutoRunButton = 0x0004;     // L1
inline constexpr u64 kKeyNoticeButton = 0x0200;      // L3
inline constexpr u64 kKeyMoveShiftButton = 0x0040;   // cross
inline constexpr u64 kKeyZoomInButton = 0x0008;      // R1
inline constexpr u64 kKeyZoomOutButton = 0x0002;     // R2
inline constexpr u64 kKeyCamCenterButton = 0x0001;   // L2
inline constexpr u64 kKeyOkButton = 0x0040;          // cross
inline constexpr u64 kKeyCancelButton = 0x0020;      // circle
inline constexpr u64 kKeyOblButton = 0x0800;         // Start
inline constexpr u64 kKeyScreenModeButton = 0x0100;  // Select
