// Drawing: coverage, shading, the vertex queue, and the pixel pipeline's tests and blends.
#include <gtest/gtest.h>

#include <limits>
#include <random>

#include "tests/console/gs/gs_test_util.h"

namespace {

using namespace gstest;

constexpr u32 kMark = 0xDEADBEEF;

class GsDraw : public DrawFixture {};

TEST_F(GsDraw, FlatSpriteCoversItsStartAndExcludesItsEnd) {
  struct Case {
    u32 x0, y0, x1, y1;  // 12.4
    u64 scissorValue;
    u32 ofx, ofy;
    int left, top, right, bottom;  // expected covered pixels, inclusive
  };
  const Case cases[] = {
      {2 * 16, 3 * 16, 6 * 16, 5 * 16, scissor(0, 63, 0, 63), 0, 0, 2, 3, 5, 4},
      {6 * 16, 5 * 16, 2 * 16, 3 * 16, scissor(0, 63, 0, 63), 0, 0, 2, 3, 5, 4},  // corners swapped
      {40, 3 * 16, 97, 4 * 16 + 1, scissor(0, 63, 0, 63), 0, 0, 3, 3, 6, 4},      // fractions
      {2 * 16, 3 * 16, 6 * 16, 9 * 16, scissor(3, 4, 5, 60), 0, 0, 3, 5, 4, 8},   // scissor
      {102 * 16, 203 * 16, 106 * 16, 205 * 16, scissor(0, 63, 0, 63), 100 * 16, 200 * 16, 2, 3, 5, 4},
  };
  for (const Case& c : cases) {
    fill(kMark, 16, 16);
    gs.writeRegister(Reg::SCISSOR_1, c.scissorValue);
    gs.writeRegister(Reg::XYOFFSET_1, c.ofx | u64{c.ofy} << 32);
    gs.writeRegister(Reg::PRIM, prim(SPRITE));
    gs.writeRegister(Reg::RGBAQ, rgbaq(1, 2, 3, 4));
    gs.writeRegister(Reg::XYZ2, xyz(c.x0, c.y0, 0));
    gs.writeRegister(Reg::RGBAQ, rgbaq(10, 20, 30, 40));  // a sprite takes the second colour
    gs.writeRegister(Reg::XYZ2, xyz(c.x1, c.y1, 0));
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const bool in = x >= c.left && x <= c.right && y >= c.top && y <= c.bottom;
        ASSERT_EQ(px(x, y), in ? rgba(10, 20, 30, 40) : kMark) << x << "," << y << " case " << c.x0;
      }
  }
}

TEST_F(GsDraw, GouraudTriangleColoursAtPixelCentres) {
  // r rises 8 a pixel to the right, g 8 a pixel down, a by 4 and 8; the hypotenuse
  // x + y = 16 is a right edge, the x = 0 and y = 0 edges are left and top.
  const Vertex v[3] = {{0, 0, 5, 0, 0, 0, 0, 0}, {256, 0, 5, 0, 128, 0, 0, 64}, {0, 256, 5, 0, 0, 128, 0, 128}};
  for (bool reversed : {false, true}) {
    fill(kMark, 20, 20);
    gs.writeRegister(Reg::PRIM, prim(TRIANGLE, IIP));
    for (int i = 0; i < 3; ++i) {
      const Vertex& w = v[reversed ? 2 - i : i];
      gs.writeRegister(Reg::RGBAQ, rgbaq(w.r, w.g, w.b, w.a));
      gs.writeRegister(Reg::XYZ2, xyz(w.x, w.y, 0));
    }
    const struct {
      u32 x, y, expected;
    } probes[] = {
        {0, 0, rgba(0, 0, 0, 0)},       {15, 0, rgba(120, 0, 0, 60)},  {0, 15, rgba(0, 120, 0, 120)},
        {7, 8, rgba(56, 64, 0, 92)},    {3, 5, rgba(24, 40, 0, 52)},   {8, 8, kMark},
        {16, 0, kMark},                 {0, 16, kMark},
    };
    for (const auto& p : probes) EXPECT_EQ(px(p.x, p.y), p.expected) << p.x << "," << p.y << " reversed " << reversed;
  }
}

TEST_F(GsDraw, FlatTriangleUsesTheLastVertexColour) {
  fill(0);
  gs.writeRegister(Reg::PRIM, prim(TRIANGLE));
  gs.writeRegister(Reg::RGBAQ, rgbaq(1, 1, 1, 1));
  gs.writeRegister(Reg::XYZ2, xyz(0, 0, 0));
  gs.writeRegister(Reg::RGBAQ, rgbaq(2, 2, 2, 2));
  gs.writeRegister(Reg::XYZ2, xyz(160, 0, 0));
  gs.writeRegister(Reg::RGBAQ, rgbaq(3, 4, 5, 6));
  gs.writeRegister(Reg::XYZ2, xyz(0, 160, 0));
  EXPECT_EQ(px(2, 2), rgba(3, 4, 5, 6));
}

// Triangles sharing edges cover every pixel exactly once: drawn additively, each pixel of
// the rectangle ends with 1.
TEST_F(GsDraw, SharedEdgesAreDrawnExactlyOnce) {
  gs.writeRegister(Reg::ALPHA_1, alpha(0, 2, 2, 1, 0x80));  // Cs + Cd
  struct Fan {
    u32 cx, cy;  // centre, 12.4
  };
  for (Fan f : {Fan{72, 56}, Fan{77, 50}, Fan{64, 48}}) {
    fill(0);
    const u32 corners[4][2] = {{0, 0}, {9 * 16, 0}, {9 * 16, 7 * 16}, {0, 7 * 16}};
    gs.writeRegister(Reg::PRIM, prim(TRIFAN, ABE));
    gs.writeRegister(Reg::RGBAQ, rgbaq(1, 0, 0, 0x80));
    gs.writeRegister(Reg::XYZ2, xyz(f.cx, f.cy, 0));
    for (int i = 0; i <= 4; ++i) gs.writeRegister(Reg::XYZ2, xyz(corners[i % 4][0], corners[i % 4][1], 0));
    for (u32 y = 0; y < 10; ++y)
      for (u32 x = 0; x < 12; ++x)
        ASSERT_EQ(px(x, y) & 0xFF, (x < 9 && y < 7) ? 1u : 0u) << x << "," << y << " centre " << f.cx << "," << f.cy;
  }
}

