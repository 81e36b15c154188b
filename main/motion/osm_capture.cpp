/*
 * Rebuilds a skinned part's strips on the CPU, sends them out as GIF packets, and turns triangles
 * that lie in a requested region into separate polygon records. Capture leads to
 * CaptureDisplayList, which walks the display lists and, for each vertex, picks matrices into
 * g_regs and then blends position and normal with them. MakeGifPacket writes the strip's quadwords
 * into the scratchpad, and Disintegrate then edits that same buffer before it is sent. Triangles
 * are known by their running number in flags->count, so a flag fits its triangle only if count
 * starts from the same value and parts are captured in the same order.
 */
#include "main/motion/osm_capture.h"

#include <bit>
#include <cmath>
#include <new>
#include <cstring>

#include "console/bytes/bytes.h"
#include "console/dma/dma.h"
#include "console/ee/ee.h"
#include "console/gs/packets.h"
#include "main/core/mcb.h"
#include "main/motion/cloth.h"
#include "main/motion/osm.h"
#include "main/motion/pa_object.h"
#include "main/motion/skd.h"
#include "main/render/chain.h"

// ---- The records ---------------------------------------------------------------------------

DisintegrationReq* DisintegrationReq::Create() {
  // The object is built in a QeGetMem block, so it goes back through QeFreeMem and not delete.
  // Null when no block could be had.
  void* p = QeGetMem(sizeof(DisintegrationReq), MEM_WORK, "DisintegrationReq");
  return p ? new (p) DisintegrationReq : nullptr;
}

// On success the list takes over the request, since ClearReq frees it; on 0 (list full) it still
// belongs to the caller.
int DisintegratedInfo::AddReq(DisintegrationReq* r) {
  if (req_num >= kMaxReq) return 0;
  req[req_num++] = r;
  return 1;
}

// Frees the blocks without running a destructor, so DisintegrationReq must not gain members that
// need one.
void DisintegratedInfo::ClearReq() {
  for (int i = req_num - 1; i >= 0; --i) {
    if (req[i]) QeFreeMem(req[i]);
    req[i] = nullptr;
  }
  req_num = 0;
}

// Gives the masked bit, not 0 or 1: number 10 tests mask 4 of byte 1 and returns 4 when set.
// Numbers outside the list read as not set.
int DisintegratedInfo::ReadFlag(int no) const {
  if (!flag_list || no < 0 || no >= flag_num) return 0;
  return flag_list[no / 8] & (1 << (no % 8));
}

void DisintegratedInfo::SetFlag(int no) {
  if (!flag_list || no < 0 || no >= flag_num) return;
  flag_list[no / 8] = static_cast<u8>(flag_list[no / 8] | (1 << (no % 8)));
}

// The old list goes first, and flag_num is set only once the new one exists, so a failure leaves
// an empty list that ReadFlag and SetFlag ignore. The extra byte covers a partial last byte and
// keeps the size above zero: 20 flags take 3 bytes, 0 flags take 1. flags->count is left as it
// was.
int DisintegratedInfo::InitList(int num) {
  DeleteList();
  if (num < 0) num = 0;
  const u32 bytes = static_cast<u32>(num) / 8 + 1;
  flag_list = static_cast<u8*>(QeGetMem(bytes, MEM_WORK, "DisintegratedFlag"));
  if (!flag_list) return 0;
  std::memset(flag_list, 0, bytes);
  flag_num = num;
  return 1;
}

void DisintegratedInfo::DeleteList() {
  if (flag_list) QeFreeMem(flag_list);
  flag_list = nullptr;
  flag_num = 0;
}

// ---- GIF data ------------------------------------------------------------------------------

namespace {

// The unit's float-to-integer conversion: truncation, saturating at the 32-bit limits.
inline s32 ftoi(float f) {
  // NaN becomes 0. The range tests must come before the cast, because casting an out-of-range
  // float is undefined in C++.
  if (!(f == f)) return 0;
  if (f >= 2147483647.0f) return 0x7FFFFFFF;
  if (f <= -2147483648.0f) return static_cast<s32>(0x80000000u);
  return static_cast<s32>(f);
}
inline u32 fbits(float f) { return std::bit_cast<u32>(f); }

// In a packed XYZF2 quadword this bit of the last word puts the vertex in the GS queue without
// drawing a primitive.
constexpr u32 kAdc = 0x8000;

}  // namespace

