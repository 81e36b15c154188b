// The delivery-box window (minimal until the item windows are built): entering the delivery
// mode only marks the window open.
#pragma once

class CDuDelivery {
 public:
  // Opens the delivery box: 1 when it opened (also when it already was open).
  char RequestEnterDeliveryMode();
  void RequestExitDeliveryMode() { m_open = false; }
  char IsOpenDelivery() const { return m_open ? 1 : 0; }

 private:
  bool m_open = false;
};
extern CDuDelivery* g_pDuDelivery;  // made by RoInit
