#include "main/ui/msg_zur.h"

#include "main/ui/strings.h"

#include <map>

namespace {
bool g_errEnabled = true;
std::map<int, bool> g_errInForce;
}  // namespace

CDuMsgZurData* g_pMsgZurData = nullptr;

CDuMsgZurData* DuNewMsgZurData() {
  static CDuMsgZurData store;
  store.Clear();
  return &store;
}

void CDuMsgZurData::AddString(const char* line, DU_DATAHEDDER* header, char, char) {
  if (lines_.size() == kLines) lines_.erase(lines_.begin());
  lines_.push_back(Line{line ? line : "", header ? *header : DU_DATAHEDDER{0, 0, 0}});
  QeHostNote("message [%u]: %s\n", static_cast<unsigned>(lines_.back().header.type), lines_.back().text.c_str());
}
void CDuMsgZurData::AddErrorString(const char* text) {
  DU_DATAHEDDER h{123, 0, 0};
  AddString(text, &h, 0, 1);
}
void CDuMsgZurData::AddSystemString(const char* text) {
  DU_DATAHEDDER h{121, 0, 0};
  AddString(text, &h, 0, 1);
}

void CDuMsgZurData::AddMsg(int n) {
  if (const char* text = VmStrGet(9, n)) AddSystemString(text);
}
void CDuMsgZurData::AddErr(int n) {
  if (const char* text = VmStrGet(7, n)) AddErrorString(text);
}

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
