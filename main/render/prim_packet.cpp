/*
 * Builds GIF packets in the scratchpad and computes the vertices that go into them. A packet is
 * constructed over an area, filled through Put, sealed by Close once nothing more is to be added,
 * then handed to LU_SendPrimPacket. LU_TransformPoint yields the screen point that LU_PutXYZF2
 * turns into a packed vertex.
 */
#include "main/render/prim_packet.h"

#include <cstring>

#include "console/ee/ee.h"
#include "console/vu0/vu0.h"
#include "main/render/chain.h"
#include "main/render/math.h"

namespace vu = console::vu0;

LU_PrimPacket::LU_PrimPacket(u32 offset, u32 qwords) {
  offset &= ee::kScratchpadSize - 16;
  const u32 room = (ee::kScratchpadSize - offset) / 16;
  offset_ = offset;
  limit_ = qwords < room ? qwords : room;
  base_ = ee::scratchpad() ? ee::scratchpad() + offset : nullptr;
  if (!base_) limit_ = 0;
  // Quadword 0 is held back for Close, so data starts at 1. Zero marks an unusable area: Put then
  // just counts drops, and Close and the send do nothing.
  used_ = limit_ ? 1 : 0;  // the DMA tag
}

void LU_PrimPacket::Put(u32 w0, u32 w1, u32 w2, u32 w3) {
  if (used_ == 0 || used_ >= limit_) {
    ++dropped_;
    return;
  }
  const u32 w[4] = {w0, w1, w2, w3};
  std::memcpy(base_ + used_ * 16, w, 16);
  ++used_;
}

void LU_PrimPacket::Close(u8 dma_id) {
  if (used_ == 0) return;
  const _sceDmaTag tag = LU_MakeTag(dma_id, static_cast<u16>(used_ - 1), 0);
  std::memcpy(base_, &tag, 16);
}

sceDmaChan* LU_GifChannel() { return dmaGif ? dmaGif : sceDmaGetChan(SCE_DMA_GIF); }

void LU_SendPrimPacket(const LU_PrimPacket& p) {
  if (p.Qwords() == 0) return;
  if (sceDmaChan* ch = LU_GifChannel()) sceDmaSend(ch, p.SprAddress());
}

void LU_ApplyMatrix(float out[4], const float m[4][4], const float v[4]) {
  for (int j = 0; j < 4; ++j) {
    float s = vu::mul(m[0][j], v[0]);
    s = vu::add(s, vu::mul(m[1][j], v[1]));
    s = vu::add(s, vu::mul(m[2][j], v[2]));
    out[j] = vu::add(s, vu::mul(m[3][j], v[3]));
  }
}

LU_ScreenPoint LU_TransformPoint(const float m[4][4], const float v[4], float zoff) {
  float p[4];
  LU_ApplyMatrix(p, m, v);
  LU_ScreenPoint s;
  s.q = vu::div(1.0f, p[3]);
  s.x = vu::mul(p[0], s.q);
  s.y = vu::mul(p[1], s.q);
  s.z = vu::mul(vu::add(p[2], zoff), s.q);
  s.w = p[3];
  const float t[4] = {s.x, s.y, s.z, s.w};
  s.outside = Vu0ViewVolumeTest(t) != 0;
  return s;
}

void LU_PutXYZF2(LU_PrimPacket& p, const LU_ScreenPoint& s, bool no_kick) {
  // The mask matters for a drawn point with a large w: 2048.0 becomes 0x8000, which would
  // otherwise suppress its primitive.
  const u32 w = no_kick ? kLuNoKick : static_cast<u32>(vu::ftoi(s.w, 4)) & ~kLuNoKick;
  p.Put(static_cast<u32>(vu::ftoi(s.x, 4)), static_cast<u32>(vu::ftoi(s.y, 4)),
        static_cast<u32>(vu::ftoi(s.z, 4)), w);
}

u8 LU_MulColour(u32 a, u32 b) {
  // 0x80 is the neutral factor: 0x80 by 0x80 stays 128, while 255 by 255 gives 508 and is held at
  // 255.
  const float v = static_cast<float>(a & 0xFF) * static_cast<float>(b & 0xFF) / 128.0f;
  const s32 i = vu::ftoi(v, 0);
  return static_cast<u8>(i < 0 ? 0 : i > 255 ? 255 : i);
}
