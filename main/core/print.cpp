#include "main/core/print.h"

#include <cstdarg>
#include <cstdio>

#include "main/core/hooks.h"

namespace {

void toStderr(const char* text) { std::fputs(text, stderr); }

QeMessageFunc g_print = toStderr;
QeMessageFunc g_alert = toStderr;

}  // namespace

void QeSetMessageHook(QeMessageFunc hook) { g_print = hook ? hook : toStderr; }
void QeSetAlertHook(QeMessageFunc hook) { g_alert = hook ? hook : toStderr; }

namespace {
// The program routes both to its log; standard error is the default of the core's tests.
const char* messageHooksGap() {
  return QeFirstEmptySlot({{"message", g_print != toStderr}, {"alert", g_alert != toStderr}});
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
