// AFB after-image trails (resource type Afb): two strands of keys in a character's model
// space, each key four s16 (x, y, z, reserved) multiplied by the file's scale. See
// docs/motion.md, "After-image trails".
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace datapack {

struct AfbKey {
  std::int16_t x = 0, y = 0, z = 0, w = 0;
};

struct AfbFile {
  std::uint8_t fps = 30;  // keys per 30 frames of trail time; 0 reads as one key per frame
  std::uint8_t eidno1 = 0, eidno2 = 0;
  std::array<float, 3> scale{1.0f, 1.0f, 1.0f};
  std::uint8_t start_frame = 0, end_frame = 0, nbframe = 0, ver_no = 1;
  std::vector<AfbKey> strand1, strand2;  // the same length, at most 255 keys
};

// The chunk payload: the 32-byte header, strand 1's keys, then strand 2's. nbvtx is the
// shorter strand's length (at most 255).
std::vector<std::uint8_t> afbChunk(const AfbFile& f);

}  // namespace datapack
