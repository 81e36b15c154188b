/*
 * Draws the fading band that trails a moving object. A key file with two strands of positions is
 * checked and mapped by its resource; OnMove reads the keys that have come due, takes them to
 * world space, smooths them through a B-spline and stores the points in a ring, the newest at idx
 * - 1. VertexProc narrows and fades the stored points, and trim drops spent ones and sets
 * is_finish. OnDraw turns the ring into triangle strips, built in the scratchpad and sent over the
 * GIF channel, either plainly coloured or textured with a copy of the frame.
 */
#include "main/motion/afterimage.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "console/ee/ee.h"
#include "console/gs/packets.h"
#include "main/core/diag.h"
#include "main/motion/pa_object.h"
#include "console/dma/dma.h"
#include "console/vu0/vu0.h"
#include "main/core/mcb.h"
#include "main/render/chain.h"
#include "main/render/db.h"
#include "main/render/vmem.h"

// ---- PaAfb ------------------------------------------------------------------------------------

const char* PaAfb::Check(const u8* p, u32 size) {
  // The size test comes first because the later tests read the header. The result is null for a
  // sound block, otherwise the reason for refusing it.
  if (size < kHeaderSize) return "header cut short";
  // With the flag already set, Open() would skip the relocation and keys() would take the stored
  // offsets for addresses.
  if (le::load8(p + 28) != 0) return "stored as mapped";
  // The length is 64 bits wide, so adding an offset near the 32-bit limit below cannot wrap round
  // and pass the test.
  const u64 len = static_cast<u64>(le::load8(p)) * kKeySize;
  for (u32 off : {le::load32(p + 20), le::load32(p + 24)}) {
    if (off < kHeaderSize) return "keys overlap the header";
    if (off + len > size) return "keys run past the end";
  }
  return nullptr;
}

// Turns the two key offsets into addresses in place: with the block at 0x1000, offset 0x40 becomes
// 0x1040. The flag keeps a second call from adding the base twice.
void PaAfb::Open() {
  if (IsMapping()) return;
  const u32 base = ee::addr(bytes());
  le::store8(bytes() + 28, 1);
  le::store32(bytes() + 20, GetVtx1() + base);
  le::store32(bytes() + 24, GetVtx2() + base);
}

// Undoes Open() by subtracting the current base, so the block must still lie where it was when it
// was opened.
void PaAfb::Close() {
  if (!IsMapping()) return;
  const u32 base = ee::addr(bytes());
  le::store8(bytes() + 28, 0);
  le::store32(bytes() + 20, GetVtx1() - base);
  le::store32(bytes() + 24, GetVtx2() - base);
}

// Works in both states. A mapped address is first taken back to its distance from the block, then
// applied to the real pointer.
const u8* PaAfb::keys(u32 where) const {
  return IsMapping() ? bytes() + (where - ee::addr(bytes())) : bytes() + where;
}

// A key is three signed 16-bit values, each scaled by its axis: a stored 200 with scale 0.5 gives
// 100. For an index out of range, out still receives the point (0, 0, 0, 1) and the result is
// false.
bool PaAfb::vertex(u32 where, int i, float* out) const {
  out[0] = out[1] = out[2] = 0.0f;
  out[3] = 1.0f;
  if (i < 0 || i >= GetNbVtx()) return false;
  const u8* k = keys(where) + kKeySize * static_cast<u32>(i);
  for (int a = 0; a < 3; ++a) out[a] = static_cast<float>(le::loadS16(k + 2 * a)) * GetScale(a);
  return true;
}

// ---- QeAfbRes ---------------------------------------------------------------------------------

const QeRuntimeClass QeAfbRes::classQeAfbRes = {"QeAfbRes", sizeof(QeAfbRes), &QeResource::classQeResource};
const QeRuntimeClass* QeAfbRes::GetRuntimeClass() const { return &classQeAfbRes; }
static_assert(sizeof(QeAfbRes) <= kResObjectSpan);

// The data is checked on the first call only. Checking again later would refuse a sound block,
// since mapping sets the very flag that Check() rejects. A refusal is final and is reported once.
void QeAfbRes::Open() {
  if (state_ == kUnchecked) {
    if (const char* why = PaAfb::Check(static_cast<const u8*>(GetData()), GetDataSize())) {
      WarningPrintf("trail [%s] of %s refused: %s\n", GetNameStr(), GetFileName(), why);
      state_ = kRefused;
      return;
    }
    state_ = kChecked;
  }
  if (state_ == kChecked) GetAfb()->Open();
}