TEST_F(GsDraw, VertexQueueKickRules) {
  std::vector<DrawnPrimitive> drawn;
  gs.setPrimitiveTap([&](const DrawnPrimitive& p) { drawn.push_back(p); });
  auto vertex = [&](u32 i, Reg r = Reg::XYZ2) { gs.writeRegister(r, xyz(i * 16, i * 16, i)); };
  auto zs = [&](const DrawnPrimitive& p) {
    std::vector<u32> out;
    for (int i = 0; i < p.vertexCount; ++i) out.push_back(p.v[i].z);
    return out;
  };
  using V = std::vector<u32>;

  gs.writeRegister(Reg::PRIM, prim(TRISTRIP));
  for (u32 i = 0; i < 5; ++i) vertex(i);
  ASSERT_EQ(drawn.size(), 3u);
  EXPECT_EQ(zs(drawn[0]), (V{0, 1, 2}));
  EXPECT_EQ(zs(drawn[2]), (V{2, 3, 4}));

  drawn.clear();
  gs.writeRegister(Reg::PRIM, prim(TRIFAN));
  for (u32 i = 0; i < 4; ++i) vertex(i);
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(zs(drawn[1]), (V{0, 2, 3}));

  // XYZ3 moves the queue on but draws nothing; strips keep going after it.
  drawn.clear();
  gs.writeRegister(Reg::PRIM, prim(TRISTRIP));
  vertex(0);
  vertex(1);
  vertex(2, Reg::XYZ3);
  EXPECT_TRUE(drawn.empty());
  vertex(3, Reg::XYZF2);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(zs(drawn[0]), (V{1, 2, 3}));

  // PRIM empties the queue; lists start afresh after each primitive.
  drawn.clear();
  gs.writeRegister(Reg::PRIM, prim(TRIANGLE));
  vertex(7);
  vertex(8);
  gs.writeRegister(Reg::PRIM, prim(TRIANGLE));
  for (u32 i = 0; i < 4; ++i) vertex(i);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(zs(drawn[0]), (V{0, 1, 2}));

  drawn.clear();
  gs.writeRegister(Reg::PRIM, prim(LINESTRIP));
  for (u32 i = 0; i < 3; ++i) vertex(i);
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(zs(drawn[1]), (V{1, 2}));

  // With PRMODECONT 0 the attributes come from PRMODE, the type from PRIM.
  drawn.clear();
  gs.writeRegister(Reg::PRMODE, IIP | CTXT2);
  gs.writeRegister(Reg::PRMODECONT, 0);
  gs.writeRegister(Reg::PRIM, prim(POINT, TME | ABE));
  vertex(1);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_TRUE(drawn[0].attr.iip);
  EXPECT_FALSE(drawn[0].attr.tme);
  EXPECT_EQ(drawn[0].attr.ctxt, 1);
  EXPECT_EQ(drawn[0].type, PrimType::Point);

  // XYZF2 carries fog; XYZ2 keeps the last one.
  drawn.clear();
  gs.writeRegister(Reg::PRMODECONT, 1);
  gs.writeRegister(Reg::PRIM, prim(POINT));
  gs.writeRegister(Reg::XYZF2, xyzf(16, 16, 0x123456, 0x77));
  gs.writeRegister(Reg::XYZ2, xyz(16, 16, 0xFFFFFFFF));
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].v[0].z, 0x123456u);
  EXPECT_EQ(drawn[0].v[0].f, 0x77u);
  EXPECT_EQ(drawn[1].v[0].z, 0xFFFFFFFFu);
  EXPECT_EQ(drawn[1].v[0].f, 0x77u);

  // The vertices a primitive does not use are handed over as default ones, whatever the
  // primitives before it left in the queue.
  drawn.clear();
  gs.writeRegister(Reg::PRIM, prim(TRIANGLE));
  for (u32 i = 1; i < 4; ++i) vertex(i);
  gs.writeRegister(Reg::PRIM, prim(SPRITE));
  vertex(5);
  vertex(6);
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(zs(drawn[1]), (V{5, 6}));
  EXPECT_EQ(drawn[1].v[2].z, 0u);
  EXPECT_EQ(drawn[1].v[2].x, 0u);
}

TEST_F(GsDraw, RegistersDecodeAsWritten) {
  gs.writeRegister(Reg::TEST_2, 0x51001);  // alpha NEVER failing to the frame only, depth GEQUAL
  gs.writeRegister(Reg::ALPHA_2, 0x64 | u64{0x60} << 32);
  gs.writeRegister(Reg::TEX1_2, 0x60 | u64{0xFF0} << 32);
  gs.writeRegister(Reg::CLAMP_2, 5 | u64{639} << 14 | u64{447} << 34);
  gs.writeRegister(Reg::FRAME_2, frame(70, 10, PSMCT24, 0xFF000000));
  gs.writeRegister(Reg::ZBUF_2, zbuf(140, PSMZ24, true));
  gs.writeRegister(Reg::XYOFFSET_2, (2048 - 320) * 16 | u64{(2048 - 224) * 16} << 32);
  const Context& c = gs.context(1);
  EXPECT_EQ(c.test.ate, 1u);
  EXPECT_EQ(c.test.atst, ATST_NEVER);
  EXPECT_EQ(c.test.afail, AFAIL_FB_ONLY);
  EXPECT_EQ(c.test.zte, 1u);
  EXPECT_EQ(c.test.ztst, ZTST_GEQUAL);
  EXPECT_EQ(c.alpha.a, 0u);
  EXPECT_EQ(c.alpha.b, 1u);
  EXPECT_EQ(c.alpha.c, 2u);
  EXPECT_EQ(c.alpha.d, 1u);
  EXPECT_EQ(c.alpha.fix, 0x60u);
  EXPECT_EQ(c.tex1.mmag, 1u);
  EXPECT_EQ(c.tex1.mmin, 1u);
  EXPECT_EQ(c.tex1.k, -16);  // -1.0 in 7.4
  EXPECT_EQ(c.clamp.wms, WM_CLAMP);
  EXPECT_EQ(c.clamp.wmt, WM_CLAMP);
  EXPECT_EQ(c.clamp.maxu, 639u);
  EXPECT_EQ(c.clamp.maxv, 447u);
  EXPECT_EQ(c.frame.fbp, 70u);
  EXPECT_EQ(c.frame.fbw, 10u);
  EXPECT_EQ(c.frame.psm, PSMCT24);
  EXPECT_EQ(c.frame.fbmsk, 0xFF000000u);
  EXPECT_EQ(c.zbuf.zbp, 140u);
  EXPECT_EQ(c.zbuf.psm, PSMZ24);
  EXPECT_EQ(c.zbuf.zmsk, 1u);
  EXPECT_EQ(c.xyoffset.ofx, (2048u - 320) * 16);
  EXPECT_EQ(gs.context(0).test.atst, 0u);  // context 1 untouched
  EXPECT_EQ(gs.registerValue(0x48), 0x51001u);
}

TEST_F(GsDraw, LinesAndPoints) {
  fill(0);
  gs.writeRegister(Reg::PRIM, prim(LINE, IIP));
  gs.writeRegister(Reg::RGBAQ, rgbaq(0, 0, 0, 0));
  gs.writeRegister(Reg::XYZ2, xyz(0, 16, 0));
  gs.writeRegister(Reg::RGBAQ, rgbaq(80, 0, 0, 0));
  gs.writeRegister(Reg::XYZ2, xyz(4 * 16, 16, 0));
  for (u32 x = 0; x < 4; ++x) EXPECT_EQ(px(x, 1), rgba(20 * x, 0, 0, 0)) << x;
  EXPECT_EQ(px(4, 1), 0u);

  gs.writeRegister(Reg::PRIM, prim(LINE));
  gs.writeRegister(Reg::RGBAQ, rgbaq(9, 9, 9, 9));
  gs.writeRegister(Reg::XYZ2, xyz(0, 4 * 16, 0));
  gs.writeRegister(Reg::XYZ2, xyz(4 * 16, 8 * 16, 0));
  for (u32 i = 0; i < 4; ++i) EXPECT_EQ(px(i, 4 + i), rgba(9, 9, 9, 9)) << i;
  EXPECT_EQ(px(4, 8), 0u);

  gs.writeRegister(Reg::PRIM, prim(POINT));
  gs.writeRegister(Reg::RGBAQ, rgbaq(7, 7, 7, 7));
  gs.writeRegister(Reg::XYZ2, xyz(20 * 16 + 7, 30 * 16 - 8, 0));  // rounds to (20, 30)
  EXPECT_EQ(px(20, 30), rgba(7, 7, 7, 7));
}

// ------------------------------------------------------------------------------------------
// Textures

