// What the camera manager's actor operations and the follow camera share: small vector
// helpers, the character questions they ask (skeleton box, name height, target) and the map
// queries, which find nothing while no map is loaded. Private to the actor component.
#pragma once

#include <cmath>

#include "console/ee/types.h"

class VmActor;

namespace camfollow {

inline void copy(const float* s, float* d) {
  for (int i = 0; i < 4; ++i) d[i] = s[i];
}
inline void sub(const float* a, const float* b, float* out) {
  for (int i = 0; i < 3; ++i) out[i] = a[i] - b[i];
  out[3] = 0.0f;
}
inline float length(const float* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }
inline float distance(const float* a, const float* b) {
  const float d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}
// Into [-3.1415, 3.1415] by one turn of 6.283 either way.
inline float wrapAngle(float a) {
  if (a > 3.1415f) return a - 6.283f;
  if (a < -3.1415f) return a + 6.283f;
  return a;
}

bool isSkeletonActor(VmActor* a);
bool isModelActor(VmActor* a);
// The input controller's checked target, else the control actors' user target; may be null.
VmActor* cameraTarget();
// The box whose first two values give a skeleton character's height: its current box when
// `current`, else its normal (standing) box; null without skeleton data.
const float* skeletonBox(VmActor* a, bool current);
// The scale of the mount `a` rides (1 while no mount is linked).
float mountScale(VmActor* a);
// The point three behind `a` at its name height: pos + R_y(dir.y) · (-3, name.y, 0), w 1.
void behindActor(VmActor* a, float* out);
// The actor's frame: rotation by its direction angles (z, then x, then y), then its position.
void actorMatrix(float m[4][4], VmActor* a);

// The map's sight line (range 1, no calibration); its crossings stay for
// LU_GetCrossedPosition.
bool lineCrosses(const float* from, const float* to);
// The first floor within `range` below, or ceiling within `range` above, (x, y, z).
bool floorBelow(float x, float y, float z, float range, float* h);
bool ceilingAbove(float x, float y, float z, float range, float* h);

}  // namespace camfollow
