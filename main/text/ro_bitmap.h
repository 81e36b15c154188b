// A small picture of 32-bit pixels (red in bits 0-7, green 8-15, blue 16-23, alpha 24-31),
// rows from the top. The screenshot turns each captured band of the frame buffer into one band
// of its JPEG picture with it: ResizeHigh resamples with a five-sample smoothing filter and
// Brightness scales the colours. Both write pixels with a zero alpha byte.
#pragma once

#include "console/ee/types.h"
#include "main/core/mcb.h"

class RoBitmap final : public QeObject {
 public:
  // Keeps the size and takes `data` as its pixel array (ownership passes to the bitmap: it
  // must come from NewPixels), or allocates w x h pixels when data is null. A size that is not
  // positive or too large gives an empty bitmap (0 x 0, no pixels).
  RoBitmap(int w, int h, u32* data);
  // Releases the pixel array; the size becomes 0 x 0.
  ~RoBitmap();
  RoBitmap(const RoBitmap&) = delete;
  RoBitmap& operator=(const RoBitmap&) = delete;

  // The pixel arrays' allocator (main memory, so a capture can be stored into one): count
  // pixels, null when count is not positive, too large or the heap is full.
  static u32* NewPixels(int count);
  static void DeletePixels(u32* pixels);

  // Every pixel's red, green and blue times rate (single precision, truncated, 0..255); alpha 0.
  int Brightness(float rate);
  // Resamples to w x h into a new array, releases the old one and takes the new size. A size
  // that is not positive, an empty bitmap or a full heap leaves the bitmap as it was.
  int ResizeHigh(int w, int h);
  // The weighted mean of five pixels by index: twice the centre s[0] plus s[1] to s[4], each
  // channel divided by 6 and rounded, limited to 255; alpha 0. An index outside the array
  // stands for the centre again. 0 when the centre itself lies outside.
  u32 Average4(const int* s) const;

  int m_w = 0, m_h = 0;
  u32* m_data = nullptr;
};
