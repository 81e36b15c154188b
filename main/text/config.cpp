/*
 * Keeps a table indexed by setting id and pushes each stored value to that setting's listeners.
 * The constructor fills the table silently from constant rows; later changes go through
 * _setConfig, which applies the range and then notifies, while resets to default write and notify
 * directly. Loading feeds the words of the character's file through _setConfig, and saving writes
 * them back in the same id order, so both loops must select the same entries. The free functions
 * at the end forward to g_pNuConfig. loadConfig has to run before saveConfig writes anything.
 */
#include "main/text/config.h"

#include <cstring>
#include <new>

#include "console/bytes/bytes.h"
#include "console/ee/ee.h"
#include "main/core/hooks.h"
#include "main/files/file_manager.h"
#include "main/text/msg_zur.h"

NuConfig* g_pNuConfig = nullptr;

namespace {

// A row carries the arguments of _initConfig; def is passed twice, as the starting value and as
// the default, and flag becomes m_configProc.
struct Row {
  NU_CONFIG id;
  NU_CONFIGTYPE type;
  const char* key;  // the platform key of a platform-wide setting
  int min, max, def, flag;
};

constexpr NU_CONFIGTYPE O = NU_CONFIGTYPE_OBL;
constexpr NU_CONFIGTYPE C = NU_CONFIGTYPE_CHAR;
constexpr NU_CONFIGTYPE S = NU_CONFIGTYPE_SERVER;
// Stands in the max column and switches the range check off. The colours need this: an alpha of
// 128 sets the sign bit, so as signed values they lie below a minimum of 0.
constexpr int kNoRange = -1;

// A colour word from its bytes, alpha first.
constexpr int Argb(unsigned a, unsigned r, unsigned g, unsigned b) {
  // The shifts are done unsigned, so an alpha of 128 or more does not overflow a signed int.
  // Argb(128, 160, 112, 96) gives 0x80A07060.
  return static_cast<int>(a << 24 | r << 16 | g << 8 | b);
}

// Every defined setting in id order (2 to 129 without 26); the value each starts with is its
// default.
constexpr Row kSettings[] = {
    {NU_CONFIG_KEYBOARDLAYOUT, O, "LSKF1JHT", 0, 1, 0, 0},
    {NU_CONFIG_INPUTMETHOD, O, "LSKF1JRK", 0, 1, 0, 0},
    {NU_CONFIG_TABSPACE, C, nullptr, 0, 0, 0, 0},
    {NU_CONFIG_SOFTKEYTYPE, O, "LSKF1PST", 0, 1, 1, 1},
    {NU_CONFIG_TRIANGLEBUTTONTYPE, O, "LSKF1PKD", 0, 1, 0, 0},
    {NU_CONFIG_AUTOTARGET, C, nullptr, 0, 1, 0, 1},
    {NU_CONFIG_CHANNEL, O, "LOBL1_SS", 0, 1, 0, 0},
    {NU_CONFIG_SEVOLUME, C, nullptr, 0, 100, 100, 1},
    {NU_CONFIG_BGMVOLUME, C, nullptr, 0, 100, 100, 1},
    {NU_CONFIG_FLICKERREDUX, C, nullptr, 0, 127, 60, 0},
    {NU_CONFIG_XCALIBRATE, C, nullptr, 0, 512, 0, 0},
    {NU_CONFIG_YCALIBRATE, C, nullptr, 0, 7, 0, 0},
    {NU_CONFIG_REACTIVEWINDOW, C, nullptr, 0, 1, 0, 0},
    {NU_CONFIG_LINEMAX, C, nullptr, 6, 8, 8, 0},
    {NU_CONFIG_LINEMIN, C, nullptr, 0, 7, 0, 0},
    {NU_CONFIG_RESIZETIME, C, nullptr, 3, 30, 5, 0},
    {NU_CONFIG_WINDOWTYPE, C, nullptr, 0, 7, 0, 0},
    {NU_CONFIG_DAMAGEDISPLAY, C, nullptr, 0, 2, 0, 0},
    {NU_CONFIG_CHARACTERINFO, S, nullptr, 0, 1, 0, 0},
    {NU_CONFIG_VIBRATION, C, nullptr, 0, 1, 1, 0},
    {NU_CONFIG_VIBRATIONLEVEL, C, nullptr, 0, 100, 100, 0},
    {NU_CONFIG_TVMODE, C, nullptr, 0, 1, 0, 0},
    {NU_CONFIG_CHATFILTER, O, "GOPN1_HF", 0, 1, 0, 0},
    {NU_CONFIG_FRIENDACCEPT, S, nullptr, 0, 1, 0, 0},
    {NU_CONFIG_SAYCOLOR, C, nullptr, 0, kNoRange, Argb(128, 128, 128, 128), 0},
    {NU_CONFIG_SHOUTCOLOR, C, nullptr, 0, kNoRange, Argb(128, 160, 112, 96), 0},
    {NU_CONFIG_TELLCOLOR, C, nullptr, 0, kNoRange, Argb(128, 160, 64, 160), 0},
    {NU_CONFIG_PARTYCOLOR, C, nullptr, 0, kNoRange, Argb(128, 32, 192, 160), 0},
    {NU_CONFIG_CHIMELINKCOLOR, C, nullptr, 0, kNoRange, Argb(128, 80, 255, 96), 0},
    {NU_CONFIG_EMOTECOLOR, C, nullptr, 0, kNoRange, Argb(128, 96, 80, 160), 0},
    {NU_CONFIG_OBLCOLOR, C, nullptr, 0, kNoRange, Argb(128, 160, 208, 208), 0},
    {NU_CONFIG_NPCCOLOR, C, nullptr, 0, kNoRange, Argb(128, 128, 128, 128), 0},
    {NU_CONFIG_SELF_PLUSCOLOR, C, nullptr, 0, kNoRange, Argb(128, 96, 144, 192), 0},
    {NU_CONFIG_SELF_MINUSCOLOR, C, nullptr, 0, kNoRange, Argb(128, 160, 64, 64), 0},
    {NU_CONFIG_SELF_PLUSEFFECTCOLOR, C, nullptr, 0, kNoRange, Argb(128, 128, 128, 128), 0},
    {NU_CONFIG_SELF_MINUSEFFECTCOLOR, C, nullptr, 0, kNoRange, Argb(128, 128, 128, 128), 0},
    {NU_CONFIG_SELF_EFFECTGUARDCOLOR, C, nullptr, 0, kNoRange, Argb(128, 128, 128, 80), 0},
    {NU_CONFIG_SELF_MISSCOLOR, C, nullptr, 0, kNoRange, Argb(128, 128, 128, 128), 0},
    {NU_CONFIG_OTHERS_PLUSCOLOR, C, nullptr, 0, kNoRange, Argb(128, 144, 192, 240), 0},
    {NU_CONFIG_OTHERS_MINUSCOLOR, C, nullptr, 0, kNoRange, Argb(128, 192, 128, 128), 0},
    {NU_CONFIG_OTHERS_PLUSEFFECTCOLOR, C, nullptr, 0, kNoRange, Argb(128, 128, 128, 128), 0},
    {NU_CONFIG_OTHERS_MINUSEFFECTCOLOR, C, nullptr, 0, kNoRange, Argb(128, 128, 128, 128), 0},
    {NU_CONFIG_OTHERS_EFFECTGUARDCOLOR, C, nullptr, 0, kNoRange, Argb(128, 160, 128, 64), 0},
    {NU_CONFIG_OTHERS_MISSCOLOR, C, nullptr, 0, kNoRange, Argb(128, 112, 112, 112), 0},
    {NU_CONFIG_BATTLEDEFAULTCOLOR, C, nullptr, 0, kNoRange, Argb(128, 128, 128, 16), 0},
    {NU_CONFIG_HELPREQUESTCOLOR, C, nullptr, 0, kNoRange, Argb(128, 192, 96, 208), 0},
    {NU_CONFIG_SYSTEMCOLOR, C, nullptr, 0, kNoRange, Argb(128, 192, 192, 80), 0},
    {NU_CONFIG_CHATFILTERFLAGS, S, nullptr, 0, kNoRange, 0, 1},
    {NU_CONFIG_CHATPOOLFLAGS, C, nullptr, 0, kNoRange, 0, 0},
    {NU_CONFIG_SYSTEMFILTERLEVEL, S, nullptr, 0, 3, 0, 1},
    {NU_CONFIG_TENKEYWIDTH, O, "LSKF1JTK", 0, 1, 0, 1},
    {NU_CONFIG_BRIGHTNESS, C, nullptr, 0, 255, 128, 0},
    {NU_CONFIG_AUTOOFFLINE, O, "GOPN1_AO", -1, 60, -1, 0},
    {NU_CONFIG_KEYBOARD, C, nullptr, 0, 1, 0, 0},
    {NU_CONFIG_TRIANGLEBUTTONTYPE2, C, nullptr, 0, 1, 0, 0},
    {NU_CONFIG_SEARCHZONE, C, nullptr, 0, 1, 1, 0},
    {NU_CONFIG_MOVESTANDUP, C, nullptr, 0, 1, 1, 0},
    {NU_CONFIG_TELLRING, C, nullptr, 0, 1, 0, 0},
    {NU_CONFIG_MESSAGERING, C, nullptr, 0, 1, 1, 0},
    {NU_CONFIG_CAMERAFOVY, C, nullptr, 242, 902, 350, 0},
};

// The key assignments' (63 to 94) and the shortcut keys' (95 to 126) default codes.
constexpr u8 kKeyDefaults[] = {
    87, 83, 65, 68, 73, 75, 74, 76, 0, 0, 0, 0, 190, 188, 0, 0,
    0, 0, 89, 78, 86, 82, 72, 70, 189, 90, 221, 219, 0, 0, 0, 0,
};
// Position decides the id in both key tables: entry i belongs to the first id of its block plus i,
// so inserting a code in the middle moves all later ones to other keys.
constexpr u8 kShortcutDefaults[] = {
    65, 73, 77, 74, 87, 66, 89, 78, 189, 70, 221, 219, 90, 190, 188, 68,
    71, 69, 86, 72, 67, 83, 80, 84, 76, 82, 0, 0, 0, 0, 0, 0,
};
// Ties each table's length to its id block (94 - 63 + 1 = 32 and 126 - 95 + 1 = 32), so a table
// cannot spill into the next block or leave ids without a row.
static_assert(sizeof kKeyDefaults == NU_CONFIG_KEYASSIN_DUMMY4 - NU_CONFIG_KEYASSIN_MOVEUP + 1);
static_assert(sizeof kShortcutDefaults ==
              NU_CONFIG_SHORTCUT_DUMMY6 - NU_CONFIG_SHORTCUT_ATTACK + 1);

constexpr Row kTail[] = {
    {NU_CONFIG_MAPSCALE, C, nullptr, 1000, 4000, 2000, 0},
    {NU_CONFIG_CAMERA_H, C, nullptr, 0, 1, 0, 0},
    {NU_CONFIG_CAMERA_V, C, nullptr, 0, 1, 0, 0},
};

// Starts with working defaults, so the store can be built and loaded before start-up installs the
// real functions.
NuConfigHooks g_hooks;
int g_developerSoftKey = -1;

const char* configHooksGap() {
  // A slot still at its default (config.h) was never installed.
  const NuConfigHooks start;
  return QeFirstEmptySlot({{"debug_mode", g_hooks.debug_mode != start.debug_mode},
                           {"net_time", g_hooks.net_time != start.net_time},
                           {"info_write", g_hooks.info_write != start.info_write}});
}
[[maybe_unused]] const bool g_configHooksListed =
    QeRegisterHookTable("NuConfigHooks", configHooksGap);

// The record lives on the stack only for the length of the call. loadConfig sends step 0 before it
// reads and step 1 after the values are in place.
void progress(char step) {
  char record[2] = {step, 8};
  g_hooks.info_write(0, record, 2);
}

// Calls every listener of the entry, in list order, with the entry's id and `value`. A
// listener may register another one: the walk reads each link's successor after the call.
void notify(const NuConfigSubject& s, int value) {
  for (NuCallbackListLink* l = s.m_callbackList; l; l = l->m_next)
    l->m_callback(s.m_configKey, value, l->m_userData);
}

}  // namespace

