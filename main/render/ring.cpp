/*
 * Draws flat rings as bands of triangles, and distortion effects that redraw the frame through
 * shifted texture coordinates. drawBands computes the vertices of each band and sendStrip
 * transforms, packs and sends them; LU_DrawDistParticle gives sendStrip a fan directly. The
 * packets share the start of the scratchpad, so each is waited for before the next is built. A
 * distortion ring first needs LU_BitBltBuffer, which copies the frame and leaves the texture
 * registers set for the bands that follow.
 */
#include "main/render/ring.h"

#include <cmath>
#include <cstring>

#include "console/ee/ee.h"
#include "console/gs/packets.h"
#include "console/vu0/vu0.h"
#include "main/render/chain.h"
#include "main/render/gs_state.h"
#include "main/render/math.h"
#include "main/render/prim_packet.h"
#include "main/render/vmem.h"

namespace vu = console::vu0;

namespace {

constexpr int kMaxRadii = 4;
// One band's packet fills at most the first 8 KiB: 7 + 4 (seg + 1) quadwords plain,
// 7 + 6 (seg + 1) as a distortion.
constexpr int kMaxSegPlain = 125;
// At 83 segments the packet takes 7 + 6 * 84 = 511 of the 512 quadwords; 84 would need 517, and
// the refused ones would include the closing register writes.
constexpr int kMaxSegDistortion = 83;
constexpr u32 kAreaQwords = 0x2000 / 16;

constexpr u64 kTestColourOnly = 0x51001;  // alpha test NEVER keeping colour: no depth writes
constexpr u64 kTestDepthGreater = 0x70000;
constexpr u32 kPrimBand = 0x4C;           // strip, Gouraud, blended
constexpr u32 kPrimDistBand = 0x5C;       // the same, textured (ST)
constexpr u32 kPrimDistFan = 0x5D;        // fan, Gouraud, textured, blended

struct Vertex {
  float pos[4];
  u32 col[4];  // R, G, B, A as integers
};

// Frame size: the draw buffer's width and height.
int frameW() { return static_cast<int>(QeVMem::frame_0.w); }
int frameH() { return static_cast<int>(QeVMem::frame_0.h); }

u64 regionClamp() {
  // Sampling is held inside the frame, since the 512 x 512 texture may be larger: a height of 448
  // gives a limit of 447. An empty frame gives 0 instead of wrapping.
  const u32 maxu = static_cast<u32>(frameW() > 0 ? frameW() - 1 : 0);
  const u32 maxv = static_cast<u32>(frameH() > 0 ? frameH() - 1 : 0);
  return console::gs::Clamp{.wms = console::gs::WM_REGION_CLAMP, .wmt = console::gs::WM_REGION_CLAMP, .maxu = maxu,
                            .maxv = maxv}
      .pack();
}

// TEX0 of a 32-bit 512 x 512 texture at `block`, TCC 0, modulate.
u64 frameTex0(int block) {
  return console::gs::Tex0{.tbp0 = static_cast<u32>(block), .tbw = static_cast<u32>(frameW() / 64),
                           .psm = SCE_GS_PSMCT32, .tw = 9, .th = 9}
      .pack();
}

// The bounds are shared state that LU_TransformPoint tests against, so both callers of sendStrip
// load them first.
void loadScreenBox() {
  static const float kLo[4] = {1024.0f, 1024.0f, 0.0f, 0.01f};
  static const float kHi[4] = {3192.0f, 3192.0f, 0.0f, 3192.0f};
  Vu0SetViewVolume(kLo, kHi);
}

// ST of the frame copy at the shifted position, divided with the unshifted vertex's q.
void putST(LU_PrimPacket& p, const float m[4][4], const float pos[4], float shift, float q) {
  const float v[4] = {vu::add(pos[0], shift), vu::add(pos[1], shift), pos[2], pos[3]};
  float s[4];
  LU_ApplyMatrix(s, m, v);
  const float x = vu::mul(s[0], q), y = vu::mul(s[1], q);
  // Moves the position from 2048-centred to frame coordinates, then scales by the texture size: in
  // a frame 512 wide, x = 2048 gives 0.5.
  const float fs = (x + static_cast<float>(frameW() / 2) - 2048.0f) / 512.0f;
  const float ft = (y + static_cast<float>(frameH() / 2) - 2048.0f) / 512.0f;
  // S and T are already divided by w, so Q is 1.
  const float one = 1.0f;
  u32 ws, wt, wq;
  std::memcpy(&ws, &fs, 4);
  std::memcpy(&wt, &ft, 4);
  std::memcpy(&wq, &one, 4);
  p.Put(ws, wt, wq, 0u);
}

// One band (count vertices) or fan as a packet at the start of the scratchpad, sent and
// waited for. distortion: ST from the frame copy before each colour.
void sendStrip(const float m[4][4], const Vertex* v, int count, u32 prim, u64 alpha, float zoff,
               bool distortion, float shift, bool fan, bool set_texture, const char* source) {
  LU_PrimPacket p(0, kAreaQwords);
  // With set_texture the frame itself is sampled and alpha is ignored, so the caller sets blending
  // beforehand. Otherwise blending is set here, and a distortion band relies on the texture
  // registers left by LU_BitBltBuffer.
  if (set_texture) {
    p.Tag(sceGifTag::make(3, false, false, 0, SCE_GIF_PACKED, 1, lu_gif::AD));
    p.AD(lu_reg::TEX0_1, frameTex0(QeVMem::frame_0.BlockAddr()));
    p.AD(lu_reg::TEST_1, kTestColourOnly);
    p.AD(lu_reg::CLAMP_1, regionClamp());
  } else {
    p.Tag(sceGifTag::make(2, false, false, 0, SCE_GIF_PACKED, 1, lu_gif::AD));
    p.AD(lu_reg::TEST_1, kTestColourOnly);
    p.AD(lu_reg::ALPHA_1, alpha);
  }
  const u64 regs = distortion ? lu_gif::regList({lu_reg::ST, lu_reg::RGBAQ, lu_reg::XYZF2})
                              : lu_gif::regList({lu_reg::RGBAQ, lu_reg::XYZF2});
  p.Tag(sceGifTag::make(static_cast<u32>(count), true, true, prim, SCE_GIF_PACKED,
                        distortion ? 3 : 2, regs));
  LU_StripKick strip;
  bool centre_out = false, prev_out = false;
  for (int i = 0; i < count; ++i) {
    const LU_ScreenPoint s = LU_TransformPoint(m, v[i].pos, zoff);
    if (distortion) putST(p, m, v[i].pos, shift, s.q);
    p.Put(v[i].col[0], v[i].col[1], v[i].col[2], v[i].col[3]);
    bool no_kick;
    if (fan) {
      // A fan's triangle is the centre, the previous vertex and this one.
      if (i == 0) centre_out = s.outside;
      // The centre belongs to every triangle of the fan, so once it is outside nothing is drawn;
      // LU_StripKick would forget it after two vertices.
      no_kick = s.outside || prev_out || centre_out;
      prev_out = s.outside;
    } else {
      no_kick = strip.Suppress(s.outside);
    }
    LU_PutXYZF2(p, s, no_kick);
  }
  // Puts back an ordinary depth test after the colour-only drawing and ends the GIF packet.
  p.Tag(sceGifTag::make(1, true, false, 0, SCE_GIF_PACKED, 1, lu_gif::AD));
  p.AD(lu_reg::TEST_1, kTestDepthGreater);
  p.Close(SCE_DMA_ID_END);
  LU_SendPrimPacket(p);
  // The next band is written to the same scratchpad bytes, so this one must have been read first.
  LU_WaitPath(source, __LINE__);
}

void drawBands(float m[4][4], int seg, int n, const float* radius, const int* color, u32 rgba,
               u64 alpha, float zoff, bool distortion, float shift) {
  const int max_seg = distortion ? kMaxSegDistortion : kMaxSegPlain;
  if (seg > max_seg) seg = max_seg;
  if (n > kMaxRadii) n = kMaxRadii;
  if (seg < 1 || n < 2 || !radius || !color) return;
  u32 cols[kMaxRadii][4];
  for (int i = 0; i < n; ++i) {
    const u32 c = static_cast<u32>(color[i]);
    for (int k = 0; k < 4; ++k) cols[i][k] = LU_MulColour(c >> (8 * k), rgba >> (8 * k));
  }
  loadScreenBox();
  Vertex v[2 * (kMaxSegPlain + 1)];
  // n radii give n - 1 bands, each between radius j and j + 1; vertices alternate between the two
  // edges to form the strip.
  for (int j = 0; j + 1 < n; ++j) {
    for (int k = 0; k < seg; ++k) {
      const float a = static_cast<float>(k) * 6.283f / static_cast<float>(seg);
      const float sa = std::sin(a), ca = std::cos(a);
      for (int e = 0; e < 2; ++e) {
        Vertex& o = v[2 * k + e];
        const float r = radius[j + e];
        o.pos[0] = vu::mul(r, sa);
        o.pos[1] = vu::mul(r, ca);
        o.pos[2] = 0.0f;
        o.pos[3] = 1.0f;
        for (int c = 0; c < 4; ++c) o.col[c] = cols[j + e][c];
      }
    }
    // The strip closes on copies of its first pair. Computing the angle again would leave a gap,
    // as 6.283 falls short of a full turn.
    v[2 * seg] = v[0];
    v[2 * seg + 1] = v[1];
    sendStrip(m, v, 2 * (seg + 1), distortion ? kPrimDistBand : kPrimBand, alpha, zoff,
              distortion, shift, false, false, "LU_ring");
  }
}

}  // namespace

