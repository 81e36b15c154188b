// For tests of code that reports through the network's printers while the game plays: the
// network object exists (as it does once the application flow has started the network), so
// an error line carries the place ErrNoSet recorded.
#pragma once

#include "main/net/sys_ps2/nt_sys.h"

namespace nettest {

struct NetworkUp {
  NT_SYS* saved = g_pNtSys;
  NetworkUp() { g_pNtSys = &NtSys; }
  ~NetworkUp() { g_pNtSys = saved; }
  NetworkUp(const NetworkUp&) = delete;
  NetworkUp& operator=(const NetworkUp&) = delete;
};

}  // namespace nettest
