// The settings store: one signed 32-bit value per setting id, with the setting's storage
// class, range, default and an ordered list of listeners. Every change calls the setting's
// listeners at once; they carry the value to where it takes effect. Per-character settings
// are kept in the character's "cnf.dat" (docs/settings.md).
#pragma once

#include "console/ee/types.h"

enum NU_CONFIG : int {
  NU_CONFIG_ERROR = 0,  // undefined entry
  NU_CONFIG_NONE = 1,   // undefined entry
  NU_CONFIG_KEYBOARDLAYOUT = 2,
  NU_CONFIG_INPUTMETHOD = 3,
  NU_CONFIG_TABSPACE = 4,
  NU_CONFIG_SOFTKEYTYPE = 5,
  NU_CONFIG_TRIANGLEBUTTONTYPE = 6,
  NU_CONFIG_AUTOTARGET = 7,   // 0 automatic targeting on, 1 off
  NU_CONFIG_CHANNEL = 8,      // sound play mode: 0 and 1
  NU_CONFIG_SEVOLUME = 9,     // percent
  NU_CONFIG_BGMVOLUME = 10,   // percent
  NU_CONFIG_FLICKERREDUX = 11,
  NU_CONFIG_XCALIBRATE = 12,
  NU_CONFIG_YCALIBRATE = 13,
  NU_CONFIG_REACTIVEWINDOW = 14,  // 0 the log window's line count varies, 1 fixed
  NU_CONFIG_LINEMAX = 15,         // log window: most lines, 6 to 8
  NU_CONFIG_LINEMIN = 16,         // log window: fewest lines, 0 to 7
  NU_CONFIG_RESIZETIME = 17,      // log window: seconds before a line goes, 3 to 30
  NU_CONFIG_WINDOWTYPE = 18,      // window frame shape file, 0 to 7
  NU_CONFIG_DAMAGEDISPLAY = 19,   // 0 damage in the log only, 1 log and pop-ups, 2 pop-ups only
  NU_CONFIG_CHARACTERINFO = 20,
  NU_CONFIG_VIBRATION = 21,       // 0 on
  NU_CONFIG_VIBRATIONLEVEL = 22,  // percent
  NU_CONFIG_TVMODE = 23,          // 0 normal, 1 wide view screen
  NU_CONFIG_CHATFILTER = 24,      // the offensive-word filter: 0 on, 1 off
  NU_CONFIG_FRIENDACCEPT = 25,
  NU_CONFIG_FRIENDDELETESEND = 26,  // undefined entry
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
  NU_CONFIG_CHATFILTERFLAGS = 50,    // the game server's message filter bits, no range
  NU_CONFIG_CHATPOOLFLAGS = 51,      // the message store's pooling bits, no range
  NU_CONFIG_SYSTEMFILTERLEVEL = 52,  // the game server's system-message filter level, 0 to 3
  NU_CONFIG_TENKEYWIDTH = 53,
  NU_CONFIG_BRIGHTNESS = 54,
  NU_CONFIG_AUTOOFFLINE = 55,  // minutes without input before going off line, -1 off
  NU_CONFIG_KEYBOARD = 56,
  NU_CONFIG_TRIANGLEBUTTONTYPE2 = 57,
  NU_CONFIG_SEARCHZONE = 58,
  NU_CONFIG_MOVESTANDUP = 59,  // 1: pushing the stick stands a resting or sitting character up
  NU_CONFIG_TELLRING = 60,
  NU_CONFIG_MESSAGERING = 61,
  NU_CONFIG_CAMERAFOVY = 62,  // projection distance, 242 to 902, default 350
  // Key assignments: virtual key codes of the USB keyboard, 0 for none.
  NU_CONFIG_KEYASSIN_MOVEUP = 63,
  NU_CONFIG_KEYASSIN_MOVEDOWN = 64,
  NU_CONFIG_KEYASSIN_MOVELEFT = 65,
  NU_CONFIG_KEYASSIN_MOVERIGHT = 66,
  NU_CONFIG_KEYASSIN_CAMERAMENUUP = 67,
  NU_CONFIG_KEYASSIN_CAMERAMENUDOWN = 68,
  NU_CONFIG_KEYASSIN_CAMERAMENULEFT = 69,
  NU_CONFIG_KEYASSIN_CAMERAMENURIGHT = 70,
  NU_CONFIG_KEYASSIN_CAMERAUP = 71,
  NU_CONFIG_KEYASSIN_CAMERADOWN = 72,
  NU_CONFIG_KEYASSIN_CAMERALEFT = 73,
  NU_CONFIG_KEYASSIN_CAMERARIGHT = 74,
  NU_CONFIG_KEYASSIN_ZOOM = 75,
  NU_CONFIG_KEYASSIN_FADE = 76,
  NU_CONFIG_KEYASSIN_MENUUP = 77,
  NU_CONFIG_KEYASSIN_MENUDOWN = 78,
  NU_CONFIG_KEYASSIN_MENULEFT = 79,
  NU_CONFIG_KEYASSIN_MENURIGHT = 80,
  NU_CONFIG_KEYASSIN_OK = 81,
  NU_CONFIG_KEYASSIN_CANCEL = 82,
  NU_CONFIG_KEYASSIN_VIEW = 83,
  NU_CONFIG_KEYASSIN_AUTORUN = 84,
  NU_CONFIG_KEYASSIN_HEAL = 85,
  NU_CONFIG_KEYASSIN_FORCUS = 86,
  NU_CONFIG_KEYASSIN_MAINMENU = 87,
  NU_CONFIG_KEYASSIN_RUNWALK = 88,
  NU_CONFIG_KEYASSIN_HIDEMENU = 89,
  NU_CONFIG_KEYASSIN_SCREENSHOT = 90,
  NU_CONFIG_KEYASSIN_DUMMY1 = 91,
  NU_CONFIG_KEYASSIN_DUMMY2 = 92,
  NU_CONFIG_KEYASSIN_DUMMY3 = 93,
  NU_CONFIG_KEYASSIN_DUMMY4 = 94,
  // Shortcut keys.
  NU_CONFIG_SHORTCUT_ATTACK = 95,
  NU_CONFIG_SHORTCUT_ITEM = 96,
  NU_CONFIG_SHORTCUT_MAGIC = 97,
  NU_CONFIG_SHORTCUT_ABILITY = 98,
  NU_CONFIG_SHORTCUT_WAPON = 99,
  NU_CONFIG_SHORTCUT_PET = 100,
  NU_CONFIG_SHORTCUT_OK = 101,
  NU_CONFIG_SHORTCUT_CANSEL = 102,
  NU_CONFIG_SHORTCUT_MAINMENU = 103,
  NU_CONFIG_SHORTCUT_FORCUS = 104,
  NU_CONFIG_SHORTCUT_HIDEMENU = 105,
  NU_CONFIG_SHORTCUT_SCREENSHOT = 106,
  NU_CONFIG_SHORTCUT_RUNWALK = 107,
  NU_CONFIG_SHORTCUT_CAMERAZOOM = 108,
  NU_CONFIG_SHORTCUT_CAMERAFADE = 109,
  NU_CONFIG_SHORTCUT_SHOT = 110,
  NU_CONFIG_SHORTCUT_HELP = 111,
  NU_CONFIG_SHORTCUT_EQUIP = 112,
  NU_CONFIG_SHORTCUT_VIEW = 113,
  NU_CONFIG_SHORTCUT_HEAL = 114,
  NU_CONFIG_SHORTCUT_CHECK = 115,
  NU_CONFIG_SHORTCUT_SAY = 116,
  NU_CONFIG_SHORTCUT_PARTY = 117,
  NU_CONFIG_SHORTCUT_TELL = 118,
  NU_CONFIG_SHORTCUT_CHIMELINK = 119,
  NU_CONFIG_SHORTCUT_RETELL = 120,
  NU_CONFIG_SHORTCUT_DUMMY1 = 121,
  NU_CONFIG_SHORTCUT_DUMMY2 = 122,
  NU_CONFIG_SHORTCUT_DUMMY3 = 123,
  NU_CONFIG_SHORTCUT_DUMMY4 = 124,
  NU_CONFIG_SHORTCUT_DUMMY5 = 125,
  NU_CONFIG_SHORTCUT_DUMMY6 = 126,
  NU_CONFIG_MAPSCALE = 127,
  NU_CONFIG_CAMERA_H = 128,  // nonzero: the horizontal camera stick is inverted
  NU_CONFIG_CAMERA_V = 129,  // nonzero: the vertical camera stick is inverted
  NU_CONFIG_LAST = 130,      // undefined entry; the end of the ids
};