// A refused block was never mapped, so it is left untouched. The state stays kChecked, and the
// next Open() maps without a new check.
void QeAfbRes::Close() {
  if (state_ == kChecked) GetAfb()->Close();
}

// ---- PaAfterImage -----------------------------------------------------------------------------

float BSplineFunc(float t, float q0, float q1, float q2) {
  const float u = 1.0f - t;
  // The three weights add up to 1 for every t. The curve runs from the midpoint of q0 and q1 to
  // the midpoint of q1 and q2, so consecutive segments join: for 0, 10, 20 it gives 5 at t = 0, 10
  // at t = 0.5 and 15 at t = 1.
  return q0 * u * u * 0.5f + q1 * (0.5f + t * u) + q2 * t * t * 0.5f;
}

const QeRuntimeClass PaAfterImage::classPaAfterImage = {"PaAfterImage", sizeof(PaAfterImage),
                                                        &QeSortElem::classQeSortElem};
const QeRuntimeClass* PaAfterImage::GetRuntimeClass() const { return &classPaAfterImage; }

namespace {

// Four floats, or zeros when none are given.
void copy4(float* dst, const float* src) {
  for (int i = 0; i < 4; ++i) dst[i] = src ? src[i] : 0.0f;
}

// p (w 1) by the element matrix: the sum of p_i times row i; no matrix leaves it as it is.
void toWorld(const MATRIX* m, const float* p, float* out) {
  for (int j = 0; j < 4; ++j) out[j] = m ? p[0] * m->mat[0][j] + p[1] * m->mat[1][j] + p[2] * m->mat[2][j] + p[3] * m->mat[3][j] : p[j];
}

}  // namespace

PaAfterImage::PaAfterImage(PaObject* m) : master(m) {}

// Releases the resource's parent file, against the AddRef made in Init.
PaAfterImage::~PaAfterImage() {
  if (res) {
    if (QeResourceFile* f = res->GetParent()) f->Release();
    res = nullptr;
  }
}

// Empties the ring and the key window and takes a reference on the resource. Meant to run once per
// object, as an earlier resource would be replaced without a release. Null colour, fade or offset
// vectors count as zeros.
void PaAfterImage::Init(QeAfbRes* r, float spd, const float* col0, const float* col1_, const float* cvec0,
                        const float* cvec1, float pow0, float pow1, float wtframe, int is_dist,
                        const float* disofs) {
  is_finish = 0;
  rvtx_idx = idx = nbvtx = nbvtx_buf = 0;
  cur_frame = 0;
  speed = spd;
  res = r;
  wait_frame = wtframe;
  copy4(oCol, col0);
  copy4(iCol, col1_);
  copy4(oColVec, cvec0);
  copy4(iColVec, cvec1);
  oPow = pow0;
  iPow = pow1;
  isDistortion = is_dist;
  copy4(distortionOfs, disofs);
  if (res) res->AddRef();
}


// Writes at idx and steps it on, so a full ring loses its oldest point. Each new point starts with
// the full initial colours; only VertexProc fades them.
void PaAfterImage::addPoint(const float* p1, const float* p2) {
  for (int c = 0; c < 3; ++c) {
    v1[idx][c] = p1[c];
    v2[idx][c] = p2[c];
  }
  v1[idx][3] = v2[idx][3] = 1.0f;
  std::memcpy(col1[idx], oCol, sizeof oCol);
  std::memcpy(col2[idx], iCol, sizeof iCol);
  idx = (idx + 1) % kRing;
  if (nbvtx < kRing) ++nbvtx;
}

