// The game-state modules' entry points (minimal until built).
#include "main/net/game_cli/gc_modules.h"

#include <cstdio>
#include <string>
#include <vector>

char gcItemInit() { return 1; }
char gcEquipInit() { return 1; }
char gcGroupInit() { return 1; }
char gcShopInit() { return 1; }
char gcInitBlack() { return 1; }
char gcInitGuild() { return 1; }
char gcInitMyroom() { return 1; }
char gcInitMap() { return 1; }
char gcInitCombine() { return 1; }
char gcPreferenceInit() { return 1; }
char gcChatInit() { return 1; }
char gcGmInit(const char*) { return 1; }
char gcConfInit() { return 1; }
char gcFeatInit() { return 1; }
char gcMagicInit() { return 1; }
char gcTrackingInit() { return 1; }
char gcBazaarInit() { return 1; }
char gcSwitchInit() { return 1; }

char gcGmProc() { return 1; }
char gcGroupProc() { return 1; }
char gcShopProc() { return 1; }
char gcProcGuild() { return 1; }
char gcProcCombine() { return 1; }
char gcChatProc() { return 1; }
char gcConfProc() { return 1; }
char gcFeatProc() { return 1; }
char gcMagicProc() { return 1; }
char gcTrackingProc() { return 1; }
char gcBazaarProc() { return 1; }
char gcSwitchProc() { return 1; }

char gcSwitchEnd() { return 1; }
char gcBazaarEnd() { return 1; }
char gcTrackingEnd() { return 1; }
char gcMagicEnd() { return 1; }
char gcFeatEnd() { return 1; }
char gcGmEnd() { return 1; }
char gcGroupEnd() { return 1; }
char gcShopEnd() { return 1; }
char gcEndBlack(int) { return 1; }
char gcEndGuild() { return 1; }
char gcEndMap() { return 1; }
char gcEndMyroom() { return 1; }
char gcEndCombine() { return 1; }
char gcChatEnd() { return 1; }
char gcConfEnd() { return 1; }

char gcCheckBlackID(u32) { return 0; }

namespace {
std::vector<std::string> g_blackNames;
std::string g_chatName, g_chatText;
int g_chatKind = 0;
bool g_hasChat = false;
}  // namespace

char gcCheckBlack(const char* name) {
  if (!name) return 0;
  for (const std::string& n : g_blackNames)
    if (n == name) return 1;
  return 0;
}

void gcBlackNamesSet(const char* const* names, int count) {
  g_blackNames.clear();
  for (int i = 0; names && i < count; ++i)
    if (names[i]) g_blackNames.emplace_back(names[i]);
}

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

namespace {
char g_gmCommand[256] = {};
bool g_hasGmCommand = false;
}  // namespace

char gcGmCommandSet(const char* text) {
  if (!text) return 0;
  std::snprintf(g_gmCommand, sizeof g_gmCommand, "%s", text);
  g_hasGmCommand = true;
  return 1;
}

const char* gcGmCommandLast() { return g_hasGmCommand ? g_gmCommand : nullptr; }
