#include "main/ui/msg_zur.h"

#include <map>

namespace {
bool g_errEnabled = true;
std::map<int, bool> g_errInForce;
VmErrDisposeObserver g_errObserver = nullptr;
}  // namespace

CDuMsgZurData* g_pMsgZurData = nullptr;

void CDuMsgZurData::AddString(const char* line, DU_DATAHEDDER* header, char, char) {
  if (lines_.size() == kLines) lines_.erase(lines_.begin());
  lines_.push_back(Line{line ? line : "", header ? *header : DU_DATAHEDDER{0, 0, 0}});
}
void CDuMsgZurData::AddErrorString(const char* text) {
  DU_DATAHEDDER h{123, 0, 0};
  AddString(text, &h, 0, 1);
}
void CDuMsgZurData::AddSystemString(const char* text) {
  DU_DATAHEDDER h{121, 0, 0};
  AddString(text, &h, 0, 1);
}

void EnableVmErr() { g_errEnabled = true; }
void DisableVmErr() { g_errEnabled = false; }
void VmErrDispose(int code) {
  if (!g_errEnabled) return;
  bool& inForce = g_errInForce[code];
  if (inForce) return;  // already shown: raising it again must not stack a dialog
  inForce = true;
  if (g_errObserver) g_errObserver(code);
}
void VmErrDisposeDone(int code) { g_errInForce[code] = false; }
void VmErrDisposeReset() {
  g_errInForce.clear();
  g_errEnabled = true;
}
void VmErrSetDisposeObserver(VmErrDisposeObserver observer) { g_errObserver = observer; }
