// The post window (minimal until the item windows are built): only whether it is open.
#pragma once

class CDuPost {
 public:
  char IsOpenPost() const { return m_open ? 1 : 0; }
  void SetOpen(bool open) { m_open = open; }

 private:
  bool m_open = false;
};
// Null while no post window exists (nothing makes one yet).
extern CDuPost* g_pDuPost;
