// The auction house's windows (minimal until the auction windows are built): the main window
// and the item list only know whether they are open. The main window is the menu
// "menu    auc1    " of the window table, so it is open while the window manager shows it and
// closing that menu closes it.
#pragma once

#include "main/ui/menu_mng.h"

inline constexpr char kAuctionMainMenuId[] = "menu    auc1    ";

class RoWndAuctionMain : public CDuMenuPrimitive {
 public:
  // Opens the main window (through the window manager, under its menu id).
  void Open();
  // Closes it (the window manager's close of its menu).
  void Close();
  bool IsOpen() const { return IsDrawWindow(); }
};

class RoWndAuctionItem : public CDuMenuPrimitive {
 public:
  // Opens the item list on page `page`; `mode` 0 lists the items on sale.
  void Open(char page, char mode);
  bool IsOpen() const { return m_open; }
  int Page() const { return m_page; }

 private:
  bool m_open = false;
  int m_page = 0;
};

// Made by the start-up's window set (RoInit); null before.
extern RoWndAuctionMain* g_pRoWndAuctionMain;
extern RoWndAuctionItem* g_pRoWndAuctionItem;
