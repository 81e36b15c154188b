// The intra-picture encoder: colour conversion, a forward DCT in double precision,
// quantisation against the default intra matrix and the variable-length codes of the
// standard's tables (B-1, B-2, B-12 to B-15).
#include "tools/datapack/mpeg_intra.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>

namespace datapack {

namespace {

// Collects bits with the most significant first. A byte reaches the output once it holds 8 bits;
// until then it waits in cur_ with its bit count in n_.
class IntraBitWriter {
 public:
  // Takes the low `bits` bits of the value and ignores those above: put(5, 3) appends 101.
  void put(std::uint32_t value, int bits) {
    for (int i = bits - 1; i >= 0; --i) {
      cur_ = static_cast<std::uint8_t>(cur_ << 1 | ((value >> i) & 1));
      if (++n_ == 8) {
        out_.push_back(cur_);
        cur_ = 0;
        n_ = 0;
      }
    }
  }
  void put(const char* code) {
    for (; *code; ++code)
      if (*code == '0' || *code == '1') put(static_cast<std::uint32_t>(*code - '0'), 1);
  }
  // Fills with zero bits up to the next byte boundary and adds nothing when already on one. Start
  // codes must begin on a byte boundary.
  void align() {
    while (n_) put(0, 1);
  }
  // Moves the buffer out, so the writer is finished after this call.
  std::vector<std::uint8_t> take() {
    align();
    return std::move(out_);
  }

