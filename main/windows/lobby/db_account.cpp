#include "main/windows/lobby/db_account.h"

#include <cstdio>

namespace {
DuDbAccountSettings g_settings;

template <std::size_t N>
void copyText(char (&out)[N], const char* in) {
  std::snprintf(out, N, "%s", in);
}
}  // namespace

CDuDbAccount* g_pDuDbAccount = nullptr;

void DuSetDbAccountSettings(const DuDbAccountSettings& settings) { g_settings = settings; }

void CDuDbAccount::OnInitialUpdatePrimitive() {
  copyText(m_ServerIP, g_settings.server);
  copyText(m_ServerPORT, g_settings.port);
  copyText(m_Account, g_settings.account);
  copyText(m_Password, g_settings.password);
  m_IsEnd = 1;
}