// ---- Links and entries -----------------------------------------------------------------

NuCallbackListLink::NuCallbackListLink(NuConfigCallback callback, void* userData)
    : m_callback(callback), m_userData(userData) {}

NuCallbackListLink::~NuCallbackListLink() {
  // The rest of the list, iteratively: a long list never deepens the stack.
  NuCallbackListLink* next = m_next;
  m_next = nullptr;
  while (next) {
    NuCallbackListLink* after = next->m_next;
    // Cutting the link off first leaves its destructor no tail to walk. Otherwise that destructor
    // would free the rest of the list and `after` would point to freed memory.
    next->m_next = nullptr;
    delete next;
    next = after;
  }
}

// Must be called on the head, since the search for a duplicate starts at this link.
int NuCallbackListLink::addToEnd(NuConfigCallback callback, void* userData) {
  NuCallbackListLink* l = this;
  for (;;) {
    // Both halves must match: the same function with other user data is a separate listener.
    if (l->m_callback == callback && l->m_userData == userData) return 1;
    if (!l->m_next) break;
    l = l->m_next;
  }
  l->m_next = new (std::nothrow) NuCallbackListLink(callback, userData);
  return l->m_next ? 1 : 0;
}

NuConfigSubject::~NuConfigSubject() { delete m_callbackList; }

