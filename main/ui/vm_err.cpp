#include "main/ui/vm_err.h"

#include <map>

namespace {
bool g_errEnabled = true;
std::map<int, bool> g_errInForce;
}  // namespace

void EnableVmErr() { g_errEnabled = true; }
void DisableVmErr() { g_errEnabled = false; }
void VmErrDispose(int code) {
  if (!g_errEnabled) return;
  bool& inForce = g_errInForce[code];
  if (inForce) return;  // already shown: raising it again must not stack a dialog
  inForce = true;       // the dialog opens here once the dialogs exist
}
void VmErrDisposeDone(int code) { g_errInForce[code] = false; }
void VmErrDisposeReset() {
  g_errInForce.clear();
  g_errEnabled = true;
}
bool VmErrInForce(int code) {
  auto it = g_errInForce.find(code);
  return it != g_errInForce.end() && it->second;
}
