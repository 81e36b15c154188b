// The screenshot's JPEG encoder: quantisation and Huffman tables against the standard's worked
// values, the file's fixed bytes, the bit writer's stuffing and padding, the unit's edge
// repetition, the fast DCT against a float DCT, the buffer limit, and whole pictures read back
// by an independent decoder (libjpeg).
#include "main/text/ro_jpeg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "tests/main/text/jpeg_decode.h"
#include "tests/main/ui/heap_fixture.h"

namespace {

std::vector<std::uint8_t> output(const RoJpeg& j) { return std::vector<std::uint8_t>(j.Data(), j.Data() + j.Size()); }

// A smooth picture: gradients and a slow wave in each channel.
std::vector<u32> smoothPicture(int w, int h) {
  std::vector<u32> px(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const u32 r = static_cast<u32>(40 + 170 * x / (w - 1));
      const u32 g = static_cast<u32>(128 + 90 * std::sin(x * 0.03 + y * 0.05));
      const u32 b = static_cast<u32>(30 + 200 * y / (h - 1));
      px[static_cast<std::size_t>(y) * w + x] = r | g << 8 | b << 16 | 0x80000000u;
    }
  return px;
}

// Encodes a whole picture, every unit in raster order (the height rounded up to units).
void encodePicture(RoJpeg& j, int w, int h, const std::vector<u32>& px, int quality) {
  ASSERT_EQ(j.PrepareEncode(w, h, quality), 0);
  for (int y = 0; y < h; y += 16)
    for (int x = 0; x < w; x += 16) ASSERT_EQ(j.EncodeBlock(w, h, x, y, px.data()), 0);
  j.Finish();
}

TEST(RoJpegTables, QuantisationAtQualities) {
  struct Case {
    int quality;
    u16 lumi[8], color[8];
  };
  const Case cases[] = {
      {90, {3, 2, 2, 3, 5, 8, 10, 12}, {3, 4, 5, 9, 20, 20, 20, 20}},
      {50, {16, 11, 10, 16, 24, 40, 51, 61}, {17, 18, 24, 47, 99, 99, 99, 99}},
      {100, {1, 1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1}},
      {150, {1, 1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1}},
      {1, {255, 255, 255, 255, 255, 255, 255, 255}, {255, 255, 255, 255, 255, 255, 255, 255}},
      {0, {255, 255, 255, 255, 255, 255, 255, 255}, {255, 255, 255, 255, 255, 255, 255, 255}},
      // scale 5000 / 10 = 500: 11 x 500 = 5500 -> 55; the 99s go to 495 and stop at 255.
      {10, {80, 55, 50, 80, 120, 200, 255, 255}, {85, 90, 120, 235, 255, 255, 255, 255}},
  };
  uitest::onElementHeap([&] {
    auto* j = new RoJpeg;
    for (const Case& c : cases) {
      j->MakeQt(c.quality);
      for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(j->qt_y[i], c.lumi[i]) << "quality " << c.quality << " column " << i;
        EXPECT_EQ(j->qt_c[i], c.color[i]) << "quality " << c.quality << " column " << i;
      }
    }
    delete j;
  });
}

TEST(RoJpegTables, AanScaleIsTheProductOfTheFactors) {
  auto a = [](int k) { return k == 0 ? 1.0 : std::sqrt(2.0) * std::cos(k * M_PI / 16.0); };
  for (int u = 0; u < 8; ++u)
    for (int v = 0; v < 8; ++v)
      EXPECT_EQ(kRoJpegAanScale[u * 8 + v], static_cast<u16>(std::lround(16384.0 * a(u) * a(v)))) << u << "," << v;
}

