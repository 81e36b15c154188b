#include "main/text/text_input_hooks.h"

#include "main/core/hooks.h"

namespace {

NuTextInputHooks g_hooks;
const char* hooksGap() {
  const NuTextInputHooks start;
  return QeFirstEmptySlot({{"item_record", g_hooks.item_record != start.item_record},
                           {"item_name", g_hooks.item_name != start.item_name},
                           {"report_error", g_hooks.report_error != start.report_error}});
}
[[maybe_unused]] const bool g_hooksListed = QeRegisterHookTable("NuTextInputHooks", hooksGap);

}  // namespace

void NuTextInputSetHooks(const NuTextInputHooks& hooks) { g_hooks = hooks; }
const NuTextInputHooks& NuTextInputGetHooks() { return g_hooks; }
