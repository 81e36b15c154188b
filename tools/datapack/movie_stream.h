// Streamed movie files for the full-motion player (main/movie movie_ipu): a 32-byte header
// (w, h, frame units), a size-table head and the table of unit offsets, then the units, each
// a run of chunks (PCM and AC-3-framed sound packets) ending with one picture chunk. Also the
// expected-sum file of the disc reads. docs/ipu.md.
#pragma once

#include <cstdint>
#include <vector>

namespace datapack {

struct MovieStreamChunk {
  enum Kind { picture, pcm, ac3, raw } kind = picture;
  std::vector<std::uint8_t> data;  // picture bitstream, PCM packet (25,600 bytes), AC-3 frames
  std::uint32_t ctrl = 0;          // picture: the IPU control word
  std::uint8_t rawKind = 0;        // raw: the kind byte; `data` is the payload, size at 4
  std::uint32_t padAfter = 0;      // picture: zero bytes after its end code (a larger unit)
};

struct MovieStreamUnit {
  std::vector<MovieStreamChunk> chunks;
};

struct MovieStreamOptions {
  // The data area on a sector boundary and the file padded to whole sectors, as the disc
  // reader needs: the table grows (its last entry repeated) until 48 + length is a multiple
  // of 2,048.
  bool sectorAligned = true;
};

// The movie file. Picture payloads get a sequence end code and zeros to 16 bytes.
std::vector<std::uint8_t> movieStreamFile(std::int16_t w, std::int16_t h,
                                          const std::vector<MovieStreamUnit>& units,
                                          const MovieStreamOptions& o = {});

// The expected sums of a sector-aligned movie's data reads, in read order, as the player's
// reader splits the data area into stream buffers: a u32 count and the 32-bit word sums.
std::vector<std::uint8_t> movieSumFile(const std::vector<std::uint8_t>& movie);

// A PCM packet: 25 blocks of 256 left then 256 right 16-bit samples.
std::vector<std::uint8_t> pcmPacket(const std::vector<std::int16_t>& left,
                                    const std::vector<std::int16_t>& right);

}  // namespace datapack
