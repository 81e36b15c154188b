/*
 * Builds GIF packets for wire shapes and the sky dome in the scratchpad, along two routes. The
 * line drawers write one packet at a time from offset 0, send it and wait, so the next can reuse
 * the memory. The dome alternates between two scratchpad halves and pushes its bands through a GIF
 * ring, reached through the hook table in the order begin, kicks, end. The view volume is shared
 * state, so drawers that transform through LU_TransformPoint load their own box first; the two
 * world-space drawers test points with project instead.
 */
#include "main/render/debug_prims.h"

#include <cmath>
#include <cstring>

#include "console/ee/ee.h"
#include "console/vu0/vu0.h"
#include "main/core/mcb.h"
#include "main/render/chain.h"
#include "main/render/db.h"
#include "main/render/math.h"
#include "main/render/prim_packet.h"

namespace vu = console::vu0;

namespace {

constexpr u32 kSprQwords = 0x4000 / 16;  // the whole scratchpad
constexpr u32 kHalfQwords = 0x2000 / 16;
constexpr u64 kGrey = 0x80808080u;
// In a GS PRIM value the low three bits pick the type (1 line, 2 line strip, 4 triangle strip) and
// bit 3 turns on Gouraud shading, so 0xC is a shaded triangle strip.
constexpr u32 kPrimLine = 0x1, kPrimLineStrip = 0x2, kPrimGouraudStrip = 0xC;
// The sphere's packet: 3 + 5 x patches quadwords in the 16 KiB scratchpad.
constexpr int kPatchesPerPacket = 204;
// At 31 segments a band has 2 x 31 + 2 = 64 vertices of two quadwords; with four quadwords of tags
// and colour that makes 132, within the 512 of a scratchpad half.
constexpr int kMaxSkySeg = 31;
// Steps of one key interval; keys run from -1 to 1, so real data needs at most 25.
constexpr int kMaxSkySteps = 256;

LU_GifRingHooks g_ring_hooks;

void loadLineBox() {
  static const float kLo[4] = {1024.0f, 1024.0f, 0.0f, 0.01f};
  static const float kHi[4] = {3192.0f, 3192.0f, 0.0f, 3192.0f};
  Vu0SetViewVolume(kLo, kHi);
}

// End-of-packet stays clear in this tag, so the primitive tag that must follow continues the same
// GIF packet.
void header(LU_PrimPacket& p, u64 rgbaq) {
  p.Tag(sceGifTag::make(1, false, false, 0, SCE_GIF_PACKED, 1, lu_gif::AD));
  p.AD(lu_reg::RGBAQ, rgbaq);
}

// A strip of points through m (w taken as 1) with the strip kick rule.
void putStrip(LU_PrimPacket& p, const float m[4][4], const float (*pts)[4], int count) {
  LU_StripKick kick;
  for (int i = 0; i < count; ++i) {
    const float v[4] = {pts[i][0], pts[i][1], pts[i][2], 1.0f};
    const LU_ScreenPoint s = LU_TransformPoint(m, v, 0.0f);
    LU_PutXYZF2(p, s, kick.Suppress(s.outside));
  }
}

// One line primitive of `count` points with its colour, sent and waited for.
void drawLines(const float m[4][4], const float (*pts)[4], int count, u32 prim, u32 rgba) {
  loadLineBox();
  LU_PrimPacket p(0, kSprQwords);
  header(p, rgba);
  p.Tag(sceGifTag::make(static_cast<u32>(count), true, true, prim, SCE_GIF_PACKED, 1, lu_reg::XYZF2));
  putStrip(p, m, pts, count);
  p.Close(SCE_DMA_ID_END);
  LU_SendPrimPacket(p);
  // The next packet is built at the same scratchpad offset, so returning before the transfer ends
  // would let it overwrite data still being read.
  LU_WaitPath("LU_prim", __LINE__);
}

// Perspective projection of a world point with the display's screen x camera matrix; false
// when it falls off the drawable square (0 to 0x10000 in 1/16 pixel, both ends included) or
// behind the camera (w below 1).
bool project(const MATRIX& ws, const float* p, int out[4]) {
  alignas(16) sceVu0FVECTOR v = {p[0], p[1], p[2], 1.0f};
  alignas(16) sceVu0IVECTOR o;
  sceVu0RotTransPers(o, ws.mat, v, 0);
  std::memcpy(out, o, sizeof o);
  return o[0] >= 0 && o[1] >= 0 && o[0] <= 0x10000 && o[1] <= 0x10000 && o[3] >= 16;
}

// Takes only points that project accepted, since nothing is tested here. The fourth word is w in
// sixteenths: from w = 2048 it reaches bit 15, which packed XYZF2 reads as "do not draw", hence
// the mask.
void sendProjected(const int (*pts)[4], int count, u32 prim, u32 rgba) {
  LU_PrimPacket p(0, kSprQwords);
  header(p, rgba);
  p.Tag(sceGifTag::make(static_cast<u32>(count), true, true, prim, SCE_GIF_PACKED, 1, lu_reg::XYZF2));
  for (int i = 0; i < count; ++i) {
    p.Put(static_cast<u32>(pts[i][0]), static_cast<u32>(pts[i][1]), static_cast<u32>(pts[i][2]),
          static_cast<u32>(pts[i][3]) & ~kLuNoKick);
  }
  p.Close(SCE_DMA_ID_END);
  LU_SendPrimPacket(p);
  LU_WaitPath("LU_prim", __LINE__);
}

// The built-in GIF ring: a ring in work memory drained by the GIF channel from the
// console's memory FIFO; the scratchpad channel copies each packet in.
constexpr u32 kRingBytes = 0x2000;
struct BuiltinRing {
  void* block = nullptr;
  u32 ring = 0;
  sceDmaEnv saved{};
} g_ring;

// One user at a time: a second begin before ringEnd would overwrite the saved environment and the
// block pointer. Without memory the block stays null and the later kicks and end do nothing.
void ringBegin() {
  g_ring.block = QeGetMem(2 * kRingBytes, MEM_WORK, "gif ring");
  if (!g_ring.block) return;
  // The ring must be aligned to its own size because the DMA controller wraps addresses with a
  // mask. Twice the size is allocated to leave room: a block at 0x101230 gives a ring at 0x102000,
  // ending at 0x104000 inside the block.
  g_ring.ring = (ee::addr(g_ring.block) + kRingBytes - 1) & ~(kRingBytes - 1);
  sceDmaGetEnv(&g_ring.saved);
  sceDmaEnv e = g_ring.saved;
  e.mfd = 3;
  e.rbadr = g_ring.ring;
  e.rbmsk = kRingBytes - 16;
  sceDmaPutEnv(&e);
  // The write position is set before the GIF channel starts at the same address: equal positions
  // mean an empty FIFO, so the channel waits instead of reading stale tags.
  if (sceDmaChan* spr = sceDmaGetChan(SCE_DMA_fromSPR)) spr->madr = g_ring.ring;
  if (sceDmaChan* gif = LU_GifChannel()) sceDmaSend(gif, g_ring.ring);
}

void ringKick(void* packet, int qwc) {
  sceDmaChan* spr = sceDmaGetChan(SCE_DMA_fromSPR);
  if (!g_ring.block || !spr) return;
  // The channel wants an offset within the scratchpad, not an EE address. Its madr has advanced
  // past the last copy, so passing it back appends this packet.
  spr->sadr = ee::addr(packet) & (ee::kScratchpadSize - 1);
  sceDmaRecvN(spr, spr->madr, qwc);
}

void ringEnd() {
  if (!g_ring.block) return;
  sceDmaPutEnv(&g_ring.saved);
  QeFreeMem(g_ring.block);
  g_ring.block = nullptr;
}

void setMfifo() { g_ring_hooks.set_mfifo(1); }
void kick(void* packet, int qwc) { g_ring_hooks.kick(packet, qwc, 1); }
void freeMfifo() { g_ring_hooks.free_mfifo(1); }

// Each colour has eight bits in packed RGBAQ, so values are clamped rather than left to wrap: 300
// gives 255, where the low byte alone would be 44.
u32 colourWord(float c) {
  const s32 i = vu::ftoi(c, 0);
  return static_cast<u32>(i < 0 ? 0 : i > 255 ? 255 : i);
}

// The low bit picks the scratchpad half for the next sky packet; the count carries on from one
// dome to the next.
int g_sky_dbid = 0;

}  // namespace

