// Diagnostics printing: the developer log, warnings and errors. Log lines go to the console's
// host log; warnings and errors reach the player's message store with a system sound; an
// error also raises disposition 2004. All three are silent during on-line play unless the
// network's debug-error flag is set.
//
// The core sits below the sound, window and network subsystems, so it reaches them through
// hooks that start-up installs (QeSetDiagHooks); an unset hook does nothing.
#pragma once

#include <cstddef>

#include "console/ee/types.h"

// Start-up state the printers test (set by start-up, never cleared).
extern u8 is_playing;
extern u8 is_netconnected;
// 0 until the windows exist; then warnings and errors reach the message store.
extern u8 enable_msglog_print;

// The header of a line handed to the message store.
struct DU_DATAHEDDER {
  u8 type;
  u8 from;
  u8 to;
};
static_assert(sizeof(DU_DATAHEDDER) == 3);

constexpr int kDiagTextMax = 255;          // formatted message and prefixed line, characters
constexpr int kErrDisposeDiag = 2004;      // raised by every ErrPrintf past the gate

// What the printers do without their neighbours (a test, a tool): no debug-error print, no
// sound, no message store, no error disposition.
namespace qe_diag_default {
inline int noFlag() { return 0; }
inline void nothing() {}
inline void noStore(const char*, const DU_DATAHEDDER&) {}
inline void noDispose(int) {}
}  // namespace qe_diag_default

// Every slot starts at its qe_diag_default answer and is called without a test; start-up's
// check names a slot still at its default.
struct QeDiagHooks {
  int (*debug_err_print_flag)() = qe_diag_default::noFlag;  // the network's debug-error print flag
  void (*play_warning)() = qe_diag_default::nothing;        // the warning system sound
  void (*play_error)() = qe_diag_default::nothing;          // the error system sound
  void (*flush_sound)() = qe_diag_default::nothing;         // command send and sound step, at once
  void (*add_line)(const char* line, const DU_DATAHEDDER& header) = qe_diag_default::noStore;
  void (*err_dispose)(int code) = qe_diag_default::noDispose;
};
void QeSetDiagHooks(const QeDiagHooks& hooks);
const QeDiagHooks& QeGetDiagHooks();

void LogPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void WarningPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ErrPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Whether LogPrintf is silent now (on-line play without the network's debug print).
bool QeLogPrintSilenced();

// A note of this rebuild about itself, not a line of the game (a start-up error, a call
// that failed because its neighbour is still a stand-in): straight to the console's host
// log, past the on-line gate that silences the game's own lines.
void QeHostNote(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Routes the core's print and alert hooks (heap messages) to LogPrintf.
void QeRoutePrintHooksToLog();

// An error of the core itself (a block freed twice, a resource opened under a deleted
// parent, a short read of a virtual directory, a failed wait on the heap semaphore): the
// text goes to the core's message hook (the log) and through ErrPrintf. ErrPrintf belongs
// to the main thread (the sound queue and the message store are not locked), so a report
// made on another thread, in an interrupt handler or while an error is being printed waits
// (kCoreErrorsPending at most; later ones are counted) until the main thread's next report
// or its next memory step (QeFlushCoreErrors).
void QeCoreError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void QeFlushCoreErrors();
// Queues a core error for the next flush without printing anything now (for code that may
// neither allocate nor print: the heap lock).
void QeQueueCoreError(const char* text);
inline constexpr int kCoreErrorsPending = 8;
// Reports dropped because the waiting ones filled the queue.
int QeCoreErrorsDropped();

// Copies a network command line for printing with the value of every "-pass" option
// replaced by "*****". out always ends with a zero.
void QeRedactCommandLine(const char* line, char* out, std::size_t size);

// A call trace for start-up, shutdown and the frame loop: each step names itself here
// before it runs. The steps go to the console's host log, and to the recorder a test
// attaches (by default qe_trace_default::none; setting null puts it back). A diagnostic
// tap, not checked at start-up.
namespace qe_trace_default {
inline void none(const char*) {}
}  // namespace qe_trace_default
using QeTraceFunc = void (*)(const char* step);
void QeSetTraceHook(QeTraceFunc hook);
void QeTrace(const char* step);
