// The EE kernel stand-in: one main processor shared by the game's threads, semaphores,
// alarms, interrupt masking, the video clock with timers 0 and 3, main memory and the
// scratchpad.
//
// The calls the game makes carry the console's names and live in the global namespace;
// the console layer's own controls live in console::ee (alias ee).
//
// One core: game threads are host threads, but exactly one of them holds the core at a
// time; switches happen only inside the calls below. Interrupt handlers (alarms, v-sync,
// SIF completions, the power button) run on whoever holds the core, never beside a game
// thread. See docs/architecture.md.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "console/ee/types.h"

// ---------------------------------------------------------------------------------------
// Threads

// Thread states as ReferThreadStatus reports them.
enum : int {
  THS_RUN = 0x01,
  THS_READY = 0x02,
  THS_WAIT = 0x04,
  THS_SUSPEND = 0x08,
  THS_WAITSUSPEND = 0x0C,
  THS_DORMANT = 0x10,
};

// What a waiting thread waits for.
enum : int {
  TSW_NONE = 0,
  TSW_SLEEP = 1,
  TSW_SEMA = 2,
  TSW_VSYNC = 3,  // sceGsSyncV
};

constexpr int TH_SELF = 0;             // thread id meaning "the calling thread"
constexpr int kThreadPriorityLimit = 128;  // priorities 0 (most urgent) .. 127
constexpr int kMaxThreads = 256;
constexpr int kMaxSemaphores = 256;
constexpr int kMaxAlarms = 64;

struct ThreadParam {
  int status = 0;                     // THS_* (ReferThreadStatus)
  void (*entry)(void*) = nullptr;     // thread body; returning from it ends the thread
  void* stack = nullptr;              // the game's stack area (recorded; the host gives its own)
  int stackSize = 0;
  void* gpReg = nullptr;              // global-pointer register value (no meaning on the host)
  int initPriority = 0;
  int currentPriority = 0;            // ReferThreadStatus
  u32 attr = 0;
  u32 option = 0;
  int waitType = 0;                   // TSW_* (ReferThreadStatus)
  int waitId = 0;                     // semaphore waited on (ReferThreadStatus)
  int wakeupCount = 0;                // pending wake-ups (ReferThreadStatus)
};

int CreateThread(ThreadParam* param);  // id > 0, or -1
int DeleteThread(int id);              // dormant threads only, never the caller
int StartThread(int id, void* arg);    // dormant -> ready at its initial priority
void ExitThread();                     // the caller becomes dormant; does not return
void ExitDeleteThread();               // ExitThread and delete; does not return
int TerminateThread(int id);           // another thread becomes dormant at once
int iTerminateThread(int id);
int ChangeThreadPriority(int id, int priority);
int iChangeThreadPriority(int id, int priority);
int GetThreadId();
int ReferThreadStatus(int id, ThreadParam* out);
int iReferThreadStatus(int id, ThreadParam* out);
int RotateThreadReadyQueue(int priority);
int iRotateThreadReadyQueue(int priority);
int SleepThread();                     // consumes a counted wake-up, or waits for one
int WakeupThread(int id);
int iWakeupThread(int id);
int CancelWakeupThread(int id);        // returns the wake-ups that were pending
int iCancelWakeupThread(int id);

// ---------------------------------------------------------------------------------------
// Semaphores

struct SemaParam {
  int count = 0;         // ReferSemaStatus
  int max_count = 0;
  int init_count = 0;
  int wait_threads = 0;  // ReferSemaStatus
  u32 attr = 0;
  u32 option = 0;        // free word for the creator (the game stores its call site here)
};

int CreateSema(SemaParam* param);  // id > 0, or -1 (no slot, init > max, max < 1)
int DeleteSema(int id);            // waiting threads return -1 from WaitSema
int SignalSema(int id);            // -1 when the count is already at its maximum
int iSignalSema(int id);
int WaitSema(int id);              // id, or -1 (bad id, deleted while waiting, interrupt context)
int PollSema(int id);              // id when a count was taken, else -1
int iPollSema(int id);
int ReferSemaStatus(int id, SemaParam* out);
int iReferSemaStatus(int id, SemaParam* out);

