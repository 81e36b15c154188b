// The platform library's software keyboard: a grid of keys driven by the pad and the mouse,
// whose key tops (hiragana, katakana, letters, symbols and compact forms) switch, and which types
// through the input-method manager within the caller's input restrictions. Drawing is the
// caller's. Layout tables of ours: docs/input-method.md, "The software keyboard".
#pragma once

#include "console/ee/types.h"

using kvSkbEventFunc = void (*)(int event, int first, int second);

// Key-top types.
enum : int {
  kvSkbHiragana = 0,
  kvSkbKatakana = 1,
  kvSkbAlphabet = 2,
  kvSkbSymbol = 3,
  kvSkbCompactKana = 4,
  kvSkbCompactAlphabet = 5,
  kvSkbTypes = 6,
};

void kvSkbInit(kvSkbEventFunc callback);
void kvSkbUnInit();
void kvSkbSwitch(int on);
int kvSkbIsActive();
int kvSkbGetKeyBoardTypeId();
// Sets the type, or the next allowed one in the cycle; the type set.
int kvSkbSetKeyBoardTypeId(int type);
// The input method's state for the type, and event 1 with the type.
void kvSkbKeyTopChange(int type);
// The pad's held and newly pressed button bits.
void kvSkbKeyPushed(int reserved, u16 held, u16 pressed);
// Types the key at `position` (1 on); event 5 when the restrictions refuse it.
int kvSkbPushed(int position);
void kvSkbMouseMoved(int position);
void kvSkbMousePressed(int position);

int kvSkbGetCursorPos();
u16 kvSkbCursorPosToCharSjis(int position);
u8 kvSkbCursorPosToCharAscii(int position);
int kvSkbCursorPosToVirtualKey(int position);
int kvSkbIsCompact();
int kvSkbPositions(int type);  // keys of the type's grid

// Drawing: the colour of the key at `position` on the current key tops (GS RGBA, red in the low
// byte; 0 no key): the cursor's key, a control key, a key the restrictions refuse, or the type's
// character colour.
u32 kvSkbGetKeytopColor(int position);
// Key images (docs/input-method.md): the Enter button's (Enter on Japanese key tops, space on
// English ones, 0 when refused), the key-top change button's (the mode image of the next allowed
// type) and the mode image of key-top button 0-3 (greyed when its type has no allowed key).
constexpr int kvSkbImageNone = 0;
constexpr int kvSkbImageEnter = 1;
constexpr int kvSkbImageSpace = 2;
constexpr int kvSkbImageMode = 16;     // + the key-top type
constexpr int kvSkbImageModeOff = 32;  // + the key-top type, refused
int kvSkbGetKeyImageReturn();
int kvSkbGetKeyImageChange();
int kvSkbGetKeyImageKeytopMode(int button);
// What a caller needs to draw a key-top type's grid; the compact types scroll four lines of
// their syllabary over `lines` (the scroll rows are rows 1 to scrollRows).
struct kvSkbKeytopData {
  s32 type;
  s32 columns, rows;
  s32 scrollRows;  // 0 on the full grids
  s32 scroll;      // the first line shown
  s32 lines;       // lines of keys the scroll rows look over
  s32 imeOn, katakana;
};
int kvSkbGetKeytopData(int type, kvSkbKeytopData* data);  // 1, or 0 for no such type

// Input restrictions.
void kvSkbSetInputEnableAll();
void kvSkbSetInputDisableAll();
int kvSkbSetInputEnableAscii(int low, int high);  // 0 when the 20 ranges are used or out of range
int kvSkbSetInputEnableSjis(int low, int high);
int kvSkbSetInputEnableControlKey(int key, int on);  // keys 76-90
// Whether the key (76-90) or the character may be typed on key tops of `type`.
int kvSkbCheckRegulation(int key, u16 character, int type);
int kvSkbCheckRegulationForKeytop(int type);  // any key of the type allowed

void kvSkbSetConvertShortCut(int key);  // 28 or 116
void kvSkbBackupWnnStatus();
void kvSkbRestoreWnnStatus();
void kvSkbCloseSoftkey();

void kvSkbResetForTest();
