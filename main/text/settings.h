// Settings, user files, the platform's argument and the power-off watch's neighbours: the
// start-up and shut-down of the small text components and the hooks the phase machine and
// the frame loop call. The configuration's start-up, which builds the option menus and
// registers the listeners above the text services, is NuConfigInit
// (main/windows/settings/nu_config_init.h).
#pragma once

#include "main/text/nu_user_data.h"   // NuUserDataInit, NuUserDataUninit
#include "main/core/mcb.h"
#include "main/text/config.h"

// The word filter: masks offensive words of texts about to be shown, and tells whether a
// proposed character name holds a forbidden word, over the platform's two dictionaries
// (deciphered and mapped in place by the platform library). One object, g_pNuVulgar.
class NuVulgar : public QeWorkObject {
 public:
  NuVulgar();
  virtual ~NuVulgar();
  NuVulgar(const NuVulgar&) = delete;
  NuVulgar& operator=(const NuVulgar&) = delete;

  // Free a held dictionary image and zero its handle, buffer and size together.
  void ClearVulgar();
  void ClearEntry();
  // Masks in place (same length) while the filter is on and its dictionary mapped; 1.
  int filter(char* text);
  // The chat filter's setting: 0 on (negative reads as 0), 1 off. A dictionary that cannot be
  // read or mapped switches this object off only; 1.
  int setConfig(int value);
  // NU_CONFIG_CHATFILTER's listener (user: the filter); -1 for any other id.
  static int VulgarConfigCallback(NU_CONFIG id, int value, void* user);
  // The name dictionary: 1 loaded, -1 already held or unreadable.
  int loadNameDict();
  // 1 the name holds a forbidden word, 0 it does not, -1 no dictionary or no name.
  int hasVulgarName(const char* name);
  int unloadNameDict();

  s32 m_filterSwitch = -1;  // -1 not yet set, 0 on, 1 off
  void* m_vulgarDictHandle = nullptr;
  char* m_vulgarDictBuffer = nullptr;
  s32 m_vulgarDictSize = 0;
  void* m_nameDictHandle = nullptr;
  char* m_nameDictBuffer = nullptr;
  s32 m_nameDictSize = 0;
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

// The platform's first argument, kept for the installer: static members only, never made.
class VmOblArguments {
 public:
  VmOblArguments() = delete;
  // argc below 1 empties the buffer; a null first entry leaves it as it is; otherwise the
  // first entry is kept, cut to 63 characters. Later entries are not kept.
  static void SetArgument(int argc, char** argv);
  // The buffer itself: never null, empty when nothing was kept. Callers only read it.
  static char* GetArgument();

 private:
  static char s_argument[64];  // starts all zero
};

// The filter's free functions: -1 at once without the filter object, else the object's answer.
// VulgarFilter masks a text in place; LoadNameFilterDict / UnloadNameFilterDict hold the name
// dictionary while a name is chosen; VulgarNameCheck is 1 for a name with a forbidden word, 0
// for an acceptable one, -1 while no name dictionary is loaded.
int VulgarFilter(char* text);
int LoadNameFilterDict();
int UnloadNameFilterDict();
int VulgarNameCheck(const char* name);