// ---- The store -------------------------------------------------------------------------

NuConfig::NuConfig() {
  // Entries without a row (0, 1, 26 and 130) keep the class defaults: value 0, range 0 to 0 and
  // type NU_CONFIGTYPE_CHAR. The type matters, because it gives 0, 1 and 26 a word in the
  // character's file.
  m_configTable = new (std::nothrow) NuConfigSubject[kEntries];
  if (m_configTable) {
    for (const Row& r : kSettings)
      _initConfig(r.id, r.def, r.type, r.key, r.min, r.max, r.def, r.flag);
    for (int i = 0; i < static_cast<int>(sizeof kKeyDefaults); ++i)
      _initConfig(static_cast<NU_CONFIG>(NU_CONFIG_KEYASSIN_MOVEUP + i), kKeyDefaults[i], C,
                  nullptr, 0, 255, kKeyDefaults[i], 0);
    for (int i = 0; i < static_cast<int>(sizeof kShortcutDefaults); ++i)
      _initConfig(static_cast<NU_CONFIG>(NU_CONFIG_SHORTCUT_ATTACK + i), kShortcutDefaults[i], C,
                  nullptr, 0, 255, kShortcutDefaults[i], 0);
    for (const Row& r : kTail) _initConfig(r.id, r.def, r.type, r.key, r.min, r.max, r.def, r.flag);
  }
  m_loaded = 0;
}