// Writes three quadwords per vertex, in the order of kStrRegs: texture coordinates with Q, colour,
// then position with fog. buf must therefore hold 3 * num quadwords.
void MakeGifPacket(int num, u32 (*buf)[4], const u16* st, const float (*vtx)[4], const float (*norm)[4],
                   const float (*ws)[4], const float (*ll)[4], const float (*lc)[4], const float* col) {
  // One fog value serves the whole strip. At 0.01 or below every vertex counts as outside, so
  // nothing of the strip is drawn.
  const float fog = ll[3][3];
  int outside_run = 0;  // vertices since the last one outside, up to 4
  bool seen_outside = false;
  for (int i = 0; i < num; ++i) {
    const float* v = vtx[i];
    float p[4];
    for (int j = 0; j < 4; ++j) p[j] = v[0] * ws[0][j] + v[1] * ws[1][j] + v[2] * ws[2][j] + v[3] * ws[3][j];
    const float q = 1.0f / p[3];
    const float* n = norm[i];
    float l[4];
    for (int j = 0; j < 4; ++j) {
      // Negative light is cut to zero per light, so a light behind the surface does not darken the
      // others.
      const float d = n[0] * ll[0][j] + n[1] * ll[1][j] + n[2] * ll[2][j];
      l[j] = d > 0.0f ? d : 0.0f;
    }
    u32* o = buf[3 * i];
    // The low byte is s and the high byte t, in 1/256 steps: 0x4080 gives s 0.5 and t 0.25. Both
    // are multiplied by q because the GS divides by Q again for perspective.
    const float s = static_cast<float>(st[i] & 0xFF) / 256.0f;
    const float t = static_cast<float>(st[i] >> 8) / 256.0f;
    o[0] = fbits(s * q);
    o[1] = fbits(t * q);
    o[2] = fbits(q);
    o[3] = 0;
    u32* c = buf[3 * i + 1];
    for (int j = 0; j < 4; ++j) {
      // Rows 0 to 2 of lc weight the three lights; row 3 is added whatever the normal.
      const float cj = l[0] * lc[0][j] + l[1] * lc[1][j] + l[2] * lc[2][j] + lc[3][j];
      const float x = col[j] * cj;
      c[j] = static_cast<u32>(ftoi(x < 255.0f ? x : 255.0f));
    }
    const float x = p[0] * q, y = p[1] * q, z = p[2] * q;
    const bool out = x <= 0.0f || y <= 0.0f || x >= 4095.0f || y >= 4095.0f || fog <= 0.01f;
    if (out) {
      seen_outside = true;
      outside_run = 0;
    } else if (seen_outside) {
      ++outside_run;
    }
    // Holds back the outside vertex and the next three inside ones. With vertex 5 outside, 5 to 8
    // carry the bit and 9 draws again; vertices before the first outside one are not affected.
    const bool no_kick = seen_outside && outside_run <= 3;
    u32* xyz = buf[3 * i + 2];
    // Screen positions are fixed point with four fraction bits: 100.5 becomes 1608. Z and fog also
    // sit four bits up in their words, hence the same factor.
    xyz[0] = static_cast<u32>(ftoi(x * 16.0f));
    xyz[1] = static_cast<u32>(ftoi(y * 16.0f));
    xyz[2] = static_cast<u32>(ftoi(z * 16.0f));
    // The mask keeps fog out of bit 15, which belongs to kAdc.
    xyz[3] = (static_cast<u32>(ftoi(fog * 16.0f)) & 0x7FFF) | (no_kick ? kAdc : 0);
  }
}

// ---- The part's capture --------------------------------------------------------------------

