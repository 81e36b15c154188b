#include "main/windows/social/party.h"

#include "main/net/game_cli/gc_group.h"

#include <new>

RoWndPartyList* g_pRoWndPartyList = nullptr;

void InitPartyMenu() {
  if (!g_pRoWndPartyList) g_pRoWndPartyList = new (std::nothrow) RoWndPartyList;
}

int CheckPartyType() {
  if (g_pRoWndPartyList && g_pRoWndPartyList->m_invite) return 0;
  return gcGroupNumGet(0) > 1 ? 1 : 2;
}