// ---------------------------------------------------------------------------------------
// Alarms, in horizontal-sync ticks of timer 3. The handler runs in interrupt context and
// may set new alarms (re-arming itself).

using AlarmHandler = void (*)(int alarm_id, u16 time, void* arg);
int SetAlarm(u16 ticks, AlarmHandler handler, void* arg);  // id >= 0, or -1
int iSetAlarm(u16 ticks, AlarmHandler handler, void* arg);
int ReleaseAlarm(int id);                                  // id, or -1 when not pending
int iReleaseAlarm(int id);

// ---------------------------------------------------------------------------------------
// Interrupts, caches, memory size, exception handlers

int DIntr();  // masks interrupts for the calling context; 1 when they were enabled
int EIntr();  // unmasks them; 1 when they were enabled already
void FlushCache(int mode);
void iFlushCache(int mode);
u32 GetMemorySize();

// Exception handler for a processor exception code (1..13): status, cause, program
// counter, bad virtual and physical addresses, EE address of the saved registers.
using DebugHandler = void (*)(u32 stat, u32 cause, u32 epc, u32 bva, u32 bpa, u32 gpr);
void SetDebugHandler(int code, DebugHandler handler);

// Waits for the start of the next video field; returns its parity (0 even, 1 odd).
int sceGsSyncV(int mode);

// ---------------------------------------------------------------------------------------
// The TTY

// Formats as printf does and writes the text to the console's TTY (the program's printf
// family). Returns the characters written, or a negative value for a format that fails.
int scePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// ---------------------------------------------------------------------------------------
// The console layer's own controls.

namespace console::ee {

// ---- Main memory and the scratchpad ------------------------------------------------

constexpr u32 kMainMemorySize = 32u << 20;        // a retail console
constexpr u32 kDevMainMemorySize = 128u << 20;    // a development machine
constexpr u32 kScratchpadBase = 0x70000000u;
constexpr u32 kScratchpadSize = 16u << 10;
constexpr u32 kUncached = 0x20000000u;            // uncached view of main memory
constexpr u32 kUncachedAccelerated = 0x30000000u;
constexpr u32 kBadAddress = 0xFFFFFFFFu;          // what addr() answers for a foreign pointer

// Resolves an EE address to a host pointer when [a, a + bytes) lies inside main memory or
// the scratchpad; nullptr otherwise, and for address 0 (the kernel's area is never data).
u8* resolve(u32 a, std::size_t bytes);

// The EE address of a host pointer into main memory or the scratchpad; 0 for nullptr,
// kBadAddress for anything else.
u32 addr(const void* p);

template <class T>
T* ptr(u32 a, std::size_t count = 1) {
  return reinterpret_cast<T*>(resolve(a, sizeof(T) * count));
}

// Main memory as a byte span (for owners that carve it: heaps, loaders, tests).
u8* mainMemory();
u32 mainMemorySize();
u8* scratchpad();

// ---- The clock -----------------------------------------------------------------------

constexpr u32 kHsyncPerSecond = 15734;      // NTSC horizontal syncs per second
constexpr u32 kHalfLinesPerField = 525;     // a field is 262.5 horizontal syncs

enum class ClockMode { stepped, realtime };

// Horizontal syncs since power-on, fields begun, and the millisecond tick.
u64 hsyncNow();
u64 fieldNow();
u64 millisecondTick();

// Timer 0 (mode and 16-bit count) and timer 3's 16-bit count, the kernel's alarm timer.
u32 readT0Mode();
void writeT0Mode(u32 mode);
u32 readT0Count();
void writeT0Count(u32 count);
u32 readT3Count();

// ---- The TTY and the host log ----------------------------------------------------------
//
// The TTY shows on the host's standard output. The host log is the run's record for whoever
// launched it: the TTY's text, the game's developer log lines (a console has no device for
// them) and the steps the game names as it runs start-up, shutdown and its frame loop. The
// host attaches one sink (the program's --log file, a test); without one only the TTY shows.
// Writes are serialised; the sink must not write to the log itself.

enum class LogEntry { tty, line, step };
using LogSink = std::function<void(LogEntry kind, const char* text)>;
void setLogSink(LogSink sink);  // an empty sink detaches the current one

void ttyWrite(const char* text);  // the TTY: standard output, and the sink
void logLine(const char* text);   // a developer log line: the sink only
void logStep(const char* step);   // a step the game traces: the sink only

// The EE program stops on a fault it cannot go on from (a lock used before its set-up, a call
// the platform forbids): what the TTY showed stays, and the host process ends abnormally.
[[noreturn]] void stopProgram();

// ---- The kernel ----------------------------------------------------------------------

struct KernelConfig {
  ClockMode clock = ClockMode::stepped;
  bool devMachine = false;  // 128 MiB of main memory instead of 32
  int mainPriority = 1;     // priority the platform leaves the program's main thread at
  u64 fieldLimit = 0;       // power off after this many video fields (0: never)
};

struct RunResult {
  enum Reason { mainEnded, fieldLimit, stopped } reason = mainEnded;
  u64 fields = 0;  // fields begun when the run ended
};

class Kernel {
 public:
  explicit Kernel(const KernelConfig& config = {});
  ~Kernel();
  Kernel(const Kernel&) = delete;
  Kernel& operator=(const Kernel&) = delete;

