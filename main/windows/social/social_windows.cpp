#include "main/windows/social/black_list.h"

#include <cstdio>

#include "main/core/diag.h"
#include "main/ui/menu_mng.h"
#include "main/windows/social/clink.h"
#include "main/windows/social/friend.h"
#include "main/windows/social/message.h"
#include "main/windows/social/net_stat.h"
#include "main/windows/social/search.h"
#include "main/windows/social/social_windows.h"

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
CDuMenuPrimitive* g_pRoWndMessageList = nullptr;
CDuMenuPrimitive* g_pRoWndMessageReply1 = nullptr;
CDuMenuPrimitive* g_pRoWndMessageReply2 = nullptr;
RoWndClinkItem* g_pRoWndClinkItem = nullptr;
RoWndClinkList* g_pRoWndClinkList = nullptr;
RoWndFriendMain* g_pRoWndFriendMain = nullptr;
RoWndMessage* g_pRoWndMessage = nullptr;

void RoWndMessage::Send(const TzWCaReplyInfo* info, char unknownonly) {
  if (!info) return;
  std::snprintf(m_sentTo, sizeof m_sentTo, "%.15s", info->name);
  QeHostNote("RoWndMessage::Send: a friend request to %s (%d): no message window yet\n", m_sentTo, unknownonly);
}
void RoWndMessage::Knock(const TzWCaReplyInfo* info, int race, int face) {
  if (!info) return;
  std::snprintf(m_sentTo, sizeof m_sentTo, "%.15s", info->name);
  QeHostNote("RoWndMessage::Knock: a knock to %s (race %d, face %d): no message window yet\n", m_sentTo, race, face);
}
RoWndNetStat* g_pRoWndNetStat = nullptr;