 private:
  std::vector<std::uint8_t> out_;
  std::uint8_t cur_ = 0;
  int n_ = 0;
};

// (run, level) -> code, without the sign bit.
struct RunLevel {
  // The level is the absolute value; the sign follows the code as a separate bit.
  int run, level;
  const char* code;
};

// Table B-14.
constexpr RunLevel kTableZero[] = {
    {0, 1, "11"}, {1, 1, "011"}, {0, 2, "0100"}, {2, 1, "0101"}, {0, 3, "00101"}, {3, 1, "00111"},
    {4, 1, "00110"}, {1, 2, "000110"}, {5, 1, "000111"}, {6, 1, "000101"}, {7, 1, "000100"},
    {0, 4, "0000110"}, {2, 2, "0000100"}, {8, 1, "0000111"}, {9, 1, "0000101"},
    {0, 5, "00100110"}, {0, 6, "00100001"}, {1, 3, "00100101"}, {3, 2, "00100100"},
    {10, 1, "00100111"}, {11, 1, "00100011"}, {12, 1, "00100010"}, {13, 1, "00100000"},
    {0, 7, "0000001010"}, {1, 4, "0000001100"}, {2, 3, "0000001011"}, {4, 2, "0000001111"},
    {5, 2, "0000001001"}, {14, 1, "0000001110"}, {15, 1, "0000001101"}, {16, 1, "0000001000"},
    {0, 8, "000000011101"}, {0, 9, "000000011000"}, {0, 10, "000000010011"},
    {0, 11, "000000010000"}, {1, 5, "000000011011"}, {2, 4, "000000010100"},
    {3, 3, "000000011100"}, {4, 3, "000000010010"}, {6, 2, "000000011110"},
    {7, 2, "000000010101"}, {8, 2, "000000010001"}, {17, 1, "000000011111"},
    {18, 1, "000000011010"}, {19, 1, "000000011001"}, {20, 1, "000000010111"},
    {21, 1, "000000010110"}, {0, 12, "0000000011010"}, {0, 13, "0000000011001"},
    {0, 14, "0000000011000"}, {0, 15, "0000000010111"}, {1, 6, "0000000010110"},
    {1, 7, "0000000010101"}, {2, 5, "0000000010100"}, {3, 4, "0000000010011"},
    {5, 3, "0000000010010"}, {9, 2, "0000000010001"}, {10, 2, "0000000010000"},
    {22, 1, "0000000011111"}, {23, 1, "0000000011110"}, {24, 1, "0000000011101"},
    {25, 1, "0000000011100"}, {26, 1, "0000000011011"},
};

// Table B-15 where it differs from B-14 (the long codes are the same).
constexpr RunLevel kTableOne[] = {
    {0, 1, "10"}, {1, 1, "010"}, {0, 2, "110"}, {2, 1, "00101"}, {0, 3, "0111"}, {3, 1, "00111"},
    {4, 1, "000110"}, {1, 2, "00110"}, {5, 1, "000111"}, {6, 1, "0000110"}, {7, 1, "0000100"},
    {0, 4, "11100"}, {2, 2, "0000111"}, {8, 1, "0000101"}, {9, 1, "1111000"}, {0, 5, "11101"},
    {0, 6, "000101"}, {1, 3, "1111001"}, {3, 2, "00100110"}, {10, 1, "1111010"},
    {11, 1, "00100001"}, {12, 1, "00100101"}, {13, 1, "00100100"}, {0, 7, "000100"},
    {1, 4, "00100111"}, {2, 3, "11111100"}, {4, 2, "11111101"}, {5, 2, "000000100"},
    {14, 1, "000000101"}, {15, 1, "000000111"}, {16, 1, "0000001101"}, {0, 8, "1111011"},
    {0, 9, "1111100"}, {0, 10, "00100011"}, {0, 11, "00100010"}, {1, 5, "00100000"},
    {2, 4, "0000001100"}, {0, 12, "11111010"}, {0, 13, "11111011"}, {0, 14, "11111110"},
    {0, 15, "11111111"},
};
// Codes of B-14 that B-15 shares: those of 12 bits and more, but for the four levels of run 0
// that B-15 moved to short codes.
bool sharedLongCode(const RunLevel& e) {
  if (std::string(e.code).size() < 12) return false;
  return !(e.run == 0 && e.level >= 12 && e.level <= 15);
}

using VlcMap = std::map<std::pair<int, int>, const char*>;
// Both maps are built on first use and kept, keyed by (run, level).
const VlcMap& vlc(bool one) {
  static const VlcMap zero = [] {
    VlcMap m;
    for (const RunLevel& e : kTableZero) m[{e.run, e.level}] = e.code;
    return m;
  }();
  static const VlcMap oneMap = [] {
    VlcMap m;
    for (const RunLevel& e : kTableZero)
      if (sharedLongCode(e)) m[{e.run, e.level}] = e.code;
    // Written after the shared codes so that it replaces some of them: (0, 8) has 12 bits in the
    // first table and passes sharedLongCode, but must end up as 1111011.
    for (const RunLevel& e : kTableOne) m[{e.run, e.level}] = e.code;
    return m;
  }();
  return one ? oneMap : zero;
}

// Long codes for levels past those of the tables above, all shared by both tables.
const char* longLevelCode(int run, int level) {
  static const std::map<std::pair<int, int>, const char*> codes = {
      {{0, 16}, "00000000011111"}, {{0, 17}, "00000000011110"}, {{0, 18}, "00000000011101"},
      {{0, 19}, "00000000011100"}, {{0, 20}, "00000000011011"}, {{0, 21}, "00000000011010"},
      {{0, 22}, "00000000011001"}, {{0, 23}, "00000000011000"}, {{0, 24}, "00000000010111"},
      {{0, 25}, "00000000010110"}, {{0, 26}, "00000000010101"}, {{0, 27}, "00000000010100"},
      {{0, 28}, "00000000010011"}, {{0, 29}, "00000000010010"}, {{0, 30}, "00000000010001"},
      {{0, 31}, "00000000010000"}, {{0, 32}, "000000000011000"}, {{0, 33}, "000000000010111"},
      {{0, 34}, "000000000010110"}, {{0, 35}, "000000000010101"}, {{0, 36}, "000000000010100"},
      {{0, 37}, "000000000010011"}, {{0, 38}, "000000000010010"}, {{0, 39}, "000000000010001"},
      {{0, 40}, "000000000010000"}, {{1, 8}, "000000000011111"}, {{1, 9}, "000000000011110"},
      {{1, 10}, "000000000011101"}, {{1, 11}, "000000000011100"}, {{1, 12}, "000000000011011"},
      {{1, 13}, "000000000011010"}, {{1, 14}, "000000000011001"}, {{1, 15}, "0000000000010011"},
      {{1, 16}, "0000000000010010"}, {{1, 17}, "0000000000010001"}, {{1, 18}, "0000000000010000"},
      {{6, 3}, "0000000000010100"}, {{11, 2}, "0000000000011010"}, {{12, 2}, "0000000000011001"},
      {{13, 2}, "0000000000011000"}, {{14, 2}, "0000000000010111"}, {{15, 2}, "0000000000010110"},
      {{16, 2}, "0000000000010101"}, {{27, 1}, "0000000000011111"}, {{28, 1}, "0000000000011110"},
      {{29, 1}, "0000000000011101"}, {{30, 1}, "0000000000011100"}, {{31, 1}, "0000000000011011"},
  };
  // A null result tells code() to use the escape form.
  const auto it = codes.find({run, level});
  return it == codes.end() ? nullptr : it->second;
}

// Indexed by the bit count of the DC difference, 0 to 11. The largest, 11, is reached with 11-bit
// DC levels, where a difference can be 2047.
constexpr const char* kDcLuma[12] = {"100", "00", "01", "101", "110", "1110", "11110", "111110",
                                     "1111110", "11111110", "111111110", "111111111"};
constexpr const char* kDcChroma[12] = {"00", "01", "10", "110", "1110", "11110", "111110",
                                       "1111110", "11111110", "111111110", "1111111110", "1111111111"};

// Entry n is the row-by-row position of the n-th coefficient sent, for this scan and the alternate
// one below.
constexpr int kZigZag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                             12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                             35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                             58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};
constexpr int kAlternate[64] = {0,  8,  16, 24, 1,  9,  2,  10, 17, 25, 32, 40, 48, 56, 57, 49,
                                41, 33, 26, 18, 3,  11, 4,  12, 19, 27, 34, 42, 50, 58, 35, 43,
                                51, 59, 20, 28, 5,  13, 6,  14, 21, 29, 36, 44, 52, 60, 37, 45,
                                53, 61, 22, 30, 7,  15, 23, 31, 38, 46, 54, 62, 39, 47, 55, 63};
// Stored row by row, not in scan order, since quantise() indexes it by coefficient position.
constexpr int kIntraMatrix[64] = {8,  16, 19, 22, 26, 27, 29, 34, 16, 16, 22, 24, 27, 29, 34, 37,
                                  19, 22, 26, 27, 29, 34, 34, 38, 22, 22, 26, 27, 29, 34, 37, 40,
                                  22, 26, 27, 29, 32, 35, 40, 48, 26, 27, 29, 32, 35, 40, 48, 58,
                                  26, 27, 29, 34, 38, 46, 56, 69, 27, 29, 35, 38, 46, 56, 69, 83};
// Scales for codes 0 to 31 of the non-linear type: code 10 gives 12 where the linear type gives
// 20, and code 31 gives 112 instead of 62.
constexpr int kNonLinear[32] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  10, 12, 14, 16, 18, 20, 22,
                                24, 28, 32, 36, 40, 44, 48, 52, 56, 64, 72, 80, 88, 96, 104, 112};

