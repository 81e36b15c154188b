#include "main/text/settings.h"

#include <cstring>
#include <new>

#include "main/text/config.h"
#include "main/text/nu_buffered_log.h"
#include "main/text/nu_user_data.h"
#include "main/text/text_input.h"

namespace {
char g_argument[64] = {};
bool g_autoOfflineOn = false;
}  // namespace

NuVulgar* g_pNuVulgar = nullptr;

int NuVulgar::VulgarConfigCallback(NU_CONFIG id, int value, void* user) {
  if (id == NU_CONFIG_CHATFILTER && user) static_cast<NuVulgar*>(user)->m_enabled = value;
  return 1;
}

void NuMiscInit() {
  NuMiscUninit();
  g_pNuVulgar = new (std::nothrow) NuVulgar;
  g_pNuAcqContainer = new (std::nothrow) NuAcquaintanceContainer;
  g_pNuBufferedLog = new (std::nothrow) NuBufferedLog;
  if (g_pNuBufferedLog) g_pNuBufferedLog->init();
}

void NuMiscUninit() {
  delete g_pNuVulgar;
  g_pNuVulgar = nullptr;
  delete g_pNuAcqContainer;
  g_pNuAcqContainer = nullptr;
  // The global goes first: notices the pages post while they are destroyed come back to
  // the pager through the message store.
  NuBufferedLog* log = g_pNuBufferedLog;
  g_pNuBufferedLog = nullptr;
  delete log;
  NuLogPageReleaseOrphans();
}

// The user files go before the settings on the way in and on the way out; the text-input
// thread runs around both.
void NuGameIn() {
  StartTextInputThread();
  if (g_pNuUserDataArchive) g_pNuUserDataArchive->loadAll();
  if (g_pNuConfig) g_pNuConfig->loadConfig();
}

void NuGameOut() {
  if (g_pNuUserDataArchive) g_pNuUserDataArchive->saveAll();
  if (g_pNuConfig) g_pNuConfig->saveConfig();
  if (g_vmFileManager) g_vmFileManager->touchUserDirectory();
  EndTextInputThread();
}

void NuGameProc() {
  if (g_pNuAcqContainer) g_pNuAcqContainer->update();
}

void NuGameLobbyStart() {
  if (g_pNuBufferedLog) g_pNuBufferedLog->init();
  if (g_pNuConfig) {
    g_pNuConfig->initConfig();
    g_pNuConfig->loadOblConfig();
  }
}
void InitAutoOffline() { g_autoOfflineOn = true; }
void EndAutoOffline() { g_autoOfflineOn = false; }
void StartAutoOffline() { g_autoOfflineOn = true; }
void PauseAutoOffline() { g_autoOfflineOn = false; }
bool AutoOfflineTimerOn() { return g_autoOfflineOn; }

// A null first entry leaves what was kept; only the first entry is kept.
void VmOblArguments::SetArgument(int argc, char** argv) {
  if (argc < 1) {
    g_argument[0] = '\0';
    return;
  }
  if (!argv || !argv[0]) return;
  std::strncpy(g_argument, argv[0], sizeof g_argument - 1);
  g_argument[sizeof g_argument - 1] = '\0';
}
const char* VmOblArguments::GetArgument() { return g_argument; }

void VulgarFilter(char*) {}
void LoadNameFilterDict() {}
void UnloadNameFilterDict() {}
int VulgarNameCheck(const char*) { return 0; }
