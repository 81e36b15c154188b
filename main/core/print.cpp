#include "main/core/print.h"

#include <cstdarg>
#include <cstdio>

#include "console/ee/ee.h"
#include "main/core/hooks.h"

namespace {

void toTty(const char* text) { scePrintf("%s", text); }

QeMessageFunc g_print = toTty;
QeMessageFunc g_alert = toTty;

}  // namespace

void QeSetMessageHook(QeMessageFunc hook) { g_print = hook ? hook : toTty; }
void QeSetAlertHook(QeMessageFunc hook) { g_alert = hook ? hook : toTty; }

namespace {
// The program routes both to its log; the console's TTY is the default of the core's tests.
const char* messageHooksGap() {
  return QeFirstEmptySlot({{"message", g_print != toTty}, {"alert", g_alert != toTty}});
}
[[maybe_unused]] const bool g_messageHooksListed = QeRegisterHookTable("QeMessageHooks", messageHooksGap);
}  // namespace

void QeMessage(const char* format, ...) {
  char text[512];
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(text, sizeof text, format, ap);
  va_end(ap);
  g_print(text);
}

void QeAlert(const char* text) { g_alert(text); }
