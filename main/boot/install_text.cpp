// Text entry's hook table: what the completion dictionary asks of the item windows (the held
// items' records, an item's definition) and of the network side's error report.
#include "main/boot/install.h"
#include "main/net/sys_ps2/nt_print.h"
#include "main/text/word_completion.h"
#include "main/ui/item_data.h"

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

}  // namespace

void VmInstallTextInputHooks() {
  NuTextInputHooks h;
  h.item_record = itemRecord;
  h.item_name = itemName;
  h.report_error = reportError;
  NuTextInputSetHooks(h);
}
