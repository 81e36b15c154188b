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

void NuMiscInit() {
  NuMiscUninit();
  g_pNuAcqContainer = new (std::nothrow) NuAcquaintanceContainer;
  g_pNuBufferedLog = new (std::nothrow) NuBufferedLog;
  if (g_pNuBufferedLog) g_pNuBufferedLog->init();
}

void NuMiscUninit() {
  delete g_pNuAcqContainer;
  g_pNuAcqContainer = nullptr;
  // The global goes first: notices the pages post while they are destroyed come back to
  // the pager through the message store.
  NuBufferedLog* log = g_pNuBufferedLog;
  g_pNuBufferedLog = nullptr;
  delete log;
  NuLogPageReleaseOrphans();
}

// The listeners of the window framework, in the order of the configuration start-up: the
// message store's colour table, its pooling bits, then the log window's settings.
void NuConfigInit() {
  const NuConfigHooks& h = NuConfigGetHooks();
  for (int id = NU_CONFIG_SAYCOLOR; id <= NU_CONFIG_SYSTEMCOLOR; ++id)
    RegisterConfigCallback(static_cast<NU_CONFIG>(id), h.text_color, nullptr);
  RegisterConfigCallback(NU_CONFIG_CHATPOOLFLAGS, h.chat_pool, nullptr);
  for (NU_CONFIG id : {NU_CONFIG_REACTIVEWINDOW, NU_CONFIG_LINEMAX, NU_CONFIG_LINEMIN,
                       NU_CONFIG_RESIZETIME, NU_CONFIG_AUTOTARGET, NU_CONFIG_WINDOWTYPE})
    RegisterConfigCallback(id, h.menu, nullptr);
}

void NuConfigUninit() { ClearConfigCallbacks(); }
void NuGameIn() {
  if (g_pNuUserDataArchive) g_pNuUserDataArchive->loadAll();
}
void NuGameOut() {
  if (g_pNuUserDataArchive) g_pNuUserDataArchive->saveAll();
}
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