// The DCT's basis, c(u) cos((2x + 1) u pi / 16) / 2, made once.
struct DctBasis {
  // Scaled so that the transform keeps energy: a flat block of value v gives 8v as its first
  // coefficient and zero elsewhere, up to rounding error.
  double c[8][8];
  DctBasis() {
    for (int u = 0; u < 8; ++u)
      for (int x = 0; x < 8; ++x)
        c[u][x] = (u ? 1 : std::sqrt(0.5)) * std::cos((2 * x + 1) * u * std::numbers::pi / 16) / 2;
  }
};

// The 8 x 8 forward DCT, by rows then columns.
void forwardDct(const double* f, double* F) {
  static const DctBasis basis;
  double rows[64];
  // The two-dimensional transform separates, so eight-term sums along the rows and then the
  // columns replace a 64-term sum for each coefficient.
  for (int y = 0; y < 8; ++y)
    for (int u = 0; u < 8; ++u) {
      double s = 0;
      for (int x = 0; x < 8; ++x) s += f[y * 8 + x] * basis.c[u][x];
      rows[y * 8 + u] = s;
    }
  for (int v = 0; v < 8; ++v)
    for (int u = 0; u < 8; ++u) {
      double s = 0;
      for (int y = 0; y < 8; ++y) s += rows[y * 8 + u] * basis.c[v][y];
      F[v * 8 + u] = s;
    }
}

