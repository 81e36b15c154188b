// The USB keyboard's emulation of the pad, its analog sources and the user-assignable key
// codes: the emulation rows and the first keyboard assignment of the shortcut keys.
#pragma once

#include "console/ee/types.h"

// One row of keyboardEmuTable: while its key is held (and its conditions hold) it sets the
// pad bits emuPad.
struct EMULOADSET {
  u8 emu_dikcode;   // key code; 0 = row unassigned
  u8 emu_ctrlcode;  // modifier condition: 0, 1 Ctrl, 2 Alt, 4 Shift, 8 none held, 7 always
  u8 emu_phase;     // 4 always, 5 only with an active window, 6 only without one
  u64 emuPad;       // the pad bits the key sets; 0 ends the table
};
inline constexpr int kEmuRows = 40;  // rows 0-39; row 40 ends the table

// The pad bits the keyboard emulates this frame, ORed into the first pad's held word before
// its triggers are derived; forces the stick axes of the rows' stick bits. 0 while text input
// is open, in the lobby, while a key-assignment window is open or without a keyboard object.
u64 GetEmuKeydata();
// The key code of emulation row `row` (0 outside rows 0-39); setting it to 0 unassigns the
// row. Rows outside 0-39 are ignored.
u8 GetVkcode(char row);
void SetVkcode(char row, unsigned char code);
// The key code of the first assignment word of `key` (0 outside the table); setting one makes
// the word 0x1000 + code (fires with Ctrl or Alt while shortcuts are enabled), 0 clears it.
u8 GetShortcutVkcode(short key);
void SetShortcutVkcode(short key, unsigned char code);
// Whether Ctrl/Alt shortcuts (condition 0x1000) may fire; 1 at start.
char IsEnableShortcut();
void SetEnableShortcut(char on);

// The keyboard axis reader: NuKeyboard::getAnalog(kind) (kinds 7 and 8 read as 1 and 2), or,
// when that is 0.0, the movement keys for kinds 1 and 2.
float getKeyboard(unsigned int kind);
float getKeyboardNumH();
float getKeyboardNumV();
float getKeyboardNumH_NOMOUSE();
float getKeyboardNumV_NOMOUSE();
float getKeyboardShiftH();
// Camera X and Y that yield the arrow keys to an active window.
float getKeyboardDirHNoMenu();
float getKeyboardDirVNoMenu();
// Camera X while the map window (and not the map list) is open.
float getKeyboardDirHMap();
// +1.0 while KEY_MAPZOOMIN is held, else -1.0 while KEY_MAPZOOMOUT is, else 0.0; and negated.
float getKeyboardZoom();
float getKeyboardZoomInverted();
