/*
 * Builds the GS packets that move drawing between the frame and the spare area and blend the
 * result back. Each chained pass reserves a ChainPacket, appends GIF tags, register writes and
 * sprites, and Close links it into chain_top, so the GS sees nothing until that chain is sent.
 * LU_SetNormalFrameBuffer goes round the chain: it sends from the scratchpad and waits, and so
 * takes effect before packets still queued. For a translucent actor the order is an alpha pass,
 * the actor's own drawing, then LU_DrawAccumlationBuff or LU_DrawAccumlationBuff2, which also
 * points both contexts back at the frame.
 */
#include "main/render/lu_frame.h"

#include <cmath>
#include <cstring>

#include "console/dma/dma.h"
#include "console/ee/ee.h"
#include "console/gs/packets.h"
#include "main/core/diag.h"
#include "main/core/kernel_config.h"
#include "main/render/chain.h"
#include "main/render/db.h"
#include "main/render/lu_bg.h"
#include "main/render/vmem.h"

namespace lu_gs {

// An addr unit is 512 bytes: sixteen make one 8 KiB page here, and texBase counts the same unit as
// two 256-byte blocks. The division drops a remainder, so an area has to start on a page: 4096
// gives page 256, and 4100 would give it too.
u64 Frame(const QeVMem& a, u32 mask) {
  return FrameBits(a.addr / 16, a.w / 64, a.mode, mask);
}

u64 Zbuf(u32 zmsk) {
  const QeVMem& z = QeVMem::z_buff;
  return (z.addr / 16) | static_cast<u64>(z.mode) << 24 | u64{zmsk & 1} << 32;
}

// Drawing is centred on 2048 in primitive space, and the factor 16 makes room for the four
// fraction bits. A 512-wide frame gives (2048 - 256) * 16 = 28672.
u32 FrameX0() { return (2048 - QeVMem::frame_0.w / 2) * 16; }
u32 FrameY0() { return (2048 - QeVMem::frame_0.h / 2) * 16; }

}  // namespace lu_gs


namespace {

sceDmaChan* gifChannel() { return dma_vif ? dma_vif : sceDmaGetChan(SCE_DMA_GIF); }

constexpr u64 kRegsAD = lu_gif::AD;
constexpr u64 kRegsSprite = lu_gif::regList({lu_reg::RGBAQ, lu_reg::XYZF2});
constexpr u64 kRegsTexSprite = lu_gif::regList({lu_reg::RGBAQ, lu_reg::UV, lu_reg::XYZF2});
constexpr u64 kRgba0 = 0;

// nloop counts rounds of nreg registers and must match the quadwords that follow: a sprite with
// three registers per vertex has nloop 2 and six quadwords. With a wrong count the GIF takes data
// for a tag. eop belongs on the last tag of a packet.
QeQword gifTag(u32 nloop, bool eop, bool pre, u32 prim, u32 nreg, u64 regs) {
  const sceGifTag t = sceGifTag::make(nloop, eop, pre, prim, SCE_GIF_PACKED, nreg, regs);
  return QeQword::Make(t.tag, t.regs);
}
QeQword adTag(u32 nloop, bool eop = false) { return gifTag(nloop, eop, false, 0, 1, kRegsAD); }
QeQword rgba(u32 r, u32 g, u32 b, u32 a) { return {{r, g, b, a}}; }
QeQword xyzf2(u32 x, u32 y, u32 z) { return {{x, y, z, 0}}; }
QeQword uv(u32 u, u32 v) { return {{u, v, 0, 0}}; }

// 128 * v as an 8-bit FIX; a value outside 0-255 is held at its end.
u32 fixOf(float v) {
  const float f = 128.0f * v;
  // The negated test also catches a NaN, which must not reach the cast. At the other end 2.0 would
  // give 256, one more than the 8-bit field holds.
  if (!(f > 0.0f)) return 0;
  if (f >= 255.0f) return 255;
  return static_cast<u32>(f);
}

// A register packet in chain_top: reserved whole up front; quadwords 0 and 1 (the "ret" tag
// and the VIF codes) and the closing FLUSHA are written by Close, which adds it to the chain.
class ChainPacket {
 public:
  explicit ChainPacket(int qwords)
      : q_(static_cast<QeQword*>(chain_top.GetDmaBuff(qwords * 16))), cap_(qwords) {}
  bool ok() const { return q_ != nullptr; }
  QeQword* data() { return q_; }
  int& size() { return n_; }
  ChainPacket& put(const QeQword& v) {
    // The last reserved quadword stays free for Close, so data beyond it is dropped silently. A
    // new register therefore needs a larger reservation as well as a larger count in its GIF tag.
    // Code that writes through data() and size() bypasses this test and depends on an exact
    // reservation.
    if (q_ && n_ < cap_ - 1) q_[n_++] = v;
    return *this;
  }
  ChainPacket& ad(u64 data, u64 reg) { return put(QeQword::Make(data, reg)); }
  void Close() {
    if (!q_) return;
    q_[n_++] = QeQword{{lu_vif::NOP, lu_vif::NOP, lu_vif::FLUSHA, lu_vif::NOP}};
    // The DMA count leaves out the tag itself, hence n_ - 1; DIRECT also leaves out the VIF codes
    // and the closing FLUSHA, hence n_ - 3. LU_AddCopyFrameBuffer ends with n_ at 9: the DMA count
    // is 8 and DIRECT takes 6, one GIF tag and five registers.
    const _sceDmaTag tag = LU_MakeTag(SCE_DMA_ID_RET, static_cast<u16>(n_ - 1), 0);
    // Only eight bytes of the tag are copied in, so the upper half stays zero and reads as VIF
    // NOPs on a channel that transfers its tags.
    q_[0] = QeQword{};
    std::memcpy(&q_[0], &tag, 8);
    // This FLUSHA holds the VIF until earlier drawing has gone through, so the new register values
    // cannot reach primitives still on their way.
    q_[1] = QeQword{{lu_vif::NOP, lu_vif::NOP, lu_vif::FLUSHA, lu_vif::Direct(static_cast<u32>(n_ - 3))}};
    chain_top.AddTag(q_);
  }

