// Logical keys: game code asks for a KEYTYPE with a trigger kind instead of reading the pad.
// Minimal until the key layer with its class levels, keyboard assignments and analog sources
// is built: every key reads the first pad only, on the fixed buttons of docs/input.md.
#pragma once

#include "console/ee/types.h"

// The logical keys (values as the key layer numbers them; 29 and 35 have no name, 19 and 25
// two names each).
enum KEYTYPE : int {
  KEY_NULL = -1,
  KEY_UP = 0,
  KEY_DOWN = 1,
  KEY_RIGHT = 2,
  KEY_LEFT = 3,
  KEY_MOVEHIGH = 4,
  KEY_MOVEVERTICAL = 5,
  KEY_CAMERAHIGH = 6,
  KEY_CAMERAVERTICAL = 7,
  KEY_MENUHIGH = 8,
  KEY_MENUVERTICAL = 9,
  KEY_TARGETHIGH = 10,
  KEY_TARGETVERTICAL = 11,
  KEY_TARGET = 12,
  KEY_DO = 13,
  KEY_OK = 14,
  KEY_CANCEL = 15,
  KEY_VIEWSELECT = 16,
  KEY_OPTION = 17,
  KEY_MODE = 18,
  KEY_OBL = 19,
  KEY_SUPPLEMENT = 19,
  KEY_CHAT = 20,
  KEY_WINDOWUP = 21,
  KEY_SHORTCUT1 = 22,
  KEY_WINDOWDOWN = 23,
  KEY_SHORTCUT2 = 24,
  KEY_MAINMENU = 25,
  KEY_SOFTSHIFT = 25,
  KEY_USERMACRO = 26,
  KEY_DISPLAYMODE = 27,
  KEY_AUTORUNLOCK = 28,
  // 29 has no name
  KEY_DECIDE = 30,
  KEY_SK_BACK = 31,
  KEY_PAGEUP = 32,
  KEY_PAGEDOWN = 33,
  KEY_TRANS = 34,
  // 35 has no name
  KEY_SOFTKEY = 36,
  KEY_CSK_MODECHANGE = 37,
  KEY_CSK_OFF = 38,
  KEY_TARGETUP = 39,
  KEY_TARGETDOWN = 40,
  KEY_TARGETRIGHT = 41,
  KEY_TARGETLEFT = 42,
  KEY_MENUUP = 43,
  KEY_MENUDOWN = 44,
  KEY_MENURIGHT = 45,
  KEY_MENULEFT = 46,
  KEY_CHATRESUME = 47,
  KEY_NOTICE = 48,
  KEY_ARRANGE_UP = 49,
  KEY_ARRANGE_DOWN = 50,
  KEY_ARRANGE_RIGHT = 51,
  KEY_ARRANGE_LEFT = 52,
  KEY_FEPSHIFT = 53,
  KEY_SHORTCUT_E = 54,
  KEY_SHORTCUT_R = 55,
  KEY_SHORTCUT_T = 56,
  KEY_SHORTCUT_I = 57,
  KEY_SHORTCUT_P = 58,
  KEY_SHORTCUT_A = 59,
  KEY_SHORTCUT_S = 60,
  KEY_SHORTCUT_H = 61,
  KEY_SHORTCUT_L = 62,
  KEY_SHORTCUT_C = 63,
  KEY_SHORTCUT_V = 64,
  KEY_SHORTCUT_M = 65,
  KEY_SHORTCUT_ENTER = 66,
  KEY_SHORTCUT_NUMENTER = 67,
  KEY_CAMP = 68,
  KEY_WALK = 69,
  KEY_TARGETP1 = 70,
  KEY_TARGETP2 = 71,
  KEY_TARGETP3 = 72,
  KEY_TARGETP4 = 73,
  KEY_TARGETP5 = 74,
  KEY_TARGETP6 = 75,
  KEY_TARGETSELF = 76,
  KEY_TARGETNPC = 77,
  KEY_TARGETPC = 78,
  KEY_ZOOMIN = 79,
  KEY_ZOOMOUT = 80,
  KEY_CAMCENTER = 81,
  KEY_PARTY1 = 82,
  KEY_PARTY2 = 83,
  KEY_PARTY3 = 84,
  KEY_SCREENSHOT = 85,
  KEY_SCREENMODE = 86,
  KEY_ORBILANE = 87,
  KEY_SHORTCUT_0 = 88,
  KEY_SHORTCUT_1 = 89,
  KEY_SHORTCUT_2 = 90,
  KEY_SHORTCUT_3 = 91,
  KEY_SHORTCUT_4 = 92,
  KEY_SHORTCUT_5 = 93,
  KEY_SHORTCUT_6 = 94,
  KEY_SHORTCUT_7 = 95,
  KEY_SHORTCUT_8 = 96,
  KEY_SHORTCUT_9 = 97,
  KEY_SHORTCUT_A_0 = 98,
  KEY_SHORTCUT_A_1 = 99,
  KEY_SHORTCUT_A_2 = 100,
  KEY_SHORTCUT_A_3 = 101,
  KEY_SHORTCUT_A_4 = 102,
  KEY_SHORTCUT_A_5 = 103,
  KEY_SHORTCUT_A_6 = 104,
  KEY_SHORTCUT_A_7 = 105,
  KEY_SHORTCUT_A_8 = 106,
  KEY_SHORTCUT_A_9 = 107,
  KEY_SHORTCUT_C_0 = 108,
  KEY_SHORTCUT_C_1 = 109,
  KEY_SHORTCUT_C_2 = 110,
  KEY_SHORTCUT_C_3 = 111,
  KEY_SHORTCUT_C_4 = 112,
  KEY_SHORTCUT_C_5 = 113,
  KEY_SHORTCUT_C_6 = 114,
  KEY_SHORTCUT_C_7 = 115,
  KEY_SHORTCUT_C_8 = 116,
  KEY_SHORTCUT_C_9 = 117,
  KEY_MACRO_ONE = 118,
  KEY_MACRO_TWO = 119,
  KEY_WINDOWCHANGE = 120,
  KEY_MAPHIGH = 121,
  KEY_MAPVERTICAL = 122,
  KEY_MAPSCALEHIGH = 123,
  KEY_MAPSCALEVERTICAL = 124,
  KEY_MAPSCALERESET = 125,
  KEY_MAPNOTICE = 126,
  KEY_SHORTCUT_J = 127,
  KEY_SHORTCUT_W = 128,
  KEY_SHORTCUT_D = 129,
  KEY_SHORTCUT_G = 130,
  KEY_SHIFTLR = 131,
  KEY_NEXTTARGET = 132,
  KEY_SK_CURSOL_R = 133,
  KEY_SK_CURSOL_L = 134,
  KEY_ANYKEY = 135,
  KEY_SHORTCUT_SLASH = 136,
  KEY_MACRO_PAD_ONE = 137,
  KEY_MACRO_PAD_TWO = 138,
  KEY_MOUSEOK = 139,
  KEY_MOUSECANCEL = 140,
  KEY_ARRANGE_SPINL = 141,
  KEY_ARRANGE_SPINR = 142,
  KEY_ARRANGE_OK = 143,
  KEY_ARRANGE_CANCEL = 144,
  KEY_TARGETOK = 145,
  KEY_TARGETCANCEL = 146,
  KEY_MENUOK = 147,
  KEY_MENUCANCEL = 148,
  KEY_MSGLINESUB = 149,
  KEY_MOUSEEXTRA = 150,
  KEY_PREVTARGET = 151,
  KEY_USERFILE_A = 152,
  KEY_USERFILE_B = 153,
  KEY_USERFILE_C = 154,
  KEY_USERFILE_D = 155,
  KEY_MOVESHIFT = 156,
  KEY_MAPPOINTHIGH = 157,
  KEY_MAPPOINTVERTICAL = 158,
  KEY_SHORTCUT_B = 159,
  KEY_MOVEUP = 160,
  KEY_MOVEDOWN = 161,
  KEY_MOVELEFT = 162,
  KEY_MOVERIGHT = 163,
  KEY_MAPZOOMIN = 164,
  KEY_MAPZOOMOUT = 165,
  KEY_END = 166,
  KEY_MAX = KEY_END,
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
// Drops every key's triggers of this frame (a target cancel). Minimal until the key layer is
// built: counted (KeyClearCount).
void KeyClear();
int KeyClearCount();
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

// Clears the frame's key consumption (once a frame, before the field input control).
void ResetVirtualKey();
// Locks (1) or unlocks (0) key input for an event. Minimal until the key layer is built: the
// state is kept (EventLocked) and nothing reads it yet.
void EventLock(int on);
int EventLocked();
