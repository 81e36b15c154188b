// The span kernels against the per-pixel pipeline: the same primitives drawn both ways over
// the same memory must leave every byte of local memory the same.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "tests/console/gs/gs_test_util.h"

namespace {

using namespace gstest;

// The drawing state of one comparison.
struct Setting {
  const char* name;
  u64 frameReg, zbufReg, testReg, alphaReg;
  u64 tex0Reg = tex0(0, 0, PSMCT32, 0, 0, 0, 0);
  u64 clampReg = 0, tex1Reg = 0;
  u32 attrs = 0;  // TME, FGE, ABE, FST, IIP of every primitive
  bool pabe = false, colclamp = true;
  u32 fba = 0;
};

constexpr u32 kTexture = 9600;  // blocks; the frame is at page 0, Z at page 150

void setRegisters(Gs& gs, const Setting& c);

// A 640-wide frame and depth buffer filled with a pattern, textures and a CLUT in memory.
void prepare(Gs& gs, const Setting& c) {
  u8* bytes = gs.memory().bytes();
  std::mt19937 fill(1234);
  for (std::size_t i = 0; i < LocalMemory::kBytes; i += 4) {
    const u32 v = static_cast<u32>(fill());
    std::memcpy(bytes + i, &v, 4);
  }
  setRegisters(gs, c);
}

void setRegisters(Gs& gs, const Setting& c) {
  // A CLUT for the indexed textures: 256 32-bit entries at block 12000.
  gs.writeRegister(Reg::TEXCLUT, 0);
  gs.writeRegister(Reg::TEXA, texa(0x30, 1, 0xB0));
  gs.writeRegister(Reg::FOGCOL, 0x2080F0);
  gs.writeRegister(Reg::PABE, c.pabe);
  gs.writeRegister(Reg::COLCLAMP, c.colclamp);
  gs.writeRegister(Reg::FBA_1, c.fba);
  gs.writeRegister(Reg::FRAME_1, c.frameReg);
  gs.writeRegister(Reg::ZBUF_1, c.zbufReg);
  gs.writeRegister(Reg::TEST_1, c.testReg);
  gs.writeRegister(Reg::ALPHA_1, c.alphaReg);
  gs.writeRegister(Reg::TEX0_1, c.tex0Reg | u64{12000} << 37 | u64{4} << 61);  // CLD 4: load
  gs.writeRegister(Reg::CLAMP_1, c.clampReg);
  gs.writeRegister(Reg::TEX1_1, c.tex1Reg);
  gs.writeRegister(Reg::SCISSOR_1, scissor(3, 630, 2, 440));
  gs.writeRegister(Reg::XYOFFSET_1, 100 * 16 | u64{50 * 16} << 32);
  gs.writeRegister(Reg::PRMODECONT, 1);
}

// Sprites (one wider than a span) and triangles (flat and Gouraud, a strip across page
// boundaries), with UV or STQ coordinates, fog and depth varying per vertex.
void drawScene(Gs& gs, const Setting& c) {
  auto vertex = [&](u32 x, u32 y, u32 z, u32 r, u32 g, u32 b, u32 a, float s, float t, float q) {
    gs.writeRegister(Reg::RGBAQ, rgbaq(r, g, b, a, q));
    gs.writeRegister(Reg::ST, st(s, t));
    gs.writeRegister(Reg::UV, uv(static_cast<u32>(s * 16 * 64), static_cast<u32>(t * 16 * 64)));
    gs.writeRegister(Reg::XYZF2, xyzf((100 + x) * 16 + (x % 7), (50 + y) * 16 + (y % 5), z, (x + y) & 255));
  };
  gs.writeRegister(Reg::PRIM, prim(SPRITE, c.attrs));
  vertex(0, 0, 0x100, 200, 100, 50, 0x90, 0.1f, 0.2f, 1.0f);
  vertex(600, 37, 0x80000, 90, 180, 250, 0x70, 1.7f, 0.9f, 1.0f);
  vertex(17, 40, 0x40, 10, 20, 30, 0x40, -0.3f, 0.4f, 1.0f);
  vertex(50, 60, 0xFFFFFF, 255, 255, 255, 0xFF, 0.6f, 1.3f, 1.0f);
  // Modulated by 0x80 in every channel: the texels themselves.
  vertex(300, 100, 0x2000, 0, 0, 0, 0, 0.25f, 0.1f, 1.0f);
  vertex(421, 183, 0x2000, 0x80, 0x80, 0x80, 0x80, 2.5f, 1.6f, 1.0f);

  gs.writeRegister(Reg::PRIM, prim(TRIANGLE, c.attrs));
  vertex(5, 45, 0x7000, 255, 0, 0, 0x20, 0.0f, 0.0f, 1.0f);
  vertex(400, 70, 0x9000000, 0, 255, 0, 0xA0, 2.0f, 0.5f, 2.0f);
  vertex(120, 300, 0x10, 0, 0, 255, 0xFF, 0.5f, 3.0f, 0.5f);

  gs.writeRegister(Reg::PRIM, prim(TRISTRIP, c.attrs));
  for (u32 i = 0; i < 8; ++i)
    vertex(60 + i * 70, 320 + (i & 1) * 60, 0x3000 * (i + 1), 30 * i, 255 - 30 * i, 128, 0x40 + 0x18 * i,
           0.2f * static_cast<float>(i), static_cast<float>(i & 1), 1.0f + 0.25f * static_cast<float>(i));
}

void expectSameAsReference(const Setting& c, void (*scene)(Gs&, const Setting&) = drawScene) {
  Gs fast, reference;
  reference.setReferenceRasterizer(true);
  for (Gs* gs : {&fast, &reference}) {
    prepare(*gs, c);
    scene(*gs, c);
  }
  const u8* a = std::as_const(fast).memory().bytes();
  const u8* b = std::as_const(reference).memory().bytes();
  if (std::memcmp(a, b, LocalMemory::kBytes) == 0) return;
  std::size_t i = 0;
  while (a[i] == b[i]) ++i;
  ADD_FAILURE() << c.name << ": byte " << i << " (block " << i / 256 << ") is " << int{a[i]}
                << ", the per-pixel pipeline gives " << int{b[i]};
}

constexpr u32 kNoZ = 1 << 16 | ZTST_ALWAYS << 17;

TEST(GsSpans, FeatureCombinationsMatchThePerPixelPipeline) {
  const u64 fb32 = frame(0, 10, PSMCT32), fb24 = frame(0, 10, PSMCT24);
  const u64 z32 = zbuf(150, PSMZ32, false), z24 = zbuf(150, PSMZ24, false), z16 = zbuf(150, PSMZ16S, false);
  const u64 geq = test(0, 0, 0, 0, 0, 0, 1, ZTST_GEQUAL), gt = test(0, 0, 0, 0, 0, 0, 1, ZTST_GREATER);
  const u64 blend = alpha(0, 1, 0, 1), fixBlend = alpha(1, 0, 2, 2, 0x50), adBlend = alpha(0, 2, 1, 1);
  const u64 t32 = tex0(kTexture, 4, PSMCT32, 8, 7, 1, TFX_MODULATE);
  const u64 t8 = tex0(kTexture, 4, PSMT8, 7, 6, 1, TFX_HIGHLIGHT, 0, PSMCT32);
  const u64 t4 = tex0(kTexture, 4, PSMT4, 6, 6, 0, TFX_HIGHLIGHT2, 0, PSMCT16);
  const u64 t16 = tex0(kTexture, 4, PSMCT16, 6, 7, 1, TFX_DECAL);
  const u64 t24 = tex0(kTexture, 4, PSMCT24, 7, 7, 0, TFX_MODULATE);
  const u64 bilinear = 0x60, nearest = 0;
  const Setting settings[] = {
      {"flat", fb32, z32, kNoZ, 0, {}, 0, 0, 0},
      {"gouraud, Z32 GEQUAL", fb32, z32, geq, 0, {}, 0, 0, IIP},
      {"Z24 GREATER, 24-bit frame", fb24, z24, gt, 0, {}, 0, 0, IIP},
      {"Z16S, masked Z", fb32, zbuf(150, PSMZ16S, true), geq, 0, {}, 0, 0, IIP},
      {"Z16 written, no test", fb32, z16, kNoZ, 0, {}, 0, 0, 0},
      {"Z never", fb32, z32, test(0, 0, 0, 0, 0, 0, 1, ZTST_NEVER), 0, {}, 0, 0, 0},
      {"blend", fb32, z32, geq, blend, {}, 0, 0, IIP | ABE},
      {"blend FIX, no clamp", fb32, z32, kNoZ, fixBlend, {}, 0, 0, IIP | ABE, false, false},
      {"blend Ad, 24-bit frame, PABE, FBA", fb24, z32, kNoZ, adBlend, {}, 0, 0, IIP | ABE, true, true, 1},
      {"blend Ad, PABE", fb32, z32, kNoZ, adBlend, {}, 0, 0, IIP | ABE, true},
      // Flat untextured Cs As + Cd and Cs FIX + Cd: Cd plus a constant (above 255 when FIX is).
      {"flat Cs As + Cd", fb32, z32, geq, alpha(0, 2, 0, 1), {}, 0, 0, ABE},
      {"flat Cs FIX + Cd, no clamp, 24-bit frame, FBA", fb24, z24, geq, alpha(0, 2, 2, 1, 0xC0), {}, 0, 0, ABE, false, false, 1},
      {"flat Cs FIX + Cd, frame mask", frame(0, 10, PSMCT32, 0x00F0F0F0), z32, kNoZ, alpha(0, 2, 2, 1, 0xFF), {}, 0, 0, ABE},
      {"flat Cs As + Cd, PABE", fb32, z32, kNoZ, alpha(0, 2, 0, 1), {}, 0, 0, ABE, true},
      {"texture 32 nearest repeat UV", fb32, z32, geq, 0, t32, clamp(WM_REPEAT, WM_REPEAT), nearest, TME | FST},
      {"texture 32 bilinear clamp STQ blend", fb32, z32, geq, blend, t32, clamp(WM_CLAMP, WM_CLAMP), bilinear, TME | ABE | IIP},
      {"texture 8 bilinear region clamp", fb32, z24, kNoZ, blend, t8, clamp(WM_REGION_CLAMP, WM_REGION_REPEAT, 3, 90, 7, 40), bilinear, TME | FST | IIP},
      {"texture 4 nearest region repeat", fb24, z32, geq, 0, t4, clamp(WM_REGION_REPEAT, WM_REGION_CLAMP, 15, 16, 2, 50), nearest, TME | FST},
      {"texture 16 decal bilinear fog", fb32, z32, gt, 0, t16, clamp(WM_CLAMP, WM_REPEAT), bilinear, TME | FGE},
      {"texture 24 modulate fog blend", fb32, z16, geq, blend, t24, 0, nearest, TME | FGE | ABE | FST | IIP},
      {"alpha test, keep", fb32, z32, test(1, ATST_GEQUAL, 0x80, AFAIL_KEEP, 0, 0, 1, ZTST_GEQUAL), 0, {}, 0, 0, IIP},
      {"alpha test, frame only", fb32, z32, test(1, ATST_LESS, 0x60, AFAIL_FB_ONLY, 0, 0, 1, ZTST_GEQUAL), 0, {}, 0, 0, IIP},
      {"alpha test, Z only", fb32, z32, test(1, ATST_NOTEQUAL, 0xFF, AFAIL_ZB_ONLY, 0, 0, 1, ZTST_GREATER), blend, {}, 0, 0, IIP | ABE},
      {"alpha test, RGB only", fb32, z24, test(1, ATST_EQUAL, 0x40, AFAIL_RGB_ONLY, 0, 0, 1, ZTST_ALWAYS), 0, t32, 0, bilinear, TME | IIP},
      {"destination alpha", fb32, z32, test(0, 0, 0, 0, 1, 1, 1, ZTST_GEQUAL), blend, {}, 0, 0, IIP | ABE},
      {"destination alpha, 24-bit frame", fb24, z32, test(0, 0, 0, 0, 1, 0, 1, ZTST_ALWAYS), 0, {}, 0, 0, IIP},
      {"frame mask", frame(0, 10, PSMCT32, 0xF0F00FFF), z32, geq, blend, t32, 0, bilinear, TME | ABE | FST},
      // (Cs - Cd) As + Cd has a kernel of its own.
      {"alpha blend, PABE, no clamp", fb32, z24, geq, blend, t32, 0, nearest, TME | IIP | ABE | FST, true, false},
      {"texture 32 bilinear repeat blend, no depth", fb32, zbuf(150, PSMZ32, true), kNoZ, blend, t32, clamp(WM_REPEAT, WM_REPEAT), bilinear, TME | ABE | FST},
      {"texture 32 bilinear region repeat", fb32, z32, kNoZ, 0, t32, clamp(WM_REGION_REPEAT, WM_REGION_CLAMP, 0x3F, 0x40, 5, 100), bilinear, TME | FST | IIP},
      {"Z24 written, no test", fb32, z24, kNoZ, 0, {}, 0, 0, IIP},
      // The depth buffer over the frame, and a frame with no width: pixel by pixel.
      {"depth buffer overlapping the frame", fb32, zbuf(2, PSMZ32, false), geq, blend, {}, 0, 0, IIP | ABE},
      {"frame width 0", frame(0, 0, PSMCT32), z32, geq, 0, {}, 0, 0, IIP},
  };
  for (const Setting& c : settings) expectSameAsReference(c);
}

// The scene twice, a texel of the texture written between: the sprites read the texture the
// cache holds written since in place the second time (the per-pixel pipeline goes through
// the cache).
void drawTwiceTextureWritten(Gs& gs, const Setting& c) {
  drawScene(gs, c);
  gs.memory().writePixel(PSMCT32, kTexture, 4, 5, 3, 0x12345678);
  drawScene(gs, c);
}

TEST(GsSpans, SpritesReadingTheirTextureInPlaceMatchThePerPixelPipeline) {
  const u64 fb32 = frame(0, 10, PSMCT32), fb24 = frame(0, 10, PSMCT24), z32 = zbuf(150, PSMZ32, false);
  const u64 geq = test(0, 0, 0, 0, 0, 0, 1, ZTST_GEQUAL), blend = alpha(0, 1, 0, 1);
  const u64 t32 = tex0(kTexture, 4, PSMCT32, 8, 7, 1, TFX_MODULATE), decal = tex0(kTexture, 4, PSMCT32, 7, 8, 0, TFX_DECAL);
  const Setting settings[] = {
      {"nearest repeat", fb32, z32, geq, 0, t32, clamp(WM_REPEAT, WM_REPEAT), 0, TME | FST},
      {"bilinear clamp, blend", fb32, z32, geq, blend, t32, clamp(WM_CLAMP, WM_CLAMP), 0x60, TME | ABE | FST},
      {"bilinear region clamp and repeat, STQ", fb24, z32, kNoZ, 0, decal, clamp(WM_REGION_CLAMP, WM_REGION_REPEAT, 3, 90, 7, 40), 0x60, TME},
      {"nearest region repeat and clamp, fog", fb32, z32, geq, blend, t32, clamp(WM_REGION_REPEAT, WM_CLAMP, 0x3F, 0x40), 0, TME | FST | FGE | ABE},
      {"bilinear repeat across the edge, no depth", fb32, zbuf(150, PSMZ32, true), kNoZ, blend, t32, clamp(WM_REPEAT, WM_REPEAT), 0x60, TME | ABE},
  };
  for (const Setting& c : settings) expectSameAsReference(c, drawTwiceTextureWritten);
}

// Passes over a whole frame resample a texture in strips: a 9/16-texel offset, a texel and
// 1/64 a pixel across and down, clamped at the texture's edges; each row of a strip reads
// the texture row below the one the row above read. Strips side by side, one with the
// texels as colours, rows wider than 1024 pixels, and a sprite magnified (rows reading the
// texture rows the row above read) and one mirrored.
void drawResampled(Gs& gs, const Setting&) {
  gs.writeRegister(Reg::SCISSOR_1, scissor(0, 2047, 0, 440));
  // Corners at (x0, y0) and (x0 + w, y0 + h), texture coordinates (u0, v0) and (u1, v1)
  // in 1/16 texels.
  auto sprite = [&](u32 x0, u32 y0, u32 w, u32 h, u32 u0, u32 v0, u32 u1, u32 v1, u32 colour) {
    gs.writeRegister(Reg::PRIM, prim(SPRITE, TME | FST | ABE));
    gs.writeRegister(Reg::RGBAQ, rgbaq(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF, colour >> 24));
    gs.writeRegister(Reg::UV, uv(u0, v0));
    gs.writeRegister(Reg::XYZF2, xyzf((100 + x0) * 16, (50 + y0) * 16, 0x1000, 0));
    gs.writeRegister(Reg::UV, uv(u1, v1));
    gs.writeRegister(Reg::XYZF2, xyzf((100 + x0 + w) * 16, (50 + y0 + h) * 16, 0x1000, 0));
  };
  auto strip = [&](u32 x0, u32 y0, u32 w, u32 h, u32 u0, u32 v0, u32 colour) {
    sprite(x0, y0, w, h, u0, v0, u0 + w * 16 + w / 4, v0 + h * 16 + h / 4, colour);
  };
  for (u32 x = 0; x < 256; x += 32) strip(x, 0, 32, 140, x * 16 + 9, 9, x == 64 ? 0x80808080u : 0x70409060u);
  strip(0, 150, 1100, 6, 9, 9, 0x60C08070u);
  strip(3, 160, 1021, 5, 2 * 16 + 9, 9, 0x80808080u);
  sprite(300, 0, 210, 130, 40 * 16 + 3, 20 * 16 + 5, 120 * 16 + 7, 70 * 16 + 1, 0x80808080u);
  sprite(520, 0, 90, 120, 200 * 16, 128 * 16, 110 * 16 + 8, 5 * 16 + 8, 0x50A0B040u);
}

TEST(GsSpans, ResampledStripsMatchThePerPixelPipeline) {
  const u64 wide = frame(0, 32, PSMCT32), t1024 = tex0(kTexture, 16, PSMCT32, 10, 7, 1, TFX_MODULATE);
  const u64 z24 = zbuf(150, PSMZ24, false), noZ = zbuf(150, PSMZ32, true);
  const u64 geq = test(0, 0, 0, 0, 0, 0, 1, ZTST_GEQUAL), kNoTest = 1 << 16 | ZTST_ALWAYS << 17;
  const u64 clampBoth = clamp(WM_CLAMP, WM_CLAMP), bilinear = 0x60;
  // (A, B, C, D): (Cs - Cd) As + Cd, Cs As + Cd, (Cs - Cd) FIX + Cd, Cs FIX + Cd, Cd As + Cs.
  const Setting settings[] = {
      {"(Cs - Cd) As + Cd", wide, noZ, kNoTest, alpha(0, 1, 0, 1), t1024, clampBoth, bilinear},
      {"Cs As + Cd, PABE", wide, noZ, kNoTest, alpha(0, 2, 0, 1), t1024, clampBoth, bilinear, 0, true},
      {"(Cs - Cd) FIX + Cd, no clamp", wide, noZ, kNoTest, alpha(0, 1, 2, 1, 0x80), t1024, clampBoth, bilinear, 0, false, false},
      {"Cs FIX + Cd", wide, noZ, kNoTest, alpha(0, 2, 2, 1, 0x60), t1024, clampBoth, bilinear},
      {"Cd As + Cs", wide, noZ, kNoTest, alpha(1, 2, 0, 0), t1024, clampBoth, bilinear},
      {"region clamp, nearest", wide, noZ, kNoTest, alpha(0, 2, 0, 1), t1024, clamp(WM_REGION_CLAMP, WM_CLAMP, 5, 700, 0, 90), 0},
      {"region repeat", wide, noZ, kNoTest, alpha(0, 1, 2, 1, 0x40), t1024, clamp(WM_REGION_REPEAT, WM_CLAMP, 0x1FF, 0x200), bilinear},
  };
  for (const Setting& c : settings) expectSameAsReference(c, drawResampled);
  // A depth test in a 24-bit buffer beside a frame 640 pixels wide.
  const u64 narrow = frame(0, 10, PSMCT32), t256 = tex0(kTexture, 4, PSMCT32, 8, 7, 1, TFX_MODULATE);
  expectSameAsReference({"(Cs - Cd) FIX + Cd, Z24", narrow, z24, geq, alpha(0, 1, 2, 1, 0x80), t256, clampBoth, bilinear},
                        drawResampled);
  expectSameAsReference({"Cs As + Cd, Z24", narrow, z24, geq, alpha(0, 2, 0, 1), t256, clampBoth, bilinear}, drawResampled);
}

// Nearest sprites whose U steps by one texel a pixel (the pixels a run of a texture row),
// and by just under and just over one, inside a 64-texel texture and the region, ending at
// its edges, crossing them, from half a texel in, and rows wider than a span.
void drawTexelForTexel(Gs& gs, const Setting&) {
  gs.writeRegister(Reg::SCISSOR_1, scissor(0, 2047, 0, 440));
  u32 y = 0;
  auto sprite = [&](u32 x0, u32 w, u32 u0, int du16) {
    gs.writeRegister(Reg::PRIM, prim(SPRITE, TME | FST));
    gs.writeRegister(Reg::RGBAQ, rgbaq(0x80, 0x80, 0x80, 0x80));
    gs.writeRegister(Reg::UV, uv(u0, 5 * 16 + 8));
    gs.writeRegister(Reg::XYZF2, xyzf((100 + x0) * 16, (50 + y) * 16, 0x1000, 0));
    gs.writeRegister(Reg::UV, uv(static_cast<u32>(static_cast<int>(u0) + static_cast<int>(w) * du16), 9 * 16 + 8));
    gs.writeRegister(Reg::XYZF2, xyzf((100 + x0 + w) * 16, (50 + y + 4) * 16, 0x1000, 0));
    y += 5;
  };
  for (int du16 : {16, 15, 17, 8}) {
    sprite(0, 30, 3 * 16, du16);       // inside
    sprite(7, 30, 8, du16);            // from half a texel in
    sprite(40, 30, 34 * 16, du16);     // to texel 63
    sprite(80, 29, 5 * 16, du16);      // from the region's first texel
    sprite(120, 36, 5 * 16, du16);     // to the region's last texel, 40
    sprite(170, 37, 4 * 16 + 15, du16);  // from before the region, past its end
    sprite(220, 30, 50 * 16, du16);    // across the texture's edge
    sprite(260, 300, 0, du16);         // two spans a row, past the edge
  }
}

TEST(GsSpans, NearestSpritesTexelForTexelMatchThePerPixelPipeline) {
  const u64 fb = frame(0, 10, PSMCT32), t64 = tex0(kTexture, 1, PSMCT32, 6, 6, 1, TFX_MODULATE);
  const u64 noZ = zbuf(150, PSMZ32, true), kNoTest = 1 << 16 | ZTST_ALWAYS << 17;
  const Setting settings[] = {
      {"repeat", fb, noZ, kNoTest, 0, t64, clamp(WM_REPEAT, WM_REPEAT)},
      {"clamp", fb, noZ, kNoTest, 0, t64, clamp(WM_CLAMP, WM_CLAMP)},
      {"region clamp", fb, noZ, kNoTest, 0, t64, clamp(WM_REGION_CLAMP, WM_CLAMP, 5, 40, 0, 63)},
      {"region repeat", fb, noZ, kNoTest, 0, t64, clamp(WM_REGION_REPEAT, WM_CLAMP, 0x1F, 0x20)},
  };
  for (const Setting& c : settings) expectSameAsReference(c, drawTexelForTexel);
}

// Sprites drawn at one depth over a depth buffer that hides every pixel of their rows but
// one, at a place that moves from row to row (before the first pixel, at each pixel, past
// the last); where none is left, the pixels just outside the row are in front. A pixel in
// front is at the sprite's own depth where the test passes equal depths. A 24-bit depth
// buffer's words may have their top byte set (`top`): it is not part of the depth.
struct HiddenRows {
  u32 zpsm, ztst;
  u32 top = 0;  // with PSMZ24: each depth word written whole with this top byte
};
HiddenRows g_hiddenRows{};

void drawMostlyHidden(Gs& gs, const Setting&) {
  constexpr u32 kZ = 0x1000;
  const bool geq = g_hiddenRows.ztst == ZTST_GEQUAL;
  // Window rectangles: a row of two pieces from an unaligned start, and a strip.
  const u32 rects[][4] = {{13, 5, 300, 40}, {402, 5, 32, 40}};
  for (const auto& r : rects) {
    const u32 x0 = r[0], y0 = r[1], w = r[2], h = r[3];
    for (u32 row = 0; row < h; ++row) {
      const int place = static_cast<int>((row * 13) % (w + 2)) - 1;
      for (int x = -1; x <= static_cast<int>(w); ++x) {
        const bool outside = x < 0 || x == static_cast<int>(w);
        const bool front = x == place || (outside && (place < 0 || place == static_cast<int>(w)));
        const u32 z = front ? (geq ? kZ : kZ - 1) : (geq ? kZ + 1 : kZ);
        if (g_hiddenRows.top)
          gs.memory().writePixel(PSMZ32, 150 * 32, 10, x0 + static_cast<u32>(x), y0 + row, g_hiddenRows.top << 24 | z);
        else
          gs.memory().writePixel(g_hiddenRows.zpsm, 150 * 32, 10, x0 + static_cast<u32>(x), y0 + row, z);
      }
    }
    gs.writeRegister(Reg::PRIM, prim(SPRITE, TME | FST | ABE));
    gs.writeRegister(Reg::RGBAQ, rgbaq(0x80, 0x80, 0x80, 0x80));
    gs.writeRegister(Reg::UV, uv(9, 9));
    gs.writeRegister(Reg::XYZF2, xyzf((100 + x0) * 16, (50 + y0) * 16, kZ, 0));
    gs.writeRegister(Reg::UV, uv(w * 16 + w / 4, h * 16 + h / 4));
    gs.writeRegister(Reg::XYZF2, xyzf((100 + x0 + w) * 16, (50 + y0 + h) * 16, kZ, 0));
  }
}

TEST(GsSpans, SpriteRowsHiddenByDepthMatchThePerPixelPipeline) {
  const u64 t256 = tex0(kTexture, 4, PSMCT32, 8, 7, 1, TFX_MODULATE);
  const HiddenRows cases[] = {{PSMZ24, ZTST_GEQUAL},       {PSMZ32, ZTST_GREATER},        {PSMZ16, ZTST_GEQUAL},
                              {PSMZ16S, ZTST_GREATER},     {PSMZ24, ZTST_GEQUAL, 0x01},   {PSMZ24, ZTST_GREATER, 0x7F},
                              {PSMZ24, ZTST_GREATER, 0xFF}};
  for (const HiddenRows& c : cases) {
    g_hiddenRows = c;
    SCOPED_TRACE(testing::Message() << "depth format " << c.zpsm << ", top byte " << c.top);
    for (u64 tex1 : {u64{0x60}, u64{0}})
      expectSameAsReference({"hidden rows", frame(0, 10, PSMCT32), zbuf(150, c.zpsm, true), test(0, 0, 0, 0, 0, 0, 1, c.ztst),
                             alpha(0, 1, 2, 1, 0x60), t256, clamp(WM_CLAMP, WM_CLAMP), tex1},
                            drawMostlyHidden);
  }
  g_hiddenRows = {};
}

// Gouraud triangles whose three colours are equal, whose colour then is the same at every
// pixel, beside one whose alpha alone differs; wide enough for rows of two pieces.
void drawEqualColours(Gs& gs, const Setting& c) {
  gs.writeRegister(Reg::PRIM, prim(TRISTRIP, c.attrs));
  const u32 alphas[] = {0x60, 0x60, 0x60, 0x61};
  for (u32 i = 0; i < 4; ++i) {
    gs.writeRegister(Reg::RGBAQ, rgbaq(0x70, 0x90, 0x20, alphas[i], 1.0f + 0.5f * static_cast<float>(i)));
    gs.writeRegister(Reg::ST, st(0.1f + 0.3f * static_cast<float>(i & 1), 0.2f * static_cast<float>(i)));
    gs.writeRegister(Reg::UV, uv(16 * 10 * i, 16 * 7 * (i & 1)));
    gs.writeRegister(Reg::XYZF2, xyzf((103 + 170 * (i / 2) + 13 * i) * 16 + 5, (53 + 300 * (i & 1)) * 16 + 9, 0x4000 * (i + 1), 40 * i));
  }
}

TEST(GsSpans, GouraudTrianglesOfOneColourMatchThePerPixelPipeline) {
  const u64 fb32 = frame(0, 10, PSMCT32);
  const u64 t32 = tex0(kTexture, 4, PSMCT32, 8, 7, 1, TFX_MODULATE);
  const u64 geq = test(0, 0, 0, 0, 0, 0, 1, ZTST_GEQUAL);
  const Setting settings[] = {
      {"no depth buffer", fb32, zbuf(150, PSMZ32, true), kNoZ, 0, t32, 0, 0x60, IIP | TME | FST},
      {"Z24 tested, blended", fb32, zbuf(150, PSMZ24, false), geq, alpha(0, 1, 0, 1), t32, 0, 0, IIP | TME | ABE},
      {"untextured, fogged, Z written", fb32, zbuf(150, PSMZ32, false), kNoZ, 0, {}, 0, 0, IIP | FGE},
  };
  for (const Setting& c : settings) expectSameAsReference(c, drawEqualColours);
}

// Flat untextured sprites into 16-bit frames without blending, depth or dithering write one
// value at every pixel; the alpha test's outcome, fog, FBA and the frame mask decide it. The
// scene's sprites beside triangles through the same registers.
TEST(GsSpans, FlatSpritesInto16BitFramesMatchThePerPixelPipeline) {
  const u64 fb16 = frame(0, 10, PSMCT16), noZ = zbuf(150, PSMZ32, true);
  const Setting settings[] = {
      {"16-bit frame", fb16, noZ, kNoZ, 0, {}, 0, 0, 0},
      {"16S frame, FBA, frame mask", frame(0, 10, PSMCT16S, 0x00F8F800), noZ, kNoZ, 0, {}, 0, 0, 0, false, true, 1},
      {"alpha test failing, keep", fb16, noZ, test(1, ATST_NEVER, 0, AFAIL_KEEP, 0, 0, 1, ZTST_ALWAYS), 0, {}, 0, 0, 0},
      {"alpha test failing, RGB only", fb16, noZ, test(1, ATST_LESS, 0x60, AFAIL_RGB_ONLY, 0, 0, 1, ZTST_ALWAYS), 0, {}, 0, 0, 0},
      {"alpha test failing, Z only", fb16, noZ, test(1, ATST_GEQUAL, 0xF0, AFAIL_ZB_ONLY, 0, 0, 1, ZTST_ALWAYS), 0, {}, 0, 0, 0},
      {"alpha test failing, frame only", fb16, noZ, test(1, ATST_EQUAL, 0x33, AFAIL_FB_ONLY, 0, 0, 1, ZTST_ALWAYS), 0, {}, 0, 0, 0},
      {"fogged, no clamp", fb16, noZ, kNoZ, 0, {}, 0, 0, FGE, false, false},
      {"Gouraud triangles, Z written (not one value)", fb16, zbuf(150, PSMZ32, false), kNoZ, 0, {}, 0, 0, IIP},
  };
  for (const Setting& c : settings) expectSameAsReference(c);
}

// Flat untextured sprites of one alpha into 32-bit frames, where the alpha test passes or
// fails everywhere and a source alpha of 0 (or below 0x80 with PABE) leaves the blend out.
void drawFlatSprites(Gs& gs, const Setting& c) {
  gs.writeRegister(Reg::PRIM, prim(SPRITE, c.attrs));
  const u32 alphas[] = {0x00, 0x40, 0x90, 0xFF};
  for (u32 i = 0; i < 4; ++i) {
    const u32 x = 20 + 150 * i, y = 10 + 90 * i;
    gs.writeRegister(Reg::RGBAQ, rgbaq(0x30 + 0x40 * i, 0xF0 - 0x30 * i, 0x77, alphas[i]));
    gs.writeRegister(Reg::XYZF2, xyzf((100 + x) * 16 + 3, (50 + y) * 16 + 11, 0x3000 + i, 0x60 * i));
    gs.writeRegister(Reg::RGBAQ, rgbaq(0x30 + 0x40 * i, 0xF0 - 0x30 * i, 0x77, alphas[i]));
    gs.writeRegister(Reg::XYZF2, xyzf((100 + x + 181) * 16 + 9, (50 + y + 77) * 16, 0x3000 + i, 0x60 * i));
  }
}

TEST(GsSpans, FlatSpritesOfOneAlphaMatchThePerPixelPipeline) {
  const u64 fb32 = frame(0, 10, PSMCT32), fb24 = frame(0, 10, PSMCT24);
  const u64 z24 = zbuf(150, PSMZ24, false), blend = alpha(0, 1, 0, 1);
  auto failing = [](u32 afail, u32 zte, u32 ztst) { return test(1, ATST_NEVER, 0, afail, 0, 0, zte, ztst); };
  const Setting settings[] = {
      {"Cs As + Cd (1 - As), Z written", fb32, z24, kNoZ, blend, {}, 0, 0, ABE},
      {"the same, PABE", fb32, z24, kNoZ, blend, {}, 0, 0, ABE, true},
      {"the same, 24-bit frame, FBA, frame mask", frame(0, 10, PSMCT24, 0x0F00F000), z24, kNoZ, blend, {}, 0, 0, ABE, false, true, 1},
      {"the same, fogged, frame mask on alpha", frame(0, 10, PSMCT32, 0xF0000000), z24, kNoZ, blend, {}, 0, 0, ABE | FGE},
      {"alpha test failing, frame only, no depth test", fb32, z24, failing(AFAIL_FB_ONLY, 0, ZTST_GEQUAL), blend, {}, 0, 0, ABE},
      {"alpha test failing, frame only, depth tested", fb32, z24, failing(AFAIL_FB_ONLY, 1, ZTST_GEQUAL), blend, {}, 0, 0, ABE},
      {"alpha test failing, keep", fb32, z24, failing(AFAIL_KEEP, 0, ZTST_ALWAYS), blend, {}, 0, 0, ABE},
      {"alpha test failing, RGB only", fb24, z24, failing(AFAIL_RGB_ONLY, 1, ZTST_GREATER), blend, {}, 0, 0, ABE},
      {"alpha test failing, Z only", fb32, z24, failing(AFAIL_ZB_ONLY, 1, ZTST_GEQUAL), 0, {}, 0, 0, 0},
      {"alpha test of some, unblended", fb32, z24, test(1, ATST_GREATER, 0x40, AFAIL_FB_ONLY, 0, 0, 1, ZTST_GEQUAL), 0, {}, 0, 0, 0},
  };
  for (const Setting& c : settings) expectSameAsReference(c, drawFlatSprites);
}

// The translucent-character passes: a flat sprite of alpha 0 over a 256 x 128 image buffer
// (its pages known to hold alpha 0 after), something drawn into part of it, then a nearest
// sprite of the image over the frame whose alpha test fails at alpha 0 and keeps the frame.
// The pages of alpha 0 are left out of the last pass: any page wrongly taken for one (not
// wholly cleared, written since, the alpha masked or set) shows as a difference.
struct Accumulation {
  const char* name;
  u32 clearX0 = 0, clearY0 = 0, clearX1 = 256, clearY1 = 128;  // pixels
  u32 clearMask = 0, clearFba = 0;
  u64 clearTest = test(1, ATST_NEVER, 0, AFAIL_FB_ONLY, 0, 0, 0, ZTST_GEQUAL);
  bool upload = false;  // 8 x 8 texels of random alpha put into the cleared pages after
  bool copyIn = false;  // the same through a local copy
  u32 tbpOffset = 0, tbw = 4;  // blocks past the image's base; its width as a texture
  u32 tfx = TFX_MODULATE;
  u32 atst = ATST_NOTEQUAL, aref = 0;
  u64 clampReg = clamp(WM_REGION_CLAMP, WM_REGION_CLAMP, 0, 255, 0, 127);
  u32 scale = 16;  // 1/16 texels a pixel
};
Accumulation g_accumulation{};
constexpr u32 kImageBlock = 12800;  // page 400

void drawAccumulation(Gs& gs, const Setting&) {
  const Accumulation& a = g_accumulation;
  gs.writeRegister(Reg::XYOFFSET_1, 0);
  gs.writeRegister(Reg::SCISSOR_1, scissor(0, 639, 0, 447));
  gs.writeRegister(Reg::FRAME_1, frame(kImageBlock / 32, 4, PSMCT32, a.clearMask));
  gs.writeRegister(Reg::ZBUF_1, zbuf(150, PSMZ24, false));
  gs.writeRegister(Reg::TEST_1, a.clearTest);
  gs.writeRegister(Reg::ALPHA_1, alpha(0, 1, 0, 1));
  gs.writeRegister(Reg::FBA_1, a.clearFba);
  gs.writeRegister(Reg::PRIM, prim(SPRITE, ABE));
  gs.writeRegister(Reg::RGBAQ, rgbaq(0x11, 0x22, 0x33, 0));
  gs.writeRegister(Reg::XYZ2, xyz(a.clearX0 * 16, a.clearY0 * 16, 0));
  gs.writeRegister(Reg::XYZ2, xyz(a.clearX1 * 16, a.clearY1 * 16, 0));
  // The character: a triangle of alpha 0x80 in the middle of the image.
  gs.writeRegister(Reg::FBA_1, 0);
  gs.writeRegister(Reg::TEST_1, kNoZ);
  gs.writeRegister(Reg::PRIM, prim(TRIANGLE, IIP));
  const u32 tri[3][2] = {{90, 40}, {150, 50}, {110, 90}};
  for (u32 i = 0; i < 3; ++i) {
    gs.writeRegister(Reg::RGBAQ, rgbaq(0xC0, 0x40 * i, 0x90, 0x80));
    gs.writeRegister(Reg::XYZ2, xyz(tri[i][0] * 16, tri[i][1] * 16, 0x100));
  }
  if (a.upload || a.copyIn) {
    // Into the image's last page (x 192..255, y 96..127).
    std::mt19937 fill(99);
    std::vector<u64> words(32);
    for (u64& w : words) w = u64{fill()} << 32 | fill();
    gs.writeRegister(Reg::BITBLTBUF, a.upload ? bitbltbuf(0, 0, 0, kImageBlock, 4, PSMCT32) : bitbltbuf(kTexture, 4, PSMCT32, kImageBlock, 4, PSMCT32));
    gs.writeRegister(Reg::TRXPOS, a.upload ? trxpos(0, 0, 200, 104) : trxpos(8, 8, 200, 104));
    gs.writeRegister(Reg::TRXREG, trxreg(8, 8));
    gs.writeRegister(Reg::TRXDIR, a.upload ? 0 : 2);
    if (a.upload) gs.writeImageData(words);
  }
  // The image over the frame, blended FIX, depth tested, the frame kept where alpha fails.
  gs.writeRegister(Reg::FRAME_1, frame(0, 10, PSMCT32));
  gs.writeRegister(Reg::ZBUF_1, zbuf(150, PSMZ24, true));
  gs.writeRegister(Reg::TEST_1, test(1, a.atst, a.aref, AFAIL_KEEP, 0, 0, 1, ZTST_GEQUAL));
  gs.writeRegister(Reg::ALPHA_1, alpha(0, 1, 2, 1, 0x50));
  gs.writeRegister(Reg::TEX0_1, tex0(kImageBlock + a.tbpOffset, a.tbw, PSMCT32, 8, 7, 1, a.tfx));
  gs.writeRegister(Reg::CLAMP_1, a.clampReg);
  gs.writeRegister(Reg::TEX1_1, 0);
  gs.writeRegister(Reg::PRIM, prim(SPRITE, TME | FST | ABE));
  gs.writeRegister(Reg::RGBAQ, rgbaq(0x80, 0x80, 0x80, 0x80));
  gs.writeRegister(Reg::UV, uv(0, 0));
  // At the greatest depth, so that the depth test passes wherever the alpha test does.
  gs.writeRegister(Reg::XYZ2, xyz(30 * 16, 20 * 16, 0xFFFFFF));
  gs.writeRegister(Reg::UV, uv(256 * 16, 128 * 16));
  gs.writeRegister(Reg::XYZ2, xyz((30 + 256 * 16 / a.scale) * 16, (20 + 128 * 16 / a.scale) * 16, 0xFFFFFF));
}

TEST(GsSpans, PassesOverAnImageOfAlphaZeroMatchThePerPixelPipeline) {
  const Accumulation cases[] = {
      {"the whole image cleared"},
      {.name = "cleared but its last column and row of pages", .clearX1 = 250, .clearY1 = 120},
      {.name = "cleared from an unaligned corner", .clearX0 = 3, .clearY0 = 1},
      {.name = "alpha masked in the clear", .clearMask = 0x80000000},
      {.name = "FBA set in the clear", .clearFba = 1},
      {.name = "the clear's alpha test passing", .clearTest = test(1, ATST_ALWAYS, 0, AFAIL_KEEP, 0, 0, 0, ZTST_ALWAYS)},
      {.name = "the clear's alpha test failing, RGB only", .clearTest = test(1, ATST_NEVER, 0, AFAIL_RGB_ONLY, 0, 0, 0, ZTST_ALWAYS)},
      {.name = "the clear depth tested", .clearTest = test(0, 0, 0, 0, 0, 0, 1, ZTST_GEQUAL)},
      {.name = "texels uploaded after the clear", .upload = true},
      {.name = "texels copied in after the clear", .copyIn = true},
      {.name = "the texture a few blocks past the image", .tbpOffset = 4},
      {.name = "the texture two pages wide", .tbw = 2},
      {.name = "decal", .tfx = TFX_DECAL},
      {.name = "highlight 2", .tfx = TFX_HIGHLIGHT2},
      {.name = "highlight (alpha not the texel's)", .tfx = TFX_HIGHLIGHT},
      {.name = "alpha greater than 0", .atst = ATST_GREATER, .aref = 0},
      {.name = "alpha at least 0x10", .atst = ATST_GEQUAL, .aref = 0x10},
      {.name = "alpha less than 0 (never)", .atst = ATST_LESS, .aref = 0},
      {.name = "alpha at most 0x40 (alpha 0 passes)", .atst = ATST_LEQUAL, .aref = 0x40},
      {.name = "repeat", .clampReg = clamp(WM_REPEAT, WM_REPEAT)},
      {.name = "region repeat", .clampReg = clamp(WM_REGION_REPEAT, WM_REGION_REPEAT, 0xF8, 0, 0x7C, 0)},
      {.name = "clamp, stretched twice", .clampReg = clamp(WM_CLAMP, WM_CLAMP), .scale = 8},
      {.name = "region clamp, shrunk", .scale = 32},
  };
  for (const Accumulation& c : cases) {
    g_accumulation = c;
    expectSameAsReference({c.name, frame(0, 10, PSMCT32), zbuf(150, PSMZ24, true), kNoZ, 0}, drawAccumulation);
  }
  g_accumulation = {};
}

// Triangles whose depth and fog do not change along a row: two vertices of a row sharing
// them (a gradient down only), and all three sharing them; wide enough for rows of two
// pieces. Their values are found once a row piece.
void drawFlatAlongRows(Gs& gs, const Setting& c) {
  auto vertex = [&](u32 x, u32 y, u32 z, u32 f, u32 i) {
    gs.writeRegister(Reg::RGBAQ, rgbaq(40 * i, 200 - 30 * i, 90, 0x50 + 0x20 * i, 1.0f + 0.25f * static_cast<float>(i)));
    gs.writeRegister(Reg::ST, st(0.1f + 0.2f * static_cast<float>(i), 0.3f * static_cast<float>(i & 1)));
    gs.writeRegister(Reg::UV, uv(16 * 9 * i, 16 * 11 * (i & 1)));
    gs.writeRegister(Reg::XYZF2, xyzf(x * 16 + 3, y * 16 + 7, z, f));
  };
  gs.writeRegister(Reg::PRIM, prim(TRIANGLE, c.attrs));
  vertex(102, 55, 0x5000, 0x30, 0);
  vertex(640, 55, 0x5000, 0x30, 1);
  vertex(300, 240, 0x2345678, 0xD0, 2);
  vertex(110, 250, 0x81234, 0x7F, 0);
  vertex(400, 260, 0x81234, 0x7F, 1);
  vertex(700, 420, 0x81234, 0x7F, 2);
}

TEST(GsSpans, TrianglesOfOneDepthOrFogAlongRowsMatchThePerPixelPipeline) {
  const u64 fb32 = frame(0, 10, PSMCT32);
  const u64 t32 = tex0(kTexture, 4, PSMCT32, 8, 7, 1, TFX_MODULATE);
  const u64 geq = test(0, 0, 0, 0, 0, 0, 1, ZTST_GEQUAL);
  const Setting settings[] = {
      {"Z24 tested and written, fogged, STQ bilinear, blended", fb32, zbuf(150, PSMZ24, false), geq, alpha(0, 1, 0, 1), t32,
       0, 0x60, TME | FGE | ABE | IIP},
      {"Z32 written, fogged, UV", fb32, zbuf(150, PSMZ32, false), kNoZ, 0, t32, 0, 0, TME | FGE | FST},
      {"Z16 tested, untextured, fogged", fb32, zbuf(150, PSMZ16, false), geq, 0, {}, 0, 0, FGE | IIP},
      {"fogged, no depth buffer", fb32, zbuf(150, PSMZ32, true), kNoZ, 0, {}, 0, 0, FGE},
  };
  for (const Setting& c : settings) expectSameAsReference(c, drawFlatAlongRows);
}

// Fog at its ends and between, over every channel's extremes: a fog colour of 0, of 255 in
// every channel and of three different channels; sprites of one fog value (0, 1, 128, 254,
// 255) and triangles whose fog runs 0..255 along their rows, so that each pixel of a group
// of four has its own value; colours of 0 and 255 in every channel.
void drawFogExtremes(Gs& gs, const Setting& c) {
  const u32 fogColours[] = {0x000000u, 0xFFFFFFu, 0x01FE80u};
  for (u32 k = 0; k < 3; ++k) {
    gs.writeRegister(Reg::FOGCOL, fogColours[k]);
    const u32 y = 10 + k * 140;
    gs.writeRegister(Reg::PRIM, prim(SPRITE, c.attrs));
    u32 x = 5;
    for (const u32 f : {0u, 1u, 128u, 254u, 255u}) {
      for (const u32 value : {0u, 255u}) {
        gs.writeRegister(Reg::RGBAQ, rgbaq(value, 255 - value, value, 0x80 + value / 2));
        gs.writeRegister(Reg::UV, uv(16 * 3, 16 * 5));
        gs.writeRegister(Reg::XYZF2, xyzf((100 + x) * 16, (50 + y) * 16, 0x4000, f));
        gs.writeRegister(Reg::RGBAQ, rgbaq(value, 255 - value, value, 0x80 + value / 2));
        gs.writeRegister(Reg::UV, uv(16 * 60, 16 * 40));
        gs.writeRegister(Reg::XYZF2, xyzf((100 + x + 53) * 16 + 9, (50 + y + 21) * 16, 0x4000, f));
        x += 61;
      }
    }
    gs.writeRegister(Reg::PRIM, prim(TRIANGLE, c.attrs | IIP));
    auto vertex = [&](u32 vx, u32 vy, u32 r, u32 f) {
      gs.writeRegister(Reg::RGBAQ, rgbaq(r, 255 - r, 0xFF, 0xFF - r));
      gs.writeRegister(Reg::ST, st(static_cast<float>(vx) / 300.0f, static_cast<float>(vy) / 500.0f));
      gs.writeRegister(Reg::UV, uv(16 * (vx / 4), 16 * (vy / 8)));
      gs.writeRegister(Reg::XYZF2, xyzf((100 + vx) * 16 + 2, (50 + vy) * 16 + 6, 0x5000, f));
    };
    vertex(3, y + 30, 0, 0);
    vertex(620, y + 35, 255, 255);
    vertex(40, y + 130, 128, 3);
  }
}

TEST(GsSpans, FogAtItsExtremesMatchesThePerPixelPipeline) {
  const u64 fb32 = frame(0, 10, PSMCT32), fb24 = frame(0, 10, PSMCT24);
  const u64 t32 = tex0(kTexture, 4, PSMCT32, 8, 7, 1, TFX_MODULATE);
  const Setting settings[] = {
      {"untextured", fb32, zbuf(150, PSMZ32, true), kNoZ, 0, {}, 0, 0, FGE},
      {"textured, modulated, bilinear", fb32, zbuf(150, PSMZ32, true), kNoZ, 0, t32, 0, 0x60, FGE | TME | FST},
      {"textured STQ, blended, Z24 written", fb24, zbuf(150, PSMZ24, false), kNoZ, alpha(0, 1, 0, 1), t32, 0, 0,
       FGE | TME | ABE},
      {"blended, not clamped", fb32, zbuf(150, PSMZ32, true), kNoZ, alpha(0, 2, 2, 1, 0x50), {}, 0, 0, FGE | ABE,
       false, false},
  };
  for (const Setting& c : settings) expectSameAsReference(c, drawFogExtremes);
}

// STQ triangles whose coordinates the walkers convert at their edges: S and T that cross 0
// with fractions, a Q of both signs (passing through 0 inside, where the quotients are
// huge), coordinates far beyond the texture (saturated), and a vertex whose S is not a
// number.
void drawExtremeStq(Gs& gs, const Setting&) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  struct Corner {
    float s, t, q;
  };
  const Corner triangles[][3] = {
      {{-0.73f, -1.21f, 1.0f}, {0.61f, 0.05f, 1.0f}, {-0.02f, 0.93f, 1.0f}},
      {{0.3f, 0.2f, 1.5f}, {0.8f, -0.4f, -0.7f}, {-0.5f, 0.9f, 0.25f}},
      {{3e4f, -2e5f, 1.0f}, {-5e9f, 7e8f, 0.5f}, {1e3f, 1e3f, 1e-6f}},
      {{kNaN, 0.4f, 1.0f}, {0.2f, 0.6f, 1.0f}, {0.9f, 0.1f, 2.0f}},
  };
  gs.writeRegister(Reg::PRIM, prim(TRIANGLE, TME | IIP));
  u32 at = 0;
  for (const auto& tri : triangles) {
    const u32 x = 10 + (at % 3) * 200, y = 10 + (at / 3) * 200;
    const u32 corners[3][2] = {{x, y + 3}, {x + 190, y + 40}, {x + 30, y + 185}};
    for (int k = 0; k < 3; ++k) {
      gs.writeRegister(Reg::RGBAQ, rgbaq(0x80, 0x60 + 0x20 * k, 0x40, 0x80, tri[k].q));
      gs.writeRegister(Reg::ST, st(tri[k].s, tri[k].t));
      gs.writeRegister(Reg::XYZF2, xyzf((100 + corners[k][0]) * 16 + 5, (50 + corners[k][1]) * 16 + 11, 0x5000 * (k + 1), 0));
    }
    ++at;
  }
}

