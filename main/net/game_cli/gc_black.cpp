#include "main/net/game_cli/gc_black.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/nt_print.h"

char gcInitBlack() { return 1; }
char gcEndBlack(int) { return 1; }

char gcCheckBlackID(u32) { return 0; }

namespace {
std::vector<std::string> g_blackNames;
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