class GsTexture : public DrawFixture {
 protected:
  static constexpr u32 kTbp = 2048;
  // A 4 x 4 texture whose texel (x, y) is (16 x, 16 y, 0x80 + x + 4 y, 0x80).
  void upload4x4() {
    std::vector<u32> t;
    for (u32 y = 0; y < 4; ++y)
      for (u32 x = 0; x < 4; ++x) t.push_back(rgba(16 * x, 16 * y, 0x80 + x + 4 * y, 0x80));
    upload32(kTbp, 1, 4, 4, t);
  }
  void bind(u32 tfx, u32 tcc = 1, u64 clampValue = clamp(WM_CLAMP, WM_CLAMP), u64 tex1 = 0) {
    gs.writeRegister(Reg::TEX0_1, tex0(kTbp, 1, PSMCT32, 2, 2, tcc, tfx));
    gs.writeRegister(Reg::CLAMP_1, clampValue);
    gs.writeRegister(Reg::TEX1_1, tex1);
  }
};

TEST_F(GsTexture, UvSpriteCopiesTexelsOneToOne) {
  upload4x4();
  bind(TFX_DECAL);
  gs.writeRegister(Reg::PRIM, prim(SPRITE, TME | FST));
  gs.writeRegister(Reg::UV, uv(0, 0));
  gs.writeRegister(Reg::XYZ2, xyz(10 * 16, 10 * 16, 0));
  gs.writeRegister(Reg::UV, uv(64, 64));
  gs.writeRegister(Reg::XYZ2, xyz(14 * 16, 14 * 16, 0));
  for (u32 y = 0; y < 4; ++y)
    for (u32 x = 0; x < 4; ++x) EXPECT_EQ(px(10 + x, 10 + y), rgba(16 * x, 16 * y, 0x80 + x + 4 * y, 0x80));

  // The same through STQ with q = 2 (s / q runs 0 to 1).
  fill(0);
  gs.writeRegister(Reg::PRIM, prim(SPRITE, TME));
  gs.writeRegister(Reg::ST, st(0, 0));
  gs.writeRegister(Reg::RGBAQ, rgbaq(0x80, 0x80, 0x80, 0x80, 2.0f));
  gs.writeRegister(Reg::XYZ2, xyz(0, 0, 0));
  gs.writeRegister(Reg::ST, st(2, 2));
  gs.writeRegister(Reg::XYZ2, xyz(4 * 16, 4 * 16, 0));
  for (u32 y = 0; y < 4; ++y)
    for (u32 x = 0; x < 4; ++x) EXPECT_EQ(px(x, y), rgba(16 * x, 16 * y, 0x80 + x + 4 * y, 0x80));
}

// Of a large texture only the texels a primitive can reach are decoded: its UV bounds with
// the bilinear neighbours, under the wrap modes; what another primitive reaches later is
// decoded then, and a write decodes again only what is sampled. (Work counts 8 a primitive,
// the pixels of its bounds and the texels decoded; a 24-bit texture, as a sprite reads a
// 32-bit one in place.)
TEST_F(GsTexture, OnlyTheSampledTexelsAreDecoded) {
  gs.writeRegister(Reg::TEX0_1, tex0(kTbp, 4, PSMCT24, 8, 8, 1, TFX_DECAL));  // 256 x 256
  gs.writeRegister(Reg::TEX1_1, 0x60);  // bilinear
  auto decoded = [&](u64 clampValue, u32 u0, u32 v0, u32 u1, u32 v1) {
    gs.writeRegister(Reg::CLAMP_1, clampValue);
    const u64 before = gs.work();
    gs.writeRegister(Reg::PRIM, prim(SPRITE, TME | FST));
    gs.writeRegister(Reg::UV, uv(u0 * 16, v0 * 16));
    gs.writeRegister(Reg::XYZ2, xyz(0, 0, 0));
    gs.writeRegister(Reg::UV, uv(u1 * 16, v1 * 16));
    gs.writeRegister(Reg::XYZ2, xyz(8 * 16, 8 * 16, 0));
    return gs.work() - before - Gs::kPrimitiveWork - 9 * 9;
  };
  const u64 clampBoth = clamp(WM_CLAMP, WM_CLAMP), repeatBoth = clamp(WM_REPEAT, WM_REPEAT);
  EXPECT_EQ(decoded(clampBoth, 100, 100, 108, 108), 13u * 13);  // 98..110 each way
  EXPECT_EQ(decoded(clampBoth, 100, 100, 108, 108), 0u);        // kept
  EXPECT_EQ(decoded(clampBoth, 102, 100, 110, 108), 15u * 13);  // the cell grows to 98..112
  EXPECT_EQ(decoded(clampBoth, 0, 250, 8, 258), 11u * 8);       // clamped: 0..10 by 248..255
  // Repeating across the edge reaches the whole row of texels.
  EXPECT_EQ(decoded(repeatBoth, 250, 10, 258, 18), 256u * 13);
  gs.memory().writePixel(PSMCT32, kTbp, 4, 101, 101, 0);
  EXPECT_EQ(decoded(clampBoth, 100, 100, 102, 102), 7u * 7);   // the cell under the write
}

// Decoded textures are reused between primitives; writes to the texture's memory, by a
// transfer, by drawing or by direct access, must show in the next primitive.
TEST_F(GsTexture, TextureChangesShowInTheNextPrimitive) {
  auto copy = [&] { copySprite(gs, 64); };
  upload4x4();
  bind(TFX_DECAL);
  copy();
  copy();  // enough pixels by now for the texture to be decoded once and kept
  EXPECT_EQ(px(1, 2), rgba(16, 32, 0x89, 0x80));
  upload32(kTbp, 1, 1, 1, {rgba(1, 2, 3, 4)});
  copy();
  EXPECT_EQ(px(0, 0), rgba(1, 2, 3, 4));
  // Drawing into the texture (context 2's frame is the texture's memory).
  gs.writeRegister(Reg::FRAME_2, frame(kTbp / 32, 1, PSMCT32));
  sprite(1, 1, 2, 2, rgbaq(9, 8, 7, 6), CTXT2);
  copy();
  EXPECT_EQ(px(1, 1), rgba(9, 8, 7, 6));
  gs.memory().writePixel(PSMCT32, kTbp, 1, 3, 3, rgba(5, 5, 5, 5));
  copy();
  EXPECT_EQ(px(3, 3), rgba(5, 5, 5, 5));
  // Another TEXA gives the same memory other colours.
  gs.writeRegister(Reg::TEX0_1, tex0(kTbp, 1, PSMCT24, 2, 2, 1, TFX_DECAL));
  gs.writeRegister(Reg::TEXA, texa(0x22, 0, 0));
  copy();
  EXPECT_EQ(px(3, 3), rgba(5, 5, 5, 0x22));
  gs.writeRegister(Reg::TEXA, texa(0x33, 0, 0));
  copy();
  EXPECT_EQ(px(3, 3), rgba(5, 5, 5, 0x33));
}

