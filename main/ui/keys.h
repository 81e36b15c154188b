// Logical keys: game code and windows ask for a KEYTYPE with a trigger kind instead of reading
// the pad, the USB keyboard or the mouse. Four fixed tables bind every key to a class, a pad
// predicate, up to three keyboard assignments and two analog sources (docs/input.md).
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

// 1 when `key` is in the `trg` state on the pad, the keyboard or the mouse, else 0. `level`
// and `column` are not consulted: the key level set by SetKeyLevel decides which classes
// answer. A key outside KEY_UP..KEY_MAPZOOMOUT, or an unknown trigger, answers 0.
char GetKey(unsigned int level, KEYTYPE key, TRGTYPE trg, int column);
// The key's analog value, -1.0 to +1.0: the larger in magnitude of its pad source and its
// keyboard source (the keyboard's on a tie). `level` is not consulted.
float GetAnalogKey(unsigned int level, KEYTYPE key);
// Hides every trigger (all but KEY) from later queries until ResetVirtualKey; `key` is only
// counted (KeyProcessedCount, for diagnostics).
void KeyProcessed(KEYTYPE key);
int KeyProcessedCount(KEYTYPE key);
// The key level: the classes of keys that may be read now (0xFFFF, every class, at start).
void SetKeyLevel(unsigned int level);
unsigned int GetKeyLevel();
// 1 when `classes` and the key level have a bit in common.
char CanIGetKey(unsigned int classes);
// Clears the frame's key consumption (once a frame, before the field input control).
void ResetVirtualKey();
// Stores the event lock flag and returns it; no query reads it.
char EventLock(char on);
int EventLocked();
// Clears the first pad's triggers, repeat and sticks (QePad::Clear); held buttons stay.
void KeyClear();

// The key classes (keykind) the callers name.
inline constexpr unsigned int kKeyClassTarget = 0x0001;
inline constexpr unsigned int kKeyClassChat = 0x0002;
inline constexpr unsigned int kKeyClassMenu = 0x0004;
inline constexpr unsigned int kKeyClassMove = 0x0008;
inline constexpr unsigned int kKeyClassCamera = 0x0010;
inline constexpr unsigned int kKeyClassTrans = 0x0020;
inline constexpr unsigned int kKeyClassWindow = 0x003E;
inline constexpr unsigned int kKeyClassArrange = 0x0040;
// A key's class; 0 (never readable) outside the table.
u16 GetKeyKind(KEYTYPE key);
// The keyboard assignment word `slot` (0 to 2) of a key: the key code in the low byte, the
// conditions in the high byte; 0 for none, and outside the table.
u16 GetKeyAssign(KEYTYPE key, int slot);

// The pad words' buttons (QePad bits) and the emulation-only bits.
inline constexpr u64 kPadL2 = 0x0001, kPadR2 = 0x0002, kPadL1 = 0x0004, kPadR1 = 0x0008;
inline constexpr u64 kPadRUp = 0x0010, kPadRRight = 0x0020, kPadRDown = 0x0040, kPadRLeft = 0x0080;
inline constexpr u64 kPadSelect = 0x0100, kPadL3 = 0x0200, kPadR3 = 0x0400, kPadStart = 0x0800;
inline constexpr u64 kPadUp = 0x1000, kPadRight = 0x2000, kPadDown = 0x4000, kPadLeft = 0x8000;
inline constexpr u64 kPadZoomBit = 1ull << 27;  // zoom in
inline constexpr u64 kPadFadeBit = 1ull << 28;  // zoom out
inline constexpr u64 kPadWalkBit = 1ull << 29;
inline constexpr u64 kPadShotBit = 1ull << 30;  // screen shot

// The pad buttons that answer some keys (confirm and cancel as for any language but
// Japanese, the default while no language hook is installed).
inline constexpr u64 kKeyViewSelectButton = kPadR3;
inline constexpr u64 kKeyAutoRunButton = kPadL1;
inline constexpr u64 kKeyNoticeButton = kPadL3;
inline constexpr u64 kKeyMoveShiftButton = kPadRRight;  // cancel
inline constexpr u64 kKeyZoomInButton = kPadZoomBit;
inline constexpr u64 kKeyZoomOutButton = kPadFadeBit;
inline constexpr u64 kKeyOkButton = kPadRDown;          // confirm
inline constexpr u64 kKeyCancelButton = kPadRRight;     // cancel
inline constexpr u64 kKeyOblButton = kPadStart;
inline constexpr u64 kKeyScreenModeButton = kPadSelect;
inline constexpr u64 kKeyMainMenuButton = kPadRLeft;

