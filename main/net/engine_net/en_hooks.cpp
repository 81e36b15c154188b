#include <cstdarg>
#include <cstdio>

#include "main/net/engine_net/en_print.h"
#include "main/net/engine_net/engine_net.h"

namespace {
EnNetHooks g_hooks;

// The prints' line buffer, as the network's own printers have.
constexpr int kLine = 1024;
}  // namespace

void enSetHooks(const EnNetHooks& hooks) { g_hooks = hooks; }
const EnNetHooks& enGetHooks() { return g_hooks; }

void enErr(const char* source, int line, const char* format, ...) {
  char text[kLine];
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(text, sizeof text, format, ap);
  va_end(ap);
  if (g_hooks.errNoSet) g_hooks.errNoSet(source, line);
  if (g_hooks.errPrint) g_hooks.errPrint(text);
}

void enWng(const char* format, ...) {
  char text[kLine];
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(text, sizeof text, format, ap);
  va_end(ap);
  if (g_hooks.wngPrint) g_hooks.wngPrint(text);
}
