/*
 * Packs a trail into one zero-filled buffer sized in advance, writing each field at its fixed
 * offset.
 */
#include "tools/datapack/afb.h"

#include <algorithm>

#include "console/bytes/bytes.h"

namespace datapack {

std::vector<std::uint8_t> afbChunk(const AfbFile& f) {
  // The count must fit the single byte at offset 0; strands of 300 and 260 keys are both cut to
  // 255.
  const std::size_t n = std::min<std::size_t>({f.strand1.size(), f.strand2.size(), 255});
  constexpr std::uint32_t kHeader = 32;
  const auto keysBytes = static_cast<std::uint32_t>(n * 8);
  std::vector<std::uint8_t> out(kHeader + 2 * keysBytes, 0);
  std::uint8_t* p = out.data();
  p[0] = static_cast<std::uint8_t>(n);
  p[1] = f.fps;
  p[2] = f.eidno1;
  p[3] = f.eidno2;
  for (int a = 0; a < 3; ++a) le::storeF32(p + 4 + 4 * a, f.scale[a]);
  p[16] = f.start_frame;
  p[17] = f.end_frame;
  p[18] = f.nbframe;
  le::store32(p + 20, kHeader);
  // Offsets count from the payload's start: with 10 keys the strands begin at 32 and 112.
  le::store32(p + 24, kHeader + keysBytes);
  p[31] = f.ver_no;
  std::uint8_t* k = p + kHeader;
  // The write position runs on from strand 1 into strand 2, which therefore starts where the
  // second offset points.
  for (const auto* strand : {&f.strand1, &f.strand2}) {
    for (std::size_t i = 0; i < n; ++i, k += 8) {
      const AfbKey& key = (*strand)[i];
      le::store16(k, static_cast<std::uint16_t>(key.x));
      le::store16(k + 2, static_cast<std::uint16_t>(key.y));
      le::store16(k + 4, static_cast<std::uint16_t>(key.z));
      le::store16(k + 6, static_cast<std::uint16_t>(key.w));
    }
  }
  return out;
}

}  // namespace datapack
