#include "main/windows/map/map_table.h"

#include <cstdio>

namespace {

constexpr u64 key(int zone, int floor) {
  return static_cast<u64>(static_cast<s64>(static_cast<s32>(((zone & 0xFFFF) << 16) | (floor & 0xFFFF))));
}

constexpr _RO_MAPTBL_DATA row(int zone, int floor, int type, int bit, int file, int offx, int offy) {
  return {key(zone, floor), static_cast<s8>(type), static_cast<s8>(bit), static_cast<s16>(file),
          static_cast<s16>(offx), static_cast<s16>(offy)};
}

// The world's rows: the known ones, our sample zone's, then filler rows of the remaining
// towns and fields up to the last row (zone 4, floor 3). The 256th row ends the table.
struct Table {
  _RO_MAPTBL_DATA r[kRoMapTblRows] = {};
  constexpr Table() {
    int n = 0;
    r[n++] = row(100, 0, 1, 1, 1, -312, -248);
    // The sample zone: a type-4 map (its ground of 256 world units is 205 map units across)
    // of 512 x 512 map units centred on the world origin.
    r[n++] = row(101, 0, 4, 2, 2, -256, -256);
    r[n++] = row(101, 1, 4, 2, 3, -256, -256);
    r[n++] = row(140, 1, 2, 20, 28, -272, -336);
    r[n++] = row(140, 15, 2, 20, 29, -272, -336);
    for (int f = 4; f <= 9; ++f) r[n++] = row(157, f, 4, 30, 40 + f, -256, -256);
    for (int z = 220; z <= 228; ++z) r[n++] = row(z, 0, 2, 0, 100 + (z - 220), 0, 0);
    // Filler rows: the other zones from 230 upward, floors 0 and 1 each.
    for (int i = 0; n < kRoMapTblRows - 2; ++i, ++n) {
      const int zone = 230 + i / 2;
      r[n] = row(zone, i & 1, 1 + (zone & 1), 40 + (zone % 40), 120 + n, -256, -256);
    }
    r[n++] = row(4, 3, 2, 0, 376, 0, 0);
  }
};

constexpr Table kTable{};

}  // namespace

const _RO_MAPTBL_DATA romaptbl[kRoMapTblRows] = {
#define R(i) kTable.r[i]
#define R8(i) R(i), R(i + 1), R(i + 2), R(i + 3), R(i + 4), R(i + 5), R(i + 6), R(i + 7)
#define R64(i) R8(i), R8(i + 8), R8(i + 16), R8(i + 24), R8(i + 32), R8(i + 40), R8(i + 48), R8(i + 56)
    R64(0), R64(64), R64(128), R64(192),
#undef R64
#undef R8
#undef R
};

int GetMapIdx(int zone, int floor) {
  const u64 k = key(zone, floor);
  for (int i = 0; i < kRoMapTblRows && romaptbl[i].type != 0; ++i) {
    if (romaptbl[i].mapno == k) return i;
  }
  return -1;
}

MapUnits RoMapUnits(int type, float x, float z) {
  if (type <= 0) return {0, 0};
  const float s = 2560.0f / static_cast<float>(type);
  const int u = static_cast<int>(0.5f + 512.0f * (x / s));
  const int v = -static_cast<int>(0.5f + 512.0f * (z / s));
  return {static_cast<s16>(u), static_cast<s16>(v)};
}

void RoMapGridText(char* out, s16 p, s16 q) {
  std::snprintf(out, 16, "(%c-%d)", static_cast<char>('A' + (p - 16) / 32), 1 + (q - 16) / 32);
}
