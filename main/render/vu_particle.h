// Particles drawn in one call per effect element: sprites built from the cells of a shape
// animation (ShapeAnm::DrawVuParticle, shape_anm.h), short lines, screen-distortion diamonds
// and the flying triangles of a model falling apart. Nothing is stored per particle: each
// position is a closed-form function of the element's age and of random numbers re-seeded
// from the record every call, so the same record and age always draw the same particles.
// Primitives are built in the scratchpad's two 8 KiB halves (one fills while the other
// drains) and pushed through the GIF ring (LU_GifRingBegin, debug_prims.h). docs/render-2d.md.
#pragma once

#include "console/ee/types.h"

class QeResource;
class QeTexInfoRes;

// The element's status word as the drawers read it.
using ElemStatus = u32;
inline constexpr ElemStatus kElemOnBillboard = 1u << 0;
inline constexpr ElemStatus kElemCamTransDisable = 1u << 2;

struct alignas(16) VuParticleInfo {
  s16 t = 0;              // the element's age in frames
  s16 howmany = 0;        // particles minus one
  float explode = 0;      // speed along the particle's own direction
  float range = 0;        // half-size of the random start offset
  float rand_seed = 0;    // its bit pattern seeds the generator
  s32 generated_num = 0;  // < 0: random vertices of vtx_res; else the start index
  float accele = 1;       // acceleration along the direction (1: none)
  QeResource* vtx_res = nullptr;  // optional vertex list (a QeVtxRes: vtx_num, then vectors)
  alignas(16) float velocity[4] = {};
  alignas(16) float gravity[4] = {};
  alignas(16) float range_scale[4] = {1, 1, 1, 0};
};

// One triangle of a model falling apart (the capture's record): texture words of the three
// corners (s low byte, t high, 1/256 of the texture), its texture or null (then the previous
// TEX0_1 stays), its centre relative to the object, its corners relative to the particle and
// their RGBA.
struct LU_TriParticle {
  u16 st[4];
  QeTexInfoRes* tex_res;
  alignas(16) float center[4];
  float vtx[3][4];
  u32 col[4];
};
static_assert(sizeof(LU_TriParticle) == 96);

// The captured triangles as the triangle drawer takes them: the capture's list (its records
// have LU_TriParticle's layout) and the upload of the captured object's textures.
struct LU_TriParticleList {
  int poly_num = 0;
  const LU_TriParticle* poly_list = nullptr;
  void (*send_texture)(void* obj) = nullptr;
  void* obj = nullptr;
};

// Timer-0 ticks spent in the sprite, line and distortion drawers (a profiling counter).
extern s32 VuParticleCalcTime;

void LU_DrawVuLineParticle(ElemStatus flag, float mat[4][4], float ref_mat[4][4], VuParticleInfo& info,
                           unsigned int color0, unsigned int color1, u64 alpha, float w_offset, float len,
                           unsigned int base_col);
void LU_DrawVuDistortionParticle(ElemStatus flag, float mat[4][4], float ref_mat[4][4], VuParticleInfo& info,
                                 unsigned int col, float distortion_amount, float w_ofs);
// A null list draws nothing (no packet at all).
void LU_DrawVuTriParticle(ElemStatus flag, float mat[4][4], float ref_mat[4][4], VuParticleInfo& info,
                          unsigned int col, const LU_TriParticleList* tri_list, u64 alpha, float w_offset);
