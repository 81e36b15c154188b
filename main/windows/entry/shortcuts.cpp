/*
 * Turns key presses into menu, command and chat-line actions. The constructor copies kTable into
 * the manager's slots; onKeyDown walks two fixed orders of slots and runEntry runs a slot's method
 * when its key was just pressed and its level allows it. Window methods go through the installed
 * hooks, command methods through CommandCalc, and chat-line methods reopen the line with a new
 * prefix. The chat-line methods share s_backline, which SetBackInput fills from the open line and
 * the method empties once the new line is built, and DoReply also depends on the entry recorded by
 * the last onKeyDown.
 */
#include "main/windows/entry/shortcuts.h"

#include <cstdio>
#include <cstring>

#include "main/core/app.h"
#include "main/core/hooks.h"
#include "main/sound/sound.h"
#include "main/text/command.h"
#include "main/text/nu_acquaintance.h"
#include "main/text/text_input.h"
#include "main/ui/game_status.h"
#include "main/ui/input_ctrl.h"
#include "main/ui/menu_mng.h"
#include "main/windows/entry/macro_menu.h"

NuShortcutManager* g_nuShortcutManager = nullptr;
char NuShortcutManager::s_backline[kBackBytes] = {};
short NuShortcutManager::s_lastsc = 0;
unsigned short NuShortcutManager::s_replyidx = 0;

namespace {

NuShortcutWindowHooks g_windows;

// Gives the name of the first slot still null, so a hook added to the struct needs a row here to
// be checked.
const char* windowGap() {
  return QeFirstEmptySlot({{"open_equipment", g_windows.open_equipment != nullptr},
                           {"open_items", g_windows.open_items != nullptr},
                           {"begin_inspect", g_windows.begin_inspect != nullptr},
                           {"open_ability", g_windows.open_ability != nullptr},
                           {"open_magic", g_windows.open_magic != nullptr}});
}
// The bool is there for its initialiser, which registers the check while static objects are being
// set up.
[[maybe_unused]] const bool g_windowsListed = QeRegisterHookTable("NuShortcutWindowHooks", windowGap);

// index is the slot in m_shortcut, not the row: the rows skip 14, and that slot keeps its null key
// and method.
struct Entry {
  int index;
  KEYTYPE key;
  NuShortcut::Method method;
  const char* argument;
  NU_SHORTCUTLEVEL level;
};
using M = NuShortcutManager;
const Entry kTable[] = {
    {0, KEY_SHORTCUT_E, M::DoEquipOpen, "", NU_SHORTCUTLEVEL_MENU},
    {1, KEY_SHORTCUT_R, M::DoReply, "", NU_SHORTCUTLEVEL_ENTERKEY},
    {2, KEY_SHORTCUT_T, M::OpenCommandline, "/tell ", NU_SHORTCUTLEVEL_ENTERKEY},
    {3, KEY_SHORTCUT_I, M::DoItemOpen, "", NU_SHORTCUTLEVEL_MENU},
    {4, KEY_SHORTCUT_P, M::OpenCommandline, "/party ", NU_SHORTCUTLEVEL_ENTERKEY},
    {5, KEY_SHORTCUT_A, M::DoCommand, "/attack", NU_SHORTCUTLEVEL_ALL},
    {6, KEY_SHORTCUT_S, M::OpenCommandline, "/say ", NU_SHORTCUTLEVEL_ENTERKEY},
    {7, KEY_SHORTCUT_G, M::DoCommand, "/help", NU_SHORTCUTLEVEL_MACRO},
    {8, KEY_SHORTCUT_H, M::DoCommandWithSE, "/heal", NU_SHORTCUTLEVEL_ALL},
    {9, KEY_SHORTCUT_J, M::DoJobAbility, "", NU_SHORTCUTLEVEL_MENU},
    {10, KEY_SHORTCUT_W, M::DoWeaponAbility, "", NU_SHORTCUTLEVEL_MENU},
    {11, KEY_SHORTCUT_D, M::DoCommand, "/shoot <t>", NU_SHORTCUTLEVEL_ALL},
    {12, KEY_SHORTCUT_L, M::OpenCommandline, "/chimelink ", NU_SHORTCUTLEVEL_ENTERKEY},
    {13, KEY_SHORTCUT_C, M::DoStartInspect, "", NU_SHORTCUTLEVEL_MENU},
    {15, KEY_SHORTCUT_M, M::DoMagicOpen, "", NU_SHORTCUTLEVEL_MENU},
    {16, KEY_SHORTCUT_B, M::DoPetAbility, "", NU_SHORTCUTLEVEL_MENU},
};
// The orders of the check: menu entries while nothing is typed, the chat-line entries always.
constexpr int kMenuOrder[] = {13, 0, 5, 7, 8, 9, 10, 16, 11, 3, 15};
// An entry added to kTable also needs its index in one of the two orders, or onKeyDown never polls
// it.
constexpr int kChatOrder[] = {1, 6, 12, 2, 4};

// The chat command words whose text a shortcut keeps.
constexpr const char* kChatCommandTbl[] = {"/say", "/s", "/tell", "/t", "/shout", "/sh", "/party", "/p", "/chimelink", "/l"};

constexpr char kBattleModeId[] = "menu    playermo";

bool lineOpen() { return g_nuTextInput && g_nuTextInput->isInputLineOn(); }

void openLine(const char* text) {
  if (g_nuTextInput) g_nuTextInput->openCommandline(text);
}

// Keeps the typed text and closes the chat line.
void keepAndClose() {
  // The text is taken while the line is still open.
  NuShortcutManager::SetBackInput();
  if (g_nuTextInput) g_nuTextInput->closeCommandline();
}

// CommandCalc gets a local buffer, so the entry's stored text is not what it works on; a command
// longer than 123 characters is cut.
int issue(const char* command) {
  char line[NuShortcut::kArgumentBytes];
  std::snprintf(line, sizeof line, "%s", command ? command : "");
  CommandCalc(line, 0);
  return 1;
}

}  // namespace

