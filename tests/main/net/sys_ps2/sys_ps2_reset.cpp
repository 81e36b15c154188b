// The network object, its records, the network command line and the network clock of a
// previous run.
#include "main/net/sys_ps2/nt_print.h"
#include "main/net/sys_ps2/nt_sys.h"
#include "main/net/sys_ps2/nt_time.h"
#include "tests/support/reset.h"

namespace {

void resetSysPs2() {
  ntSysForget();
  sCommandLine[0] = '\0';
  TimeSys = {};
  TimeSys.LastTick = vmGetTickCount();  // the platform's count as the forgotten timer left it
  pTimeSys = nullptr;
  gtime = 0;
}

const tzvmtest::ResetRegistrar sysPs2Reset("main/net/sys_ps2", 18, resetSysPs2);

}  // namespace
