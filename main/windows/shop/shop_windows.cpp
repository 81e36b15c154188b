#include "main/windows/shop/bazaar.h"
#include "main/windows/shop/guild.h"
#include "main/windows/shop/shop.h"
#include "main/windows/shop/shop_windows.h"

CDuMenuPrimitive* g_pRoWndAuctionSub = nullptr;
CDuMenuPrimitive* g_pRoWndAuctionMenuWep = nullptr;
CDuMenuPrimitive* g_pRoWndAuctionMenuBullet = nullptr;
CDuMenuPrimitive* g_pRoWndAuctionMenuArm = nullptr;
CDuMenuPrimitive* g_pRoWndAuctionMenuMgc = nullptr;
CDuMenuPrimitive* g_pRoWndAuctionMenuMat = nullptr;
CDuMenuPrimitive* g_pRoWndAuctionMenuFood = nullptr;
CDuMenuPrimitive* g_pRoWndAuctionMenuDish = nullptr;
CDuMenuPrimitive* g_pRoWndAuctionMenuEtc = nullptr;
CDuMenuPrimitive* g_pRoWndAuctionHistory = nullptr;
CDuMenuPrimitive* g_pRoWndAuctionMarket = nullptr;
CDuMenuPrimitive* g_pRoWndAuctionOwn = nullptr;
CDuMenuPrimitive* g_pRoWndAuctionWepSort = nullptr;
CDuMenuPrimitive* g_pRoWndAuctionArmSort = nullptr;
