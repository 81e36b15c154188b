// The configuration store's reading and writing of single settings and their listeners.
// Minimal until the store with its classes and the character file is built: the settings
// that the camera, the actors, the log windows and the message store read or listen to,
// with their ranges and defaults, in one table.
#pragma once

enum NU_CONFIG : int {
  NU_CONFIG_ERROR = 0,
  NU_CONFIG_NONE = 1,
  NU_CONFIG_AUTOTARGET = 7,        // 0 automatic targeting on, 1 off
  NU_CONFIG_REACTIVEWINDOW = 14,   // 0 the log window's line count varies, 1 fixed
  NU_CONFIG_LINEMAX = 15,          // log window: most lines, 6 to 8
  NU_CONFIG_LINEMIN = 16,          // log window: fewest lines, 0 to 7
  NU_CONFIG_RESIZETIME = 17,       // log window: seconds before a line goes, 3 to 30
  NU_CONFIG_WINDOWTYPE = 18,       // window frame shape file, 0 to 7
  NU_CONFIG_DAMAGEDISPLAY = 19,  // 0 damage in the log only, 1 log and pop-ups, 2 pop-ups only
  NU_CONFIG_TVMODE = 23,       // 0 normal, 1 wide view screen
  // The text colours (0xAARRGGBB, no range), in the order of the message store's colour ids.
  NU_CONFIG_SAYCOLOR = 27,
  NU_CONFIG_SHOUTCOLOR = 28,
  NU_CONFIG_TELLCOLOR = 29,
  NU_CONFIG_PARTYCOLOR = 30,
  NU_CONFIG_CHIMELINKCOLOR = 31,
  NU_CONFIG_EMOTECOLOR = 32,
  NU_CONFIG_OBLCOLOR = 33,
  NU_CONFIG_NPCCOLOR = 34,
  NU_CONFIG_SELF_PLUSCOLOR = 35,
  NU_CONFIG_SELF_MINUSCOLOR = 36,
  NU_CONFIG_SELF_PLUSEFFECTCOLOR = 37,
  NU_CONFIG_SELF_MINUSEFFECTCOLOR = 38,
  NU_CONFIG_SELF_EFFECTGUARDCOLOR = 39,
  NU_CONFIG_SELF_MISSCOLOR = 40,
  NU_CONFIG_OTHERS_PLUSCOLOR = 41,
  NU_CONFIG_OTHERS_MINUSCOLOR = 42,
  NU_CONFIG_OTHERS_PLUSEFFECTCOLOR = 43,
  NU_CONFIG_OTHERS_MINUSEFFECTCOLOR = 44,
  NU_CONFIG_OTHERS_EFFECTGUARDCOLOR = 45,
  NU_CONFIG_OTHERS_MISSCOLOR = 46,
  NU_CONFIG_BATTLEDEFAULTCOLOR = 47,
  NU_CONFIG_HELPREQUESTCOLOR = 48,
  NU_CONFIG_SYSTEMCOLOR = 49,
  NU_CONFIG_CHATPOOLFLAGS = 51,    // the message store's pooling bits, no range
  NU_CONFIG_MOVESTANDUP = 59,      // 1: pushing the stick stands a resting or sitting character up
  NU_CONFIG_CAMERAFOVY = 62,   // projection distance, 242 to 902, default 350
  NU_CONFIG_CAMERA_H = 128,    // nonzero: the horizontal camera stick is inverted
  NU_CONFIG_CAMERA_V = 129,    // nonzero: the vertical camera stick is inverted
  NU_CONFIG_LAST = 130,
};

// A listener of a setting: (id, value, user data) → 1.
using NuConfigCallback = int (*)(NU_CONFIG id, int value, void* user);

// The value of a setting; -1 for an id outside 0 to 130.
int GetConfig(NU_CONFIG id);
// Stores a value, brought into the setting's range where it has one; returns the value stored,
// or -1 (nothing stored) for an id outside 0 to 130. When the stored value changed, every
// listener of the id is called with it, in the order of registration.
int SetConfig(NU_CONFIG id, int value);
// Every setting back to its default; every listener hears its setting's default.
void SetConfigDefaultAll();
// Appends a listener of the id and at once calls every listener of that id with the current
// value; 1, or -1 for an id outside 0 to 130 or a null listener.
int RegisterConfigCallback(NU_CONFIG id, NuConfigCallback callback, void* user);
// Forgets every listener (the configuration's shut-down).
void ClearConfigCallbacks();

// The listeners that the configuration start-up registers but that live in the window
// framework above: the message store's colour table (text_color, for the 23 text colours),
// its pooling bits (chat_pool, for NU_CONFIG_CHATPOOLFLAGS) and the log window's settings
// (menu). Start-up installs them (VmInstallHooks).
struct NuConfigHooks {
  NuConfigCallback text_color = nullptr;
  NuConfigCallback chat_pool = nullptr;
  NuConfigCallback menu = nullptr;
};
void NuConfigSetHooks(const NuConfigHooks& hooks);
const NuConfigHooks& NuConfigGetHooks();
