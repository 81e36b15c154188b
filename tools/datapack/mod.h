// MOD motions (resource type 23) from float curves: a 32-byte header and one key channel per
// animated component of an element. Rotation channels store key 0, the first differences
// and one- or two-byte second-difference streams in 1/2048; translation channels key 0 and
// first differences in units of the header's scale; scale channels absolute keys in 1/4096.
// A component whose keys are all equal is stored as one key. See docs/motion.md, "MOD".
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace datapack {

struct ModChannel {
  int eno = 0;   // element 0-127
  int chno = 0;  // 0 rotation, 1-3 translation x y z, 4-6 scale x y z
  std::vector<std::array<float, 4>> rot;  // rotation keys (x y z w), one a frame
  std::vector<float> val;                 // translation (model units) or scale keys
};

struct ModFile {
  int frames = 2;  // keys of every animated channel, 2 to 255
  std::array<float, 3> scale{1.0f, 1.0f, 1.0f};  // translation steps
  float speed = 1.0f;
  std::vector<ModChannel> channels;  // written sorted by element, then component
};

// The chunk payload (type 23). A channel whose key count is neither `frames` nor 1, a value
// that does not fit its 16-bit store, or a component outside 0 to 6 is an error: `error`
// names it and the result is empty.
std::vector<std::uint8_t> modChunk(const ModFile& f, std::string* error = nullptr);

}  // namespace datapack