// Encodes one picture: picture() writes the slices, macroblock() fetches or makes six quantised
// blocks, and code() turns each into bits. The writer and the DC predictors carry state from block
// to block, so blocks must be coded in stream order.
class IntraEncoder {
 public:
  // These limits keep later steps valid: the scale code indexes kNonLinear and divides the
  // coefficients, so 0 is refused, and the DC precision is used as a shift count.
  explicit IntraEncoder(const IntraOptions& o) : o_(o) {
    if (o.qscaleCode < 1 || o.qscaleCode > 31 || o.dcPrecision < 0 || o.dcPrecision > 3 ||
        o.dctType < -1 || o.dctType > 1)
      throw std::invalid_argument("mpeg_intra: quantiser scale code or DC precision out of range");
  }

  std::vector<std::uint8_t> picture(const RgbImage& img) {
    // Whole macroblocks count, so a 40 x 40 image is coded as 32 x 32 and its right and bottom 8
    // pixels are dropped.
    const int across = img.w / 16, down = img.h / 16;
    // At most 175 rows, because slice start codes end at 0x1AF and each row takes one, from 0x101
    // on.
    if (across < 1 || down < 1 || down > 175 || img.rgb.size() < std::size_t(img.w) * img.h * 3)
      throw std::invalid_argument("mpeg_intra: picture size");
    w_.put(0x00000100u, 32);
    for (int row = 0; row < down; ++row) {
      w_.align();
      w_.put(0x00000101u + static_cast<std::uint32_t>(row), 32);
      w_.put(static_cast<std::uint32_t>(o_.qscaleCode), 5);
      w_.put(0, 1);  // extra_bit_slice
      // Every slice starts from the mid-level, 128 at precision 0 and 1024 at precision 3, so its
      // DC values do not depend on the row above. The decoder resets at the same place.
      for (int i = 0; i < 3; ++i) pred_[i] = 1 << (7 + o_.dcPrecision);
      for (int col = 0; col < across; ++col) macroblock(img, col, row);
    }
    return w_.take();
  }

 private:
  // A block's values as the bitstream carries them: the DC level and the quantised AC
  // coefficients in natural order.
  struct Quantised {
    int dc;
    int ac[64];
  };

  // Writes the macroblock head and then four luma blocks, Cb and Cr, the 4:2:0 order. The dct_type
  // bit is present only when dctType is 0 or 1, which must agree with the frame DCT flag that
  // elementaryStream writes.
  void macroblock(const RgbImage& img, int col, int row) {
    w_.put("1");  // address increment 1
    w_.put("1");  // macroblock_type: intra
    if (o_.dctType >= 0) w_.put(static_cast<std::uint32_t>(o_.dctType), 1);
    // Pictures repeat their macroblocks (flat areas, stripes): the quantised blocks are kept by
    // the macroblock's pixels, and only the coding (whose DC is predicted) is done each time.
    std::string key(16 * 16 * 3, '\0');
    for (int i = 0; i < 16; ++i)
      std::copy_n(&img.rgb[((row * 16 + i) * std::size_t(img.w) + col * 16) * 3], 48, key.begin() + i * 48);
    // On a repeat the stored blocks are used and the transform is skipped. This holds because the
    // quantised values depend on nothing but the pixels in the key and the options, which are
    // constant for the encoder.
    auto [it, fresh] = memo_.try_emplace(std::move(key));
    if (fresh) it->second = quantiseMacroblock(img, col, row);
    // Blocks 0 to 3 use predictor 0 (luma), block 4 predictor 1 (Cb) and block 5 predictor 2 (Cr).
    for (int b = 0; b < 6; ++b) code(it->second[b], b < 4 ? 0 : b - 3);
  }