namespace {

constexpr int kMaxStrip = PaOSM::kMaxStripVtx;
// Half of the 16 KB scratchpad, 512 quadwords. The largest packet, 32 vertices with both sides of
// a half model, takes 1 + 2 * (1 + 96) = 195.
constexpr u32 kHalfBytes = 0x2000;
constexpr u32 kSprBase = 0x70000000u;
constexpr u32 kDmaCnt = 0x10000000u, kDmaEnd = 0x70000000u;
namespace gsreg = console::gs::reg;
namespace gsgif = console::gs::gif;
constexpr u64 kPrimIip = 0x08, kPrimTme = 0x10, kPrimFge = 0x20;
constexpr u64 kStrRegs = gsgif::regList({gsreg::ST, gsreg::RGBAQ, gsreg::XYZF2});

// The skinning matrices the vertex being captured uses (the vector unit's registers):
// first and second element, and for a half model the mirrored vertex's pair.
struct BlendRegs {
  const float (*m[4])[4] = {};
  int nbelem = 1;
};
// Shared by the two vertex methods: nbelem is set once per part, the matrices once per vertex. The
// pointers lead into the caller's eref, so captures must not overlap.
BlendRegs g_regs;

// A packet in one half of the scratchpad: quadword 0 is its DMA tag.
class HalfPacket {
 public:
  explicit HalfPacket(int half) : half_(half) {
    base_ = ee::scratchpad() ? reinterpret_cast<u32(*)[4]>(ee::scratchpad() + kHalfBytes * half) : nullptr;
  }
  bool ok() const { return base_ != nullptr; }
  u32 (*at(u32 q))[4] { return base_ + q; }
  // Does not check for the end of the half; callers must stay within its 512 quadwords.
  void put(u32 w0, u32 w1, u32 w2, u32 w3) {
    u32* o = base_[used_++];
    o[0] = w0;
    o[1] = w1;
    o[2] = w2;
    o[3] = w3;
  }
  void put64(u64 lo, u64 hi) {
    put(static_cast<u32>(lo), static_cast<u32>(lo >> 32), static_cast<u32>(hi), static_cast<u32>(hi >> 32));
  }
  u32 used() const { return used_; }
  // Counts quadwords that the caller fills directly through at(), so that send() includes them.
  void reserve(u32 q) { used_ += q; }
  // Closes with a cnt tag over what follows and sends it through the FIFO.
  void send() {
    u32* tag = base_[0];
    // The tag's count leaves out the tag itself, while the transfer below includes it: 195 used
    // gives 194 here.
    tag[0] = kDmaCnt | (used_ - 1);
    tag[1] = tag[2] = tag[3] = 0;
    PaKickSourceChannel(kSprBase + kHalfBytes * static_cast<u32>(half_), used_, 1);
  }
  // Sends one quadword: the "end" tag that stops the drain.
  void sendEnd() {
    u32* tag = base_[0];
    tag[0] = kDmaEnd;
    tag[1] = tag[2] = tag[3] = 0;
    PaKickSourceChannel(kSprBase + kHalfBytes * static_cast<u32>(half_), 1, 1);
  }

 private:
  int half_;
  u32 (*base_)[4] = nullptr;
  u32 used_ = 1;
};

}  // namespace

void PaOSM::Capture(PaElemRef* eref, PaObjectDrawInfo* info, DisintegratedInfo* flags, float (*imat)[4],
                    DisintegratedTriList* poly_list) {
  // Cloth parts are neither drawn nor captured while the character comes apart.
  PaModelHd* hd = GetModelHd();
  if (hd && hd->IsOsm()) CaptureDisplayList(eref, info, flags, imat, poly_list);
}

// The vertex's fourth half-word names its two elements, low byte first: 0x0503 means elements 3
// and 5. The upper half of st names the mirrored vertex's pair in the same way.
void PaOSM::CaptureLoadBlendMatrix(PaElemRef* eref, const s16* vtx, u32 st) {
  const u32 pair = le::load16(reinterpret_cast<const u8*>(vtx) + 6);
  const int e[4] = {static_cast<int>(pair & 0xFF), static_cast<int>(pair >> 8), static_cast<int>(st >> 16 & 0xFF),
                    static_cast<int>(st >> 24)};
  // An element the skeleton does not have reads as element 0.
  for (int i = 0; i < 4; ++i) g_regs.m[i] = eref[e[i] < g_regs.nbelem ? e[i] : 0].ma.mat;
}

