#include "main/core/print.h"

#include <cstdarg>
#include <cstdio>

namespace {

void toStderr(const char* text) { std::fputs(text, stderr); }

QePrintFunc g_print = toStderr;
QePrintFunc g_alert = toStderr;

}  // namespace

void QeSetPrintHook(QePrintFunc hook) { g_print = hook ? hook : toStderr; }
void QeSetAlertHook(QePrintFunc hook) { g_alert = hook ? hook : toStderr; }

void QePrint(const char* format, ...) {
  char text[512];
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(text, sizeof text, format, ap);
  va_end(ap);
  g_print(text);
}

void QeAlert(const char* text) { g_alert(text); }