// Replaces the whole table: a slot left null in the argument empties one that was filled before.
void NuShortcutSetWindowHooks(const NuShortcutWindowHooks& hooks) { g_windows = hooks; }
const NuShortcutWindowHooks& NuShortcutWindows() { return g_windows; }

// ---- Levels ---------------------------------------------------------------------------------

int NuShortcut::CanUseShortcut(NU_SHORTCUTLEVEL level) {
  const DuMenuMngHooks& h = DuMenuMngGetHooks();
  switch (level) {
    case NU_SHORTCUTLEVEL_ALL: {
      // An event, a pending action callback, a missing or dead game status, a non-default input
      // mode or the room mode each refuse the shortcut.
      if (h.is_event()) return 0;
      if (g_pDuInputCtrl && g_pDuInputCtrl->m_pActionCallBack) return 0;
      const int status = DuControlGameStatus();
      if (status == kDuNoGameStatus || status == kGStatNorDead || status == kGStatBtlDead) return 0;
      if (g_pDuInputCtrl && g_pDuInputCtrl->m_DefaultMode != 0) return 0;
      if (h.myroom_mode() != 0) return 0;
      return 1;
    }
    case NU_SHORTCUTLEVEL_ENTERKEY: return 1;
    case NU_SHORTCUTLEVEL_MACRO:
      // Game status is not asked here, so "/help" still runs for a dead player. With an active
      // window it runs only while a macro palette or the battle mode window is drawn.
      if (h.is_event() || g_DuMenuMng.IsNoWindow()) return 0;
      if (!g_DuMenuMng.HaveActiveWindow()) return 1;
      return g_DuMenuMng.IsDrawWindow(kMacroPaletteOneId) || g_DuMenuMng.IsDrawWindow(kMacroPaletteTwoId) ||
                     g_DuMenuMng.IsDrawWindow(kBattleModeId)
                 ? 1
                 : 0;
    case NU_SHORTCUTLEVEL_MENU:
      // The window conditions come on top of those of level ALL, so a menu shortcut is the most
      // restricted kind.
      if (h.is_event() || g_DuMenuMng.IsNoWindow() || g_DuMenuMng.IsPropertyWindow(0x20000)) return 0;
      return CanUseShortcut(NU_SHORTCUTLEVEL_ALL);
  }
  return 0;
}

// ---- The manager ----------------------------------------------------------------------------

NuShortcutManager::NuShortcutManager() {
  for (const Entry& e : kTable) {
    NuShortcut& s = m_shortcut[e.index];
    s.m_kvCode = e.key;
    s.m_method = e.method;
    std::snprintf(s.m_argument, sizeof s.m_argument, "%s", e.argument);
    s.m_level = e.level;
  }
}

void NuShortcutManager::Reset() {
  s_backline[0] = '\0';
  s_lastsc = 0;
  s_replyidx = 0;
}

bool NuShortcutManager::runEntry(int entry) {
  const NuShortcut& s = m_shortcut[entry];
  // Slots that kTable does not fill end here.
  if (s.m_kvCode == KEY_NULL || !s.m_method) return false;
  // The key is tested first, so the level's queries run only for a key that was just pressed.
  if (!GetKey(0x3F, s.m_kvCode, JUST, -1) || !NuShortcut::CanUseShortcut(s.m_level)) return false;
  s.m_method(s.m_argument);
  return true;
}

