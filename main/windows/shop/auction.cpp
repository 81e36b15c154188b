#include "main/windows/shop/auction.h"

RoWndAuctionMain* g_pRoWndAuctionMain = nullptr;
RoWndAuctionItem* g_pRoWndAuctionItem = nullptr;

void RoWndAuctionMain::Open() { g_DuMenuMng.CreateDrawMenu(kAuctionMainMenuId, 1, 0); }
void RoWndAuctionMain::Close() { g_DuMenuMng.DestroyDrawMenu(kAuctionMainMenuId); }

void RoWndAuctionItem::Open(char page, char) {
  m_open = true;
  m_page = page;
}
