// The target window ("menu    targetwi"): the player's target's name, HP bar and marks.
#pragma once

#include "console/ee/types.h"
#include "main/ui/du_primitive.h"

// The target window ("menu    targetwi"). Minimal until targeting's window is built: a screen
// of its own puts it in manual mode (m_manual) and holds its target there (m_manualLock).
class CDuTarget : public CDuMenuPrimitive {
 public:
  char m_manual = 0;
  char m_manualLock = 0;
};
extern CDuTarget* g_pDuTarget;  // made by DuInit
