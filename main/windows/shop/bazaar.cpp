#include "main/windows/shop/bazaar.h"

#include <cstring>

#include "console/bytes/bytes.h"
#include "main/net/game_cli/gc_bazaar.h"
#include "main/net/game_cli/gc_chat.h"
#include "main/net/game_cli/gc_conf.h"
#include "main/net/game_prot/game_prot.h"
#include "main/text/msg_zur.h"
#include "main/text/strings.h"
#include "main/windows/shop/shop.h"
#include "main/windows/shop/shop_util.h"
#include "main/windows/status/equip.h"

s32 g_BazarCnt = 0;
RoWndBazarMenu* g_pRoWndBazarMenu = nullptr;
RoWndShopCtrl* g_pBazarBuyCtrl = nullptr;

namespace {

constexpr int kMessagePage = 9, kNoticePage = 10;
constexpr int kTextBought = 40, kTextClosed = 41, kTextEnters = 14, kTextLeaves = 15;
constexpr int kErrRefused = 123;
constexpr unsigned kNameSize = 16;
constexpr unsigned kBuyState = 4, kBuyName = 8, kBuySize = 24;
constexpr unsigned kCloseName = 4, kCloseSize = 20;
constexpr unsigned kShopState = 8, kShopHide = 12, kShopName = 16, kShopSize = 32;

// Another player's name from a record: bounded, terminated, control bytes as blanks.
void nameAt(const u8* b, unsigned at, char (&out)[kNameSize + 1]) {
  std::memcpy(out, b + at, kNameSize);
  out[kNameSize] = '\0';
  gcChatScrub(out);
}

bool messagesShown() { return gcConfSysMesFilterLevelGet() < 2; }

void addLine(int page, int text, const char* name) {
  if (!g_pMsgZurData) return;
  char line[256] = {};
  VmStrSnprintfStr(line, sizeof line, page, text, 1, name);
  g_pMsgZurData->AddSystemString(line);
}

}  // namespace

char RecvBazarBuy(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME* packet) {
  if (!packet || packet->Size() < kBuySize || !messagesShown()) return 1;
  const u8* b = packet->bytes();
  if (le::load32(b + kBuyState) == 0) {
    char name[kNameSize + 1];
    nameAt(b, kBuyName, name);
    addLine(kMessagePage, kTextBought, name);
  } else if (g_pMsgZurData) {
    g_pMsgZurData->AddErr(kErrRefused);
  }
  return 1;
}

char RecvBazarSell(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME*) { return 1; }

char RecvBazarClose(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME* packet) {
  if (!packet || packet->Size() < kCloseSize) return 1;
  if (g_pRoWndShop && g_pBazarBuyCtrl && g_pRoWndShop->m_ctrl == g_pBazarBuyCtrl && g_pRoWndShop->IsDrawWindow())
    g_pRoWndShop->Close();
  CDuInspect::StopBazar();
  if (!messagesShown()) return 1;
  char name[kNameSize + 1];
  nameAt(packet->bytes(), kCloseName, name);
  addLine(kMessagePage, kTextClosed, name);
  return 1;
}

char RecvBazarShop(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME* packet) {
  if (!packet || packet->Size() < kShopSize) return 1;
  const u8* b = packet->bytes();
  const bool enters = le::load32(b + kShopState) == GP_BAZAAR_SHOPPING_STATE_ENTER;
  if (enters) ++g_BazarCnt;
  else if (g_BazarCnt > 0) --g_BazarCnt;
  if (!messagesShown() || le::load16(b + kShopHide) != 0) return 1;
  char name[kNameSize + 1];
  nameAt(b, kShopName, name);
  addLine(kNoticePage, enters ? kTextEnters : kTextLeaves, name);
  return 1;
}
