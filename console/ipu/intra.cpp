// The intra-picture decoder behind IDEC: the slice layer of an ISO/IEC 13818-2 intra frame
// picture (4:2:0, frame DCT), inverse quantisation with the default intra matrix, the IDCT
// and the conversion to RGB32. Codes are looked up in tables built once from the standard's
// code lists (B-1, B-2, B-12 to B-15).
#include <algorithm>
#include <array>
#include <cstring>

#include "console/ipu/bits.h"
#include "console/ipu/idct.h"

namespace console::ipu {

void BitReader::fill(u64 bits) {
  while (!waiting_ && !ended_ && valid_ * 8 < bits) {
    u8 qw[16];
    switch (input_ ? input_->pull(qw) : Feed::ended) {
      case Feed::data:
        if (buf_.size() < valid_ + 16 + 8) buf_.resize(valid_ + 16 + 8 + buf_.size() / 2, 0);
        std::memcpy(buf_.data() + valid_, qw, 16);
        valid_ += 16;
        break;
      case Feed::wait: waiting_ = true; break;
      case Feed::ended: ended_ = true; break;
    }
  }
}

namespace {

// ---- Code tables -------------------------------------------------------------------------

struct Code {
  const char* bits;  // '0' and '1'; spaces are ignored
  int a, b;          // the table's values
};

int codeLength(const char* s) {
  int n = 0;
  for (; *s; ++s)
    if (*s == '0' || *s == '1') ++n;
  return n;
}
u32 codeValue(const char* s) {
  u32 v = 0;
  for (; *s; ++s)
    if (*s == '0' || *s == '1') v = v << 1 | static_cast<u32>(*s - '0');
  return v;
}

// A table indexed by the next `width` bits: each code fills every index it begins.
template <int Width>
struct Lookup {
  struct Entry {
    u8 len = 0;  // 0: no code begins so
    s16 a = 0, b = 0;
  };
  std::array<Entry, 1u << Width> e{};
  template <std::size_t N>
  explicit Lookup(const Code (&codes)[N]) {
    for (const Code& c : codes) {
      const int len = codeLength(c.bits);
      const u32 first = codeValue(c.bits) << (Width - len);
      for (u32 i = 0; i < (1u << (Width - len)); ++i) e[first | i] = {static_cast<u8>(len), static_cast<s16>(c.a), static_cast<s16>(c.b)};
    }
  }
  const Entry& operator[](u32 i) const { return e[i]; }
};

// B-1: macroblock_address_increment; 0 is the escape (33 more).
constexpr Code kAddressIncrement[] = {
    {"1", 1, 0},             {"011", 2, 0},           {"010", 3, 0},           {"0011", 4, 0},
    {"0010", 5, 0},          {"0001 1", 6, 0},        {"0001 0", 7, 0},        {"0000 111", 8, 0},
    {"0000 110", 9, 0},      {"0000 1011", 10, 0},    {"0000 1010", 11, 0},    {"0000 1001", 12, 0},
    {"0000 1000", 13, 0},    {"0000 0111", 14, 0},    {"0000 0110", 15, 0},    {"0000 0101 11", 16, 0},
    {"0000 0101 10", 17, 0}, {"0000 0101 01", 18, 0}, {"0000 0101 00", 19, 0}, {"0000 0100 11", 20, 0},
    {"0000 0100 10", 21, 0}, {"0000 0100 011", 22, 0}, {"0000 0100 010", 23, 0}, {"0000 0100 001", 24, 0},
    {"0000 0100 000", 25, 0}, {"0000 0011 111", 26, 0}, {"0000 0011 110", 27, 0}, {"0000 0011 101", 28, 0},
    {"0000 0011 100", 29, 0}, {"0000 0011 011", 30, 0}, {"0000 0011 010", 31, 0}, {"0000 0011 001", 32, 0},
    {"0000 0011 000", 33, 0}, {"0000 0001 000", 0, 0},
};

// B-12 and B-13: dct_dc_size_luminance and _chrominance.
constexpr Code kDcSizeLuma[] = {
    {"100", 0, 0},    {"00", 1, 0},      {"01", 2, 0},       {"101", 3, 0},        {"110", 4, 0},         {"1110", 5, 0},
    {"1111 0", 6, 0}, {"1111 10", 7, 0}, {"1111 110", 8, 0}, {"1111 1110", 9, 0}, {"1111 1111 0", 10, 0}, {"1111 1111 1", 11, 0},
};
constexpr Code kDcSizeChroma[] = {
    {"00", 0, 0},       {"01", 1, 0},        {"10", 2, 0},         {"110", 3, 0},
    {"1110", 4, 0},     {"1111 0", 5, 0},    {"1111 10", 6, 0},    {"1111 110", 7, 0},
    {"1111 1110", 8, 0}, {"1111 1111 0", 9, 0}, {"1111 1111 10", 10, 0}, {"1111 1111 11", 11, 0},
};

// DCT coefficients as (run, level) before the sign bit; run kEob ends the block, run kEscape
// is followed by a 6-bit run and a 12-bit level.
constexpr int kEob = -1, kEscape = -2;

// B-14 (table zero), past a block's first coefficient.
constexpr Code kDctZero[] = {
    {"10", kEob, 0},
    {"11", 0, 1}, {"011", 1, 1}, {"0100", 0, 2}, {"0101", 2, 1}, {"0010 1", 0, 3}, {"0011 1", 3, 1},
    {"0011 0", 4, 1}, {"0001 10", 1, 2}, {"0001 11", 5, 1}, {"0001 01", 6, 1}, {"0001 00", 7, 1},
    {"0000 110", 0, 4}, {"0000 100", 2, 2}, {"0000 111", 8, 1}, {"0000 101", 9, 1}, {"0000 01", kEscape, 0},
    {"0010 0110", 0, 5}, {"0010 0001", 0, 6}, {"0010 0101", 1, 3}, {"0010 0100", 3, 2},
    {"0010 0111", 10, 1}, {"0010 0011", 11, 1}, {"0010 0010", 12, 1}, {"0010 0000", 13, 1},
    {"0000 0010 10", 0, 7}, {"0000 0011 00", 1, 4}, {"0000 0010 11", 2, 3}, {"0000 0011 11", 4, 2},
    {"0000 0010 01", 5, 2}, {"0000 0011 10", 14, 1}, {"0000 0011 01", 15, 1}, {"0000 0010 00", 16, 1},
    {"0000 0001 1101", 0, 8}, {"0000 0001 1000", 0, 9}, {"0000 0001 0011", 0, 10}, {"0000 0001 0000", 0, 11},
    {"0000 0001 1011", 1, 5}, {"0000 0001 0100", 2, 4}, {"0000 0001 1100", 3, 3}, {"0000 0001 0010", 4, 3},
    {"0000 0001 1110", 6, 2}, {"0000 0001 0101", 7, 2}, {"0000 0001 0001", 8, 2}, {"0000 0001 1111", 17, 1},
    {"0000 0001 1010", 18, 1}, {"0000 0001 1001", 19, 1}, {"0000 0001 0111", 20, 1}, {"0000 0001 0110", 21, 1},
    {"0000 0000 1101 0", 0, 12}, {"0000 0000 1100 1", 0, 13}, {"0000 0000 1100 0", 0, 14},
    {"0000 0000 1011 1", 0, 15}, {"0000 0000 1011 0", 1, 6}, {"0000 0000 1010 1", 1, 7},
    {"0000 0000 1010 0", 2, 5}, {"0000 0000 1001 1", 3, 4}, {"0000 0000 1001 0", 5, 3},
    {"0000 0000 1000 1", 9, 2}, {"0000 0000 1000 0", 10, 2}, {"0000 0000 1111 1", 22, 1},
    {"0000 0000 1111 0", 23, 1}, {"0000 0000 1110 1", 24, 1}, {"0000 0000 1110 0", 25, 1},
    {"0000 0000 1101 1", 26, 1},
    {"0000 0000 0111 11", 0, 16}, {"0000 0000 0111 10", 0, 17}, {"0000 0000 0111 01", 0, 18},
    {"0000 0000 0111 00", 0, 19}, {"0000 0000 0110 11", 0, 20}, {"0000 0000 0110 10", 0, 21},
    {"0000 0000 0110 01", 0, 22}, {"0000 0000 0110 00", 0, 23}, {"0000 0000 0101 11", 0, 24},
    {"0000 0000 0101 10", 0, 25}, {"0000 0000 0101 01", 0, 26}, {"0000 0000 0101 00", 0, 27},
    {"0000 0000 0100 11", 0, 28}, {"0000 0000 0100 10", 0, 29}, {"0000 0000 0100 01", 0, 30},
    {"0000 0000 0100 00", 0, 31},
    {"0000 0000 0011 000", 0, 32}, {"0000 0000 0010 111", 0, 33}, {"0000 0000 0010 110", 0, 34},
    {"0000 0000 0010 101", 0, 35}, {"0000 0000 0010 100", 0, 36}, {"0000 0000 0010 011", 0, 37},
    {"0000 0000 0010 010", 0, 38}, {"0000 0000 0010 001", 0, 39}, {"0000 0000 0010 000", 0, 40},
    {"0000 0000 0011 111", 1, 8}, {"0000 0000 0011 110", 1, 9}, {"0000 0000 0011 101", 1, 10},
    {"0000 0000 0011 100", 1, 11}, {"0000 0000 0011 011", 1, 12}, {"0000 0000 0011 010", 1, 13},
    {"0000 0000 0011 001", 1, 14},
    {"0000 0000 0001 0011", 1, 15}, {"0000 0000 0001 0010", 1, 16}, {"0000 0000 0001 0001", 1, 17},
    {"0000 0000 0001 0000", 1, 18}, {"0000 0000 0001 0100", 6, 3}, {"0000 0000 0001 1010", 11, 2},
    {"0000 0000 0001 1001", 12, 2}, {"0000 0000 0001 1000", 13, 2}, {"0000 0000 0001 0111", 14, 2},
    {"0000 0000 0001 0110", 15, 2}, {"0000 0000 0001 0101", 16, 2}, {"0000 0000 0001 1111", 27, 1},
    {"0000 0000 0001 1110", 28, 1}, {"0000 0000 0001 1101", 29, 1}, {"0000 0000 0001 1100", 30, 1},
    {"0000 0000 0001 1011", 31, 1},
};

// B-15 (table one, intra blocks with intra_vlc_format 1).
constexpr Code kDctOne[] = {
    {"0110", kEob, 0},
    {"10", 0, 1}, {"010", 1, 1}, {"110", 0, 2}, {"0010 1", 2, 1}, {"0111", 0, 3}, {"0011 1", 3, 1},
    {"0001 10", 4, 1}, {"0011 0", 1, 2}, {"0001 11", 5, 1}, {"0000 110", 6, 1}, {"0000 100", 7, 1},
    {"1110 0", 0, 4}, {"0000 111", 2, 2}, {"0000 101", 8, 1}, {"1111 000", 9, 1}, {"0000 01", kEscape, 0},
    {"1110 1", 0, 5}, {"0001 01", 0, 6}, {"1111 001", 1, 3}, {"0010 0110", 3, 2}, {"1111 010", 10, 1},
    {"0010 0001", 11, 1}, {"0010 0101", 12, 1}, {"0010 0100", 13, 1}, {"0001 00", 0, 7}, {"0010 0111", 1, 4},
    {"1111 1100", 2, 3}, {"1111 1101", 4, 2}, {"0000 0010 0", 5, 2}, {"0000 0010 1", 14, 1},
    {"0000 0011 1", 15, 1}, {"0000 0011 01", 16, 1}, {"1111 011", 0, 8}, {"1111 100", 0, 9},
    {"0010 0011", 0, 10}, {"0010 0010", 0, 11}, {"0010 0000", 1, 5}, {"0000 0011 00", 2, 4},
    {"0000 0001 1100", 3, 3}, {"0000 0001 0010", 4, 3}, {"0000 0001 1110", 6, 2}, {"0000 0001 0101", 7, 2},
    {"0000 0001 0001", 8, 2}, {"0000 0001 1111", 17, 1}, {"0000 0001 1010", 18, 1}, {"0000 0001 1001", 19, 1},
    {"0000 0001 0111", 20, 1}, {"0000 0001 0110", 21, 1},
    {"1111 1010", 0, 12}, {"1111 1011", 0, 13}, {"1111 1110", 0, 14}, {"1111 1111", 0, 15},
    {"0000 0000 1011 0", 1, 6}, {"0000 0000 1010 1", 1, 7}, {"0000 0000 1010 0", 2, 5},
    {"0000 0000 1001 1", 3, 4}, {"0000 0000 1001 0", 5, 3}, {"0000 0000 1000 1", 9, 2},
    {"0000 0000 1000 0", 10, 2}, {"0000 0000 1111 1", 22, 1}, {"0000 0000 1111 0", 23, 1},
    {"0000 0000 1110 1", 24, 1}, {"0000 0000 1110 0", 25, 1}, {"0000 0000 1101 1", 26, 1},
    {"0000 0000 0111 11", 0, 16}, {"0000 0000 0111 10", 0, 17}, {"0000 0000 0111 01", 0, 18},
    {"0000 0000 0111 00", 0, 19}, {"0000 0000 0110 11", 0, 20}, {"0000 0000 0110 10", 0, 21},
    {"0000 0000 0110 01", 0, 22}, {"0000 0000 0110 00", 0, 23}, {"0000 0000 0101 11", 0, 24},
    {"0000 0000 0101 10", 0, 25}, {"0000 0000 0101 01", 0, 26}, {"0000 0000 0101 00", 0, 27},
    {"0000 0000 0100 11", 0, 28}, {"0000 0000 0100 10", 0, 29}, {"0000 0000 0100 01", 0, 30},
    {"0000 0000 0100 00", 0, 31},
    {"0000 0000 0011 000", 0, 32}, {"0000 0000 0010 111", 0, 33}, {"0000 0000 0010 110", 0, 34},
    {"0000 0000 0010 101", 0, 35}, {"0000 0000 0010 100", 0, 36}, {"0000 0000 0010 011", 0, 37},
    {"0000 0000 0010 010", 0, 38}, {"0000 0000 0010 001", 0, 39}, {"0000 0000 0010 000", 0, 40},
    {"0000 0000 0011 111", 1, 8}, {"0000 0000 0011 110", 1, 9}, {"0000 0000 0011 101", 1, 10},
    {"0000 0000 0011 100", 1, 11}, {"0000 0000 0011 011", 1, 12}, {"0000 0000 0011 010", 1, 13},
    {"0000 0000 0011 001", 1, 14},
    {"0000 0000 0001 0011", 1, 15}, {"0000 0000 0001 0010", 1, 16}, {"0000 0000 0001 0001", 1, 17},
    {"0000 0000 0001 0000", 1, 18}, {"0000 0000 0001 0100", 6, 3}, {"0000 0000 0001 1010", 11, 2},
    {"0000 0000 0001 1001", 12, 2}, {"0000 0000 0001 1000", 13, 2}, {"0000 0000 0001 0111", 14, 2},
    {"0000 0000 0001 0110", 15, 2}, {"0000 0000 0001 0101", 16, 2}, {"0000 0000 0001 1111", 27, 1},
    {"0000 0000 0001 1110", 28, 1}, {"0000 0000 0001 1101", 29, 1}, {"0000 0000 0001 1100", 30, 1},
    {"0000 0000 0001 1011", 31, 1},
};

// A DCT table in two parts: codes of up to 8 bits by the next 8 bits; the longer ones, which
// all begin with six zeros, by the 10 bits after those.
struct DctLookup {
  struct Entry {
    u8 len = 0;
    s8 run = 0;
    s16 level = 0;
  };
  std::array<Entry, 256> shortCodes{};
  std::array<Entry, 1024> longCodes{};
  template <std::size_t N>
  explicit DctLookup(const Code (&codes)[N]) {
    for (const Code& c : codes) {
      const int len = codeLength(c.bits);
      const u32 v = codeValue(c.bits);
      const Entry e{static_cast<u8>(len), static_cast<s8>(c.a), static_cast<s16>(c.b)};
      if (len <= 8) {
        for (u32 i = 0; i < (1u << (8 - len)); ++i) shortCodes[v << (8 - len) | i] = e;
      } else {  // six leading zeros, then up to 10 bits
        const int rest = len - 6;
        for (u32 i = 0; i < (1u << (10 - rest)); ++i) longCodes[(v << (10 - rest) | i) & 1023] = e;
      }
    }
  }
  // The entry of the code at the start of the next 16 bits.
  const Entry& find(u32 next16) const {
    return (next16 >> 10) ? shortCodes[next16 >> 8] : longCodes[next16 & 1023];
  }
};

const Lookup<11>& addressIncrement() {
  static const Lookup<11> t(kAddressIncrement);
  return t;
}
const Lookup<9>& dcSizeLuma() {
  static const Lookup<9> t(kDcSizeLuma);
  return t;
}
const Lookup<10>& dcSizeChroma() {
  static const Lookup<10> t(kDcSizeChroma);
  return t;
}
const DctLookup& dctTable(bool one) {
  static const DctLookup zero(kDctZero), oneTable(kDctOne);
  return one ? oneTable : zero;
}

// The scans: the raster index (v * 8 + u) of each position of the stream.
constexpr std::array<u8, 64> kZigZag = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};
constexpr std::array<u8, 64> kAlternate = {
    0,  8,  16, 24, 1,  9,  2,  10, 17, 25, 32, 40, 48, 56, 57, 49, 41, 33, 26, 18, 3,  11,
    4,  12, 19, 27, 34, 42, 50, 58, 35, 43, 51, 59, 20, 28, 5,  13, 6,  14, 21, 29, 36, 44,
    52, 60, 37, 45, 53, 61, 22, 30, 7,  15, 23, 31, 38, 46, 54, 62, 39, 47, 55, 63};

// The default intra quantiser matrix, raster order.
constexpr std::array<u8, 64> kIntraMatrix = {
    8,  16, 19, 22, 26, 27, 29, 34, 16, 16, 22, 24, 27, 29, 34, 37, 19, 22, 26, 27, 29, 34,
    34, 38, 22, 22, 26, 27, 29, 34, 37, 40, 22, 26, 27, 29, 32, 35, 40, 48, 26, 27, 29, 32,
    35, 40, 48, 58, 26, 27, 29, 34, 38, 46, 56, 69, 27, 29, 35, 38, 46, 56, 69, 83};

// quantiser_scale by quantiser_scale_code for q_scale_type 1.
constexpr std::array<u8, 32> kNonLinearScale = {0,  1,  2,  3,  4,  5,  6,  7,  8,  10, 12,
                                                14, 16, 18, 20, 22, 24, 28, 32, 36, 40, 44,
                                                48, 52, 56, 64, 72, 80, 88, 96, 104, 112};

// ---- The picture ---------------------------------------------------------------------------

u8 clip8(int v) { return static_cast<u8>(v < 0 ? 0 : v > 255 ? 255 : v); }

class Picture {
 public:
  Picture(BitReader& r, const IntraParams& p, std::vector<u8>& out)
      : r_(r), out_(out), dcPrecision_((p.ctrl >> IPU_CTRL_IDP_O) & 3),
        scan_((p.ctrl & IPU_CTRL_AS) ? kAlternate.data() : kZigZag.data()),
        dct_(dctTable((p.ctrl & IPU_CTRL_IVF) != 0)), nonLinear_((p.ctrl & IPU_CTRL_QST) != 0),
        qscaleCode_(p.qsc & 31) {}

