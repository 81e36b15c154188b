// The world renderer's per-frame draws and passes. The background is lu_bg.cpp's, the collision
// view lu_collision_draw.cpp's, the noise fill and the focus pass lu_focus.cpp's.
#include "main/render/world.h"

#include "main/render/lu_bg.h"

void LU_BgDraw() { LU_BgDrawFrame(); }
void LU_BgDmaSend(int mode) { LU_BgDmaSendChain(mode, __LINE__); }
