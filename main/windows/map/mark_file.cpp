/*
 * Turns the mark record into its byte image and back, one byte at a time, so the layout does not
 * depend on the host's byte order or struct padding. Writing fills in the records before the check
 * word. Reading tests size, magic and check word before it touches rec, and both walk the pages
 * and slots in the same order.
 */
#include "main/windows/map/mark_file.h"

#include <cstdio>
#include <cstring>

#include "main/text/ro_codec.h"

namespace {

void put16(u8* p, s16 v) {
  p[0] = static_cast<u8>(v);
  p[1] = static_cast<u8>(static_cast<u16>(v) >> 8);
}
void put64(u8* p, u64 v) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<u8>(v >> (8 * i));
}
s16 get16(const u8* p) { return static_cast<s16>(p[0] | (p[1] << 8)); }
u64 get64(const u8* p) {
  u64 v = 0;
  for (int i = 0; i < 8; ++i) v |= static_cast<u64>(p[i]) << (8 * i);
  return v;
}

}  // namespace

// Zone 101, floor 1 gives M10101.MRK.
void RoMarkFileName(char* out, int zone, int floor) { std::snprintf(out, 32, "M%03d%02d.MRK", zone, floor); }

void RoMarkFileOldName(char* out, int zone, int floor, u32 unique) {
  std::snprintf(out, 32, "M%03d%02d_%08u.MRK", zone, floor, unique);
}

void RoMarkFileWrite(const _RO_MARK_FILE& rec, u8* out) {
  std::memset(out, 0, kMarkFileSize);
  put64(out, kMarkMagic);
  u8* p = out + kMarkDataOffset;
  for (int page = 0; page < 2; ++page) {
    for (int slot = 0; slot < kMarkSlots; ++slot, p += kMarkRecordSize) {
      const _RO_MARK_DATA& m = rec.data[page][slot];
      put16(p, m.x);
      put16(p + 2, m.y);
      std::memcpy(p + 4, m.name, kMarkNameSize);
      p[20] = m.stat;
      p[21] = m.pad;
    }
  }
  // Computed last, over the 440 bytes from offset 16: the records must be in place, and the check
  // word's own bytes stay outside the sum.
  put64(out + 8, CRC32(out + kMarkDataOffset, kMarkDataSize));
}

bool RoMarkFileRead(const u8* bytes, std::size_t size, _RO_MARK_FILE& rec) {
  if (!bytes || size < static_cast<std::size_t>(kMarkFileSize)) return false;
  if (get64(bytes) != kMarkMagic) return false;
  if (get64(bytes + 8) != CRC32(bytes + kMarkDataOffset, kMarkDataSize)) return false;
  rec.magic = kMarkMagic;
  rec.crc = get64(bytes + 8);
  const u8* p = bytes + kMarkDataOffset;
  for (int page = 0; page < 2; ++page) {
    for (int slot = 0; slot < kMarkSlots; ++slot, p += kMarkRecordSize) {
      _RO_MARK_DATA& m = rec.data[page][slot];
      m.x = get16(p);
      m.y = get16(p + 2);
      std::memcpy(m.name, p + 4, kMarkNameSize);
      if (!std::memchr(m.name, 0, kMarkNameSize)) m.name[kMarkNameSize - 1] = '\0';
      m.stat = p[20];
      m.pad = p[21];
    }
  }
  return true;
}
