// The file worker thread: the request ring, the error queue, the worker's loop and the
// immediate path that runs a request on the caller's thread while the worker is held.
#include <cstring>
#include <new>

#include "main/files/files.h"
#include "main/platform/sys/sys.h"

namespace {

// On this kernel a lower number is the more urgent priority, so a working worker (1) outranks an
// idle one (2).
constexpr int kWorkerIdlePriority = 2;
constexpr int kWorkerBusyPriority = 1;
constexpr int kWorkerStackSize = 8192;
constexpr int kWaitStepMs = 1000;
// Counted in steps of kWaitStepMs, so 100000 / 1000 gives 100 waits before addFileEvent gives up.
constexpr int kQueueFullGiveUpMs = 100000;
constexpr int kReadExAttempts = 7;  // the first attempt and six repeats
// A READEX that found no memory lets the main thread run (it is the one that frees
// memory) for about a frame before the worker asks again.
constexpr int kNoMemoryPauseMs = 16;

// One static stack, so just one manager's worker can run at a time. It must outlive the thread,
// and it is aligned to 16 bytes as the kernel asks of a thread stack.
alignas(16) u8 s_workerStack[kWorkerStackSize];

int selfPriority(int priority) { return ChangeThreadPriority(GetThreadId(), priority); }

}  // namespace

// ---- NuFileQueue -------------------------------------------------------------------------

// The worker and the main thread share one core and change places only inside kernel calls,
// so what a request wrote is in place once the main thread sees the request end.

NuFileQueue::NuFileQueue(int entryNum)
    : m_eventQueue(new (std::nothrow) NuFileEvent[entryNum > 1 ? entryNum : 2]),
      m_entryNum(entryNum > 1 ? entryNum : 2) {}

NuFileQueue::~NuFileQueue() { delete[] m_eventQueue; }

int NuFileQueue::contentNum() {
  m_queueSemaphore.wait();
  int n = m_contentNum;
  m_queueSemaphore.signal();
  return n;
}

// The record is copied, so the caller may reuse its own at once; the data behind its pointers must
// stay valid until the request has been carried out.
int NuFileQueue::addFileEvent(const NuFileEvent* event) {
  if (!event || !m_eventQueue) return -1;
  m_queueSemaphore.wait();
  // One slot is kept free: a ring of 8 takes 7 requests, and the smallest ring of 2 takes one.
  if (m_contentNum + 1 >= m_entryNum) {
    m_queueSemaphore.signal();
    return -1;
  }
  m_eventQueue[m_tail] = *event;
  // Terminates the copy whatever the caller left in the name, since isInQueue and the file calls
  // read it as a C string.
  m_eventQueue[m_tail].m_fileName[sizeof event->m_fileName - 1] = 0;
  m_tail = (m_tail + 1) % m_entryNum;
  ++m_contentNum;
  m_queueSemaphore.signal();
  return 1;
}

// Hands out a copy of the head and marks it in progress, but leaves it in the ring. When the ring
// is empty or the head is already taken, the caller gets an untouched record and must ask
// headInProgress to tell the difference.
NuFileEvent NuFileQueue::startNextEvent() {
  NuFileEvent out;
  m_queueSemaphore.wait();
  if (m_contentNum > 0 && !m_inProgress) {
    m_inProgress = true;
    out = m_eventQueue[m_head];
  }
  m_queueSemaphore.signal();
  return out;
}

bool NuFileQueue::headInProgress(NuFileEvent* out) {
  m_queueSemaphore.wait();
  bool r = m_inProgress && m_contentNum > 0;
  if (r && out) *out = m_eventQueue[m_head];
  m_queueSemaphore.signal();
  return r;
}

// The count drops here and not in startNextEvent, so hasFileEvent stays true while a request is
// being carried out. The loops that wait for an empty queue depend on that.
int NuFileQueue::endNextEvent() {
  m_queueSemaphore.wait();
  if (!m_inProgress) {
    m_queueSemaphore.signal();
    return -1;
  }
  m_eventQueue[m_head].clear();
  m_inProgress = false;
  m_head = (m_head + 1) % m_entryNum;
  --m_contentNum;
  m_queueSemaphore.signal();
  return 1;
}

