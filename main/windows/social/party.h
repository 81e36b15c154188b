// The party windows: the party list and the party menus.
#pragma once

#include "console/ee/types.h"
#include "main/ui/du_primitive.h"

// The party list window; a screen of its own sets m_manual and shows one given character.
class RoWndPartyList : public CDuMenuPrimitive {
 public:
  char m_manual = 0;
  u8 m_hpmax = 0;
  u8 m_mpmax = 0;
  s16 m_hp = 0;
  s16 m_mp = 0;
  char* m_name = nullptr;
};
extern RoWndPartyList* g_pRoWndPartyList;  // made by InitPartyMenu

// Creates the party windows whose globals are still null. Minimal until the party windows are
// built: the party list only.
void InitPartyMenu();