TEST(GsSpans, ExtremeStqTrianglesMatchThePerPixelPipeline) {
  const u64 fb32 = frame(0, 10, PSMCT32), z32 = zbuf(150, PSMZ32, false);
  const u64 t32 = tex0(kTexture, 4, PSMCT32, 8, 7, 1, TFX_MODULATE);
  const Setting settings[] = {
      {"repeat, nearest", fb32, z32, kNoZ, 0, t32, clamp(WM_REPEAT, WM_REPEAT), 0, 0},
      {"clamp, bilinear", fb32, z32, test(0, 0, 0, 0, 0, 0, 1, ZTST_GEQUAL), 0, t32, clamp(WM_CLAMP, WM_CLAMP), 0x60, 0},
      {"region clamp, bilinear", fb32, z32, kNoZ, 0, t32, clamp(WM_REGION_CLAMP, WM_REGION_REPEAT, 3, 90, 7, 40), 0x60, 0},
  };
  for (const Setting& c : settings) expectSameAsReference(c, drawExtremeStq);
}

// Register values drawn at random within sensible ranges, for combinations the table does
// not name.
TEST(GsSpans, RandomSettingsMatchThePerPixelPipeline) {
  std::mt19937 rng(20261217);
  auto pick = [&](u32 n) { return static_cast<u32>(rng() % n); };
  const u32 frames[] = {PSMCT32, PSMCT24, PSMCT16};
  const u32 depths[] = {PSMZ32, PSMZ24, PSMZ16, PSMZ16S};
  const u32 textures[] = {PSMCT32, PSMCT24, PSMCT16, PSMCT16S, PSMT8, PSMT4, PSMT8H, PSMT4HL, PSMT4HH, PSMZ32};
  for (int i = 0; i < 60; ++i) {
    Setting c{"random", 0, 0, 0, 0};
    c.frameReg = frame(0, 10, frames[pick(3)], pick(4) == 0 ? static_cast<u32>(rng()) : 0);
    c.zbufReg = zbuf(150, depths[pick(4)], pick(4) == 0);
    c.testReg = test(pick(2), pick(8), pick(256), pick(4), pick(2), pick(2), 1, pick(4));
    c.alphaReg = alpha(pick(3), pick(3), pick(3), pick(3), pick(256));
    c.tex0Reg = tex0(kTexture, 4, textures[pick(10)], 4 + pick(5), 4 + pick(5), pick(2), pick(4), 0,
                     pick(2) ? PSMCT32 : PSMCT16, 0, pick(16));
    c.clampReg = clamp(pick(4), pick(4), pick(64), pick(64), pick(64), pick(64));
    c.tex1Reg = pick(2) ? 0x60 : 0;
    c.attrs = (pick(2) ? u32{IIP} : 0) | (pick(3) ? u32{TME} : 0) | (pick(4) ? 0 : u32{FGE}) |
              (pick(2) ? u32{ABE} : 0) | (pick(2) ? u32{FST} : 0);
    c.pabe = pick(4) == 0;
    c.colclamp = pick(4) != 0;
    c.fba = pick(4) == 0;
    SCOPED_TRACE(i);
    expectSameAsReference(c);
  }
}

