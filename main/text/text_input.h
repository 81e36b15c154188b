// Text entry: the text-input engine and its thread, the software keyboards, the USB keyboard,
// the keyboard shortcuts and the menu key dispatch, as start-up, the phase machine and the
// frame loop call them (minimal until built).
#pragma once

#include "main/text/config.h"
#include "main/text/nu_keyboard.h"
#include "main/text/nu_user_data.h"

class NuPs2TextInput {
 public:
  void unInit();
  // Whether a text field takes the keys now. Minimal until text entry is built: never opened
  // (m_isInputOn stays 0 unless set).
  char isInputOn() const { return m_isInputOn; }
  // Whether a text is being composed in the input method, and its discarding. Minimal until
  // the engine is built: the flag m_hasWorkingString stands for the composition.
  char hasWorkingString() const { return m_hasWorkingString; }
  void clearWorkingString() { m_hasWorkingString = 0; }
  // A menu event for the text entry. Minimal until the engine is built: event 8 (the Escape
  // key) takes one step back, discarding the composition when there is one, else closing the
  // open entry (m_isInputOn = 0); other events do nothing.
  void onMenuEvent(unsigned int event, unsigned int, unsigned int);
  char m_isInputOn = 0;
  char m_hasWorkingString = 0;
  // Opens the typed-text line with `text` as its decided text. Minimal until text entry is
  // built: nothing is opened; the request is counted (m_commandlineOpens) and its text kept
  // (m_commandlineText, cut to 127 bytes). Returns 1.
  int openCommandline(const char* text);
  int m_commandlineOpens = 0;
  char m_commandlineText[128] = {};
};
extern NuPs2TextInput* g_nuTextInput;

// The engine's conversion of stored text (dictionary words as indexed codes) into display
// text. Minimal until the text-input dictionary is built: the text is copied as it stands,
// indexed codes included, up to codeLen bytes or its NUL and at most bufferLen - 1 bytes, and
// terminated. Returns the bytes written (0, with nothing written, for a null or empty
// buffer). sign and color change nothing yet.
class NuTextInput {
 public:
  static int convertToString(const char* code, int codeLen, char* buffer, int bufferLen, char sign, char color);
  // The software keyboard's key (KEY_SOFTKEY) was pressed in the field. Minimal until the
  // software keyboards are built: counted (softKeyTriggers).
  static void onSoftKeyTrigger() { ++softKeyTriggers; }
  static inline int softKeyTriggers = 0;
  // The listener of the input method and software-keyboard settings (user data: the
  // engine). Minimal until text entry is built: nothing takes effect.
  static int TextInputConfigCallback(NU_CONFIG id, int value, void* user);
};
int NuTextInputInit();  // negative on failure
void NuTextInputUninit();
// The text-input thread, started on entering the world and ended on leaving it (minimal
// until text entry is built: no thread).
void StartTextInputThread();
void EndTextInputThread();

class NuShortcutManager {
 public:
  static void onKeyDown();
};

// The menu key dispatcher: once a frame it turns the frame's logical menu keys into window key
// codes for the window manager (1 down, 2 up, 3 right, 4 left, 5 OK, 6 cancel, 7 main menu,
// 8 option, 10/11 soft-keyboard cursor left/right, 12 trans, 14 soft keyboard, 15 its mode,
// 16 its off, 17 decide, 18 supplement, 19 chat resume, 21 soft-keyboard back). Nothing is
// sent while a window picks a target, unless a text field takes the keys.
class NuMenuDraw {
 public:
  void onMenuKeyDispatch();
};
extern NuMenuDraw* g_nuMenuDraw;
// Makes the menu key dispatcher (g_nuMenuDraw), then reads the window layouts and help
// records again from the loaded menu resources in the application's language.
void NuMenuDrawInit();

// The logical keys the dispatcher reads (KEYTYPE values of the window framework's key layer;
// start-up checks them against it) and the two trigger kinds it uses.
inline constexpr int kNuKeyOption = 17;
inline constexpr int kNuKeySupplement = 19;
inline constexpr int kNuKeyMainMenu = 25;
inline constexpr int kNuKeyDecide = 30;
inline constexpr int kNuKeySkBack = 31;
inline constexpr int kNuKeyTrans = 34;
inline constexpr int kNuKeySoftkey = 36;
inline constexpr int kNuKeyCskModeChange = 37;
inline constexpr int kNuKeyCskOff = 38;
inline constexpr int kNuKeyMenuUp = 43;
inline constexpr int kNuKeyMenuDown = 44;
inline constexpr int kNuKeyMenuRight = 45;
inline constexpr int kNuKeyMenuLeft = 46;
inline constexpr int kNuKeyChatResume = 47;
inline constexpr int kNuKeySkCursolR = 133;
inline constexpr int kNuKeySkCursolL = 134;
inline constexpr int kNuKeyMenuOk = 147;
inline constexpr int kNuKeyMenuCancel = 148;
inline constexpr int kNuTrgRept = 0;
inline constexpr int kNuTrgJust = 1;

