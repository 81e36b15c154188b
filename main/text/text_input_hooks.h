// Text entry's hook table: what text entry asks of the layers above it (the item windows, the
// network side's printers). Start-up installs it (VmInstallTextInputHooks); every slot starts at
// its nu_text_input_default answer and start-up's check names one left there.
#pragma once

namespace nu_text_input_default {
inline int noItemRecord(int, unsigned int*, const char**) { return 0; }
inline const char* noItemName(unsigned int) { return nullptr; }
inline void noError(const char*, int, const char*) {}
}  // namespace nu_text_input_default
struct NuTextInputHooks {
  // Record `index` (0 to 199) of the item-record area: 1 with its item number (0 an empty
  // record) and zero-terminated name, 0 past the area.
  int (*item_record)(int index, unsigned int* itemNo, const char** name) = nu_text_input_default::noItemRecord;
  // The name of an item's definition, loaded at once without its icon; null when there is none.
  const char* (*item_name)(unsigned int itemNo) = nu_text_input_default::noItemName;
  // The network side's error report: the source name and line, then the text (ErrNoSet,
  // err_print).
  void (*report_error)(const char* source, int line, const char* text) = nu_text_input_default::noError;
};
void NuTextInputSetHooks(const NuTextInputHooks& hooks);
const NuTextInputHooks& NuTextInputGetHooks();

