// What the effect and debug primitives share: a GIF packet written into a scratchpad area
// behind a DMA tag and bounded by that area, the vertex output of the vector-unit 0
// transform (divide by w, 12.4 fixed point, drawing-kick suppression) and the send on the
// GIF channel.
#pragma once

#include "console/dma/dma.h"
#include "console/ee/types.h"
#include "main/render/gs_packet.h"

// The last word of a packed XYZF2 that must not start a primitive (ADC).
inline constexpr u32 kLuNoKick = 0x8000;

// A packet in the scratchpad: `qwords` quadwords from byte `offset` (both within the 16 KiB).
// Quadword 0 is the DMA tag, written by Close. Writes past the area are refused and counted,
// so a packet never runs past its area.
class LU_PrimPacket {
 public:
  LU_PrimPacket(u32 offset, u32 qwords);

  void Put(u32 w0, u32 w1, u32 w2, u32 w3);
  void Put(u64 lo, u64 hi) {
    Put(static_cast<u32>(lo), static_cast<u32>(lo >> 32), static_cast<u32>(hi),
        static_cast<u32>(hi >> 32));
  }
  void Tag(const sceGifTag& t) { Put(t.tag, t.regs); }
  void AD(u64 reg, u64 data) { Put(data, reg); }

  // Writes the DMA tag (id, QWC = quadwords after it, address 0).
  void Close(u8 dma_id);

  u32 Qwords() const { return used_; }      // the tag included
  u32 Room() const { return limit_ - used_; }
  int Dropped() const { return dropped_; }
  u8* Base() const { return base_; }
  // The address a DMA channel takes: bit 31 set, the scratchpad offset below.
  u32 SprAddress() const { return 0x80000000u | offset_; }

 private:
  u8* base_ = nullptr;
  u32 offset_ = 0;
  u32 limit_ = 0;
  u32 used_ = 0;
  int dropped_ = 0;
};

// The GIF channel (dmaGif, or the console's channel before InitDMA).
sceDmaChan* LU_GifChannel();
// Starts the packet on the GIF channel from the scratchpad (returns when delivered here).
void LU_SendPrimPacket(const LU_PrimPacket& p);

// A point after the transform: p = m x v; q = 1/p.w; p.z += zoff; x, y, z multiplied by q.
// `outside` is the view-volume test of the bounds loaded with Vu0SetViewVolume.
struct LU_ScreenPoint {
  float x = 0, y = 0, z = 0, w = 0, q = 0;
  bool outside = false;
};
LU_ScreenPoint LU_TransformPoint(const float m[4][4], const float v[4], float zoff);
// The plain product m x v.
void LU_ApplyMatrix(float out[4], const float m[4][4], const float v[4]);

// XYZF2 in PACKED form: x, y, z and w times 16, truncated. A point that must not kick has
// kLuNoKick as its last word; a drawn point never carries that bit (w x 16 can reach it).
void LU_PutXYZF2(LU_PrimPacket& p, const LU_ScreenPoint& s, bool no_kick);

// The drawing-kick rule of strips: a vertex kicks only when neither it nor one of the two
// vertices before it in the same strip is outside.
class LU_StripKick {
 public:
  bool Suppress(bool outside) {
    const bool r = outside || prev1_ || prev2_;
    prev2_ = prev1_;
    prev1_ = outside;
    return r;
  }

 private:
  bool prev1_ = false, prev2_ = false;
};

// Colour byte products: (a x b) / 128 per channel in floating point, truncated and kept
// within 0..255.
u8 LU_MulColour(u32 a, u32 b);