  IntraResult run() {
    IntraResult res;
    // A leading picture start code is taken.
    if (r_.has(32) && r_.peek(32) == 0x00000100u) r_.skip(32);
    bool anySlice = false;
    for (;;) {
      const int code = nextStartCode();
      if (r_.waiting()) return stop(Stop::wait, res);
      if (code == kError) return stop(Stop::error, res);
      if (code == kEnd) return stop(anySlice ? Stop::done : Stop::error, res);
      if (code < 0x01 || code > 0xAF) {
        res.startCode = true;
        return stop(anySlice ? Stop::done : Stop::error, res);
      }
      r_.skip(32);
      anySlice = true;
      if (!slice(res)) return stop(r_.waiting() ? Stop::wait : Stop::error, res);
    }
  }

 private:
  static constexpr int kEnd = -1, kError = -2;

  IntraResult stop(Stop s, IntraResult& res) {
    res.stop = s;
    return res;
  }

  // Byte-aligns, passes zero bytes and answers the code after the next 0x000001 (not taken),
  // kEnd at the end of the fed data, kError for anything else.
  int nextStartCode() {
    r_.align();
    for (;;) {
      if (!r_.has(8)) return kEnd;
      if (r_.has(32) && r_.peek(24) == 1) return static_cast<int>(r_.peek(32) & 0xFF);
      if (r_.peek(8) != 0) return kError;
      r_.skip(8);
    }
  }

