// The request ring, the worker thread, READEX and its retries, the immediate path, the
// error queue, and recorded failures of queued requests.
#include <cstring>

#include "tests/main/files/file_manager_fixture.h"

namespace {

using fmtest::Fixture;

// Tests queued file requests from the bare ring up to the worker thread that serves them. The ring
// and error queue are checked alone first; after that a VmFileManager queues numbered reads, and
// the tests hold, starve or cancel the worker to fix the order of events. Memory callbacks receive
// only a size, so the gate, the trace and the memory counters are globals that a test must set
// before it queues a request. Buffers filled by queued reads hold their data only after finishAll
// or shutdown, and callbacks run on a different thread from the caller.
NuFileEvent event(VM_FILECOMMAND command, const char* path) {
  NuFileEvent e;
  e.m_fileCommand = command;
  std::strcpy(e.m_fileName, path);
  return e;
}

TEST(NuFileQueueTest, RingHoldsOneLessThanItsSizeAndKeepsTheRequestInProgress) {
  eetest::Scenario s;
  s.run([] {
    NuFileQueue q(4);
    NuFileEvent a = event(VM_FILECOMMAND_READ, "a"), b = event(VM_FILECOMMAND_READ, "b");
    NuFileEvent c = event(VM_FILECOMMAND_WRITE, "c"), d = event(VM_FILECOMMAND_READ, "d");
    EXPECT_EQ(q.addFileEvent(&a), 1);
    EXPECT_EQ(q.addFileEvent(&b), 1);
    EXPECT_EQ(q.addFileEvent(&c), 1);
    // One slot stays free so that a full ring can be told from an empty one.
    EXPECT_EQ(q.addFileEvent(&d), -1);  // 3 of 4 slots: full
    EXPECT_TRUE(q.isInQueue(&c));
    EXPECT_FALSE(q.isInQueue(&d));
    // A request matches by command and path together; the same path under another command is a
    // different request.
    NuFileEvent wrongCommand = event(VM_FILECOMMAND_READ, "c");
    EXPECT_FALSE(q.isInQueue(&wrongCommand));

    EXPECT_EQ(q.endNextEvent(), -1);  // nothing in progress
    EXPECT_STREQ(q.startNextEvent().m_fileName, "a");
    // While a request is in progress the ring hands out an empty event, not b.
    EXPECT_EQ(q.startNextEvent().m_fileCommand, VM_FILECOMMAND_NONE);  // one at a time
    // Cancelling returns the request to the front rather than dropping it, which is why a comes
    // out again.
    EXPECT_EQ(q.cancelNextEvent(), 1);
    EXPECT_STREQ(q.startNextEvent().m_fileName, "a");  // given out again

    // The request in progress survives, so whoever is serving a can still end it.
    EXPECT_EQ(q.clearRemainingEvents(), 1);
    EXPECT_EQ(q.contentNum(), 1);
    EXPECT_TRUE(q.isInQueue(&a));
    EXPECT_FALSE(q.isInQueue(&b));
    EXPECT_EQ(q.endNextEvent(), 1);
    EXPECT_FALSE(q.hasFileEvent());

    // Wraps around its end.
    for (int round = 0; round < 5; ++round) {
      // Ten additions over five rounds pass through four slots, so both ends of the ring wrap more
      // than once.
      EXPECT_EQ(q.addFileEvent(&b), 1);
      EXPECT_EQ(q.addFileEvent(&d), 1);
      EXPECT_STREQ(q.startNextEvent().m_fileName, "b");
      q.endNextEvent();
      EXPECT_STREQ(q.startNextEvent().m_fileName, "d");
      q.endNextEvent();
    }
    EXPECT_EQ(q.addFileEvent(&c), 1);
    EXPECT_EQ(q.clearRemainingEvents(), 1);  // nothing in progress: empties
    EXPECT_FALSE(q.hasFileEvent());
  });
}

TEST(NuErrorQueueTest, KeepsThirtyOneCodesAndCountsTheRest) {
  eetest::Scenario s;
  s.run([] {
    NuErrorQueue q;
    // Codes 1000 to 1030 fill the 31 places; the last 9 of the 40 are dropped and merely counted,
    // so the oldest errors are the ones kept.
    for (int i = 0; i < 40; ++i) q.addError(1000 + i);
    int n = 0;
    // Code 0 means that the queue is empty, so it cannot serve as an error code.
    for (int code; (code = q.getNextError()) != 0; ++n) EXPECT_EQ(code, 1000 + n);
    EXPECT_EQ(n, 31);
    EXPECT_EQ(q.takeDropped(), 9);
    // Taking the count resets it, so a second call reports nothing new.
    EXPECT_EQ(q.takeDropped(), 0);
    EXPECT_FALSE(q.hasError());
  });
}

// ---- The worker --------------------------------------------------------------------------

class FileThreadTest : public Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    std::vector<std::uint16_t> entries;
    // Number i becomes directory i / 10 and file i % 10, so number 12 is ROM/1/2.DAT and holds
    // "file12".
    for (int i = 0; i < 40; ++i) entries.push_back(datapack::numberTableEntry(i / 10, i % 10));
    putNumberSet(root_ + "/host0/data", entries, std::vector<std::uint8_t>(40, 1));
  }
  VmFileManager* start(int queueSize = 64) {
    return fmtest::startManager(VM_FILESYSMODE_NUMBER, VM_DISKMODE_HOST, "/data", queueSize);
  }
};