// A sprite whose STQ coordinates are infinite at one corner steps by the largest step
// across a whole row: the steps must saturate without overflowing (the sanitizer build
// checks), and every pixel still draws a texel of the texture.
TEST(GsSpans, WideStqSpriteWithInfiniteCoordinatesSaturates) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  struct Case {
    float s0, s1;  // S (and T) at the first and the second corner
    u32 width;
  };
  // The last: a row across the whole 2048-pixel range whose start and step both saturate
  // the same way, so that the coordinate runs furthest.
  const Case cases[] = {{kInf, 0.5f, 600}, {-1e30f, -3e30f, 2048}};
  for (const Case& c : cases) {
    for (bool reference : {false, true}) {
      Gs gs;
      gs.setReferenceRasterizer(reference);
      gs.writeRegister(Reg::FRAME_1, frame(0, 32, PSMCT32));
      gs.writeRegister(Reg::ZBUF_1, zbuf(150, PSMZ32, true));
      gs.writeRegister(Reg::TEST_1, kNoZ);
      gs.writeRegister(Reg::SCISSOR_1, scissor(0, 2047, 0, 447));
      gs.writeRegister(Reg::PRMODECONT, 1);
      for (u32 y = 0; y < 4; ++y)
        for (u32 x = 0; x < 4; ++x) gs.memory().writePixel(PSMCT32, kTexture, 1, x, y, rgba(x, y, 7, 0x80));
      gs.writeRegister(Reg::TEX0_1, tex0(kTexture, 1, PSMCT32, 2, 2, 1, TFX_DECAL));
      gs.writeRegister(Reg::CLAMP_1, clamp(WM_REPEAT, WM_REPEAT));
      for (u64 tex1 : {u64{0}, u64{0x60}}) {
        gs.writeRegister(Reg::TEX1_1, tex1);
        gs.writeRegister(Reg::PRIM, prim(SPRITE, TME));
        gs.writeRegister(Reg::ST, st(c.s0, -c.s0));
        gs.writeRegister(Reg::RGBAQ, rgbaq(0x80, 0x80, 0x80, 0x80, 1.0f));
        gs.writeRegister(Reg::XYZ2, xyz(0, 0, 0));
        gs.writeRegister(Reg::ST, st(c.s1, c.s1));
        gs.writeRegister(Reg::XYZ2, xyz(c.width * 16, 20 * 16, 0));
        for (u32 x : {0u, 1u, 2u, 300u, c.width - 1})
          EXPECT_EQ(gs.memory().readPixel(PSMCT32, 0, 32, x, 19) >> 16, 0x8007u)
              << x << " of " << c.width << ", reference " << reference;
      }
    }
  }
}

