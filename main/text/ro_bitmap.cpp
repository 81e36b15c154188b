#include "main/text/ro_bitmap.h"

#include <vector>

namespace {

// Half-up rounding of a sample position: v + 0.5 truncated toward zero.
inline int roundPos(float v) { return static_cast<int>(v + 0.5f); }

inline int minInt(int a, int b) { return a < b ? a : b; }

inline u32 channelSum(u32 p, int shift) { return (p >> shift) & 0xFF; }

// (sum / 6.0 + 0.5) truncated, for the integer sums of six samples of 0..255: the same value
// as floor((sum + 3) / 6), which needs no float and no limit.
inline u32 mean6(u32 sum) { return (sum + 3) / 6; }  // at most (6 x 255 + 3) / 6 = 255

inline u32 average(const u32* px, int centre, int a, int b, int c, int d) {
  const u32 pc = px[centre], p1 = px[a], p2 = px[b], p3 = px[c], p4 = px[d];
  const u32 r = 2 * channelSum(pc, 0) + channelSum(p1, 0) + channelSum(p2, 0) + channelSum(p3, 0) + channelSum(p4, 0);
  const u32 g = 2 * channelSum(pc, 8) + channelSum(p1, 8) + channelSum(p2, 8) + channelSum(p3, 8) + channelSum(p4, 8);
  const u32 bl =
      2 * channelSum(pc, 16) + channelSum(p1, 16) + channelSum(p2, 16) + channelSum(p3, 16) + channelSum(p4, 16);
  return mean6(r) | mean6(g) << 8 | mean6(bl) << 16;
}

// A pixel's red, green and blue in 16-bit lanes of one word, so six of them add up in one sum
// (at most 6 x 255 a lane).
inline u64 spread(u32 p) {
  return (p & 0xFFu) | (static_cast<u64>(p & 0xFF00u) << 8) | (static_cast<u64>(p & 0xFF0000u) << 16);
}

inline u32 mean6Lanes(u64 sum) {
  return mean6(static_cast<u32>(sum & 0xFFFF)) | mean6(static_cast<u32>((sum >> 16) & 0xFFFF)) << 8 |
         mean6(static_cast<u32>((sum >> 32) & 0xFFFF)) << 16;
}

}  // namespace

u32* RoBitmap::NewPixels(int count) {
  if (count <= 0 || count > static_cast<int>(kQeMaxRequest / 4)) return nullptr;
  return static_cast<u32*>(QeGetMem(static_cast<u32>(count) * 4u, MEM_WORK));
}

void RoBitmap::DeletePixels(u32* pixels) {
  if (pixels) QeFreeMem(pixels);
}

RoBitmap::RoBitmap(int w, int h, u32* data) {
  const bool sized = w > 0 && h > 0 && w <= static_cast<int>(kQeMaxRequest / 4) / h;
  if (!sized) {
    DeletePixels(data);
    return;
  }
  m_data = data ? data : NewPixels(w * h);
  if (m_data) {
    m_w = w;
    m_h = h;
  }
}

RoBitmap::~RoBitmap() {
  DeletePixels(m_data);
  m_data = nullptr;
  m_w = m_h = 0;
}

int RoBitmap::Brightness(float rate) {
  const int n = m_w * m_h;
  for (int i = 0; i < n; ++i) {
    const u32 p = m_data[i];
    u32 out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
      const float v = static_cast<float>((p >> shift) & 0xFF) * rate;
      // Limited before the conversion: a float beyond int's range has no defined truncation.
      const u32 c = !(v > 0.0f) ? 0u : v >= 255.0f ? 255u : static_cast<u32>(v);
      out |= c << shift;
    }
    m_data[i] = out;
  }
  return 0;
}

u32 RoBitmap::Average4(const int* s) const {
  const int n = m_w * m_h;
  const int centre = s[0];
  if (!m_data || centre < 0 || centre >= n) return 0;
  auto pick = [&](int i) { return i < 0 || i >= n ? centre : i; };
  return average(m_data, centre, pick(s[1]), pick(s[2]), pick(s[3]), pick(s[4]));
}

// The sample positions follow the running sums of the steps (sx += dx, sy += dy) in single
// precision, so a position is exactly the one repeated addition gives. Every output row takes
// the same columns, so they are worked out once. A sample past the right or lower edge is
// limited to the last column or row; one before the left or upper edge that gives a negative
// index stands for the centre (Average4).
int RoBitmap::ResizeHigh(int w, int h) {
  if (w <= 0 || h <= 0 || !m_data || w > static_cast<int>(kQeMaxRequest / 4) / h) return 0;
  u32* out = NewPixels(w * h);
  if (!out) return 0;
  const float dx = static_cast<float>(m_w) / static_cast<float>(w);
  const float dy = static_cast<float>(m_h) / static_cast<float>(h);
  const float dx2 = dx / 2.0f, dy2 = dy / 2.0f;

  std::vector<int> centre(static_cast<std::size_t>(w)), right(centre.size()), left(centre.size());
  float sx = 0.0f;
  for (int x = 0; x < w; ++x) {
    centre[x] = minInt(roundPos(sx), m_w - 1);
    right[x] = minInt(roundPos(sx + dx2), m_w - 1);
    left[x] = minInt(roundPos(sx - dx2), m_w - 1);
    sx += dx;
  }
  int minLeft = 0;
  for (int x = 0; x < w; ++x) minLeft = left[x] < minLeft ? left[x] : minLeft;

  const int n = m_w * m_h;
  std::vector<u64> px(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) px[i] = spread(m_data[i]);
  float sy = 0.0f;
  for (int y = 0; y < h; ++y) {
    const int row = minInt(roundPos(sy), m_h - 1);
    const int below = minInt(roundPos(sy + dy2), m_h - 1);
    const int above = minInt(roundPos(sy - dy2), m_h - 1);
    const int base = row * m_w, baseBelow = below * m_w, baseAbove = above * m_w;
    const u64* rowPx = px.data() + base;
    const u64* belowPx = px.data() + baseBelow;
    u32* dst = out + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
    // Only the first row can have a left sample before the array, or an upper one (a row
    // above the first gives a negative index for every column).
    const bool checked = base + minLeft < 0 || above < 0;
    if (!checked) {
      const u64* abovePx = px.data() + baseAbove;
      for (int x = 0; x < w; ++x) {
        const int c = centre[x];
        const u64 pc = rowPx[c];
        dst[x] = mean6Lanes(2 * pc + rowPx[right[x]] + rowPx[left[x]] + belowPx[c] + abovePx[c]);
      }
    } else {
      for (int x = 0; x < w; ++x) {
        const int c = base + centre[x];
        const int l = base + left[x], a = baseAbove + centre[x];
        const u64 pc = px[c];
        dst[x] = mean6Lanes(2 * pc + px[base + right[x]] + (l < 0 ? pc : px[l]) + px[baseBelow + centre[x]] +
                            (a < 0 ? pc : px[a]));
      }
    }
    sy += dy;
  }
  DeletePixels(m_data);
  m_data = out;
  m_w = w;
  m_h = h;
  return 0;
}
