// Thread, semaphore and sleeper wrappers over the kernel, and the counted semaphore
// creation they use.
#include "main/core/core.h"
#include "main/files/files.h"

// The balance of VmCreateSema calls over VmDeleteSema calls; semaphores made straight through the
// kernel are not in it.
int sema_num = 0;

// Kept out of line so that the caller position stored in option is that of the call site. Whatever
// the caller put in option is overwritten.
__attribute__((noinline)) int VmCreateSema(SemaParam* param) {
  ++sema_num;
  param->option = QE_CALLER_POS();
  return CreateSema(param);
}

int VmDeleteSema(int id) {
  SemaParam status;
  ReferSemaStatus(id, &status);
  int r = DeleteSema(id);
  --sema_num;
  return r;
}

// ---- NuThread --------------------------------------------------------------------------

const QeRuntimeClass NuThread::classNuThread = {"NuThread", sizeof(NuThread),
                                                &QeWorkObject::classQeWorkObject};
const QeRuntimeClass* NuThread::GetRuntimeClass() const { return &classNuThread; }

NuThread::NuThread(void* (*function)(void*), void* argument)
    : m_threadFunc(function), m_threadArg(argument) {}

// Only a thread that run() started is deleted here; after a failed start, run() has already
// cleaned up.
NuThread::~NuThread() {
  if (!m_error) {
    QeMessage("Thread deleted: %d", m_threadID);
    DeleteThread(m_threadID);
  }
}

// The kernel starts every wrapped thread here. The object must stay alive at least until its
// function and argument have been read, and the function's return value is dropped.
void NuThread::entry(void* self) {
  auto* t = static_cast<NuThread*>(self);
  t->m_threadFunc(t->m_threadArg);
}

// Returns 1 once the thread is started and -1 on failure. The stack is borrowed from the caller
// and must outlast the thread.
int NuThread::run(void* stack, int stackSize, int priority) {
  ThreadParam p;
  p.entry = &NuThread::entry;
  p.stack = stack;
  p.stackSize = stackSize;
  p.initPriority = priority;
  m_threadID = CreateThread(&p);
  QeMessage("Thread created: %d", m_threadID);
  if (m_threadID < 0) {
    m_error = true;
    return -1;
  }
  // The kernel hands the entry this object, which carries the function and its argument.
  if (StartThread(m_threadID, this) == -1) {
    m_error = true;
    DeleteThread(m_threadID);  // never started: nothing else owns it
    return -1;
  }
  m_error = false;
  return 1;
}

// Ends the calling thread but does not delete it: it stays dormant, which is the state
// cancelPowerOffThread looks for before it deletes the NuThread. The loop keeps the function from
// ever returning.
void NuThread::exitSelf() {
  ExitThread();
  for (;;) {
  }
}

// ---- NuSemaphore -----------------------------------------------------------------------

NuSemaphore::NuSemaphore(int maxCount, int initialCount) {
  SemaParam p;
  p.max_count = maxCount;
  p.init_count = initialCount;
  p.attr = 0;
  p.option = 0;
  m_semaphore = VmCreateSema(&p);
}

// The signal before the deletion lets one waiting thread go on.
NuSemaphore::~NuSemaphore() {
  if (m_semaphore < 0) return;
  SignalSema(m_semaphore);
  VmDeleteSema(m_semaphore);
}

int NuSemaphore::signal() { return SignalSema(m_semaphore); }
// The argument is ignored: the wait has no time limit.
int NuSemaphore::wait(int) { return WaitSema(m_semaphore); }

// ---- NuSleeper -------------------------------------------------------------------------

u16 NuSleeper::ticks(int milliseconds) {
  // The product is formed in 64 bits so that it cannot overflow an int. The alarm takes a 16-bit
  // count, so the time must be short enough to stay within 65535 ticks.
  return static_cast<u16>(static_cast<s64>(milliseconds) * ee::kHsyncPerSecond / 1000);
}

// The count starts at 0, so sleep() blocks until something signals.
NuSleeper::NuSleeper() {
  SemaParam p;
  p.max_count = 1;
  p.init_count = 0;
  m_sleepSemaphore = VmCreateSema(&p);
}

NuSleeper::~NuSleeper() {
  // The alarm goes first: one firing after the semaphore is gone would signal whatever
  // semaphore takes its id next.
  if (m_alarmID >= 0) ReleaseAlarm(m_alarmID);
  m_alarmID = -1;
  if (m_sleepSemaphore >= 0) {
    SignalSema(m_sleepSemaphore);
    VmDeleteSema(m_sleepSemaphore);
  }
}

// Blocks until the alarm, alarm() or reset() signals the semaphore. An alarm left from an earlier
// sleep is released first, because the object keeps only one id.
int NuSleeper::sleep(int milliseconds) {
  m_threadID = GetThreadId();
  if (m_alarmID >= 0) ReleaseAlarm(m_alarmID);
  m_alarmID = SetAlarm(ticks(milliseconds), &NuSleeper::alarmCallback, this);
  if (m_alarmID < 0) {
    QeMessage("Set alarm failed.\n");
    return -1;
  }
  if (WaitSema(m_sleepSemaphore) < 0) {
    QeMessage("Semaphore wait failed.\n");
    return -1;
  }
  return 1;
}

// Wakes the sleeper early and leaves the pending alarm to be released by a later sleep(), reset()
// or the destructor.
int NuSleeper::alarm() {
  SignalSema(m_sleepSemaphore);
  return 1;
}

int NuSleeper::reset() {
  if (m_alarmID >= 0) ReleaseAlarm(m_alarmID);
  m_alarmID = -1;
  SignalSema(m_sleepSemaphore);
  return 1;
}

// Runs in interrupt context, hence the i-form of the signal call. The id is cleared because an
// alarm that has fired must not be released again.
void NuSleeper::alarmCallback(int, u16, void* sleeper) {
  auto* s = static_cast<NuSleeper*>(sleeper);
  iSignalSema(s->m_sleepSemaphore);
  s->m_alarmID = -1;
}

void Sleep(unsigned short milliseconds) {
  NuSleeper sleeper;
  sleeper.sleep(milliseconds);
}