// Undoes startNextEvent: the head and the count stay as they are, so the next startNextEvent
// returns the same request again.
int NuFileQueue::cancelNextEvent() {
  m_queueSemaphore.wait();
  int r = m_inProgress ? 1 : -1;
  m_inProgress = false;
  m_queueSemaphore.signal();
  return r;
}

int NuFileQueue::clearRemainingEvents() {
  m_queueSemaphore.wait();
  // Walk back from the newest request; the one in progress (always the head) stays.
  while (m_contentNum > (m_inProgress ? 1 : 0)) {
    // Adding m_entryNum first keeps the step back from going negative: in a ring of 8, tail 0
    // becomes (0 + 7) % 8 = 7.
    m_tail = (m_tail + m_entryNum - 1) % m_entryNum;
    m_eventQueue[m_tail].clear();
    --m_contentNum;
  }
  m_queueSemaphore.signal();
  return 1;
}

// Two requests match on command and file name alone; offset, length and buffers are not compared.
// The request in progress is still in the ring and counts too.
bool NuFileQueue::isInQueue(const NuFileEvent* event) {
  if (!event) return false;
  m_queueSemaphore.wait();
  bool found = false;
  for (int i = 0, slot = m_head; i < m_contentNum; ++i, slot = (slot + 1) % m_entryNum) {
    const NuFileEvent& e = m_eventQueue[slot];
    if (e.m_fileCommand == event->m_fileCommand &&
        std::strcmp(e.m_fileName, event->m_fileName) == 0) {
      found = true;
      break;
    }
  }
  m_queueSemaphore.signal();
  return found;
}

bool NuFileQueue::hasFileEvent() { return contentNum() > 0; }

// ---- NuErrorQueue ------------------------------------------------------------------------

int NuErrorQueue::addError(int code) {
  m_errorSemaphore.wait();
  int r = 1;
  // When full, the older codes are kept and the new one is merely counted in m_dropped, for
  // handleErrors to report.
  if (m_errorNum + 1 < kSize) {
    m_errorQueue[m_tail] = code;
    m_tail = (m_tail + 1) % kSize;
    ++m_errorNum;
  } else {
    ++m_dropped;
    r = -1;
  }
  m_errorSemaphore.signal();
  return r;
}

bool NuErrorQueue::hasError() {
  m_errorSemaphore.wait();
  bool r = m_errorNum > 0;
  m_errorSemaphore.signal();
  return r;
}

int NuErrorQueue::getNextError() {
  m_errorSemaphore.wait();
  // An empty queue also yields 0, so callers ask hasError first.
  int code = 0;
  if (m_errorNum > 0) {
    code = m_errorQueue[m_head];
    m_head = (m_head + 1) % kSize;
    --m_errorNum;
  }
  m_errorSemaphore.signal();
  return code;
}

// Reads and zeroes under one hold of the semaphore, so an error dropped meanwhile is counted
// either now or next time.
int NuErrorQueue::takeDropped() {
  m_errorSemaphore.wait();
  int n = m_dropped;
  m_dropped = 0;
  m_errorSemaphore.signal();
  return n;
}

// ---- NuFileThreadSync --------------------------------------------------------------------

NuFileThreadSync::NuFileThreadSync(int queueSize)
    : m_fileQueue(new (std::nothrow) NuFileQueue(queueSize)),
      m_errorQueue(new (std::nothrow) NuErrorQueue),
      m_fileThreadSleeper(new (std::nothrow) NuSleeper),
      m_mainThreadSleeper(new (std::nothrow) NuSleeper),
      m_threadSemaphore(new (std::nothrow) NuSemaphore(1, 1)) {}

NuFileThreadSync::~NuFileThreadSync() {
  delete m_errorQueue;
  delete m_fileQueue;
  delete m_threadSemaphore;
  delete m_fileThreadSleeper;
  delete m_mainThreadSleeper;
}

