/*
 * Encodes a picture as a baseline JPEG in memory, one 16 x 16 pixel unit at a time, with colour at
 * half resolution both ways. PrepareEncode allocates the buffer, writes the headers and tables and
 * opens the scan; EncodeBlock then adds one unit per call, and Finish closes the stream. A unit is
 * cut from the pixels, split into four luminance and two chrominance blocks, transformed,
 * quantised and Huffman coded through the bit writer. The DC predictions carry over from unit to
 * unit, so units must come in picture order, left to right and top to bottom.
 */
#include "main/text/ro_jpeg.h"

#include <cstring>

const char kRoJpegCopyright[] = "(C) tzvm developers";

// Entry k is the row-major index of the k-th coefficient in zig-zag order: entry 2 is 8, which is
// row 1, column 0. The quantisation tables and the coefficients must both go through this one
// table, or the decoder would pair steps with the wrong frequencies.
const u8 kRoJpegZigzag[64] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63,
};

// Steps in row-major order, as they apply at quality 50; MakeQt scales them and WriteTables
// reorders them for the stream.
const u8 kRoJpegStdLumiQt[64] = {
    16, 11, 10, 16, 24,  40,  51,  61,   //
    12, 12, 14, 19, 26,  58,  60,  55,   //
    14, 13, 16, 24, 40,  57,  69,  56,   //
    14, 17, 22, 29, 51,  87,  80,  62,   //
    18, 22, 37, 56, 68,  109, 103, 77,   //
    24, 35, 55, 64, 81,  104, 113, 92,   //
    49, 64, 78, 87, 103, 121, 120, 101,  //
    72, 92, 95, 98, 112, 100, 103, 99,   //
};

const u8 kRoJpegStdColorQt[64] = {
    17, 18, 24, 47, 99, 99, 99, 99,  //
    18, 21, 26, 66, 99, 99, 99, 99,  //
    24, 26, 56, 99, 99, 99, 99, 99,  //
    47, 66, 99, 99, 99, 99, 99, 99,  //
    99, 99, 99, 99, 99, 99, 99, 99,  //
    99, 99, 99, 99, 99, 99, 99, 99,  //
    99, 99, 99, 99, 99, 99, 99, 99,  //
    99, 99, 99, 99, 99, 99, 99, 99,  //
};

// The fast DCT leaves out one scale factor per row and one per column; each entry is the product
// of the two times 16384. Entry 1 is 1.38704 x 16384 = 22725, and entry 9 holds that factor twice,
// 31521.
const u16 kRoJpegAanScale[64] = {
    16384, 22725, 21407, 19266, 16384, 12873, 8867,  4520,  //
    22725, 31521, 29692, 26722, 22725, 17855, 12299, 6270,  //
    21407, 29692, 27969, 25172, 21407, 16819, 11585, 5906,  //
    19266, 26722, 25172, 22654, 19266, 15137, 10426, 5315,  //
    16384, 22725, 21407, 19266, 16384, 12873, 8867,  4520,  //
    12873, 17855, 16819, 15137, 12873, 10114, 6967,  3552,  //
    8867,  12299, 11585, 10426, 8867,  6967,  4799,  2446,  //
    4520,  6270,  5906,  5315,  4520,  3552,  2446,  1247,  //
};