NuConfig::~NuConfig() {
  // Each entry's destructor deletes its list head, which takes the whole list with it. The
  // listeners' user data is not freed.
  delete[] m_configTable;
  m_configTable = nullptr;
}

void NuConfig::_initConfig(NU_CONFIG id, int value, NU_CONFIGTYPE type, const char* oblName,
                           int minVal, int maxVal, int defVal, int configProc) {
  // There is no check here: the table must exist and id must lie in 0 to 130. The constructor
  // calls this only after its own null test.
  NuConfigSubject& s = m_configTable[id];
  s.m_configKey = id;
  s.m_configValue = value;
  s.m_configType = type;
  // Copies exactly eight bytes and no terminator, so a platform key must have at least eight
  // characters.
  if (type == NU_CONFIGTYPE_OBL && oblName) std::memcpy(s.m_oblName, oblName, sizeof s.m_oblName);
  s.m_minVal = minVal;
  s.m_maxVal = maxVal;
  s.m_defVal = defVal;
  s.m_configProc = configProc;
}

NuConfigSubject* NuConfig::_findConfigSubject(int configKey) {
  // kEntries is 131, so id 130 is accepted here although the reset, load and save loops stop at
  // 129.
  if (!m_configTable || configKey < 0 || configKey >= kEntries) return nullptr;
  return &m_configTable[configKey];
}