int NuFileThreadSync::fileAwake() { return m_fileThreadSleeper->alarm() < 0 ? -1 : 1; }
int NuFileThreadSync::fileSleep(int ms) { return m_fileThreadSleeper->sleep(ms) < 0 ? -1 : 1; }
int NuFileThreadSync::mainAwake() { return m_mainThreadSleeper->alarm() < 0 ? -1 : 1; }
int NuFileThreadSync::mainSleep(int ms) { return m_mainThreadSleeper->sleep(ms) < 0 ? -1 : 1; }
// Takes the same semaphore the worker holds while it carries out a request. The call therefore
// returns once the running request has ended, and the next one waits until resume. It counts to 1:
// a second pause before resume blocks.
int NuFileThreadSync::pause() { return threadSemaWait(); }
int NuFileThreadSync::resume() { return threadSemaSignal(); }
int NuFileThreadSync::threadSemaWait() { return m_threadSemaphore->wait() < 0 ? -1 : 1; }
int NuFileThreadSync::threadSemaSignal() { return m_threadSemaphore->signal() < 0 ? -1 : 1; }
int NuFileThreadSync::end() { return m_fileThreadSleeper->reset() < 0 ? -1 : 1; }

void NuFileThreadSync::recordFailure(const NuFileEvent& event, int result) {
  // In a full log this lands on the oldest entry: with size 8, head 3 and 8 entries, (3 + 8) % 8 =
  // 3. The slot has to be worked out before the head moves on.
  int slot = (m_failureHead + m_failureNum) % kFailureLogSize;
  if (m_failureNum == kFailureLogSize) {
    m_failureHead = (m_failureHead + 1) % kFailureLogSize;  // the oldest gives way
  } else {
    ++m_failureNum;
  }
  NuFileFailure& f = m_failures[slot];
  f.command = event.m_fileCommand;
  // Copies as many bytes as f.path holds, so m_fileName must be at least that long.
  std::memcpy(f.path, event.m_fileName, sizeof f.path);
  f.path[sizeof f.path - 1] = 0;
  f.result = result;
  // Counts overwritten failures as well and is not lowered by takeFailure.
  ++m_failureTotal;
}

int NuFileThreadSync::takeFailure(NuFileFailure* out) {
  // Returns 0 when the log is empty; a null out still discards the oldest entry.
  if (m_failureNum == 0) return 0;
  if (out) *out = m_failures[m_failureHead];
  m_failureHead = (m_failureHead + 1) % kFailureLogSize;
  --m_failureNum;
  return 1;
}

// ---- NuFileThreadManager -----------------------------------------------------------------

VmFileBase NuFileThreadManager::m_fileBase;

const QeRuntimeClass NuFileThreadManager::classNuFileThreadManager = {
    "NuFileThreadManager", sizeof(NuFileThreadManager), &QeWorkObject::classQeWorkObject};
const QeRuntimeClass* NuFileThreadManager::GetRuntimeClass() const {
  return &classNuFileThreadManager;
}

NuFileThreadManager::~NuFileThreadManager() { uninit(); }

int NuFileThreadManager::init(int queueSize) {
  m_threadSync = new (std::nothrow) NuFileThreadSync(queueSize);
  // All or nothing: the code below uses the five shared objects without null checks, so one failed
  // allocation discards the whole set.
  if (m_threadSync && (!m_threadSync->m_fileQueue || !m_threadSync->m_errorQueue ||
                       !m_threadSync->m_fileThreadSleeper ||
                       !m_threadSync->m_mainThreadSleeper || !m_threadSync->m_threadSemaphore)) {
    delete m_threadSync;
    m_threadSync = nullptr;
  }
  m_fileThread = new NuThread(&threadControlFunction, m_threadSync);
  // A failed init leaves what it made in place for uninit to delete.
  if (!m_threadSync || !m_fileThread) return -1;
  // Must come before run, since the worker may use m_fileBase as soon as it starts.
  m_fileBase.init();
  if (m_fileThread->run(s_workerStack, kWorkerStackSize, kWorkerIdlePriority) < 0) return -1;
  return 1;
}

