// Internal: the unit's view of its input FIFO as a bit stream, and the intra-picture decoder.
#pragma once

#include <cstring>
#include <vector>

#include "console/ipu/ipu.h"

namespace console::ipu {

// Bits of the fed bitstream, most significant first, from a position in the unit's input
// buffer. Reading past what has been fed pulls quadwords from the input; when the input waits
// or has ended the missing bits read 0 and waiting() or overrun() tell why.
class BitReader {
 public:
  // `buffer` holds `valid` fed bytes followed by at least 8 zero bytes of slack.
  BitReader(std::vector<u8>& buffer, std::size_t& valid, u64 position, InputPort* input)
      : buf_(buffer), valid_(valid), pos_(position), input_(input) {}

  // True when n more bits have been fed (pulling as needed).
  bool has(unsigned n) {
    if (pos_ + n > valid_ * 8) fill(pos_ + n);
    return pos_ + n <= valid_ * 8;
  }
  // The next n bits (0 to 32).
  u32 peek(unsigned n) {
    if (n == 0) return 0;
    if (pos_ + n > valid_ * 8) fill(pos_ + n);
    u64 w;
    std::memcpy(&w, buf_.data() + (pos_ >> 3), 8);
    w = __builtin_bswap64(w);  // most significant byte first
    return static_cast<u32>((w << (pos_ & 7)) >> (64 - n));
  }
  void skip(unsigned n) { pos_ += n; }
  u32 get(unsigned n) {
    const u32 v = peek(n);
    pos_ += n;
    return v;
  }
  void align() { pos_ = (pos_ + 7) & ~u64{7}; }

  u64 position() const { return pos_; }
  // The input is suspended: the command must wait and run again.
  bool waiting() const { return waiting_; }
  // Bits past the end of the fed data were taken.
  bool overrun() const { return pos_ > valid_ * 8; }

 private:
  void fill(u64 bits);

  std::vector<u8>& buf_;
  std::size_t& valid_;
  u64 pos_;
  InputPort* input_;
  bool waiting_ = false, ended_ = false;
};

// How a command ended.
enum class Stop { done, wait, error };

struct IntraParams {
  u32 ctrl = 0;  // CTRL: DC precision, scan, VLC table, quantiser scale type
  int qsc = 1;   // the command's quantiser scale code
  bool dtd = false;  // the command's DTD: each macroblock carries its dct_type bit
  // When set, each macroblock's decoded samples before the colour conversion are appended
  // too: 256 Y, 64 Cb, 64 Cr, rows of 16 and 8 (for checks against other decoders).
  std::vector<u8>* samples = nullptr;
};

struct IntraResult {
  Stop stop = Stop::done;
  bool startCode = false;  // stopped at a start code other than a slice's
  u32 macroblocks = 0;
};

// Decodes an intra picture from the reader's position into RGB32 macroblocks appended to
// `out` (kMacroblockBytes each).
IntraResult decodeIntra(BitReader& r, const IntraParams& p, std::vector<u8>& out);

}  // namespace console::ipu
