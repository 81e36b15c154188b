// The game windows of the widget set: the globals the window table names. Those of the classes
// included here are made by RoInit; the others stay null until their windows are built.
#pragma once

#include "main/windows/bank.h"
#include "main/windows/bazaar.h"
#include "main/windows/black_list.h"
#include "main/windows/clink.h"
#include "main/windows/combine.h"
#include "main/windows/conquest.h"
#include "main/windows/friend.h"
#include "main/windows/guild.h"
#include "main/windows/item_ctrl.h"
#include "main/windows/item_window.h"
#include "main/windows/layout.h"
#include "main/windows/message.h"
#include "main/windows/net_stat.h"
#include "main/windows/plant.h"
#include "main/windows/search.h"
#include "main/windows/shop.h"

// Lets code name many game windows through one base pointer type without knowing their classes.
// The forward declaration is enough to hold, copy, compare and null-test the pointers. Calling a
// member or converting to a window's own class needs the header that defines it. The declarations
// reserve no storage, so a source file has to define each pointer that is used, and because a
// window may not have been made, users test for null first.
class CDuMenuPrimitive;

// A name declared here but defined nowhere compiles and fails only at link time, and only once
// something uses it.
extern CDuMenuPrimitive* g_pRoWndMacroButtonEdit;
extern CDuMenuPrimitive* g_pRoWndMacroLineEdit;
extern CDuMenuPrimitive* g_pRoWndItemUse;
extern CDuMenuPrimitive* g_pRoWndItemSort;
extern CDuMenuPrimitive* g_pRoWndCombineSkill;
extern CDuMenuPrimitive* g_pRoWndCombineResult;
extern CDuMenuPrimitive* g_pRoWndShopMain;
extern CDuMenuPrimitive* g_pRoWndShopBuyYn;
extern CDuMenuPrimitive* g_pRoWndShopSellYn;
// Spelled Bazar, while the header included above is bazaar.h: a text search for one spelling
// misses the other.
extern CDuMenuPrimitive* g_pRoWndBazarMessage;
extern CDuMenuPrimitive* g_pRoWndPartyRaid1;
extern CDuMenuPrimitive* g_pRoWndPartyRaid2;
extern CDuMenuPrimitive* g_pRoWndPartySolo1;
extern CDuMenuPrimitive* g_pRoWndPartyLang;
extern CDuMenuPrimitive* g_pRoWndPartyLangUs;
extern CDuMenuPrimitive* g_pRoWndPartyMember;
extern CDuMenuPrimitive* g_pRoWndPartyLeader1;
extern CDuMenuPrimitive* g_pRoWndPartyLeader2;
extern CDuMenuPrimitive* g_pRoWndPartyAlliance;
extern CDuMenuPrimitive* g_pRoWndPartyLoots;
extern CDuMenuPrimitive* g_pRoWndPartyJoin;
extern CDuMenuPrimitive* g_pRoWndPufOut;
extern CDuMenuPrimitive* g_pRoWndClinkName;
extern CDuMenuPrimitive* g_pRoWndClinkData;
// The A and B forms have separate pointers, here and in the list menus below, so a null test on
// one says nothing about the other.
extern CDuMenuPrimitive* g_pRoWndClinkItemMenu1A;
extern CDuMenuPrimitive* g_pRoWndClinkItemMenu1B;
extern CDuMenuPrimitive* g_pRoWndClinkItemMenu2;
extern CDuMenuPrimitive* g_pRoWndClinkItemMenu3;
extern CDuMenuPrimitive* g_pRoWndClinkItemMenu4;
extern CDuMenuPrimitive* g_pRoWndClinkListMenu1A;
extern CDuMenuPrimitive* g_pRoWndClinkListMenu1B;
extern CDuMenuPrimitive* g_pRoWndClinkListMenu2;
extern CDuMenuPrimitive* g_pRoWndClinkListMenu3;
extern CDuMenuPrimitive* g_pRoWndSearchMenu;
extern CDuMenuPrimitive* g_pRoWndSearchMenuMain;
extern CDuMenuPrimitive* g_pRoWndSearchMenuSlim;
extern CDuMenuPrimitive* g_pRoWndSearchMenuZone;
extern CDuMenuPrimitive* g_pRoWndSearchMenuJob;
extern CDuMenuPrimitive* g_pRoWndSearchMenuLv;
extern CDuMenuPrimitive* g_pRoWndSearchMenuRank;
extern CDuMenuPrimitive* g_pRoWndSearchMenuLand;
extern CDuMenuPrimitive* g_pRoWndSearchMenuRace;
extern CDuMenuPrimitive* g_pRoWndSearchMenuName;
extern CDuMenuPrimitive* g_pRoWndSearchMenuComment;
extern CDuMenuPrimitive* g_pRoWndFriendMenuMain;
extern CDuMenuPrimitive* g_pRoWndFriendMenuMess;
extern CDuMenuPrimitive* g_pRoWndFriendMenuStat;
extern CDuMenuPrimitive* g_pRoWndFriendMenuLv;
extern CDuMenuPrimitive* g_pRoWndMessageList;
extern CDuMenuPrimitive* g_pRoWndMessageReply1;
extern CDuMenuPrimitive* g_pRoWndMessageReply2;
extern CDuMenuPrimitive* g_pRoWndBlackMenu;
extern CDuMenuPrimitive* g_pRoWndMapMenu;
extern CDuMenuPrimitive* g_pRoWndMapList;
extern CDuMenuPrimitive* g_pRoWndMap3;
extern CDuMenuPrimitive* g_pRoWndTrack;
extern CDuMenuPrimitive* g_pRoWndTrackMenu;
extern CDuMenuPrimitive* g_pRoWndConquestData;
extern CDuMenuPrimitive* g_pRoWndConquestPow;
extern CDuMenuPrimitive* g_pRoWndConquestPoint;
// Deleting through any of these pointers needs the full definition of CDuMenuPrimitive in view:
// with the forward declaration alone the compiler cannot call its destructor.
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
