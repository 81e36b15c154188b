// What a skeleton character's drawing shares beyond the actor: the light matrices refilled for
// each character just before it is drawn, and the renderer's passes it calls. The passes go
// through one table that holds the renderer's own functions from the start (nothing has to
// install it); tests put recording doubles in their place.
#pragma once

#include "console/ee/types.h"
#include "main/render/math.h"

class QeSefRes;
class QeTexInfoRes;
class VmArea;

// The shared lighting of the character being drawn (docs/actors.md "Lighting and drawing"):
// directions (column i is light i; row 3's w the fog coefficient), colours (rows 0 to 2 the
// three lights, row 3 ambient), the view along light 0, and the shadow's strength.
extern MATRIX LightMatrix;
extern MATRIX LightColor;
extern MATRIX LightSpaceMatrix;
extern float ShadowAlpha;
// The area whose character lights the renderer holds; the actor draw pass clears it each
// frame so that every character loads its own.
extern VmArea* PrevArea;

struct VmSkeletonDrawPasses {
  float (*calc_scale)(float* min, float* max);
  void (*make_shadow_env)(const float* obj_pos, float smat[4][4], float max_scale, float* l_vec);
  void (*shadow_mapping)(float* pos, float max_scale, float alpha, float* l_vec);
  void (*shadow_mapping_summon)(float* pos, QeSefRes* res, float alpha, QeTexInfoRes* tex, float scale);
  void (*add_shadow_frame_buffer)();
  void (*add_alpha_draw_frame_buffer)();
  void (*add_copy_frame_buffer)();
  void (*draw_accumulation)(float alpha);
  void (*draw_accumulation2)(float alpha, QeSefRes* res, int& timer);
  // Waits for the graphics path (time-outs reported and the DMA reset).
  int (*wait_path)(const char* source, int line);
  // Sends the chain's current half on the vector-interface-1 channel.
  void (*send_half)();
};
// The table in use (the renderer's functions unless replaced).
VmSkeletonDrawPasses& VmGetSkeletonDrawPasses();
// The renderer's own table.
const VmSkeletonDrawPasses& VmRendererSkeletonDrawPasses();
