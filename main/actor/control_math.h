// Vector helpers of the control layer's moves (xyz of float[4] vectors). Private to the actor
// component.
#pragma once

#include <cmath>
#include <cstring>

namespace vmcontrol {

// (x, y, z) turned by `a` about the vertical axis: (x cos a + z sin a, y, -x sin a + z cos a).
inline void RotY(float* out, const float* v, float a) {
  float c = std::cos(a), s = std::sin(a);
  float x = v[0] * c + v[2] * s;
  float z = -v[0] * s + v[2] * c;
  out[0] = x;
  out[1] = v[1];
  out[2] = z;
}

inline float Len3(const float* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }
inline float Dot3(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// v scaled to unit length; a zero vector stays zero.
inline void Unit3(float* out, const float* v) {
  float l = Len3(v);
  float k = l > 0.0f ? 1.0f / l : 0.0f;
  out[0] = v[0] * k;
  out[1] = v[1] * k;
  out[2] = v[2] * k;
}

inline void Cross3(float* out, const float* a, const float* b) {
  float x = a[1] * b[2] - a[2] * b[1];
  float y = a[2] * b[0] - a[0] * b[2];
  float z = a[0] * b[1] - a[1] * b[0];
  out[0] = x;
  out[1] = y;
  out[2] = z;
}

inline void Copy4(float* out, const float* v) { std::memcpy(out, v, 4 * sizeof(float)); }

inline bool XZZero(const float* v) { return v[0] == 0.0f && v[2] == 0.0f; }

}  // namespace vmcontrol
