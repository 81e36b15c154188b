#include "main/windows/social/party.h"

#include <new>

RoWndPartyList* g_pRoWndPartyList = nullptr;

void InitPartyMenu() {
  if (!g_pRoWndPartyList) g_pRoWndPartyList = new (std::nothrow) RoWndPartyList;
}
