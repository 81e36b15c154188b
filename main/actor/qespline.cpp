/*
 * Runs a smooth closed cubic curve through N + 1 points in one to three dimensions, with the
 * distance between points as the parameter. Init allocates the arrays, the caller fills x, y and
 * z, MakeTable2 works out the parameters and coefficients, and GetSpline then evaluates them. A
 * coordinate that was not allocated stays null and is skipped throughout.
 */
#include "main/actor/qespline.h"

#include <cmath>

namespace {

// An interval or pivot of zero (a total chord of exactly 1 closes the curve with an empty
// interval; a caller may repeat a point) is taken as this instead of dividing by zero.
constexpr float kMinSpan = 1e-6f;
float span(float v) { return v == 0.0f ? kMinSpan : v; }

float* workFloats(int n) {
  return static_cast<float*>(QeGetMem(static_cast<u32>(sizeof(float)) * static_cast<u32>(n), MEM_WORK, "QeSpline"));
}

void release(float*& f) {
  if (f) QeFreeMem(f);
  f = nullptr;
}

}  // namespace

const QeRuntimeClass QeSpline::classQeSpline = {"QeSpline", sizeof(QeSpline), &QeWorkObject::classQeWorkObject};
const QeRuntimeClass* QeSpline::GetRuntimeClass() const { return &classQeSpline; }

QeSpline::~QeSpline() { ReleaseTable(); }

void QeSpline::Init(int n, int dims) {
  N = n;
  AllocTable(dims);
}

// Four intervals need five floats per array. A negative N leaves every pointer null, which the
// other methods take as no curve.
void QeSpline::AllocTable(int dims) {
  ReleaseTable();
  if (N < 0) return;
  const int n = N + 1;
  p = workFloats(n);
  a = workFloats(n);
  x = workFloats(n);
  if (dims >= 2) {
    b = workFloats(n);
    y = workFloats(n);
  }
  if (dims >= 3) {
    c = workFloats(n);
    z = workFloats(n);
  }
}

void QeSpline::ReleaseTable() {
  release(p);
  release(a);
  release(b);
  release(c);
  release(x);
  release(y);
  release(z);
}

void QeSpline::MakeTable2() {
  if (N < 1 || !p || !a || !x) return;
  p[0] = 0.0f;
  for (int i = 1; i <= N; ++i) {
    float d = (x[i] - x[i - 1]) * (x[i] - x[i - 1]);
    if (y) d += (y[i] - y[i - 1]) * (y[i] - y[i - 1]);
    if (z) d += (z[i] - z[i - 1]) * (z[i] - z[i - 1]);
    p[i] = p[i - 1] + std::sqrt(d);
  }
  // In index order with the divisor read afresh: once p[N-1] is 1, p[N] keeps the total.
  for (int i = 1; i <= N; ++i) p[i] = p[i] / span(p[N - 1]);
  // Chords of 2, 2 and 2 give p = 0, 2, 4, 6 and, after scaling, 0, 0.5, 1, 6: t from 0 to 1
  // covers points 0 to N - 1.
  _MakeTable(p, x, a);
  if (y && b) _MakeTable(p, y, b);
  if (z && c) _MakeTable(p, z, c);
}

// Solves for k, a sixth of the second derivative at each point, so that slope and curvature run on
// across the points and from the last round to the first. k starts as the right-hand side and is
// solved in place.
void QeSpline::_MakeTable(float* pp, float* v, float* k) {
  const int n = N;
  if (n < 1) return;
  float* h = workFloats(n + 1);
  float* d = workFloats(n + 1);
  float* w = workFloats(n + 1);
  if (h && d && w) {
    for (int i = 0; i < n; ++i) {
      h[i] = span(pp[i + 1] - pp[i]);
      w[i] = (v[i + 1] - v[i]) / h[i];
    }
    w[n] = w[0];
    for (int i = 1; i < n; ++i) d[i] = 2.0f * (pp[i + 1] - pp[i - 1]);
    d[n] = 2.0f * (h[n - 1] + h[0]);
    for (int i = 1; i <= n; ++i) k[i] = w[i] - w[i - 1];
    // From here w no longer holds slopes but the column of factors for the unknown shared by
    // points 0 and n, which a plain three-diagonal solve has no place for.
    w[1] = h[0];
    w[n - 1] = h[n - 1];
    w[n] = d[n];
    for (int i = 2; i <= n - 2; ++i) w[i] = 0.0f;
    for (int i = 1; i < n; ++i) {
      const float s = h[i] / span(d[i]);
      k[i + 1] -= k[i] * s;
      d[i + 1] -= h[i] * s;
      w[i + 1] -= w[i] * s;
    }
    // The last row stands in as row 0, so the backward pass ends with one equation in one unknown;
    // the other values follow from it.
    w[0] = w[n];
    k[0] = k[n];
    for (int i = n - 2; i >= 0; --i) {
      const float s = h[i] / span(d[i + 1]);
      k[i] -= k[i + 1] * s;
      w[i] -= w[i + 1] * s;
    }
    const float s = k[0] / span(w[0]);
    k[0] = s;
    k[n] = s;
    for (int i = 1; i < n; ++i) k[i] = (k[i] - w[i] * s) / span(d[i]);
  }
  if (h) QeFreeMem(h);
  if (d) QeFreeMem(d);
  if (w) QeFreeMem(w);
}

float QeSpline::eval(float t, const float* v, const float* k) const {
  int lo = 0, hi = N - 1;
  while (lo < hi) {
    const int m = (lo + hi) / 2;
    if (p[m] < t) {
      lo = m + 1;
    } else {
      hi = m;
    }
  }
  // For t 0.7 in p = 0, 0.5, 1, 6 the search stops at 2, so i is 1, D 0.2 and H 0.5. A t at or
  // below 0 uses interval 0.
  const int i = lo > 0 ? lo - 1 : 0;
  const float H = span(p[i + 1] - p[i]);
  const float D = t - p[i];
  // D = 0 gives v[i] and D = H gives v[i + 1], so the curve passes through the points.
  return v[i] + D * ((v[i + 1] - v[i]) / H - (2.0f * k[i] + k[i + 1]) * H +
                     D * (3.0f * k[i] + D * (k[i + 1] - k[i]) / H));
}

void QeSpline::GetSpline(float t, float& ox, float& oy) {
  // An output whose arrays are absent keeps the caller's value.
  if (N < 1 || !p) return;
  if (x && a) ox = eval(t, x, a);
  if (y && b) oy = eval(t, y, b);
}

void QeSpline::GetSpline(float t, float& ox, float& oy, float& oz) {
  if (N < 1 || !p) return;
  if (x && a) ox = eval(t, x, a);
  if (y && b) oy = eval(t, y, b);
  if (z && c) oz = eval(t, z, c);
}
