#include "main/net/game_cli/gc_chat.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/nt_print.h"

char gcChatInit() { return 1; }
char gcChatProc() { return 1; }
char gcChatEnd() { return 1; }

namespace {
std::string g_chatName, g_chatText;
int g_chatKind = 0;
bool g_hasChat = false;
}  // namespace

char gcChatNameSend(const char* name, int kind, const char* text) {
  g_chatName = name ? name : "";
  g_chatText = text ? text : "";
  g_chatKind = kind;
  g_hasChat = true;
  return 1;
}

const char* gcChatNameSendLast(const char** text, int* kind) {
  if (!g_hasChat) return nullptr;
  if (text) *text = g_chatText.c_str();
  if (kind) *kind = g_chatKind;
  return g_chatName.c_str();
}

void gcChatScrub(char* text) {
  if (!text) return;
  for (; *text; ++text) {
    const auto c = static_cast<unsigned char>(*text);
    if (c < 0x20 || c == 0x7F) *text = ' ';
  }
}
