// File access and worker threads: the thread, semaphore and sleeper wrappers over the
// kernel, and the low-level file access by full device path.
#pragma once

#include "console/ee/ee.h"
#include "main/core/core.h"

// ---------------------------------------------------------------------------------------
// Counted semaphore creation. Minimal versions for this component until start-up owns
// them: every kernel semaphore of the program is made and deleted through these.

extern int sema_num;  // live semaphores made by VmCreateSema
// Counts one more semaphore, stores the caller's code position in param->option and
// returns CreateSema's result.
int VmCreateSema(SemaParam* param);
// Deletes the semaphore, counts one fewer; DeleteSema's result.
int VmDeleteSema(int id);

// ---------------------------------------------------------------------------------------
// Threads, semaphores, sleepers

class NuThread : public QeWorkObject {
 public:
  static const QeRuntimeClass classNuThread;
  const QeRuntimeClass* GetRuntimeClass() const override;

  NuThread(void* (*function)(void*), void* argument);
  // Deletes the kernel thread when one was started; it must have ended by then.
  virtual ~NuThread();
  // Creates and starts the thread: 1, or -1 when the kernel refuses either step.
  virtual int run(void* stack, int stackSize, int priority);
  virtual int getID() { return m_threadID; }
  // Ends the calling thread.
  [[noreturn]] static void exitSelf();

  bool hasError() const { return m_error; }

 private:
  static void entry(void* self);

  s32 m_threadID = -1;
  bool m_threadDone = false;
  void* (*m_threadFunc)(void*);
  void* m_threadArg;
  bool m_error = true;
};

class NuSemaphore {
 public:
  NuSemaphore(int maxCount, int initialCount);
  // Signals once (releasing a waiter), then deletes the semaphore.
  virtual ~NuSemaphore();
  int signal();
  int wait(int timeout = 0);  // no time-out: the argument is not used
  int id() const { return m_semaphore; }

  NuSemaphore(const NuSemaphore&) = delete;
  NuSemaphore& operator=(const NuSemaphore&) = delete;

 private:
  s32 m_semaphore;
};

// Sleeps in milliseconds on a one-shot alarm; another thread may wake the sleeper early.
// The semaphore counts to 1: wake-ups before a sleep make that sleep return at once.
class NuSleeper {
 public:
  NuSleeper();
  virtual ~NuSleeper();
  // 1 after the alarm or an early wake-up; -1 when the alarm or the wait failed.
  int sleep(int milliseconds);
  int alarm();
  int reset();
  static void alarmCallback(int alarmId, u16 time, void* sleeper);

  // Milliseconds as horizontal-sync ticks, the alarm's unit (wraps above 4165 ms).
  static u16 ticks(int milliseconds);

  NuSleeper(const NuSleeper&) = delete;
  NuSleeper& operator=(const NuSleeper&) = delete;

 private:
  s32 m_threadID = -1;
  s32 m_alarmID = -1;
  s32 m_sleepSemaphore;
};

void Sleep(unsigned short milliseconds);

// ---------------------------------------------------------------------------------------
// Low-level file access

enum VM_OPENMODE : int {
  VM_OPENMODE_RDONLY = 0,
  VM_OPENMODE_WRONLY_TRUNCATE = 1,  // create or empty
  VM_OPENMODE_WRONLY_APPEND = 2,    // create or add at the end
};

enum VM_SEEKMODE : int {
  VM_SEEKMODE_BEGIN = 0,
  VM_SEEKMODE_CURRENT = 1,
  VM_SEEKMODE_END = 2,
};

// A file's size and time stamps (each 8 bytes: reserved, second, minute, hour, day,
// month, year as 16-bit little-endian).
class VmFileStat : public QeWorkObject {
 public:
  static const QeRuntimeClass classVmFileStat;
  const QeRuntimeClass* GetRuntimeClass() const override;
  VmFileStat() { clear(); }
  virtual ~VmFileStat() = default;
  void clear();

  s32 m_size;
  u8 m_ctime[8];
  u8 m_atime[8];
  u8 m_mtime[8];
};

// Opens, reads, writes, seeks and queries files by full device path through the
// platform library's lock-protected calls. No state of its own.
class VmFileBase : public QeWorkObject {
 public:
  static const QeRuntimeClass classVmFileBase;
  const QeRuntimeClass* GetRuntimeClass() const override;
  virtual ~VmFileBase() = default;

  int init();
  int uninit();
  int open(int* descriptor, const char* path, VM_OPENMODE mode);
  int close(int descriptor);
  int read(int descriptor, char* buffer, int length);
  int write(int descriptor, char* buffer, int length);
  int seek(int descriptor, int offset, VM_SEEKMODE origin);
  int getFileSize(const char* path);
  int remove(const char* path);
  int exists(const char* path);
  int getFileState(const char* path, VmFileStat* record);
  // Creates the directories above a file; 1, or -1 for a null path.
  int _createPath(const char* path);
};

// The file manager, its worker thread and the power-off watch.
#include "main/files/file_manager.h"
