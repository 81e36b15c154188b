/*
 * Entering has no failure path, so a repeated call also returns 1.
 */
#include "main/windows/delivery.h"

char CDuDelivery::RequestEnterDeliveryMode() {
  m_open = true;
  return 1;
}
