// The game-state modules' entry points (minimal until built).
#include "main/net/game_cli/gc_modules.h"

#include <cstdio>
#include <string>
#include <vector>

char gcEquipInit() { return 1; }
char gcShopInit() { return 1; }
char gcInitGuild() { return 1; }
char gcInitMap() { return 1; }
char gcInitCombine() { return 1; }
char gcPreferenceInit() { return 1; }
char gcGmInit(const char*) { return 1; }
char gcFeatInit() { return 1; }
char gcMagicInit() { return 1; }
char gcTrackingInit() { return 1; }
char gcBazaarInit() { return 1; }

char gcGmProc() { return 1; }
char gcShopProc() { return 1; }
char gcProcGuild() { return 1; }
char gcProcCombine() { return 1; }
char gcFeatProc() { return 1; }
char gcMagicProc() { return 1; }
char gcTrackingProc() { return 1; }
char gcBazaarProc() { return 1; }

char gcBazaarEnd() { return 1; }
char gcTrackingEnd() { return 1; }
char gcMagicEnd() { return 1; }
char gcFeatEnd() { return 1; }
char gcGmEnd() { return 1; }
char gcShopEnd() { return 1; }
char gcEndGuild() { return 1; }
char gcEndMap() { return 1; }
char gcEndCombine() { return 1; }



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
