#include "main/ui/query_window.h"

#include <algorithm>

#include "main/ui/menu_mng.h"

namespace {
std::vector<CDuQueryWindow*> g_open;
}  // namespace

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

const std::vector<CDuQueryWindow*>& OpenQueryWindows() { return g_open; }

CDuQueryWindow* CDuMenuMng::CreateQueryWindow() {
  auto* w = new CDuQueryWindow;
  g_open.push_back(w);
  return w;
}

void CDuMenuMng::DestroyQueryWindow(CDuQueryWindow* window) {
  if (!window) return;
  auto it = std::find(g_open.begin(), g_open.end(), window);
  if (it == g_open.end()) return;  // not one of ours (or already gone)
  g_open.erase(it);
  delete window;
}

CDuGMTellWindow* CDuMenuMng::CreateGMTellWindow() {
  auto* w = new CDuGMTellWindow;
  g_open.push_back(w);
  return w;
}

void CDuMenuMng::DestroyGMTellWindow(CDuGMTellWindow* window) { DestroyQueryWindow(window); }
