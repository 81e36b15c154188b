// What the software keyboards and the palette share: their key-top shape files (the Ysh
// resources "key1", "key3", "key4" and "fep " found by id), one key top drawn plainly, on the
// cursor or pressed, the palette handed the cursor, the window key codes and the key codes of
// the soft-key events, and the window sounds.
#pragma once

#include "console/ee/types.h"

class CDuMenuCtrlData;
class CDuMenuPrimitive;
class QeMenuShapeFile;

// Windows the keyboards place themselves by.
inline constexpr char kNuMacroWindow[] = "menu    macro   ";
inline constexpr char kNuCommentWindow[] = "menu    comment ";

// Window property bits: a window that does not take the cursor (the palette while passive), an
// exclusive window (no configuration opens under it).
inline constexpr u32 kNuPaletteNoCursor = 0x1;
inline constexpr u32 kNuExclusiveWindow = 0x20000;

// Window key codes of the menu key dispatch.
enum NuSoftWindowKey : short {
  kWkDown = 1, kWkUp = 2, kWkRight = 3, kWkLeft = 4, kWkOk = 5, kWkCancel = 6,
  kWkCursorLeft = 10, kWkCursorRight = 11, kWkConvert = 12, kWkModeChange = 15, kWkDecide = 17,
  kWkSupplement = 18, kWkChatResume = 19, kWkBack = 21,
};
// Virtual-key codes the soft-key events carry.
enum NuSoftVirtualKey : unsigned {
  kSkVkBack = 8, kSkVkTab = 9, kSkVkEnter = 13, kSkVkEscape = 27, kSkVkConvert = 28, kSkVkSpace = 32,
  kSkVkLeft = 37, kSkVkUp = 38, kSkVkRight = 39, kSkVkDown = 40,
};
// The windows' system sounds (the framework's table: QeSePlayBeep and QeSePlayClick unless
// replaced).
void NuSoftKeyBeep();
void NuSoftKeyClick();
// The FEP-shift key is held.
bool NuFepShiftHeld();

// The shape file of the Ysh resource with the four-character id; null when there is none.
QeMenuShapeFile* NuFindKeyShapes(const char id[4]);
// Shape `shape` of `file` at (x, y): on the cursor button with ExtraDraw in the highlight colour,
// or, while the window's press is in progress, with its pop (Blur4Draw); elsewhere plainly.
// A missing file or shape draws nothing.
void NuDrawKeyTop(QeMenuShapeFile* file, int shape, int x, int y, CDuMenuCtrlData* window, bool cursor);
// The input-mode palette takes the cursor (its property bit 0x1 cleared, brought to the front);
// false while it is not open.
bool NuPaletteTakeCursor();
