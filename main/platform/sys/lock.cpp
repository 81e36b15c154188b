// Lock objects and the thread delay.
#include <cstdint>
#include <cstdlib>

#include "console/ee/ee.h"
#include "main/platform/sys/sys.h"

namespace {

constexpr u16 kRing = 32;

void checkLock(const kvLockObject_t* lock) {
  if (lock->initialised != 1) {
    // A programming error: every owner initialises its lock before use.
    scePrintf("**** KVTHREAD ERROR : BAD LOCK STATE\n");
    console::ee::stopProgram();
  }
}

// Masks interrupts; the returned value restores the previous state.
struct IntrMask {
  int was = DIntr();
  ~IntrMask() {
    if (was) EIntr();
  }
};

void delayAlarm(int, u16, void* arg) {
  iSignalSema(static_cast<int>(reinterpret_cast<std::intptr_t>(arg)));
}

}  // namespace

void kvInitLockObject(kvLockObject_t* lock) {
  lock->head = 0;
  lock->tail = 0;
  lock->initialised = 1;
}

void kvUnInitLockObject(kvLockObject_t* lock) { lock->initialised = 0; }

void kvLockObject(kvLockObject_t* lock) {
  checkLock(lock);
  u32 self = static_cast<u32>(GetThreadId());
  bool wasEmpty = false;
  for (;;) {
    int was = DIntr();
    if (static_cast<u16>((lock->tail + 1) % kRing) == lock->head) {
      if (was) EIntr();
      kvDelayThread(1);  // full: poll until a slot frees
      continue;
    }
    lock->ring[lock->tail] = self;
    wasEmpty = lock->tail == lock->head;
    lock->tail = static_cast<u16>((lock->tail + 1) % kRing);
    if (was) EIntr();
    break;
  }
  // A hand-off made before this point is a counted wake-up: the sleep returns at once.
  if (!wasEmpty) SleepThread();
}

void kvUnLockObject(kvLockObject_t* lock) {
  checkLock(lock);
  int next = -1;
  {
    IntrMask mask;
    if (lock->head != lock->tail) {
      lock->head = static_cast<u16>((lock->head + 1) % kRing);
      if (lock->head != lock->tail) next = static_cast<int>(lock->ring[lock->head]);
    }
  }
  if (next >= 0) WakeupThread(next);
}

int kvTestLockState(kvLockObject_t* lock) {
  checkLock(lock);
  u32 self = static_cast<u32>(GetThreadId());
  IntrMask mask;
  for (u16 i = lock->head; i != lock->tail; i = static_cast<u16>((i + 1) % kRing))
    if (lock->ring[i] == self) return 1;
  return 0;
}

int kvDelayThread(u32 ticks) {
  SemaParam p;
  p.init_count = 0;
  p.max_count = 1;
  int sema = CreateSema(&p);
  if (sema < 0) return sema;
  if (SetAlarm(static_cast<u16>(ticks & 0xFFFF), delayAlarm,
               reinterpret_cast<void*>(static_cast<std::intptr_t>(sema))) < 0) {
    int r = DeleteSema(sema);
    return r < 0 ? r : 0;
  }
  WaitSema(sema);
  int r = DeleteSema(sema);
  return r < 0 ? r : 0;
}