void LU_DrawRing(float m[4][4], int seg, int n, float* radius, int* color, u32 rgba, u64 alpha,
                 float zoff) {
  LU_WaitPath("LU_ring", __LINE__);
  drawBands(m, seg, n, radius, color, rgba, alpha, zoff, false, 0.0f);
}

void LU_DrawDistortionRing(float m[4][4], int seg, int n, float* radius, int* color, u32 rgba,
                           u64 alpha, float zoff, float shift) {
  LU_WaitPath("LU_ring", __LINE__);
  // The copy is taken once before the bands, so they sample the picture without each other's
  // output. If it cannot be made, nothing is drawn.
  if (!LU_BitBltBuffer()) return;
  drawBands(m, seg, n, radius, color, rgba, alpha, zoff, true, shift);
}

void LU_DrawDistParticle(float m[4][4], u32 rgba, float shift, float zoff) {
  // Blending is set here because sendStrip's texture setup does not write ALPHA_1.
  SetAlpha(0, 0x44);
  LU_WaitPath("LU_distortion", __LINE__);
  loadScreenBox();
  constexpr float s = 1.0f;
  // The fifth tip repeats the first, closing the fan into four triangles. The tips get alpha 0, so
  // the effect fades out from the centre.
  static const float kTips[5][2] = {{0, -s}, {-s, 0}, {0, s}, {s, 0}, {0, -s}};
  Vertex v[6];
  v[0] = {{0.0f, 0.0f, 0.0f, 1.0f}, {rgba & 0xFF, rgba >> 8 & 0xFF, rgba >> 16 & 0xFF, rgba >> 24}};
  for (int i = 0; i < 5; ++i) {
    v[i + 1] = {{kTips[i][0], kTips[i][1], 0.0f, 1.0f}, {rgba & 0xFF, rgba >> 8 & 0xFF, rgba >> 16 & 0xFF, 0}};
  }
  sendStrip(m, v, 6, kPrimDistFan, 0, zoff, true, shift, true, true, "LU_distortion");
}