int NuFileThreadManager::uninit() {
  int result = 1;
  if (m_fileThread && m_threadSync && !m_fileThread->hasError()) {
    NuFileEvent exitEvent;
    exitEvent.m_fileCommand = VM_FILECOMMAND_EXIT;
    // This has to precede setting m_drainMemoryWaits, because addFileEvent clears the flag on its
    // way out. With the flag off, a READEX short of memory would be retried at the head and the
    // EXIT behind it never reached.
    addFileEvent(&exitEvent);
    // Everything queued before the EXIT is served; a READEX starved of memory fails.
    m_threadSync->m_drainMemoryWaits = true;
    while (m_threadSync->m_fileQueue->hasFileEvent()) {
      m_threadSync->fileAwake();
      if (m_threadSync->mainSleep(kWaitStepMs) < 0) {
        result = -1;
        break;
      }
    }
    // The worker ends itself right after leaving the queue; let it get there.
    ThreadParam status;
    // The queue empties before the thread has really ended, and the thread object and its stack
    // may be given up only after that. The number of polls is bounded.
    for (int i = 0; result == 1 && i < 1000; ++i) {
      if (ReferThreadStatus(m_fileThread->getID(), &status) < 0 ||
          status.status == THS_DORMANT)
        break;
      kvDelayThread(16);
    }
  }
  if (result < 0) return -1;  // the worker may still use the shared objects: keep them
  // A second call finds both pointers null and returns 1, so the destructor may follow an explicit
  // uninit.
  if (m_fileThread || m_threadSync) {
    delete m_fileThread;
    m_fileThread = nullptr;
    delete m_threadSync;
    m_threadSync = nullptr;
    m_fileBase.uninit();
  }
  return result;
}

int NuFileThreadManager::addFileEvent(const NuFileEvent* event) {
  if (!m_threadSync) return -1;
  NuFileThreadSync* s = m_threadSync;
  int waited = 0;
  while (s->m_fileQueue->addFileEvent(event) < 0) {
    // The main thread waits here, so a READEX waiting for memory could never get it.
    s->m_drainMemoryWaits = true;
    if (waited >= kQueueFullGiveUpMs || s->fileAwake() < 0 || s->mainSleep(kWaitStepMs) < 0) {
      s->m_drainMemoryWaits = false;
      return -1;
    }
    // Adds a full step even if the worker's wake-up cut the sleep short, so the limit is a number
    // of rounds, not measured time.
    waited += kWaitStepMs;
  }
  s->m_drainMemoryWaits = false;
  return s->fileAwake() < 0 ? -1 : 1;
}

bool NuFileThreadManager::checkFileEvent(const NuFileEvent* event) {
  if (!m_threadSync) return false;
  return m_threadSync->m_fileQueue->isInQueue(event);
}

// Runs the request on the caller's thread, ahead of all that is queued. Must not be called between
// pauseFileThread and resumeFileThread by the pausing thread, as the semaphore is already taken.
// Failures come back as -1 and enter neither the error queue nor the failure log; a READEX without
// memory is not retried.
int NuFileThreadManager::doEventNow(const NuFileEvent* event) {
  // EXIT ends the thread that carries it out: only the worker may meet it.
  if (!m_threadSync || !event || event->m_fileCommand == VM_FILECOMMAND_EXIT) return -1;
  if (m_threadSync->threadSemaWait() < 0) return -1;
  NuFileEvent copy = *event;
  int r = handleFileEvent(&copy);
  if (m_threadSync->threadSemaSignal() < 0) return -1;
  return r < 0 ? -1 : r;
}

// A READEX waiting for memory is not marked in progress, so it is removed too. Nothing here calls
// the result callbacks of removed requests.
int NuFileThreadManager::cancelAllEvents() {
  if (!m_threadSync) return -1;
  return m_threadSync->m_fileQueue->clearRemainingEvents();
}

// Blocks until the queue is empty, the request in progress included. With the drain flag set, a
// READEX that finds no memory fails instead of holding up the rest.
int NuFileThreadManager::doAllEvents() {
  if (!m_threadSync) return -1;
  NuFileThreadSync* s = m_threadSync;
  int result = 1;
  s->m_drainMemoryWaits = true;
  while (s->m_fileQueue->hasFileEvent()) {
    if (s->fileAwake() < 0 || s->mainSleep(kWaitStepMs) < 0) {
      result = -1;
      break;
    }
  }
  s->m_drainMemoryWaits = false;
  return result;
}

int NuFileThreadManager::pauseFileThread() {
  return m_threadSync ? m_threadSync->pause() : -1;
}

int NuFileThreadManager::resumeFileThread() {
  return m_threadSync ? m_threadSync->resume() : -1;
}