// The start values differ from what a served read leaves, and the zeroed 16 bytes keep the short
// test strings terminated.
struct ExResult {
  int calls = 0;
  int length = -9;
  int thread = -1;
  char data[16] = {};
};
char* takeBuffer(int size) { return static_cast<char*>(QeGetMem(static_cast<u32>(size), 0)); }
// Takes over the buffer and has to free it. On a failure it may get a null buffer or a negative
// length, so both are checked before copying.
void keepResult(char* buffer, int length, void* user) {
  auto* r = static_cast<ExResult*>(user);
  ++r->calls;
  r->length = length;
  // Records the calling thread, so that a test can show the callback did not run on its own.
  r->thread = GetThreadId();
  if (buffer && length > 0) std::memcpy(r->data, buffer, static_cast<std::size_t>(length));
  if (buffer) QeFreeMem(buffer);
}

TEST_F(FileThreadTest, QueuedReadsAndCallbackReadsAreServedByTheWorker) {
  run([&](eetest::Scenario&) {
    VmFileManager* fm = start();
    ASSERT_NE(fm, nullptr);
    char bufs[10][8] = {};
    // A result of 1 means queued, not read; the contents are checked after finishAll.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(fm->readFile(i, bufs[i], 8, 0), 1);
    EXPECT_TRUE(fm->isReadingFile(9));
    // Plain and callback reads are told apart: a queued plain read of 9 does not count as a
    // callback read, nor the reverse for 12.
    EXPECT_FALSE(fm->isReadingFileCB(9));
    ExResult whole, tail;
    EXPECT_EQ(fm->readFileCB(12, 0, 0, &whole, keepResult, takeBuffer), 1);
    // Offset 4 of "file13" leaves "13". Without an allocator the manager supplies the buffer,
    // which keepResult frees with the same QeFreeMem.
    EXPECT_EQ(fm->readFileCB(13, 4, 0, &tail, keepResult), 1);  // default memory
    EXPECT_TRUE(fm->isReadingFileCB(12));
    EXPECT_FALSE(fm->isReadingFile(12));
    EXPECT_EQ(fm->finishAll(), 1);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(std::string(bufs[i]), "file" + std::to_string(i));
    EXPECT_FALSE(fm->isReadingFile(9));
    EXPECT_EQ(whole.calls, 1);
    EXPECT_EQ(whole.length, 6);
    EXPECT_STREQ(whole.data, "file12");
    EXPECT_NE(whole.thread, GetThreadId());  // called on the worker
    EXPECT_EQ(tail.length, 2);
    EXPECT_STREQ(tail.data, "13");
    delete fm;
  });
}

