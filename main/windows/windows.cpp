#include "main/windows/windows.h"

#include <cstring>

#include "main/windows/auction.h"
#include "main/windows/delivery.h"
#include "main/windows/post.h"

RoMyroom* g_pRoMyroom = nullptr;
RoMyroom2* g_pRoMyroom2 = nullptr;

namespace {
unsigned int g_debug_modes = 0;
}
void RoSetDebugModes(unsigned int modes) { g_debug_modes = modes; }
bool RoIsDebug(int bit) { return (g_debug_modes & static_cast<unsigned int>(bit)) != 0; }

namespace {
RoWndYesno g_yesno;
RoWndYesno g_resYesno;
CDuDelivery g_delivery;
CDuPost g_post;
RoWndPartyList g_partyList;
RoWndAuctionMain g_auctionMain;
RoWndAuctionItem g_auctionItem;
}  // namespace
RoWndYesno* g_pRoWndYesno = nullptr;
RoWndYesno* g_pRoWndResYesno = nullptr;
CDuDelivery* g_pDuDelivery = nullptr;
RoWndPartyList* g_pRoWndPartyList = nullptr;

void RoInit() {
  g_yesno = RoWndYesno{};
  g_pRoWndYesno = &g_yesno;
  g_resYesno = RoWndYesno{};
  g_pRoWndResYesno = &g_resYesno;
  g_delivery = CDuDelivery{};
  g_pDuDelivery = &g_delivery;
  g_post = CDuPost{};
  g_pDuPost = &g_post;
  g_partyList = RoWndPartyList{};
  g_pRoWndPartyList = &g_partyList;
  g_pRoWndAuctionMain = &g_auctionMain;
  g_auctionItem = RoWndAuctionItem{};
  g_pRoWndAuctionItem = &g_auctionItem;
}
void RoCommonInit() {}
void RoMyroom::SysMove() {}
void RoMyroom2::SysMove() {}

void RoWndYesno::Open(Callback callback, void* user, const char* text, char, const char*, char) {
  m_open = true;
  m_callback = callback;
  m_user = user;
  std::strncpy(m_text, text ? text : "", sizeof m_text - 1);
  m_text[sizeof m_text - 1] = '\0';
}

void RoWndYesno::Close(char) {
  m_open = false;
  m_callback = nullptr;
  m_user = nullptr;
}

// The handler may open the dialog again, so the dialog closes before it runs.
void RoWndYesno::Answer(char isYes) {
  if (!m_open) return;
  Callback cb = m_callback;
  void* user = m_user;
  Close(0);
  if (cb) cb(user, isYes);
}
