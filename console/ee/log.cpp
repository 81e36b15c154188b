// The host log.
#include <mutex>
#include <utility>

#include "console/ee/ee.h"

namespace console::ee {

namespace {

std::mutex g_mu;  // one writer at a time: the sink sees the entries in order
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

void logLine(const char* text) { toSink(LogEntry::line, text); }
void logStep(const char* step) { toSink(LogEntry::step, step); }

}  // namespace console::ee