TEST_F(FileThreadTest, AFullQueueHoldsTheCallerThenRefuses) {
  run([&](eetest::Scenario&) {
    VmFileManager* fm = start(4);  // holds 3
    ASSERT_NE(fm, nullptr);
    char bufs[12][8] = {};
    // With the worker running, the caller waits for room each time.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(fm->readFile(i, bufs[i], 8, 0), 1);
    EXPECT_EQ(fm->finishAll(), 1);
    EXPECT_STREQ(bufs[11], "file11");

    // With the worker held, the fourth waits 100 s and is refused.
    EXPECT_EQ(fm->fileThreadStop(), 1);
    char more[4][8] = {};
    // These fill the ring exactly, and the stopped worker cannot empty it.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(fm->readFile(20 + i, more[i], 8, 0), 1);
    u64 before = ee::millisecondTick();
    EXPECT_EQ(fm->readFile(23, more[3], 8, 0), -1);
    u64 waited = ee::millisecondTick() - before;
    // The wait of about 100,000 ms is checked with slack, because the clock and the retry steps
    // are coarse.
    EXPECT_GE(waited, 99000u);
    EXPECT_LE(waited, 102000u);
    EXPECT_EQ(fm->fileThreadResume(), 1);
    EXPECT_EQ(fm->finishAll(), 1);
    EXPECT_STREQ(more[2], "file22");
    // The refused read never entered the ring, so resuming the worker leaves its buffer untouched.
    EXPECT_STREQ(more[3], "");
    delete fm;
  });
}

TEST_F(FileThreadTest, ReadExRetriesSevenTimesThenDisposesOnTheNextFrame) {
  put(root_ + "/host0/data/ROM/0/0.DAT", "12345");
  // Static because the observer lambda captures nothing; it is reset separately so that a repeated
  // run starts from 0.
  static int stats;
  stats = 0;
  kvFileSetCallObserver([](const char* call, const char* path) {
    if (std::string(call) == "getstat" && std::string(path).find("ROM/0/0.DAT") != std::string::npos)
      ++stats;
  });
  run([&](eetest::Scenario&) {
    VmFileManager* fm = start();
    ASSERT_NE(fm, nullptr);
    ExResult r;
    // The file is 5 bytes long, so offset 5 leaves nothing to read and each attempt fails after
    // its stat call. That makes the number of stat calls the number of attempts.
    EXPECT_EQ(fm->readFileCB(0, 5, 0, &r, keepResult, takeBuffer), 1);  // offset = size
    EXPECT_EQ(fm->finishAll(), 1);
    EXPECT_EQ(stats, 7);
    EXPECT_EQ(r.calls, 0);  // no attempt got as far as a buffer
    EXPECT_TRUE(fmtest::disposed().empty());  // not before the frame's dispatch
    // The worker only queues the code; the disposer runs when this is called, on the calling
    // thread.
    fm->dispatchFileSystemError();
    EXPECT_EQ(fmtest::disposed(), std::vector<int>{2003});
    NuFileFailure f;
    // The failure record is separate from the fatal code: dispatching the error does not consume
    // it.
    EXPECT_EQ(fm->takeQueuedFailure(&f), 1);
    EXPECT_EQ(f.command, VM_FILECOMMAND_READEX);
    EXPECT_STREQ(f.path, "host0:/data/ROM/0/0.DAT");

    // A negative length fails too; a length of 0 reads the rest.
    EXPECT_EQ(fm->readFileCB(1, 0, -1, &r, keepResult, takeBuffer), 1);
    EXPECT_EQ(fm->finishAll(), 1);
    fm->dispatchFileSystemError();
    EXPECT_EQ(fmtest::disposed().size(), 2u);
    delete fm;
  });
  // Removed because the observer would otherwise stay installed for file calls made after the test
  // body.
  kvFileSetCallObserver(nullptr);
}

// A memory callback that blocks the worker until the test lets it go.
int g_gate = -1;
// Points at a local of the running test, so the test has to finish its requests before that vector
// goes away.
std::vector<std::string>* g_trace;
char* gatedBuffer(int size) {
  g_trace->push_back("cb-enter");
  WaitSema(g_gate);
  g_trace->push_back("cb-leave");
  return takeBuffer(size);
}

