// Depth-buffer visibility tests: the Z-buffer copy, the sample read-back and the four tests.
#include "main/render/lu_occlusion.h"

#include <cstring>

#include "console/bytes/bytes.h"
#include "console/dma/dma.h"
#include "console/ee/ee.h"
#include "console/gs/packets.h"
#include "console/vu0/vu0.h"
#include "main/render/chain.h"
#include "main/render/db.h"
#include "main/render/lu_frame.h"
#include "main/render/prim_packet.h"
#include "main/render/vmem.h"
#include "main/render/view_clip.h"

namespace {

constexpr const char* kSource = "lu_occlusion";
constexpr int kSamples = 32;
constexpr u32 kSampleCount = kSamples * kSamples;
constexpr u32 kDepthMask = 0x00FFFFFFu;

// GS registers of context 2 the copy sets.
constexpr u32 kPrimCopySprite = 0x316;  // sprite, textured, UV coordinates, context 2

int frameW() { return static_cast<int>(QeVMem::frame_0.w); }
int frameH() { return static_cast<int>(QeVMem::frame_0.h); }

// A projected 12.4 coordinate as a pixel of frame_0 (the frame centred on 2048).
int toPixel(int v, int size) { return static_cast<int>((static_cast<s64>(v) - 16 * ((4096 - size) / 2)) >> 4); }

// Steps 1-3 of the rectangle: project, gather, convert to pixels.
void project(const float m[4][4], const sceVu0FVECTOR* pts, int lo[4], int hi[4]) {
  sceVu0FMATRIX mm;
  std::memcpy(mm, m, sizeof mm);
  for (int i = 0; i < 8; ++i) {
    sceVu0IVECTOR s;
    sceVu0RotTransPers(s, mm, pts[i], 1);
    if (i == 0) {
      for (int k = 0; k < 4; ++k) lo[k] = hi[k] = s[k];
      continue;
    }
    if (s[0] < lo[0]) lo[0] = s[0];
    if (s[1] < lo[1]) lo[1] = s[1];
    if (s[2] > lo[2]) lo[2] = s[2];
    if (s[0] > hi[0]) hi[0] = s[0];
    if (s[1] > hi[1]) hi[1] = s[1];
  }
  lo[0] = toPixel(lo[0], frameW());
  lo[1] = toPixel(lo[1], frameH());
  hi[0] = toPixel(hi[0], frameW());
  hi[1] = toPixel(hi[1], frameH());
}

void clampRect(int lo[4], int hi[4]) {
  if (lo[0] < 0) lo[0] = 0;
  if (lo[1] < 0) lo[1] = 0;
  if (hi[0] > frameW()) hi[0] = frameW();
  if (hi[1] > frameH()) hi[1] = frameH();
}

// The 32 x 32 samples at the start of a_buff, read back into the scratchpad and kept in
// `out` (the restore packet of the normal frame is built in the scratchpad too, over the
// samples' first quadwords), then context 2 back on the normal frame and the channel handles
// again. Returns out, or null without a scratchpad.
const u32* readSamples(u32 (&out)[kSampleCount]) {
  sceGsStoreImage sp;
  sceGsSetDefStoreImage(&sp, QeVMem::a_buff.BlockAddr(), 1, SCE_GS_PSMCT32, 0, 0, kSamples, kSamples);
  FlushCache(0);
  u8* spr = ee::scratchpad();
  if (spr) sceGsExecStoreImage(&sp, spr);
  LU_WaitPath(kSource, __LINE__);
  if (spr)
    for (u32 i = 0; i < kSampleCount; ++i) out[i] = le::load32(spr + 4 * i) & kDepthMask;
  LU_SetNormalFrameBuffer();
  ResetDMA();
  return spr ? out : nullptr;
}

// The farthest (smallest) sampled depth, from 0xFFFFFF down.
u32 farthestSample(const u32* s) {
  u32 far = kDepthMask;
  if (!s) return far;
  for (u32 i = 0; i < kSampleCount; ++i)
    if (s[i] < far) far = s[i];
  return far;
}

// The samples whose depth is at most z (unsigned), over all of them.
float visibleFraction(const u32* s, u32 z) {
  if (!s) return 0.0f;
  u32 count = 0;
  for (u32 i = 0; i < kSampleCount; ++i)
    if (s[i] <= z) ++count;
  return static_cast<float>(count) / 1024.0f;
}

// A region (x, y, w, h) in pixels clipped to the frame buffer.
void clipRegion(s64& x, s64& y, s64& w, s64& h) {
  if (x < 0) {
    w += x;
    x = 0;
  }
  if (x + w > frameW()) w -= x + w - frameW();
  if (y < 0) {
    h += y;
    y = 0;
  }
  if (y + h > frameH()) h -= y + h - frameH();
}

// s = screen x (camera x m).
void objectToScreen(sceVu0FMATRIX out, float (*m)[4]) {
  sceVu0FMATRIX view;
  sceVu0MulMatrix(view, qedb.camera.mat, m);
  sceVu0MulMatrix(out, qedb.screen.mat, view);
}

}  // namespace

void LU_RotTransPersBBX(const float m[4][4], const float* min, const float* max, int lo[4], int hi[4]) {
  sceVu0FVECTOR corners[8];
  LU_BoxCorners(min, max, corners);
  project(m, corners, lo, hi);
  clampRect(lo, hi);
}

int LU_RotTransPersVtx(const float m[4][4], const float (*vertices)[4], int lo[4], int hi[4]) {
  sceVu0FVECTOR pts[8];
  for (int i = 0; i < 8; ++i) std::memcpy(pts[i], vertices[i], sizeof pts[i]);
  project(m, pts, lo, hi);
  if (lo[0] >= frameW() || lo[1] >= frameH() || hi[0] < 0 || hi[1] < 0) return 0;
  clampRect(lo, hi);
  return 1;
}

