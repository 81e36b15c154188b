/*
 * Shows the game state's black list in a window and removes names through a small action menu.
 * OpenBlack builds the rows and creates the window, OnKeyOK opens the menu, and the menu's first
 * button edits the list through the row under the cursor. Each row points at its record in the
 * game state, so the rows are rebuilt when OnCalc learns of an edit.
 */
#include "main/windows/social/black_list.h"

#include <new>

#include "main/net/game_cli/gc_black.h"
#include "main/render/menu_shape.h"
#include "main/text/strings.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ro_common.h"

RoWndBlackMain* g_pRoWndBlackMain = nullptr;
RoWndBlackMenu* g_pRoWndBlackMenu = nullptr;

namespace {

constexpr char kListId[] = "menu    blklist ";
constexpr char kMenuId[] = "menu    blkmain ";
constexpr int kEmptyPage = 7, kEmptyText = 102;
constexpr int kCursorFile = 1, kCursorShape = 75;
constexpr short kRowHeight = 16;
// One column from 18 to 300.
s16 roblack_offset[2] = {18, 300};

}  // namespace

RoWndBlackMain::RoWndBlackMain() : RoWndList(kPage) {
  if (!g_pRoWndBlackMenu) g_pRoWndBlackMenu = new (std::nothrow) RoWndBlackMenu;
}

RoWndBlackMain::~RoWndBlackMain() {
  CloseBlack();
  if (g_pRoWndBlackMenu) {
    delete g_pRoWndBlackMenu;
    g_pRoWndBlackMenu = nullptr;
  }
  ReleaseInstance();
}

void RoWndBlackMain::OpenBlack() {
  CloseBlack();
  QeMenuShapeFile* f = GetMenuRes(kCursorFile);
  m_cur = f ? (*f)[kCursorShape] : nullptr;
  SetLine(kPage);
  m_column = 1;
  m_offset = roblack_offset;
  m_h = kRowHeight;
  MakeList();
  g_DuMenuMng.CreateDrawMenu(kListId, 1, 0);
}

void RoWndBlackMain::CloseBlack() {
  if (m_pParentMCD) g_DuMenuMng.DestroyDrawMenu(kListId);
  if (g_pRoWndBlackMenu && g_pRoWndBlackMenu->m_pParentMCD) g_DuMenuMng.DestroyDrawMenu(kMenuId);
  m_cur = nullptr;
  // The base list lets go of the rows before they are freed, so it never holds a dangling pointer.
  // MakeList keeps the same order.
  SetItem(nullptr, 0);
  delete[] m_item;
  m_item = nullptr;
}

void RoWndBlackMain::MakeList() {
  SetItem(nullptr, 0);
  m_defstr = nullptr;
  m_defx = kDefX;
  m_defy = kDefY;
  delete[] m_item;
  m_item = new (std::nothrow) RoWndListItem[kRows];
  m_max = 0;
  if (!m_item) return;
  SAVE_BLACK* record = nullptr;
  // Stops at kRows: a 101st name is not shown. The record pointer in m_user is what the action
  // menu later hands to gcEditBlack.
  for (char r = gcGetBlackTop(&record); r == 0 && record && m_max < kRows; r = gcGetBlackNext(&record)) {
    RoWndListItem& row = m_item[m_max++];
    row.Set(0, 1, record->Name, kNeutral);
    row.m_user = record;
  }
  if (m_max > 0) SetItem(m_item, m_max);
  else m_defstr = const_cast<char*>(VmStrGet(kEmptyPage, kEmptyText));
}

void RoWndBlackMain::OnCalc(char) {
  if (gcCheckBlackEdited()) MakeList();
}

char RoWndBlackMain::OnKeyOK(short) {
  g_DuMenuMng.CreateDrawMenu(kMenuId, 1, 0);
  return 1;
}

void RoWndBlackMenu::OnKeyDown(short key, short button) {
  if (key != 5 || !g_pRoWndBlackMain) return;
  RoWndBlackMain& list = *g_pRoWndBlackMain;
  // Other buttons only close the menu. The row is checked against m_max because the list may have
  // been rebuilt since the menu opened.
  if (button == 1) {
    const int row = list.GetCurPos();
    if (row >= 0 && row < list.m_max && list.m_item) {
      const auto* record = static_cast<const SAVE_BLACK*>(list.m_item[row].m_user);
      // Not queued: the rows are rebuilt at once; a queued removal waits for the server.
      if (record && gcEditBlack(record, 1, nullptr, nullptr) != 0) list.MakeList();
    }
  }
  g_DuMenuMng.DestroyDrawMenu(kMenuId);
}