// The confirm and cancel buttons of the application's language: R-right and R-down in
// Japanese, exchanged in any other language.
u64 KeyConfirmButton();
u64 KeyCancelButton();

// Pad predicates of the first pad: 1 when the button's bit is in the trigger's word
// (REPTOFF/JUSTOFF then take it out of just, just_up and rept).
char isLUp(TRGTYPE trg);
char isLDown(TRGTYPE trg);
char isLRight(TRGTYPE trg);
char isLLeft(TRGTYPE trg);
char isRUp(TRGTYPE trg);
char isRRight(TRGTYPE trg);  // the confirm button
char isRDown(TRGTYPE trg);   // the cancel button
char isRLeft(TRGTYPE trg);
char isL1(TRGTYPE trg);
char isL2(TRGTYPE trg);
char isL3(TRGTYPE trg);
char isR1(TRGTYPE trg);
char isR2(TRGTYPE trg);
char isR3(TRGTYPE trg);
char isSelect(TRGTYPE trg);
char isStart(TRGTYPE trg);
char isScreenShot(TRGTYPE trg);
char isKeyZoom(TRGTYPE trg);
char isKeyFade(TRGTYPE trg);
char isKeyWalk(TRGTYPE trg);
// Left stick up, else down; right, else left.
char isALHigh(TRGTYPE trg);
char isALVertical(TRGTYPE trg);
// L1 then L3; R1 then R3; L2, L3, R2, R3 (each tested only while those before answered 1).
char isL13(TRGTYPE trg);
char isR13(TRGTYPE trg);
char isL23R23(TRGTYPE trg);
// R-up held, then L2 (R2).
char isWindowUp(TRGTYPE trg);
char isWindowDown(TRGTYPE trg);
// JUST only: a button other than the directions went down.
char isAny(TRGTYPE trg);
// The mouse buttons (bits 1, 2, 4 of the mouse object's words); 0 without the mouse object.
char isMouseLButton(TRGTYPE trg);
char isMouseRButton(TRGTYPE trg);
char isMouseMButton(TRGTYPE trg);
// One keyboard key code in the trigger's state; 0 without the keyboard object.
char isKeyboard(unsigned int code, TRGTYPE trg);

// Pad analog sources: sticks (axis - 128) / 128, the direction pad +1/-1 (up or right
// positive), buttons 1.0 while held, the mouse buttons 0.0.
float getlh();
float getlv();
float getrh();
float getrv();
float getdh();
float getdv();
float getLUp();
float getLDown();
float getLRight();
float getLLeft();
float getRUp();
float getRRight();
float getRDown();
float getRLeft();
float getL1();
float getL2();
float getL3();
float getR1();
float getR2();
float getR3();
float getStart();
float getSelect();
float getMouseL();
float getMouseR();
float getMouseM();

// What the key layer answers without the layers above it (a test, a tool): the language is
// LANGUAGE_ALL (0) and the zone is reachable.
namespace du_key_default {
inline int languageAll() { return 0; }
inline bool reachable() { return false; }
}  // namespace du_key_default

// What the key layer asks of the layers above the window framework. The language and the
// reachability start at their du_key_default answers and are called without a test; the others
// start empty and are called the same way. Start-up installs them all (VmInstallKeyHooks), and
// its check names a slot still at its start value.
struct DuKeyHooks {
  int (*language)() = du_key_default::languageAll;  // the application's LANGUAGE
  // The zone connection is marked unreachable.
  bool (*network_unreachable)() = du_key_default::reachable;
  bool (*shortcut_assigned)(u8 code) = nullptr;  // isShortcutAssined
  bool (*map_window_open)() = nullptr;      // the map window has an open instance
  bool (*map_list_window_open)() = nullptr; // the map list window has one
  // The keyboard or shortcut settings window is shown (the settings windows): no emulation.
  bool (*keyboard_settings_open)() = nullptr;
};
void DuKeySetHooks(const DuKeyHooks& hooks);
const DuKeyHooks& DuKeyGetHooks();
// The application's language as the hooks answer it (LANGUAGE_ALL until installed).
int DuKeyLanguage();