// Primitives keep their drawing set-up while no register that shapes it is written: after
// each write below, the next primitive must draw as on a GS that starts from the same
// memory and registers.
TEST(GsSpans, KeptSetUpFollowsEveryRegisterWrite) {
  const Setting base{"base", frame(0, 10, PSMCT32), zbuf(150, PSMZ32, false), test(0, 0, 0, 0, 0, 0, 1, ZTST_GEQUAL),
                     alpha(0, 1, 0, 1), tex0(kTexture, 4, PSMCT32, 8, 7, 1, TFX_MODULATE), clamp(WM_REPEAT, WM_CLAMP),
                     0x60, TME | FGE | ABE | IIP};
  struct Write {
    Reg reg;
    u64 value;
  };
  struct Change {
    const char* name;
    std::vector<Write> writes;  // between the two primitives
  };
  const u64 t24 = tex0(kTexture, 4, PSMCT24, 8, 7, 1, TFX_MODULATE);
  const Change changes[] = {
      {"FRAME", {{Reg::FRAME_1, frame(0, 10, PSMCT24)}}},
      {"ZBUF", {{Reg::ZBUF_1, zbuf(150, PSMZ16, false)}}},
      {"TEST", {{Reg::TEST_1, test(1, ATST_GREATER, 0x50, AFAIL_FB_ONLY, 0, 0, 1, ZTST_GREATER)}}},
      {"ALPHA", {{Reg::ALPHA_1, alpha(1, 0, 2, 2, 0x30)}}},
      {"TEX0", {{Reg::TEX0_1, tex0(kTexture, 4, PSMT8, 7, 6, 1, TFX_HIGHLIGHT, 12000, PSMCT32, 0, 0, 1)}}},
      {"TEX2", {{Reg::TEX2_1, tex0(0, 0, PSMT4, 0, 0, 0, 0, 12000, PSMCT16, 0, 3, 1)}}},
      {"CLAMP", {{Reg::CLAMP_1, clamp(WM_REGION_REPEAT, WM_REGION_CLAMP, 15, 16, 5, 60)}}},
      {"TEX1", {{Reg::TEX1_1, 0}}},
      // A 24-bit texture drawn once, then with other TEXA values.
      {"TEXA", {{Reg::TEX0_1, t24}, {Reg::PRIM, prim(TRIANGLE, TME)}, {Reg::TEXA, texa(0x10, 1, 0x70)}}},
      {"FOGCOL", {{Reg::FOGCOL, 0x102030}}},
      {"PABE", {{Reg::PABE, 1}}},
      {"COLCLAMP", {{Reg::COLCLAMP, 0}}},
      {"FBA", {{Reg::FBA_1, 1}}},
      {"SCISSOR", {{Reg::SCISSOR_1, scissor(50, 300, 60, 200)}}},
      {"XYOFFSET", {{Reg::XYOFFSET_1, 90 * 16 | u64{40 * 16} << 32}}},
      {"PRMODECONT", {{Reg::PRMODECONT, 0}}},  // the attributes of PRMODE: none
  };
  auto triangle = [](Gs& gs, u32 x, u32 y) {
    const u32 corners[3][2] = {{x, y}, {x + 90, y + 10}, {x + 20, y + 70}};
    for (int i = 0; i < 3; ++i) {
      gs.writeRegister(Reg::RGBAQ, rgbaq(60 * i, 200 - 50 * i, 90, 0x40 + 0x30 * i, 1.0f + 0.5f * i));
      gs.writeRegister(Reg::ST, st(0.3f * i, 0.2f + 0.4f * i));
      // Depths near the top pass the depth test over most of the pattern.
      gs.writeRegister(Reg::FOG, u64{60u * i} << 56);
      gs.writeRegister(Reg::XYZ2, xyz((100 + corners[i][0]) * 16, (50 + corners[i][1]) * 16, 0xF0000000u + 0x01000000u * i));
    }
  };
  for (const Change& change : changes) {
    Gs kept, fresh;
    prepare(kept, base);
    kept.writeRegister(Reg::PRIM, prim(TRIANGLE, base.attrs));
    triangle(kept, 10, 10);
    // The same memory and registers, with nothing kept from a primitive drawn before.
    std::memcpy(fresh.memory().bytes(), std::as_const(kept).memory().bytes(), LocalMemory::kBytes);
    setRegisters(fresh, base);
    fresh.writeRegister(Reg::PRIM, prim(TRIANGLE, base.attrs));
    for (Gs* gs : {&kept, &fresh}) {
      for (const Write& w : change.writes) {
        gs->writeRegister(w.reg, w.value);
        if (w.reg == Reg::PRIM) triangle(*gs, 200, 250);
      }
      triangle(*gs, 60, 30);
    }
    EXPECT_EQ(std::memcmp(std::as_const(kept).memory().bytes(), std::as_const(fresh).memory().bytes(), LocalMemory::kBytes), 0)
        << change.name;
  }
}