TEST(RoJpegTables, DivisorsAtQuality90) {
  // The divisors fold the DCT's scale into the table: (entry x aanscale + 1024) >> 11. At
  // quality 90 they lie between 12 and 246, so they would fit 8 bits there.
  uitest::onElementHeap([&] {
    auto* j = new RoJpeg;
    ASSERT_EQ(j->PrepareEncode(512, 382, 90), 0);
    EXPECT_EQ(j->qt_y[0], (3 * 16384 + 1024) >> 11);  // 24
    EXPECT_EQ(j->qt_c[63], (20 * 1247 + 1024) >> 11);  // 12
    int lo = 1 << 16, hi = 0;
    for (int i = 0; i < 64; ++i)
      for (u16 v : {j->qt_y[i], j->qt_c[i]}) {
        lo = std::min<int>(lo, v);
        hi = std::max<int>(hi, v);
      }
    EXPECT_EQ(lo, 12);
    EXPECT_EQ(hi, 246);
    // Below quality 89 a divisor passes 255; it is kept whole.
    ASSERT_EQ(j->PrepareEncode(16, 16, 50), 0);
    EXPECT_EQ(j->qt_c[2 * 8 + 3], (99 * 25172 + 1024) >> 11);  // 1217
    delete j;
  });
}

TEST(RoJpegTables, HuffmanCodesOfTheStandardTables) {
  // Codes read off T.81 Tables K.3 to K.6.
  struct Case {
    int table;  // 0 DC lumi, 1 AC lumi, 2 DC chroma, 3 AC chroma
    int symbol;
    int length;
    u16 code;
  };
  const Case cases[] = {
      {0, 0, 2, 0b00},           {0, 1, 3, 0b010},         {0, 5, 3, 0b110},
      {0, 6, 4, 0b1110},         {0, 11, 9, 0b111111110},  {1, 0x00, 4, 0b1010},
      {1, 0x01, 2, 0b00},        {1, 0x02, 2, 0b01},       {1, 0x03, 3, 0b100},
      {1, 0x04, 4, 0b1011},      {1, 0x11, 4, 0b1100},     {1, 0x05, 5, 0b11010},
      {1, 0xF0, 11, 0b11111111001}, {1, 0xFA, 16, 0xFFFE}, {2, 0, 2, 0b00},
      {2, 2, 2, 0b10},           {2, 3, 3, 0b110},         {2, 11, 11, 0b11111111110},
      {3, 0x00, 2, 0b00},        {3, 0x01, 2, 0b01},       {3, 0x02, 3, 0b100},
      {3, 0x03, 4, 0b1010},      {3, 0x11, 4, 0b1011},     {3, 0xF0, 10, 0b1111111010},
      {3, 0xFA, 16, 0xFFFE},
  };
  uitest::onElementHeap([&] {
    auto* j = new RoJpeg;
    j->MakeHuff();
    const u8* lengths[4] = {j->dc_b_y, j->ac_b_y, j->dc_b_c, j->ac_b_c};
    const u16* codes[4] = {j->dc_v_y, j->ac_v_y, j->dc_v_c, j->ac_v_c};
    for (const Case& c : cases) {
      EXPECT_EQ(lengths[c.table][c.symbol], c.length) << "table " << c.table << " symbol " << c.symbol;
      EXPECT_EQ(codes[c.table][c.symbol], c.code) << "table " << c.table << " symbol " << c.symbol;
    }
    // A run/size symbol the AC tables lack (size 11) has no code.
    EXPECT_EQ(j->ac_b_y[0x0B], 0);
    delete j;
  });
}

