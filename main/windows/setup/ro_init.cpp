/*
 * Makes the window objects of the set one after another behind their global pointers, through a
 * helper that fills a pointer only while it is null. Because of that test, calling it again keeps
 * the objects that exist and retries just those whose allocation failed. The common part starts
 * first and the party menu comes after the windows. Delivery and post are not allocated here:
 * their globals fall back to two static objects if nothing has set them before.
 */
#include "main/windows/setup/ro_init.h"

#include <new>

#include "main/text/kvcode.h"
#include "main/ui/du_menu_data.h"
#include "main/ui/passwd.h"
#include "main/ui/ro_common.h"
#include "main/ui/yesno.h"
#include "main/windows/item/bank.h"
#include "main/windows/item/combine.h"
#include "main/windows/item/delivery.h"
#include "main/windows/item/item_window.h"
#include "main/windows/item/post.h"
#include "main/windows/map/conquest.h"
#include "main/windows/map/map_main.h"
#include "main/windows/room/item_ctrl.h"
#include "main/windows/room/layout.h"
#include "main/windows/room/plant.h"
#include "main/windows/shop/auction.h"
#include "main/windows/shop/bazaar.h"
#include "main/windows/shop/guild.h"
#include "main/windows/shop/shop.h"
#include "main/windows/social/black_list.h"
#include "main/windows/social/clink.h"
#include "main/windows/social/friend.h"
#include "main/windows/social/message.h"
#include "main/windows/social/net_stat.h"
#include "main/windows/social/party.h"
#include "main/windows/social/search.h"

namespace {

// A new T into `global` when it is still null (null again when there is no memory).
template <class T, class... Args>
T* create(T*& global, Args... args) {
  // The nothrow form turns a failed allocation into a null global instead of an exception, so code
  // that uses these pointers has to test them.
  if (!global) global = new (std::nothrow) T(args...);
  return global;
}

// The delivery box and the post window are the framework's (DuInit); without its start-up
// (the installer, tests of the set alone) these stand in for them.
CDuDelivery g_delivery;
CDuPost g_post;

}  // namespace

void RoInit() {
  RoCommonInit();
  create(g_pRoWndMapMain);
  create(g_pRoWndConquestMain);
  create(g_pRoWndClinkItem);
  create(g_pRoWndClinkList);
  create(g_pRoWndFriendMain);
  create(g_pRoWndBlackMain);
  create(g_pRoWndSearchMain);
  create(g_pRoWndNetStat);
  create(g_pRoWndMessage);
  create(g_pRoWndYesno, "menu    comyn   ", char{1});
  create(g_pRoWndResYesno, KvLanguage() == kDuLangEnglish ? "menu    resynus " : "menu    resyn   ", char{0});
  // Clear runs only on a freshly made object: when the window already exists the left test fails
  // and its contents stay as they are.
  if (!g_pRoWndPasswd && create(g_pRoWndPasswd)) g_pRoWndPasswd->Clear();
  create(g_pRoWndCombine);
  create(g_pRoWndBank);
  create(g_pRoWndItem);
  create(g_pRoWndShop);
  create(g_pRoWndBazarMenu);
  create(g_pRoWndGuildMain);
  create(g_pRoWndAuctionMain);
  create(g_pRoWndAuctionItem);
  create(g_pRoMenuLayout1);
  create(g_pRoMenuLayout2);
  create(g_pRoMenuPlant1);
  create(g_pRoMenuPlant2);
  create(g_pRoMenuPlant3);
  create(g_pRoMenuPlant4);
  create(g_pRoMenuPlant5);
  create(g_pRoMenuPlant6);
  create(g_pItemCtrlPlnt);
  create(g_pItemCtrlCrystal);
  create(g_pItemCtrlSeed);
  InitPartyMenu();
  // Taken only while null, so an object set earlier by the framework wins. The fallbacks have
  // static storage and must never be passed to delete.
  if (!g_pDuDelivery) g_pDuDelivery = &g_delivery;
  if (!g_pDuPost) g_pDuPost = &g_post;
}
