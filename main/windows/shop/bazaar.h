// The bazaar: the handlers of the zone's bazaar packets (a purchase's answer, a sale, the
// browsed seller closing, shoppers entering and leaving the own bazaar) and the bazaar menu
// ("menu    bazaar  "). Behaviour: docs/windows.md, "Bazaars".
#pragma once

#include "console/ee/types.h"
#include "main/ui/du_primitive.h"

class GP_GAME_PACKET_HEAD;
class GP_GAME;
class RoWndShopCtrl;
struct GC_ZONE;

// Minimal until the bazaar windows are built: the window object only.
class RoWndBazarMenu : public CDuMenuPrimitive {};

// Server commands 262, 265, 263 and 264. 1.
char RecvBazarBuy(GC_ZONE* zone, GP_GAME_PACKET_HEAD* head, GP_GAME* packet);
char RecvBazarSell(GC_ZONE* zone, GP_GAME_PACKET_HEAD* head, GP_GAME* packet);
char RecvBazarClose(GC_ZONE* zone, GP_GAME_PACKET_HEAD* head, GP_GAME* packet);
char RecvBazarShop(GC_ZONE* zone, GP_GAME_PACKET_HEAD* head, GP_GAME* packet);

// Other players browsing the own bazaar, never below 0.
extern s32 g_BazarCnt;
extern RoWndBazarMenu* g_pRoWndBazarMenu;  // made by RoInit
// The browsing controller of the shop list. Minimal until the bazaar windows are built: null.
extern RoWndShopCtrl* g_pBazarBuyCtrl;
