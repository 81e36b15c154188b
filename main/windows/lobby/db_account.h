// The developer account window: before the network starts in the development boot mode, the
// phase machine opens it and builds the network command line from its texts (minimal until
// built: it asks nothing; its texts come from the installation's settings, docs/startup.md, and
// it ends as soon as it opens).
#pragma once

#include "main/ui/menu_mng.h"

// The window's menu id.
inline constexpr char kDuDbAccountMenuId[] = "menu    dbaccwin";

class CDuDbAccount : public CDuMenuPrimitive {
 public:
  // Takes the texts of the settings and ends.
  void OnInitialUpdatePrimitive() override;

  int m_IsEnd = 0;
  char m_Account[33] = {};
  char m_Password[33] = {};
  char m_ServerIP[33] = {};
  char m_ServerPORT[33] = {};
};
extern CDuDbAccount* g_pDuDbAccount;

// What the window's texts are, from the settings dbaccount-server, dbaccount-port,
// dbaccount-account and dbaccount-password (each cut to the window's 32 characters). The
// password is a secret: nothing here writes it to a log.
struct DuDbAccountSettings {
  char server[33] = {};
  char port[33] = {};
  char account[33] = {};
  char password[33] = {};
};
void DuSetDbAccountSettings(const DuDbAccountSettings& settings);
