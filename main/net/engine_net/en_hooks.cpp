/*
 * Formats the codec's reports into a local line buffer and passes them to the host's hooks; text
 * beyond 1,023 characters is cut off.
 */
#include <cstdarg>
#include <cstdio>

#include "main/net/engine_net/en_hooks.h"
#include "main/net/engine_net/en_print.h"

namespace {
// The prints' line buffer, as the network's own printers have.
constexpr int kLine = 1024;
}  // namespace

void enErr(const EnNetHooks& hooks, const char* source, int line, const char* format, ...) {
  char text[kLine];
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(text, sizeof text, format, ap);
  va_end(ap);
  // The place goes first, because errPrint receives only the text and relies on what was recorded.
  hooks.errNoSet(hooks.user, source, line);
  hooks.errPrint(hooks.user, text);
}

void enWng(const EnNetHooks& hooks, const char* format, ...) {
  char text[kLine];
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(text, sizeof text, format, ap);
  va_end(ap);
  hooks.wngPrint(hooks.user, text);
}
