// The screenshot's baseline JPEG encoder: a JFIF 1.01 file with 4:2:0 sampling, the example
// quantisation and Huffman tables of the JPEG standard (ITU-T T.81, Annex K), the fast integer
// DCT of Arai, Agui and Nakajima, no restart interval. The picture is fed one 16 x 16 unit at a
// time into a fixed 102,400-byte buffer in main memory (docs/screenshot.md gives the file).
#pragma once

#include "console/ee/types.h"
#include "main/core/mcb.h"

// The notice the encoder writes into the file's comment segment and the screenshot draws over
// the picture.
extern const char kRoJpegCopyright[];

// Bit and byte writer over a caller's buffer. Bytes beyond the capacity are dropped (and
// counted), never written.
class RoJpgBit final : public QeObject {
 public:
  RoJpgBit(u8* buf, int max);

  // The low len (0..31) bits of code, most significant first; each completed 0xFF byte is
  // followed by a stuffed 0x00.
  void WriteBits(u32 code, int len) {
    if (len <= 0) return;
    // The pending bits of m_byte, then the new ones; whole bytes leave from the top.
    u64 acc = (static_cast<u64>(m_byte >> (8 - m_pending)) << len) | (code & ((1u << len) - 1u));
    int n = m_pending + len;
    while (n >= 8) {
      n -= 8;
      const u8 b = static_cast<u8>(acc >> n);
      put(b);
      if (b == 0xFF) put(0x00);
    }
    m_pending = n;
    m_byte = static_cast<u8>((acc << (8 - n)) & 0xFF);
    m_mask = static_cast<u8>(0x80 >> n);
  }
  // Whole bytes, never stuffed.
  void WriteByte(u8 b);
  void WriteShort(u16 s);  // high byte first
  void WriteMarker(u8 m);  // 0xFF, m
  void WriteBytes(const u8* p, int n);
  // Pads the byte being filled with 1-bits and appends it (unstuffed); nothing when no bit is
  // pending.
  void Flush();

  u8 m_mask = 0x80;  // the bit of m_byte filled next; 0x80 when the byte is empty
  u8 m_byte = 0;
  u8* m_buf = nullptr;
  s32 m_size = 0;  // bytes written
  s32 m_max = 0;   // capacity
  s32 m_dropped = 0;  // bytes that did not fit

 private:
  int m_pending = 0;  // bits held in m_byte (0..7), from its top
  void put(u8 b) {
    if (m_size < m_max) {
      m_buf[m_size++] = b;
    } else {
      ++m_dropped;
    }
  }
};

class RoJpeg final : public QeObject {
 public:
  static constexpr int kBufferSize = 0x19000;  // 102,400 bytes

  RoJpeg() = default;
  ~RoJpeg();
  RoJpeg(const RoJpeg&) = delete;
  RoJpeg& operator=(const RoJpeg&) = delete;

  // Releases a previous output, takes a fresh buffer and writes the file up to and including
  // the start of scan for a w x h picture at quality (limited to 1..100). 0, or -1 when the
  // size is outside 1..65535 or the heap cannot give the buffer (no output then).
  int PrepareEncode(int w, int h, int quality);
  // Encodes the 16 x 16 unit with its top left at (x, y) of a w x h picture of pixels (red in
  // the low byte, then green, then blue); a pixel outside the picture repeats the one copied
  // before it. 0, or 1 when there is no output.
  int EncodeBlock(int w, int h, int x, int y, const u32* pixels);
  // Pads the last byte and writes the end-of-image marker.
  void Finish();
  // Releases the output and the bit writer.
  void Dispose();

  const u8* Data() const { return m_jpeg; }
  int Size() const { return m_out ? m_out->m_size : 0; }
  // Some output did not fit the buffer (the file is cut short).
  bool Overflowed() const { return m_out && m_out->m_dropped > 0; }

  // The quantisation tables at quality (natural order, 1..255) into qt_y and qt_c.
  void MakeQt(int quality);
  // Canonical codes for the four Huffman tables into the length and code arrays.
  void MakeHuff();

  u8* m_jpeg = nullptr;
  RoJpgBit* m_out = nullptr;
  s16 m_w = 0, m_h = 0;
  u32 m_predc[3] = {};  // previous quantised DC of Y, Cb, Cr
  s32 m_wy[4][64] = {};
  s32 m_wcb[64] = {}, m_wcr[64] = {};
  // The quantisation tables in natural order; once written to the file, the divisors used
  // with the fast DCT. Kept in 16 bits: a divisor exceeds 255 below quality 89.
  u16 qt_y[64] = {}, qt_c[64] = {};
  u32 m_recip_y[64] = {}, m_recip_c[64] = {};  // the divisors' reciprocals (no division a coefficient)
  u8 dc_b_y[16] = {}, ac_b_y[256] = {}, dc_b_c[16] = {}, ac_b_c[256] = {};
  u16 dc_v_y[16] = {}, ac_v_y[256] = {}, dc_v_c[16] = {}, ac_v_c[256] = {};

 private:
  void Init();
  void CutBlock(int w, int h, int x, int y, const u32* pixels, u32* block) const;
  void CutColor(const u32* block);
  void WriteTables();
  void EncodeComponent(s32* block, const u16* divisors, int component, const u8* dcBits, const u16* dcCodes,
                       const u8* acBits, const u16* acCodes);
};

// Constant tables of the encoder (natural order unless said otherwise).
extern const u8 kRoJpegZigzag[64];       // zig-zag position -> natural index
extern const u8 kRoJpegStdLumiQt[64];    // T.81 Table K.1
extern const u8 kRoJpegStdColorQt[64];   // T.81 Table K.2
extern const u16 kRoJpegAanScale[64];    // 16384 a(u) a(v), a(0) = 1, a(k) = sqrt(2) cos(k pi / 16)
// The Huffman tables K.3 to K.6 in DHT form: 16 counts of codes of lengths 1..16, then the
// symbols.
extern const u8 kRoJpegBitsDcLumi[16], kRoJpegValDcLumi[12];
extern const u8 kRoJpegBitsDcColor[16], kRoJpegValDcColor[12];
extern const u8 kRoJpegBitsAcLumi[16], kRoJpegValAcLumi[162];
extern const u8 kRoJpegBitsAcColor[16], kRoJpegValAcColor[162];

// The fast forward DCT in place on an 8 x 8 block (rows, then columns).
void RoJpegDct(s32* block);
// Quantisation with rounding half away from zero: (c + q/2 with c's sign) / q toward zero.
inline s32 RoJpegQuantise(s32 c, s32 q) { return (c + (c < 0 ? -(q / 2) : q / 2)) / q; }
// The same without a division, as the encoder does it: (|c| + q / 2) x m >> 29 with the
// divisor's reciprocal m = floor(2^29 / q) + 1, exact while |c| + q / 2 < 2^29 / q (every DCT
// output, |c| < 2^16, with any divisor below 2^12).
inline constexpr int kRoJpegReciprocalShift = 29;
inline u32 RoJpegReciprocal(u32 q) { return static_cast<u32>(((u64{1} << kRoJpegReciprocalShift) / q) + 1); }
inline s32 RoJpegQuantiseBy(s32 c, u32 q, u32 m) {
  const u32 mag = static_cast<u32>(c < 0 ? -c : c) + (q >> 1);
  const s32 v = static_cast<s32>((static_cast<u64>(mag) * m) >> kRoJpegReciprocalShift);
  return c < 0 ? -v : v;
}
