// Colour look-up table loads (CSM1/CSM2, CSA, CBP, CLD, TEX2) and lookups while drawing.
#include <gtest/gtest.h>

#include "tests/console/gs/gs_test_util.h"

namespace {

using namespace gstest;

constexpr u32 kCbp = 4000;

// Entry i of a 256-entry CSM1 table sits at this position of its 16 x 16 rectangle.
u32 csm1Position(u32 i) { return (i & ~0x18u) | ((i & 8) << 1) | ((i & 16) >> 1); }

TEST(GsClut, Csm1TablesOf256And16Entries) {
  Gs gs;
  LocalMemory& m = gs.memory();
  // A 32-bit table: each pixel holds its own position, high half marked.
  for (u32 y = 0; y < 16; ++y)
    for (u32 x = 0; x < 16; ++x) m.writePixel(PSMCT32, kCbp, 1, x, y, 0xAB0000 | (y * 16 + x));
  gs.writeRegister(Reg::TEX0_1, tex0(0, 1, PSMT8, 4, 4, 1, TFX_DECAL, kCbp, PSMCT32, 0, 0, 1));
  const auto& clut = gs.clutBuffer();
  const u32 hand[][2] = {{0, 0}, {7, 7}, {8, 16}, {15, 23}, {16, 8}, {24, 24}, {40, 48}, {255, 255}};
  for (const auto& h : hand) {
    EXPECT_EQ(csm1Position(h[0]), h[1]);
    EXPECT_EQ(clut[h[0]], h[1]) << "entry " << h[0];
    EXPECT_EQ(clut[256 + h[0]], 0xABu);
  }

  // A 16-bit table of 16 entries for a 4-bit texture lands at CSA * 16 halfwords: an 8 x 2
  // rectangle in row order.
  for (u32 i = 0; i < 16; ++i) m.writePixel(PSMCT16, kCbp + 8, 1, i % 8, i / 8, 0x7000 + i);
  gs.writeRegister(Reg::TEX0_1, tex0(0, 1, PSMT4, 4, 4, 1, 0, kCbp + 8, PSMCT16, 0, 19, 1));
  for (u32 i = 0; i < 16; ++i) EXPECT_EQ(clut[19 * 16 + i], 0x7000 + i);
  EXPECT_EQ(clut[1], 1u);  // the 256-entry table outside CSA 19 is untouched
  // A 32-bit table of 16 entries: low halves at (CSA & 15) * 16, high halves 256 further.
  for (u32 i = 0; i < 16; ++i) m.writePixel(PSMCT32, kCbp + 16, 1, i % 8, i / 8, 0x00CD0000 | i);
  gs.writeRegister(Reg::TEX0_2, tex0(0, 1, PSMT4HH, 4, 4, 1, 0, kCbp + 16, PSMCT32, 0, 2, 1));
  for (u32 i = 0; i < 16; ++i) {
    EXPECT_EQ(clut[32 + i], i);
    EXPECT_EQ(clut[256 + 32 + i], 0xCDu);
  }
}

TEST(GsClut, Csm2ReadsOneRowAtTexclut) {
  Gs gs;
  for (u32 i = 0; i < 256; ++i) gs.memory().writePixel(PSMCT16, kCbp, 2, 16 + i, 5, 0x100 + i);
  gs.writeRegister(Reg::TEXCLUT, 2 | 1 << 6 | 5 << 12);  // CBW 2, COU 1, COV 5
  EXPECT_EQ(gs.texClut().cou, 1u);
  gs.writeRegister(Reg::TEX0_1, tex0(0, 1, PSMT8, 4, 4, 1, 0, kCbp, PSMCT16, 1, 0, 1));
  for (u32 i : {0u, 8u, 16u, 100u, 255u}) EXPECT_EQ(gs.clutBuffer()[i], 0x100 + i);
}

TEST(GsClut, LoadControlDecidesWhenToLoad) {
  // Each step writes TEX0 with (cld, cbp); the table at cbp holds cbp's low bits in entry 0.
  struct Step {
    u32 cld, cbp;
    bool loads;
  };
  const Step steps[] = {
      {0, 100, false}, {1, 100, true},  {2, 200, true},  {4, 200, false}, {4, 300, true},
      {4, 300, false}, {3, 400, true},  {5, 400, false}, {5, 100, true},  {5, 200, true},
      {2, 200, true},  {6, 300, false}, {7, 400, false},
  };
  Gs gs;
  for (u32 cbp : {100u, 200u, 300u, 400u})
    gs.memory().writePixel(PSMCT16, cbp, 1, 0, 0, cbp);
  u32 expected = 0;
  int n = 0;
  for (const Step& s : steps) {
    gs.writeRegister(Reg::TEX0_1, tex0(0, 1, PSMT8, 4, 4, 1, 0, s.cbp, PSMCT16, 0, 0, s.cld));
    if (s.loads) expected = s.cbp;
    EXPECT_EQ(gs.clutBuffer()[0], expected) << "step " << n++;
  }
  // A texture that is not indexed never loads a table.
  gs.writeRegister(Reg::TEX0_1, tex0(0, 1, PSMCT32, 4, 4, 1, 0, 300, PSMCT16, 0, 0, 1));
  EXPECT_EQ(gs.clutBuffer()[0], expected);
  // TEX2 changes the format and CLUT fields only and loads like TEX0.
  gs.writeRegister(Reg::TEX2_1, (u64{PSMT8} << 20) | (u64{300} << 37) | (u64{1} << 61));
  EXPECT_EQ(gs.clutBuffer()[0], 300u);
  EXPECT_EQ(gs.context(0).tex0.psm, PSMT8);
  EXPECT_EQ(gs.context(0).tex0.tw, 4u);
}

// Indexed textures drawn as a textured point pick their colour through the table.
TEST(GsClut, IndexedTexelsDrawTheirTableColours) {
  struct Case {
    u32 psm, cpsm, csa;
    u32 index;
    u32 expected;
  };
  const Case cases[] = {
      {PSMT8, PSMCT32, 0, 200, 0x80C8C8C8},   // table entry i = grey i, alpha 0x80
      {PSMT8H, PSMCT32, 0, 17, 0x80111111},
      {PSMT4, PSMCT32, 3, 5, 0x80353535},     // entry CSA * 16 + i
      {PSMT4HL, PSMCT16, 1, 2, 0x00909090},   // 16-bit entry 18: 18 in each channel's 5 bits
      {PSMT4HH, PSMCT16, 0, 15, 0x00787878},
  };
  for (const Case& c : cases) {
    Gs gs;
    LocalMemory& m = gs.memory();
    gs.writeRegister(Reg::FRAME_1, frame(0, 1, PSMCT32));
    gs.writeRegister(Reg::SCISSOR_1, scissor(0, 63, 0, 63));
    gs.writeRegister(Reg::ZBUF_1, zbuf(16, PSMZ32, true));
    gs.writeRegister(Reg::TEST_1, test(0, 0, 0, 0, 0, 0, 1, 1));
    gs.writeRegister(Reg::TEXA, texa(0, 0, 0));
    // Tables: 256 entries of 32 bits (CSM1 positions) or 16 bits (5-bit grey with no alpha).
    for (u32 i = 0; i < 256; ++i) {
      const u32 pos = csm1Position(i);
      m.writePixel(PSMCT32, kCbp, 1, pos % 16, pos / 16, 0x80000000u | i * 0x010101u);
    }
    for (u32 i = 0; i < 16; ++i) m.writePixel(PSMCT16, kCbp + 8, 1, i % 8, i / 8, 0);
    const u32 cbp = c.cpsm == PSMCT16 ? kCbp + 8 : kCbp;
    if (c.cpsm == PSMCT16) {
      for (u32 i = 0; i < 16; ++i) {
        const u32 e = c.csa * 16 + i;
        m.writePixel(PSMCT16, cbp, 1, i % 8, i / 8, (e & 31) * 0x421u);
      }
    } else if (c.psm != PSMT8 && c.psm != PSMT8H) {
      for (u32 i = 0; i < 16; ++i) {
        const u32 e = c.csa * 16 + i;
        m.writePixel(PSMCT32, kCbp + 32, 1, i % 8, i / 8, 0x80000000u | e * 0x010101u);
      }
    }
    const u32 tableBase = (c.cpsm == PSMCT32 && c.psm != PSMT8 && c.psm != PSMT8H) ? kCbp + 32 : cbp;
    m.writePixel(c.psm, 0, 2, 6, 9, c.index);
    gs.writeRegister(Reg::TEX0_1, tex0(0, 2, c.psm, 7, 7, 1, TFX_DECAL, tableBase, c.cpsm, 0, c.csa, 1));
    gs.writeRegister(Reg::PRIM, prim(POINT, TME | FST));
    gs.writeRegister(Reg::UV, uv(6 * 16 + 8, 9 * 16 + 8));
    gs.writeRegister(Reg::XYZ2, xyz(16, 16, 0));
    EXPECT_EQ(m.readPixel(PSMCT32, 0, 1, 1, 1), c.expected) << "psm " << c.psm;
  }
}

}  // namespace
