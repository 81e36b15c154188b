// The developer account window: before the network starts in the development boot mode, the
// phase machine opens it and waits for its texts (minimal until built: it has nothing to ask
// and ends as soon as it opens, with empty texts).
#pragma once

#include "main/ui/menu_mng.h"

class CDuDbAccount : public CDuMenuPrimitive {
 public:
  void OnInitialUpdatePrimitive() override { m_IsEnd = 1; }

  int m_IsEnd = 0;
  char m_Account[33] = {};
  char m_Password[33] = {};
  char m_ServerIP[33] = {};
  char m_ServerPORT[33] = {};
};
extern CDuDbAccount* g_pDuDbAccount;
