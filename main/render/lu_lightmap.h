// Light maps: the 256 x 256 alpha buffer (`QeVMem::a_buff`) as a light map that an effect mesh
// is rendered into from above, and its projection straight down onto the background around a
// point: every nearby background triangle group drawn again on vector unit 1 (MicroCode00
// entry 4) with texture coordinates from the light-map matrix, and, with the camera close to
// the point, the same groups through the scissor renderer's light-map packet (lu_scis.h).
// Both passes own chain_top while they run (each clears it first). docs/world-render.md
// "Light maps".
#pragma once

#include "console/ee/types.h"
#include "main/render/math.h"

// Clears the alpha buffer to 0 and points drawing context 2 at it (TEST_2 0, ALPHA_2 keeping
// the colour, Z writes masked, the buffer's offset and scissor), then narrows the scissor to
// 2..253 so that drawing into it leaves a two-pixel border of zero. Waits for the transfer.
void LU_ClearAbuff();
// The alpha buffer as drawing context 1's texture (256 x 256, 32-bit, TCC 1, modulate) with
// TEST_1 0x51001 and repeat addressing; waits until the GS is idle.
void LU_SetTextureByFrameBuffer();
// The alpha buffer's TEX0 value as the passes bind it.
u64 LU_LightMapTex0();
// Projects the alpha buffer down onto the background groups within reach of p (x, y, z),
// blended with `alpha` (ALPHA_1); with the camera's eye closer than 8 to p also the scissor
// pass.
void LU_DrawBgWithLightMap(const float* p, u64 alpha);
// The scissor pass of the projection: L the view from above p, Sc its scale, O the offset
// added to the light-map matrix's translation.
void LU_ScisDrawBgWithLightMap(const float* p, const MATRIX& L, const MATRIX& Sc, const VECTOR& O, u64 alpha);