int PaAfterImage::OnMove() {
  PaAfb* afb = res ? res->GetAfb() : nullptr;
  if (!afb) {  // no resource, or one its open refused
    is_finish = 1;
    return 0;
  }
  cur_frame += speed * static_cast<float>(qedb.neck);
  // Frames between keys, counted at 30 per second: a 15 fps file gives 2. A rate of 0 is taken as
  // one key per frame.
  const float step = afb->GetFps() ? 30.0f / static_cast<float>(afb->GetFps()) : 1.0f;
  const int keys = afb->GetNbVtx();
  // Only keys the file holds can be due: once they are all read, every frame is an update.
  int due = 0;
  // With start frame 10, a step of 2 and cur_frame at 13, keys 0 (10) and 1 (12) are due and key 2
  // (14) is not.
  while (rvtx_idx + due < keys &&
         static_cast<float>(afb->GetStartFrame()) + static_cast<float>(rvtx_idx + due) * step <= cur_frame) {
    ++due;
  }
  // Without a master or its elements, the keys are used as they stand in the file.
  const MATRIX* elem0 = master && master->elempos ? &master->elempos[0].ma : nullptr;
  for (int k = 0; k < due; ++k) {
    float a[4], b[4];
    afb->GetVertex1(rvtx_idx, a);
    afb->GetVertex2(rvtx_idx, b);
    // The points are kept in world space, so the trail stays behind when the object moves on.
    toWorld(elem0, a, v1_buf[nbvtx_buf]);
    toWorld(elem0, b, v2_buf[nbvtx_buf]);
    ++nbvtx_buf;
    ++rvtx_idx;
    // A spline segment needs three keys, so the first two only fill the window.
    if (nbvtx_buf < 3) {
      if (nbvtx > 0) VertexProc();
      continue;
    }
    // The spline begins midway between the first two keys; this extra point makes the trail start
    // at the first key itself.
    if (nbvtx == 0) addPoint(v1_buf[0], v2_buf[0]);
    // t = 0 is left out because it repeats the end of the segment before.
    for (const float t : {0.25f, 0.5f, 0.75f, 1.0f}) {
      float p1[3], p2[3];
      for (int c = 0; c < 3; ++c) {
        p1[c] = BSplineFunc(t, v1_buf[0][c], v1_buf[1][c], v1_buf[2][c]);
        p2[c] = BSplineFunc(t, v2_buf[0][c], v2_buf[1][c], v2_buf[2][c]);
      }
      addPoint(p1, p2);
      // Stored points are aged once per added point, thus four times for each key that completes a
      // segment.
      VertexProc();
    }
    // Slides the window on by one key. The rows overlap, which is why memmove is needed.
    std::memmove(v1_buf[0], v1_buf[1], sizeof v1_buf[0] * 2);
    std::memmove(v2_buf[0], v2_buf[1], sizeof v2_buf[0] * 2);
    nbvtx_buf = 2;
  }
  // Frames without a new key still age the trail, so it dies out after the last key.
  if (due == 0 && nbvtx > 0) VertexProc();
  if (nbvtx > 0) trim();
  return 0;
}