// Primitives taking turns with several sets of attributes (both drawing contexts, indexed
// textures through 256- and 16-entry CLUTs, untextured ones, more sets than are kept), with
// register writes between some of them: each draws as on a GS that makes every set-up
// afresh. The one taking turns draws on three threads, so that set-ups taken again are
// also found again in the queue.
TEST(GsSpans, SetUpsTakenInTurnDrawAsMadeAfresh) {
  const Setting base{"base", frame(0, 10, PSMCT32), zbuf(150, PSMZ32, false), test(0, 0, 0, 0, 0, 0, 1, ZTST_GEQUAL),
                     alpha(0, 1, 0, 1), tex0(kTexture, 4, PSMT8, 8, 7, 1, TFX_MODULATE), clamp(WM_REPEAT, WM_CLAMP),
                     0x60, TME | IIP};
  auto second = [](Gs& gs) {
    gs.writeRegister(Reg::FRAME_2, frame(0, 10, PSMCT32));
    gs.writeRegister(Reg::ZBUF_2, zbuf(150, PSMZ32, true));
    gs.writeRegister(Reg::TEST_2, kNoZ);
    gs.writeRegister(Reg::ALPHA_2, alpha(0, 2, 2, 1, 0x50));
    // 16 16-bit entries of set 3, which 256-entry tables of context 1 also read.
    gs.writeRegister(Reg::TEX0_2, tex0(kTexture + 512, 4, PSMT4, 8, 8, 1, TFX_DECAL, 12100, PSMCT16, 0, 3, 1));
    gs.writeRegister(Reg::TEX1_2, 0);
    gs.writeRegister(Reg::CLAMP_2, clamp(WM_REPEAT, WM_REPEAT));
    gs.writeRegister(Reg::SCISSOR_2, scissor(0, 639, 0, 447));
    gs.writeRegister(Reg::XYOFFSET_2, 100 * 16 | u64{50 * 16} << 32);
  };
  const u32 sets[] = {TME | IIP, CTXT2 | TME | ABE, IIP | FGE, CTXT2 | ABE | IIP, TME | IIP | ABE, CTXT2 | TME | FGE};
  struct Step {
    int set;
    bool write = false;  // a register written before the primitive
    Reg reg = Reg::PRIM;
    u64 value = 0;
  };
  const Step steps[] = {
      {0}, {1}, {0}, {1}, {2}, {0}, {1}, {2},
      {0, true, Reg::TEX0_2, tex0(kTexture + 512, 4, PSMT4, 8, 8, 1, TFX_MODULATE, 12100, PSMCT16, 0, 5, 1)},
      {1}, {0}, {3}, {4}, {5}, {0}, {1}, {2}, {3},
      {4, true, Reg::ALPHA_1, alpha(1, 0, 2, 2, 0x30)}, {0}, {5}, {1}, {0}, {1}, {0}, {1},
  };
  Gs kept(3), fresh(0);
  for (Gs* gs : {&kept, &fresh}) {
    prepare(*gs, base);
    second(*gs);
  }
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    const Step& step = steps[i];
    const u32 x = 20 + static_cast<u32>(i % 6) * 90, y = 20 + static_cast<u32>(i / 6) * 80;
    for (Gs* gs : {&kept, &fresh}) {
      if (step.write) gs->writeRegister(step.reg, step.value);
      if (gs == &fresh) gs->setReferenceRasterizer(false);  // nothing kept
      gs->writeRegister(Reg::PRIM, prim(TRIANGLE, sets[step.set]));
      const u32 corners[3][2] = {{x, y}, {x + 80, y + 10}, {x + 15, y + 70}};
      for (int v = 0; v < 3; ++v) {
        gs->writeRegister(Reg::RGBAQ, rgbaq(60 * v + 10, 200 - 50 * v, 90 + 5 * static_cast<u32>(i), 0x40 + 0x30 * v, 1.0f));
        // Each primitive samples texels none before it did, so its texture is decoded anew.
        const float s0 = 0.13f * static_cast<float>(i);
        gs->writeRegister(Reg::ST, st(s0 + 0.1f * v, 0.05f * static_cast<float>(i) + 0.2f * (v == 2)));
        gs->writeRegister(Reg::FOG, u64{60u * v} << 56);
        gs->writeRegister(Reg::XYZ2, xyz((100 + corners[v][0]) * 16, (50 + corners[v][1]) * 16, 0xF0000000u + 0x01000000u * v));
      }
    }
  }
  EXPECT_EQ(std::memcmp(std::as_const(kept).memory().bytes(), std::as_const(fresh).memory().bytes(), LocalMemory::kBytes), 0);
}

}  // namespace
