// Area map pictures: a shape resource file whose shape 0 is one picture of indexed pixels (a
// 16-colour table), each texel `scale` map units square, its top-left corner at (x, y) of the
// shape (the map row's offsets for an owned map). The file holds the picture's 4-bit texture
// and the shape file naming it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace datapack {

struct MapPicture {
  std::string name;  // 4 characters: the directory's and the chunks' name
  int width = 0, height = 0;  // texels, 8 to 256
  int scale = 2;              // map units a texel
  int x = 0, y = 0;           // the top-left corner in the shape
  std::array<std::uint32_t, 16> palette{};  // RGBA, R in the low byte, alpha 0x80 opaque
  std::vector<std::uint8_t> pixels;         // width x height palette indices (0-15), rows top down
};

// The resource file, or empty when the picture is inconsistent (size out of range, a pixel
// count that is not width x height, an index past 15).
std::vector<std::uint8_t> mapPictureFile(const MapPicture& p);

}  // namespace datapack
