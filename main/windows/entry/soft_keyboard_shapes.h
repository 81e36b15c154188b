// What the software keyboards and the palette share: their key-top shape files (the Ysh
// resources "key1", "key3", "key4" and "fep " found by id), one key top drawn plainly, on the
// cursor or pressed, and the palette handed the cursor.
#pragma once

#include "console/ee/types.h"

class CDuMenuCtrlData;
class CDuMenuPrimitive;
class QeMenuShapeFile;

// The shape file of the Ysh resource with the four-character id; null when there is none.
QeMenuShapeFile* NuFindKeyShapes(const char id[4]);
// Shape `shape` of `file` at (x, y): on the cursor button with ExtraDraw in the highlight colour,
// or, while the window's press is in progress, with its pop (Blur4Draw); elsewhere plainly.
// A missing file or shape draws nothing.
void NuDrawKeyTop(QeMenuShapeFile* file, int shape, int x, int y, CDuMenuCtrlData* window, bool cursor);
// The input-mode palette takes the cursor (its property bit 0x1 cleared, brought to the front);
// false while it is not open.
bool NuPaletteTakeCursor();