enum NU_CONFIGTYPE : int {
  NU_CONFIGTYPE_NONE = 0,
  NU_CONFIGTYPE_OBL = 1,     // platform-wide, with an 8-character platform key; not stored
  NU_CONFIGTYPE_USER = 2,    // per user (no setting has it)
  NU_CONFIGTYPE_CHAR = 3,    // per character, kept in "cnf.dat"
  NU_CONFIGTYPE_SERVER = 4,  // kept by the game server
};

enum NU_CONFIGGROUP : int {
  NU_CONFIGGROUP_TEXTCOLOR = 1,  // ids 27 to 49
  NU_CONFIGGROUP_ALL = 2,
};

// A listener of a setting: (id, value, user data); its result is ignored.
using NuConfigCallback = int (*)(NU_CONFIG id, int value, void* user);

// One listener of a setting's list. Destroying a link destroys the links after it.
class NuCallbackListLink {
 public:
  NuCallbackListLink(NuConfigCallback callback, void* userData);
  virtual ~NuCallbackListLink();
  NuCallbackListLink(const NuCallbackListLink&) = delete;
  NuCallbackListLink& operator=(const NuCallbackListLink&) = delete;
  // Appends (callback, userData) at the end of the list unless a link already holds the
  // pair; 1, or 0 when the new link cannot be allocated.
  int addToEnd(NuConfigCallback callback, void* userData);

