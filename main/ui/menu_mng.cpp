#include "main/ui/menu_mng.h"

#include "main/ui/db_account.h"
#include "main/ui/input_ctrl.h"
#include "main/ui/msg_zur.h"
#include "main/ui/query_window.h"

namespace {
std::string menuId(const char* id) { return std::string(id, 16); }
}  // namespace

CDuMenuMng g_DuMenuMng;
CDuDbAccount* g_pDuDbAccount = nullptr;

bool CDuMenuPrimitive::IsDrawWindow() const { return m_pParentMCD && m_pParentMCD->m_Open; }
char disp_game_menu_disable = 0;

void CDuMenuMng::RegisterPrimitive(const char* id, CDuMenuPrimitive* window) {
  if (!id) return;
  if (window) {
    windows_[menuId(id)] = window;
    window->m_pParentMCD = &ctrls_[menuId(id)];
  } else {
    auto it = windows_.find(menuId(id));
    if (it != windows_.end()) it->second->m_pParentMCD = nullptr;
    windows_.erase(menuId(id));
    ctrls_.erase(menuId(id));
    open_.erase(menuId(id));
  }
}

void CDuMenuMng::CreateDrawMenu(const char* id, char, char) {
  if (!id) return;
  auto it = windows_.find(menuId(id));
  if (it == windows_.end()) return;
  open_[it->first] = true;
  ctrls_[it->first].m_Open = 1;
  it->second->OnInitialUpdatePrimitive();
}

void CDuMenuMng::DestroyDrawMenu(const char* id) {
  if (!id) return;
  auto it = windows_.find(menuId(id));
  if (it == windows_.end() || !open_[it->first]) return;
  open_[it->first] = false;
  ctrls_[it->first].m_Open = 0;
  it->second->OnDestroyPrimitive();
}

bool CDuMenuMng::HaveActiveWindow() const {
  for (const auto& [id, open] : open_)
    if (open) return true;
  return !OpenQueryWindows().empty();
}

bool CDuMenuMng::IsOpen(const char* id) const {
  if (!id) return false;
  auto it = open_.find(menuId(id));
  return it != open_.end() && it->second;
}

void CDuMenuMng::ActiveDrawMenu(CDuMenuCtrlData* ctrl, char active) {
  if (ctrl) ctrl->m_Active = active ? 1 : 0;
}

void CDuMenuMng::DeleteMenuAll() {}
void CDuMenuMng::Init() { m_CurMenuPhase = 0; }
char CDuMenuMng::SetMenuPhase(u16 mph, char IsCompulsion) {
  if (!IsCompulsion && mph < m_CurMenuPhase) return 0;
  m_CurMenuPhase = mph;
  return 1;
}
void CDuMenuMng::FrameLoad(int) {}

// A window may close windows (itself among them) from its step, so each pass walks a copy.
void CDuMenuMng::OnCalc() {
  auto windows = windows_;
  for (auto& [id, w] : windows)
    if (IsOpen(id.c_str())) w->OnDrawCalc(0);
}

void CDuMenuMng::OnDraw() {
  auto windows = windows_;
  for (auto& [id, w] : windows)
    if (IsOpen(id.c_str())) w->OnDrawPrimitive();
}


void DuZoneIn() {}

char DuZoneOutCallBack(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME*) { return 0; }

// The shared menu-shape files are not kept apart yet: none (null) until the framework's
// frame loading is built.
QeYshRes* GetMenuRes(int) { return nullptr; }

// The fallback pen steps of the debug text: 17 pixels for two-byte characters, 10 else.
int SetIndent(u32 code, int step) { return step + (code >= 0x80 ? 17 : 10); }
