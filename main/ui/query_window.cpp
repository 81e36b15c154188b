#include "main/ui/query_window.h"

#include <new>

#include "main/ui/menu_mng.h"

void CDuQueryWindow::OnInitialUpdatePrimitive() {
  comments_.clear();
  items_.clear();
  cursol_ = -1;
  result_ = kUndecided;
}

void CDuQueryWindow::AddComment(const char* line) { comments_.emplace_back(line ? line : ""); }

void CDuQueryWindow::AddItem(const char* line, int number) { items_.push_back(Item{line ? line : "", number}); }

void CDuQueryWindow::SetCursol(int index) {
  if (index >= 0 && index < static_cast<int>(items_.size())) cursol_ = index;
}

bool CDuQueryWindow::Decide(int index) {
  if (index < 0 || index >= static_cast<int>(items_.size())) return false;
  result_ = items_[static_cast<std::size_t>(index)].number;
  return true;
}

CDuQueryWindow* g_pDuQueryWindow = nullptr;
CDuGMTellWindow* g_pDuGMTellWindow = nullptr;

// The object is returned whether or not the window could be created now. A refused creation
// runs no hook, so the object is emptied here: the last question's answer must not be read as
// the answer to this one.
CDuQueryWindow* CDuMenuMng::CreateQueryWindow() {
  if (!g_pDuQueryWindow) g_pDuQueryWindow = new (std::nothrow) CDuQueryWindow;
  if (!g_pDuQueryWindow) return nullptr;
  if (!g_DuMenuMng.CreateDrawMenu(kDuQueryMenuId, 1, 0)) g_pDuQueryWindow->OnInitialUpdatePrimitive();
  return g_pDuQueryWindow;
}

void CDuMenuMng::DestroyQueryWindow(CDuQueryWindow*) {
  g_DuMenuMng.DestroyDrawMenu(g_DuMenuMng.GetMenuCtrlData(kDuQueryMenuId), 1);
}

// A refused creation gives the object up.
CDuGMTellWindow* CDuMenuMng::CreateGMTellWindow() {
  if (!g_pDuGMTellWindow) g_pDuGMTellWindow = new (std::nothrow) CDuGMTellWindow;
  if (!g_pDuGMTellWindow) return nullptr;
  g_pDuGMTellWindow->ParamInit();
  if (!g_DuMenuMng.CreateDrawMenu(kDuGMTellMenuId, 1, 0)) {
    // An instance left from an earlier opening must not keep the object being deleted.
    if (CDuMenuCtrlData* it = g_pDuGMTellWindow->m_pParentMCD) it->m_pMP = nullptr;
    delete g_pDuGMTellWindow;
    g_pDuGMTellWindow = nullptr;
  }
  return g_pDuGMTellWindow;
}

void CDuMenuMng::DestroyGMTellWindow(CDuGMTellWindow*) {
  g_DuMenuMng.DestroyDrawMenu(g_DuMenuMng.GetMenuCtrlData(kDuGMTellMenuId), 1);
}
