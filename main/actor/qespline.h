// A cubic spline through a list of points in one, two or three coordinates, parametrised by
// normalised chord length and solved as a periodic spline. Callers store one extra point, a
// copy of the last, so that the curve starts at point 0 at t = 0 and reaches point N-1 at
// t = 1; they keep consecutive points apart and call CalcTable once before evaluating.
#pragma once

#include "console/ee/types.h"
#include "main/core/core.h"

class QeSpline : public QeWorkObject {
 public:
  static const QeRuntimeClass classQeSpline;
  const QeRuntimeClass* GetRuntimeClass() const override;

  QeSpline() = default;
  virtual ~QeSpline();  // frees the tables

  // N := n points; the tables for `dims` coordinates (1 to 3).
  void Init(int n, int dims);
  // N + 1 floats each from the work heap: p, a, x; b, y for two coordinates and more; c, z
  // for three. The previous tables go first.
  void AllocTable(int dims);
  void ReleaseTable();
  void CalcTable() { MakeTable2(); }
  // The knots (chord lengths normalised by the length up to point N-1; p[N] keeps the
  // unnormalised total) and each coordinate's coefficients.
  void MakeTable2();
  // The periodic coefficient table k of values v over knots p.
  void _MakeTable(float* p, float* v, float* k);
  // The curve at t; below 0 and above 1 the first and last intervals' cubics go on.
  void GetSpline(float t, float& x, float& y);
  void GetSpline(float t, float& x, float& y, float& z);

  s32 N = 0;
  float* p = nullptr;
  float* a = nullptr;
  float* b = nullptr;
  float* c = nullptr;
  float* x = nullptr;
  float* y = nullptr;
  float* z = nullptr;

 private:
  float eval(float t, const float* v, const float* k) const;
};
