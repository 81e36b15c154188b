/*
 * Draws bursts of particles as GS primitives, keeping no state per particle between calls. The
 * four drawers run the same course: seed the generator, take the ring, send a packet of register
 * settings, then compute, project and pack each particle, and close with a packet that sets two
 * registers again. Positions come from motion, called directly for the triangles and through
 * calcPosition, which adds the random start offset and the optional vertex list, for the others.
 * Halves owns the packet being filled, and its Close has to come before LU_GifRingEnd. The order
 * of the VuRand draws is part of the picture: one draw more or less moves the particles that
 * follow.
 */
#include "main/render/vu_particle.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "console/bytes/bytes.h"
#include "console/ee/ee.h"
#include "console/gs/packets.h"
#include "console/vu0/vu0.h"
#include "main/core/resource.h"
#include "main/render/chain.h"
#include "main/render/db.h"
#include "main/render/debug_prims.h"
#include "main/render/math.h"
#include "main/render/prim_packet.h"
#include "main/render/shape_anm.h"
#include "main/render/texture.h"
#include "main/render/vmem.h"

namespace vu = console::vu0;

s32 VuParticleCalcTime = 0;

namespace {

// Halves multiplies this by 0 or 1, so a packet starts at offset 0 or 0x2000 and holds at most 512
// quadwords.
constexpr u32 kHalfBytes = 0x2000;
constexpr u32 kHalfQwords = kHalfBytes / 16;
constexpr u64 kTexa = 0x0000008000008080ull;  // TA0 0x80, AEM 1, TA1 0x80
constexpr u64 kTestGreater = 0x7060A;         // alpha test off, depth GREATER
constexpr u64 kTestDistortion = 0x51001;      // colour only, depth GEQUAL
constexpr u64 kTestClosing = 0x70000;
constexpr u64 kAlphaAdditive = 0x48;
constexpr u64 kAlphaNormal = 0x44;
constexpr u32 kPrimSprite = 0x155, kPrimLine = 0x49, kPrimDistortion = 0x5D, kPrimTriangle = 0x1B;

// A family's clip window: the vertex is outside at x <= lo.x, y <= lo.y, w <= lo.w,
// x >= hi.x or y >= hi.y.
struct Window {
  float lo[4], hi[4];
};
constexpr Window kWindow = {{0, 0, 0, 0.01f}, {4095, 4095, 0, 4095}};
constexpr Window kDistortionWindow = {{1024, 1024, 0, 0.01f}, {3192, 3192, 0, 3192}};

// The register counts its base in units of 32 blocks, hence the division: block 0x1180 gives 0x8C.
// With zmsk 1 the particles are still tested against depth but leave the buffer unchanged.
u64 zbuf(int zmsk) {
  const QeVMem& z = QeVMem::z_buff;
  return static_cast<u64>(z.BlockAddr() / 32) | static_cast<u64>(z.mode & 0xF) << 24 |
         static_cast<u64>(zmsk & 1) << 32;
}

// n has to equal the number of AD() writes that follow, because the GIF takes that many quadwords
// as data before it looks for the next tag.
sceGifTag adTag(u32 n, bool eop = true) { return sceGifTag::make(n, eop, false, 0, SCE_GIF_PACKED, 1, lu_gif::AD); }

// The scratchpad halves and the ring: one packet at a time, kicked when full or at the end.
class Halves {
 public:
  Halves() : p_(0, kHalfQwords) {}
  LU_PrimPacket& P() { return p_; }
  void Kick() {
    // A packet of one quadword or less has no content, so Kick can be called twice in a row. That
    // happens when the last particle has just triggered the periodic kick and Close kicks again.
    if (p_.Qwords() <= 1) return;
    p_.Close(SCE_DMA_ID_CNT);
    LU_GifRingKick(p_.Base(), static_cast<int>(p_.Qwords()));
    half_ ^= 1;
    // The new packet is assigned into the same member, so a reference obtained from P() stays
    // valid across a kick but then names the fresh packet in the other half.
    p_ = LU_PrimPacket(half_ * kHalfBytes, kHalfQwords);
  }
  // The closing packet: a DMA end tag and the register writes.
  void Close(u64 reg0, u64 val0, u64 reg1, u64 val1) {
    // Pending primitives go out first, so they are drawn before the registers change. Unlike Kick,
    // Close starts no new packet, which makes it the last call on the object.
    Kick();
    p_.Tag(adTag(2));
    p_.AD(reg0, val0);
    p_.AD(reg1, val1);
    p_.Close(SCE_DMA_ID_END);
    LU_GifRingKick(p_.Base(), static_cast<int>(p_.Qwords()));
  }

