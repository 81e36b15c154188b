// The black-list module: the player's ignore list as the zone server keeps it (source
// "gcblklist"). Its state is GC_ZONE::GcBlack.
#pragma once

#include "console/ee/types.h"

struct GC_ZONE;

struct GC_BLACK_SYS {};

char gcInitBlack();
char gcEndBlack(int mode);

// 1 when the character with the unique number is on the ignore list (minimal until built: no
// one is).
char gcCheckBlackID(u32 UniqueNo);
// The same by name: 1 listed, 0 not listed, 2 while the list has not arrived (minimal until the
// black list is built: the names gcBlackNamesSet gives are listed, no one else; never 2).
char gcCheckBlack(const char* name);
void gcBlackNamesSet(const char* const* names, int count);
