// What the platform message windows share: the platform connection, request numbers carried as
// callback data, the help line's waiting mark and the error lines.
#pragma once

#include <cstdint>

#include "main/net/sys_ps2/nt_sys.h"
#include "main/text/msg_zur.h"
#include "main/ui/du_help.h"

namespace social_message {

constexpr unsigned kWaiting = 16;  // the help line's mark while a request runs

inline bool online() { return g_pNtSys && g_pNtSys->getOBLCON(); }

inline void* userOf(int n) { return reinterpret_cast<void*>(static_cast<intptr_t>(n)); }
inline int numberOf(void* p) { return static_cast<int>(reinterpret_cast<intptr_t>(p)); }

inline void waiting(bool on) {
  if (!g_pDuHelp) return;
  if (on) g_pDuHelp->m_helpMes.SetLoadMes(kWaiting);
  else g_pDuHelp->m_helpMes.ResetLoadMes(kWaiting);
}

inline void addErr(int n) {
  if (g_pMsgZurData) g_pMsgZurData->AddErr(n);
}

}  // namespace social_message