  // Runs entry(arg) as the first EE thread, at config.mainPriority. The calling host thread
  // becomes the idle core: it runs interrupt handlers and advances the clock while no game
  // thread is ready. Returns when the first thread ends, the field limit is reached or
  // stop() is called; threads still blocked then stay blocked for good.
  RunResult run(void (*entry)(void*), void* arg);

  // Thread-safe: ends run() at the next point where the core is idle, or at once when a
  // game thread calls it (that thread then never returns from the call).
  void stop();

  // Thread-safe, for the I/O processor side: runs handler as an interrupt on the core at
  // the next kernel call of the running thread, or at once when the core is idle.
  void postInterrupt(std::function<void()> handler);

  // Thread-safe, for the I/O processor side: while work is outstanding a stepped clock does
  // not advance, so replies land at the same virtual time run after run.
  void beginExternalWork();
  void endExternalWork();

  // Async-signal-safe: the power button. At the next idle point the handler set with
  // setPowerButtonHandler runs as an interrupt; without one the run stops.
  void pressPowerButton();
  void setPowerButtonHandler(std::function<void()> handler);

  // V-sync handlers run in interrupt context at the start of every field.
  int addVSyncHandler(std::function<void(u64 field)> handler);
  void removeVSyncHandler(int id);

  // Raises a processor exception on the calling thread: runs the handler registered for
  // the code and does not return (the thread stops for good). Without a handler, stop().
  [[noreturn]] void raiseException(int code, u32 epc, u32 bva);

  const KernelConfig& config() const;

  // The kernel the calls above act on (one console, one kernel); nullptr when none.
  static Kernel* current();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// True while the calling host thread is running an interrupt handler on the core.
bool inInterrupt();

// True while a kernel exists: the calls above act on it. Code that may also run without a
// console (the game's core under a unit test) asks before making kernel calls.
bool kernelExists();
// Ends the kernel's run as Kernel::stop does (from a game thread: that thread stops here for
// good); nothing without a kernel.
void stopKernel();

// The switch point of a console call that does not block (a poll, a status query): on a game
// thread, pending interrupts run and a more urgent ready thread takes the core, as in every
// kernel call. Nothing in an interrupt handler, on another host thread or without a kernel.
void switchPoint();

// A console call that takes time of its own (a device answering late): the calling game
// thread waits `hsyncs` horizontal syncs while the other threads run and a stepped clock moves
// on. Nothing in an interrupt handler, on another host thread or without a kernel.
void waitHsyncs(u32 hsyncs);

}  // namespace console::ee

namespace ee = console::ee;