// Needs CaptureLoadBlendMatrix to have run for this same vertex. vbuf1 and nbuf1 are written only
// for a half model.
void PaOSM::CaptureBlendVertex(const s16* vtx, const s8* norm, float* vbuf0, float* vbuf1, float* nbuf0,
                               float* nbuf1) {
  PaModelHd* hd = GetModelHd();
  const u8* vb = reinterpret_cast<const u8*>(vtx);
  const u8* nb = reinterpret_cast<const u8*>(norm);
  const float p[3] = {static_cast<float>(le::loadS16(vb)) * hd->GetScale(0),
                      static_cast<float>(le::loadS16(vb + 2)) * hd->GetScale(1),
                      static_cast<float>(le::loadS16(vb + 4)) * hd->GetScale(2)};
  const float n[3] = {static_cast<float>(le::loadS8(nb)) / 127.0f, static_cast<float>(le::loadS8(nb + 1)) / 127.0f,
                      static_cast<float>(le::loadS8(nb + 2)) / 127.0f};
  // 127 takes the first matrix alone, 0 the second alone.
  const float w = static_cast<float>(le::load8(nb + 3)) / 127.0f;
  // sx = -1 mirrors the vertex in x before the matrices apply. Normals leave out the translation
  // row and are not brought back to unit length after blending.
  auto blend = [&](const float (*m1)[4], const float (*m2)[4], float sx, float* vo, float* no) {
    for (int j = 0; j < 4; ++j) {
      const float a = sx * p[0] * m1[0][j] + p[1] * m1[1][j] + p[2] * m1[2][j] + m1[3][j];
      const float b = sx * p[0] * m2[0][j] + p[1] * m2[1][j] + p[2] * m2[2][j] + m2[3][j];
      vo[j] = a * w + b * (1.0f - w);
      const float na = sx * n[0] * m1[0][j] + n[1] * m1[1][j] + n[2] * m1[2][j];
      const float nb2 = sx * n[0] * m2[0][j] + n[1] * m2[1][j] + n[2] * m2[2][j];
      no[j] = na * w + nb2 * (1.0f - w);
    }
    vo[3] = 1.0f;
  };
  blend(g_regs.m[0], g_regs.m[1], 1.0f, vbuf0, nbuf0);
  if (hd->GetIsHalf()) blend(g_regs.m[2], g_regs.m[3], -1.0f, vbuf1, nbuf1);
}