// A transfer over part of a decoded texture, down across a page boundary: every page it
// wrote is decoded again, the first rows' as well as the last's; the rows it left keep
// their texels.
TEST_F(GsTexture, ATransferAcrossPagesOfADecodedTextureShowsInEveryRow) {
  auto pattern = [](u32 h, u32 salt) {
    std::vector<u32> t;
    for (u32 y = 0; y < h; ++y)
      for (u32 x = 0; x < 64; ++x) t.push_back(rgba(x * 4, y * 4, salt, 0x80));
    return t;
  };
  upload32(kTbp, 1, 64, 64, pattern(64, 1));
  gs.writeRegister(Reg::TEX0_1, tex0(kTbp, 1, PSMCT32, 6, 6, 1, TFX_DECAL));  // 64 x 64: two pages
  gs.writeRegister(Reg::CLAMP_1, clamp(WM_CLAMP, WM_CLAMP));
  gs.writeRegister(Reg::TEX1_1, 0);
  auto copy = [&] { copySprite(gs, 64 * 16); };
  copy();
  ASSERT_EQ(px(5, 40), rgba(20, 160, 1, 0x80));
  upload32(kTbp, 1, 64, 41, pattern(41, 2));  // rows 0..40: page 0 whole, then into page 1
  copy();
  for (u32 y = 0; y < 64; ++y)
    for (u32 x = 0; x < 64; ++x)
      if (px(x, y) != rgba(x * 4, y * 4, y <= 40 ? 2 : 1, 0x80)) {
        ADD_FAILURE() << "pixel " << x << ", " << y << " is " << std::hex << px(x, y);
        return;
      }
}

TEST_F(GsTexture, ManyTexturesInTurn) {
  // Ten one-texel textures a page apart, more than are kept decoded at once.
  for (u32 i = 0; i < 10; ++i) gs.memory().writePixel(PSMCT32, kTbp + 32 * i, 1, 0, 0, rgba(i, 0, 0, 0x80));
  for (int round = 0; round < 3; ++round)
    for (u32 i = 0; i < 10; ++i) {
      const u32 pick = (i * 7 + static_cast<u32>(round)) % 10;
      gs.writeRegister(Reg::TEX0_1, tex0(kTbp + 32 * pick, 1, PSMCT32, 0, 0, 1, TFX_DECAL));
      gs.writeRegister(Reg::PRIM, prim(POINT, TME | FST));
      gs.writeRegister(Reg::UV, uv(8, 8));
      gs.writeRegister(Reg::XYZ2, xyz(0, 0, 0));
      ASSERT_EQ(px(0, 0), rgba(pick, 0, 0, 0x80)) << round << " " << pick;
    }
}

// Each context samples its own texture when consecutive primitives switch contexts through
// PRIM alone (no other register written between them): a texture of another size (the
// other context's decoded copy is too small or too large for it), and the same indexed
// texture through another CLUT set.
TEST_F(GsTexture, PrimSwitchingContextSamplesThatContextsTexture) {
  constexpr u32 kSmall = kTbp, kLarge = kTbp + 32, kIndexed = kTbp + 64, kClut1 = kTbp + 96, kClut2 = kTbp + 128;
  const u32 red = rgba(0xFF, 0, 0, 0x80), green = rgba(0, 0xFF, 0, 0x80), blue = rgba(0, 0, 0xFF, 0x80);
  LocalMemory& m = gs.memory();
  m.writePixel(PSMCT32, kSmall, 1, 0, 0, red);
  for (u32 y = 0; y < 8; ++y)
    for (u32 x = 0; x < 8; ++x) m.writePixel(PSMCT32, kLarge, 1, x, y, green);
  for (u32 i = 0; i < 16; ++i) {  // 16-entry tables (an 8 x 2 rectangle each)
    m.writePixel(PSMCT32, kClut1, 1, i % 8, i / 8, red);
    m.writePixel(PSMCT32, kClut2, 1, i % 8, i / 8, blue);
  }
  struct Case {
    const char* name;
    u64 tex0[2];
    u32 colour[2];
  };
  const Case cases[] = {
      {"1 x 1 and 8 x 8",
       {tex0(kSmall, 1, PSMCT32, 0, 0, 1, TFX_DECAL), tex0(kLarge, 1, PSMCT32, 3, 3, 1, TFX_DECAL)},
       {red, green}},
      {"8 x 8 and 1 x 1",
       {tex0(kLarge, 1, PSMCT32, 3, 3, 1, TFX_DECAL), tex0(kSmall, 1, PSMCT32, 0, 0, 1, TFX_DECAL)},
       {green, red}},
      {"CLUT sets 0 and 1",
       {tex0(kIndexed, 1, PSMT4, 3, 3, 1, TFX_DECAL, kClut1, PSMCT32, 0, 0, 1),
        tex0(kIndexed, 1, PSMT4, 3, 3, 1, TFX_DECAL, kClut2, PSMCT32, 0, 1, 1)},
       {red, blue}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int k = 0; k < 2; ++k) {
      gs.writeRegister(static_cast<u8>(static_cast<u8>(Reg::TEX0_1) + k), c.tex0[k]);
      gs.writeRegister(static_cast<u8>(static_cast<u8>(Reg::CLAMP_1) + k), clamp(WM_REPEAT, WM_REPEAT));
      gs.writeRegister(static_cast<u8>(static_cast<u8>(Reg::TEX1_1) + k), 0);
    }
    for (int round = 0; round < 4; ++round) {
      const int k = round & 1;
      gs.writeRegister(Reg::PRIM, prim(SPRITE, TME | FST | (k ? u32{CTXT2} : 0u)));
      gs.writeRegister(Reg::UV, uv(0, 0));
      gs.writeRegister(Reg::XYZ2, xyz(0, 0, 0));
      gs.writeRegister(Reg::UV, uv(8 * 16, 8 * 16));
      gs.writeRegister(Reg::XYZ2, xyz(8 * 16, 8 * 16, 0));
      for (u32 y = 0; y < 8; ++y)
        for (u32 x = 0; x < 8; ++x) ASSERT_EQ(px(x, y), c.colour[k]) << "context " << k + 1 << " at " << x << "," << y;
    }
  }
}

// A primitive that samples the buffer it draws into sees the buffer as it was when the
// primitive started, as the frame-copy passes expect (each pixel takes its left
// neighbour's old colour, not a colour the same sprite has just written).
TEST_F(GsTexture, DrawingIntoTheSampledBufferReadsItsOldContents) {
  for (u32 x = 0; x < 6; ++x) gs.memory().writePixel(PSMCT32, 0, 1, x, 0, rgba(x + 1, 0, 0, 0x80));
  gs.writeRegister(Reg::TEX0_1, tex0(0, 1, PSMCT32, 6, 6, 1, TFX_DECAL));
  gs.writeRegister(Reg::CLAMP_1, clamp(WM_CLAMP, WM_CLAMP));
  gs.writeRegister(Reg::TEX1_1, 0);
  gs.writeRegister(Reg::PRIM, prim(SPRITE, TME | FST));
  gs.writeRegister(Reg::UV, uv(0, 0));
  gs.writeRegister(Reg::XYZ2, xyz(16, 0, 0));
  gs.writeRegister(Reg::UV, uv(5 * 16, 16));
  gs.writeRegister(Reg::XYZ2, xyz(6 * 16, 16, 0));
  for (u32 x = 0; x < 6; ++x) EXPECT_EQ(px(x, 0) & 0xFF, x == 0 ? 1u : x) << x;
}