void LU_MoveZBuff(int sx, int sy, int sw, int sh, int dw, int dh) {
  const int d = dw > 64 ? dw : 64;
  const QeVMem& a = QeVMem::a_buff;
  const QeVMem& z = QeVMem::z_buff;
  const u64 frame = static_cast<u64>(a.BlockAddr() / 32) | static_cast<u64>((d / 64) & 0x3F) << 16 |
                    u64{SCE_GS_PSMCT32} << 24;
  const u64 zbuf = static_cast<u64>(z.BlockAddr() / 32) | u64{z.mode} << 24 | u64{1} << 32;
  const u64 scissor = static_cast<u64>(d - 1) << 16 | static_cast<u64>(dh - 1) << 48;
  const u64 tex0 = console::gs::Tex0{.tbp0 = static_cast<u32>(z.BlockAddr()), .tbw = z.w / 64u,
                                     .psm = console::gs::PSMZ24, .tw = 9, .th = 9, .tcc = 1}
                       .pack();
  // Packet words wrap as 32-bit values.
  const auto u = [](int v) { return static_cast<u32>(v) * 16u; };

  LU_PrimPacket p(0, 18);
  p.Tag(sceGifTag::make(7, true, false, 0, SCE_GIF_PACKED, 1, lu_gif::AD));
  p.AD(lu_reg::FRAME_2, frame);
  p.AD(lu_reg::ZBUF_2, zbuf);
  p.AD(lu_reg::XYOFFSET_2, 0);
  p.AD(lu_reg::SCISSOR_2, scissor);
  p.AD(lu_reg::TEX0_2, tex0);
  p.AD(lu_reg::TEX1_2, 0);
  p.AD(lu_reg::TEST_2, 0);
  p.Tag(sceGifTag::make(2, true, true, kPrimCopySprite, SCE_GIF_PACKED, 3,
                        lu_gif::regList({lu_reg::RGBAQ, lu_reg::UV, lu_reg::XYZF2})));
  p.Put(128, 128, 128, 128);
  p.Put(u(sx), u(sy), 0, 0);
  p.Put(0, 0, 0, 0);
  p.Put(128, 128, 128, 128);
  p.Put(u(sx) + u(sw), u(sy) + u(sh), 0, 0);
  p.Put(u(dw) + 16u, u(dh) + 16u, 0, 0);
  p.Tag(sceGifTag::make(1, true, false, 0, SCE_GIF_PACKED, 1, lu_gif::AD));
  p.AD(lu_reg::TEX1_2, 0x60);
  p.Close(SCE_DMA_ID_END);
  LU_SendPrimPacket(p);
  LU_WaitPath(kSource, __LINE__);
}

int LU_OcclusionCulling(const float m[4][4], const float* min, const float* max) {
  int lo[4], hi[4];
  LU_RotTransPersBBX(m, min, max, lo, hi);
  LU_MoveZBuff(lo[0], lo[1], hi[0] - lo[0], hi[1] - lo[1], kSamples, kSamples);
  u32 samples[kSampleCount];
  const u32 far = farthestSample(readSamples(samples));
  return lo[2] < static_cast<int>(far) ? 1 : 0;
}

int LU_ViewClipping(float (*m)[4], float (*vertices)[4], char depth) {
  sceVu0FMATRIX c;
  sceVu0MulMatrix(c, qedb.clip.mat, m);
  sceVu0FVECTOR pts[8];
  for (int i = 0; i < 8; ++i) std::memcpy(pts[i], vertices[i], sizeof pts[i]);
  if (sceVu0ClipBBox(c, pts, 8) != 0) return 0;
  if (depth == 0) return 1;
  sceVu0FMATRIX s;
  objectToScreen(s, m);
  int lo[4], hi[4];
  if (LU_RotTransPersVtx(s, vertices, lo, hi) == 0) return 0;
  LU_MoveZBuff(lo[0], lo[1], hi[0] - lo[0], hi[1] - lo[1], kSamples, kSamples);
  u32 samples[kSampleCount];
  const u32 far = farthestSample(readSamples(samples));
  return lo[2] < static_cast<int>(far) ? 0 : 1;
}

float LU_CalcInvisibleRatio(float (*m)[4], float (*vertices)[4]) {
  sceVu0FMATRIX s;
  objectToScreen(s, m);
  int lo[4], hi[4];
  if (LU_RotTransPersVtx(s, vertices, lo, hi) == 0) return 0.0f;
  s64 x = lo[0], y = lo[1], w = s64{hi[0]} - lo[0], h = s64{hi[1]} - lo[1];
  clipRegion(x, y, w, h);
  if (w <= 0 || h <= 0) return 0.0f;
  LU_MoveZBuff(static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h), kSamples, kSamples);
  u32 samples[kSampleCount];
  return visibleFraction(readSamples(samples), static_cast<u32>(lo[2]));
}

float LU_CalcFlarePower(int x, int y, int size, u32 z) {
  const s64 ox = (4096 - frameW()) / 2, oy = (4096 - frameH()) / 2;
  s64 x0 = x - ox - size / 2, y0 = y - oy - size / 2, w = size, h = size;
  clipRegion(x0, y0, w, h);
  // A region wholly off the frame comes out empty or negative: nothing to sample.
  if (w <= 0 || h <= 0) return 0.0f;
  LU_MoveZBuff(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(w), static_cast<int>(h), kSamples,
               kSamples);
  u32 samples[kSampleCount];
  return visibleFraction(readSamples(samples), z);
}