  std::array<Quantised, 6> quantiseMacroblock(const RgbImage& img, int col, int row) const {
    // The chroma arrays start at zero because four pixels are summed into each sample; each luma
    // sample is assigned once.
    double y[256], cb[64] = {}, cr[64] = {};
    for (int i = 0; i < 16; ++i)
      for (int j = 0; j < 16; ++j) {
        const std::uint8_t* p = &img.rgb[((row * 16 + i) * std::size_t(img.w) + col * 16 + j) * 3];
        const double r = p[0], g = p[1], b = p[2];
        // Video-range luma: black gives 16 and white 235.
        y[i * 16 + j] = 16 + (65.738 * r + 129.057 * g + 25.064 * b) / 256;
        // Each pixel adds a quarter of its chroma, which averages 2 x 2 pixels. The weights sum to
        // zero, so any grey gives 128.
        cb[(i / 2) * 8 + j / 2] += (128 + (-37.945 * r - 74.494 * g + 112.439 * b) / 256) / 4;
        cr[(i / 2) * 8 + j / 2] += (128 + (112.439 * r - 94.154 * g - 18.285 * b) / 256) / 4;
      }
    std::array<Quantised, 6> out{};
    for (int b = 0; b < 4; ++b) {
      double blk[64];
      for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) {
          const int line = o_.dctType == 1 ? 2 * i + (b >> 1) : (b >> 1) * 8 + i;
          blk[i * 8 + j] = std::round(y[line * 16 + (b & 1) * 8 + j]);
        }
      out[static_cast<std::size_t>(b)] = quantise(blk);
    }
    for (double& v : cb) v = std::round(v);
    for (double& v : cr) v = std::round(v);
    out[4] = quantise(cb);
    out[5] = quantise(cr);
    return out;
  }

  Quantised quantise(const double* samples) const {
    double F[64];
    forwardDct(samples, F);
    Quantised q{};
    // The DC step is 8, 4, 2 or 1 for precision 0 to 3. A flat block of 128 has a first
    // coefficient of 1024 and so level 128 at precision 0, which is also the predictor's starting
    // value.
    const int mult = 8 >> o_.dcPrecision;
    q.dc = std::clamp(static_cast<int>(std::lround(F[0] / mult)), 0, (1 << (8 + o_.dcPrecision)) - 1);
    // With linear code 8 the scale is 16; a coefficient of 100 at weight 16 becomes 100 * 16 / 256
    // = 6.25, stored as 6, and decodes to 96. Levels stop at 2047 either way to fit the 12-bit
    // escape field.
    const int qs = o_.nonLinear ? kNonLinear[o_.qscaleCode] : 2 * o_.qscaleCode;
    // The decoder takes F = 2 QF W qs / 32.
    for (int pos = 1; pos < 64; ++pos)
      q.ac[pos] = std::clamp(static_cast<int>(std::lround(F[pos] * 16 / (kIntraMatrix[pos] * qs))), -2047, 2047);
    return q;
  }

  // Writes the DC difference, then the AC coefficients as pairs of a zero run and a level, then
  // the end-of-block code.
  void code(const Quantised& blk, int cc) {
    const int dc = blk.dc;
    const int diff = dc - pred_[cc];
    // The predictor must follow every block, also those taken from the memo, because the decoder
    // does the same.
    pred_[cc] = dc;
    int size = 0;
    // Counts the bits of the absolute difference; a difference of 0 has size 0 and no bits after
    // its size code.
    for (int a = diff < 0 ? -diff : diff; a; a >>= 1) ++size;
    w_.put(cc ? kDcChroma[size] : kDcLuma[size]);
    // Negative differences are sent offset by 2^size - 1, so their top bit is 0: with size 2, a
    // difference of 3 is sent as 11 and -3 as 00.
    if (size) w_.put(static_cast<std::uint32_t>(diff > 0 ? diff : diff + (1 << size) - 1), size);
    const int* scan = o_.alternateScan ? kAlternate : kZigZag;
    int run = 0;
    for (int n = 1; n < 64; ++n) {
      // Coefficients are kept row by row and picked through the scan, which must match the scan
      // flag in the headers.
      const int q = blk.ac[scan[n]];
      if (q == 0) {
        ++run;
        continue;
      }
      const int level = q < 0 ? -q : q;
      const auto& m = vlc(o_.vlcOne);
      const auto it = m.find({run, level});
      const char* code = it != m.end() ? it->second : longLevelCode(run, level);
      if (code) {
        w_.put(code);
        w_.put(q < 0 ? 1 : 0, 1);
      } else {
        // Escape form: 6 bits of run, then the level as 12-bit two's complement, so -5 is sent as
        // 0xFFB. The sign is inside the level and no sign bit follows.
        w_.put("000001");
        w_.put(static_cast<std::uint32_t>(run), 6);
        w_.put(static_cast<std::uint32_t>(q) & 0xFFF, 12);
      }
      run = 0;
    }
    // Zeros after the last level are not sent; this code stands for them. It differs between the
    // two tables, so it must follow the same option as the codes above.
    w_.put(o_.vlcOne ? "0110" : "10");  // end of block
  }

  const IntraOptions o_;
  IntraBitWriter w_;
  int pred_[3] = {};
  // Gains one entry for each distinct macroblock and lives as long as the encoder.
  std::unordered_map<std::string, std::array<Quantised, 6>> memo_;
};