 private:
  QeQword* q_;
  int cap_;
  int n_ = 2;
};

u32 frameW() { return QeVMem::frame_0.w; }
u32 frameH() { return QeVMem::frame_0.h; }
u32 aBuffFbp() { return QeVMem::a_buff.addr / 16; }
u32 texBase(const QeVMem& a) { return a.addr * 2; }

// a_buff as a frame-sized image in the frame's format.
u64 aBuffFrame(u32 mask) { return lu_gs::FrameBits(aBuffFbp(), frameW() / 64, QeVMem::frame_0.mode, mask); }

// frame_0 -> a_buff, both 32-bit, the whole frame.
void putFrameCopy(ChainPacket& p) {
  // Writes five registers, which the caller's GIF tag must count. TRXDIR comes after the other
  // transfer registers because writing it starts the copy; TEXFLUSH follows so that later
  // texturing does not read stale texels.
  const u32 bw = frameW() / 64;
  const u64 bitblt = console::gs::BitBltBuf{.sbp = texBase(QeVMem::frame_0), .sbw = bw, .spsm = SCE_GS_PSMCT32,
                                            .dbp = texBase(QeVMem::a_buff), .dbw = bw, .dpsm = SCE_GS_PSMCT32}
                         .pack();
  p.ad(bitblt, lu_reg::BITBLTBUF)
      .ad(frameW() | u64{frameH()} << 32, lu_reg::TRXREG)
      .ad(0, lu_reg::TRXPOS)
      .ad(2, lu_reg::TRXDIR)
      .ad(1, lu_reg::TEXFLUSH);
}

// An untextured sprite (RGBAQ, XYZF2) of colour 0 from (x0, y0) to (x1, y1) at Z 0.
void putClearSprite(ChainPacket& p, u32 prim, u32 x0, u32 y0, u32 x1, u32 y1, bool eop) {
  // Takes five quadwords. prim selects the drawing context, whose FRAME, SCISSOR and XYOFFSET must
  // already be set earlier in the stream.
  p.put(gifTag(2, eop, true, prim, 2, kRegsSprite))
      .put(rgba(0, 0, 0, 0))
      .put(xyzf2(x0, y0, 0))
      .put(rgba(0, 0, 0, 0))
      .put(xyzf2(x1, y1, 0));
}

// A float to a signed integer, truncating and saturating as the console's conversion does.
int toS32(float v) {
  // Only a NaN differs from itself. The next bound is the largest float below 2 to the 31st;
  // casting anything greater would be undefined.
  if (v != v) return 0;
  if (v >= 2147483520.0f) return 0x7FFFFFFF;
  if (v <= -2147483648.0f) return static_cast<int>(0x80000000u);
  return static_cast<int>(v);
}

// The copy sprite of a_buff over the frame: colour c (alpha 128), UV 0 to (16w, 16h), corners
// moved by (dx, dy) in 1/16 pixel. A blur range far beyond the screen saturates its corners
// (the GS takes their low 16 bits anyway).
void putCopySprite(QWdata* buf, int& size, int w, int h, u32 r, u32 g, u32 b, float dx, float dy) {
  const u32 x0 = lu_gs::FrameX0(), y0 = lu_gs::FrameY0();
  const u32 x1 = x0 + 16 * static_cast<u32>(w), y1 = y0 + 16 * static_cast<u32>(h);
  auto moved = [](u32 c, float d) { return static_cast<u32>(toS32(static_cast<float>(c) + d)); };
  // Both corners carry the largest Z, so scene depth does not hide the copy. UV counts in 1/16
  // texel, which makes the far corner 8192 for w 512. Colour 128 multiplies a texel by 1.0.
  buf[size++] = gifTag(2, false, true, 0x156, 3, kRegsTexSprite);
  buf[size++] = rgba(r, g, b, 128);
  buf[size++] = uv(0, 0);
  buf[size++] = xyzf2(moved(x0, dx), moved(y0, dy), 0xFFFFFFFFu);
  buf[size++] = rgba(r, g, b, 128);
  buf[size++] = uv(16 * static_cast<u32>(w), 16 * static_cast<u32>(h));
  buf[size++] = xyzf2(moved(x1, dx), moved(y1, dy), 0xFFFFFFFFu);
}

// The accumulation pass: header registers, the blur copies (res, when given), the plain copy,
// bilinear sampling back on.
void drawAccumulation(float alpha, QeSefRes* res, int* timer) {
  // A missing res and a refused one both end as zero copies, which leaves just the plain copy.
  const u8* rec = res ? res->Record() : nullptr;
  const int copies = rec ? CEfData(rec).DrawCount() : 0;
  // The 24 are 2 for the head, 10 for the registers, 9 for the plain copy, 2 for TEX1_1 and 1 for
  // the closing FLUSHA; three blur copies make it 51. LU_AddBlur and LU_AddBlurOld write without a
  // bounds test, so this count must agree with what they append.
  ChainPacket p(24 + 9 * copies);
  if (!p.ok()) {
    // Refused (the chain warned): nothing is drawn, but the ring keeps its pace.
    if (timer) *timer += qedb.neck;
    return;
  }
  const u32 w = frameW(), h = frameH();
  const u64 clamp = console::gs::Clamp{.wms = console::gs::WM_REGION_CLAMP, .wmt = console::gs::WM_REGION_CLAMP,
                                       .maxu = w - 1, .maxv = h - 1}
                        .pack();
  p.put(adTag(9))
      .ad(lu_gs::Frame(QeVMem::frame_0), lu_reg::FRAME_1)
      .ad(lu_gs::Tex0(texBase(QeVMem::a_buff), w / 64, SCE_GS_PSMCT32, 9, 9, 1, 0), lu_reg::TEX0_1)
      .ad(lu_gs::Zbuf(1), lu_reg::ZBUF_1)
      .ad(lu_gs::Frame(QeVMem::frame_0), lu_reg::FRAME_2)
      .ad(lu_gs::Zbuf(0), lu_reg::ZBUF_2)
      .ad(0, lu_reg::TEX1_1)
      .ad(lu_gs::kTexa, lu_reg::TEXA)
      .ad(0x5000F, lu_reg::TEST_1)
      .ad(clamp, lu_reg::CLAMP_1);
  // The ring goes in first, so the plain copy is blended on top of it.
  if (timer) LU_AddBlur(p.data(), p.size(), static_cast<int>(w), static_cast<int>(h), alpha, 180.0f, res, *timer);
  LU_AddBlurOld(p.data(), p.size(), static_cast<int>(w), static_cast<int>(h), alpha);
  p.put(adTag(1, true)).ad(0x60, lu_reg::TEX1_1);
  p.Close();
}

}  // namespace

