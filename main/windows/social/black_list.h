// The black list window ("menu    blklist ") over the game state's black list, and its action
// menu ("menu    blkmain "), whose first button asks the server to remove the row's name. A
// removed name leaves the list only when the server's new list or its confirmation arrives.
#pragma once

#include "main/ui/ro_wnd_list.h"

class RoWndBlackMenu;

class RoWndBlackMain : public RoWndList {
 public:
  static constexpr int kRows = 100;  // the list's capacity
  static constexpr int kPage = 15;

  RoWndBlackMain();
  ~RoWndBlackMain() override;

  // The black-list command without an argument: the rows rebuilt and the window opened.
  void OpenBlack();
  void CloseBlack();
  // The rows from the game state's list; page 7 text 102 while it is empty or not loaded.
  void MakeList();

  void OnDestroy() override { CloseBlack(); }
  void OnCalc(char active) override;
  char OnKeyOK(short index) override;

  s16 m_max = -1;                  // rows, -1 before the first listing
  RoWndListItem* m_item = nullptr;  // kRows rows while open
};

class RoWndBlackMenu : public CDuMenuPrimitive {
 public:
  ~RoWndBlackMenu() override { ReleaseInstance(); }
  void OnKeyDown(short key, short button) override;
};

extern RoWndBlackMain* g_pRoWndBlackMain;  // made by RoInit
extern RoWndBlackMenu* g_pRoWndBlackMenu;  // made by the list
