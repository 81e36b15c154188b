// The nine-part window frame every open window draws (tiled from the window manager's frame
// shapes) and the vertical scroll bar of list windows (tiled from shape group 2).
#pragma once

#include "console/ee/types.h"

class ObWindow {
 public:
  void Create(unsigned int w, unsigned int h);
  // Scaled about the frame's centre; noFrame draws the background only.
  void Draw(int x, int y, float sx, float sy, unsigned int colour, unsigned int blend, char noFrame);

  u32 m_w = 0;
  u32 m_h = 0;
  s8 m_active = 0;
};

class ObScrollBar {
 public:
  static constexpr int kWidth = 8;
  void Create(int x, int y, unsigned int h, int item, int itemMax);
  void Draw();

  s32 m_x = 0;
  s32 m_y = 0;
  u32 m_h = 0;
  s32 m_item = 0;     // rows that fit in the window
  s32 m_itemMax = 0;  // rows
  s32 m_idx = 0;      // top visible row
  u32 m_argb = 0x80808080u;
  u32 m_alpha = 0;
  float m_scaleX = 1.0f;
  float m_scaleY = 1.0f;
};
