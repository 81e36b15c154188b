// The network status window ("menu    netstat ").
#pragma once

#include "console/ee/types.h"
#include "main/ui/du_primitive.h"

// Minimal until the network status window is built: its display mode and timer as it starts.
class RoWndNetStat : public CDuMenuPrimitive {
 public:
  s32 m_mode = 1;
  s32 m_time = 0;
};

extern RoWndNetStat* g_pRoWndNetStat;  // made by RoInit
