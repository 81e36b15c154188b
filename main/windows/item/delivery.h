// The delivery-box window (minimal until the item windows are built): entering the delivery
// mode only marks the window open; the answers it logs are counted.
#pragma once

#include "main/ui/du_primitive.h"

class GP_GAME;

class CDuDelivery : public CDuMenuPrimitive {
 public:
  // Opens the delivery box: 1 when it opened (also when it already was open).
  char RequestEnterDeliveryMode();
  void RequestExitDeliveryMode() { m_open = false; }
  char IsOpenDelivery() const { return m_open ? 1 : 0; }
  // The server's answer to a box operation, for the window's log; minimal: counted.
  void Log_Operation(const GP_GAME* pRecv);
  int LoggedOperations() const { return m_logged; }

 private:
  bool m_open = false;
  int m_logged = 0;
};
extern CDuDelivery* g_pDuDelivery;  // made by DuInit