// Change the hooks only while no ring is held, or the end call goes to an owner that never began.
void LU_SetGifRingHooks(const LU_GifRingHooks& hooks) { g_ring_hooks = hooks; }
void lu_gif_ring_default::builtinBegin(int) { ringBegin(); }
void lu_gif_ring_default::builtinKick(void* packet, int qwc, int) { ringKick(packet, qwc); }
void lu_gif_ring_default::builtinEnd(int) { ringEnd(); }
void LU_GifRingBegin() { setMfifo(); }
void LU_GifRingKick(void* packet, int qwc) { kick(packet, qwc); }
void LU_GifRingEnd() { freeMfifo(); }

void LU_DrawShpere(float m[4][4], float r, int nlon, int nlat) {
  if (nlon < 1 || nlat < 1) return;
  loadLineBox();
  const long total = static_cast<long>(nlon) * nlat;
  long done = 0;
  while (done < total) {
    // A sphere of 32 x 16 = 512 patches goes out as packets of 204, 204 and 104.
    const long n = total - done < kPatchesPerPacket ? total - done : kPatchesPerPacket;
    LU_PrimPacket p(0, kSprQwords);
    header(p, kGrey);
    for (long k = done; k < done + n; ++k) {
      const int i = static_cast<int>(k / nlon), j = static_cast<int>(k % nlon);
      const float t0 = static_cast<float>(i) * 3.1415f / static_cast<float>(nlat);
      const float t1 = static_cast<float>(i + 1) * 3.1415f / static_cast<float>(nlat);
      const float f0 = static_cast<float>(j) * 6.283f / static_cast<float>(nlon);
      const float f1 = static_cast<float>(j + 1) * 6.283f / static_cast<float>(nlon);
      // Three sides of the patch are drawn. The open side, along t0, is the lower side of the
      // patch in the band above, or has no length at the pole.
      const float pts[4][4] = {
          {r * std::sin(t0) * std::sin(f0), r * std::cos(t0), r * std::sin(t0) * std::cos(f0), 1},
          {r * std::sin(t1) * std::sin(f0), r * std::cos(t1), r * std::sin(t1) * std::cos(f0), 1},
          {r * std::sin(t1) * std::sin(f1), r * std::cos(t1), r * std::sin(t1) * std::cos(f1), 1},
          {r * std::sin(t0) * std::sin(f1), r * std::cos(t0), r * std::sin(t0) * std::cos(f1), 1}};
      p.Tag(sceGifTag::make(4, true, true, kPrimLineStrip, SCE_GIF_PACKED, 1, lu_reg::XYZF2));
      putStrip(p, m, pts, 4);
    }
    p.Close(SCE_DMA_ID_END);
    LU_SendPrimPacket(p);
    LU_WaitPath("LU_prim", __LINE__);
    done += n;
  }
}