TEST_F(GsTexture, StqTrianglesArePerspectiveCorrect) {
  upload4x4();
  bind(TFX_DECAL, 1, clamp(WM_REPEAT, WM_REPEAT));
  // Along row 0: s runs 0 to 4 and q 1 to 4 over 8 pixels, so u = 4 s / q.
  gs.writeRegister(Reg::PRIM, prim(TRIANGLE, TME));
  gs.writeRegister(Reg::ST, st(0, 0));
  gs.writeRegister(Reg::RGBAQ, rgbaq(0x80, 0x80, 0x80, 0x80, 1.0f));
  gs.writeRegister(Reg::XYZ2, xyz(0, 0, 0));
  gs.writeRegister(Reg::ST, st(4, 0));
  gs.writeRegister(Reg::RGBAQ, rgbaq(0x80, 0x80, 0x80, 0x80, 4.0f));
  gs.writeRegister(Reg::XYZ2, xyz(8 * 16, 0, 0));
  gs.writeRegister(Reg::ST, st(0, 0));
  gs.writeRegister(Reg::RGBAQ, rgbaq(0x80, 0x80, 0x80, 0x80, 1.0f));
  gs.writeRegister(Reg::XYZ2, xyz(0, 8 * 16, 0));
  // x = 2: s = 1, q = 1.75, u = 2.29; x = 4: s = 2, q = 2.5, u = 3.2 (linear would give 1, 2).
  EXPECT_EQ(px(2, 0) & 0xFF, 32u);
  EXPECT_EQ(px(4, 0) & 0xFF, 48u);
  EXPECT_EQ(px(1, 0) & 0xFF, 16u);  // s = 0.5, q = 1.375, u = 1.45
}

// S, T and Q are whatever bits the packet holds: infinities and NaNs must still give some
// texel, never an overflowing conversion.
TEST_F(GsTexture, NonFiniteStqStillDrawsATexel) {
  upload4x4();
  const float odd[] = {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                       std::numeric_limits<float>::quiet_NaN(), 1e30f, 0.0f};
  for (u64 tex1 : {u64{0}, u64{0x60}})
    for (float a : odd)
      for (float q : odd) {
        bind(TFX_DECAL, 1, clamp(WM_REPEAT, WM_CLAMP), tex1);
        fill(0, 8, 8);
        for (u32 type : {POINT, SPRITE, TRIANGLE}) {
          gs.writeRegister(Reg::PRIM, prim(type, TME));
          for (u32 i = 0; i < 3; ++i) {
            gs.writeRegister(Reg::ST, st(a, i == 1 ? 0.5f : a));
            gs.writeRegister(Reg::RGBAQ, rgbaq(0x80, 0x80, 0x80, 0x80, i == 2 ? 1.0f : q));
            gs.writeRegister(Reg::XYZ2, xyz(i == 1 ? 64 : 0, i == 2 ? 64 : 0, 0));
          }
        }
        EXPECT_EQ(px(0, 0) >> 24, 0x80u);  // some texel of the texture was drawn
      }
}

TEST_F(GsTexture, BilinearAtHalfAndQuarterTexels) {
  // 2 x 2 texture: red 0, 40 / 80, 200.
  upload32(kTbp, 1, 2, 2, {rgba(0, 0, 0, 0), rgba(40, 0, 0, 0), rgba(80, 0, 0, 0), rgba(200, 0, 0, 0)});
  gs.writeRegister(Reg::TEX0_1, tex0(kTbp, 1, PSMCT32, 1, 1, 1, TFX_DECAL));
  gs.writeRegister(Reg::CLAMP_1, clamp(WM_CLAMP, WM_CLAMP));
  gs.writeRegister(Reg::TEX1_1, 0x60);  // bilinear both ways
  struct Case {
    u32 u, v;  // 10.4 texture coordinate at the pixel
    u32 red;
  };
  const Case cases[] = {
      {16, 16, 80},   // centre of all four: (0 + 40 + 80 + 200) / 4
      {16, 8, 20},    // between texels 0 and 1 of row 0
      {8, 16, 40},    // between rows, column 0
      {12, 8, 10},    // a quarter of the way from texel 0 to texel 1
      {8, 8, 0},      // texel 0's centre
      {24, 24, 200},  // texel 3's centre
      {0, 0, 0},      // clamped at the corner
  };
  for (const Case& c : cases) {
    fill(kMark);
    gs.writeRegister(Reg::PRIM, prim(SPRITE, TME | FST));
    gs.writeRegister(Reg::UV, uv(c.u, c.v));
    gs.writeRegister(Reg::XYZ2, xyz(0, 0, 0));
    gs.writeRegister(Reg::UV, uv(c.u + 16, c.v + 16));
    gs.writeRegister(Reg::XYZ2, xyz(16, 16, 0));
    EXPECT_EQ(px(0, 0) & 0xFF, c.red) << c.u << "," << c.v;
    EXPECT_EQ(px(1, 0), kMark);
  }
  // TEX1 with MMAG 0 samples the nearest texel.
  gs.writeRegister(Reg::TEX1_1, 0);
  gs.writeRegister(Reg::PRIM, prim(SPRITE, TME | FST));
  gs.writeRegister(Reg::UV, uv(16, 16));
  gs.writeRegister(Reg::XYZ2, xyz(0, 0, 0));
  gs.writeRegister(Reg::UV, uv(32, 32));
  gs.writeRegister(Reg::XYZ2, xyz(16, 16, 0));
  EXPECT_EQ(px(0, 0) & 0xFF, 200u);
}

TEST_F(GsTexture, WrapModes) {
  upload4x4();
  struct Case {
    u64 clampValue;
    float s;
    u32 texelX;
  };
  // Sampled at texel -1 and texel 5 of a 4-texel row.
  const Case cases[] = {
      {clamp(WM_REPEAT, WM_CLAMP), -0.125f, 3},
      {clamp(WM_REPEAT, WM_CLAMP), 1.375f, 1},
      {clamp(WM_CLAMP, WM_CLAMP), -0.125f, 0},
      {clamp(WM_CLAMP, WM_CLAMP), 1.375f, 3},
      {clamp(WM_REGION_CLAMP, WM_CLAMP, 1, 2), -0.125f, 1},
      {clamp(WM_REGION_CLAMP, WM_CLAMP, 1, 2), 1.375f, 2},
      {clamp(WM_REGION_REPEAT, WM_CLAMP, 1, 2), -0.125f, 3},  // (u & 1) | 2
      {clamp(WM_REGION_REPEAT, WM_CLAMP, 1, 2), 1.125f, 2},   // u = 4
      // A region beyond the texture's own width reads the memory there.
      {clamp(WM_REGION_CLAMP, WM_CLAMP, 5, 6), -0.125f, 5},
      {clamp(WM_REGION_CLAMP, WM_CLAMP, 5, 6), 1.875f, 6},
      {clamp(WM_REGION_REPEAT, WM_CLAMP, 0, 6), 0.125f, 6},
  };
  gs.memory().writePixel(PSMCT32, kTbp, 1, 5, 0, rgba(80, 0, 0, 0));
  gs.memory().writePixel(PSMCT32, kTbp, 1, 6, 0, rgba(96, 0, 0, 0));
  for (const Case& c : cases) {
    bind(TFX_DECAL, 1, c.clampValue);
    gs.writeRegister(Reg::PRIM, prim(POINT, TME));
    gs.writeRegister(Reg::ST, st(c.s, 0.125f));
    gs.writeRegister(Reg::RGBAQ, rgbaq(0x80, 0x80, 0x80, 0x80, 1.0f));
    gs.writeRegister(Reg::XYZ2, xyz(0, 0, 0));
    EXPECT_EQ(px(0, 0) & 0xFF, 16 * c.texelX) << c.clampValue << " s " << c.s;
  }
}

