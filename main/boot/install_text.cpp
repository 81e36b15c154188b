// Text entry's hook table: what the text-input engine and its driver ask of the window manager,
// the entry family's windows (the inline line, the candidate window, the software keyboards),
// the zone session, the mouse, the settings windows and the debug switches, what the
// completion dictionary asks of the item windows (the held items' records, an item's
// definition) and of the network side's error report, and the names the tell partners offer
// of the main target and the party list.
#include "main/actor/atelnet/atel_buff.h"
#include "main/boot/install.h"
#include "main/net/sys_ps2/nt_print.h"
#include "main/text/text_input.h"
#include "main/ui/du_mouse.h"
#include "main/ui/input_ctrl.h"
#include "main/ui/item_data.h"
#include "main/ui/keys.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ro_debug.h"
#include "main/windows/entry/entry_windows.h"
#include "main/windows/settings/key_assign_menus.h"
#include "main/windows/settings/settings_windows.h"
#include "main/windows/social/party.h"

namespace {

// Minimal until the item windows are built: there is no item-record area, so no record is held
// and the dictionary has no item category.
int itemRecord(int, unsigned int*, const char**) { return 0; }

// An item's definition from the item cache; null for an unknown one or one still loading.
const char* itemName(unsigned int itemNo) {
  if (!g_pDuItemData) return nullptr;
  CDuItemDataMenber* m = g_pDuItemData->GetItemDataMenber(itemNo);
  return g_pDuItemData->IsLoaded(m) ? m->Name() : nullptr;
}

void reportError(const char* source, int line, const char* text) {
  ErrNoSet(source, static_cast<u32>(line));
  err_print("%s", text);
}

bool windowsBlocked() { return g_DuMenuMng.m_StopCreate != 0; }
void openWindow(const char* id) { g_DuMenuMng.CreateDrawMenu(id, 1, 0); }
void closeWindow(const char* id) { g_DuMenuMng.DestroyDrawMenu(id); }
bool windowOpen(const char* id) { return g_DuMenuMng.IsDrawWindow(id) != 0; }

bool windowCurrent(const char* id) {
  CDuMenuCtrlData* it = g_DuMenuMng.GetMenuCtrlData(id);
  return it && g_DuMenuMng.IsCurrentWindow(it);
}

void hidePointer() {
  if (CDuMouse* m = DuGetMouse()) m->SetDrawStatus(0);
}

// The tell partners' candidates: the main target's name and the party list's rows.
const char* targetName() {
  const CObTarget* t = g_pDuInputCtrl ? &g_pDuInputCtrl->m_MainTarget : nullptr;
  RoAtelView v;
  return t && t->m_IsValidTarget && RoAtelRead(t->m_pAtelWork, &v) ? v.name : nullptr;
}
const char* partyMemberName(int row) { return g_pRoWndPartyList ? g_pRoWndPartyList->GetMemberName(row) : nullptr; }

// Every key press the engine does not take reaches both key assignment menus.
void configHardkey(unsigned char code, unsigned char shift, unsigned char alt) {
  if (NuKeyboardConfigMenu* k = NuKeyboardMenu()) k->HardkeyInputs(0, code, shift, alt);
  if (NuShortcutConfigMenu* s = NuShortcutMenu()) s->HardkeyInputs(0, code, shift, alt);
}

}  // namespace

void VmInstallTextInputHooks() {
  NuTextInputHooks h;
  h.item_record = itemRecord;
  h.item_name = itemName;
  h.report_error = reportError;
  h.windows_blocked = windowsBlocked;
  h.open_window = openWindow;
  h.close_window = closeWindow;
  h.window_open = windowOpen;
  h.inline_field = NuEntryInlineField;
  h.open_soft_keyboard = NuEntryOpenSoftKeyboard;
  h.close_soft_keyboard = NuEntryCloseSoftKeyboard;
  h.soft_keyboard_input_step = NuEntrySoftKeyboardInputStep;
  h.no_window = [] { return g_DuMenuMng.IsNoWindow() != 0; };
  h.window_current = windowCurrent;
  h.game_ok = [] { return IsGameOk() != 0; };
  h.config_hardkey = configHardkey;
  h.hide_pointer = hidePointer;
  h.forget_windows = NuEntryForgetWindows;
  h.compact_keyboard = NuCompactKeyboardChosen;
  h.debug_word = RoGetDebug;
  h.clear_debug = [] { RoChangeDebug(0); };
  h.create_window = NuEntryCreateWindow;
  h.delete_window = NuEntryDeleteWindow;
  h.candidate_follow = NuEntryCandidateFollow;
  h.target_name = targetName;
  h.party_member_name = partyMemberName;
  h.fep_shift = [] { return GetKey(0x3E, KEY_FEPSHIFT, KEY, -1) != 0; };
  NuTextInputSetHooks(h);
}
