#include "main/windows/windows.h"

#include <cstring>
#include <new>

#include "main/windows/auction.h"
#include "main/windows/delivery.h"
#include "main/windows/post.h"
#include "main/ui/ro_common.h"

RoMyroom* g_pRoMyroom = nullptr;
RoMyroom2* g_pRoMyroom2 = nullptr;

namespace {
unsigned int g_debug_modes = 0;
}
void RoSetDebugModes(unsigned int modes) { g_debug_modes = modes; }
bool RoIsDebug(int bit) { return (g_debug_modes & static_cast<unsigned int>(bit)) != 0; }

namespace {
char g_debug_param[64] = "";
}
char* RoGetDebugParam() { return g_debug_param; }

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

namespace {
// Puts a window object of the set back to its first state (window objects are not copied).
template <class T>
T* renew(T& window) {
  window.~T();
  return new (&window) T();
}
}  // namespace

void RoInit() {
  // The shared shape table again: the set's windows take their shapes from it.
  RoCommonInit();
  g_pRoWndYesno = renew(g_yesno);
  g_pRoWndResYesno = renew(g_resYesno);
  // The delivery box and the post window are the framework's (DuInit); without its start-up
  // (the installer, the tests of the set) the set's own objects stand in, fresh at each call.
  if (!g_pDuDelivery || g_pDuDelivery == &g_delivery) g_pDuDelivery = renew(g_delivery);
  if (!g_pDuPost || g_pDuPost == &g_post) g_pDuPost = renew(g_post);
  g_pRoWndPartyList = renew(g_partyList);
  g_pRoWndAuctionMain = &g_auctionMain;
  g_pRoWndAuctionItem = renew(g_auctionItem);
}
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