void NuShortcutManager::onKeyDown() {
  if (app.app_phase != APP_ZONEIN) return;
  // Sampled once, before an entry runs: a menu entry that changes the typing state does not stop
  // the menu entries after it in this call.
  const bool typing = g_nuTextInput && g_nuTextInput->isInputOn();
  if (!typing)
    for (int entry : kMenuOrder) runEntry(entry);
  // s_lastsc is written after the method returns, so DoReply still sees the chat entry that ran
  // before it. Menu entries leave it alone.
  for (int entry : kChatOrder)
    if (runEntry(entry)) s_lastsc = static_cast<short>(entry);
}

// ---- Methods --------------------------------------------------------------------------------

int NuShortcutManager::OpenCommandline(const char* message) {
  // With "/party hello" typed, the say shortcut keeps "hello", closes the line and opens "/say
  // hello". With no line open only the prefix and whatever s_backline holds are used.
  if (lineOpen()) keepAndClose();
  char line[kBackBytes + NuShortcut::kArgumentBytes];
  std::snprintf(line, sizeof line, "%s%s", message ? message : "", s_backline);
  openLine(line);
  // Emptied once used, or the next opening would repeat the text.
  s_backline[0] = '\0';
  return 1;
}

int NuShortcutManager::DoReply(const char*) {
  if (lineOpen()) {
    // Reply pressed again on an open line steps to the next partner: the first press uses index 0,
    // the second 1, the third 2. Another chat entry in between, or a closed line, starts again at
    // 0.
    s_replyidx = s_lastsc == 1 ? static_cast<unsigned short>(s_replyidx + 1) : 0;
    keepAndClose();
  } else {
    s_replyidx = 0;
  }
  const char* partner = g_pNuAcqContainer ? g_pNuAcqContainer->getRecvPerson(s_replyidx) : nullptr;
  char line[kBackBytes + 64];
  // A partner gives "/tell Name text"; without one the line is "/tell " and the kept text, and the
  // name is left to the player.
  if (partner)
    std::snprintf(line, sizeof line, "%s %s %s", "/tell", partner, s_backline);
  else
    std::snprintf(line, sizeof line, "%s %s", "/tell", s_backline);
  openLine(line);
  s_backline[0] = '\0';
  return 1;
}

int NuShortcutManager::DoCommand(const char* command) { return issue(command); }

int NuShortcutManager::DoCommandWithSE(const char* command) {
  QeSePlayClick();
  return issue(command);
}

int NuShortcutManager::DoEquipOpen(const char*) {
  if (g_windows.open_equipment) g_windows.open_equipment();
  return 1;
}
int NuShortcutManager::DoItemOpen(const char*) {
  if (g_windows.open_items) g_windows.open_items();
  return 1;
}
int NuShortcutManager::DoStartInspect(const char*) {
  if (g_windows.begin_inspect) g_windows.begin_inspect();
  return 1;
}
int NuShortcutManager::DoJobAbility(const char*) {
  if (g_windows.open_ability) g_windows.open_ability(1);
  return 1;
}
int NuShortcutManager::DoPetAbility(const char*) {
  if (g_windows.open_ability) g_windows.open_ability(2);
  return 1;
}
int NuShortcutManager::DoWeaponAbility(const char*) {
  if (g_windows.open_ability) g_windows.open_ability(3);
  return 1;
}
int NuShortcutManager::DoMagicOpen(const char*) {
  if (g_windows.open_magic) g_windows.open_magic();
  return 1;
}

void NuShortcutManager::SetBackInput() {
  s_backline[0] = '\0';
  char line[kBackBytes];
  line[0] = '\0';
  if (g_nuTextInput) g_nuTextInput->copyDecidedString(line, sizeof line);
  // Ends the text even if the copy filled the whole buffer.
  line[sizeof line - 1] = '\0';
  const char* p = line;
  while (*p == ' ') ++p;
  if (!*p) return;
  if (*p != '/') {
    std::snprintf(s_backline, sizeof s_backline, "%s", p);
    return;
  }
  // The whole first word has to match, so "/t" is not taken for the start of "/tell" and a word
  // such as "/sayx" is no chat command.
  std::size_t wordLen = std::strcspn(p, " ");
  for (const char* word : kChatCommandTbl) {
    if (std::strlen(word) != wordLen || std::strncmp(p, word, wordLen) != 0) continue;
    const char* rest = p + wordLen;
    if (*rest) ++rest;  // the byte after the word
    // Only "/tell" and "/t" have t as second character, and their next word is the recipient:
    // "/tell Bob hi there" keeps "hi there", while "/tell Bob" keeps nothing.
    if (word[1] == 't') {
      rest += std::strcspn(rest, " ");
      if (*rest) ++rest;
    }
    std::snprintf(s_backline, sizeof s_backline, "%s", rest);
    return;
  }
  // Another slash command is kept whole, its word included.
  std::snprintf(s_backline, sizeof s_backline, "%s", p);
}
