#include "main/core/diag.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "main/core/print.h"

u8 is_playing = 0;
u8 is_netconnected = 0;
u8 enable_msglog_print = 0;

namespace {

QeDiagHooks g_hooks;
QeTraceFunc g_trace = nullptr;

// The gate shared by the three printers: silent during on-line play without the flag.
bool gated() {
  if (!is_playing || !is_netconnected) return false;
  int flag = g_hooks.debug_err_print_flag ? g_hooks.debug_err_print_flag() : 0;
  return flag == 0;
}

// Formats the message (at most kDiagTextMax characters) behind the prefix; the whole line
// is cut to kDiagTextMax characters.
void formatLine(char (&line)[kDiagTextMax + 1], const char* prefix, const char* format,
                va_list ap) {
  char message[kDiagTextMax + 1];
  std::vsnprintf(message, sizeof message, format, ap);
  std::size_t n = std::strlen(prefix);
  std::memcpy(line, prefix, n);
  std::size_t m = std::strlen(message);
  if (m > kDiagTextMax - n) m = kDiagTextMax - n;  // the prefixed line is cut to fit
  std::memcpy(line + n, message, m);
  line[n + m] = '\0';
}

void printLog(const char* text) { LogPrintf("%s", text); }

}  // namespace

void QeSetDiagHooks(const QeDiagHooks& hooks) { g_hooks = hooks; }
const QeDiagHooks& QeGetDiagHooks() { return g_hooks; }

void LogPrintf(const char* format, ...) {
  if (gated()) return;
  char line[kDiagTextMax + 1];
  va_list ap;
  va_start(ap, format);
  formatLine(line, "", format, ap);
  va_end(ap);
  if (g_hooks.log_sink) g_hooks.log_sink(line);
}

void WarningPrintf(const char* format, ...) {
  if (gated()) return;
  if (g_hooks.play_warning) g_hooks.play_warning();
  char line[kDiagTextMax + 1];
  va_list ap;
  va_start(ap, format);
  formatLine(line, "!Warning:", format, ap);
  va_end(ap);
  if (enable_msglog_print && g_hooks.add_line) g_hooks.add_line(line, DU_DATAHEDDER{123, 0, 0});
}

void ErrPrintf(const char* format, ...) {
  if (gated()) return;
  if (g_hooks.play_error) g_hooks.play_error();
  if (g_hooks.flush_sound) g_hooks.flush_sound();
  char line[kDiagTextMax + 1];
  va_list ap;
  va_start(ap, format);
  formatLine(line, "!Error:", format, ap);
  va_end(ap);
  if (enable_msglog_print && g_hooks.add_line) g_hooks.add_line(line, DU_DATAHEDDER{123, 0, 0});
  if (g_hooks.err_dispose) g_hooks.err_dispose(kErrDisposeDiag);
}

void QeRoutePrintHooksToLog() {
  QeSetMessageHook(printLog);
  QeSetAlertHook(printLog);  // LogPrintf formats on the stack and allocates nothing
}

void QeRedactCommandLine(const char* line, char* out, std::size_t size) {
  if (!out || size == 0) return;
  std::size_t o = 0;
  auto put = [&](char c) {
    if (o + 1 < size) out[o++] = c;
  };
  const char* p = line ? line : "";
  bool hideNext = false;
  while (*p) {
    while (*p == ' ' || *p == '\t') put(*p++);
    if (!*p) break;
    const char* start = p;
    while (*p && *p != ' ' && *p != '\t') ++p;
    std::size_t len = static_cast<std::size_t>(p - start);
    if (hideNext) {
      for (const char* m = "*****"; *m; ++m) put(*m);
      hideNext = false;
      continue;
    }
    for (const char* c = start; c != p; ++c) put(*c);
    hideNext = len == 5 && std::strncmp(start, "-pass", 5) == 0;
  }
  out[o] = '\0';
}

void QeSetTraceHook(QeTraceFunc hook) { g_trace = hook; }
void QeTrace(const char* step) {
  if (g_trace) g_trace(step);
}