// What the dispatcher and its creation do without the window framework (a test, a tool): no
// key is down, no target is being picked, a key goes nowhere, the layouts are not re-read.
namespace nu_menu_default {
inline char noKey(int, int) { return 0; }
inline bool notPicking() { return false; }
inline void noKeyDown(short) {}
inline void nothing() {}
}  // namespace nu_menu_default

// What the dispatcher asks of the window framework above text entry: a logical key query
// (GetKey), whether the field input control has a target-action callback, and the window
// manager's key handler (CDuMenuMng::OnKeyDown). The slots start at their defaults (so the
// dispatcher sends nothing) and are called without a test; start-up installs them
// (VmInstallKeyHooks), and its check names a slot still at its default.
struct NuMenuKeyHooks {
  char (*get_key)(int key, int trg) = nu_menu_default::noKey;
  bool (*picking_target)() = nu_menu_default::notPicking;
  void (*menu_key_down)(short code) = nu_menu_default::noKeyDown;
};
void NuMenuKeySetHooks(const NuMenuKeyHooks& hooks);
// What the dispatcher's creation asks of the window framework above it: re-reading the window
// layouts. It starts at its default and is called without a test; start-up installs it
// (VmInstallHooks), and its check names it while it is still at its default.
struct NuMenuDrawHooks {
  void (*resource_store)() = nu_menu_default::nothing;
};
void NuMenuDrawSetHooks(const NuMenuDrawHooks& hooks);

// The chat mode of the default header put in front of typed lines.
enum NU_CMD_INDEX : int {
  NU_CMD_ERROR = 0,
  NU_CMD_OTHER = 1,
  NU_CMD_SAY = 2,
  NU_CMD_LOUD = 3,
  NU_CMD_TALK = 4,
  NU_CMD_PARTY = 5,
  NU_CMD_CHIMELINK = 6,
  NU_CMD_FEELING = 7,
  NU_CMD_MESSAGE = 8,
  NU_CMD_YELL = 9,
  NU_CMD_WORLDMES = 10,
};

// The chat pre-parser's default header. Minimal until text entry is built: only the mode and
// the name given with it are kept (no header text, no saved mode, no line processing); the mode
// is say until a header is set.
class NuPreParser {
 public:
  NU_CMD_INDEX getCommandIndex() const { return m_currentIndex; }
  // Makes index the default header's mode; name is the partner's name for NU_CMD_TALK (null
  // otherwise), kept cut to 127 bytes (empty for null).
  void setDefaultHeader(NU_CMD_INDEX index, const char* name);

  NU_CMD_INDEX m_currentIndex = NU_CMD_SAY;
  char m_name[128] = {};
};
extern NuPreParser* g_nuPreParser;

// The tell partners: who sent the last tells, and the list of players this character tells
// (minimal until text entry is built: the last sender only, up to 15 characters; the partner
// list is never loaded or added to, so it holds no one unless filled in).
class NuAcquaintanceContainer {
 public:
  static constexpr int kTellPersons = 8;
  // The partner list's copy is the user file "acq.dat" (version 1, 128 bytes): registered with
  // the user-file archive, when it exists, while the list is built, and unregistered when it
  // goes.
  NuAcquaintanceContainer();
  ~NuAcquaintanceContainer();
  NuAcquaintanceContainer(const NuAcquaintanceContainer&) = delete;
  NuAcquaintanceContainer& operator=(const NuAcquaintanceContainer&) = delete;
  // The file's load listener (user data: the list). A loaded copy has every name cut to 15
  // characters and its names counted; a copy not loaded has been cleared.
  static void loadCallback(NU_LOADRESULT result, void* data);
  void setRecvPerson(const char* name);
  // The n-th most recent sender; null when there is none.
  const char* getRecvPerson(int n) const;
  // The partner of the current tell header; -1 for none.
  int getCurrentTellPersonIndex() const { return m_currentDefaultTellPerson; }
  // The partner's name at index i of the list's copy (possibly empty), null outside 0 to 7.
  const char* getTellPerson(int i) const {
    return i >= 0 && i < kTellPersons ? m_tellPersonBackup[i] : nullptr;
  }

  char m_tellPersonBackup[kTellPersons][16] = {};
  int m_tellPersonBackupNum = 0;      // names in the copy
  int m_currentDefaultTellPerson = 0;
  char m_locked = 0;                  // 1 keeps the copy from changing (the chat-mode window)
  // Once a frame in the world (minimal until built: nothing to do).
  void update();

 private:
  char m_last[16] = {};
};
// Made by the start-up of the small text components (NuMiscInit); null until then.
extern NuAcquaintanceContainer* g_pNuAcqContainer;
