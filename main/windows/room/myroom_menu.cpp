/*
 * Picks and opens one of three room menus. Layout mode inside the room is tested first, so a busy
 * window holds back only the other two.
 */
#include "main/windows/room/myroom_menu.h"

#include "main/ui/menu_mng.h"
#include "main/windows/room/myroom.h"
#include "main/windows/room/room_windows.h"

namespace {
constexpr unsigned kBusyProperty = 0x20000;  // a window that keeps the room menus shut
constexpr char kLayoutMenuId[] = "menu    rmlo1   ";
}  // namespace

void OpenMyroomMenu(int outside) {
  if (!outside && g_pRoMyroom && g_pRoMyroom->m_mode == 1) {
    g_DuMenuMng.CreateDrawMenu(kLayoutMenuId, 1, 0);
    return;
  }
  if (g_DuMenuMng.IsPropertyWindow(kBusyProperty)) return;
  g_DuMenuMng.CreateDrawMenu(outside ? kPufExtMenuId : kMyroomMenuId, 1, 0);
}
