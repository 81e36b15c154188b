// The party windows: the party list and the party menus.
#pragma once

#include "console/ee/types.h"
#include "main/ui/du_primitive.h"

// The party list window; a screen of its own sets m_manual and shows one given character.
class RoWndPartyList : public CDuMenuPrimitive {
 public:
  static constexpr int kRows = 18;  // 0-5 the own party, 6-11 and 12-17 the alliance's others
  // The name of the member in a row, null for an empty row or one outside 0 to 17. Minimal
  // until the party list is built: the names put in m_memberName (none by the program yet).
  const char* GetMemberName(int row) const {
    return row >= 0 && row < kRows && m_memberName[row][0] ? m_memberName[row] : nullptr;
  }
  char m_memberName[kRows][16] = {};
  // Takes away the invitation the list shows. Minimal until the party list is built: the flag
  // only.
  void ClearInvite() { m_invite = 0; }
  char m_invite = 0;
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

// The party state: 2 when the player is in no party (the party table holds the player alone
// or nothing) and no invitation is shown; 1 in a party; 0 with an invitation pending. Minimal
// until the party windows are built: from the party table and the list's invitation flag.
int CheckPartyType();
