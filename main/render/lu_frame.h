// Frame-buffer passes: GS packets that retarget drawing to the spare area `QeVMem::a_buff`
// (a character's shadow silhouette, a translucent actor composed on its own) and bring the
// result back over the frame, a frame copy for distortion effects, and the immediate restore
// of drawing context 2 to the normal frame.
//
// Every pass except LU_SetNormalFrameBuffer is a packet in chain_top (a "ret" tag, a VIF
// DIRECT over the GIF data, a closing FLUSHA); a pass whose space the chain refuses writes
// nothing. The register values they share are in lu_gs below.
#pragma once

#include "console/bytes/bytes.h"
#include "console/ee/types.h"
#include "console/gs/packets.h"
#include "main/core/resource.h"
#include "main/render/gs_packet.h"

class QeVMem;

// GS register values built from the fixed memory areas.
namespace lu_gs {
// FRAME of an area: base addr / 16, width w / 64, the area's format, write mask.
u64 Frame(const QeVMem& a, u32 mask = 0);
// FRAME from its fields: base in 8 KiB pages, width in 64 pixels, format, write mask.
constexpr u64 FrameBits(u32 fbp, u32 fbw, u32 psm, u32 mask = 0) {
  return console::gs::Frame{fbp, fbw, psm, mask}.pack();
}
// TEX0 without a CLUT: base in blocks, width in 64 texels, format, log2 size, TCC, function.
constexpr u64 Tex0(u32 tbp, u32 tbw, u32 psm, u32 tw, u32 th, u32 tcc, u32 tfx) {
  return console::gs::Tex0{tbp, tbw, psm, tw, th, tcc, tfx}.pack();
}
// ZBUF of the Z buffer: base, format, Z write mask (1: no Z writes).
u64 Zbuf(u32 zmsk);
// SCISSOR from x0 to x1 and y0 to y1 (inclusive).
constexpr u64 Scissor(u32 x0, u32 x1, u32 y0, u32 y1) { return console::gs::Scissor{x0, x1, y0, y1}.pack(); }
constexpr u64 XyOffset(u32 x, u32 y) { return console::gs::XyOffset{x, y}.pack(); }
// TEXA with TA0 0x80, AEM 1, TA1 0x80: 16-bit texels with alpha bit 0 read as alpha 0.
inline constexpr u64 kTexa = console::gs::Texa{0x80, 1, 0x80}.pack();
// ALPHA (Cs - Cd) * FIX + Cd.
constexpr u64 AlphaFix(u32 fix) { return console::gs::Alpha{0, 1, 2, 1, fix}.pack(); }
// The frame's top-left corner in 12.4 primitive coordinates.
u32 FrameX0();
u32 FrameY0();
}  // namespace lu_gs

// The shadow-effect record: 84 bytes at the start of a Sef chunk's data, read in place.
//   0 flags (bit 0 drawn through the alpha buffer, bit 1 own lighting, bit 3 summon shadow
//   takes shadow_color), 1 draw_count (blur copies), 2 anim_speed u16, 4 light_color,
//   8 ambient_color, 12 param[8] {float range (1/16 pixel), u32 color (R, G, B, strength;
//   128 = 1.0)}, 76 shadow_color, 80 shadow_scale (float).
class CEfData {
 public:
  static constexpr u32 kBytes = 84;
  static constexpr int kParams = 8;
  explicit CEfData(const u8* p) : p_(p) {}
  u8 flags() const { return p_[0]; }
  u8 draw_count() const { return p_[1]; }
  // The blur copies drawn: draw_count, at most the 8 entries the record holds.
  int DrawCount() const { return draw_count() > kParams ? kParams : draw_count(); }
  u16 anim_speed() const { return le::load16(p_ + 2); }
  u32 light_color() const { return le::load32(p_ + 4); }
  u32 ambient_color() const { return le::load32(p_ + 8); }
  float range(int i) const { return le::loadF32(p_ + 12 + 8 * i); }
  u32 color(int i) const { return le::load32(p_ + 16 + 8 * i); }
  u32 shadow_color() const { return le::load32(p_ + 76); }
  float shadow_scale() const { return le::loadF32(p_ + 80); }

 private:
  const u8* p_;
};

// A shadow-effect resource (type Sef): its data is one CEfData record, used in place. A chunk
// shorter than the record is refused at Open (an error line) and then reads as no record.
class QeSefRes : public QeResource {
 public:
  static const QeRuntimeClass classQeSefRes;
  const QeRuntimeClass* GetRuntimeClass() const override;
  ~QeSefRes() override = default;
  void Close() override;
  void Open() override;
  bool IsValid() const { return valid_; }
  // The record; nullptr for a refused chunk.
  const u8* Record() { return valid_ ? static_cast<const u8*>(GetData()) : nullptr; }

 private:
  bool valid_ = false;
};
// Registers QeSefRes for the type Sef (the world renderer's installer does).
void QeSefInstall();

// The passes' quadword buffers.
using QWdata = QeQword;

// Context 2 onto a cleared 128 x 128 16-bit area of a_buff for a shadow silhouette (23
// quadwords on the chain).
void LU_AddShadowFrameBuffer();
// Context 1 onto a frame-sized image in a_buff: a copy of the frame whose alpha is 0 (28
// quadwords), for a character drawn translucent as one image.
void LU_AddAlphaDrawFrameBuffer();
// Both contexts onto a frame-sized image in a_buff cleared to colour and alpha 0 (19
// quadwords), for a model actor drawn translucent.
void LU_AddAlphaDrawFrameBuffer2();
// a_buff blended back over the frame with the actor's alpha (24 quadwords); only texels with
// alpha not 0 reach the frame. The whole packet is reserved first; when the chain refuses it
// the pass is skipped.
void LU_DrawAccumlationBuff(float alpha);
// The same under a ring of tinted, offset copies described by res (9 more quadwords per copy,
// at most 8); timer (the actor's own) turns the ring by qedb.neck degrees every call, also
// when nothing is drawn.
void LU_DrawAccumlationBuff2(float alpha, QeSefRes* res, int& timer);
// Appends to buf at index size (advanced): the plain copy (9 quadwords) ...
void LU_AddBlurOld(QWdata* buf, int& size, int w, int h, float alpha);
// ... and the ring of res's copies (9 quadwords each); the second float is not read.
void LU_AddBlur(QWdata* buf, int& size, int w, int h, float alpha, float, QeSefRes* res, int& timer);
// The frame copied into a_buff (9 quadwords), for distortion effects to sample.
void LU_AddCopyFrameBuffer();

// Context 2 back to the normal frame (TEST_2 depth GEQUAL, FRAME_2, ZBUF_2 with Z writes,
// XYOFFSET_2 and SCISSOR_2 of the frame), sent at once on the GIF channel and waited for.
void LU_SetNormalFrameBuffer();