namespace {

float width(const float* a, const float* b) {
  const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

void PaAfterImage::trim() {
  // Maps an age to a ring slot, 0 being the newest point. The second modulo keeps the result from
  // going negative: idx 0 and j 0 give kRing - 1.
  auto slot = [&](int j) { return ((idx - 1 - j) % kRing + kRing) % kRing; };
  int dead = 0;
  // Judges each pair of neighbouring points. A pair is spent when both ends have closed up, when
  // all four alphas are 0 or when no colour is left.
  for (int j = 0; j + 1 < nbvtx; ++j) {
    const int s = slot(j), o = slot(j + 1);
    const bool narrow = width(v1[s], v2[s]) < 0.005f && width(v1[o], v2[o]) < 0.005f;
    const bool clear = col1[s][3] + col2[s][3] + col1[o][3] + col2[o][3] <= 0.0f;
    float rgb = 0;
    for (int c = 0; c < 3; ++c) rgb += col1[s][c] + col2[s][c] + col1[o][c] + col2[o][c];
    if (narrow || clear || rgb <= 0.0f) ++dead;
  }
  // Spent pairs are only counted, and that many points are taken off the oldest end; idx and the
  // newest points stay. A trail of 5 points with all 4 pairs spent keeps 1 and finishes, since a
  // band needs two points.
  nbvtx -= dead;
  if (nbvtx < 2) is_finish = 1;
}

// One ageing step for every stored point: the strands move towards each other, then the colours
// fade.
void PaAfterImage::VertexProc() {
  for (int j = 0; j < nbvtx; ++j) {
    const int s = ((idx - 1 - j) % kRing + kRing) % kRing;
    float d[3];
    for (int c = 0; c < 3; ++c) d[c] = v1[s][c] - v2[s][c];
    const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // Points that already coincide have no direction to move in, and dividing by their distance
    // must be avoided. With a distance of 10, oPow 2 and iPow 3, the strands end up 5 apart.
    if (len > 0.0f) {
      const float m1 = std::min(oPow, len) / len, m2 = std::min(iPow, len) / len;
      for (int c = 0; c < 3; ++c) {
        v1[s][c] -= d[c] * m1;
        v2[s][c] += d[c] * m2;
      }
    }
  }
  wait_frame -= static_cast<float>(qedb.neck);
  // Alpha falls from the first step on, while red, green and blue hold until wait_frame has run
  // out.
  const bool rgb = wait_frame <= 0.0f;
  for (int j = 0; j < nbvtx; ++j) {
    const int s = ((idx - 1 - j) % kRing + kRing) % kRing;
    col1[s][3] -= oColVec[3];
    col2[s][3] -= iColVec[3];
    for (int c = 0; rgb && c < 3; ++c) {
      col1[s][c] -= oColVec[c];
      col2[s][c] -= iColVec[c];
    }
    for (int c = 0; c < 4; ++c) {
      // trim() relies on the lower bound, as it tests the sums against exactly 0; the upper bound
      // keeps a colour within 8 bits.
      col1[s][c] = std::clamp(col1[s][c], 0.0f, 255.0f);
      col2[s][c] = std::clamp(col2[s][c], 0.0f, 255.0f);
    }
  }
}

// ---- Drawing ----------------------------------------------------------------------------------

namespace {

// "メモリの確保に失敗しました。PaAfterImage::OnDraw() - 0\n"
constexpr char kMsgNoCentre[] =
    "\x83\x81\x83\x82\x83\x8a\x82\xcc\x8a\x6d\x95\xdb\x82\xc9\x8e\xb8\x94\x73\x82\xb5\x82\xdc"
    "\x82\xb5\x82\xbd\x81\x42PaAfterImage::OnDraw() - 0\n";

namespace gsreg = console::gs::reg;
namespace gsgif = console::gs::gif;
constexpr u32 kNoKick = 0x8000;  // ADC in the last word of a packed XYZF2
constexpr u32 kSpadQwords = ee::kScratchpadSize / 16;

// A GIF packet in the scratchpad from its first byte; quadword 0 is the DMA "end" tag.
class SpadPacket {
 public:
  SpadPacket() : base_(ee::scratchpad()) {}
  bool ok() const { return base_ != nullptr; }
  // n_ counts on even where nothing is stored, so a packet must fit in kSpadQwords together with
  // its tag.
  void put(u32 w0, u32 w1, u32 w2, u32 w3) {
    if (base_ && n_ < kSpadQwords) {
      u8* q = base_ + 16 * n_;
      le::store32(q, w0);
      le::store32(q + 4, w1);
      le::store32(q + 8, w2);
      le::store32(q + 12, w3);
    }
    ++n_;
  }
  void put64(u64 lo, u64 hi) {
    put(static_cast<u32>(lo), static_cast<u32>(lo >> 32), static_cast<u32>(hi), static_cast<u32>(hi >> 32));
  }
  void gif(u32 nloop, bool eop, bool pre, u32 prim, u32 nreg, u64 regs) {
    const sceGifTag t = sceGifTag::make(nloop, eop, pre, prim, SCE_GIF_PACKED, nreg, regs);
    put64(t.tag, t.regs);
  }
  // In a register write, the data fills the low half of the quadword and the register number the
  // high half.
  void ad(u64 reg, u64 data) { put64(data, reg); }
  // The DMA tag, then the transfer on the GIF channel between two waits for the GS path.
  void send(const char* who) {
    if (!base_) return;
    // The count leaves out the tag's own quadword: 10 quadwords in all give a count of 9.
    const _sceDmaTag tag = LU_MakeTag(SCE_DMA_ID_END, static_cast<u16>(n_ - 1), 0);
    std::memset(base_, 0, 16);
    std::memcpy(base_, &tag, 8);
    // The first wait lets earlier drawing finish; the second keeps the scratchpad untouched until
    // the transfer is over, since the next packet is built in the same place.
    LU_WaitPath(who, __LINE__);
    if (sceDmaChan* ch = PaDMAGif ? PaDMAGif : sceDmaGetChan(SCE_DMA_GIF)) sceDmaSend(ch, 0x80000000u);
    LU_WaitPath(who, __LINE__);
  }
  u32 size() const { return n_; }

 private:
  u8* base_;
  // Quadword 0 is left free, because its tag can only be written once the length is known.
  u32 n_ = 1;
};

u32 frameW() { return QeVMem::frame_0.w; }
u32 frameH() { return QeVMem::frame_0.h; }
// Doubling addr gives the GS texture base, and dividing that by 32 gives the coarser frame and Z
// base: 1600 becomes 3200 and 100. A mask of 1 stops Z writes.
u64 zbuf(u32 mask) {
  return static_cast<u64>(QeVMem::z_buff.addr * 2u / 32u) | static_cast<u64>(QeVMem::z_buff.mode) << 24 | static_cast<u64>(mask & 1) << 32;
}
u64 frame(const QeVMem& a) {
  return console::gs::Frame{.fbp = a.addr * 2u / 32u, .fbw = static_cast<u32>(frameW() / 64),
                            .psm = QeVMem::frame_0.mode}
      .pack();
}
u64 tex0(const QeVMem& a) {
  return console::gs::Tex0{.tbp0 = a.addr * 2u, .tbw = static_cast<u32>(frameW() / 64), .tw = 9, .th = 9}.pack();
}
// Limits sampling to the frame's own area, which may be smaller than the 512 by 512 texture
// declared in tex0().
u64 regionClamp() {
  return console::gs::Clamp{.wms = console::gs::WM_REGION_CLAMP, .wmt = console::gs::WM_REGION_CLAMP,
                            .maxu = static_cast<u32>(frameW() - 1), .maxv = static_cast<u32>(frameH() - 1)}
      .pack();
}
u32 fbits(float f) { return std::bit_cast<u32>(f); }

// One vertex through a projection: 12.4 x and y, z, and whether it lies off the drawable square.
struct Projected {
  s32 x = 0, y = 0, z = 0;
  float sx = 0, sy = 0, sz = 0;
  bool outside = true;
};
// Projects twice: the integers go into the packet, the floats serve clipping, texture coordinates
// and depth. A point with w of 0 or less keeps zero floats and counts as outside.
Projected project(const sceVu0FMATRIX m, const float* p) {
  alignas(16) sceVu0FVECTOR v = {p[0], p[1], p[2], 1.0f};
  alignas(16) sceVu0FVECTOR s;
  sceVu0ApplyMatrix(s, m, v);
  Projected r;
  alignas(16) sceVu0IVECTOR iv;
  sceVu0RotTransPers(iv, m, v, 0);
  r.x = iv[0];
  r.y = iv[1];
  r.z = iv[2];
  if (s[3] > 0.0f) {
    alignas(16) sceVu0FVECTOR f = {s[0] / s[3], s[1] / s[3], s[2] / s[3], s[3]};
    r.sx = f[0];
    r.sy = f[1];
    r.sz = f[2];
    r.outside = sceVu0ClipScreen(f) != 0;
  }
  return r;
}

u32 colour(float c) { return static_cast<u32>(static_cast<s32>(c)); }

}  // namespace

// Copies the frame into a_buff by drawing it as a texture, then makes frame_0 the target again
// with a_buff as the texture. Z writes are left masked for the strips that follow.
void PaAddAlphaDrawFrameBuffer() {
  SpadPacket p;
  if (!p.ok()) return;
  const u32 w = frameW(), h = frameH();
  // The loop count must match the number of register writes that follow, here six.
  p.gif(6, true, false, 0, 1, gsgif::AD);
  p.ad(gsreg::FRAME_1, frame(QeVMem::a_buff));
  p.ad(gsreg::ZBUF_1, zbuf(0));
  p.ad(gsreg::TEST_1, 0x41001);
  p.ad(gsreg::TEXFLUSH, 0);
  p.ad(gsreg::TEX0_1, tex0(QeVMem::frame_0));
  p.ad(gsreg::CLAMP_1, regionClamp());
  p.gif(2, true, true, 0x16, 3, gsgif::regList({gsreg::ST, gsreg::RGBAQ, gsreg::XYZF2}));
  // Drawing coordinates are centred on 2048 and carry 4 fraction bits: a width of 512 gives (4096
  // - 512) / 2 * 16 = 28672.
  const u32 x0 = (4096 - w) / 2 * 16, y0 = (4096 - h) / 2 * 16;
  p.put(fbits(0.0f), fbits(0.0f), fbits(1.0f), 0);
  p.put(128, 128, 128, 128);
  p.put(x0, y0, 0, 0);
  p.put(fbits(1.0f), fbits(1.0f), fbits(1.0f), 0);
  p.put(128, 128, 128, 128);
  p.put(x0 + 512 * 16, y0 + 512 * 16, 0, 0);
  p.gif(6, true, false, 0, 1, gsgif::AD);
  p.ad(gsreg::FRAME_1, frame(QeVMem::frame_0));
  p.ad(gsreg::ZBUF_1, zbuf(1));
  // The copy has just been drawn, so the texture cache must be flushed before it is sampled.
  p.ad(gsreg::TEXFLUSH, 0);
  p.ad(gsreg::TEX0_1, tex0(QeVMem::a_buff));
  p.ad(gsreg::TEST_1, 0x51001);
  p.ad(gsreg::CLAMP_1, regionClamp());
  p.send("PaAddAlphaDrawFrameBuffer");
}

void PaAfterImage::OnDraw() {
  if (nbvtx <= 0) return;
  if (isDistortion) {
    drawDistortion();
  } else {
    drawAdditive();
  }
}

// Draws one strip that alternates between the strands from the newest point to the oldest, with Z
// writes masked meanwhile.
void PaAfterImage::drawAdditive() {
  SpadPacket p;
  if (!p.ok()) return;
  alignas(16) sceVu0FMATRIX m;
  sceVu0MulMatrix(m, qedb.screen.mat, qedb.camera.mat);
  p.gif(2, false, false, 0, 1, gsgif::AD);
  p.ad(gsreg::ALPHA_1, 0x8000000048ull);
  p.ad(gsreg::ZBUF_1, zbuf(1));
  p.gif(static_cast<u32>(2 * nbvtx), false, true, 0x4C, 2, gsgif::regList({gsreg::RGBAQ, gsreg::XYZF2}));
  bool prev_out = false;
  float far = -1e30f;
  for (int j = 0; j < nbvtx; ++j) {
    const int s = ((idx - 1 - j) % kRing + kRing) % kRing;
    for (int strand = 0; strand < 2; ++strand) {
      const float* c = strand ? col2[s] : col1[s];
      const Projected v = project(m, strand ? v2[s] : v1[s]);
      const bool first = j == 0 && strand == 0;
      // A vertex with this mark enters the strip without drawing a triangle. If only vertex 4 is
      // outside, vertices 4 and 5 are held back and drawing resumes at 6.
      const bool no_kick = v.outside || (!first && prev_out);
      p.put(colour(c[0]), colour(c[1]), colour(c[2]), colour(c[3]));
      p.put(static_cast<u32>(v.x), static_cast<u32>(v.y), static_cast<u32>(v.z), no_kick ? kNoKick : 0);
      prev_out = v.outside;
      far = std::max(far, v.sz);
    }
  }
  p.gif(1, true, false, 0, 1, gsgif::AD);
  p.ad(gsreg::ZBUF_1, zbuf(0));
  p.send("PaAfterImage::OnDraw");
  // The largest projected z of the strip is kept as the element's depth.
  depth = far;
}

void PaAfterImage::drawDistortion() {
  // Must come before this method builds its own packet, as both use the scratchpad from its start.
  PaAddAlphaDrawFrameBuffer();
  auto* centre = static_cast<float(*)[4]>(QeGetMem(sizeof(float) * 4 * kRing, MEM_ELEM, "PaAfterImage"));
  if (!centre) {
    WarningPrintf("%s", kMsgNoCentre);
    return;
  }
  SpadPacket p;
  if (!p.ok()) {
    QeFreeMem(centre);
    return;
  }
  alignas(16) sceVu0FMATRIX m, cam, m2;
  sceVu0MulMatrix(m, qedb.screen.mat, qedb.camera.mat);
  sceVu0CopyMatrix(cam, qedb.camera.mat);
  // Only the texture lookup uses the shifted camera. Positions use the plain one, so a zero offset
  // would show the background unmoved.
  for (int c = 0; c < 3; ++c) cam[3][c] += distortionOfs[c];
  sceVu0MulMatrix(m2, qedb.screen.mat, cam);
  const float half_w = static_cast<float>(frameW()) / 2.0f, half_h = static_cast<float>(frameH()) / 2.0f;
  // ST, RGBAQ and XYZF2 of a vertex; the texture coordinates from the shifted projection.
  struct Vert {
    u32 q[3][4];
    bool outside;
    float z;
  };
  auto make = [&](const float* pos, u32 r, u32 g, u32 b, u32 a) {
    const Projected v = project(m, pos);
    const Projected t = project(m2, pos);
    Vert o{};
    // Moves the screen centre from 2048 to the middle of the frame and scales to the 512-texel
    // texture: at width 512, sx = 2048 gives 256 / 512 = 0.5.
    const float st[2] = {(t.sx + half_w - 2048.0f) * (1.0f / 512.0f), (t.sy + half_h - 2048.0f) * (1.0f / 512.0f)};
    o.q[0][0] = fbits(st[0]);
    o.q[0][1] = fbits(st[1]);
    // The coordinates are already divided by w, so q stays 1.
    o.q[0][2] = fbits(1.0f);
    o.q[1][0] = r;
    o.q[1][1] = g;
    o.q[1][2] = b;
    o.q[1][3] = a;
    o.q[2][0] = static_cast<u32>(v.x);
    o.q[2][1] = static_cast<u32>(v.y);
    o.q[2][2] = static_cast<u32>(v.z);
    o.outside = v.outside;
    o.z = v.sz;
    return o;
  };
  auto put = [&](const Vert& v) {
    for (const auto& q : v.q) p.put(q[0], q[1], q[2], q[3]);
  };
  for (int j = 0; j < nbvtx; ++j) {
    const int s = ((idx - 1 - j) % kRing + kRing) % kRing;
    // The midpoints are stored by age, not by ring slot, in the order the strips are written.
    for (int c = 0; c < 3; ++c) centre[j][c] = (v1[s][c] + v2[s][c]) * 0.5f;
    centre[j][3] = 1.0f;
  }
  p.gif(2, false, false, 0, 1, gsgif::AD);
  p.ad(gsreg::ALPHA_1, 0x8000000044ull);
  p.ad(gsreg::ZBUF_1, zbuf(1));
  // First strip: centre and strand 1. The centre vertices are kept for the second strip.
  const u32 first_centre = p.size() + 1;
  p.gif(static_cast<u32>(2 * nbvtx), false, true, 0x5C, 3, 0x412);
  bool prev_out = false;
  float last_z = depth;
  for (int j = 0; j < nbvtx; ++j) {
    const int s = ((idx - 1 - j) % kRing + kRing) % kRing;
    const float* c1 = col1[s];
    // The centre line keeps a fixed alpha of 0x80, while the edge takes the fading alpha of its
    // strand.
    Vert cv = make(centre[j], colour(c1[0]), colour(c1[1]), colour(c1[2]), 0x80);
    cv.q[2][3] = cv.outside || (j > 0 && prev_out) ? kNoKick : 0;
    put(cv);
    prev_out = cv.outside;
    Vert ov = make(v1[s], colour(c1[0]), colour(c1[1]), colour(c1[2]), colour(c1[3]));
    ov.q[2][3] = ov.outside || prev_out ? kNoKick : 0;
    put(ov);
    prev_out = ov.outside;
    last_z = ov.z;
  }
  // Second strip: the same centre vertices (copied, ADC included) and strand 2, whose kick
  // history runs over the strand-2 vertices only.
  p.gif(static_cast<u32>(2 * nbvtx), false, true, 0x5C, 3, 0x412);
  const u8* spad = ee::scratchpad();
  bool prev2 = false;
  for (int j = 0; j < nbvtx; ++j) {
    const int s = ((idx - 1 - j) % kRing + kRing) % kRing;
    // Each step of the first strip takes six quadwords, three for the centre and three for the
    // edge. With first_centre at 5, step 2 starts at quadword 17.
    const u32 from = first_centre + static_cast<u32>(j) * 6;
    for (u32 k = 0; k < 3; ++k) {
      const u8* q = spad + 16 * (from + k);
      p.put(le::load32(q), le::load32(q + 4), le::load32(q + 8), le::load32(q + 12));
    }
    const float* c2 = col2[s];
    Vert iv = make(v2[s], colour(c2[0]), colour(c2[1]), colour(c2[2]), colour(c2[3]));
    iv.q[2][3] = iv.outside || prev2 ? kNoKick : 0;
    put(iv);
    prev2 = iv.outside;
    last_z = iv.z;
  }
  p.gif(1, true, false, 0, 1, gsgif::AD);
  p.ad(gsreg::ZBUF_1, zbuf(0));
  // The packet holds everything by now, so the midpoints can go before it is sent.
  QeFreeMem(centre);
  p.send("PaAfterImage::OnDraw");
  // Unlike the additive path, this keeps the z of the last vertex written, the oldest point of
  // strand 2.
  depth = last_z;
}
