// The intra-picture decoder behind IDEC: the slice layer of an ISO/IEC 13818-2 intra frame
// picture (4:2:0, frame DCT or, with DTD, the macroblock's DCT type), inverse quantisation with the default intra matrix, the IDCT
// and the conversion to RGB32. Codes are looked up in tables built once from the standard's
// code lists (B-1, B-2, B-12 to B-15).
#include <algorithm>
#include <array>
#include <cstring>

#include "console/ipu/bits.h"
#include "console/ipu/colour.h"
#include "console/ipu/idct.h"
#include "console/ipu/vlc.h"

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

class Picture {
 public:
  Picture(BitReader& r, const IntraParams& p, std::vector<u8>& out)
      : r_(r), out_(out), dcPrecision_((p.ctrl >> IPU_CTRL_IDP_O) & 3),
        scan_((p.ctrl & IPU_CTRL_AS) ? kAlternate.data() : kZigZag.data()),
        dct_(dctTable((p.ctrl & IPU_CTRL_IVF) != 0)), nonLinear_((p.ctrl & IPU_CTRL_QST) != 0),
        qscaleCode_(p.qsc & 31), dtd_(p.dtd), samples_(p.samples) {}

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
    const bool quant = r_.get(1) == 0;
    if (quant && r_.get(1) == 0) return false;  // not an intra macroblock type
    // dct_type, present when the picture codes it (DTD): 1 puts the luminance blocks' rows
    // in fields, blocks 0 and 1 the top field's lines, 2 and 3 the bottom field's.
    const bool fieldDct = dtd_ && r_.get(1) != 0;
    if (quant) {
      qscaleCode_ = static_cast<int>(r_.get(5));
      if (qscaleCode_ == 0) return false;
    }
    alignas(16) u8 y[256];
    alignas(16) u8 cb[64], cr[64];
    for (int b = 0; b < 4; ++b) {
      u8* dst = fieldDct ? y + (b >> 1) * 16 + (b & 1) * 8 : y + (b >> 1) * 128 + (b & 1) * 8;
      if (!block(0, dst, fieldDct ? 32 : 16)) return false;
    }
    if (!block(1, cb, 8) || !block(2, cr, 8)) return false;
    if (r_.waiting() || r_.overrun()) return false;
    if (samples_) {
      samples_->insert(samples_->end(), y, y + 256);
      samples_->insert(samples_->end(), cb, cb + 64);
      samples_->insert(samples_->end(), cr, cr + 64);
    }
    const std::size_t at = out_.size();
    out_.resize(at + kMacroblockBytes);
    convertMacroblock(y, cb, cr, out_.data() + at);
    return true;
  }

  // One block of colour component cc (0 luminance, 1 Cb, 2 Cr) into its pixels, rows
  // `stride` bytes apart.
  bool block(int cc, u8* dst, int stride) {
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
    F[0] = saturate(dcPred_[cc] * (8 >> dcPrecision_));
    int sum = F[0];
    const s32* weight = weights();
    for (int n = 1;;) {
      const u32 next = r_.peek(16);
      int run, level;
      if (const DctTable::Entry& f = dct_.withSign(next >> (16 - DctTable::kSignedBits)); f.len) {
        r_.skip(f.len);
        if (f.run == kEob) break;
        if (f.run == kEscape) {
          run = static_cast<int>(r_.get(6));
          level = static_cast<int>(r_.get(12));
          if (level & 0x800) level -= 0x1000;
          if (level == 0 || level == -2048) return false;
        } else {
          run = f.run;
          level = f.level;
        }
      } else {  // a code of 12 to 16 bits, then its sign
        const DctTable::Entry& e = dct_.find(next);
        if (e.len == 0) return false;
        r_.skip(e.len);
        run = e.run;
        level = r_.get(1) ? -e.level : e.level;
      }
      n += run;
      if (n > 63 || r_.overrun()) return false;
      // Inverse quantisation: level * W * quantiser_scale * 2 / 32, the product by position
      // worked out when the scale changes.
      const s32 v = saturate(level * weight[n] / 32);
      F[scan_[n]] = v;
      sum += v;
      ++n;
    }
    if ((sum & 1) == 0) F[63] ^= 1;  // mismatch control
    idct8x8Pixels(F, dst, stride);
    return true;
  }

  static s32 saturate(s32 v) { return v < -2048 ? -2048 : v > 2047 ? 2047 : v; }

  // W[scan[n]] * quantiser_scale * 2 for the current quantiser scale code, by scan position.
  const s32* weights() {
    if (weightsCode_ != qscaleCode_) {
      const int qscale = quantiserScale(qscaleCode_);
      for (int n = 0; n < 64; ++n) weights_[n] = kIntraMatrix[scan_[n]] * qscale * 2;
      weightsCode_ = qscaleCode_;
    }
    return weights_;
  }

  BitReader& r_;
  std::vector<u8>& out_;
  const int dcPrecision_;
  const u8* scan_;
  const DctTable& dct_;
  const bool nonLinear_;
  int qscaleCode_;
  const bool dtd_;
  std::vector<u8>* const samples_;
  int dcPred_[3] = {};
  s32 weights_[64] = {};
  int weightsCode_ = -1;
};

}  // namespace

IntraResult decodeIntra(BitReader& r, const IntraParams& p, std::vector<u8>& out) {
  return Picture(r, p, out).run();
}

}  // namespace console::ipu
