// The shop windows: shops, the guild shop, the bazaar and the auction house's menus. Each
// is made as its window is built; null until then.
#pragma once

#include "main/windows/shop/shop.h"
#include "main/windows/social/bazar_message.h"

class CDuMenuPrimitive;

extern CDuMenuPrimitive* g_pRoWndAuctionSub;
extern CDuMenuPrimitive* g_pRoWndAuctionMenuWep;
extern CDuMenuPrimitive* g_pRoWndAuctionMenuBullet;
extern CDuMenuPrimitive* g_pRoWndAuctionMenuArm;
extern CDuMenuPrimitive* g_pRoWndAuctionMenuMgc;
extern CDuMenuPrimitive* g_pRoWndAuctionMenuMat;
extern CDuMenuPrimitive* g_pRoWndAuctionMenuFood;
extern CDuMenuPrimitive* g_pRoWndAuctionMenuDish;
extern CDuMenuPrimitive* g_pRoWndAuctionMenuEtc;
extern CDuMenuPrimitive* g_pRoWndAuctionHistory;
extern CDuMenuPrimitive* g_pRoWndAuctionMarket;
extern CDuMenuPrimitive* g_pRoWndAuctionOwn;
extern CDuMenuPrimitive* g_pRoWndAuctionWepSort;
extern CDuMenuPrimitive* g_pRoWndAuctionArmSort;
