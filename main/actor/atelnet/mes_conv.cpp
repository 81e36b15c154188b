/*
 * Undoes a message block's byte rotation in place, then marks it plain.
 */
#include "main/actor/atelnet/mes_conv.h"

namespace {
constexpr s32 kHeaderSize = 4;

// For v 0x2C and bits 3, 0x60 | 0x01 gives 0x61.
constexpr u8 RotateLeft(u8 v, int bits) { return static_cast<u8>((v << bits) | (v >> (8 - bits))); }
}  // namespace

void MesConv(u8* data, s32 size) {
  if (!data || size < kHeaderSize || data[kMesConvFlagOffset] != kMesConvScrambled) return;
  for (s32 i = kHeaderSize; i < size; ++i) data[i] = RotateLeft(data[i], kMesConvRotate);
  data[kMesConvFlagOffset] = kMesConvPlain;
}
