// Sound effects (resource type 61): the 16-byte head the sound library reads {Head 8 bytes,
// Sequence s32, Size s32 (bytes sent to the sound module, the head included; bit 31 marks a
// loop)}, then the module's data. The module's own sequence format is not known here, so the
// data that follows is filler: the stand-in module keeps which effect plays, not its sound.
// See docs/sound.md.
#pragma once

#include <cstdint>
#include <vector>

namespace datapack {

constexpr std::uint32_t kTypeSep = 61;
constexpr std::size_t kSepHeadBytes = 16;

// A sound effect payload naming `sequence`, with `data_bytes` of filler after the head.
std::vector<std::uint8_t> sepChunk(std::int32_t sequence, std::size_t data_bytes = 16, bool loop = false);

}  // namespace datapack
