// The keyboard shortcuts (docs/macros.md "Keyboard shortcuts"): sixteen entries of a logical key,
// a method, its text and the level at which it may run, checked once a frame by the main loop
// after the menu keys. Menu shortcuts act only while no text is typed; the chat-line shortcuts
// (reply, say, chat group, tell, party) also while typing, keeping the typed text.
#pragma once

#include "main/core/mcb.h"
#include "main/ui/keys.h"

enum NU_SHORTCUTLEVEL : int {
  NU_SHORTCUTLEVEL_ALL = 1,
  NU_SHORTCUTLEVEL_ENTERKEY = 2,
  NU_SHORTCUTLEVEL_MACRO = 3,
  NU_SHORTCUTLEVEL_MENU = 4,
};

class NuShortcut : public QeWorkObject {
 public:
  using Method = int (*)(const char* argument);
  static constexpr int kArgumentBytes = 124;

  NuShortcut() = default;
  virtual ~NuShortcut() = default;
  // Whether a shortcut of that level may run now.
  static int CanUseShortcut(NU_SHORTCUTLEVEL level);

  KEYTYPE m_kvCode = KEY_NULL;
  Method m_method = nullptr;
  char m_argument[kArgumentBytes] = {};
  NU_SHORTCUTLEVEL m_level = NU_SHORTCUTLEVEL_ALL;
};

class NuShortcutManager : public QeWorkObject {
 public:
  static constexpr int kEntries = 31;
  static constexpr int kBackBytes = 1024;

  NuShortcutManager();
  virtual ~NuShortcutManager() = default;
  // Once a frame, in a zone: the menu entries while no text is typed, then the chat-line ones.
  void onKeyDown();

  // The methods (each takes its entry's text and gives 1).
  static int OpenCommandline(const char* message);
  static int DoReply(const char* argument);
  static int DoCommand(const char* command);
  static int DoCommandWithSE(const char* command);
  static int DoEquipOpen(const char* argument);
  static int DoItemOpen(const char* argument);
  static int DoStartInspect(const char* argument);
  static int DoJobAbility(const char* argument);
  static int DoPetAbility(const char* argument);
  static int DoWeaponAbility(const char* argument);
  static int DoMagicOpen(const char* argument);
  // s_backline from the chat line: its text without a chat command (and a tell's recipient).
  static void SetBackInput();

  // The shortcut state: the kept text, the last chat-line entry that ran, the reply's partner.
  static char s_backline[kBackBytes];
  static short s_lastsc;
  static unsigned short s_replyidx;
  // Back to the state of start-up.
  static void Reset();

  NuShortcut m_shortcut[kEntries];

 private:
  bool runEntry(int entry);
};
// Made by text entry's start-up (NuTextInputInit through its hook table); null before.
extern NuShortcutManager* g_nuShortcutManager;

// The windows the shortcuts open in the families beside the entry family (the item and status
// families share its rank). The window table's start-up installs them (DuInstallWindowHooks);
// start-up's check names a slot left empty, and a shortcut does nothing for an empty one.
struct NuShortcutWindowHooks {
  void (*open_equipment)() = nullptr;          // CDuEquip::OpenEquip
  void (*open_items)() = nullptr;              // the sort set, then RoWndItem::Open on the item list
  void (*begin_inspect)() = nullptr;           // CDuInspect::BeginInspect(0, 1)
  void (*open_ability)(int kind) = nullptr;    // ObMenuAbilityOpenMenu(kind, 0, 1): 1 job, 2 pet, 3 weapon
  void (*open_magic)() = nullptr;              // ObMenuMagicOpenMenu(0, 1)
};
void NuShortcutSetWindowHooks(const NuShortcutWindowHooks& hooks);
const NuShortcutWindowHooks& NuShortcutWindows();
