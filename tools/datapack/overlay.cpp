/*
 * Builds the whole image in one zero-filled buffer, header fields first and the payload pattern
 * after them, so header bytes that no store touches stay zero.
 */
#include "tools/datapack/overlay.h"

#include <algorithm>

#include "console/bytes/bytes.h"

namespace datapack {

std::vector<std::uint8_t> overlayImage(const OverlayImage& o) {
  std::vector<std::uint8_t> out(kOverlayHeaderBytes + o.payload, 0);
  std::uint8_t* h = out.data();
  h[0] = 'M';
  h[1] = 'h';
  h[2] = 'O';
  h[3] = 1;  // version
  le::store32(h + 4, 0x6F7A6552);  // "Rezo" as an id word
  le::store32(h + 8, o.addr);
  // Text gets the rounded-down half and data the rest, so the two always add up: 5 gives 2 and 3.
  const std::uint32_t text = o.payload / 2;
  le::store32(h + 12, text);
  le::store32(h + 16, o.payload - text);
  le::store32(h + 20, o.bssSize);
  const std::uint32_t end = o.addr + static_cast<std::uint32_t>(out.size());
  const bool custom = o.staticInit != 0 || o.staticInitEnd != 0;
  le::store32(h + 24, custom ? o.staticInit : end);
  le::store32(h + 28, custom ? o.staticInitEnd : end);
  // Stopping at 31 keeps the last byte of the name field zero.
  const std::size_t n = std::min<std::size_t>(o.name.size(), 31);
  std::copy_n(o.name.begin(), n, h + 32);
  // The payload: a recognisable, inert byte pattern (never executed).
  for (std::uint32_t i = 0; i < o.payload; ++i)
    out[kOverlayHeaderBytes + i] = static_cast<std::uint8_t>(i * 7 + 1);
  return out;
}

}  // namespace datapack
