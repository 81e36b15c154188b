// Visibility of a box for the world's culling: the view-volume test of eight points placed
// by a matrix, and with `occlusion` the depth-buffer test as well.
#pragma once

#include "console/ee/types.h"

// The eight corners of the cube from -1 to 1 (w 1).
extern const float qe_default_box[8][4];

// Non-zero when the box may be seen: some of it lies inside the view volume of the display
// database's camera and clip matrices. The depth-buffer test comes with the world
// renderer's visibility tests; until then an occlusion test passes every box.
int LU_ViewClipping(float (*mtx)[4], float (*box)[4], char occlusion);
