// The world renderer's per-frame draws and passes: entry points until the maps, the
// background drawer, the frame-buffer passes and the collision debug drawing are built.
// Nothing is loaded that they could draw.
#include "main/render/world.h"

void LU_BgDraw() {}
void LU_BgDmaSend(int) {}
void LU_FillNoise() {}
void LU_CollisionModelDraw(const float*) {}

void LU_Focus::EnableFocus(float, float, int, int) {}