TEST_F(FileThreadTest, CancelAllKeepsOnlyTheRequestInProgress) {
  std::vector<std::string> trace;
  g_trace = &trace;
  run([&](eetest::Scenario&) {
    VmFileManager* fm = start();
    ASSERT_NE(fm, nullptr);
    // The count starts at 0, so the first WaitSema blocks until the test signals.
    g_gate = eetest::newSema(0, 1);
    ExResult r;
    char bufs[3][8] = {};
    EXPECT_EQ(fm->readFileCB(0, 0, 0, &r, keepResult, gatedBuffer), 1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(fm->readFile(1 + i, bufs[i], 8, 0), 1);
    Sleep(16);  // the worker takes the READEX and stops in its callback
    ASSERT_EQ(trace, std::vector<std::string>{"cb-enter"});
    // Returns while the worker is still blocked in its callback: number 0 stays, and reads 1 to 3
    // are dropped.
    EXPECT_EQ(fm->cancelAll(), 1);
    EXPECT_TRUE(fm->isReadingFileCB(0));
    EXPECT_FALSE(fm->isReadingFile(1));
    // The signal must come before finishAll, which would otherwise wait for a request that cannot
    // end.
    SignalSema(g_gate);
    EXPECT_EQ(fm->finishAll(), 1);
    EXPECT_EQ(r.calls, 1);
    EXPECT_STREQ(r.data, "file0");
    // Empty buffers show that the cancelled reads were dropped and not just postponed.
    for (auto& b : bufs) EXPECT_STREQ(b, "");
    DeleteSema(g_gate);
    delete fm;
  });
}

TEST_F(FileThreadTest, AnImmediateRequestWaitsForTheWorkersRequest) {
  std::vector<std::string> trace;
  g_trace = &trace;
  run([&](eetest::Scenario& s) {
    VmFileManager* fm = start();
    ASSERT_NE(fm, nullptr);
    g_gate = eetest::newSema(0, 1);
    ExResult r;
    EXPECT_EQ(fm->readFileCB(0, 0, 0, &r, keepResult, gatedBuffer), 1);
    Sleep(16);
    // Runs only when both the worker and the main thread are blocked.
    s.spawn(5, [&] {
      trace.push_back("release");
      SignalSema(g_gate);
    });
    char buf[8] = {};
    EXPECT_EQ(fm->readFileNow(1, buf, 8, 0), 5);
    trace.push_back("now-done");
    // "release" appears only because readFileNow blocked the main thread, and "now-done" comes
    // last because number 0 had to finish before number 1 was read.
    EXPECT_EQ(trace, (std::vector<std::string>{"cb-enter", "release", "cb-leave", "now-done"}));
    EXPECT_EQ(r.calls, 1);
    DeleteSema(g_gate);
    delete fm;
  });
}

int g_memoryAfter = 0;
int g_memoryAsked = 0;
// Refuses the first g_memoryAfter requests: with 5, the sixth is the first to get memory.
char* scarceMemory(int size) {
  ++g_memoryAsked;
  return g_memoryAsked > g_memoryAfter ? takeBuffer(size) : nullptr;
}

TEST_F(FileThreadTest, AReadExWaitingForMemoryBlocksTheQueueUntilMemoryComes) {
  run([&](eetest::Scenario&) {
    VmFileManager* fm = start();
    ASSERT_NE(fm, nullptr);
    g_memoryAsked = 0;
    g_memoryAfter = 5;
    ExResult r;
    char buf[8] = {};
    EXPECT_EQ(fm->readFileCB(0, 0, 0, &r, keepResult, scarceMemory), 1);
    // Needs no allocation of its own, yet has to wait behind the starved request because the ring
    // keeps its order.
    EXPECT_EQ(fm->readFile(1, buf, 8, 0), 1);
    // The main thread keeps running its frames meanwhile.
    for (int frame = 0; frame < 3; ++frame) Sleep(16);
    EXPECT_TRUE(fm->isReadingFile(1));
    EXPECT_EQ(r.calls, 0);
    // The bound of ten more frames turns a stuck queue into a failed check instead of an endless
    // loop.
    for (int frame = 0; frame < 10 && fm->isReadingFile(1); ++frame) Sleep(16);
    EXPECT_EQ(r.calls, 1);
    EXPECT_STREQ(r.data, "file0");
    EXPECT_STREQ(buf, "file1");
    // Waiting for memory is not a failure, so the refused allocations leave no record.
    EXPECT_EQ(fm->queuedFailureTotal(), 0);
    delete fm;
  });
}

TEST_F(FileThreadTest, FinishAllDoesNotDeadlockOnAReadExStarvedOfMemory) {
  run([&](eetest::Scenario&) {
    VmFileManager* fm = start();
    ASSERT_NE(fm, nullptr);
    g_memoryAsked = 0;
    g_memoryAfter = 1 << 30;  // never
    ExResult r;
    char buf[8] = {};
    EXPECT_EQ(fm->readFileCB(0, 0, 0, &r, keepResult, scarceMemory), 1);
    EXPECT_EQ(fm->readFile(1, buf, 8, 0), 1);
    // finishAll has to give up on the starved request, tell its callback, and go on to serve the
    // read behind it.
    EXPECT_EQ(fm->finishAll(), 1);
    EXPECT_EQ(r.calls, 1);
    EXPECT_EQ(r.length, -1);  // told of the failure
    EXPECT_STREQ(buf, "file1");
    NuFileFailure f;
    EXPECT_EQ(fm->takeQueuedFailure(&f), 1);
    EXPECT_EQ(f.command, VM_FILECOMMAND_READEX);
    // Shutdown with another starved request queued ends too.
    EXPECT_EQ(fm->readFileCB(0, 0, 0, &r, keepResult, scarceMemory), 1);
    // The second callback runs during this delete, so r has to outlive the manager.
    delete fm;
    EXPECT_EQ(r.calls, 2);
  });
}

TEST_F(FileThreadTest, FailedQueuedRequestsAreRecordedForTheirOwner) {
  run([&](eetest::Scenario&) {
    VmFileManager* fm = start();
    ASSERT_NE(fm, nullptr);
    char data[] = "x";
    char buf[4];
    // The fault hits the open of w.dat and is spent before ok.dat is opened, so a single write
    // fails.
    console::io::injectFault({console::io::Call::open, "host0", 0, 2, -SCE_EACCES});
    // Queuing succeeds although the write will fail; the caller learns of it only through the
    // failure record.
    EXPECT_EQ(fm->writeSysFile("w.dat", data, 1, VM_WRITEMODE_TRUNCATE), 1);
    EXPECT_EQ(fm->readSysFile("none.dat", buf, 4, 0), 1);
    EXPECT_EQ(fm->writeSysFile("ok.dat", data, 1, VM_WRITEMODE_TRUNCATE), 1);
    EXPECT_EQ(fm->finishAll(), 1);
    EXPECT_EQ(fm->queuedFailureTotal(), 2);
    NuFileFailure f;
    // Records come out oldest first, and 0 says that none is left.
    EXPECT_EQ(fm->takeQueuedFailure(&f), 1);
    EXPECT_EQ(f.command, VM_FILECOMMAND_WRITE);
    EXPECT_STREQ(f.path, "host0:/data/image/tzvm/w.dat");
    EXPECT_EQ(fm->takeQueuedFailure(&f), 1);
    EXPECT_EQ(f.command, VM_FILECOMMAND_READ);
    EXPECT_STREQ(f.path, "host0:/data/image/tzvm/none.dat");
    EXPECT_EQ(fm->takeQueuedFailure(&f), 0);
    EXPECT_TRUE(fmtest::disposed().empty());
    delete fm;
  });
  EXPECT_EQ(get(root_ + "/host0/data/image/tzvm/ok.dat"), "x");
}

TEST_F(FileThreadTest, ShutdownServesWhatIsStillQueued) {
  // Declared outside run so that the contents can be checked after the manager and the kernel are
  // gone.
  char bufs[5][8] = {};
  run([&](eetest::Scenario&) {
    VmFileManager* fm = start();
    ASSERT_NE(fm, nullptr);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(fm->readFile(30 + i, bufs[i], 8, 0), 1);
    // No finishAll comes first: shutdown itself has to serve the five reads before the worker
    // ends.
    EXPECT_EQ(fm->fileSystemUninit(), 1);
    delete fm;
  });
  EXPECT_STREQ(bufs[4], "file34");
}

}  // namespace
