#include "main/render/world.h"

int LU_LineCollision(const float*, const float*, int, int, int) { return 0; }

void LU_GetCrossedPosition(float* first, float* second) {
  for (float* p : {first, second}) {
    if (!p) continue;
    p[0] = p[1] = p[2] = 0.0f;
    p[3] = 1.0f;
  }
}
