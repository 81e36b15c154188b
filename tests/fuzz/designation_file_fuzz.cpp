// Designation blocks of any bytes and any length read (the first four input bytes give the
// number, the rest is what the read delivered, up to 1024 bytes): a record comes only when it
// was read whole, and its text is terminated within its 59 bytes
// (main/windows/status/designation.cpp).
#include <cstdint>
#include <cstring>
#include <vector>

#include "main/windows/status/designation.h"
#include "tests/fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const u32 n = data[0] | data[1] << 8 | data[2] << 16 | static_cast<u32>(data[3]) << 24;
  const std::size_t got = size - 4 < 1024 ? size - 4 : 1024;
  std::vector<u8> block(1024, 0xA5);
  std::memcpy(block.data(), data + 4, got);
  DESIGNATION_DATA* d = DesignationFromBlock(block.data(), static_cast<int>(got), n);
  const std::size_t need = ((n & 15) + 1) * 64;
  if ((d != nullptr) != (got >= need)) fuzz::fail("record %u from %zu bytes", n, got);
  if (!d) return 0;
  if (reinterpret_cast<u8*>(d) != block.data() + (n & 15) * 64) fuzz::fail("record %u misplaced", n);
  if (strnlen(d->str, sizeof d->str) >= sizeof d->str) fuzz::fail("text not terminated");
  char out[16];
  DesignationText(d, out, sizeof out);
  if (strnlen(out, sizeof out) >= sizeof out) fuzz::fail("copy not terminated");
  return 0;
}
