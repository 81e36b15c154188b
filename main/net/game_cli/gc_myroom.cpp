#include "main/net/game_cli/gc_myroom.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/nt_print.h"

char gcInitMyroom() { return 1; }
char gcEndMyroom() { return 1; }

namespace {
GP_MYROOM_ROZEVA g_myroom{};
bool g_hasMyroom = false;
int g_jobChangeCount = 0;
std::uint8_t g_jobChangeMain = 0;
std::uint8_t g_jobChangeSupport = 0;
}  // namespace

GP_MYROOM_ROZEVA* gcMyroomRozevaGet() { return g_hasMyroom ? &g_myroom : nullptr; }

void gcMyroomRozevaSet(const GP_MYROOM_ROZEVA* record) {
  g_hasMyroom = record != nullptr;
  g_myroom = record ? *record : GP_MYROOM_ROZEVA{};
}

void gcMyroomJobChangeSet(std::uint8_t mainJob, std::uint8_t supportJob) {
  ++g_jobChangeCount;
  g_jobChangeMain = mainJob;
  g_jobChangeSupport = supportJob;
}

int gcMyroomJobChangeQueued(std::uint8_t* mainJob, std::uint8_t* supportJob) {
  if (mainJob) *mainJob = g_jobChangeMain;
  if (supportJob) *supportJob = g_jobChangeSupport;
  return g_jobChangeCount;
}