 private:
  int half_ = 0;
  LU_PrimPacket p_;
};

// The kick rule within one primitive: a vertex closes no primitive when it or one of the
// `depth` vertices before it in the same primitive is outside.
class PrimKick {
 public:
  // depth is the number of vertices in the primitive minus one and at most 3, the size of the
  // history. Each primitive needs its own PrimKick, or an outside vertex would hold back its
  // neighbour's kicks.
  explicit PrimKick(int depth) : depth_(depth) {}
  bool Suppress(bool outside) {
    bool r = outside;
    for (int i = 0; i < depth_; ++i) r = r || h_[i];
    // The shift runs from the oldest entry down so that none is overwritten before it is copied.
    // With depth 2, the inputs outside, inside, inside, inside return true, true, true, false.
    for (int i = 2; i > 0; --i) h_[i] = h_[i - 1];
    h_[0] = outside;
    return r;
  }

 private:
  int depth_;
  bool h_[3] = {false, false, false};
};

// A projected vertex: the point's screen position, its w and its q.
struct Projected {
  float x, y, z, w, q;
  bool outside;
};

// m x v in plain floats (the particles' inputs are finite; the division keeps the unit's
// rule for a zero w).
void apply(float out[4], const float m[4][4], const float v[4]) {
  for (int k = 0; k < 4; ++k) out[k] = v[0] * m[0][k] + v[1] * m[1][k] + v[2] * m[2][k] + v[3] * m[3][k];
}

// x in 12.4, truncated and saturated like the unit's conversion.
s32 fix4(float x) {
  const float f = x * 16.0f;
  // The negated comparison also catches NaN, which becomes 0. Both range checks have to come
  // before the cast, since converting an out-of-range float to an integer is undefined. 2048.5
  // becomes 32776.
  if (!(f > -2147483648.0f)) return f != f ? 0 : INT32_MIN;
  if (!(f < 2147483648.0f)) return INT32_MAX;
  return static_cast<s32>(f);
}

// zoff is added before the division, so the depth shift shrinks with distance. r.w stays undivided
// because the window test and XYZF2 both use it. For example, s = (20480, 20480, z, 10) gives q
// 0.1 and lands at 2048, 2048, inside either window.
Projected project(const float m[4][4], const float v[4], float zoff, const Window& win) {
  float s[4];
  apply(s, m, v);
  Projected r;
  r.q = vu::div(1.0f, s[3]);
  r.x = s[0] * r.q;
  r.y = s[1] * r.q;
  r.z = (s[2] + zoff) * r.q;
  r.w = s[3];
  r.outside = r.x <= win.lo[0] || r.y <= win.lo[1] || r.w <= win.lo[3] || r.x >= win.hi[0] || r.y >= win.hi[1];
  return r;
}

// XYZF2: x, y, z and w in 12.4; w's bit 15 is the drawing kick's ADC bit as it falls, and an
// outside rule puts 0x8000 in its place.
void putXYZF2(LU_PrimPacket& p, const Projected& s, bool no_kick) {
  // Even for a vertex inside the window, a w of 2048.0 converts to 32768, which is 0x8000, so w
  // from 2048 up to just under 4096 also holds back the kick.
  const u32 w = no_kick ? kLuNoKick : static_cast<u32>(fix4(s.w));
  p.Put(static_cast<u32>(fix4(s.x)), static_cast<u32>(fix4(s.y)), static_cast<u32>(fix4(s.z)), w);
}

// The matrices of one call.
struct Frame {
  float proj[4][4];
  float billboard[4][4];
  bool on_billboard = false;
};

void cameraMatrix(float out[4][4], float ref_mat[4][4]) {
  // ref_mat is optional. When given, it acts on a point before the camera does.
  if (ref_mat)
    sceVu0MulMatrix(out, qedb.camera.mat, ref_mat);
  else
    sceVu0CopyMatrix(out, qedb.camera.mat);
}

Frame frameMatrices(ElemStatus flag, float ref_mat[4][4]) {
  Frame f;
  alignas(16) float cmat[4][4];
  cameraMatrix(cmat, ref_mat);
  // Row 3 is the translation. It has to be cleared here, before the product with the screen matrix
  // mixes it into the other terms; the camera's rotation stays in effect.
  if (flag & kElemCamTransDisable) {
    cmat[3][0] = cmat[3][1] = cmat[3][2] = 0.0f;
    cmat[3][3] = 1.0f;
  }
  // In billboard mode the camera is kept out of proj. calcPosition applies it to the particle's
  // centre alone, and the corners are added afterwards in camera space, so they do not turn with
  // the camera. The billboard matrix is filled in only on this path.
  if (flag & kElemOnBillboard) {
    f.on_billboard = true;
    std::memcpy(f.proj, qedb.screen.mat, sizeof f.proj);
    std::memcpy(f.billboard, cmat, sizeof f.billboard);
  } else {
    sceVu0MulMatrix(f.proj, qedb.screen.mat, cmat);
  }
  return f;
}

// The random triple: 18 steps, keeping steps 6, 12 and 18.
void nextTriple(float r[3]) {
  // Steps 5, 11 and 17, counted from 0, land in r[0], r[1] and r[2]. The discarded draws count
  // too, because they set where the next triple starts.
  for (int i = 0; i < 18; ++i) {
    const float v = VuRand();
    if (i % 6 == 5) r[i / 6] = v;
  }
}

// The vertex list's count and vertices (16-byte header, then x, y, z, w per vertex).
int vtxNum(QeResource* res) {
  // The stored count is limited to what the data can hold: a header saying 10 in an 80-byte
  // resource yields (80 - 16) / 16 = 4. A null or too short resource and a negative count yield 0.
  if (!res) return 0;
  const u32 bytes = res->GetDataSize();
  if (bytes < 16) return 0;
  const s32 n = le::loadS32(static_cast<const u8*>(res->GetData()));
  const s32 fit = static_cast<s32>((bytes - 16) / 16);
  return n < 0 ? 0 : n < fit ? n : fit;
}
// Does no checks of its own: res must be non-null and i below vtxNum(res).
void vtxAt(QeResource* res, int i, float out[4]) {
  const u8* p = static_cast<const u8*>(res->GetData()) + 16 + 16 * i;
  for (int k = 0; k < 4; ++k) out[k] = le::loadF32(p + 4 * k);
}

float norm3(const float v[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// The position shared by both forms: P = base + off + (velocity + explode dir) t + t^2/2
// gravity + t^2/2 (accele - 1) dir, dir the unit off (zero for a zero off).
void motion(const VuParticleInfo& info, const float mat[4][4], const float off[3], float P[4]) {
  // For off = (3, 0, 4) the length is 5 and dir is (0.6, 0, 0.8). With t = 10 and explode = 2, dir
  // adds 12 in x and 16 in z, and h is 50. An accele of 1 cancels the last term.
  const float len = norm3(off);
  float dir[3] = {0, 0, 0};
  if (len > 0.0f)
    for (int k = 0; k < 3; ++k) dir[k] = off[k] / len;
  const float t = static_cast<float>(info.t), h = 0.5f * t * t;
  for (int k = 0; k < 3; ++k)
    P[k] = mat[3][k] + off[k] + (info.velocity[k] + info.explode * dir[k]) * t + h * info.gravity[k] +
           h * (info.accele - 1.0f) * dir[k];
  P[3] = 1.0f;
}

// One particle of the sprite, line and distortion drawers; advances the triple.
void calcPosition(const VuParticleInfo& info, const float mat[4][4], const Frame& f, float rnd[3], int gen_no,
                  float P[4]) {
  float r[3];
  // Centres the draw on 1.5, so values from 1 to 2 span -range to +range. A draw of 1.75 with
  // range 4 and scale 1 gives 0.25 * 8 = 2.
  for (int k = 0; k < 3; ++k) r[k] = (rnd[k] - 1.5f) * (2.0f * info.range) * info.range_scale[k];
  // The next particle's triple is drawn here, ahead of the vertex step below. Swapping the two
  // would change both results.
  nextTriple(rnd);
  motion(info, mat, r, P);
  if (const int n = vtxNum(info.vtx_res); n > 0) {
    int idx = gen_no;
    // A draw of 1.5 with n = 8 picks vertex 4. A product that reaches n falls back to vertex 0 on
    // the next line.
    if (info.generated_num < 0) idx = static_cast<int>((VuRand() - 1.0f) * static_cast<float>(n));
    if (idx < 0 || idx >= n) idx = 0;
    float v[4];
    vtxAt(info.vtx_res, idx, v);
    // The vertex is added after the motion, so it shifts the path without affecting the explode
    // direction, which depends on the random offset only.
    for (int k = 0; k < 3; ++k) P[k] += v[k];
  } else if (info.vtx_res && info.generated_num < 0) {
    VuRand();  // the step is drawn whether or not the list has vertices
  }
  if (f.on_billboard) {
    float b[4];
    apply(b, f.billboard, P);
    std::memcpy(P, b, sizeof b);
  }
}

// The model point through mat's rotation rows, plus P.
void placePoint(const float mat[4][4], const float P[4], float x, float y, float z, float out[4]) {
  // Row 3 of mat is left out because motion has already started P from it; adding it again would
  // double the translation.
  for (int k = 0; k < 3; ++k) out[k] = x * mat[0][k] + y * mat[1][k] + z * mat[2][k] + P[k];
  out[3] = 1.0f;
}

// The start of a call: generator seeded, paths waited for, the ring taken.
void beginRing() {
  LU_WaitPath("lu_vuparticle", __LINE__);
  LU_GifRingBegin();
}

u32 readTimer() { return console::ee::readT0Count(); }
// The difference is masked to 16 bits so that a wrap between the readings does no harm: from
// 0xFFF0 to 0x0010 counts 0x20 ticks.
void addTime(u32 start) { VuParticleCalcTime += static_cast<s32>((readTimer() - start) & 0xFFFF); }

u32 byteOf(u32 c, int i) { return (c >> (8 * i)) & 0xFF; }

}  // namespace

void ShapeAnm::DrawVuParticle(u32 flag, float mat[4][4], float ref_mat[4][4], VuParticleInfo& info, int no,
                              unsigned int color, u64 alpha, float w_offset) {
  const Window& win = kWindow;
  const u32 start = readTimer();
  VuRandInit(info.rand_seed);
  int cell_num = 0;
  const u8* cells = Cells(no, &cell_num);  // null for no outside the list (negative included)
  QeTexInfoRes* tex = Texture();
  // Leaves before the ring is taken, so there is no LU_GifRingEnd to match.
  if (!cells || !tex) return;
  tex->Send(1);
  beginRing();
  Halves h;
  LU_PrimPacket& first = h.P();
  first.Tag(adTag(6));
  first.AD(lu_reg::RGBAQ, color);
  first.AD(lu_reg::ALPHA_1, alpha);
  first.AD(lu_reg::ZBUF_1, zbuf(1));
  first.AD(lu_reg::TEXA, kTexa);
  first.AD(lu_reg::TEST_1, kTestGreater);
  first.AD(lu_reg::CLAMP_1, 0);
  h.Kick();

  const Frame f = frameMatrices(flag, ref_mat);
  // Cell colours times color, once for the shape.
  u32 cols[32][4];
  const int n_cols = cell_num < 32 ? cell_num : 32;
  // 0x80 stands for full strength: 0x80 * 0x40 >> 7 is 0x40. The table holds 32 cells, and later
  // cells reuse entry 31.
  for (int c = 0; c < n_cols; ++c)
    for (int k = 0; k < 4; ++k)
      cols[c][k] = (byteOf(le::load32(cells + c * kCellBytes + 48), k) * byteOf(color, k)) >> 7;

  float rnd[3];
  nextTriple(rnd);
  const int vn = vtxNum(info.vtx_res);
  // Each burst continues in the vertex list where the previous one stopped. With generated_num 3,
  // howmany 4 and 8 vertices it starts at 15 % 8 = 7 and goes on with 0, 1, 2, 3. The 64-bit
  // product cannot overflow.
  int gen_no = vn > 0 ? static_cast<int>((static_cast<s64>(info.generated_num) * (info.howmany + 1)) % vn) : 0;
  if (gen_no < 0) gen_no += vn;
  // Two tags, one colour write and two quadwords for each of four corners: 2 + 1 + 8. It has to
  // change together with the cell's packing below.
  constexpr u32 kCellQwords = 11;
  for (int j = 0; j <= info.howmany; ++j) {
    float P[4];
    calcPosition(info, mat, f, rnd, gen_no, P);
    if (vn > 0 && ++gen_no >= vn) gen_no = 0;
    for (int c = 0; c < cell_num; ++c) {
      // A shape of many cells kicks the half before a cell that would not fit.
      if (h.P().Room() < kCellQwords) h.Kick();
      LU_PrimPacket& p = h.P();
      const u8* cell = cells + static_cast<std::size_t>(c) * kCellBytes;
      p.Tag(adTag(1, false));
      const u32* cc = cols[c < 32 ? c : 31];
      p.AD(lu_reg::RGBAQ, u64{cc[0]} | u64{cc[1]} << 8 | u64{cc[2]} << 16 | u64{cc[3]} << 24);
      p.Tag(sceGifTag::make(4, true, true, kPrimSprite, SCE_GIF_PACKED, 2,
                            lu_gif::regList({lu_reg::UV, lu_reg::XYZF2})));
      PrimKick kick(3);
      for (int k = 0; k < 4; ++k) {
        const u8* v = cell + k * kCornerBytes;
        float V[4];
        placePoint(mat, P, static_cast<float>(le::loadS32(v)) / 16.0f, static_cast<float>(le::loadS32(v + 4)) / 16.0f,
                   0.0f, V);
        const Projected s = project(f.proj, V, w_offset, win);
        const u32 uv = le::load32(v + 8);
        // The low half is u and the high half v, in whole texels; UV wants 4 fraction bits, so
        // texel 5 is written as 80.
        p.Put((uv & 0xFFFF) * 16, (uv >> 16) * 16, 0u, 0u);
        putXYZF2(p, s, kick.Suppress(s.outside));
      }
    }
    if ((j + 1) % 5 == 0) h.Kick();
  }
  h.Close(lu_reg::ZBUF_1, zbuf(0), lu_reg::ALPHA_1, kAlphaAdditive);
  LU_GifRingEnd();
  addTime(start);
}

void LU_DrawVuLineParticle(ElemStatus flag, float mat[4][4], float ref_mat[4][4], VuParticleInfo& info,
                           unsigned int color0, unsigned int color1, u64 alpha, float w_offset, float len,
                           unsigned int base_col) {
  const u32 start = readTimer();
  VuRandInit(info.rand_seed);
  beginRing();
  Halves h;
  LU_PrimPacket& first = h.P();
  first.Tag(adTag(4));
  first.AD(lu_reg::ALPHA_1, alpha);
  first.AD(lu_reg::ZBUF_1, zbuf(1));
  first.AD(lu_reg::TEXA, kTexa);
  first.AD(lu_reg::TEST_1, kTestGreater);
  h.Kick();
  const Frame f = frameMatrices(flag, ref_mat);
  float cols[2][4];
  for (int k = 0; k < 4; ++k) {
    // 0x80 in base_col leaves a colour byte unchanged, and 0x40 halves it.
    const float b = static_cast<float>(byteOf(base_col, k)) / 128.0f;
    cols[0][k] = static_cast<float>(byteOf(color0, k)) * b;
    cols[1][k] = static_cast<float>(byteOf(color1, k)) * b;
  }
  float rnd[3];
  nextTriple(rnd);
  for (int j = 0; j <= info.howmany; ++j) {
    float P[4];
    // With gen_no 0 and a generated_num of zero or more, every line starts from vertex 0 of the
    // list.
    calcPosition(info, mat, f, rnd, 0, P);
    LU_PrimPacket& p = h.P();
    p.Tag(sceGifTag::make(2, true, true, kPrimLine, SCE_GIF_PACKED, 2,
                          lu_gif::regList({lu_reg::RGBAQ, lu_reg::XYZF2})));
    PrimKick kick(1);
    for (int e = 0; e < 2; ++e) {
      float V[4];
      // The line runs from the particle's centre to len along mat's y row, so mat's rotation and
      // scale shape it.
      placePoint(mat, P, 0.0f, e ? len : 0.0f, 0.0f, V);
      const Projected s = project(f.proj, V, w_offset, kWindow);
      p.Put(static_cast<u32>(vu::ftoi(cols[e][0], 0)), static_cast<u32>(vu::ftoi(cols[e][1], 0)),
            static_cast<u32>(vu::ftoi(cols[e][2], 0)), static_cast<u32>(vu::ftoi(cols[e][3], 0)));
      putXYZF2(p, s, kick.Suppress(s.outside));
    }
    // A line takes 5 quadwords, so ten take 50 and fit a half without a Room() check.
    if ((j + 1) % 10 == 0) h.Kick();
  }
  h.Close(lu_reg::ZBUF_1, zbuf(0), lu_reg::ALPHA_1, kAlphaAdditive);
  LU_GifRingEnd();
  addTime(start);
}

void LU_DrawVuDistortionParticle(ElemStatus flag, float mat[4][4], float ref_mat[4][4], VuParticleInfo& info,
                                 unsigned int col, float distortion_amount, float w_ofs) {
  const u32 start = readTimer();
  VuRandInit(info.rand_seed);
  beginRing();
  const QeVMem& fb = QeVMem::frame_0;
  const u32 w = fb.w, hgt = fb.h;
  // The frame buffer itself is the texture, described as 512 by 512 (tw and th are 9), which is
  // why the coordinates below are divided by 512. The region clamp keeps samples within the real
  // width and height.
  const u64 tex0 = console::gs::Tex0{.tbp0 = static_cast<u32>(fb.BlockAddr()), .tbw = w / 64, .tw = 9, .th = 9}
                       .pack();  // PSMCT32, TCC 0, MODULATE
  const u64 clamp = console::gs::Clamp{.wms = console::gs::WM_REGION_CLAMP, .wmt = console::gs::WM_REGION_CLAMP,
                                       .maxu = w ? w - 1 : 0, .maxv = hgt ? hgt - 1 : 0}
                        .pack();
  Halves h;
  LU_PrimPacket& first = h.P();
  first.Tag(adTag(4));
  first.AD(lu_reg::ALPHA_1, kAlphaNormal);
  first.AD(lu_reg::TEX0_1, tex0);
  first.AD(lu_reg::TEST_1, kTestDistortion);
  first.AD(lu_reg::CLAMP_1, clamp);
  h.Kick();
  const Frame f = frameMatrices(flag, ref_mat);
  // The centre comes first, then the rim; the last corner repeats the second entry to close the
  // diamond.
  static const float kModel[6][2] = {{0, 0}, {0, -1}, {-1, 0}, {0, 1}, {1, 0}, {0, -1}};
  float rnd[3];
  nextTriple(rnd);
  for (int j = 0; j <= info.howmany; ++j) {
    float P[4];
    calcPosition(info, mat, f, rnd, 0, P);
    LU_PrimPacket& p = h.P();
    p.Tag(sceGifTag::make(6, true, true, kPrimDistortion, SCE_GIF_PACKED, 3,
                          lu_gif::regList({lu_reg::ST, lu_reg::RGBAQ, lu_reg::XYZF2})));
    PrimKick kick(2);
    for (int i = 0; i < 6; ++i) {
      float V[4], D[4];
      placePoint(mat, P, kModel[i][0], kModel[i][1], 0.0f, V);
      placePoint(mat, P, kModel[i][0] + distortion_amount, kModel[i][1] + distortion_amount, 0.0f, D);
      const Projected s = project(f.proj, V, w_ofs, kDistortionWindow);
      float sd[4];
      apply(sd, f.proj, D);
      // The shifted point is divided by the q of the unshifted corner, so both share one
      // perspective. Screen centre 2048 maps to the middle of the picture: for w = 640, (2048 +
      // 320 - 2048) / 512 = 0.625.
      const float xd = sd[0] * s.q, yd = sd[1] * s.q;
      const float st[2] = {(xd + static_cast<float>(w / 2) - 2048.0f) / 512.0f,
                           (yd + static_cast<float>(hgt / 2) - 2048.0f) / 512.0f};
      p.Put(std::bit_cast<u32>(st[0]), std::bit_cast<u32>(st[1]), std::bit_cast<u32>(1.0f), 0u);
      // Only the centre carries alpha, so the distortion fades to nothing at the rim.
      p.Put(byteOf(col, 0), byteOf(col, 1), byteOf(col, 2), i == 0 ? byteOf(col, 3) : 0u);
      putXYZF2(p, s, kick.Suppress(s.outside));
    }
    if ((j + 1) % 10 == 0) h.Kick();
  }
  h.Close(lu_reg::TEST_1, kTestClosing, lu_reg::ALPHA_1, kAlphaAdditive);
  LU_GifRingEnd();
  addTime(start);
}

void LU_DrawVuTriParticle(ElemStatus, float mat[4][4], float[4][4], VuParticleInfo& info, unsigned int col,
                          const LU_TriParticleList* tri_list, u64 alpha, float) {
  if (!tri_list) return;
  VuRandInit(info.rand_seed);
  if (tri_list->send_texture) tri_list->send_texture(tri_list->obj);
  beginRing();
  Halves h;
  LU_PrimPacket& first = h.P();
  first.Tag(adTag(5));
  first.AD(lu_reg::ALPHA_1, alpha);
  first.AD(lu_reg::ZBUF_1, zbuf(1));
  first.AD(lu_reg::TEXA, kTexa);
  first.AD(lu_reg::TEST_1, kTestGreater);
  first.AD(lu_reg::CLAMP_1, 0);
  h.Kick();
  // Always the display's camera, with the translation rule; never a billboard.
  alignas(16) float cmat[4][4], proj[4][4];
  sceVu0CopyMatrix(cmat, qedb.camera.mat);
  sceVu0MulMatrix(proj, qedb.screen.mat, cmat);
  // A missing poly_list counts as zero triangles; the setup and closing packets still go out.
  const int n = tri_list->poly_list ? tri_list->poly_num : 0;
  for (int j = 0; j < n; ++j) {
    const LU_TriParticle& t = tri_list->poly_list[j];
    float P[4];
    // The triangle's centre serves as the start offset, so pieces fly outward from the object's
    // origin and a piece centred on it gets no direction.
    motion(info, mat, t.center, P);
    LU_PrimPacket& p = h.P();
    if (t.tex_res) {
      p.Tag(adTag(2));
      p.AD(lu_reg::TEX0_1, QeAnmTex0(t.tex_res));
      p.AD(lu_reg::TEXFLUSH, 0);
    }
    p.Tag(sceGifTag::make(3, true, true, kPrimTriangle, SCE_GIF_PACKED, 3,
                          lu_gif::regList({lu_reg::ST, lu_reg::RGBAQ, lu_reg::XYZF2})));
    PrimKick kick(2);
    for (int i = 0; i < 3; ++i) {
      float V[4];
      placePoint(mat, P, t.vtx[i][0], t.vtx[i][1], t.vtx[i][2], V);
      const Projected s = project(proj, V, 0.0f, kWindow);
      // 0x8040 means s = 0x40 / 256 = 0.25 and t = 0x80 / 256 = 0.5. Both are multiplied by q
      // below so that the GS can divide by it per pixel for correct perspective.
      const float sv = static_cast<float>(t.st[i] & 0xFF) / 256.0f, tv = static_cast<float>(t.st[i] >> 8) / 256.0f;
      p.Put(std::bit_cast<u32>(sv * s.q), std::bit_cast<u32>(tv * s.q), std::bit_cast<u32>(s.q), 0u);
      u32 rgba[4];
      for (int k = 0; k < 4; ++k)
        rgba[k] = static_cast<u32>(static_cast<float>(byteOf(t.col[i], k)) *
                                   (static_cast<float>(byteOf(col, k)) / 128.0f));
      p.Put(rgba[0], rgba[1], rgba[2], rgba[3]);
      putXYZF2(p, s, kick.Suppress(s.outside));
    }
    if ((j + 1) % 5 == 0) h.Kick();
  }
  h.Close(lu_reg::ZBUF_1, zbuf(0), lu_reg::ALPHA_1, kAlphaAdditive);
  LU_GifRingEnd();
}