// Little-endian, for the container's fields; the bit writer puts the high bits first.
void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

}  // namespace

// Precision 1 with the alternate scan gives 0x110000. The scale code and DCT type are left out, as
// the slices and macroblocks carry them.
std::uint32_t intraCtrl(const IntraOptions& o) {
  return static_cast<std::uint32_t>(o.dcPrecision & 3) << 16 | (o.alternateScan ? 1u << 20 : 0u) |
         (o.vlcOne ? 1u << 21 : 0u) | (o.nonLinear ? 1u << 22 : 0u);
}

// A new encoder for each picture starts with an empty writer and memo; picture() moves the
// writer's buffer out, so an encoder serves for one picture.
std::vector<std::uint8_t> encodeIntraPicture(const RgbImage& image, const IntraOptions& o) {
  return IntraEncoder(o).picture(image);
}

// The options must be those the pictures were encoded with: the headers announce the DC precision,
// scan, code table and scale type, and the slice bits are copied in without conversion.
std::vector<std::uint8_t> elementaryStream(const std::vector<std::vector<std::uint8_t>>& pictures,
                                           int w, int h, const IntraOptions& o) {
  // The height limit is 175 macroblock rows of 16 lines; the width has to fit its 12-bit field.
  if (w < 16 || h < 16 || w > 4095 || h > 2800)
    throw std::invalid_argument("mpeg_intra: elementary stream size");
  IntraBitWriter b;
  b.put(0x000001B3u, 32);  // sequence header
  // Rounded down to whole macroblocks as in picture(), so 40 is announced as 32.
  b.put(static_cast<std::uint32_t>(w & ~15), 12);
  b.put(static_cast<std::uint32_t>(h & ~15), 12);
  b.put(1, 4);        // square pixels
  b.put(4, 4);        // 30000/1001 frames/s
  b.put(0x3FFFF, 18); // bit rate: unspecified
  b.put(1, 1);        // marker
  b.put(112, 10);     // VBV buffer: 112 x 16 kbit
  b.put(0, 3);        // not constrained; default matrices
  // The fields above add up to 64 bits and those of the extension to 48, so the start codes fall
  // on byte boundaries without align(). A change of field widths must keep that.
  b.put(0x000001B5u, 32);  // sequence extension
  b.put(1, 4);
  b.put(0x48, 8);     // main profile, main level
  const std::uint32_t progressive = o.dctType < 0 ? 1 : 0;  // field DCT needs an interlaced frame
  b.put(progressive, 1);
  b.put(1, 2);        // 4:2:0
  b.put(0, 4);        // size extensions
  b.put(0, 12);       // bit rate extension
  b.put(1, 1);        // marker
  b.put(0, 8);        // VBV extension
  b.put(1, 1);        // low delay: no B pictures
  b.put(0, 7);        // frame rate extension
  b.put(0x000001B8u, 32);  // group of pictures
  b.put(0, 13);       // drop flag, hours, minutes
  b.put(1, 1);        // marker
  b.put(0, 12);       // seconds, pictures
  b.put(1, 1);        // closed
  b.put(0, 1);        // broken link
  b.align();
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    const std::vector<std::uint8_t>& p = pictures[i];
    // Each picture must begin with the picture start code 00 00 01 00, as encodeIntraPicture
    // writes it.
    if (p.size() < 4 || p[0] || p[1] || p[2] != 1 || p[3] != 0)
      throw std::invalid_argument("mpeg_intra: not a picture of encodeIntraPicture");
    b.put(0x00000100u, 32);  // picture header
    // The number has 10 bits, so picture 1024 counts from 0 again.
    b.put(static_cast<std::uint32_t>(i & 1023), 10);
    b.put(1, 3);        // intra
    b.put(0xFFFF, 16);  // VBV delay: variable rate
    b.put(0, 1);        // no extra information
    b.align();
    b.put(0x000001B5u, 32);  // picture coding extension
    b.put(8, 4);
    b.put(0xFFFF, 16);  // f_codes: none
    b.put(static_cast<std::uint32_t>(o.dcPrecision & 3), 2);
    b.put(3, 2);        // frame picture
    b.put(0, 1);        // top field first
    // Set exactly when macroblock() writes no dct_type bit; a mismatch would shift every bit the
    // decoder reads after it.
    b.put(o.dctType < 0 ? 1 : 0, 1);  // frame DCT throughout, or dct_type per macroblock
    b.put(0, 1);        // no concealment vectors
    b.put(o.nonLinear ? 1 : 0, 1);
    b.put(o.vlcOne ? 1 : 0, 1);
    b.put(o.alternateScan ? 1 : 0, 1);
    b.put(0, 1);        // repeat first field
    b.put(progressive, 1);  // chroma 4:2:0 type (= progressive frame)
    b.put(progressive, 1);
    b.put(0, 1);        // no composite display information
    b.align();
    // Skips the picture's own start code, already written before the header fields. The align()
    // above puts the copied slices on byte boundaries, where their start codes must lie.
    for (std::size_t k = 4; k < p.size(); ++k) b.put(p[k], 8);
  }
  b.put(0x000001B7u, 32);  // sequence end
  return b.take();
}