  int quantiserScale(int code) const { return nonLinear_ ? kNonLinearScale[code] : 2 * code; }

  bool slice(IntraResult& res) {
    qscaleCode_ = static_cast<int>(r_.get(5));
    if (r_.peek(1)) {  // intra_slice_flag, intra_slice, reserved bits
      r_.skip(9);
      while (r_.get(1)) r_.skip(8);  // extra_information_slice
    } else {
      r_.skip(1);
    }
    if (qscaleCode_ == 0 || r_.overrun()) return false;
    dcPred_[0] = dcPred_[1] = dcPred_[2] = 1 << (7 + dcPrecision_);
    bool first = true;
    do {
      if (res.macroblocks >= kMaxMacroblocks) return false;
      if (!macroblock(first)) return false;
      ++res.macroblocks;
      first = false;
    } while (r_.peek(23) != 0);
    return !r_.overrun();
  }

  bool macroblock(bool first) {
    int increment = 0;
    for (;;) {
      const auto& e = addressIncrement()[r_.peek(11)];
      if (e.len == 0) return false;
      r_.skip(e.len);
      if (e.a != 0) {
        increment += e.a;
        break;
      }
      increment += 33;
      if (increment > 0x10000 || r_.overrun()) return false;
    }
    // An intra picture skips no macroblock: only a slice's first says where it begins.
    if (!first && increment != 1) return false;
    if (r_.get(1) == 0) {
      if (r_.get(1) == 0) return false;  // not an intra macroblock type
      qscaleCode_ = static_cast<int>(r_.get(5));
      if (qscaleCode_ == 0) return false;
    }
    u8 y[256], cb[64], cr[64];
    s32 samples[64];
    for (int b = 0; b < 6; ++b) {
      if (!block(b < 4 ? 0 : b - 3, samples)) return false;
      u8* dst = b < 4 ? y + (b >> 1) * 128 + (b & 1) * 8 : b == 4 ? cb : cr;
      const int stride = b < 4 ? 16 : 8;
      for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) dst[i * stride + j] = clip8(samples[i * 8 + j]);
    }
    if (r_.waiting() || r_.overrun()) return false;
    convert(y, cb, cr);
    return true;
  }

