// The screenshot's bitmap: the five-sample resampling (rows read, edges, uniform pictures),
// the brightness scale and the weighted mean, on the console's element heap (nothing leaks).
#include "main/text/ro_bitmap.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/main/ui/heap_fixture.h"

namespace {

u32 rgb(u32 r, u32 g, u32 b, u32 a = 0) { return r | g << 8 | b << 16 | a << 24; }

// A bitmap over a fresh pixel array filled by f(x, y).
template <class F>
RoBitmap* makeBitmap(int w, int h, F f) {
  u32* px = RoBitmap::NewPixels(w * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) px[y * w + x] = f(x, y);
  return new RoBitmap(w, h, px);
}

TEST(RoBitmap, BandRowsZeroAndFifteen) {
  // 512 x 19 -> 512 x 16 (dy = 1.1875): output row 0 has its centre and upper samples on row 0
  // (R(-0.59375) is 0) and its lower one on row 1; row 15 has centre and lower samples on
  // row 18 (R(17.8125), R(18.40625)) and the upper one on row 17. Red holds the row x 10.
  uitest::onElementHeap([&] {
    RoBitmap* b = makeBitmap(512, 19, [](int, int y) { return rgb(static_cast<u32>(y * 10), 0, 0, 0x80); });
    ASSERT_EQ(b->ResizeHigh(512, 16), 0);
    ASSERT_EQ(b->m_w, 512);
    ASSERT_EQ(b->m_h, 16);
    for (int x : {0, 1, 255, 511}) {
      EXPECT_EQ(b->m_data[x], rgb(2, 0, 0)) << "row 0 column " << x;  // (0 x 5 + 10) / 6 + 0.5
      EXPECT_EQ(b->m_data[15 * 512 + x], rgb(178, 0, 0)) << "row 15 column " << x;  // (180 x 5 + 170) / 6
    }
    delete b;
  });
}

TEST(RoBitmap, UniformStaysUniform) {
  struct Case {
    int w, h, toW, toH;
  };
  const Case cases[] = {{512, 19, 512, 16}, {512, 19, 604, 16}, {7, 5, 3, 11}, {1, 1, 9, 9}, {40, 40, 3, 2}};
  uitest::onElementHeap([&] {
    for (const Case& c : cases) {
      RoBitmap* b = makeBitmap(c.w, c.h, [](int, int) { return rgb(201, 7, 99, 0x80); });
      b->ResizeHigh(c.toW, c.toH);
      ASSERT_EQ(b->m_w, c.toW);
      ASSERT_EQ(b->m_h, c.toH);
      for (int i = 0; i < c.toW * c.toH; ++i)
        ASSERT_EQ(b->m_data[i], rgb(201, 7, 99)) << c.w << "x" << c.h << " -> " << c.toW << "x" << c.toH << " pixel " << i;
      delete b;
    }
  });
}

TEST(RoBitmap, SamplesPastTheRightAndLowerEdgesStayInThePicture) {
  // 4 x 2 at its own size: the last column's right sample (R(3.5) = 4) is the last column, not
  // the next row's first pixel; on the last row it is not the pixel past the array. Row 0 is
  // 60, row 1 is 30.
  uitest::onElementHeap([&] {
    RoBitmap* b = makeBitmap(4, 2, [](int, int y) { return rgb(y ? 30 : 60, 0, 0); });
    b->ResizeHigh(4, 2);
    // (2 x 60 + right 60 + left 60 + below 30 + above 60) / 6 = 55.
    EXPECT_EQ(b->m_data[3], rgb(55, 0, 0));
    // Last row: every sample in row 1 (the lower one limited to it).
    EXPECT_EQ(b->m_data[7], rgb(30, 0, 0));
    delete b;
    // A band widened to 604: its last column's samples sit on the last source column.
    RoBitmap* w = makeBitmap(512, 19, [](int x, int) { return rgb(x == 511 ? 250 : 0, 0, 0); });
    w->ResizeHigh(604, 16);
    EXPECT_EQ(w->m_data[603] & 0xFF, 250u);
    EXPECT_EQ(w->m_data[15 * 604 + 603] & 0xFF, 250u);
    delete w;
  });
}

TEST(RoBitmap, Brightness) {
  struct Case {
    u32 in, out;
  };
  const Case cases[] = {
      {rgb(200, 220, 0, 0x80), rgb(240, 255, 0)},  // 220 x 1.2 = 264 is limited; alpha cleared
      {rgb(100, 1, 255, 0xFF), rgb(120, 1, 255)},  // 1.2 truncates to 1
      {rgb(0, 0, 0, 0), rgb(0, 0, 0)},
  };
  uitest::onElementHeap([&] {
    RoBitmap* b = makeBitmap(3, 1, [&](int x, int) { return cases[x].in; });
    EXPECT_EQ(b->Brightness(1.2f), 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(b->m_data[i], cases[i].out) << i;
    // A negative rate gives black, not a wrapped value.
    b->Brightness(-2.0f);
    EXPECT_EQ(b->m_data[0], 0u);
    delete b;
  });
}

TEST(RoBitmap, Average4) {
  uitest::onElementHeap([&] {
    // Pixel 0 is the centre (10, 200, 0); 1 to 4 are (20, 0, 255).
    RoBitmap* b = makeBitmap(5, 1, [](int x, int) { return x ? rgb(20, 0, 255) : rgb(10, 200, 0); });
    const int s[5] = {0, 1, 2, 3, 4};
    // (20 + 80) / 6 + 0.5 = 17.17; (400 + 0) / 6 + 0.5 = 67.2; 1020 / 6 = 170.
    EXPECT_EQ(b->Average4(s), rgb(17, 67, 170));
    // An index outside the array stands for the centre.
    const int outside[5] = {0, -1, 1, 5, -7};
    EXPECT_EQ(b->Average4(outside), rgb(12, 167, 43));  // (50 + 20, 1000, 255) / 6
    const int badCentre[5] = {5, 0, 0, 0, 0};
    EXPECT_EQ(b->Average4(badCentre), 0u);
    delete b;
  });
}

TEST(RoBitmap, OwnershipAndBadSizes) {
  uitest::onElementHeap([&] {
    // Null data: the bitmap allocates its own; the destructor releases it (the fixture checks).
    auto* own = new RoBitmap(3, 2, nullptr);
    ASSERT_NE(own->m_data, nullptr);
    EXPECT_EQ(own->m_w, 3);
    delete own;
    // A size that is not positive gives an empty bitmap and releases data handed in.
    auto* none = new RoBitmap(0, 5, RoBitmap::NewPixels(4));
    EXPECT_EQ(none->m_data, nullptr);
    EXPECT_EQ(none->m_w, 0);
    EXPECT_EQ(none->ResizeHigh(4, 4), 0);
    EXPECT_EQ(none->m_data, nullptr);
    EXPECT_EQ(none->Brightness(1.2f), 0);
    delete none;
    // A resize to a size that is not positive leaves the bitmap as it was.
    RoBitmap* b = makeBitmap(2, 2, [](int, int) { return rgb(1, 2, 3); });
    u32* before = b->m_data;
    b->ResizeHigh(0, 3);
    EXPECT_EQ(b->m_data, before);
    EXPECT_EQ(b->m_w, 2);
    delete b;
  });
}

}  // namespace