bool LU_BitBltBuffer() {
  const int w = frameW(), h = frameH();
  const QeVMem& src = QeVMem::frame_0;
  const QeVMem& dst = QeVMem::a_buff;
  // The copy needs the whole frame's pages inside the alpha buffer's own GS memory.
  const int pages = ((w + 63) / 64) * ((h + 31) / 32);
  // A 32-bit page is 64 x 32 pixels and 32 blocks: 512 x 448 takes 8 * 14 = 112 pages, or 3584
  // blocks.
  const int need = pages * 32;
  if (w <= 0 || h <= 0 || !dst.IsLinked() || dst.Blocks() < need ||
      dst.BlockAddr() + need > QeVMem::kBlocks) {
    return false;
  }
  const u32 bw = static_cast<u32>(w / 64);
  LU_PrimPacket p(0, kAreaQwords);
  p.Tag(sceGifTag::make(8, true, false, 0, SCE_GIF_PACKED, 1, lu_gif::AD));
  p.AD(lu_reg::BITBLTBUF, console::gs::BitBltBuf{.sbp = static_cast<u32>(src.BlockAddr()), .sbw = bw,
                                                  .spsm = SCE_GS_PSMCT32, .dbp = static_cast<u32>(dst.BlockAddr()),
                                                  .dbw = bw, .dpsm = SCE_GS_PSMCT32}
                              .pack());
  p.AD(lu_reg::TRXREG, static_cast<u64>(w) | static_cast<u64>(h) << 32);
  p.AD(lu_reg::TRXPOS, 0);
  // Direction 2 is a copy within GS memory, and this write starts it, so the three registers above
  // must be set first.
  p.AD(lu_reg::TRXDIR, 2);
  // Without the flush the texture cache could still hold texels from before the copy.
  p.AD(lu_reg::TEXFLUSH, 1);
  p.AD(lu_reg::TEX0_1, frameTex0(dst.BlockAddr()));
  p.AD(lu_reg::TEST_1, kTestColourOnly);
  p.AD(lu_reg::CLAMP_1, regionClamp());
  p.Close(SCE_DMA_ID_END);
  LU_SendPrimPacket(p);
  LU_WaitPath("LU_distortion", __LINE__);
  return true;
}