int NuConfig::getConfig(NU_CONFIG configKey) {
  NuConfigSubject* s = _findConfigSubject(configKey);
  // The -1 for a refused id can also be a real value: NU_CONFIG_AUTOOFFLINE starts at -1.
  return s ? s->m_configValue : -1;
}

int NuConfig::changeConfig(NU_CONFIG configKey, int configValue) {
  NuConfigSubject* s = _findConfigSubject(configKey);
  if (!s) return -1;
  // This comes before _setConfig, so the m_configProc bit has no effect on ordinary changes; it
  // counts only on the load path.
  if (configValue == s->m_configValue) return -1;
  // The result is 1 even when the range check replaces the value. With NU_CONFIG_LINEMAX at 8, a
  // request for 9 passes the equality test, falls outside 6 to 8, is stored as 8 again, and the
  // listeners are called with 8.
  _setConfig(s, configValue);
  return 1;
}

int NuConfig::_setConfig(NuConfigSubject* pCnf, int value) {
  // With bit 0 set, an unchanged value still goes out: a loaded NU_CONFIG_SEVOLUME of 100 reaches
  // its listeners although the default is already 100.
  if (value == pCnf->m_configValue && !(pCnf->m_configProc & 1)) return -1;
  // Only a maximum of -1 means no range. NU_CONFIG_AUTOOFFLINE has a minimum of -1 but a maximum
  // of 60, so it is still checked.
  if (pCnf->m_maxVal != -1 && (value < pCnf->m_minVal || value > pCnf->m_maxVal))
    pCnf->m_configValue = pCnf->m_defVal;
  else
    pCnf->m_configValue = value;
  // Listeners get the value as stored, after any fall back to the default, not the one asked for.
  notify(*pCnf, pCnf->m_configValue);
  return 1;
}

int NuConfig::registerConfigCallback(NU_CONFIG configKey, NuConfigCallback callback,
                                     void* userData) {
  NuConfigSubject* s = _findConfigSubject(configKey);
  if (!s) return -1;
  if (!callback) return 1;
  if (!s->m_callbackList)
    s->m_callbackList = new (std::nothrow) NuCallbackListLink(callback, userData);
  else
    s->m_callbackList->addToEnd(callback, userData);
  // The new listener gets its starting value this way, but the older ones are called again too,
  // even when the pair was a duplicate. Listeners must therefore accept the same value repeatedly.
  notify(*s, s->m_configValue);
  return 1;
}

void NuConfig::_setAllConfig() {
  if (!m_configTable) return;
  // Settings change one at a time, each followed by its listeners. A listener that reads another
  // setting here sees the default for lower ids and still the old value for higher ones. Unchanged
  // settings are announced too.
  for (int id = 0; id < NU_CONFIG_LAST; ++id) {
    NuConfigSubject& s = m_configTable[id];
    s.m_configValue = s.m_defVal;
    notify(s, s.m_configValue);
  }
  // Must follow the loop, which would otherwise put the default back over the developer's choice.
  _applyDeveloperValues();
}