void NuFileThreadManager::handleErrors() {
  if (!m_threadSync) return;
  NuErrorQueue* q = m_threadSync->m_errorQueue;
  while (q->hasError()) VmFileErrDispose(q->getNextError());
  // Taking the count also zeroes it, so a lost error is reported once.
  if (int lost = q->takeDropped(); lost > 0)
    QeMessage("File error queue overflowed: %d error(s) lost.\n", lost);
}

int NuFileThreadManager::takeFailure(NuFileFailure* out) {
  return m_threadSync ? m_threadSync->takeFailure(out) : 0;
}

int NuFileThreadManager::failureTotal() const {
  return m_threadSync ? m_threadSync->m_failureTotal : 0;
}

// ---- Carrying out a request --------------------------------------------------------------

namespace {

VmFileBase& base() { return NuFileThreadManager::m_fileBase; }

// Returns the bytes read, which may be fewer than asked for near the end of the file. A failed
// close fails the request even though the buffer has been filled.
int doRead(NuFileEvent* e) {
  if (!e->m_pBuffer || e->m_bufferLen < 0) return -1;
  int fd;
  if (base().open(&fd, e->m_fileName, VM_OPENMODE_RDONLY) < 0) return -1;
  if (e->m_offset > 0 && base().seek(fd, e->m_offset, VM_SEEKMODE_BEGIN) < 0) {
    base().close(fd);
    return -1;
  }
  int n = base().read(fd, static_cast<char*>(e->m_pBuffer), e->m_bufferLen);
  if (n < 0) {
    base().close(fd);
    return -1;
  }
  if (base().close(fd) < 0) return -1;
  return n;
}

// One READEX attempt: bytes read, -1 failure, -2 no memory.
int readExAttempt(NuFileEvent* e) {
  if (!e->m_memoryCallback || !e->m_resultCallback) return -1;
  int size = base().getFileSize(e->m_fileName);
  if (size < 0) return -1;
  int fd;
  if (base().open(&fd, e->m_fileName, VM_OPENMODE_RDONLY) < 0) return -1;
  int remain = size;
  if (e->m_offset > 0) {
    // An offset equal to the size is refused, while an empty file at offset 0 goes on with length
    // 0.
    if (e->m_offset >= size || base().seek(fd, e->m_offset, VM_SEEKMODE_BEGIN) < 0) {
      base().close(fd);
      return -1;
    }
    remain = size - e->m_offset;
  }
  if (e->m_bufferLen < 0) {
    base().close(fd);
    return -1;
  }
  // A length of 0 means the rest of the file. For size 1000 and offset 300, remain is 700: a
  // length of 500 reads 500, while 0 or 900 reads 700.
  int length = (e->m_bufferLen > 0 && e->m_bufferLen < remain) ? e->m_bufferLen : remain;
  // From here the buffer belongs to the callbacks: m_resultCallback receives it on failure too,
  // with -1, and must deal with it there.
  char* buffer = e->m_memoryCallback(length);
  if (!buffer) {
    // Closed before reporting no memory, so no descriptor stays open while the request waits for
    // its next try.
    base().close(fd);
    return -2;
  }
  int n = base().read(fd, buffer, length);
  if (n < 0) {
    base().close(fd);
    e->m_resultCallback(buffer, -1, e->m_userData);
    return -1;
  }
  if (base().close(fd) < 0) {
    e->m_resultCallback(buffer, -1, e->m_userData);
    return -1;
  }
  e->m_resultCallback(buffer, n, e->m_userData);
  return n;
}

// Gives the byte count if the first attempt works, 1 if a repeat does, -2 after seven failures and
// -3 for no memory. Each attempt asks for a new buffer, so the result callback may see several -1
// results before a good one.
int doReadEx(NuFileEvent* e) {
  int r = readExAttempt(e);
  if (r >= 0) return r;
  if (r == -2) return -3;
  for (int i = 1; i < kReadExAttempts; ++i) {
    r = readExAttempt(e);
    if (r >= 0) return 1;
    if (r == -2) return -3;
  }
  return -2;
}

int doWrite(NuFileEvent* e) {
  // A null buffer is accepted with length 0, which lets a request create or empty a file.
  if (!e->m_pBuffer && e->m_bufferLen != 0) return -1;
  if (e->m_bufferLen < 0) return -1;
  int fd;
  if (base().open(&fd, e->m_fileName, e->m_writeMode) < 0) return -1;
  int n = base().write(fd, static_cast<char*>(e->m_pBuffer), e->m_bufferLen);
  // Closes before looking at the write's result, so the descriptor is released on failure too. A
  // short write counts as a failure.
  int c = base().close(fd);
  if (n < 0 || n != e->m_bufferLen || c < 0) return -1;
  return 1;
}

}  // namespace

