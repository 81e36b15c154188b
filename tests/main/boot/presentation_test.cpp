// The installer movie's sprite packet against hand-worked registers.
#include <gtest/gtest.h>

#include "main/boot/presentation.h"

namespace {

u64 word64(const u32* q, int i) { return u64{q[2 * i]} | u64{q[2 * i + 1]} << 32; }

TEST(MoviePacket, TextureSizeAndBufferWidthFollowTheWidth) {
  struct Case {
    int w;
    u64 exponent, tbw;
  };
  const Case cases[] = {{128, 7, 2}, {100, 7, 2}, {2, 1, 1}, {16, 1, 1}, {17, 5, 1}, {64, 6, 1}, {300, 9, 5}, {600, 10, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.w);
    alignas(16) u32 q[13 * 4] = {};
    _init_packet(q, 0x2300, 256, -32, c.w, 128, 64);
    const u64 tex0 = word64(q, 6);
    EXPECT_EQ(word64(q, 7), 0x06u);  // TEX0_1
    EXPECT_EQ(tex0 & 0x3FFF, 0x2300u);
    EXPECT_EQ((tex0 >> 14) & 0x3F, c.tbw);
    EXPECT_EQ((tex0 >> 20) & 0x3F, 0u);  // 32-bit pixels
    EXPECT_EQ((tex0 >> 26) & 0xF, c.exponent);
    EXPECT_EQ((tex0 >> 30) & 0xF, c.exponent);
    EXPECT_EQ((tex0 >> 35) & 3, 0u);  // modulate
  }
}

TEST(MoviePacket, TagsAndVerticesOfTheUpperSprite) {
  alignas(16) u32 q[13 * 4] = {};
  _init_packet(q, 0x2300, 256, -32, 128, 128, 96);
  EXPECT_EQ(q[0], 0x1000000Bu);  // cnt, 11 quadwords
  EXPECT_EQ(word64(q, 2) & 0x7FFF, 3u);  // A+D, 3 loops
  EXPECT_EQ(word64(q, 5), 0x3Fu);        // TEXFLUSH
  EXPECT_EQ(word64(q, 8), 0x60u);        // TEX1_1: bilinear
  EXPECT_EQ(word64(q, 9), 0x14u);
  const u64 tag = word64(q, 10);
  EXPECT_EQ(tag & 0x7FFF, 1u);
  EXPECT_EQ((tag >> 15) & 1, 1u);                // end of packet
  EXPECT_EQ((tag >> 47) & 0x7FF, 6u | 16u | 256u);  // sprite, textured, UV
  EXPECT_EQ(tag >> 60, 6u);
  EXPECT_EQ(word64(q, 11), 0x413413u);
  // UV (16, 16); RGBAQ (96, 96, 96, 128); XYZF2 ((256 + 1728) 16, (-32 + 1924) 16, 1).
  const u32* uv0 = q + 4 * 6;
  EXPECT_EQ(uv0[0], 16u);
  EXPECT_EQ(uv0[1], 16u);
  const u32* v0 = q + 4 * 7;  // quadword 7: RGBAQ
  EXPECT_EQ(v0[0], 96u);
  EXPECT_EQ(v0[1], 96u);
  EXPECT_EQ(v0[2], 96u);
  EXPECT_EQ(v0[3], 128u);
  const u32* p0 = q + 4 * 8;  // XYZF2
  EXPECT_EQ(p0[0], (256u + 1728u) * 16u);
  EXPECT_EQ(p0[1], (1924u - 32u) * 16u);
  EXPECT_EQ(p0[2], 1u << 4);
  const u32* uv1 = q + 4 * 9;
  EXPECT_EQ(uv1[0], 128u * 16u);
  EXPECT_EQ(uv1[1], 128u * 16u);
  const u32* p1 = q + 4 * 11;
  EXPECT_EQ(p1[0], (256u + 1728u + 128u) * 16u);
  EXPECT_EQ(p1[1], (1924u - 32u + 128u) * 16u);
  EXPECT_EQ(q[48] >> 24, 0x70u);  // end tag
}

}  // namespace
