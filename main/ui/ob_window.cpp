#include "main/ui/ob_window.h"

void ObWindow::Create(unsigned int w, unsigned int h) {
  m_w = w;
  m_h = h;
  m_active = 0;
}
void ObWindow::Draw(int, int, float, float, unsigned int, unsigned int, char) {}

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
void ObScrollBar::Draw() {}