// ---- Shadow-effect resource ---------------------------------------------------------------

const QeRuntimeClass QeSefRes::classQeSefRes = {"QeSefRes", sizeof(QeSefRes), &QeResource::classQeResource};
const QeRuntimeClass* QeSefRes::GetRuntimeClass() const { return &classQeSefRes; }
// A new field that grows the object past this span stops the build.
static_assert(sizeof(QeSefRes) <= kResObjectSpan);

void QeSefRes::Open() {
  // A longer chunk is accepted and its tail ignored. Record() stays null unless this test passed,
  // so users need to check only that pointer. The 84 in the message repeats kBytes and has to
  // follow it.
  valid_ = GetDataSize() >= CEfData::kBytes;
  if (!valid_) ErrPrintf("QeSefRes [%s]: refused: %u bytes, the record needs 84\n", GetNameStr(), GetDataSize());
}

void QeSefRes::Close() {}

void QeSefInstall() { QeRegisterResClass(QeResource::Sef, QeResMaker<QeSefRes>); }

// ---- Passes -------------------------------------------------------------------------------

void LU_AddShadowFrameBuffer() {
  ChainPacket p(23);
  if (!p.ok()) return;
  p.put(adTag(8))
      .ad(0, lu_reg::TEST_2)
      .ad(0x44, lu_reg::ALPHA_2)
      .ad(lu_gs::FrameBits(aBuffFbp(), 2, SCE_GS_PSMCT16), lu_reg::FRAME_2)
      .ad(lu_gs::Zbuf(0), lu_reg::ZBUF_1)
      .ad(lu_gs::Zbuf(1), lu_reg::ZBUF_2)
      .ad(lu_gs::XyOffset(0x7C00, 0x7C00), lu_reg::XYOFFSET_2)
      .ad(lu_gs::Scissor(0, 127, 0, 127), lu_reg::SCISSOR_2)
      .ad(LU_FogCol, lu_reg::FOGCOL);
  // 0x7C00 is 1984 * 16 and 0x8400 is 2112 * 16: 128 pixels centred on 2048. XYOFFSET_2 has the
  // same start, so the sprite's corner falls on pixel (0, 0) of the area.
  putClearSprite(p, 0x206, 0x7C00, 0x7C00, 0x8400, 0x8400, false);
  // The scissor shrinks only after the clear, so the outermost pixel on each side keeps its 0 and
  // the silhouette cannot touch it.
  p.put(adTag(5, true))
      .ad(lu_gs::Scissor(1, 126, 1, 126), lu_reg::SCISSOR_2)
      .ad(0, lu_reg::FBA_1)
      .ad(lu_gs::kTexa, lu_reg::TEXA)
      .ad(0, lu_reg::FBA_1)
      .ad(5, lu_reg::CLAMP_1);
  p.Close();
}

