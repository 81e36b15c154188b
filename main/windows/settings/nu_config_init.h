// The configuration's start-up and shut-down, the listeners of the start-up module (sound,
// display, pad vibration, the server's chat filter) and the zone handler that takes the
// chat-filter settings from the game server.
#pragma once

#include "main/net/game_cli/gc_preference.h"
#include "main/text/config.h"

struct GC_ZONE;
class GP_GAME_PACKET_HEAD;
class GP_GAME;

// Builds the store (g_pNuConfig) and the 16 option menus into their globals, then registers
// the listeners in their fixed order, each registration handing the current value to the
// setting's listeners at once (docs/settings.md, "Listeners").
void NuConfigInit();
// Destroys the store with every listener link, then the option menus; each global becomes
// null, and one already null is skipped.
void NuConfigUninit();
// The colour menus' listener for the 23 text colours, then the message store's.
void RegisterTextColorFunctions();

// Sound volumes, play mode, flicker reduction, vibration, view screen and brightness.
int NuSystemConfigCallback(NU_CONFIG id, int value, void* user);
// The server's message filter word and system-message level into the player configuration
// block, which is sent; nothing outside a zone.
int NuChatFilterConfigCallback(NU_CONFIG id, int value, void* user);
// The configuration packet (server command 180): its message filter word (offset 8) and
// system-message level (bits 3 and 4 of offset 5) into the store. A packet too short for
// them is ignored.
char NuChatFilterServerCallback(GC_ZONE* zone, GP_GAME_PACKET_HEAD* head, GP_GAME* packet);
// At each zone set-up: the configuration packet's handler registered.
void NuGameServerStart();

// The server-kept preference record of the character.
class NuPreference {
 public:
  int isDataReady();                   // nonzero once the server's answer has arrived
  TZVM_PREFERENCE_DATA* accessData();  // the record
  int readData();                      // asks the server for the record, which the answer fills
  int saveData();                      // sends the record's first segment (bytes 0 to 49)

 private:
  TZVM_PREFERENCE_DATA m_data = {};
};
extern NuPreference g_NuPreference;
