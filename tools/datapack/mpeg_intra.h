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
  // -1: frame DCT, no dct_type bits (frame_pred_frame_dct 1). 0 or 1: every macroblock carries
  // this dct_type (1: the luminance blocks in field order), decoded with IDEC's DTD.
  int dctType = -1;
};

// The IPU control word that decodes pictures made with these options.
std::uint32_t intraCtrl(const IntraOptions& o);

// One picture: start code, slices, zero bits to a byte boundary.
std::vector<std::uint8_t> encodeIntraPicture(const RgbImage& image, const IntraOptions& o);

// The same pictures as a standard MPEG-2 video elementary stream (.m2v), for decoders other
// than the IPU: a sequence header and extension (main profile, 4:2:0, progressive, 29.97
// frames/s), one closed group of pictures, then per picture its header (intra), its coding
// extension (frame picture, frame DCT, and the options' DC precision, quantiser scale type,
// VLC table and scan) and its slices; a sequence end code. `pictures` as encodeIntraPicture
// makes them, all w x h with the options given.
std::vector<std::uint8_t> elementaryStream(const std::vector<std::vector<std::uint8_t>>& pictures,
                                           int w, int h, const IntraOptions& o);

struct MovieChunk {
  std::vector<std::vector<std::uint8_t>> pictures;  // encoded pictures, in order
};

// The movie file. `ctrl` is the header's control word (intraCtrl of the pictures' options).
std::vector<std::uint8_t> movieFile(std::uint32_t ctrl, std::uint8_t framerate, std::uint16_t w,
                                    std::uint16_t h, const std::vector<MovieChunk>& chunks);

}  // namespace datapack