void LU_AddAlphaDrawFrameBuffer() {
  ChainPacket p(28);
  if (!p.ok()) return;
  const u32 x0 = lu_gs::FrameX0(), y0 = lu_gs::FrameY0();
  // Context 2 can change nothing under these settings: its frame mask covers every bit and its Z
  // writes are off. Drawing goes through context 1.
  p.put(adTag(7))
      .ad(aBuffFrame(0), lu_reg::FRAME_1)
      .ad(lu_gs::Zbuf(0), lu_reg::ZBUF_1)
      .ad(0x41001, lu_reg::TEST_1)
      .ad(aBuffFrame(0xFFFFFFFFu), lu_reg::FRAME_2)
      .ad(lu_gs::Zbuf(1), lu_reg::ZBUF_2)
      .ad(LU_FogCol, lu_reg::FOGCOL)
      .ad(0, lu_reg::FBA_1);
  p.put(adTag(5));
  // The copy must precede the sprite; the other way round it would overwrite what the sprite did.
  putFrameCopy(p);
  putClearSprite(p, 0x46, x0, y0, x0 + 16 * frameW(), y0 + 16 * frameH(), false);
  p.put(adTag(5, true))
      .ad(0x51000, lu_reg::TEST_1)
      .ad(lu_gs::Scissor(0, frameW() - 1, 0, frameH() - 1), lu_reg::SCISSOR_1)
      .ad(0, lu_reg::FBA_1)
      .ad(lu_gs::kTexa, lu_reg::TEXA)
      .ad(5, lu_reg::CLAMP_1);
  p.Close();
}

void LU_AddAlphaDrawFrameBuffer2() {
  ChainPacket p(19);
  if (!p.ok()) return;
  const u32 x0 = lu_gs::FrameX0(), y0 = lu_gs::FrameY0();
  // No frame copy is made here, so the actor is composed over an empty image. XYOFFSET_2 is not
  // written although the clear sprite uses the frame's corners, so context 2 must already have the
  // frame's offset and not the one LU_AddShadowFrameBuffer sets.
  p.put(adTag(7))
      .ad(aBuffFrame(0), lu_reg::FRAME_2)
      .ad(lu_gs::Zbuf(0), lu_reg::ZBUF_2)
      .ad(0x41001, lu_reg::TEST_2)
      .ad(aBuffFrame(0), lu_reg::FRAME_1)
      .ad(lu_gs::Zbuf(0), lu_reg::ZBUF_1)
      .ad(0x41001, lu_reg::TEST_1)
      .ad(LU_FogCol, lu_reg::FOGCOL);
  putClearSprite(p, 0x206, x0, y0, x0 + 16 * frameW(), y0 + 16 * frameH(), false);
  p.put(adTag(2, true))
      .ad(0x51000, lu_reg::TEST_2)
      .ad(lu_gs::Scissor(0, frameW() - 1, 0, frameH() - 1), lu_reg::SCISSOR_2);
  p.Close();
}

