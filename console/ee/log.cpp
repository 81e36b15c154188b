// The host log and the TTY that shows on it.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <utility>

#include "console/ee/ee.h"

namespace console::ee {

namespace {

std::mutex g_mu;  // one writer at a time: lines never interleave, the sink sees them in order
LogSink g_sink;

void toSink(LogEntry kind, const char* text) {
  std::lock_guard lk(g_mu);
  if (g_sink) g_sink(kind, text ? text : "");
}

}  // namespace

void setLogSink(LogSink sink) {
  std::lock_guard lk(g_mu);
  g_sink = std::move(sink);
}

void ttyWrite(const char* text) {
  if (!text) return;
  std::lock_guard lk(g_mu);
  std::fputs(text, stdout);
  std::fflush(stdout);
  if (g_sink) g_sink(LogEntry::tty, text);
}

void logLine(const char* text) { toSink(LogEntry::line, text); }

void stopProgram() {
  std::fflush(stdout);
  std::abort();
}
void logStep(const char* step) { toSink(LogEntry::step, step); }

}  // namespace console::ee

int scePrintf(const char* format, ...) {
  if (!format) return -1;
  char small[512];
  va_list ap;
  va_start(ap, format);
  int n = std::vsnprintf(small, sizeof small, format, ap);
  va_end(ap);
  if (n < 0) return n;
  if (static_cast<std::size_t>(n) < sizeof small) {
    console::ee::ttyWrite(small);
    return n;
  }
  std::string text(static_cast<std::size_t>(n), '\0');
  va_start(ap, format);
  std::vsnprintf(text.data(), text.size() + 1, format, ap);
  va_end(ap);
  console::ee::ttyWrite(text.c_str());
  return n;
}
