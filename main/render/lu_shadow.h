// Character shadows. A character's silhouette is drawn, seen from its light, into a 128 x 128
// 16-bit shadow buffer in a_buff (LU_AddShadowFrameBuffer retargets context 2, the matrix comes
// from LU_MakeShadowEnv); LU_ShadowMapping then projects that buffer onto the map models in a
// small box around the character with a subtractive blend, redrawing them through vector
// unit 1's light-map path. Characters with a shadow-effect resource use LU_ShadowMappingSummon
// instead: a fixed texture straight down with an additive blend. Every packet goes into
// chain_top; a block the chain refuses is left out and nothing is written through it.
#pragma once

#include "console/ee/types.h"
#include "main/render/math.h"

class QeSefRes;
class QeTexInfoRes;

// The largest extent of the box (max - min) divided by 1.8.
float LU_CalcScale(float* min, float* max);
// The silhouette matrix (world to shadow-buffer primitive coordinates around (2048, 2048))
// for an object at obj_pos lit along l_vec; a light lower than 45 degrees is raised to 45.
void LU_MakeShadowEnv(const float* obj_pos, float smat[4][4], float max_scale, float* l_vec);
// Projects the shadow buffer onto the ground around pos with strength alpha.
void LU_ShadowMapping(float* pos, float max_scale, float alpha, float* l_vec);
// Projects tex straight down around pos (strength 1.5 whatever alpha; res's shadow colour
// when its flags have bit 3).
void LU_ShadowMappingSummon(float* pos, QeSefRes* res, float alpha, QeTexInfoRes* tex, float shadow_scale);
// The GS register packets of the two projections (14 quadwords each; res is not read).
void LU_AddShadowRegs();
void LU_AddShadowRegsSummon(QeTexInfoRes* tex, QeSefRes* res);
// Redraws every shadow-receiving map model near pos with lmap_mat (entry 5 of the mesh
// program).
void _ShadowDraw(MATRIX& lmap_mat, float* pos, float alpha, unsigned int col);
// 1 when bbx (minimum, maximum corner) placed by mat meets the cube of half-size 1.5 around
// cpos (touching counts), else 0.
int CheckShadowAreaBBX(const float bbx[2][4], const float mat[4][4], const float* cpos);