void NuConfig::_applyDeveloperValues() {
  // Passing through changeConfig keeps the range check, so a 2 falls back to the default 1.
  // Listeners hear of it only if it differs from the current value: after a reset, 0 is announced
  // and 1 is not.
  if (g_developerSoftKey >= 0) changeConfig(NU_CONFIG_SOFTKEYTYPE, g_developerSoftKey);
}

void NuConfig::_setTextColorConfig() {
  if (!m_configTable) return;
  // Relies on the colour ids being contiguous, 27 to 49; an id of another kind placed between them
  // would be reset as well.
  for (int id = NU_CONFIG_SAYCOLOR; id <= NU_CONFIG_SYSTEMCOLOR; ++id) {
    NuConfigSubject& s = m_configTable[id];
    s.m_configValue = s.m_defVal;
    notify(s, s.m_configValue);
  }
}

int NuConfig::setGroupToDefault(NU_CONFIGGROUP group) {
  switch (group) {
    case NU_CONFIGGROUP_ALL: _setAllConfig(); return 1;
    case NU_CONFIGGROUP_TEXTCOLOR: _setTextColorConfig(); return 1;
  }
  return -1;
}

int NuConfig::initConfig() {
  _setAllConfig();
  // Blocks saveConfig until the next loadConfig, so these defaults are not written over a
  // character's file.
  m_loaded = 0;
  return 1;
}

int NuConfig::loadOblConfig() { return 1; }

int NuConfig::loadConfig() {
  progress(0);
  if (_loadCharacterConfig() < 0) {
    scePrintf("loading default configs.\n");
    // _setAllConfig applies the developer value itself, which is why only the other branch calls
    // _applyDeveloperValues.
    _setAllConfig();
  } else {
    scePrintf("config loaded\n");
    _applyDeveloperValues();
  }
  progress(1);
  // Set after falling back to defaults too, so a character without a usable file gets one at the
  // next save.
  m_loaded = 1;
  if (g_pMsgZurData) g_pMsgZurData->AddSystemString("CNF LOAD");
  return 1;
}

int NuConfig::saveConfig() {
  if (m_loaded != 1) return 1;
  // A failed write is only logged; the caller gets 1 either way.
  if (_saveCharacterConfig() < 0) scePrintf("local save failed.\n");
  return 1;
}

int NuConfig::_loadCharacterConfig() {
  if (!m_configTable || !g_vmFileManager) return -1;
  u8 file[kFileWords * 4] = {};
  const int got = g_vmFileManager->readUserFileNow(kFileName, reinterpret_cast<char*>(file),
                                                   static_cast<int>(sizeof file), 0, 0);
  if (got < 0) return -1;
  // Limits the count to the buffer, in case the reported length is larger than what was asked for.
  const int bytes = got < static_cast<int>(sizeof file) ? got : static_cast<int>(sizeof file);
  // Fewer than four bytes hold no version word. Any version other than kFileVersion is refused as
  // a whole, and loadConfig then uses the defaults.
  if (bytes < 4 || console::le::load32(file) != kFileVersion) return -1;
  s32 word[kFileWords];
  for (int i = 0; i < kFileWords; ++i) word[i] = static_cast<s32>(console::le::load32(file + 4 * i));
  if (g_hooks.debug_mode() == 2) {
    // Test values, most of which the range check folds to defaults.
    const u32 t = g_hooks.net_time();
    // The arithmetic is unsigned and wraps. With t = 1000, word 1 becomes -2 * 4 * 1000 = -8000.
    // Word 0 is overwritten too, which does no harm because the version has already been checked.
    for (u32 i = 0; i < static_cast<u32>(NU_CONFIG_LAST); ++i)
      word[i] = static_cast<s32>((0u - i - 1u) * (i + 3u) * t);
  }
  // Whole words only; one to three stray bytes at the end are dropped.
  const int words = bytes / 4;
  int k = 1;
  // The file holds no ids: a word's meaning is its rank among the NU_CONFIGTYPE_CHAR entries. Ids
  // 0 and 1 take words 1 and 2, ids 2 and 3 are platform-wide and skipped, and id 4 takes word 3.
  // Adding, removing or retyping a setting shifts every later word, so files of the old layout
  // must then be refused by a new kFileVersion.
  for (int id = 0; id < NU_CONFIG_LAST; ++id) {
    NuConfigSubject& s = m_configTable[id];
    if (s.m_configType != NU_CONFIGTYPE_CHAR) continue;
    // A shorter file is accepted; the settings it does not reach keep their current values.
    if (k >= words) break;
    _setConfig(&s, word[k++]);
  }
  return 1;
}

