#include "main/windows/social/bazar_message.h"

#include <cstdio>
#include <cstring>

#include "main/net/game_cli/gc_chat.h"
#include "main/net/game_prot/tz_wca.h"
#include "main/text/msg_zur.h"

RoBazarMessageRequest g_bazarMessageRequest;

void RoWndBazarMessage::DecodePrint(unsigned char* msg, TzWCaReplyInfo* who) {
  if (!msg || !g_pMsgZurData) return;
  char line[192];
  if (who) {
    char name[sizeof who->name + 1];
    std::memcpy(name, who->name, sizeof who->name);
    name[sizeof who->name] = '\0';
    gcChatScrub(name);
    std::snprintf(line, sizeof line, "%s: %s", name, reinterpret_cast<const char*>(msg));
  } else
    std::snprintf(line, sizeof line, "%s", reinterpret_cast<const char*>(msg));
  g_pMsgZurData->AddSystemString(line);
}

int GetAuctionNum(int) { return 0; }