TEST_F(GsTexture, TextureFunctionsAndColourComponent) {
  upload32(kTbp, 1, 1, 1, {rgba(100, 50, 200, 60)});
  struct Case {
    u32 tfx, tcc, expected;
  };
  // Vertex colour (64, 128, 255, 40).
  const Case cases[] = {
      {TFX_MODULATE, 1, rgba(50, 50, 255, 18)},   {TFX_MODULATE, 0, rgba(50, 50, 255, 40)},
      {TFX_DECAL, 1, rgba(100, 50, 200, 60)},     {TFX_DECAL, 0, rgba(100, 50, 200, 40)},
      {TFX_HIGHLIGHT, 1, rgba(90, 90, 255, 100)}, {TFX_HIGHLIGHT, 0, rgba(90, 90, 255, 40)},
      {TFX_HIGHLIGHT2, 1, rgba(90, 90, 255, 60)}, {TFX_HIGHLIGHT2, 0, rgba(90, 90, 255, 40)},
  };
  for (const Case& c : cases) {
    gs.writeRegister(Reg::TEX0_1, tex0(kTbp, 1, PSMCT32, 0, 0, c.tcc, c.tfx));
    gs.writeRegister(Reg::PRIM, prim(POINT, TME | FST));
    gs.writeRegister(Reg::UV, uv(8, 8));
    gs.writeRegister(Reg::RGBAQ, rgbaq(64, 128, 255, 40));
    gs.writeRegister(Reg::XYZ2, xyz(0, 0, 0));
    EXPECT_EQ(px(0, 0), c.expected) << "tfx " << c.tfx << " tcc " << c.tcc;
  }
}

TEST_F(GsTexture, TexaGivesAlphaTo24And16BitTexels) {
  // 24-bit texels: black and grey; 16-bit texels: black, grey, grey with the alpha bit.
  gs.memory().writePixel(PSMCT24, kTbp, 1, 0, 0, 0x000000);
  gs.memory().writePixel(PSMCT24, kTbp, 1, 1, 0, 0x404040);
  gs.memory().writePixel(PSMCT16, kTbp + 32, 1, 0, 0, 0x0000);
  gs.memory().writePixel(PSMCT16, kTbp + 32, 1, 1, 0, 0x2108);
  gs.memory().writePixel(PSMCT16, kTbp + 32, 1, 2, 0, 0xA108);
  struct Case {
    u32 psm, tbp, texel, aem, expected;
  };
  const Case cases[] = {
      {PSMCT24, kTbp, 0, 0, rgba(0, 0, 0, 0x11)},       {PSMCT24, kTbp, 0, 1, rgba(0, 0, 0, 0)},
      {PSMCT24, kTbp, 1, 1, rgba(0x40, 0x40, 0x40, 0x11)},
      {PSMCT16, kTbp + 32, 0, 0, rgba(0, 0, 0, 0x11)},  {PSMCT16, kTbp + 32, 0, 1, rgba(0, 0, 0, 0)},
      {PSMCT16, kTbp + 32, 1, 1, rgba(64, 64, 64, 0x11)},
      {PSMCT16, kTbp + 32, 2, 1, rgba(64, 64, 64, 0x99)},
  };
  for (const Case& c : cases) {
    gs.writeRegister(Reg::TEXA, texa(0x11, c.aem, 0x99));
    gs.writeRegister(Reg::TEX0_1, tex0(c.tbp, 1, c.psm, 2, 2, 1, TFX_DECAL));
    gs.writeRegister(Reg::PRIM, prim(POINT, TME | FST));
    gs.writeRegister(Reg::UV, uv(c.texel * 16 + 8, 8));
    gs.writeRegister(Reg::XYZ2, xyz(0, 0, 0));
    EXPECT_EQ(px(0, 0), c.expected) << c.psm << " texel " << c.texel << " aem " << c.aem;
  }
}

// Decoded textures follow each format's page arrangement: a texture at a block that is not
// a page start, with an odd buffer width, read across page columns and rows, gives the
// texel that local memory holds at each (u, v), for every directly coloured format.
TEST_F(GsTexture, EveryDirectFormatDecodesItsTexelsWhereverTheyLie) {
  constexpr u32 kBase = 200 * 32 + 5, kWidth = 3;  // blocks; 3 x 64 pixels
  std::mt19937 rng(7);
  u8* bytes = gs.memory().bytes();
  for (std::size_t i = kBase * 256; i < (kBase + 400) * 256; ++i) bytes[i] = static_cast<u8>(rng());
  gs.writeRegister(Reg::TEXA, texa(0x80, 0, 0x80));
  for (u32 psm : {PSMCT32, PSMCT24, PSMCT16, PSMCT16S, PSMZ32, PSMZ24, PSMZ16, PSMZ16S}) {
    fill(0);
    gs.writeRegister(Reg::TEX0_1, tex0(kBase, kWidth, psm, 7, 7, 1, TFX_DECAL));
    gs.writeRegister(Reg::CLAMP_1, clamp(WM_REPEAT, WM_REPEAT));
    gs.writeRegister(Reg::TEX1_1, 0);
    gs.writeRegister(Reg::PRIM, prim(SPRITE, TME | FST));
    gs.writeRegister(Reg::UV, uv(40 * 16, 20 * 16));
    gs.writeRegister(Reg::XYZ2, xyz(0, 0, 0));
    gs.writeRegister(Reg::UV, uv(104 * 16, 84 * 16));
    gs.writeRegister(Reg::XYZ2, xyz(64 * 16, 64 * 16, 0));
    const u32 bits = formatInfo(psm)->bitsPerPixel;
    for (u32 y = 0; y < 64; ++y)
      for (u32 x = 0; x < 64; ++x) {
        const u32 t = gs.memory().readPixel(psm, kBase, kWidth, 40 + x, 20 + y);
        u32 want = t;
        if (bits == 24) want = t | 0x80000000u;
        if (bits == 16)
          want = rgba((t & 0x1F) << 3, ((t >> 5) & 0x1F) << 3, ((t >> 10) & 0x1F) << 3, 0x80);
        ASSERT_EQ(px(x, y), want) << "psm " << psm << " at " << x << "," << y;
      }
  }
}

TEST_F(GsDraw, FogMixesTowardsFogcol) {
  gs.writeRegister(Reg::FOGCOL, 0 | 100 << 8 | 255 << 16);
  gs.writeRegister(Reg::PRIM, prim(POINT, FGE));
  gs.writeRegister(Reg::RGBAQ, rgbaq(200, 100, 0, 9));
  gs.writeRegister(Reg::XYZF2, xyzf(0, 0, 0, 64));
  EXPECT_EQ(px(0, 0), rgba(50, 99, 190, 9));
  gs.writeRegister(Reg::XYZF2, xyzf(16, 0, 0, 255));  // 255: almost untouched
  EXPECT_EQ(px(1, 0), rgba(199, 99, 0, 9));
}

// ------------------------------------------------------------------------------------------
// Blending

TEST_F(GsDraw, BlendEquationTable) {
  // Cs = (200, 100, 50), As = 0x40; Cd = (100, 150, 250), Ad = 0x80; FIX = 0x20.
  struct Case {
    u32 a, b, c, d, fix;
    bool colclamp;
    u32 r, g, bl;
  };
  const Case cases[] = {
      {0, 1, 0, 1, 0x20, true, 150, 125, 150},  // (Cs - Cd) As + Cd
      {0, 1, 1, 1, 0x20, true, 200, 100, 50},   // Ad = 1.0 gives Cs
      {0, 1, 2, 1, 0x20, true, 125, 137, 200},  // FIX; -12.5 rounds down
      {0, 2, 0, 1, 0x20, true, 200, 200, 255},  // Cs As + Cd, clamped
      {0, 2, 0, 1, 0x20, false, 200, 200, 19},  // ... or wrapped
      {1, 0, 2, 0, 0x20, true, 175, 112, 100},  // (Cd - Cs) FIX + Cs
      {2, 2, 2, 2, 0x20, true, 0, 0, 0},
      {0, 2, 2, 2, 0xFF, true, 255, 199, 99},
      {2, 0, 0, 1, 0x20, true, 0, 100, 225},    // Cd - Cs As
      {2, 0, 1, 2, 0x20, true, 0, 0, 0},        // - Cs Ad clamps at 0
      {2, 0, 1, 2, 0x20, false, 56, 156, 206},  // ... or wraps
  };
  for (const Case& c : cases) {
    fill(rgba(100, 150, 250, 0x80), 1, 1);
    gs.writeRegister(Reg::COLCLAMP, c.colclamp);
    gs.writeRegister(Reg::ALPHA_1, alpha(c.a, c.b, c.c, c.d, c.fix));
    gs.writeRegister(Reg::PRIM, prim(POINT, ABE));
    gs.writeRegister(Reg::RGBAQ, rgbaq(200, 100, 50, 0x40));
    gs.writeRegister(Reg::XYZ2, xyz(0, 0, 0));
    EXPECT_EQ(px(0, 0), rgba(c.r, c.g, c.bl, 0x40))
        << c.a << c.b << c.c << c.d << " colclamp " << c.colclamp;
  }
}

