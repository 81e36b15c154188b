// The map mark file: per character, zone and floor, the 20 marks of the area map (10 the user
// places, 10 event scripts place). 456 bytes, little-endian: magic, check word, 20 records of
// 22 bytes. Layout: docs/maps.md.
#pragma once

#include <cstddef>

#include "console/ee/types.h"

inline constexpr u64 kMarkMagic = 0x564D4D4Bu;
inline constexpr int kMarkPages = 4;        // 0 user, 1 event, 2 party, 3 alliance
inline constexpr int kMarkSlots = 10;       // marks a page
inline constexpr int kMarkNameSize = 16;    // name bytes, terminator included
inline constexpr int kMarkRecordSize = 22;
inline constexpr int kMarkFileSize = 456;
inline constexpr int kMarkDataOffset = 16;
inline constexpr int kMarkDataSize = 2 * kMarkSlots * kMarkRecordSize;  // 440: pages 0 and 1

struct _RO_MARK_DATA {
  s16 x = 0, y = 0;  // map units
  char name[kMarkNameSize] = {};
  u8 stat = 0;       // 1 in use
  u8 pad = 0;
};

struct _RO_MARK_FILE {
  u64 magic = 0;
  u64 crc = 0;
  _RO_MARK_DATA data[kMarkPages][kMarkSlots];
};

// The file's two names for (zone, floor) ("M%03d%02d.MRK") and the older per-character one
// ("M%03d%02d_%08d.MRK" with the unique number), into buffers of at least 32 bytes.
void RoMarkFileName(char* out, int zone, int floor);
void RoMarkFileOldName(char* out, int zone, int floor, u32 unique);

// The 456 file bytes of pages 0 and 1 with the check word computed (the record's own crc is
// not used).
void RoMarkFileWrite(const _RO_MARK_FILE& rec, u8* out);

// Reads a file image into pages 0 and 1 of rec: true when it is 456 bytes or more, the magic is
// right and the 64-bit check word matches; names are then terminated (a 16th byte of zero
// where none is). On false rec is left as it was.
bool RoMarkFileRead(const u8* bytes, std::size_t size, _RO_MARK_FILE& rec);