  // One block of colour component cc (0 luminance, 1 Cb, 2 Cr) into its samples.
  bool block(int cc, s32* samples) {
    s32 F[64] = {};
    int size;
    if (cc == 0) {
      const auto& e = dcSizeLuma()[r_.peek(9)];
      if (e.len == 0) return false;
      r_.skip(e.len);
      size = e.a;
    } else {
      const auto& e = dcSizeChroma()[r_.peek(10)];
      if (e.len == 0) return false;
      r_.skip(e.len);
      size = e.a;
    }
    int diff = 0;
    if (size) {
      const int v = static_cast<int>(r_.get(static_cast<unsigned>(size)));
      diff = (v >> (size - 1)) ? v : v - (1 << size) + 1;
    }
    dcPred_[cc] += diff;
    auto saturate = [](int v) { return v < -2048 ? -2048 : v > 2047 ? 2047 : v; };
    F[0] = saturate(dcPred_[cc] * (8 >> dcPrecision_));
    int sum = F[0];
    const int qscale = quantiserScale(qscaleCode_);
    for (int n = 1;;) {
      const auto& e = dct_.find(r_.peek(16));
      if (e.len == 0) return false;
      r_.skip(e.len);
      if (e.run == kEob) break;
      int run, level;
      if (e.run == kEscape) {
        run = static_cast<int>(r_.get(6));
        level = static_cast<int>(r_.get(12));
        if (level & 0x800) level -= 0x1000;
        if (level == 0 || level == -2048) return false;
      } else {
        run = e.run;
        level = r_.get(1) ? -e.level : e.level;
      }
      n += run;
      if (n > 63 || r_.overrun()) return false;
      const int pos = scan_[n];
      const int v = saturate(level * kIntraMatrix[pos] * qscale * 2 / 32);
      F[pos] = v;
      sum += v;
      ++n;
    }
    if ((sum & 1) == 0) F[63] ^= 1;  // mismatch control
    idct8x8(F, samples);
    return true;
  }

