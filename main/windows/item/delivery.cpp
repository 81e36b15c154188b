#include "main/windows/item/delivery.h"

CDuDelivery* g_pDuDelivery = nullptr;

char CDuDelivery::RequestEnterDeliveryMode() {
  m_open = true;
  return 1;
}

void CDuDelivery::Log_Operation(const GP_GAME*) { ++m_logged; }
