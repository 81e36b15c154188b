/*
 * Formats each log, warning or error line in fixed stack buffers and hands it to the console's
 * host log or to the functions held in g_hooks. A core error takes a longer way: its text goes to
 * the message hook at once, then ErrPrintf prints it, or it waits in an interrupt-masked queue
 * until a report or flush on the main thread. Hook tables enter themselves in a list during static
 * initialisation, each with a query function, and a later search asks them in name order for a
 * slot still empty.
 */
#include "main/core/diag.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "console/ee/ee.h"
#include "main/core/hooks.h"
#include "main/core/mcb.h"
#include "main/core/print.h"

u8 is_playing = 0;
u8 is_netconnected = 0;
u8 enable_msglog_print = 0;

namespace {

QeDiagHooks g_hooks;
QeTraceFunc g_trace = qe_trace_default::none;

// The gate shared by the three printers: silent during on-line play without the flag.
bool gated() {
  // The flag hook is asked only when both conditions hold. Its default answers 0, so on-line play
  // with no hook installed is silent.
  if (!is_playing || !is_netconnected) return false;
  int flag = g_hooks.debug_err_print_flag();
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
  // The prefix must be shorter than kDiagTextMax, or the subtraction wraps. With "!Error:" (7
  // characters) a 255-character message keeps its first 248.
  if (m > kDiagTextMax - n) m = kDiagTextMax - n;  // the prefixed line is cut to fit
  std::memcpy(line + n, message, m);
  line[n + m] = '\0';
}

// The text goes through "%s", so a percent sign in it is not read as a format.
void printLog(const char* text) { LogPrintf("%s", text); }

// Core errors waiting for the main thread's ErrPrintf.
struct PendingCoreErrors {
  char text[kCoreErrorsPending][kDiagTextMax + 1];
  int count = 0;
  // A flush resets count but not this, so it totals the drops of the whole run.
  int dropped = 0;
};
PendingCoreErrors g_pendingErrors;
// Set while ErrPrintf prints a core error. An error raised by the hooks it calls is then queued
// instead of entering ErrPrintf again.
bool g_reportingCoreError = false;

// ErrPrintf may run here: the heaps' main thread outside interrupt handlers (or no console
// at all, when a test calls the core directly).
bool mayPrintError() {
  if (!ee::kernelExists()) return true;
  // Tested before the thread id, so a handler is refused whichever thread it interrupted.
  if (ee::inInterrupt()) return false;
  return GetThreadId() == QeMcb::main_thread_id;
}

// Runs with interrupts masked (the queue is shared with handlers and other threads).
struct MaskedQueue {
  // Remembers whether interrupts were on. Only then does the destructor enable them, so queueing
  // inside an already masked stretch, such as the heap lock, leaves it masked.
  int was = ee::kernelExists() ? DIntr() : 0;
  ~MaskedQueue() {
    if (was) EIntr();
  }
};

void queueCoreError(const char* text) {
  MaskedQueue masked;
  PendingCoreErrors& q = g_pendingErrors;
  // A full queue keeps the older texts and drops the new one.
  if (q.count == kCoreErrorsPending) {
    ++q.dropped;
    return;
  }
  std::snprintf(q.text[q.count++], sizeof q.text[0], "%s", text);
}

const char* diagHooksGap() {
  // A slot still at its default (diag.h) was never installed.
  const QeDiagHooks& h = g_hooks;
  // A fresh table holds the defaults, so a slot that differs from it has been installed.
  const QeDiagHooks start;
  return QeFirstEmptySlot({{"debug_err_print_flag", h.debug_err_print_flag != start.debug_err_print_flag},
                           {"play_warning", h.play_warning != start.play_warning},
                           {"play_error", h.play_error != start.play_error},
                           {"flush_sound", h.flush_sound != start.flush_sound},
                           {"add_line", h.add_line != start.add_line},
                           {"err_dispose", h.err_dispose != start.err_dispose}});
}
// The variable exists only so that its initialiser registers the table before main runs.
[[maybe_unused]] const bool g_diagHooksListed = QeRegisterHookTable("QeDiagHooks", diagHooksGap);

}  // namespace

// Replaces the whole table: a slot the caller leaves alone goes back to its default. To change one
// slot, start from a copy of QeGetDiagHooks().
void QeSetDiagHooks(const QeDiagHooks& hooks) { g_hooks = hooks; }
const QeDiagHooks& QeGetDiagHooks() { return g_hooks; }

bool QeLogPrintSilenced() { return gated(); }

void LogPrintf(const char* format, ...) {
  if (gated()) return;
  char line[kDiagTextMax + 1];
  va_list ap;
  va_start(ap, format);
  formatLine(line, "", format, ap);
  va_end(ap);
  ee::logLine(line);
}

