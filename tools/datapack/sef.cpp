/*
 * Appends the fields of a SefFile in fixed order, low byte first: 4 bytes of flags, count and
 * speed, 8 of colours, 64 of copies and 8 of shadow.
 */
#include "tools/datapack/sef.h"

#include <bit>

namespace datapack {

namespace {
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
}  // namespace

std::vector<std::uint8_t> sefChunk(const SefFile& f) {
  std::vector<std::uint8_t> out;
  out.push_back(f.flags);
  out.push_back(f.draw_count);
  out.push_back(static_cast<std::uint8_t>(f.anim_speed));
  out.push_back(static_cast<std::uint8_t>(f.anim_speed >> 8));
  put32(out, f.light_color);
  put32(out, f.ambient_color);
  for (const SefCopy& c : f.param) {
    // Keeps the float's bit pattern; a numeric cast would store 1.5 as 1.
    put32(out, std::bit_cast<std::uint32_t>(c.range));
    put32(out, c.color);
  }
  put32(out, f.shadow_color);
  put32(out, std::bit_cast<std::uint32_t>(f.shadow_scale));
  return out;
}

}  // namespace datapack