TEST(RoJpegFile, HeaderBytes) {
  uitest::onElementHeap([&] {
    auto* j = new RoJpeg;
    for (int w : {512, 604}) {
      ASSERT_EQ(j->PrepareEncode(w, 382, 90), 0);
      const std::vector<std::uint8_t> f = output(*j);
      const std::vector<std::uint8_t> head = {
          0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J',  'F',  'I',  'F',  0x00, 0x01, 0x01, 0x00, 0x00,
          0x01, 0x00, 0x01, 0x00, 0x00, 0xFF, 0xC0, 0x00, 0x11, 0x08, 0x01, 0x7E, static_cast<std::uint8_t>(w >> 8),
          static_cast<std::uint8_t>(w), 0x03, 0x01, 0x22, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01, 0xFF, 0xFE};
      ASSERT_GE(f.size(), head.size() + 2);
      EXPECT_EQ(std::vector<std::uint8_t>(f.begin(), f.begin() + head.size()), head) << "width " << w;
      const std::size_t text = std::strlen(kRoJpegCopyright);
      EXPECT_EQ(f[41] << 8 | f[42], static_cast<int>(text + 3));
      EXPECT_EQ(std::memcmp(&f[43], kRoJpegCopyright, text + 1), 0);
      std::size_t at = 43 + text + 1;
      // Two DQT segments in zig-zag order: the luminance table starts 3 2 2 (entries 0, 1, 8).
      const std::vector<std::uint8_t> dqt0 = {0xFF, 0xDB, 0x00, 0x43, 0x00, 3, 2, 2};
      EXPECT_EQ(std::vector<std::uint8_t>(f.begin() + at, f.begin() + at + 8), dqt0);
      at += 69;
      const std::vector<std::uint8_t> dqt1 = {0xFF, 0xDB, 0x00, 0x43, 0x01, 3, 4, 4};
      EXPECT_EQ(std::vector<std::uint8_t>(f.begin() + at, f.begin() + at + 8), dqt1);
      at += 69;
      // Four DHT segments: DC 0, AC 0, DC 1, AC 1.
      const std::uint8_t dht[4][5] = {{0xFF, 0xC4, 0x00, 0x1F, 0x00},
                                      {0xFF, 0xC4, 0x00, 0xB5, 0x10},
                                      {0xFF, 0xC4, 0x00, 0x1F, 0x01},
                                      {0xFF, 0xC4, 0x00, 0xB5, 0x11}};
      for (const auto& d : dht) {
        EXPECT_EQ(std::memcmp(&f[at], d, 5), 0) << "segment at " << at;
        at += 2 + (f[at + 2] << 8 | f[at + 3]);
      }
      const std::vector<std::uint8_t> sos = {0xFF, 0xDA, 0x00, 0x0C, 0x03, 0x01, 0x00,
                                             0x02, 0x11, 0x03, 0x11, 0x00, 0x3F, 0x00};
      EXPECT_EQ(std::vector<std::uint8_t>(f.begin() + at, f.end()), sos);
    }
    // Nothing is written for a size no frame header can hold.
    EXPECT_EQ(j->PrepareEncode(0, 382, 90), -1);
    EXPECT_EQ(j->Size(), 0);
    EXPECT_EQ(j->EncodeBlock(16, 16, 0, 0, std::vector<u32>(256).data()), 1);
    delete j;
  });
}

TEST(RoJpgBit, StuffingPaddingAndCapacity) {
  struct Write {
    u32 code;
    int len;
  };
  struct Case {
    const char* what;
    std::vector<Write> writes;
    bool flush;
    int capacity;
    std::vector<std::uint8_t> bytes;
    int dropped;
  };
  const Case cases[] = {
      {"a full 0xFF byte is stuffed", {{0xFF, 8}}, false, 16, {0xFF, 0x00}, 0},
      {"ones made by the padding are not", {{0x7F, 7}}, true, 16, {0xFF}, 0},
      {"padding fills with 1-bits", {{0b101, 3}}, true, 16, {0xBF}, 0},
      {"codes across bytes, most significant first", {{0b1, 1}, {0b0011, 4}, {0x1AB, 9}}, true, 16, {0x9E, 0xAF}, 0},
      {"16 bits at once", {{0xFFFF, 16}}, false, 16, {0xFF, 0x00, 0xFF, 0x00}, 0},
      {"nothing pending: the flush adds nothing", {{0xA5, 8}}, true, 16, {0xA5}, 0},
      {"bytes past the capacity are dropped", {{0xFFFF, 16}}, false, 3, {0xFF, 0x00, 0xFF}, 1},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> buf(32, 0xEE);
    RoJpgBit local(buf.data(), c.capacity);
    RoJpgBit* w = &local;
    for (const Write& x : c.writes) w->WriteBits(x.code, x.len);
    if (c.flush) w->Flush();
    EXPECT_EQ(std::vector<std::uint8_t>(buf.begin(), buf.begin() + w->m_size), c.bytes) << c.what;
    EXPECT_EQ(w->m_dropped, c.dropped) << c.what;
    EXPECT_EQ(buf[static_cast<std::size_t>(c.capacity)], 0xEE) << c.what << ": written past the capacity";
  }
  // Whole bytes are never stuffed.
  std::vector<std::uint8_t> buf(8);
  RoJpgBit w(buf.data(), 8);
  w.WriteMarker(0xD9);
  w.WriteShort(0xFF01);
  w.WriteByte(0xFF);
  EXPECT_EQ(std::vector<std::uint8_t>(buf.begin(), buf.begin() + w.m_size),
            (std::vector<std::uint8_t>{0xFF, 0xD9, 0xFF, 0x01, 0xFF}));
}

