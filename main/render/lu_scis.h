// The near-plane (scissor) renderer's packet: triangles that the vector-unit-1 mesh programs
// drop because they reach in front of the near distance or out of the GS window are clipped on
// the main processor (main/render/lu_near.h) and appended as triangle fans to one open packet,
// opened in one of three modes:
//   chain      LU_InitScisTag ... LU_AddScisTag     (background models: linked into chain_top)
//   immediate  LU_InitScisBuffer ... LU_DrawScisBuffer (actor and effect meshes: sent at once)
//   light map  LU_InitScisBufferLM ... LU_DrawScisBuffer
// The packet always draws with GS drawing context 2 and sets those registers itself. The group
// entry points (LU_Vum::ScisDraw and its kin, main/render/lu_vum.h) feed it one mesh group at a
// time. Packet layout, room checks and the polygon cache: docs/near-plane.md.
#pragma once

#include "console/ee/types.h"
#include "main/render/math.h"

// ---- Shared render state the scissor renderer reads --------------------------------------
// Light directions in model space (rows 0-2: x, y, z components; column j light j) and light
// colours (rows 0-2 the three colours, row 3 ambient) of the mesh being drawn. The mesh draws
// set them before they call an entry point; defined with the scissor renderer.
extern MATRIX LU_local_light;
extern MATRIX LU_local_color;

// ---- Globals of the scissor renderer (one open packet at a time, main thread) -------------
extern u8* scis_buf;          // start of the open packet (host pointer into EE memory)
extern int buff_count;        // quadwords written to the open packet
extern int IsScissored;       // 1 once a fan was committed to the open packet
extern float CorrectScale;    // centroid enlargement of emitted polygons: 1.01 chain, 1.0 else
extern int isTex;             // 0x10 when the current block is textured
extern int BackFaceCulling;   // 0 none, 1 and 2 the two senses; other values as 0
extern int PointLightNum;     // point lights of the last light packet the lighting applies
extern MATRIX scis_lw_mat;    // model to world
extern MATRIX scis_lw_mat12;  // the same preceded by the 1/4096 position scale

// The polygon cache: per polygon of m vertices 2m quadwords (world position, world normal);
// the first quadword's fourth word holds m as a 32-bit integer.
inline constexpr int kScisCacheQwords = 300;
extern float scis_cache[kScisCacheQwords][4];
extern int scis_cache_num;
extern int scis_cache_enable;

// ---- Packets -----------------------------------------------------------------------------
// Chain mode: writes at chain_top's free end without claiming; 3 writes RGBAQ, ALPHA_2 0x48,
// FOGCOL = fogcol.
void LU_InitScisTag(u64 fogcol);
// Immediate mode: a 16-byte block of chain_top, the packet grows past it; 2 writes.
void LU_InitScisBuffer();
// Light-map mode: as immediate with 5 writes (RGBAQ, ALPHA_2, CLAMP_2 5, TEST_2 0x5060A, TEX0_2).
void LU_InitScisBufferLM(u64 alpha, u64 tex0);
void LU_SetScisTestReg(u64 value);
void LU_SetScisAlphaReg(u64 value);
// TEX1_2 0x60, TEST_2 0x5060A + atest, CLAMP_2 0, ALPHA_2, FOGCOL; with zwrite 0 a further
// ZBUF_2 write masking Z.
void LU_SetScisEnvEf(u64 alpha, int zwrite, u64 fogcol, int atest);
// 0 (nothing written) when no fan was committed; else appends ZBUF_2 with Z writes on, 1.
int LU_ScisTerminate();
// Immediate and light-map modes: end tag, VIF codes, sent at once on VIF1 (no wait).
void LU_DrawScisBuffer();
// Chain mode: when a fan was committed, return tag, VIF codes, linked into chain_top and its
// space claimed; otherwise the packet is dropped.
void LU_AddScisTag();

// ---- State setters -----------------------------------------------------------------------
void LU_SetScisLWMat(const MATRIX& m);
void LU_EnableScisCache();   // empties the cache and turns caching on
void LU_DisableScisCache();  // caching off; the cached polygons stay
void LU_ScisSetPointLightNum(int n);

// ---- Shadow pass over the polygon cache ----------------------------------------------------
// Draws every cached polygon through the shadow matrix into chain_top (context 1 fans);
// colour is 0x00BBGGRR, alpha scales A = 128 x alpha. Nothing when the cache is empty.
void LU_ScisCacheDrawShadow(const MATRIX& shadow, float alpha, u32 colour);
