// The area map's table of maps (one row per zone and floor: scale, ownership flag, picture file
// and the picture's offsets), the conversion of world positions to map units and the grid
// position text ("(H-8)"). Rows: docs/maps.md.
#pragma once

#include "console/ee/types.h"

struct _RO_MAPTBL_DATA {
  u64 mapno;  // (zone << 16) | floor, both as 16-bit values
  s8 type;    // map units per 5 world units: 1, 2 or 4; 0 ends the table
  s8 bit;     // ownership flag 384 + bit; 0: no ownership needed and no grid
  s16 file;   // picture: shape resource file 5312 + file
  s16 offx;   // map-unit x of the picture's left edge
  s16 offy;   // map-unit y of the picture's top edge
};

inline constexpr int kRoMapTblRows = 256;
extern const _RO_MAPTBL_DATA romaptbl[kRoMapTblRows];

// Picture files: an owned map's is kMapPictureBase + file, every other map shows kMapUnowned.
inline constexpr int kMapPictureBase = 5312;
inline constexpr int kMapUnowned = 5522;
// Scenario flag of ownership bit n: kMapOwnFlagBase + n.
inline constexpr int kMapOwnFlagBase = 384;

// The first row of (zone, floor), or -1.
int GetMapIdx(int zone, int floor);

// Map units of a world position (x, z) on a map of scale `type` (1, 2 or 4).
struct MapUnits {
  s16 u, v;
};
MapUnits RoMapUnits(int type, float x, float z);

// "(%c-%d)" of grid coordinates (p, q) into out (at least 16 bytes): column 'A' + (p - 16) / 32,
// row 1 + (q - 16) / 32, truncating.
void RoMapGridText(char* out, s16 p, s16 q);