TEST(RoJpegCoding, QuantisationRoundsHalfAwayFromZero) {
  struct Case {
    s32 c, q, out;
  };
  const Case cases[] = {{7, 4, 2}, {6, 4, 2}, {5, 4, 1}, {-5, 4, -1}, {-6, 4, -2}, {0, 5, 0},
                        {12, 24, 1}, {11, 24, 0}, {-12, 24, -1}, {-11, 24, 0}, {1000, 1, 1000}};
  for (const Case& c : cases) {
    EXPECT_EQ(RoJpegQuantise(c.c, c.q), c.out) << c.c << " / " << c.q;
    EXPECT_EQ(RoJpegQuantiseBy(c.c, c.q, RoJpegReciprocal(c.q)), c.out) << c.c << " / " << c.q;
  }
  // The encoder's form without a division matches at every rounding boundary of every divisor
  // up to 4095 (|c| + q / 2 a multiple of q, or one less), for coefficients up to 2^16.
  int mismatches = 0;
  for (s32 q = 1; q < 4096 && mismatches < 5; ++q) {
    const u32 m = RoJpegReciprocal(static_cast<u32>(q));
    for (s32 j = 0; j * q <= 65536 + q; ++j)
      for (s32 mag : {j * q - q / 2 - 1, j * q - q / 2}) {
        if (mag < 0 || mag > 65536) continue;
        for (s32 c : {mag, -mag})
          if (RoJpegQuantiseBy(c, static_cast<u32>(q), m) != RoJpegQuantise(c, q)) {
            ADD_FAILURE() << c << " / " << q;
            ++mismatches;
          }
      }
  }
}

TEST(RoJpegCoding, FastDctIsTheScaledDct) {
  // The result is the true 2-D DCT times 8 aanscale / 16384, to within the 8-bit constants.
  s32 block[64];
  double in[64];
  for (int i = 0; i < 64; ++i) {
    const int x = i % 8, y = i / 8;
    in[i] = std::round(100 * std::sin(0.7 * x + 0.3 * y) + 20 * std::cos(1.9 * x * y));
    block[i] = static_cast<s32>(in[i]);
  }
  RoJpegDct(block);
  auto c = [](int k) { return k == 0 ? 1 / std::sqrt(2.0) : 1.0; };
  for (int u = 0; u < 8; ++u)
    for (int v = 0; v < 8; ++v) {
      double sum = 0;
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
          sum += in[y * 8 + x] * std::cos((2 * x + 1) * v * M_PI / 16) * std::cos((2 * y + 1) * u * M_PI / 16);
      const double dct = 0.25 * c(u) * c(v) * sum;
      const double want = dct * 8 * kRoJpegAanScale[u * 8 + v] / 16384.0;
      EXPECT_NEAR(block[u * 8 + v], want, 16.0) << "coefficient " << u << "," << v;
    }
  // A flat block has only its DC: 64 times the value.
  s32 flat[64];
  for (s32& s : flat) s = -37;
  RoJpegDct(flat);
  EXPECT_EQ(flat[0], -37 * 64);
  for (int i = 1; i < 64; ++i) EXPECT_EQ(flat[i], 0) << i;
}

