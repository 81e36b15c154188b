// Depth of field and the fill of uncovered pixels.
//
// Depth of field is a few full-screen blur layers living in the sorted-element list: each
// LU_Focus redraws the frame onto itself through the bilinear texture unit with a half-texel
// stretch, at the GS depth of its distance, so only pixels behind that distance (far layers)
// or in front of it (near layers) are softened. LU_FillNoise redraws the frame one pixel right
// and down at depth 1, so only pixels no geometry covered take their upper-left neighbour's
// colour. Every packet is built in the scratchpad, sent at once on the GIF channel and waited
// for.
#pragma once

#include "main/render/sort_elem.h"

class LU_Focus : public QeSortElem {
 public:
  static const QeRuntimeClass classLU_Focus;
  const QeRuntimeClass* GetRuntimeClass() const override;
  void OnDraw() override;
  void Move() {}

  // Replaces all layers: far_num far layers from far (2 apart, alphas 64, 80, ... up to 128)
  // and near_num near layers from near (1 apart towards the camera, at least 0.1). A layer
  // the element heap cannot hold is skipped.
  static void EnableFocus(float near_, float far_, int near_num, int far_num);
  // Deletes every LU_Focus in the sorted list.
  static void Kill();

  s32 alpha = 128;   // blend strength, 64-128 (128 = 1.0)
  s32 far_near = 0;  // 0: blur what lies behind depth; 1: what lies in front of it
};

// The frame as context 1's texture (512 x 512, bilinear, clamped), FBA_1 0 so the layers'
// alpha reaches the frame as drawn.
void _SetFocusEnv();
// A far layer at distance z blended with FIX alpha.
void _DrawFocusPolygon(float z, unsigned int alpha);
// A near layer at distance z, always blended at 0x60 (the int is not read).
void _DrawFocusPolygonFront(float z, int alpha);
// Uncovered pixels (Z 0 or 1) take their upper-left neighbour's colour.
void LU_FillNoise();