void WarningPrintf(const char* format, ...) {
  if (gated()) return;
  g_hooks.play_warning();
  char line[kDiagTextMax + 1];
  va_list ap;
  va_start(ap, format);
  formatLine(line, "!Warning:", format, ap);
  va_end(ap);
  // The sound above plays even while the message store is still switched off.
  if (enable_msglog_print) g_hooks.add_line(line, DU_DATAHEDDER{123, 0, 0});
}

void ErrPrintf(const char* format, ...) {
  if (gated()) return;
  g_hooks.play_error();
  // Comes after play_error so that the sound just requested is sent at once, before the
  // disposition below.
  g_hooks.flush_sound();
  char line[kDiagTextMax + 1];
  va_list ap;
  va_start(ap, format);
  formatLine(line, "!Error:", format, ap);
  va_end(ap);
  if (enable_msglog_print) g_hooks.add_line(line, DU_DATAHEDDER{123, 0, 0});
  // Raised whether or not the line reached the message store.
  g_hooks.err_dispose(kErrDisposeDiag);
}

void QeHostNote(const char* format, ...) {
  char line[kDiagTextMax + 1];
  va_list ap;
  va_start(ap, format);
  formatLine(line, "", format, ap);
  va_end(ap);
  ee::logLine(line);
}

// LogPrintf is gated, so messages routed this way also fall silent during on-line play.
void QeRoutePrintHooksToLog() {
  QeSetMessageHook(printLog);
  QeSetAlertHook(printLog);  // LogPrintf formats on the stack and allocates nothing
}

void QeCoreError(const char* format, ...) {
  char text[kDiagTextMax + 1];
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(text, sizeof text, format, ap);
  va_end(ap);
  // Sent before the choice below, so a queued error is already logged and the flush only has to
  // call ErrPrintf.
  QeMessage("%s", text);
  if (g_reportingCoreError || !mayPrintError()) {
    queueCoreError(text);
    return;
  }
  QeFlushCoreErrors();  // the older ones first
  g_reportingCoreError = true;
  ErrPrintf("%s", text);
  g_reportingCoreError = false;
}

void QeFlushCoreErrors() {
  if (g_reportingCoreError || g_pendingErrors.count == 0 || !mayPrintError()) return;
  // The queue is copied out and emptied under the mask, then printed with the mask lifted.
  // Printing calls sound and window hooks and should not hold off interrupts.
  PendingCoreErrors taken;
  {
    MaskedQueue masked;
    taken = g_pendingErrors;
    g_pendingErrors.count = 0;
  }
  // Errors raised while these print wait for the next flush.
  g_reportingCoreError = true;
  for (int i = 0; i < taken.count; ++i) ErrPrintf("%s", taken.text[i]);
  g_reportingCoreError = false;
}

void QeQueueCoreError(const char* text) { queueCoreError(text ? text : ""); }

int QeCoreErrorsDropped() { return g_pendingErrors.dropped; }

// Copies word by word, keeping the blanks: "-pass abc -x" becomes "-pass ***** -x". The five stars
// do not depend on the length of the value.
void QeRedactCommandLine(const char* line, char* out, std::size_t size) {
  if (!out || size == 0) return;
  std::size_t o = 0;
  auto put = [&](char c) {
    // Keeps the last byte for the closing zero: size 4 takes three characters, and the rest are
    // dropped.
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

void QeSetTraceHook(QeTraceFunc hook) { g_trace = hook ? hook : qe_trace_default::none; }
void QeTrace(const char* step) {
  g_trace(step);
  ee::logStep(step);
}

// ---- Hook tables -------------------------------------------------------------------------

namespace {

struct HookTable {
  const char* name;
  QeHookEmptySlot query;
};

// Built during static initialisation, before any thread runs; read afterwards only.
std::vector<HookTable>& hookTables() {
  // A local static is built on first use, so tables can register from other files' static
  // initialisers in any order.
  static std::vector<HookTable> tables;
  return tables;
}

}  // namespace

// The result is always true, just to give a static bool its value. A null argument is ignored and
// the first table under a name wins. The name pointer is kept, not copied, so it must stay valid.
bool QeRegisterHookTable(const char* table, QeHookEmptySlot query) {
  if (!table || !query) return true;
  std::vector<HookTable>& tables = hookTables();
  auto known = [&](const HookTable& t) { return std::strcmp(t.name, table) == 0; };
  if (std::none_of(tables.begin(), tables.end(), known)) tables.push_back({table, query});
  return true;
}

QeHookGap QeFindHookGap() {
  // Sorts a copy by name, so the gap reported does not depend on the order of static
  // initialisation.
  std::vector<HookTable> tables = hookTables();
  std::sort(tables.begin(), tables.end(),
            [](const HookTable& a, const HookTable& b) { return std::strcmp(a.name, b.name) < 0; });
  for (const HookTable& t : tables) {
    if (const char* slot = t.query()) return QeHookGap{t.name, slot};
  }
  return QeHookGap{};
}

const char* QeFirstEmptySlot(std::initializer_list<QeHookSlot> slots) {
  for (const QeHookSlot& s : slots) {
    if (!s.set) return s.name;
  }
  return nullptr;
}