TEST(RoJpegCoding, UnitPastTheRightEdgeRepeatsTheLastColumn) {
  // The last unit of a 604-wide picture (38 units across) holds columns 592..603 and repeats
  // column 603 in the four beyond: it codes exactly as a 16-wide picture made so.
  const int w = 604;
  std::vector<u32> wide(static_cast<std::size_t>(w) * 16), narrow(256);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < w; ++x) wide[y * w + x] = static_cast<u32>((x * 7 + y * 13) & 0xFF) | 0x4000u | (x == 603 ? 0xC00000u : 0u);
    for (int x = 0; x < 16; ++x) narrow[y * 16 + x] = wide[y * w + std::min(592 + x, 603)];
  }
  uitest::onElementHeap([&] {
    auto* a = new RoJpeg;
    auto* b = new RoJpeg;
    ASSERT_EQ(a->PrepareEncode(w, 16, 90), 0);
    ASSERT_EQ(b->PrepareEncode(16, 16, 90), 0);
    const int headA = a->Size(), headB = b->Size();
    EXPECT_EQ(a->EncodeBlock(w, 16, 592, 0, wide.data()), 0);
    EXPECT_EQ(b->EncodeBlock(16, 16, 0, 0, narrow.data()), 0);
    a->Finish();
    b->Finish();
    EXPECT_EQ(std::vector<std::uint8_t>(a->Data() + headA, a->Data() + a->Size()),
              std::vector<std::uint8_t>(b->Data() + headB, b->Data() + b->Size()));
    delete a;
    delete b;
  });
}

TEST(RoJpegDecode, SmoothPictureReadsBackClose) {
  struct Case {
    int w, h;
  };
  // Whole units, a width that ends inside a unit, and a height that does.
  const Case cases[] = {{256, 128}, {604, 48}, {100, 382}};
  uitest::onElementHeap([&] {
    auto* j = new RoJpeg;
    for (const Case& c : cases) {
      const std::vector<u32> px = smoothPicture(c.w, c.h);
      encodePicture(*j, c.w, c.h, px, 90);
      ASSERT_FALSE(j->Overflowed());
      const std::vector<std::uint8_t> f = output(*j);
      ASSERT_GE(f.size(), 2u);
      EXPECT_EQ(f[f.size() - 2], 0xFF);
      EXPECT_EQ(f[f.size() - 1], 0xD9);
      const jpegtest::Decoded d = jpegtest::decode(f.data(), f.size());
      ASSERT_TRUE(d.ok) << d.error;
      EXPECT_TRUE(d.warnings.empty()) << "the decoder warned, code " << d.warnings[0];
      ASSERT_EQ(d.width, c.w);
      ASSERT_EQ(d.height, c.h);
      EXPECT_EQ(d.components, 3);
      std::vector<std::uint8_t> want(d.rgb.size());
      for (std::size_t i = 0; i < px.size(); ++i) {
        want[i * 3] = static_cast<std::uint8_t>(px[i]);
        want[i * 3 + 1] = static_cast<std::uint8_t>(px[i] >> 8);
        want[i * 3 + 2] = static_cast<std::uint8_t>(px[i] >> 16);
      }
      EXPECT_GE(jpegtest::psnr(d.rgb, want), 35.0) << c.w << " x " << c.h;
    }
    delete j;
  });
}

TEST(RoJpegDecode, OutputBeyondTheBufferIsCutAndReported) {
  // Noise at quality 100 needs far more than 102,400 bytes.
  const int w = 512, h = 256;
  std::vector<u32> px(static_cast<std::size_t>(w) * h);
  u32 seed = 12345;
  for (u32& p : px) {
    seed = seed * 1103515245u + 12345u;
    p = (seed >> 8) & 0xFFFFFF;
  }
  uitest::onElementHeap([&] {
    auto* j = new RoJpeg;
    encodePicture(*j, w, h, px, 100);
    EXPECT_TRUE(j->Overflowed());
    EXPECT_EQ(j->Size(), RoJpeg::kBufferSize);
    // A fresh start forgets it.
    ASSERT_EQ(j->PrepareEncode(16, 16, 90), 0);
    EXPECT_FALSE(j->Overflowed());
    delete j;
  });
}

}  // namespace