void LU_DrawLine(float m[4][4], float* a, float* b, u32 rgba) {
  const float pts[2][4] = {{a[0], a[1], a[2], 1}, {b[0], b[1], b[2], 1}};
  drawLines(m, pts, 2, kPrimLine, rgba);
}

void LU_DrawQuadLine(float m[4][4], float p[5][4], u32 rgba) {
  std::memcpy(p[4], p[0], sizeof p[0]);
  drawLines(m, p, 5, kPrimLineStrip, rgba);
}

void LU_DrawCircle(float m[4][4], u32 rgba) {
  static const float kPts[9][4] = {{0, 0, 1, 1},   {0.7f, 0, 0.7f, 1},   {1, 0, 0, 1},
                                   {0.7f, 0, -0.7f, 1}, {0, 0, -1, 1}, {-0.7f, 0, -0.7f, 1},
                                   {-1, 0, 0, 1},  {-0.7f, 0, 0.7f, 1},  {0, 0, 1, 1}};
  drawLines(m, kPts, 9, kPrimLineStrip, rgba);
}

void _DrawWireframe(float* a, float* b, float* c, u32 rgba) {
  const MATRIX ws = qedb.screen * qedb.camera;
  int pts[4][4];
  if (!project(ws, a, pts[0]) || !project(ws, b, pts[1]) || !project(ws, c, pts[2])) return;
  std::memcpy(pts[3], pts[0], sizeof pts[0]);
  sendProjected(pts, 4, kPrimLineStrip, rgba);
}

