/*
 * Builds a window frame and a scroll bar from tiled shapes, each placed by an offset and size
 * relative to one origin. Both Draw methods first shift that origin to allow for scaling, then
 * pass every piece through tile, which skips a null shape. The public fields are read afresh on
 * each draw, so a change shows the next time Draw runs.
 */
#include "main/ui/ob_window.h"

#include "main/ui/ob_gra.h"

namespace {

// Frame shapes of the window manager's frame file.
enum {
  kBackground = 0,
  kTopLeft = 1,
  kTop = 2,
  kTopRight = 3,
  kLeft = 4,
  kRight = 5,
  kBottomLeft = 6,
  kBottom = 7,
  kBottomRight = 8,
  kActiveBackground = 9,
};
constexpr int kCorner = 24;  // corner squares
constexpr int kEdge = 5;     // edge thickness

// Group 2: the scroll bar's parts.
constexpr int kScrollGroup = 2;
enum { kScrollTop = 0, kScrollTrack = 1, kScrollBottom = 2, kScrollThumb = 3 };
constexpr int kCap = 4;

void tile(CShape* s, int x, int y, int ox, int oy, int w, int h, float sx, float sy, unsigned int colour,
          unsigned int blend) {
  if (s) s->DrawTile(x, y, ox, oy, static_cast<u32>(w), static_cast<u32>(h), sx, sy, colour, blend, 0);
}

}  // namespace

void ObWindow::Create(unsigned int w, unsigned int h) {
  m_w = w;
  m_h = h;
  m_active = 0;
}

void ObWindow::Draw(int x, int y, float sx, float sy, unsigned int colour, unsigned int blend, char noFrame) {
  // Moves the origin back by half the growth so the centre stays put: x = 100, m_w = 200 and sx =
  // 1.5 give 100 - 100 * 0.5 = 50.
  x = static_cast<int>(static_cast<float>(x) - static_cast<float>(m_w / 2) * (sx - 1.0f));
  y = static_cast<int>(static_cast<float>(y) - static_cast<float>(m_h / 2) * (sy - 1.0f));
  const int w = static_cast<int>(m_w), h = static_cast<int>(m_h);
  auto part = [&](int shape, int ox, int oy, int pw, int ph, unsigned int b) {
    tile(ObGraGetFrameShape(shape), x, y, ox, oy, pw, ph, sx, sy, colour, b);
  };
  // Only the background takes the caller's blend; the border pieces pass 0 and go on after it.
  part(m_active ? kActiveBackground : kBackground, 0, 0, w, h, blend);
  if (noFrame) return;
  // The edges run between the corners; a frame no wider (higher) than two corners has no
  // top and bottom (side) edges rather than edges of a negative length.
  if (w > 2 * kCorner) {
    part(kTop, kCorner, 0, w - 2 * kCorner, kEdge, 0);
    part(kBottom, kCorner, h - kEdge, w - 2 * kCorner, kEdge, 0);
  }
  if (h > 2 * kCorner) {
    part(kLeft, 0, kCorner, kEdge, h - 2 * kCorner, 0);
    part(kRight, w - kEdge, kCorner, kEdge, h - 2 * kCorner, 0);
  }
  part(kTopLeft, 0, 0, kCorner, kCorner, 0);
  part(kTopRight, w - kCorner, 0, kCorner, kCorner, 0);
  part(kBottomLeft, 0, h - kCorner, kCorner, kCorner, 0);
  part(kBottomRight, w - kCorner, h - kCorner, kCorner, kCorner, 0);
}

void ObScrollBar::Create(int x, int y, unsigned int h, int item, int itemMax) {
  m_x = x;
  m_y = y;
  m_h = h;
  m_item = item;
  m_itemMax = itemMax;
  m_idx = 0;
  m_argb = 0x80808080u;
  m_alpha = 0;
  m_scaleX = m_scaleY = 1.0f;
}

void ObScrollBar::Draw() {
  // An empty list draws no bar, which also keeps m_itemMax from being a zero divisor below.
  if (m_itemMax == 0) return;
  const int x = static_cast<int>(static_cast<float>(m_x) - 4.0f * (m_scaleX - 1.0f));
  const int y = static_cast<int>(static_cast<float>(m_y) - static_cast<float>(m_h / 2) * (m_scaleY - 1.0f));
  const int track = static_cast<int>(m_h) - 2 * kCap;
  // The thumb takes the visible share of the track. With m_h = 108, 3 of 10 rows shown and m_idx =
  // 7, track is 100, len is 307 / 10 = 30 and pos is 4 + 70 * 7 / 7 = 74, so the thumb ends at
  // 104, where the bottom cap starts.
  const int len = (track * m_item + (m_itemMax - m_item)) / m_itemMax;
  // When all rows fit there is no scroll range to divide by, so the thumb stays under the top cap.
  const int pos = m_item < m_itemMax ? kCap + ((track - len) * m_idx) / (m_itemMax - m_item) : kCap;
  auto part = [&](int shape, int ox, int oy, int w, int h) {
    tile(ObGraGetShape(kScrollGroup, shape), x, y, ox, oy, w, h, m_scaleX, m_scaleY, m_argb, m_alpha);
  };
  part(kScrollTop, 0, 0, kWidth, kCap);
  part(kScrollThumb, 1, pos, kWidth - 2, len);
  part(kScrollTrack, 0, kCap, kWidth, track);
  part(kScrollBottom, 0, static_cast<int>(m_h) - kCap, kWidth, kCap);
}
