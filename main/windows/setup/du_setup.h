// The window framework's start-up and end: DuInit makes the in-game window objects once, in a
// fixed order, and hands the window manager its table; DuEnd deletes them at shutdown.
#pragma once

#include "main/ui/primitive_tbl.h"

// The window table: 260 windows, then the row with an empty id that ends every walk.
inline constexpr int kDuPrimitiveRows = 261;
extern const PRIMITIVE_INFO PrimitiveTBL[kDuPrimitiveRows];

// The spell and ability tables DuInit takes from the loaded resources: entries and their sizes.
inline constexpr int kDuMagicEntries = 512;
inline constexpr int kDuMagicEntrySize = 64;
inline constexpr int kDuAbilityEntries = 767;
inline constexpr int kDuAbilityEntrySize = 48;

void DuInit();
void DuEnd();