// Runs a three-vertex window over the strip. Each full window is one triangle: an already flagged
// one is hidden, one touching a region is copied to poly_list and flagged. Its hiding starts with
// the next capture that reaches the same number, so in this one it is still sent as before.
void PaOSM::Disintegrate(DisintegratedInfo* flags, float (*imat)[4], DisintegratedTriList* poly_list, int vnum,
                         const u16* st, const float (*vtx)[4], u32 (*buf)[4], int prim_type, int tex_no) {
  // One vertex within one request is enough. Type 1 is a box tested after transforming by imat,
  // with its limits included; type 2 is a sphere tested on the untransformed position, with its
  // radius in param[0][3] and the surface excluded.
  auto inside = [&](const float* v) {
    for (int r = 0; r < flags->req_num; ++r) {
      const DisintegrationReq* q = flags->req[r];
      if (!q) continue;
      if (q->type == 1) {
        float m[3];
        for (int j = 0; j < 3; ++j) m[j] = v[0] * imat[0][j] + v[1] * imat[1][j] + v[2] * imat[2][j] + v[3] * imat[3][j];
        bool in = true;
        for (int j = 0; j < 3; ++j) in = in && m[j] >= q->param[0][j] && m[j] <= q->param[1][j];
        if (in) return true;
      } else if (q->type == 2) {
        const float d[3] = {v[0] - q->param[0][0], v[1] - q->param[0][1], v[2] - q->param[0][2]};
        if (std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) < q->param[0][3]) return true;
      }
    }
    return false;
  };
  PaModelHd* hd = GetModelHd();
  QeTexInfoRes* tex = tex_no >= 0 ? hd->GetTexRes(tex_no) : nullptr;
  PaPoly3 win;
  u32 col[3] = {};
  int filled = 0;
  for (int i = 0; i < vnum; ++i) {
    // Slide the window by one vertex (a strip keeps the last two; a list starts over).
    if (filled == 3) {
      for (int k = 0; k < 2; ++k) {
        win.st[k] = win.st[k + 1];
        std::memcpy(win.vtx[k], win.vtx[k + 1], sizeof win.vtx[k]);
        col[k] = col[k + 1];
      }
      filled = 2;
    }
    win.st[filled] = st[i];
    std::memcpy(win.vtx[filled], vtx[i], sizeof win.vtx[filled]);
    // The colour is the lit result MakeGifPacket left in the vertex's second quadword, packed with
    // red in the low byte.
    const u32* rgba = buf[3 * i + 1];
    col[filled] = (rgba[0] & 0xFF) | (rgba[1] & 0xFF) << 8 | (rgba[2] & 0xFF) << 16 | (rgba[3] & 0xFF) << 24;
    if (++filled < 3) continue;
    const int t = flags->count;
    if (flags->ReadFlag(t)) {
      buf[3 * i + 2][3] |= kAdc;  // flown away: its last vertex does not kick
    } else if (t >= 0 && t < flags->flag_num && poly_list->poly_num < poly_list->poly_max &&
               (inside(win.vtx[0]) || inside(win.vtx[1]) || inside(win.vtx[2]))) {
      EfPolygon* p = poly_list->Poly(poly_list->poly_num++);
      // The vertices are stored relative to this very centre, so adding it back gives the original
      // position even though 0.333 is not exactly a third.
      for (int j = 0; j < 4; ++j) p->center[j] = (win.vtx[0][j] + win.vtx[1][j] + win.vtx[2][j]) * 0.333f;
      for (int k = 0; k < 3; ++k) {
        for (int j = 0; j < 4; ++j) p->vtx[k][j] = win.vtx[k][j] - p->center[j];
        p->st[k] = win.st[k];
        p->col[k] = col[k];
      }
      p->st[3] = 0;
      p->col[3] = 0;
      p->tex_res = tex;
      flags->SetFlag(t);
    }
    // Hidden and untouched triangles count too; otherwise later numbers would shift and flags
    // would land on other triangles.
    ++flags->count;
    // Type 3 is a triangle list, type 4 a strip: six vertices make two triangles in the first and
    // four in the second.
    if (prim_type == 3) filled = 0;
  }
}

