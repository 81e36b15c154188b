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
  // The name shown: null clears it, else up to 25 bytes of `name` (always terminated).
  void SetName(char* name) {
    for (int i = 0; i < 26; ++i) m_NameString[i] = 0;
    for (int i = 0; name && i < 25 && name[i]; ++i) m_NameString[i] = name[i];
  }
  char m_NameString[26] = {};
};
extern CDuTarget* g_pDuTarget;  // made by DuInit
