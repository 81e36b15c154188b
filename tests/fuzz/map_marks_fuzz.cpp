// The area map's mark file as the map reads it: the size, magic and 64-bit check word tested,
// then the 20 records taken. An accepted file leaves every name terminated inside its 16
// bytes; written again and read back it gives the same records; a refused file leaves the
// record untouched. Input: the file image (any size).
#include <cstring>

#include "main/windows/map/mark_file.h"
#include "tests/fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  _RO_MARK_FILE rec;
  rec.data[0][0].x = 77;  // a sentinel a refused file must leave alone
  const bool ok = RoMarkFileRead(data, size, rec);
  if (!ok) {
    if (rec.data[0][0].x != 77 || rec.magic != 0) __builtin_trap();
    return 0;
  }
  for (int page = 0; page < 2; ++page)
    for (const _RO_MARK_DATA& m : rec.data[page])
      if (!std::memchr(m.name, 0, kMarkNameSize)) __builtin_trap();
  u8 again[kMarkFileSize];
  RoMarkFileWrite(rec, again);
  _RO_MARK_FILE back;
  if (!RoMarkFileRead(again, sizeof again, back)) __builtin_trap();
  for (int page = 0; page < 2; ++page)
    for (int slot = 0; slot < kMarkSlots; ++slot) {
      const _RO_MARK_DATA &a = rec.data[page][slot], &b = back.data[page][slot];
      if (a.x != b.x || a.y != b.y || a.stat != b.stat || std::memcmp(a.name, b.name, kMarkNameSize) != 0)
        __builtin_trap();
    }
  return 0;
}