void PaOSM::CaptureDisplayList(PaElemRef* eref, PaObjectDrawInfo* info, DisintegratedInfo* flags, float (*imat)[4],
                               DisintegratedTriList* poly_list) {
  PaModelHd* hd = GetModelHd();
  // All early exits come before PaSetMFIFO, so the FIFO is never taken without reaching
  // PaFreeMFIFO at the end.
  if (!hd || !eref || !info || !flags || !poly_list || !ee::scratchpad()) return;
  PaSKD* skd = info->object ? info->object->GetSkdp() : nullptr;
  // At least 1, so without a skeleton every vertex falls back to element 0. eref must hold this
  // many entries.
  g_regs.nbelem = skd && skd->GetNbElem() > 0 ? skd->GetNbElem() : 1;
  const bool half = hd->GetIsHalf() != 0;

  LU_WaitPath("osm_capture", __LINE__);
  PaSetMFIFO(1);
  int next_half = 0;
  // Packets alternate between the halves, so building one does not overwrite the one sent just
  // before it.
  auto packet = [&]() {
    HalfPacket p(next_half);
    next_half ^= 1;
    return p;
  };
  {
    HalfPacket p = packet();
    p.put64(sceGifTag::make(1, true, false, 0, SCE_GIF_PACKED, 1, 0).tag, gsgif::AD);
    p.put64(0x5030A, gsreg::TEST_1);
    p.send();
  }
  // One colour scale for every group of the part, from attribute group 0.
  const float k = 128.0f * static_cast<float>(hd->GetNbGroup() > 0 ? hd->GetAttr(0).light_power : 0) / 127.0f;
  const float scale[4] = {k, k, k, k};

  alignas(16) u16 stw[kMaxStrip];
  alignas(16) float v0[kMaxStrip][4], v1[kMaxStrip][4], n0[kMaxStrip][4], n1[kMaxStrip][4];
  const int lists = GetNbDispListHd();
  for (int li = 0; li < lists; ++li) {
    const PaOsmDispListHd dl = GetDispList(li);
    {
      HalfPacket p = packet();
      QeTexInfoRes* t = dl.texno >= 0 ? hd->GetTexRes(dl.texno) : nullptr;
      // A group number out of range counts as alpha 0.
      const u8 a = dl.grpno >= 0 && dl.grpno < hd->GetNbGroup() ? hd->GetAttr(dl.grpno).col[3] : 0;
      // The tag's loop count must match the register writes that follow: three with a texture, one
      // without.
      p.put64(sceGifTag::make(t ? 3 : 1, true, false, 0, SCE_GIF_PACKED, 1, 0).tag, gsgif::AD);
      p.put64(a ? 0x5030B : 0x5060A, gsreg::TEST_1);
      if (t) {
        p.put64(PaMakeTex0(t), gsreg::TEX0_1);
        p.put64(0, gsreg::TEXFLUSH);
      }
      p.send();
    }
    const u8* list = ee::ptr<u8>(dl.list, 16u * dl.qwc);
    if (!list) continue;
    u32 q = 1;  // the list's transfer quadword is not read
    // A strip of n vertices takes n + 5 quadwords, so with n = 10 the strip at quadword 1 is
    // followed by one at 16. The condition makes sure the tag can be read before n is known.
    while (q + 5 <= dl.qwc) {
      const u8* s = list + 16 * q;
      const u64 tag = le::load64(s + 16);
      const u32 n = static_cast<u32>(tag & 0x7FFF);
      const int type = static_cast<int>(tag >> 47 & 7);
      // Keeps n within the stack arrays and the strip within its list. A bad count gives up the
      // rest of this list, since the next strip's start depends on it; the other lists go on.
      if (n == 0 || n > static_cast<u32>(kMaxStrip) || q + n + 5 > dl.qwc) break;
      // Advanced before the type test, so skipping a strip still moves on to the next.
      q += n + 5;
      if (type != 3 && type != 4) continue;
      // Three streams follow one another, each with four unread bytes before the next: 4 bytes per
      // vertex of texture coordinates and mirrored elements, 4 of normal and weight, 8 of position
      // and elements.
      const u8* stl = s + 56;
      const u8* nl = s + 60 + 4 * n;
      const u8* vl = s + 64 + 8 * n;
      for (u32 i = 0; i < n; ++i) {
        const u32 stv = le::load32(stl + 4 * i);
        const auto* vp = reinterpret_cast<const s16*>(vl + 8 * i);
        CaptureLoadBlendMatrix(eref, vp, stv);
        CaptureBlendVertex(vp, reinterpret_cast<const s8*>(nl + 4 * i), v0[i], v1[i], n0[i], n1[i]);
        stw[i] = static_cast<u16>(stv);
      }
      HalfPacket p = packet();
      const u64 gif = sceGifTag::make(n, true, true, static_cast<u32>(type) | kPrimIip | kPrimTme | kPrimFge,
                                      SCE_GIF_PACKED, 3, 0).tag;
      // The mirrored side gets its own GIF tag in the same DMA packet and its own triangle
      // numbers: ten strip vertices use up 16 numbers in a half model.
      for (int side = 0; side < (half ? 2 : 1); ++side) {
        p.put64(gif, kStrRegs);
        u32 (*out)[4] = p.at(p.used());
        p.reserve(3 * n);
        const float (*pos)[4] = side ? v1 : v0;
        MakeGifPacket(static_cast<int>(n), out, stw, pos, side ? n1 : n0, info->ws->mat, info->ll->mat, info->lc->mat,
                      scale);
        // Must come after MakeGifPacket, whose colours it reads and whose last word it marks, and
        // before send().
        Disintegrate(flags, imat, poly_list, static_cast<int>(n), stw, pos, out, type, dl.texno);
      }
      p.send();
    }
  }
  packet().sendEnd();
  PaFreeMFIFO(1);
}
