// The DCT coefficient tables, built once from the code lists.
#include "console/ipu/vlc.h"

namespace console::ipu {

DctTable::DctTable(std::span<const Code> codes) {
  for (const Code& c : codes) {
    const int len = codeLength(c.bits);
    const u32 v = codeValue(c.bits);
    const Entry e{static_cast<u8>(len), static_cast<s8>(c.a), static_cast<s16>(c.b)};
    if (len <= 8) {
      for (u32 i = 0; i < (1u << (8 - len)); ++i) shortCodes_[v << (8 - len) | i] = e;
    } else {  // six leading zeros, then up to 10 bits
      const int rest = len - 6;
      for (u32 i = 0; i < (1u << (10 - rest)); ++i) longCodes_[(v << (10 - rest) | i) & 1023] = e;
    }
    // With its sign: end of block and escape have none; a coefficient's level takes its sign.
    const bool sign = c.a >= 0;
    const int bits = len + (sign ? 1 : 0);
    if (bits > kSignedBits) continue;
    for (u32 s = 0; s < (sign ? 2u : 1u); ++s) {
      const u32 first = (v << (sign ? 1 : 0) | s) << (kSignedBits - bits);
      const Entry w{static_cast<u8>(bits), static_cast<s8>(c.a), static_cast<s16>(s ? -c.b : c.b)};
      for (u32 i = 0; i < (1u << (kSignedBits - bits)); ++i) signed_[first | i] = w;
    }
  }
}

const DctTable& dctTable(bool one) {
  static const DctTable zero(kDctZero), oneTable(kDctOne);
  return one ? oneTable : zero;
}

}  // namespace console::ipu
