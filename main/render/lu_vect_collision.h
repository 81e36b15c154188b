// Line queries and vertical calibration against the maps: what the vertical ground probe
// records for the chip or part it hits. The queries themselves come with the collision
// queries; until then the probe answers "nothing hit".
#pragma once

#include "console/ee/types.h"

class LU_MapLocation;

// The probe's record of its last hit: −1 and null when it hit nothing.
extern s32 last_found_clip_id;
extern LU_MapLocation* last_hit_mld_ptr;
extern s32 last_hit_place;
extern u8 last_hit_chip_name[16];

// Probes downwards (+y) from (x, y, z) over `depth` without region boxes; the height found
// (y when nothing is hit).
float VCalibrate3(float x, float y, float z, float depth);
