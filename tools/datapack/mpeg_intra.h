// An encoder of MPEG-2 intra pictures for the still-picture movie player, and the movie file
// around them. A picture is a picture start code (0x00000100) and then its slice layer, one
// slice per macroblock row, 4:2:0, frame DCT, the default intra matrix, a fixed quantiser
// scale. The movie file: a 32-byte header (the IPU control word, frames a picture stays,
// width, height), chunks of a 16-byte head and a bitstream padded with zeros to 16 bytes, and
// the end chunk (frame count 0xFFFFFFFF). docs/ipu.md.
#pragma once

#include <cstdint>
#include <vector>

namespace datapack {

// A picture to encode: 8-bit R, G, B per pixel, rows top to bottom. Width and height are
// cut to whole macroblocks (16 pixels).
struct RgbImage {
  int w = 0, h = 0;
  std::vector<std::uint8_t> rgb;  // w * h * 3
};

struct IntraOptions {
  int qscaleCode = 3;         // quantiser_scale_code, 1-31
  bool alternateScan = false;
  bool vlcOne = false;        // AC codes of table B-15 instead of B-14
  bool nonLinear = false;     // the non-linear quantiser scale
  int dcPrecision = 0;        // intra_dc_precision: 8 + this many bits
};

// The IPU control word that decodes pictures made with these options.
std::uint32_t intraCtrl(const IntraOptions& o);

// One picture: start code, slices, zero bits to a byte boundary.
std::vector<std::uint8_t> encodeIntraPicture(const RgbImage& image, const IntraOptions& o);

struct MovieChunk {
  std::vector<std::vector<std::uint8_t>> pictures;  // encoded pictures, in order
};

// The movie file. `ctrl` is the header's control word (intraCtrl of the pictures' options).
std::vector<std::uint8_t> movieFile(std::uint32_t ctrl, std::uint8_t framerate, std::uint16_t w,
                                    std::uint16_t h, const std::vector<MovieChunk>& chunks);

}  // namespace datapack
