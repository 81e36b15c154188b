#include "main/windows/status/dead_bind.h"

CDuDeadBind* g_pDuDeadBind = nullptr;

void CDuDeadBind::OpenDeadBind(u16 seconds) {
  m_open = true;
  m_seconds = seconds;
  m_IsBindOK = 0;
}