// In the Bits tables entry i is the number of codes of length i + 1; the Val table lists the
// symbols in code order. Encoder and decoder both derive the codes from these two, so a change
// here changes the stream and its header together.
const u8 kRoJpegBitsDcLumi[16] = {0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
const u8 kRoJpegValDcLumi[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
const u8 kRoJpegBitsDcColor[16] = {0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0};
const u8 kRoJpegValDcColor[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

const u8 kRoJpegBitsAcLumi[16] = {0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7D};
// A symbol holds the run of zeros before a coefficient in its high four bits and the coefficient's
// bit count in the low four. 0x00 ends a block and 0xF0 stands for sixteen zeros.
const u8 kRoJpegValAcLumi[162] = {
    0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61, 0x07, 0x22, 0x71,
    0x14, 0x32, 0x81, 0x91, 0xA1, 0x08, 0x23, 0x42, 0xB1, 0xC1, 0x15, 0x52, 0xD1, 0xF0, 0x24, 0x33, 0x62, 0x72,
    0x82, 0x09, 0x0A, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x34, 0x35, 0x36, 0x37,
    0x38, 0x39, 0x3A, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59,
    0x5A, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0x83,
    0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0xA2, 0xA3,
    0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xC2, 0xC3,
    0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xE1, 0xE2,
    0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA,
};

const u8 kRoJpegBitsAcColor[16] = {0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77};
const u8 kRoJpegValAcColor[162] = {
    0x00, 0x01, 0x02, 0x03, 0x11, 0x04, 0x05, 0x21, 0x31, 0x06, 0x12, 0x41, 0x51, 0x07, 0x61, 0x71, 0x13, 0x22,
    0x32, 0x81, 0x08, 0x14, 0x42, 0x91, 0xA1, 0xB1, 0xC1, 0x09, 0x23, 0x33, 0x52, 0xF0, 0x15, 0x62, 0x72, 0xD1,
    0x0A, 0x16, 0x24, 0x34, 0xE1, 0x25, 0xF1, 0x17, 0x18, 0x19, 0x1A, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x35, 0x36,
    0x37, 0x38, 0x39, 0x3A, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58,
    0x59, 0x5A, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A,
    0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9A,
    0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA,
    0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA,
    0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA,
};

namespace {

// SOI, APP0 (JFIF 1.01, aspect ratio 1:1, no thumbnail), SOF0 up to the precision byte.
constexpr u8 kJpgHeader1[25] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J',  'F',  'I',  'F',  0x00, 0x01, 0x01,
                                0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0xFF, 0xC0, 0x00, 0x11, 0x08};
// After the height and width: three components, Y at 2 x 2 with table 0, Cb and Cr at 1 x 1
// with table 1.
constexpr u8 kJpgHeader2[10] = {0x03, 0x01, 0x22, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01};
// SOS: Y with Huffman tables 0/0, Cb and Cr with 1/1, spectral selection 0..63.
constexpr u8 kJpgData[14] = {0xFF, 0xDA, 0x00, 0x0C, 0x03, 0x01, 0x00, 0x02, 0x11, 0x03, 0x11, 0x00, 0x3F, 0x00};
constexpr u8 kJpgTail[2] = {0xFF, 0xD9};

constexpr u8 kMarkerDqt = 0xDB, kMarkerDht = 0xC4, kMarkerCom = 0xFE;

// The largest magnitudes the baseline tables have a size category for (DC 11, AC 10 bits).
constexpr s32 kDcLimit = 2047, kAcLimit = 1023;

// Gives the length of the matching Val table: the AC luminance counts add up to 162.
int symbolCount(const u8* bits) {
  int n = 0;
  for (int i = 0; i < 16; ++i) n += bits[i];
  return n;
}

// Canonical codes (T.81 Annex C): for each length the symbols of that length in table order
// take consecutive codes; the code doubles before the next length.
void canonicalCodes(const u8* bits, const u8* vals, u8* lengthOf, u16* codeOf, int symbols) {
  // With the DC luminance counts 0, 1, 5, 1, symbol 0 gets 00, symbols 1 to 5 get 010 to 110 and
  // symbol 6 gets 1110.
  u32 code = 0;
  int k = 0;
  for (int len = 1; len <= 16; ++len) {
    for (int i = 0; i < bits[len - 1]; ++i, ++k) {
      const u8 sym = vals[k];
      // The guard keeps a symbol from being stored past the caller's arrays; its code is still
      // used up, so the codes after it stay right.
      if (sym < symbols) {
        lengthOf[sym] = static_cast<u8>(len);
        codeOf[sym] = static_cast<u16>(code);
      }
      ++code;
    }
    code <<= 1;
  }
}

// The number of bits of |v| (its size category).
inline int sizeOf(s32 v) {
  // Zero is answered apart because __builtin_clz is undefined for it. Both 5 and -5 give 3.
  u32 a = static_cast<u32>(v < 0 ? -v : v);
  return a ? 32 - __builtin_clz(a) : 0;
}

inline s32 limit(s32 v, s32 m) { return v > m ? m : v < -m ? -m : v; }

}  // namespace

// ---- Bit writer ------------------------------------------------------------------------------

RoJpgBit::RoJpgBit(u8* buf, int max) : m_buf(buf), m_max(buf && max > 0 ? max : 0) {}

// The writer's whole-byte calls serve the headers and the end marker; after coded bits, Flush has
// to come first.
void RoJpgBit::WriteByte(u8 b) { put(b); }

// High byte first, as JPEG stores its 16-bit fields.
void RoJpgBit::WriteShort(u16 s) {
  put(static_cast<u8>(s >> 8));
  put(static_cast<u8>(s));
}

void RoJpgBit::WriteMarker(u8 m) {
  put(0xFF);
  put(m);
}

void RoJpgBit::WriteBytes(const u8* p, int n) {
  for (int i = 0; i < n; ++i) put(p[i]);
}

// Completes a half-filled byte with one bits, the padding JPEG asks for before a marker. m_mask
// marks the next free bit: after three bits it is 0x10, and (0x10 << 1) - 1 = 0x1F fills the
// remaining five. A mask of 0x80 means no bit is waiting, so a second call adds nothing.
void RoJpgBit::Flush() {
  if (m_mask == 0x80) return;
  put(static_cast<u8>(m_byte | ((m_mask << 1) - 1)));
  m_byte = 0;
  m_mask = 0x80;
  m_pending = 0;
}

// ---- DCT -------------------------------------------------------------------------------------

namespace {

// Fractions scaled by 256, for example 0.707106781 x 256 = 181. mul8 takes the scale out again
// with a shift, which rounds negative products downwards.
constexpr s32 kFix0382683433 = 98, kFix0541196100 = 139, kFix0707106781 = 181, kFix1306562965 = 334;
inline s32 mul8(s32 v, s32 c) { return (v * c) >> 8; }

// One pass of eight samples at stride `step`.
inline void dct8(s32* d, int step) {
  // All eight inputs are read into sums and differences before the first result is stored, which
  // lets the pass work in place.
  const s32 tmp0 = d[0] + d[7 * step], tmp7 = d[0] - d[7 * step];
  const s32 tmp1 = d[1 * step] + d[6 * step], tmp6 = d[1 * step] - d[6 * step];
  const s32 tmp2 = d[2 * step] + d[5 * step], tmp5 = d[2 * step] - d[5 * step];
  const s32 tmp3 = d[3 * step] + d[4 * step], tmp4 = d[3 * step] - d[4 * step];

  // Even part.
  s32 tmp10 = tmp0 + tmp3, tmp13 = tmp0 - tmp3;
  s32 tmp11 = tmp1 + tmp2, tmp12 = tmp1 - tmp2;
  d[0] = tmp10 + tmp11;
  d[4 * step] = tmp10 - tmp11;
  const s32 z1 = mul8(tmp12 + tmp13, kFix0707106781);
  d[2 * step] = tmp13 + z1;
  d[6 * step] = tmp13 - z1;

  // Odd part.
  tmp10 = tmp4 + tmp5;
  tmp11 = tmp5 + tmp6;
  tmp12 = tmp6 + tmp7;
  // z5 is shared by the two rotations below, which saves a multiplication.
  const s32 z5 = mul8(tmp10 - tmp12, kFix0382683433);
  const s32 z2 = mul8(tmp10, kFix0541196100) + z5;
  const s32 z4 = mul8(tmp12, kFix1306562965) + z5;
  const s32 z3 = mul8(tmp11, kFix0707106781);
  const s32 z11 = tmp7 + z3, z13 = tmp7 - z3;
  d[5 * step] = z13 + z2;
  d[3 * step] = z13 - z2;
  d[1 * step] = z11 + z4;
  d[7 * step] = z11 - z4;
}

}  // namespace

// Rows first, then columns, in place. The results stay unnormalised: a flat block of 10 gives 640
// at index 0, where the true DCT gives 80. The divisors made in PrepareEncode absorb the
// difference.
void RoJpegDct(s32* block) {
  for (int r = 0; r < 8; ++r) dct8(block + r * 8, 1);
  for (int c = 0; c < 8; ++c) dct8(block + c, 8);
}


// ---- Encoder ---------------------------------------------------------------------------------

RoJpeg::~RoJpeg() { Dispose(); }

// The writer goes before the buffer it writes into. Clearing both pointers allows repeated calls
// and turns Finish and EncodeBlock into no-ops until the next PrepareEncode. The encoded bytes are
// lost here, so they must be used first.
void RoJpeg::Dispose() {
  delete m_out;
  m_out = nullptr;
  if (m_jpeg) QeFreeMem(m_jpeg);
  m_jpeg = nullptr;
}

// The DC predictions must be zero at the start of a scan, since the decoder starts from zero too.
void RoJpeg::Init() {
  m_w = m_h = 0;
  m_predc[0] = m_predc[1] = m_predc[2] = 0;
}

void RoJpeg::MakeQt(int quality) {
  if (quality < 1) quality = 1;
  if (quality > 100) quality = 100;
  // Quality 50 gives 100 percent, 75 gives 50 and 10 gives 500; at 100 the scale is 0 and every
  // step ends up as 1.
  const int scale = quality < 50 ? 5000 / quality : 200 - 2 * quality;
  auto entry = [scale](int std) {
    // Rounds to the nearest step, so 16 at quality 75 becomes (800 + 50) / 100 = 8. The lower
    // limit avoids a zero divisor and the upper one keeps the step within the byte WriteTables
    // stores.
    int v = (std * scale + 50) / 100;
    return static_cast<u16>(v < 1 ? 1 : v > 255 ? 255 : v);
  };
  for (int i = 0; i < 64; ++i) {
    qt_y[i] = entry(kRoJpegStdLumiQt[i]);
    qt_c[i] = entry(kRoJpegStdColorQt[i]);
  }
}

void RoJpeg::MakeHuff() {
  // The lengths are cleared so that a symbol absent from a table reads as length 0.
  std::memset(dc_b_y, 0, sizeof dc_b_y);
  std::memset(ac_b_y, 0, sizeof ac_b_y);
  std::memset(dc_b_c, 0, sizeof dc_b_c);
  std::memset(ac_b_c, 0, sizeof ac_b_c);
  canonicalCodes(kRoJpegBitsDcLumi, kRoJpegValDcLumi, dc_b_y, dc_v_y, 16);
  canonicalCodes(kRoJpegBitsAcLumi, kRoJpegValAcLumi, ac_b_y, ac_v_y, 256);
  canonicalCodes(kRoJpegBitsDcColor, kRoJpegValDcColor, dc_b_c, dc_v_c, 16);
  canonicalCodes(kRoJpegBitsAcColor, kRoJpegValAcColor, ac_b_c, ac_v_c, 256);
}

// Must run while qt_y and qt_c still hold the plain steps: PrepareEncode later turns them into
// divisors of the fast DCT, which mean nothing to a decoder and can exceed a byte.
void RoJpeg::WriteTables() {
  RoJpgBit& o = *m_out;
  for (int t = 0; t < 2; ++t) {
    const u16* q = t == 0 ? qt_y : qt_c;
    o.WriteMarker(kMarkerDqt);
    // 0x43 = 67 bytes: the length field itself, the table number and 64 steps.
    o.WriteShort(0x43);
    o.WriteByte(static_cast<u8>(t));
    for (int i = 0; i < 64; ++i) o.WriteByte(static_cast<u8>(q[kRoJpegZigzag[i]]));
  }
  // The high four bits of id are the class, 0 for DC and 1 for AC; the low four are the table
  // number that the scan header refers to.
  struct Dht {
    u8 id;
    const u8* bits;
    const u8* vals;
  };
  const Dht tables[4] = {{0x00, kRoJpegBitsDcLumi, kRoJpegValDcLumi},
                         {0x10, kRoJpegBitsAcLumi, kRoJpegValAcLumi},
                         {0x01, kRoJpegBitsDcColor, kRoJpegValDcColor},
                         {0x11, kRoJpegBitsAcColor, kRoJpegValAcColor}};
  for (const Dht& d : tables) {
    const int n = symbolCount(d.bits);
    o.WriteMarker(kMarkerDht);
    o.WriteShort(static_cast<u16>(2 + 1 + 16 + n));
    o.WriteByte(d.id);
    o.WriteBytes(d.bits, 16);
    o.WriteBytes(d.vals, n);
  }
}

// Returns 0 when the stream is ready for units and -1 on a bad size or a failed allocation. Any
// earlier picture is released first, even when the new one is then refused. The size limit comes
// from the 16-bit height and width fields.
int RoJpeg::PrepareEncode(int w, int h, int quality) {
  Dispose();
  Init();
  if (w < 1 || w > 0xFFFF || h < 1 || h > 0xFFFF) return -1;
  m_jpeg = static_cast<u8*>(QeGetMem(kBufferSize, MEM_WORK));
  if (!m_jpeg) return -1;
  m_out = new RoJpgBit(m_jpeg, kBufferSize);
  if (!m_out) {
    Dispose();
    return -1;
  }
  m_w = static_cast<s16>(w);
  m_h = static_cast<s16>(h);
  RoJpgBit& o = *m_out;
  o.WriteBytes(kJpgHeader1, sizeof kJpgHeader1);
  o.WriteShort(static_cast<u16>(h));
  o.WriteShort(static_cast<u16>(w));
  o.WriteBytes(kJpgHeader2, sizeof kJpgHeader2);
  const int text = static_cast<int>(std::strlen(kRoJpegCopyright));
  o.WriteMarker(kMarkerCom);
  // The length counts its own two bytes, the text and the text's terminating zero, which is
  // written as well.
  o.WriteShort(static_cast<u16>(text + 3));
  o.WriteBytes(reinterpret_cast<const u8*>(kRoJpegCopyright), text + 1);
  MakeQt(quality);
  MakeHuff();
  WriteTables();
  // The divisors of the fast DCT: its output is the true DCT times 8 aanscale / 16384.
  for (int i = 0; i < 64; ++i) {
    // The step times 8 x scale / 16384 is step x scale / 2048, hence the shift by 11 with half of
    // 2048 added for rounding. A step of 16 at index 0 becomes 128, so the flat block's 640 gives
    // 5, just as 80 / 16 does. The result lies between 1 and 3925: it fits 16 bits and is never a
    // zero divisor.
    qt_y[i] = static_cast<u16>((qt_y[i] * kRoJpegAanScale[i] + 1024) >> 11);
    qt_c[i] = static_cast<u16>((qt_c[i] * kRoJpegAanScale[i] + 1024) >> 11);
    m_recip_y[i] = RoJpegReciprocal(qt_y[i]);
    m_recip_c[i] = RoJpegReciprocal(qt_c[i]);
  }
  // The scan header must be the last thing written here, because the coded units follow it
  // directly.
  o.WriteBytes(kJpgData, sizeof kJpgData);
  return 0;
}

// The flush has to precede the end marker, which must start on a byte boundary. The buffer stays
// allocated for the caller to read.
void RoJpeg::Finish() {
  if (!m_out) return;
  m_out->Flush();
  m_out->WriteBytes(kJpgTail, sizeof kJpgTail);
}

void RoJpeg::CutBlock(int w, int h, int x, int y, const u32* pixels, u32* block) const {
  // A unit wholly inside the picture is copied row by row, 64 bytes being 16 pixels.
  if (x >= 0 && y >= 0 && x + 16 <= w && y + 16 <= h) {
    for (int r = 0; r < 16; ++r) std::memcpy(block + r * 16, pixels + static_cast<std::size_t>(y + r) * w + x, 64);
    return;
  }
  // Past the edge the last pixel read is repeated, which avoids a hard step that would cost bits.
  // With w = 20 and x = 16, columns 4 to 15 repeat pixel 19 of their row; rows below the picture
  // repeat the last pixel of its bottom row. Zero is used if no pixel has been read yet.
  u32 last = 0;
  for (int r = 0; r < 16; ++r) {
    const int py = y + r;
    for (int c = 0; c < 16; ++c) {
      const int px = x + c;
      if (px >= 0 && px < w && py >= 0 && py < h) last = pixels[static_cast<std::size_t>(py) * w + px];
      block[r * 16 + c] = last;
    }
  }
}

void RoJpeg::CutColor(const u32* block) {
  // Luminance: block b holds rows (b / 2) x 8.. and columns (b % 2) x 8.. of the unit.
  for (int b = 0; b < 4; ++b) {
    // Block 3 starts at 8 x 16 + 8 = 136, the lower right quarter.
    const u32* src = block + (b >> 1) * 8 * 16 + (b & 1) * 8;
    s32* dst = m_wy[b];
    for (int r = 0; r < 8; ++r) {
      for (int c = 0; c < 8; ++c) {
        const u32 p = src[r * 16 + c];
        const float rr = static_cast<float>(p & 0xFF), gg = static_cast<float>((p >> 8) & 0xFF),
                    bb = static_cast<float>((p >> 16) & 0xFF);
        // Subtracting 128 centres the 0..255 luminance on zero for the DCT. The chrominance below
        // is already centred, so it has no such term.
        dst[r * 8 + c] = static_cast<s32>(0.299f * rr + 0.587f * gg + 0.114f * bb - 128.0f);
      }
    }
  }
  // Chrominance of each 2 x 2 group's mean.
  for (int r = 0; r < 8; ++r) {
    for (int c = 0; c < 8; ++c) {
      // p[16] and p[17] are the pixels one row down, since the unit is 16 pixels wide.
      const u32* p = block + (r * 2) * 16 + c * 2;
      const u32 sr = (p[0] & 0xFF) + (p[1] & 0xFF) + (p[16] & 0xFF) + (p[17] & 0xFF);
      const u32 sg = ((p[0] >> 8) & 0xFF) + ((p[1] >> 8) & 0xFF) + ((p[16] >> 8) & 0xFF) + ((p[17] >> 8) & 0xFF);
      const u32 sb = ((p[0] >> 16) & 0xFF) + ((p[1] >> 16) & 0xFF) + ((p[16] >> 16) & 0xFF) + ((p[17] >> 16) & 0xFF);
      const float mr = static_cast<float>(sr) / 4.0f, mg = static_cast<float>(sg) / 4.0f,
                  mb = static_cast<float>(sb) / 4.0f;
      m_wcb[r * 8 + c] = static_cast<s32>(-0.16874f * mr - 0.33126f * mg + 0.5f * mb);
      m_wcr[r * 8 + c] = static_cast<s32>(0.5f * mr - 0.41869f * mg - 0.08131f * mb);
    }
  }
}


// Codes one 8 x 8 block, overwriting it with its DCT. The component picks the DC prediction: 0 for
// Y, 1 for Cb, 2 for Cr.
void RoJpeg::EncodeComponent(s32* block, const u16* divisors, int component, const u8* dcBits, const u16* dcCodes,
                             const u8* acBits, const u16* acCodes) {
  RoJpegDct(block);
  // The reciprocals are chosen by comparing the pointer, so divisors must be the member array qt_y
  // or qt_c itself and not a copy.
  const u32* recip = divisors == qt_y ? m_recip_y : m_recip_c;
  // Rounding half away from zero: (|c| + q / 2) / q with c's sign.
  s32 q[64];
  for (int i = 0; i < 64; ++i) {
    q[i] = RoJpegQuantiseBy(block[i], divisors[i], recip[i]);
  }
  // In zig-zag order, with a bit for each nonzero coefficient: the runs of zeros are the gaps
  // between set bits.
  s32 zz[64];
  u64 nonzero = 0;
  for (int k = 0; k < 64; ++k) {
    const s32 v = q[kRoJpegZigzag[k]];
    zz[k] = v;
    nonzero |= static_cast<u64>(v != 0) << k;
  }

  RoJpgBit& o = *m_out;
  const s32 dc = zz[0];
  // With a prediction of 0 and a DC of 3000 the difference sent is 2047; the prediction becomes
  // 2047 and the next block can make up the rest.
  const s32 diff = limit(dc - static_cast<s32>(m_predc[component]), kDcLimit);
  // The decoder adds the (limited) difference: the prediction follows what it sees.
  m_predc[component] = static_cast<u32>(static_cast<s32>(m_predc[component]) + diff);
  int n = sizeOf(diff);
  // The code and the value's low n bits in one write.
  o.WriteBits(static_cast<u32>(dcCodes[n]) << n | (static_cast<u32>(diff < 0 ? diff - 1 : diff) & ((1u << n) - 1u)),
              dcBits[n] + n);

  int last = 0;
  // Bit 0 is masked off because the DC is already coded; bits &= bits - 1 drops the lowest set
  // bit, so the loop visits nonzero coefficients alone.
  for (u64 bits = nonzero & ~u64{1}; bits; bits &= bits - 1) {
    const int k = __builtin_ctzll(bits);
    int run = k - last - 1;
    last = k;
    // A symbol has room for a run of at most 15. From index 3 to index 20 there are 16 zeros, so
    // one 0xF0 is written and a run of 0 remains.
    while (run > 15) {
      o.WriteBits(acCodes[0xF0], acBits[0xF0]);
      run -= 16;
    }
    // The limit keeps n at 10 or below, so the symbol is one the table has a code for. A 5 after
    // two zeros gives n = 3 and symbol 0x23.
    const s32 v = limit(zz[k], kAcLimit);
    n = sizeOf(v);
    const int sym = (run << 4) | n;
    o.WriteBits(static_cast<u32>(acCodes[sym]) << n | (static_cast<u32>(v < 0 ? v - 1 : v) & ((1u << n) - 1u)),
                acBits[sym] + n);
  }
  // The end code covers the trailing zeros; a block whose coefficient 63 is nonzero is already
  // full and must not have one.
  if (last < 63) o.WriteBits(acCodes[0x00], acBits[0x00]);
}

// x and y are the unit's upper left corner within the w x h pixels passed in. Returns 1 and writes
// nothing without a prepared stream, pixels or a positive size, and 0 otherwise.
int RoJpeg::EncodeBlock(int w, int h, int x, int y, const u32* pixels) {
  if (!m_out || !pixels || w <= 0 || h <= 0) return 1;
  u32 block[256];
  CutBlock(w, h, x, y, pixels, block);
  CutColor(block);
  // Four Y blocks, then Cb, then Cr: the order the sampling factors in the frame header promise.
  // The Y blocks share one DC prediction, so their order matters too.
  for (int b = 0; b < 4; ++b) EncodeComponent(m_wy[b], qt_y, 0, dc_b_y, dc_v_y, ac_b_y, ac_v_y);
  EncodeComponent(m_wcb, qt_c, 1, dc_b_c, dc_v_c, ac_b_c, ac_v_c);
  EncodeComponent(m_wcr, qt_c, 2, dc_b_c, dc_v_c, ac_b_c, ac_v_c);
  return 0;
}
