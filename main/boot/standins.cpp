/*
 * Supplies minimal window, error, title, lobby, item and icon entry points, so the boot and frame
 * code can link and run. Many calls do nothing or return a fixed value. The ones with behaviour
 * share file-level objects, reached through global pointers: DuInit and EfInit set those pointers,
 * and CreateDrawMenu then marks a window as ended through them. Error dispositions keep their own
 * state, keyed by code and independent of both init calls.
 */
#include "main/boot/standins.h"
#include "main/boot/standins_render.h"

#include "console/ee/ee.h"

#include <cstdio>
#include <cstring>
#include <map>

#include "console/sif/sif.h"
#include "console/launcher/launcher.h"

// ---- Window framework ---------------------------------------------------------------------

namespace {
CDuDbAccount g_dbAccount;
CDuInputCtrl g_inputCtrl;
CDuMsgZurData g_msgZurData;
CDuSpoolMsgBase g_eventMsg;
CEfOkMenu g_okMenu;
CEfOnePic g_onePic;
UgItem g_itemProperty, g_itemMyroom;

bool g_errEnabled = true;
// Keyed by error code: true from the raise until VmErrDisposeDone. The counts below outlive that
// and go only in VmErrDisposeReset.
std::map<int, bool> g_errInForce;
std::map<int, int> g_errCount;
}  // namespace

CDuMenuMng g_DuMenuMng;
CDuDbAccount* g_pDuDbAccount = nullptr;
CDuInputCtrl* g_pDuInputCtrl = nullptr;
CDuMsgZurData* g_pMsgZurData = nullptr;
CDuSpoolMsgBase* g_pDuEventMsg = nullptr;

// The stand-in windows finish at once: the account window with its (empty) texts, the OK
// dialog confirmed.
void CDuMenuMng::CreateDrawMenu(const char* id, char, char) {
  if (!id) return;
  // Only the first 16 characters count, so the id needs its exact space padding and a longer name
  // with the same start also matches. Before DuInit the pointer is null and the request is
  // ignored.
  if (std::strncmp(id, "menu    dbaccoun", 16) == 0 && g_pDuDbAccount) g_pDuDbAccount->m_IsEnd = 1;
  if (std::strncmp(id, "menu    ok      ", 16) == 0 && g_pEfOkMenu) g_pEfOkMenu->m_IsEnd = 1;
}
void CDuMenuMng::DestroyDrawMenu(const char*) {}
void CDuMenuMng::DeleteMenuAll() {}
void CDuMenuMng::FrameLoad(int) {}
void CDuMenuMng::OnCalc() {}
void CDuMenuMng::OnDraw() {}
void CDuInputCtrl::Loop() {}
void CDuMsgZurData::AddString(const char* line, DU_DATAHEDDER* header, char, char) {
  // Dropping the front line before the append keeps the store at 64 lines: the 65th message pushes
  // out the first.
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
void CDuSpoolMsgBase::PresetEventMessageMode(char, short, short) {}

void DuInit() {
  // Clears an m_IsEnd left at 1 by an earlier account window, which would otherwise read as
  // already finished.
  g_dbAccount = CDuDbAccount{};
  g_msgZurData.Clear();
  g_pDuDbAccount = &g_dbAccount;
  g_pDuInputCtrl = &g_inputCtrl;
  g_pMsgZurData = &g_msgZurData;
  g_pDuEventMsg = &g_eventMsg;
}
// Only the pointers go; the objects are static, so stored messages last until the next DuInit
// clears them.
void DuEnd() {
  g_pDuDbAccount = nullptr;
  g_pDuInputCtrl = nullptr;
  g_pMsgZurData = nullptr;
  g_pDuEventMsg = nullptr;
}
void ResetVirtualKey() {}
u64 GetEmuKeydata() { return 0; }
char disp_game_menu_disable = 0;
int moji_print(u32, u32, int, int) { return 0; }
int moji_print2(u32, u32, int, int) { return 0; }
u32 GetKvcode(u32 code) { return code; }
// The fallback pen steps of the debug text: 17 pixels for two-byte characters, 10 else.
int SetIndent(u32 code, int step) { return step + (code >= 0x80 ? 17 : 10); }
bool DrawMojiShape(int, int, int, u32) { return false; }

void EnableVmErr() { g_errEnabled = true; }
void DisableVmErr() { g_errEnabled = false; }
void VmErrDispose(int code) {
  // A raise while disabled leaves no trace, so the same code can still be raised and counted after
  // EnableVmErr.
  if (!g_errEnabled) return;
  bool& inForce = g_errInForce[code];
  if (inForce) return;  // already shown: raising it again must not stack a dialog
  inForce = true;
  ++g_errCount[code];
}
// Rearms the code without touching its count: raise, raise, done, raise gives a count of 2.
void VmErrDisposeDone(int code) { g_errInForce[code] = false; }
int VmErrDisposeCount(int code) {
  // Looks up with find because operator[] would add an entry for a code that was never raised.
  auto it = g_errCount.find(code);
  return it == g_errCount.end() ? 0 : it->second;
}
void VmErrDisposeReset() {
  g_errInForce.clear();
  g_errCount.clear();
  g_errEnabled = true;
}

// ---- Title and lobby screens --------------------------------------------------------------

CEfOkMenu* g_pEfOkMenu = nullptr;
char g_ErrMsg[256] = {};
CEfOnePic* g_pEfOnePic = nullptr;
s32 polircstts = 0;

void EfSetErrorString2(int code) { std::snprintf(g_ErrMsg, sizeof g_ErrMsg, "error %d", code); }
void CEfOnePic::init(int) {}
void EfInit() {
  g_pEfOkMenu = &g_okMenu;
  g_pEfOnePic = &g_onePic;
}
// Leaves both pointers set, so an OK dialog created after this still gets its end mark.
void EfEnd() {}
void _EfLobbyInit(int) {}
int _EfLobbyMain() { return 1; }  // the stand-in lobby chooses a character at once
void _EfLobbyInitSetCursor(int) {}

// ---- Item windows ---------------------------------------------------------------------------

UgItem* g_pUgItemProperty = &g_itemProperty;
UgItem* g_pUgItemMyroom = &g_itemMyroom;
// Null, unlike the other two item windows, so a caller has to test it before use.
UgItem* g_pUgItemCloset = nullptr;
void UgItem::Start(SAVE_ITEM_CATEGORY, const char*) {}
void UgItem::End(const char*) {}

// ---- Core parts not yet built -------------------------------------------------------------------

void QeInitProtocol() {}
void QeIdleDeci2() {}

// ---- Installer, patch and platform-return loops ----------------------------------------------


// ---- Graphics foundation and world renderer ----------------------------------------------


int QeIcon::total = 0;
int QeIcon::drawn = 0;

// The menu-shape file's class calls.
void QeYshResSendTexture() { QeYshRes::SendTexture(); }
void QeYshResSetFile(QeResourceFile* file) { QeYshRes::SetFile(file); }
// Restarts the per-frame count; total is left alone.
void QeIcon::SysIdle() { drawn = 0; }
void QeMsgZur::SysInit() {}