void _DrawNormalVector(float* a, float* b, float* c, u32 rgba) {
  const MATRIX ws = qedb.screen * qedb.camera;
  // Only the verdict matters here; each call overwrites the last corner.
  int corner[4];
  if (!project(ws, a, corner) || !project(ws, b, corner) || !project(ws, c, corner)) return;
  // The normal is (b - a) x (b - c), so its side depends on the winding: a = (1,0,0), b = (0,0,0),
  // c = (0,0,1) gives (0,-1,0), and swapping a and c flips it.
  alignas(16) sceVu0FVECTOR ba = {vu::sub(b[0], a[0]), vu::sub(b[1], a[1]), vu::sub(b[2], a[2]), 0};
  alignas(16) sceVu0FVECTOR bc = {vu::sub(b[0], c[0]), vu::sub(b[1], c[1]), vu::sub(b[2], c[2]), 0};
  alignas(16) sceVu0FVECTOR n;
  sceVu0OuterProduct(n, ba, bc);
  sceVu0Normalize(n, n);
  float centre[3], tip[3];
  for (int i = 0; i < 3; ++i) {
    centre[i] = vu::mul(vu::add(vu::add(a[i], b[i]), c[i]), 0.33f);
    tip[i] = vu::add(centre[i], n[i]);
  }
  int pts[2][4];
  if (!project(ws, centre, pts[0]) || !project(ws, tip, pts[1])) return;
  sendProjected(pts, 2, kPrimLine, rgba);
}

void LU_DrawCelestialSphere(float m[4][4], float r, int n, int seg, float color[][4], float* key) {
  if (seg > kMaxSkySeg) seg = kMaxSkySeg;
  LU_WaitPath("LU_prim", __LINE__);
  if (seg < 1 || n < 2 || !color || !key) return;
  static const float kLo[4] = {0.0f, 0.0f, 0.0f, 0.01f};
  static const float kHi[4] = {4095.0f, 4095.0f, 0.0f, 3192.0f};
  Vu0SetViewVolume(kLo, kHi);
  setMfifo();
  for (int i = 0; i + 1 < n; ++i) {
    // Steps are about 0.083 of a key: keys 0 and 0.5 give 6 steps. Equal or descending keys still
    // get one.
    const float span = vu::div(vu::sub(key[i + 1], key[i]), 0.083f);
    int steps = vu::ftoi(span, 0);
    if (steps < 1) steps = 1;
    if (steps > kMaxSkySteps) steps = kMaxSkySteps;
    for (int k = 0; k < steps; ++k) {
      const float t[2] = {static_cast<float>(k) / static_cast<float>(steps),
                          static_cast<float>(k + 1) / static_cast<float>(steps)};
      float theta[2], col[2][4];
      for (int e = 0; e < 2; ++e) {
        const float hi = vu::add(vu::mul(1.0f - t[e], key[i]), vu::mul(t[e], key[i + 1]));
        // Maps key -1 to angle 0, key 0 to 1.57075 and key 1 to 3.1415.
        theta[e] = vu::add(1.57075f, vu::mul(1.57075f, hi));
        for (int c = 0; c < 4; ++c)
          col[e][c] = vu::add(vu::mul(1.0f - t[e], color[i][c]), vu::mul(t[e], color[i + 1][c]));
      }
      // Switching halves lets this band be built while the previous one may still be copying to
      // the ring.
      const u32 base = (g_sky_dbid++ & 1) ? 0x2000u : 0u;
      LU_PrimPacket p(base, kHalfQwords);
      header(p, kGrey);
      p.Tag(sceGifTag::make(static_cast<u32>(2 * seg + 2), true, true, kPrimGouraudStrip,
                            SCE_GIF_PACKED, 2, lu_gif::regList({lu_reg::RGBAQ, lu_reg::XYZF2})));
      LU_StripKick strip;
      for (int s = 0; s <= seg; ++s) {
        // The last pair repeats the first to close the band.
        const float phi = static_cast<float>(s == seg ? 0 : s) * 6.283f / static_cast<float>(seg);
        // Upper and lower edge points alternate, which is the vertex order a triangle strip needs.
        for (int e = 0; e < 2; ++e) {
          const float st = std::sin(theta[e]);
          const float v[4] = {r * st * std::sin(phi), r * std::cos(theta[e]), r * st * std::cos(phi), 1.0f};
          const LU_ScreenPoint sp = LU_TransformPoint(m, v, 0.0f);
          p.Put(colourWord(col[e][0]), colourWord(col[e][1]), colourWord(col[e][2]), colourWord(col[e][3]));
          LU_PutXYZF2(p, sp, strip.Suppress(sp.outside));
        }
      }
      // A continue tag makes the GIF channel go on with whatever follows in the ring, so bands
      // chain without addresses.
      p.Close(SCE_DMA_ID_CNT);
      kick(p.Base(), static_cast<int>(p.Qwords()));
    }
  }
  // A lone end tag stops the channel, which would otherwise wait for another band; it must go in
  // before the ring is given back.
  LU_PrimPacket end((g_sky_dbid++ & 1) ? 0x2000u : 0u, 1);
  end.Close(SCE_DMA_ID_END);
  kick(end.Base(), 1);
  freeMfifo();
}
