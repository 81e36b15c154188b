/*
 * Defines the shared pointers through which other code reaches the social windows. They are
 * constant-initialised to null, so they can be tested even during static initialisation.
 */
#include "main/windows/social/black_list.h"

#include "main/core/diag.h"
#include "main/ui/menu_mng.h"
#include "main/windows/social/clink.h"
#include "main/windows/social/friend.h"
#include "main/windows/social/message.h"
#include "main/windows/social/net_stat.h"
#include "main/windows/social/search.h"
#include "main/windows/social/social_windows.h"

// The chat-group sub-windows are held by their base class, so users of these pointers see just the
// common window interface.
CDuMenuPrimitive* g_pRoWndClinkName = nullptr;
CDuMenuPrimitive* g_pRoWndClinkData = nullptr;
CDuMenuPrimitive* g_pRoWndClinkItemMenu1A = nullptr;
CDuMenuPrimitive* g_pRoWndClinkItemMenu1B = nullptr;
CDuMenuPrimitive* g_pRoWndClinkItemMenu2 = nullptr;
CDuMenuPrimitive* g_pRoWndClinkItemMenu3 = nullptr;
CDuMenuPrimitive* g_pRoWndClinkItemMenu4 = nullptr;
CDuMenuPrimitive* g_pRoWndClinkListMenu1A = nullptr;
CDuMenuPrimitive* g_pRoWndClinkListMenu1B = nullptr;
CDuMenuPrimitive* g_pRoWndClinkListMenu2 = nullptr;
CDuMenuPrimitive* g_pRoWndClinkListMenu3 = nullptr;
// These keep their own class type and need no cast.
RoWndClinkItem* g_pRoWndClinkItem = nullptr;
RoWndClinkList* g_pRoWndClinkList = nullptr;
RoWndFriendMain* g_pRoWndFriendMain = nullptr;
RoWndNetStat* g_pRoWndNetStat = nullptr;