int NuFileThreadManager::handleFileEvent(NuFileEvent* e) {
  switch (e->m_fileCommand) {
    case VM_FILECOMMAND_READ:
      return doRead(e);
    case VM_FILECOMMAND_READEX:
      return doReadEx(e);
    case VM_FILECOMMAND_WRITE:
      return doWrite(e);
    case VM_FILECOMMAND_GETSIZE:
      return base().getFileSize(e->m_fileName);
    case VM_FILECOMMAND_GETSTAT:
      if (!e->m_pBuffer) return -1;
      // m_pBuffer must point to a VmFileStat; the cast checks nothing.
      return base().getFileState(e->m_fileName, static_cast<VmFileStat*>(e->m_pBuffer));
    case VM_FILECOMMAND_REMOVE: {
      int r = base().remove(e->m_fileName);
      return r < 0 ? -1 : r;
    }
    case VM_FILECOMMAND_EXISTS: {
      int r = base().exists(e->m_fileName);
      return r < 0 ? -1 : r;
    }
    // exitSelf does not return, so control never falls into the default case.
    case VM_FILECOMMAND_EXIT:
      NuThread::exitSelf();
    default:
      return 1;
  }
}

void* NuFileThreadManager::threadControlFunction(void* arg) {
  auto* s = static_cast<NuFileThreadSync*>(arg);
  NuFileQueue* q = s->m_fileQueue;
  for (;;) {
    if (!q->hasFileEvent()) {
      selfPriority(kWorkerIdlePriority);
      // A wake-up sent after the queue check is kept by the sleeper's semaphore, so this sleep
      // then returns at once and the new request is not left waiting.
      s->fileSleep(kWaitStepMs);
      continue;
    }
    selfPriority(kWorkerBusyPriority);
    NuFileEvent e = q->startNextEvent();
    // Handled before the thread semaphore, so a pause does not hold it back. The request must
    // leave the queue before mainAwake, because uninit waits for the queue to be empty.
    if (e.m_fileCommand == VM_FILECOMMAND_EXIT) {
      q->endNextEvent();
      s->end();
      s->mainAwake();
      NuThread::exitSelf();
    }
    // The queue may have been cleared between hasFileEvent and startNextEvent; then nothing was
    // started and nothing may be ended.
    if (e.m_fileCommand == VM_FILECOMMAND_NONE && !q->headInProgress(nullptr)) continue;

    s->threadSemaWait();
    int r = handleFileEvent(&e);
    s->threadSemaSignal();
    // The code goes through the queue so that handleErrors can deal with it on its caller's
    // thread.
    if (r == -2) {
      s->m_errorQueue->addError(kVmFileErrorCode);
      s->recordFailure(e, r);
    }
    if (r == -3) {
      // The callback can be called unchecked: -3 arises after readExAttempt has found both
      // callbacks set.
      if (s->m_drainMemoryWaits) {
        // The main thread is waiting for the queue: memory cannot come, so give up.
        e.m_resultCallback(nullptr, -1, e.m_userData);
        s->recordFailure(e, -1);
        q->endNextEvent();
      } else {
        // Stays at the head; let the main thread run to free memory meanwhile.
        q->cancelNextEvent();
        selfPriority(kWorkerIdlePriority);
        s->fileSleep(kNoMemoryPauseMs);
        // Skips mainAwake, since the request has not ended.
        continue;
      }
    } else {
      // A result of -2 was already recorded above.
      if (r < 0 && r != -2) s->recordFailure(e, r);
      q->endNextEvent();
    }
    // Lets a main thread waiting for room or for an empty queue check again after each finished
    // request.
    s->mainAwake();
  }
  return nullptr;
}
