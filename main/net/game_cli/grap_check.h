// The game client's check of a character's graphics table, as the lobby and the zone hand
// tables to the character set-up.
#pragma once

#include "console/ee/types.h"

// The graphics table of a character: entry 0 the face (bits 0 to 7) and race (bits 8 to 15),
// entries 1 to 8 the equipment words of graphics slots 1 to 8 (slot in bits 12 to 15, model
// in bits 0 to 11).
inline constexpr int kGrapTblSize = 9;

// Checks a graphics table and corrects it in place: a face of 32 or more becomes 0, a race
// outside 1 to 31 becomes 1, and a slot word whose slot bits are not its own or whose model is
// not below the slot's limit (512 for slots 6 and 7, else 256) becomes model 0 of its slot.
// Each correction is printed through the network side's error print, except a slot word of 0
// (nothing recorded), which takes its slot's model 0 silently. 1 when the table was left as
// it was, 0 when something was corrected.
int gpGrapCheck(u16 tbl[kGrapTblSize]);
