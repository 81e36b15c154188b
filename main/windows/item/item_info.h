// The item description window that event scripts open beside their text. Minimal until the
// item windows are built: the window records the item it shows and whether it follows its
// parent window, and draws nothing. The window table names it under kItemInfoMenuId, so
// closing it goes through CDuMenuMng::DestroyDrawMenu like any menu.
#pragma once

#include "main/ui/menu_mng.h"

inline constexpr char kItemInfoMenuId[] = "menu    iteminfo";

class CDuItemInfo : public CDuMenuPrimitive {
 public:
  // Opens the window (made on first use) and returns it; the three values are
  // the opening mode of the window set (kept, not used until it is built).
  static CDuItemInfo* Open(int mode, int parent, int flags);
  // Shows `item` (the other two values choose the view; kept).
  void SetItemInfo(int item, int a, int b);
  // Forgets the item, the mode and the following.
  void Clear();
  // Follows the parent window's position from now on.
  void ChaseMessage() { m_chase = true; }

  void OnInitialUpdatePrimitive() override;
  void OnDestroyPrimitive() override;

  int Item() const { return m_item; }
  bool Chasing() const { return m_chase; }
  int Mode() const { return m_mode; }

 private:
  int m_item = 0;
  int m_mode = 0;
  bool m_chase = false;
};

// The item description window; null until it is first opened.
extern CDuItemInfo* g_pDuItemInfo;
