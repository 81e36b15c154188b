// Settings, user files, the installer's settings and the power-off watch's neighbours: the
// entry points that start-up, the phase machine and the frame loop call (minimal until
// built).
#pragma once

#include "main/files/file_manager.h"  // NU_SRCMEDIA
#include "main/text/nu_user_data.h"   // NuUserDataInit, NuUserDataUninit

// Builds the chat-log pager (g_pNuBufferedLog) and starts it empty; the shut-down deletes it.
void NuMiscInit();
void NuMiscUninit();
// Registers the window framework's configuration listeners (NuConfigHooks, main/text/config.h);
// the shut-down forgets every listener.
void NuConfigInit();
void NuConfigUninit();

void NuGameIn();
void NuGameOut();
void NuGameProc();
void NuGameLobbyStart();  // the chat log starts over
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

class NuInstaller {
 public:
  static void setMode(NU_SRCMEDIA media, const char* source, const char* destination);
};

// Masks the offensive words of a text in place through the platform's word dictionaries
// (minimal until built: no dictionary is loaded, the text stays as it is).
void VulgarFilter(char* text);
