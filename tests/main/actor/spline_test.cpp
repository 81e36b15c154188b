// Splines: knots, passing through the points, extrapolation, two coordinates and the
// degenerate intervals.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "main/actor/qespline.h"
#include "tests/main/core/core_fixture.h"

namespace spline_test {

struct P {
  float x, y, z;
};

// A spline through pts (the last one stored twice, as callers do), solved.
QeSpline* make(const std::vector<P>& pts, int dims) {
  auto* s = new QeSpline();
  const int n = static_cast<int>(pts.size());
  s->Init(n, dims);
  for (int i = 0; i <= n; ++i) {
    const P& q = pts[static_cast<std::size_t>(i < n ? i : n - 1)];
    s->x[i] = q.x;
    if (s->y) s->y[i] = q.y;
    if (s->z) s->z[i] = q.z;
  }
  s->CalcTable();
  return s;
}

void runSpline(const std::function<void()>& body) { coretest::runCore(body, false); }

TEST(QeSpline, KnotsAreNormalisedChordLengthsWithTheTotalLast) {
  runSpline([] {
    QeSpline* s = make({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 3);
    EXPECT_FLOAT_EQ(s->p[0], 0.0f);
    EXPECT_FLOAT_EQ(s->p[1], 0.5f);
    EXPECT_FLOAT_EQ(s->p[2], 1.0f);
    EXPECT_FLOAT_EQ(s->p[3], 2.0f);  // unnormalised: the total length
    delete s;
    EXPECT_GT(QeCheckHeap(QeElemMcb::head), 0);
  });
}

TEST(QeSpline, PassesThroughEveryPointAndExtrapolatesTheEndIntervals) {
  const std::vector<std::vector<P>> paths = {
      {{0, 0, 0}, {3, 1, 0}, {5, -2, 1}},
      {{1, 2, 3}, {4, 0, 3}, {4, 4, -1}, {0, 5, 2}},
      {{0, 0, 0}, {1, 1, 0}, {2, 0, 1}, {3, -1, 0}, {5, 0, 0}, {6, 2, 2}},
  };
  runSpline([&] {
    for (const auto& pts : paths) {
      SCOPED_TRACE(pts.size());
      QeSpline* s = make(pts, 3);
      const int n = static_cast<int>(pts.size());
      for (int i = 0; i < n; ++i) {
        float x = 0, y = 0, z = 0;
        s->GetSpline(s->p[i], x, y, z);
        EXPECT_NEAR(x, pts[i].x, 1e-4f) << i;
        EXPECT_NEAR(y, pts[i].y, 1e-4f) << i;
        EXPECT_NEAR(z, pts[i].z, 1e-4f) << i;
      }
      float x = 0, y = 0, z = 0;
      s->GetSpline(1.0f, x, y, z);
      EXPECT_NEAR(x, pts.back().x, 1e-4f);
      // Beyond the ends the end intervals' cubics go on: four samples inside the last
      // interval fix its cubic, whose extrapolation must match the value at 1.2 (likewise
      // before 0 with the first interval).
      auto extrapolated = [&](float lo, float hi, float at) {
        const float ts[4] = {lo, lo + (hi - lo) / 3, lo + 2 * (hi - lo) / 3, hi};
        double vx[4];
        for (int k = 0; k < 4; ++k) {
          float fx = 0, fy = 0, fz = 0;
          s->GetSpline(ts[k], fx, fy, fz);
          vx[k] = fx;
        }
        double sum = 0;
        for (int k = 0; k < 4; ++k) {
          double l = 1;
          for (int j = 0; j < 4; ++j)
            if (j != k) l *= (at - ts[j]) / static_cast<double>(ts[k] - ts[j]);
          sum += vx[k] * l;
        }
        return sum;
      };
      const float last = s->p[n - 2];
      s->GetSpline(1.2f, x, y, z);
      EXPECT_NEAR(x, extrapolated(last, 1.0f, 1.2f), 1e-2);
      s->GetSpline(-0.1f, x, y, z);
      EXPECT_NEAR(x, extrapolated(0.0f, s->p[1], -0.1f), 1e-2);
      delete s;
    }
  });
}

TEST(QeSpline, TwoCoordinatesAndDegenerateIntervals) {
  runSpline([] {
    QeSpline* s = make({{0, 1, 0}, {2, 3, 0}, {4, 1, 0}}, 2);
    EXPECT_NE(s->b, nullptr);
    EXPECT_EQ(s->c, nullptr);
    EXPECT_EQ(s->z, nullptr);
    float x = -1, y = -1;
    s->GetSpline(0.5f, x, y);
    EXPECT_NEAR(x, 2.0f, 1e-4f);
    EXPECT_NEAR(y, 3.0f, 1e-4f);
    delete s;

    // A total chord of exactly 1 closes the curve with an empty interval, and a careless
    // caller repeats a point: both still solve to finite values through the points.
    const std::vector<std::vector<P>> cases = {
        {{0, 0, 0}, {0.5f, 0, 0}, {1, 0, 0}},
        {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 1, 0}},
        {{3, 3, 3}, {3, 3, 3}, {3, 3, 3}},
    };
    for (const auto& pts : cases) {
      SCOPED_TRACE(pts.size());
      QeSpline* d = make(pts, 3);
      for (float t : {-0.5f, 0.0f, 0.3f, 0.5f, 1.0f, 1.5f}) {
        float fx = 0, fy = 0, fz = 0;
        d->GetSpline(t, fx, fy, fz);
        EXPECT_TRUE(std::isfinite(fx) && std::isfinite(fy) && std::isfinite(fz)) << t;
      }
      float fx = 0, fy = 0, fz = 0;
      d->GetSpline(0.0f, fx, fy, fz);
      EXPECT_NEAR(fx, pts[0].x, 1e-4f);
      delete d;
    }
  });
}

}  // namespace spline_test