TEST_F(GsDraw, PabeAndFba) {
  gs.writeRegister(Reg::ALPHA_1, alpha(0, 1, 2, 1, 0x40));  // half way
  gs.writeRegister(Reg::PABE, 1);
  const struct {
    u32 as, fba, expected;
  } cases[] = {
      {0x40, 0, rgba(200, 0, 0, 0x40)},  // alpha bit 7 clear: not blended
      {0x80, 0, rgba(150, 0, 0, 0x80)},  // blended
      {0x40, 1, rgba(200, 0, 0, 0xC0)},  // FBA sets bit 7 of the stored alpha
  };
  for (const auto& c : cases) {
    fill(rgba(100, 0, 0, 0), 1, 1);
    gs.writeRegister(Reg::FBA_1, c.fba);
    gs.writeRegister(Reg::PRIM, prim(POINT, ABE));
    gs.writeRegister(Reg::RGBAQ, rgbaq(200, 0, 0, c.as));
    gs.writeRegister(Reg::XYZ2, xyz(0, 0, 0));
    EXPECT_EQ(px(0, 0), c.expected) << c.as << " " << c.fba;
  }
}

// ------------------------------------------------------------------------------------------
// Tests

TEST_F(GsDraw, AlphaTestAndItsFailModes) {
  constexpr u32 kOld = 0x11223344, kNew = 0x40CCBBAA, kZ = 0x1234;
  gs.writeRegister(Reg::ZBUF_1, zbuf(16, PSMZ32, false));
  const bool passes[8] = {false, true, false, true, true, true, false, false};  // As == AREF
  for (u32 atst = 0; atst < 8; ++atst)
    for (u32 afail = 0; afail < 4; ++afail) {
      fill(kOld, 1, 1);
      gs.memory().writePixel(PSMZ32, 16 * 32, 1, 0, 0, 0);
      gs.writeRegister(Reg::TEST_1, test(1, atst, 0x40, afail, 0, 0, 1, 1));
      gs.writeRegister(Reg::PRIM, prim(POINT));
      gs.writeRegister(Reg::RGBAQ, rgbaq(0xAA, 0xBB, 0xCC, 0x40));
      gs.writeRegister(Reg::XYZ2, xyz(0, 0, kZ));
      u32 frameWant = kNew, zWant = kZ;
      if (!passes[atst]) {
        switch (afail) {
          case AFAIL_KEEP: frameWant = kOld, zWant = 0; break;
          case AFAIL_FB_ONLY: zWant = 0; break;
          case AFAIL_ZB_ONLY: frameWant = kOld; break;
          case AFAIL_RGB_ONLY: frameWant = 0x11CCBBAA, zWant = 0; break;
        }
      }
      EXPECT_EQ(px(0, 0), frameWant) << "atst " << atst << " afail " << afail;
      EXPECT_EQ(zAt(0, 0), zWant) << "atst " << atst << " afail " << afail;
    }
  // The other comparisons, against a reference above and below.
  const struct {
    u32 atst, aref;
    bool pass;
  } more[] = {{ATST_LESS, 0x41, true}, {ATST_GREATER, 0x3F, true}, {ATST_LEQUAL, 0x3F, false},
              {ATST_GEQUAL, 0x41, false}, {ATST_NOTEQUAL, 0x41, true}, {ATST_EQUAL, 0x41, false}};
  for (const auto& m : more) {
    fill(kOld, 1, 1);
    gs.writeRegister(Reg::TEST_1, test(1, m.atst, m.aref, AFAIL_KEEP, 0, 0, 1, 1));
    gs.writeRegister(Reg::RGBAQ, rgbaq(0xAA, 0xBB, 0xCC, 0x40));
    gs.writeRegister(Reg::XYZ2, xyz(0, 0, kZ));
    EXPECT_EQ(px(0, 0), m.pass ? kNew : kOld) << m.atst << " " << m.aref;
  }
}

TEST_F(GsDraw, DepthTestTableAndZMask) {
  struct Case {
    u32 ztst, z;
    bool pass;
  };
  const Case cases[] = {{ZTST_NEVER, 500, false}, {ZTST_ALWAYS, 1, true},   {ZTST_GEQUAL, 99, false},
                        {ZTST_GEQUAL, 100, true}, {ZTST_GEQUAL, 101, true}, {ZTST_GREATER, 100, false},
                        {ZTST_GREATER, 101, true}};
  for (bool zmsk : {false, true})
    for (const Case& c : cases) {
      fill(0, 1, 1);
      gs.memory().writePixel(PSMZ32, 16 * 32, 1, 0, 0, 100);
      gs.writeRegister(Reg::ZBUF_1, zbuf(16, PSMZ32, zmsk));
      gs.writeRegister(Reg::TEST_1, test(0, 0, 0, 0, 0, 0, 1, c.ztst));
      gs.writeRegister(Reg::PRIM, prim(POINT));
      gs.writeRegister(Reg::RGBAQ, rgbaq(1, 2, 3, 4));
      gs.writeRegister(Reg::XYZ2, xyz(0, 0, c.z));
      EXPECT_EQ(px(0, 0), c.pass ? rgba(1, 2, 3, 4) : 0u) << c.ztst << " " << c.z;
      EXPECT_EQ(zAt(0, 0), c.pass && !zmsk ? c.z : 100u) << c.ztst << " " << c.z << " zmsk " << zmsk;
    }
}

TEST_F(GsDraw, DepthFormatsClampAndKeepTheirTopBits) {
  struct Case {
    u32 psm, stored, z, want;
  };
  const Case cases[] = {
      {PSMZ24, 0xAB000010, 0x01000005, 0xABFFFFFF},  // clamped to 24 bits; top byte kept
      {PSMZ16, 0x0010, 0x12345, 0xFFFF},
      {PSMZ16S, 0x0010, 0x20, 0x20},
  };
  for (const Case& c : cases) {
    const u32 zbp = 16 * 32;
    const u32 raw = c.psm == PSMZ24 ? PSMZ32 : c.psm;
    gs.memory().writePixel(raw, zbp, 1, 0, 0, c.stored);
    gs.writeRegister(Reg::ZBUF_1, zbuf(16, c.psm, false));
    gs.writeRegister(Reg::TEST_1, test(0, 0, 0, 0, 0, 0, 1, ZTST_GEQUAL));
    gs.writeRegister(Reg::PRIM, prim(POINT));
    gs.writeRegister(Reg::XYZ2, xyz(0, 0, c.z));
    EXPECT_EQ(gs.memory().readPixel(raw, zbp, 1, 0, 0), c.want) << c.psm;
  }
}

