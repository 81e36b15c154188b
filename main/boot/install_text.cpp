// Text entry's hook table: what the text-input engine asks of the window manager, the inline
// line's window and the software keyboards, what the completion dictionary asks of the
// item windows (the held items' records, an item's definition) and of the network side's error
// report, and the names the tell partners offer of the main target and the party list.
#include "main/boot/install.h"
#include "main/net/sys_ps2/nt_print.h"
#include "main/text/text_input.h"
#include "main/ui/input_ctrl.h"
#include "main/ui/item_data.h"
#include "main/ui/menu_mng.h"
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

// Minimal until the inline line's window is built: there is none, so the chat line has no
// shower of its own.
NuTextDisplayField* inlineField() { return nullptr; }

// The tell partners' candidates: the main target's name and the party list's rows.
const char* targetName() {
  const CObTarget* t = g_pDuInputCtrl ? &g_pDuInputCtrl->m_MainTarget : nullptr;
  RoAtelView v;
  return t && t->m_IsValidTarget && RoAtelRead(t->m_pAtelWork, &v) ? v.name : nullptr;
}
const char* partyMemberName(int row) { return g_pRoWndPartyList ? g_pRoWndPartyList->GetMemberName(row) : nullptr; }

// Minimal until the software keyboards are built: there are none to open or close.
void openSoftKeyboard(int, NU_INPUTSTEP) {}
void closeSoftKeyboard(int) {}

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
  h.inline_field = inlineField;
  h.open_soft_keyboard = openSoftKeyboard;
  h.close_soft_keyboard = closeSoftKeyboard;
  h.target_name = targetName;
  h.party_member_name = partyMemberName;
  NuTextInputSetHooks(h);
}
