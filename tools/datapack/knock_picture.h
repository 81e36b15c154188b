// The knock pictures: small face pictures a knock carries, one game data file per race and face
// (file 5542 + 8 * (race - 1) + face). Each is a PNG image of 32 x 32 RGBA pixels: a backdrop in
// the race's colour and a face whose features follow the face number.
#pragma once

#include <cstdint>
#include <vector>

namespace datapack {

inline constexpr int kKnockPictureBase = 5542;
inline constexpr int kKnockPictureSize = 32;

// The file number of a race's (1-8) face picture.
int knockPictureFile(int race, int face);
// The PNG file of a race's face (uncompressed deflate blocks; CRC-32 and Adler-32 as PNG and
// zlib define them).
std::vector<std::uint8_t> knockPicture(int race, int face);

}  // namespace datapack
