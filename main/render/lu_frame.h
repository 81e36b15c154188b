// Frame-buffer passes: GS packets that retarget drawing to the spare area `QeVMem::a_buff`
// (a character's shadow silhouette, a translucent actor composed on its own) and bring the
// result back over the frame, a frame copy for distortion effects, and the immediate restore
// of drawing context 2 to the normal frame.
//
// Every pass except LU_SetNormalFrameBuffer is a packet in chain_top (a "ret" tag, a VIF
// DIRECT over the GIF data, a closing FLUSHA); a pass whose space the chain refuses writes
// nothing. The register values they share are in lu_gs below.
#pragma once

#include "console/ee/types.h"
#include "main/render/gs_packet.h"

class QeVMem;
class QeSefRes;

// GS register values built from the fixed memory areas.
namespace lu_gs {
// GS register addresses (the A+D address byte).
enum : u64 {
  PRIM = 0x00, RGBAQ = 0x01, UV = 0x03, XYZF2 = 0x04, TEX0_1 = 0x06, CLAMP_1 = 0x08,
  TEX1_1 = 0x14, XYOFFSET_2 = 0x19, TEXA = 0x3B, FOGCOL = 0x3D, TEXFLUSH = 0x3F,
  SCISSOR_1 = 0x40, SCISSOR_2 = 0x41, ALPHA_1 = 0x42, ALPHA_2 = 0x43, TEST_1 = 0x47,
  TEST_2 = 0x48, FBA_1 = 0x4A, FRAME_1 = 0x4C, FRAME_2 = 0x4D, ZBUF_1 = 0x4E, ZBUF_2 = 0x4F,
  BITBLTBUF = 0x50, TRXPOS = 0x51, TRXREG = 0x52, TRXDIR = 0x53,
};
// FRAME of an area: base addr / 16, width w / 64, the area's format, write mask.
u64 Frame(const QeVMem& a, u32 mask = 0);
// ZBUF of the Z buffer: base, format, Z write mask (1: no Z writes).
u64 Zbuf(u32 zmsk);
// SCISSOR from x0 to x1 and y0 to y1 (inclusive).
constexpr u64 Scissor(u32 x0, u32 x1, u32 y0, u32 y1) {
  return (x0 & 0x7FF) | u64{x1 & 0x7FF} << 16 | u64{y0 & 0x7FF} << 32 | u64{y1 & 0x7FF} << 48;
}
constexpr u64 XyOffset(u32 x, u32 y) { return (x & 0xFFFF) | u64{y & 0xFFFF} << 32; }
// TEXA with TA0 0x80, AEM 1, TA1 0x80: 16-bit texels with alpha bit 0 read as alpha 0.
inline constexpr u64 kTexa = 0x0000008000008080ull;
// ALPHA (Cs - Cd) * FIX + Cd.
constexpr u64 AlphaFix(u32 fix) { return 0x64 | u64{fix & 0xFF} << 32; }
// The frame's top-left corner in 12.4 primitive coordinates.
u32 FrameX0();
u32 FrameY0();
}  // namespace lu_gs

// Context 2 back to the normal frame (TEST_2 depth GEQUAL, FRAME_2, ZBUF_2 with Z writes,
// XYOFFSET_2 and SCISSOR_2 of the frame), sent at once on the GIF channel and waited for.
void LU_SetNormalFrameBuffer();