int NuConfig::_saveCharacterConfig() {
  if (!m_configTable || !g_vmFileManager) return -1;
  // Needs no clearing, since only the 4 * k bytes filled below are written. The 118 character
  // entries and the version word make 119 words, or 476 bytes, well inside the buffer.
  u8 file[kFileWords * 4];
  int k = 0;
  console::le::store32(file, kFileVersion);
  ++k;
  for (int id = 0; id < NU_CONFIG_LAST && k < kFileWords; ++id) {
    const NuConfigSubject& s = m_configTable[id];
    if (s.m_configType != NU_CONFIGTYPE_CHAR) continue;
    console::le::store32(file + 4 * k++, static_cast<u32>(s.m_configValue));
  }
  // Truncating matters because the reader takes the word count from the file's length: leftover
  // words of a longer file would be read as settings.
  const int r = g_vmFileManager->writeUserFileNow(kFileName, reinterpret_cast<char*>(file), 4 * k,
                                                  VM_WRITEMODE_TRUNCATE, 0);
  return r < 0 ? -1 : 1;
}

// ---- Public calls ----------------------------------------------------------------------

int GetConfig(NU_CONFIG configKey) { return g_pNuConfig ? g_pNuConfig->getConfig(configKey) : -1; }

int SetConfig(NU_CONFIG configKey, int configValue) {
  return g_pNuConfig ? g_pNuConfig->changeConfig(configKey, configValue) : -1;
}

int RegisterConfigCallback(NU_CONFIG configKey, NuConfigCallback callback, void* userData) {
  return g_pNuConfig ? g_pNuConfig->registerConfigCallback(configKey, callback, userData) : -1;
}

int SetConfigDefault(NU_CONFIGGROUP configGroup) {
  return g_pNuConfig ? g_pNuConfig->setGroupToDefault(configGroup) : -1;
}

char GetChatFilterValue(int filterType, int configValue) {
  // Types outside 0 to 30 read as 0. For type 3 and a word of 0x0A, the shift leaves 1, so the
  // result is 1.
  if (filterType < 0 || filterType > 30) return 0;
  return static_cast<char>((static_cast<u32>(configValue) >> filterType) & 1u);
}

int SetChatFilterValue(int filterType, int configValue, int newVal) {
  if (filterType < 0 || filterType > 30) return configValue;
  const u32 bit = 1u << filterType;
  // Clears the bit, then ORs in the new one: word 0x0A with type 1 and newVal 0 gives 0x08. newVal
  // is not masked, so it must be 0 or 1; a 2 would set the next bit up.
  return static_cast<int>((static_cast<u32>(configValue) & ~bit) |
                          (static_cast<u32>(newVal) << filterType));
}

void NuConfigSetHooks(const NuConfigHooks& hooks) { g_hooks = hooks; }

// Only records the choice; the setting itself changes at the next full reset or loadConfig.
void NuConfigSetDeveloperSoftKey(int value) { g_developerSoftKey = value; }
int NuConfigDeveloperSoftKey() { return g_developerSoftKey; }
const NuConfigHooks& NuConfigGetHooks() { return g_hooks; }
