// The search results' name lists. Minimal until the search client is built: the race names
// only (TzWCaRacePrintName).
#pragma once

#include "console/ee/types.h"

// The display name of race row (race mod 16); the language does not change it (callers pass 0).
const char* TzWCaRacePrintName(u16 lang, u16 race);
