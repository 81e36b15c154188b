// The social windows: party and alliance, player search, the chat group, friends,
// platform messages, the network status and the black list. Each is made as its window is
// built; null until then.
#pragma once

#include "main/ui/du_primitive.h"
#include "main/windows/social/black_list.h"
#include "main/windows/social/message_list.h"
#include "main/windows/social/party_menu.h"
#include "main/windows/social/search.h"
#include "main/windows/social/search_menu.h"


extern CDuMenuPrimitive* g_pRoWndClinkName;
extern CDuMenuPrimitive* g_pRoWndClinkData;
extern CDuMenuPrimitive* g_pRoWndClinkItemMenu1A;
extern CDuMenuPrimitive* g_pRoWndClinkItemMenu1B;
extern CDuMenuPrimitive* g_pRoWndClinkItemMenu2;
extern CDuMenuPrimitive* g_pRoWndClinkItemMenu3;
extern CDuMenuPrimitive* g_pRoWndClinkItemMenu4;
extern CDuMenuPrimitive* g_pRoWndClinkListMenu1A;
extern CDuMenuPrimitive* g_pRoWndClinkListMenu1B;
extern CDuMenuPrimitive* g_pRoWndClinkListMenu2;
extern CDuMenuPrimitive* g_pRoWndClinkListMenu3;