TEST_F(GsDraw, DestinationAlphaTest) {
  for (u32 datm : {0u, 1u}) {
    for (u32 x = 0; x < 4; ++x) gs.memory().writePixel(PSMCT32, 0, 1, x, 0, (x & 1) ? 0x80000000u : 0x7F000000u);
    gs.writeRegister(Reg::TEST_1, test(0, 0, 0, 0, 1, datm, 1, 1));
    sprite(0, 0, 4, 1, rgbaq(5, 5, 5, 5));
    for (u32 x = 0; x < 4; ++x) {
      const bool drawn = ((x & 1) != 0) == (datm == 1);
      EXPECT_EQ(px(x, 0), drawn ? rgba(5, 5, 5, 5) : ((x & 1) ? 0x80000000u : 0x7F000000u)) << datm << " " << x;
    }
  }
  // 16-bit frames test their alpha bit.
  gs.writeRegister(Reg::FRAME_1, frame(0, 1, PSMCT16));
  gs.memory().writePixel(PSMCT16, 0, 1, 0, 0, 0x8000);
  gs.memory().writePixel(PSMCT16, 0, 1, 1, 0, 0x0000);
  gs.writeRegister(Reg::TEST_1, test(0, 0, 0, 0, 1, 0, 1, 1));
  sprite(0, 0, 2, 1, rgbaq(255, 0, 0, 0));
  EXPECT_EQ(gs.memory().readPixel(PSMCT16, 0, 1, 0, 0), 0x8000u);
  EXPECT_EQ(gs.memory().readPixel(PSMCT16, 0, 1, 1, 0), 0x001Fu);
}

TEST_F(GsDraw, FrameMaskContextsAnd16BitFrames) {
  fill(0x11223344, 1, 1);
  gs.writeRegister(Reg::FRAME_1, frame(0, 1, PSMCT32, 0xFF00FF00));
  sprite(0, 0, 1, 1, rgbaq(0xAA, 0xBB, 0xCC, 0xDD));
  EXPECT_EQ(px(0, 0), 0x11CC33AAu);

  // Context 2 draws into its own frame with its own offset and scissor.
  gs.writeRegister(Reg::FRAME_2, frame(8, 1, PSMCT16));
  gs.writeRegister(Reg::XYOFFSET_2, 16 * 16 | u64{16 * 16} << 32);
  gs.writeRegister(Reg::SCISSOR_2, scissor(0, 1, 0, 0));
  sprite(16, 16, 20, 17, rgbaq(0xF8, 0x80, 0x08, 0x80), CTXT2);
  EXPECT_EQ(gs.memory().readPixel(PSMCT16, 8 * 32, 1, 0, 0), 0x861Fu);
  EXPECT_EQ(gs.memory().readPixel(PSMCT16, 8 * 32, 1, 1, 0), 0x861Fu);
  EXPECT_EQ(gs.memory().readPixel(PSMCT16, 8 * 32, 1, 2, 0), 0u);
  // A 16-bit frame mask keeps the top bits of each channel it names.
  gs.writeRegister(Reg::FRAME_2, frame(8, 1, PSMCT16, 0x000000FF));
  sprite(16, 16, 17, 17, rgbaq(0, 0, 0, 0), CTXT2);
  EXPECT_EQ(gs.memory().readPixel(PSMCT16, 8 * 32, 1, 0, 0), 0x001Fu);
}

// A frame whose every bit is masked keeps its pixels; the primitive still writes depth unless
// ZMSK says no, and a mask that leaves one bit open still draws that bit.
TEST_F(GsDraw, FullyMaskedFramesKeepPixelsButNotDepth) {
  struct Case {
    u32 psm, fbmsk;
    bool zmsk;
    u32 pixel;  // after the point, the frame filled with 0x11223344 before it
    u32 z;      // after, 100 before it
  };
  const Case cases[] = {
      {PSMCT32, 0xFFFFFFFF, true, 0x11223344, 100},  {PSMCT32, 0xFFFFFFFF, false, 0x11223344, 200},
      {PSMCT24, 0x00FFFFFF, true, 0x11223344, 100},  {PSMCT24, 0xFFFFFFFF, false, 0x11223344, 200},
      {PSMCT32, 0xFFFFFFFE, true, 0x11223345, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "psm " << c.psm << " fbmsk " << std::hex << c.fbmsk << " zmsk " << c.zmsk);
    fill(0x11223344, 1, 1);
    gs.memory().writePixel(PSMZ32, 16 * 32, 1, 0, 0, 100);
    gs.writeRegister(Reg::FRAME_1, frame(0, 1, c.psm, c.fbmsk));
    gs.writeRegister(Reg::ZBUF_1, zbuf(16, PSMZ32, c.zmsk));
    gs.writeRegister(Reg::TEST_1, test(0, 0, 0, 0, 0, 0, 1, ZTST_ALWAYS));
    gs.writeRegister(Reg::PRIM, prim(POINT));
    gs.writeRegister(Reg::RGBAQ, rgbaq(0x55, 0x66, 0x77, 0x88));
    gs.writeRegister(Reg::XYZ2, xyz(0, 0, 200));
    EXPECT_EQ(px(0, 0), c.pixel);
    EXPECT_EQ(zAt(0, 0), c.z);
  }
  // A 16-bit frame masked whole.
  gs.writeRegister(Reg::FRAME_1, frame(0, 1, PSMCT16, 0xFFFFFFFF));
  gs.writeRegister(Reg::ZBUF_1, zbuf(16, PSMZ32, true));
  gs.memory().writePixel(PSMCT16, 0, 1, 0, 0, 0x1234);
  sprite(0, 0, 1, 1, rgbaq(0xF8, 0xF8, 0xF8, 0x80));
  EXPECT_EQ(gs.memory().readPixel(PSMCT16, 0, 1, 0, 0), 0x1234u);
}

TEST_F(GsDraw, DitheringOn16BitFrames) {
  gs.writeRegister(Reg::FRAME_1, frame(0, 1, PSMCT16));
  gs.writeRegister(Reg::DIMX, 0x4 | 0x3 << 4);  // (0,0): -4, (1,0): +3, others 0
  for (bool on : {false, true}) {
    gs.writeRegister(Reg::DTHE, on);
    sprite(0, 0, 3, 1, rgbaq(102, 102, 102, 0));
    const u32 want[3] = {on ? 12u : 12u, on ? 13u : 12u, 12u};  // (102 + d) >> 3
    for (u32 x = 0; x < 3; ++x)
      EXPECT_EQ(gs.memory().readPixel(PSMCT16, 0, 1, x, 0) & 0x1F, want[x]) << on << " " << x;
  }
  // A 32-bit frame is never dithered.
  gs.writeRegister(Reg::FRAME_1, frame(0, 1, PSMCT32));
  sprite(0, 0, 1, 1, rgbaq(102, 102, 102, 0));
  EXPECT_EQ(px(0, 0), rgba(102, 102, 102, 0));
}

TEST_F(GsDraw, UnusableFrameFormatDrawsNothingAndSaysWhy) {
  gs.writeRegister(Reg::FRAME_1, frame(0, 1, PSMT8));
  fill(0);
  gs.writeRegister(Reg::FRAME_1, frame(0, 1, PSMT8));
  sprite(0, 0, 4, 4, rgbaq(1, 1, 1, 1));
  EXPECT_FALSE(gs.lastError().empty());
  EXPECT_EQ(px(0, 0), 0u);
}

}  // namespace
