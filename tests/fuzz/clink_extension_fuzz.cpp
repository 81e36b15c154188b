// Chat-group item extensions of any bytes through the decode the chat-group windows use
// (RoComlinkDecode, main/windows/social/clink.cpp): a record under 24 bytes decodes to nothing
// and leaves the output alone; a whole one gives 4-bit channels, a tint whose channels lie in
// 56-251 under alpha 0x80, and a group name that unpacks to at most 19 characters, packs into
// the request's 15 bytes and reads back the same from then on.
#include <cstdint>
#include <cstring>
#include <string>

#include "main/text/ro_codec.h"
#include "main/windows/social/clink.h"
#include "tests/fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  NETCOMMON_COMLINK_DATA d;
  d.ComlinkFlg = 0xAA;
  const int n = size > 64 ? 64 : static_cast<int>(size);
  const bool ok = RoComlinkDecode(data, n, &d);
  if (ok != (n >= NETCOMMON_COMLINK_DATA::kSize)) fuzz::fail("a record of %d bytes decoded: %d", n, ok);
  if (!ok) {
    if (d.ComlinkFlg != 0xAA) fuzz::fail("a short record changed the output");
    return 0;
  }
  if (d.r > 15 || d.g > 15 || d.b > 15 || d.a > 15) fuzz::fail("a channel above 15");
  const u32 tint = RoComlinkTint(d.r, d.g, d.b);
  if (tint >> 24 != 0x80) fuzz::fail("tint alpha %08X", tint);
  for (int shift : {0, 8, 16}) {
    const u32 c = (tint >> shift) & 0xFF;
    if (c < 56 || c > 251 || (c - 56) % 13 != 0) fuzz::fail("tint channel %u", c);
  }
  char field[NETCOMMON_COMLINK_DATA::kNameBytes + 1] = {};
  std::memcpy(field, d.sComlinkName, NETCOMMON_COMLINK_DATA::kNameBytes);
  const std::string first = FromCompressStr(field);
  if (first.size() > 19) fuzz::fail("an unpacked name of %zu characters", first.size());
  char packed[NETCOMMON_COMLINK_DATA::kNameBytes + 1] = {};
  std::memcpy(packed, ToCompressStr(first.c_str()), NETCOMMON_COMLINK_DATA::kNameBytes);
  const std::string second = FromCompressStr(packed);
  std::memcpy(packed, ToCompressStr(second.c_str()), NETCOMMON_COMLINK_DATA::kNameBytes);
  if (FromCompressStr(packed) != second) fuzz::fail("the name '%s' does not read back", second.c_str());
  return 0;
}
