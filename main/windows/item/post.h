// The post window (minimal until the item windows are built): whether it is open, and the
// delivery-box answers it logs.
#pragma once

#include "main/ui/du_primitive.h"

class GP_GAME;

class CDuPost : public CDuMenuPrimitive {
 public:
  char IsOpenPost() const { return m_open ? 1 : 0; }
  void SetOpen(bool open) { m_open = open; }
  // The server's answer to a box operation, for the window's log; minimal: counted.
  void Log_Operation(const GP_GAME* pRecv);
  // The server let the post menu open, or closed it.
  void RequestEnterPostMode() { m_open = true; }
  void RequestExitPostMode() { m_open = false; }
  int LoggedOperations() const { return m_logged; }

 private:
  bool m_open = false;
  int m_logged = 0;
};
// The framework's start-up (DuInit) makes it; null before.
extern CDuPost* g_pDuPost;