  // 4:2:0 to RGB32, BT.601 studio range, alpha 0x80.
  void convert(const u8* y, const u8* cb, const u8* cr) {
    const std::size_t at = out_.size();
    out_.resize(at + kMacroblockBytes);
    u8* o = out_.data() + at;
    for (int i = 0; i < 16; ++i)
      for (int j = 0; j < 16; ++j, o += 4) {
        const int c = 298 * (y[i * 16 + j] - 16) + 128;
        const int u = cb[(i >> 1) * 8 + (j >> 1)] - 128, v = cr[(i >> 1) * 8 + (j >> 1)] - 128;
        o[0] = clip8((c + 409 * v) >> 8);
        o[1] = clip8((c - 100 * u - 208 * v) >> 8);
        o[2] = clip8((c + 516 * u) >> 8);
        o[3] = 0x80;
      }
  }

  BitReader& r_;
  std::vector<u8>& out_;
  const int dcPrecision_;
  const u8* scan_;
  const DctLookup& dct_;
  const bool nonLinear_;
  int qscaleCode_;
  int dcPred_[3] = {};
};

}  // namespace

IntraResult decodeIntra(BitReader& r, const IntraParams& p, std::vector<u8>& out) {
  return Picture(r, p, out).run();
}

}  // namespace console::ipu