// Writes a 32-byte header, then chunks of a 16-byte head and the joined pictures, then an end
// record shaped like a chunk head.
std::vector<std::uint8_t> movieFile(std::uint32_t ctrl, std::uint8_t framerate, std::uint16_t w,
                                    std::uint16_t h, const std::vector<MovieChunk>& chunks) {
  std::vector<std::uint8_t> f;
  put32(f, ctrl);
  f.push_back(framerate);
  f.push_back(0);
  f.push_back(0);
  f.push_back(0);
  // The total over all chunks has to be known before the first one is written, because it goes
  // into the header at byte 8.
  std::uint32_t total = 0;
  for (const MovieChunk& c : chunks) total += static_cast<std::uint32_t>(c.pictures.size());
  put32(f, total);
  f.push_back(static_cast<std::uint8_t>(w));
  f.push_back(static_cast<std::uint8_t>(w >> 8));
  f.push_back(static_cast<std::uint8_t>(h));
  f.push_back(static_cast<std::uint8_t>(h >> 8));
  f.resize(32, 0);
  for (const MovieChunk& c : chunks) {
    std::vector<std::uint8_t> bits;
    for (const auto& p : c.pictures) bits.insert(bits.end(), p.begin(), p.end());
    // Zeros to a multiple of 16 keep the next chunk head aligned, and they count in both sizes of
    // the head.
    bits.resize((bits.size() + 15) & ~std::size_t{15}, 0);
    // Head and payload together, the distance to the next head: 100 bytes of pictures are padded
    // to 112 and give 128 here.
    put32(f, static_cast<std::uint32_t>(bits.size() + 16));
    put32(f, static_cast<std::uint32_t>(bits.size()));
    put32(f, static_cast<std::uint32_t>(c.pictures.size()));
    put32(f, 0);
    f.insert(f.end(), bits.begin(), bits.end());
  }
  put32(f, 16);
  put32(f, 0);
  // The end record holds all ones where a chunk head has its picture count, and its size of 16
  // covers just the head.
  put32(f, 0xFFFFFFFFu);
  put32(f, 0);
  return f;
}

}  // namespace datapack
