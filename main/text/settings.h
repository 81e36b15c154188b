// Settings, user files, the platform's argument and the power-off watch's neighbours: the
// start-up and shut-down of the small text components and the hooks the phase machine and
// the frame loop call. The configuration's start-up, which builds the option menus and
// registers the listeners above the text services, is NuConfigInit
// (main/windows/settings/nu_config_init.h).
#pragma once

#include "main/text/nu_user_data.h"   // NuUserDataInit, NuUserDataUninit
#include "main/text/config.h"

// The offensive-word filter. Minimal until the word filter is built: no dictionary, the
// filter's switch (NU_CONFIG_CHATFILTER) is only kept.
class NuVulgar {
 public:
  NuVulgar() = default;
  static int VulgarConfigCallback(NU_CONFIG id, int value, void* user);
  int m_enabled = 0;
};
extern NuVulgar* g_pNuVulgar;

// Builds the word filter (g_pNuVulgar), the tell-partner list (g_pNuAcqContainer) and the
// chat-log pager (g_pNuBufferedLog), the pager started empty; the shut-down deletes them in
// that order, each global cleared.
void NuMiscInit();
void NuMiscUninit();

// Entering the world: the text-input thread, the registered user files, the character's
// settings, each skipped when its component does not exist.
void NuGameIn();
// Leaving the world: the user files and the settings saved, the user directory touched, the
// text-input thread ended.
void NuGameOut();
// Once a frame while playing: the tell-partner list.
void NuGameProc();
// Every lobby start: the chat log starts over, every setting returns to its default.
void NuGameLobbyStart();
// The platform's no-operation disconnect timer: armed (Init), switched off (End), restarted
// (Start) and paused (Pause). Minimal until the platform connection's timer is built: only
// whether it runs is kept (AutoOfflineTimerOn; off at start).
void InitAutoOffline();
void EndAutoOffline();
void StartAutoOffline();
void PauseAutoOffline();
bool AutoOfflineTimerOn();

class VmOblArguments {
 public:
  // Keeps the program's first argument (up to 63 characters; empty when there is none).
  static void SetArgument(int argc, char** argv);
  static const char* GetArgument();
};

// Masks the offensive words of a text in place through the platform's word dictionaries
// (minimal until built: no dictionary is loaded, the text stays as it is).
void VulgarFilter(char* text);
// The character-name filter's dictionary, loaded while the creation screen runs, and the check
// of a name: 0 passes, nonzero refuses (-1: no filter object, every name refused). Minimal
// until the word filter is built: no dictionary; every name passes (0).
void LoadNameFilterDict();
void UnloadNameFilterDict();
int VulgarNameCheck(const char* name);
