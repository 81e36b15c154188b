/*
 * Steps a colour by its rate times the frame's length and holds the display values and fog
 * vectors.
 */
#include "main/render/colour.h"

VECTOR LU_fog_value;
VECTOR LU_offset;

QeGfxDisplay& QeGfxDisp() {
  static QeGfxDisplay d;
  return d;
}

void QeLargeRGB::AddNeck(const s16* step) {
  if (!step) return;
  const s32 neck = QeGfxDisp().neck;
  u16* work[4] = {&lr, &lg, &lb, &la};
  u8* out[4] = {&r, &g, &b, &a};
  for (int i = 0; i < 4; ++i) {
    const s16 d = static_cast<s16>(static_cast<u16>(static_cast<s64>(step[i]) * neck));
    // Summing in 32 bits lets the value pass 0xFFFF or drop below 0, so the clamp sees it.
    s32 sum = static_cast<s32>(*work[i]) + d;
    if (sum >= 0x10000) sum = 0xFFFF;
    if (sum < 0) sum = 0;
    *work[i] = static_cast<u16>(sum);
  }
  for (int i = 0; i < 4; ++i) *out[i] = static_cast<u8>(*work[i] >> 8);
  for (int i = 0; i < 4; ++i) *work[i] = static_cast<u16>(*out[i] << 8);
}