void LU_DrawAccumlationBuff(float alpha) { drawAccumulation(alpha, nullptr, nullptr); }

void LU_DrawAccumlationBuff2(float alpha, QeSefRes* res, int& timer) { drawAccumulation(alpha, res, &timer); }

void LU_AddBlurOld(QWdata* buf, int& size, int w, int h, float alpha) {
  buf[size++] = adTag(1);
  // An alpha of 0.5 gives FIX 64, half copy and half frame.
  buf[size++] = QeQword::Make(lu_gs::AlphaFix(fixOf(alpha)), lu_reg::ALPHA_1);
  putCopySprite(buf, size, w, h, 128, 128, 128, 0.0f, 0.0f);
}

void LU_AddBlur(QWdata* buf, int& size, int w, int h, float alpha, float, QeSefRes* res, int& timer) {
  const u8* rec = res ? res->Record() : nullptr;
  const int n = rec ? CEfData(rec).DrawCount() : 0;
  for (int i = 0; i < n; ++i) {
    const CEfData d(rec);
    // The copies are spread evenly round a circle: n 3 and timer 300 give 300, 420 and 540, which
    // become 300, 60 and 180. n is at least 1 inside the loop, so the division is defined.
    int angle = timer + (360 * i) / n;
    if (angle >= 361) angle -= 360;
    const float theta = static_cast<float>(6.283 * angle / 360.0);
    const u32 col = d.color(i);
    // The top byte scales the actor's alpha: 0x40 is 0.5, and with alpha 0.5 the FIX becomes 32.
    const float strength = static_cast<float>(col >> 24) / 128.0f;
    const float r = d.range(i);
    const float dx = r * std::sin(theta), dy = r * std::cos(theta);
    buf[size++] = adTag(1);
    buf[size++] = QeQword::Make(lu_gs::AlphaFix(fixOf(strength * alpha)), lu_reg::ALPHA_1);
    putCopySprite(buf, size, w, h, col & 0xFF, col >> 8 & 0xFF, col >> 16 & 0xFF, dx, dy);
  }
  timer += qedb.neck;
}

void LU_AddCopyFrameBuffer() {
  ChainPacket p(9);
  if (!p.ok()) return;
  p.put(adTag(5, true));
  putFrameCopy(p);
  p.Close();
}

void LU_SetNormalFrameBuffer() {
  auto* q = static_cast<QeQword*>(GetSpadDB());
  if (!q) return;
  const QeVMem& f = QeVMem::frame_0;
  // Six quadwords follow the tag: the GIF tag and its five registers. Adding a register changes
  // both counts.
  const _sceDmaTag tag = LU_MakeTag(SCE_DMA_ID_END, 6, 0);
  q[0] = QeQword{};
  std::memcpy(&q[0], &tag, 8);
  const sceGifTag gif = sceGifTag::make(5, true, false, 0, SCE_GIF_PACKED, 1, SCE_GIF_PACKED_AD);
  q[1] = QeQword::Make(gif.tag, gif.regs);
  q[2] = QeQword::Make(0x50000, lu_reg::TEST_2);
  q[3] = QeQword::Make(lu_gs::Frame(f), lu_reg::FRAME_2);
  q[4] = QeQword::Make(lu_gs::Zbuf(0), lu_reg::ZBUF_2);
  q[5] = QeQword::Make(lu_gs::XyOffset(lu_gs::FrameX0(), lu_gs::FrameY0()), lu_reg::XYOFFSET_2);
  q[6] = QeQword::Make(lu_gs::Scissor(0, f.w - 1, 0, f.h - 1), lu_reg::SCISSOR_2);
  sceDmaChan* ch = gifChannel();
  if (!ch) return;
  // Bit 31 tells the DMA controller that the address is in the scratchpad, and the mask keeps the
  // offset within its 16 KiB. The wait that follows means the buffer is no longer being read on
  // return.
  sceDmaSend(ch, 0x80000000u | (ee::addr(q) & 0x3FFFu));
  sceDmaSync(ch, 0, 0);
}
