// The post window (minimal until the item windows are built): only whether it is open.
#pragma once

class CDuPost {
 public:
  char IsOpenPost() const { return m_open ? 1 : 0; }
  void SetOpen(bool open) { m_open = open; }

 private:
  bool m_open = false;
};
// The start-up's window set (RoInit) makes it; null before.
extern CDuPost* g_pDuPost;
