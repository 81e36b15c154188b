// Sef shadow-effect records (resource type 94): one 84-byte record telling how a character
// is drawn through the alpha buffer (a ring of tinted, offset copies) and the colour of its
// summon shadow. See docs/world-render.md.
//
// Payload, little-endian: u8 flags (bit 0 alpha-buffer draw with copies and summon shadow,
// bit 1 own lighting, bit 3 summon shadow in shadow_color), u8 draw_count, u16 anim_speed,
// u32 light_color, u32 ambient_color, 8 x {f32 range (1/16 pixel), u32 color (R, G, B,
// strength; 128 = 1.0)}, u32 shadow_color, f32 shadow_scale.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace datapack {

constexpr std::uint32_t kTypeSef = 94;
constexpr std::size_t kSefBytes = 84;

struct SefCopy {
  float range = 0;
  std::uint32_t color = 0;
};

struct SefFile {
  std::uint8_t flags = 0;
  std::uint8_t draw_count = 0;  // written as given (the reader draws at most 8)
  std::uint16_t anim_speed = 0;
  std::uint32_t light_color = 0, ambient_color = 0;
  std::array<SefCopy, 8> param{};
  std::uint32_t shadow_color = 0;
  float shadow_scale = 1.0f;
};

// The chunk payload (type 94), 84 bytes.
std::vector<std::uint8_t> sefChunk(const SefFile& f);

}  // namespace datapack
