/*
 * Holds the single hook table through which text entry calls the layers above it. Installing
 * copies a whole table over it, and callers then read it by reference. At static initialization a
 * check is registered that compares each listed slot with a freshly built table, so that a slot
 * still at its default can be named.
 */
#include "main/text/text_input_hooks.h"

#include "main/core/hooks.h"

namespace {

NuTextInputHooks g_hooks;
const char* hooksGap() {
  // A new table carries the default answers, so a slot counts as filled when its pointer differs
  // from this one.
  const NuTextInputHooks start;
  // A slot added to the struct needs its own row here, or the check does not look at it.
  return QeFirstEmptySlot({{"item_record", g_hooks.item_record != start.item_record},
                           {"item_name", g_hooks.item_name != start.item_name},
                           {"report_error", g_hooks.report_error != start.report_error},
                           {"windows_blocked", g_hooks.windows_blocked != start.windows_blocked},
                           {"open_window", g_hooks.open_window != start.open_window},
                           {"close_window", g_hooks.close_window != start.close_window},
                           {"window_open", g_hooks.window_open != start.window_open},
                           {"inline_field", g_hooks.inline_field != start.inline_field},
                           {"open_soft_keyboard", g_hooks.open_soft_keyboard != start.open_soft_keyboard},
                           {"close_soft_keyboard", g_hooks.close_soft_keyboard != start.close_soft_keyboard},
                           {"soft_keyboard_input_step", g_hooks.soft_keyboard_input_step != start.soft_keyboard_input_step},
                           {"no_window", g_hooks.no_window != start.no_window},
                           {"window_current", g_hooks.window_current != start.window_current},
                           {"game_ok", g_hooks.game_ok != start.game_ok},
                           {"config_hardkey", g_hooks.config_hardkey != start.config_hardkey},
                           {"hide_pointer", g_hooks.hide_pointer != start.hide_pointer},
                           {"forget_windows", g_hooks.forget_windows != start.forget_windows},
                           {"compact_keyboard", g_hooks.compact_keyboard != start.compact_keyboard},
                           {"debug_word", g_hooks.debug_word != start.debug_word},
                           {"clear_debug", g_hooks.clear_debug != start.clear_debug},
                           {"create_window", g_hooks.create_window != start.create_window},
                           {"delete_window", g_hooks.delete_window != start.delete_window},
                           {"candidate_follow", g_hooks.candidate_follow != start.candidate_follow},
                           {"target_name", g_hooks.target_name != start.target_name},
                           {"party_member_name", g_hooks.party_member_name != start.party_member_name},
                           {"fep_shift", g_hooks.fep_shift != start.fep_shift}});
}
// The variable exists only so that its initializer runs the registration.
[[maybe_unused]] const bool g_hooksListed = QeRegisterHookTable("NuTextInputHooks", hooksGap);

}  // namespace

// Replaces all slots at once: one the caller did not set goes back to its default, even if an
// earlier table had filled it.
void NuTextInputSetHooks(const NuTextInputHooks& hooks) { g_hooks = hooks; }
// The reference is to the live table, so one held across a later install shows the new slots.
const NuTextInputHooks& NuTextInputGetHooks() { return g_hooks; }
