#include "main/text/settings.h"

#include <cstring>
#include <new>

#include "main/text/nu_buffered_log.h"

namespace {
char g_argument[64] = {};
bool g_autoOfflineOn = false;
}  // namespace

void NuUserDataInit() {}
void NuUserDataUninit() {}
void NuMiscInit() {
  NuMiscUninit();
  g_pNuBufferedLog = new (std::nothrow) NuBufferedLog;
  if (g_pNuBufferedLog) g_pNuBufferedLog->init();
}

void NuMiscUninit() {
  // The global goes first: notices the pages post while they are destroyed come back to
  // the pager through the message store.
  NuBufferedLog* log = g_pNuBufferedLog;
  g_pNuBufferedLog = nullptr;
  delete log;
  NuLogPageReleaseOrphans();
}

void NuConfigInit() {}
void NuConfigUninit() {}
void NuGameIn() {}
void NuGameOut() {}
void NuGameProc() {}
// The chat log starts empty at every lobby start (and clears the message store).
void NuGameLobbyStart() {
  if (g_pNuBufferedLog) g_pNuBufferedLog->init();
}
void InitAutoOffline() { g_autoOfflineOn = true; }
void EndAutoOffline() { g_autoOfflineOn = false; }
void StartAutoOffline() { g_autoOfflineOn = true; }
void PauseAutoOffline() { g_autoOfflineOn = false; }
bool AutoOfflineTimerOn() { return g_autoOfflineOn; }
void DrawScreenShot() {}
void CalcScreenShot() {}

void VmOblArguments::SetArgument(int argc, char** argv) {
  g_argument[0] = '\0';
  if (argc > 0 && argv && argv[0]) {
    std::strncpy(g_argument, argv[0], sizeof g_argument - 1);
    g_argument[sizeof g_argument - 1] = '\0';
  }
}
const char* VmOblArguments::GetArgument() { return g_argument; }

void NuInstaller::setMode(NU_SRCMEDIA, const char*, const char*) {}

void VulgarFilter(char*) {}