  NuCallbackListLink* m_next = nullptr;
  NuConfigCallback m_callback;
  void* m_userData;
};

// One entry of the table.
class NuConfigSubject {
 public:
  NuConfigSubject() = default;
  virtual ~NuConfigSubject();
  NuConfigSubject(const NuConfigSubject&) = delete;
  NuConfigSubject& operator=(const NuConfigSubject&) = delete;

  NU_CONFIG m_configKey = NU_CONFIG_NONE;
  s32 m_configValue = 0;
  NU_CONFIGTYPE m_configType = NU_CONFIGTYPE_CHAR;
  char m_oblName[8] = {};  // the platform key, no terminator; only for NU_CONFIGTYPE_OBL
  s32 m_minVal = 0;
  s32 m_maxVal = 0;  // -1: no range, any value is taken
  s32 m_defVal = 0;
  NuCallbackListLink* m_callbackList = nullptr;
  s32 m_configProc = 0;  // bit 0: a loaded value reaches the listeners even when unchanged
};

// The friend-list setting exchange's state; nothing reads or changes it yet.
class NuFriendSetting {
 public:
  char m_processing = 0;
  s32 m_sessionID = 0;
  s32 m_requestedSetting = 0;
  s32 m_currentSetting = 0;
};

class NuConfig {
 public:
  static constexpr int kEntries = NU_CONFIG_LAST + 1;  // ids 0 to 130
  static constexpr u32 kFileVersion = 5;
  static constexpr int kFileWords = 520;  // the file buffer, words
  static constexpr const char* kFileName = "cnf.dat";

  // The table with every setting at its default; m_configTable stays null when it cannot
  // be allocated (every operation then answers as without a store).
  NuConfig();
  virtual ~NuConfig();
  NuConfig(const NuConfig&) = delete;
  NuConfig& operator=(const NuConfig&) = delete;

  int initConfig();     // lobby start: every setting to its default, m_loaded = 0
  int loadOblConfig();  // platform-wide settings are not stored: nothing to do
  int loadConfig();     // entering the world: "cnf.dat" or the defaults; m_loaded = 1
  int saveConfig();     // leaving the world: "cnf.dat" rewritten while m_loaded

  NuConfigSubject* _findConfigSubject(int configKey);
  int changeConfig(NU_CONFIG configKey, int configValue);
  int getConfig(NU_CONFIG configKey);
  int registerConfigCallback(NU_CONFIG configKey, NuConfigCallback callback, void* userData);
  int setGroupToDefault(NU_CONFIGGROUP group);

  void _initConfig(NU_CONFIG id, int value, NU_CONFIGTYPE type, const char* oblName, int minVal,
                   int maxVal, int defVal, int configProc);
  int _setConfig(NuConfigSubject* pCnf, int value);
  void _setAllConfig();
  void _applyDeveloperValues();
  void _setTextColorConfig();
  int _saveCharacterConfig();
  int _loadCharacterConfig();

  NuConfigSubject* m_configTable = nullptr;
  char m_loaded = 0;
  NuFriendSetting m_friendSetting;
};

extern NuConfig* g_pNuConfig;

// The four public calls answer -1 and do nothing while no store exists (g_pNuConfig null);
// an id outside 0 to 130 is refused with -1 as well.

// The current value of a setting.
int GetConfig(NU_CONFIG configKey);
// 1 when the value was taken and the listeners called; -1 when it equals the current value
// (no listener hears of it). A value outside the setting's range becomes its default.
int SetConfig(NU_CONFIG configKey, int configValue);
// Appends a listener (a pair already registered is not added twice), then calls every
// listener of the setting with the current value; 1. A null listener is taken and ignored.
int RegisterConfigCallback(NU_CONFIG configKey, NuConfigCallback callback, void* userData);
// A group back to its defaults, every listener of the group's settings called; 1, or -1 for
// another group.
int SetConfigDefault(NU_CONFIGGROUP configGroup);

// The developer setting `soft-keyboard` (docs/startup.md): the software-keyboard kind
// (NU_CONFIG_SOFTKEYTYPE, 1 the compact keyboard) that start-up chose, or -1 for none. The store
// puts it over the defaults and over the character's file each time it sets or loads them.
void NuConfigSetDeveloperSoftKey(int value);
int NuConfigDeveloperSoftKey();

// The chat-filter words' bits (bits 0 to 30): bit `filterType` of `configValue`, and
// `configValue` with that bit replaced by `newVal` (0 or 1).
char GetChatFilterValue(int filterType, int configValue);
int SetChatFilterValue(int filterType, int configValue, int newVal);

// What the store asks of the layers above it: the developer debug mode (2: the character
// file's test values), the network clock in milliseconds (the test values' factor) and the
// start-up progress records of the system information files. Start-up installs them
// (VmInstallHooks).
namespace nu_config_default {
inline int debugMode() { return 0; }
inline u32 netTime() { return 0; }
inline void infoWrite(int, char*, int) {}
}  // namespace nu_config_default

// Every slot starts at its nu_config_default answer and is called without a test; start-up's
// check names a slot still at its default.
struct NuConfigHooks {
  int (*debug_mode)() = nu_config_default::debugMode;  // RoGetDebug
  u32 (*net_time)() = nu_config_default::netTime;      // ntTimeGet
  void (*info_write)(int i, char* data, int size) = nu_config_default::infoWrite;  // VmInfoWrite
};
void NuConfigSetHooks(const NuConfigHooks& hooks);
const NuConfigHooks& NuConfigGetHooks();
