#include <cstring>
#include <random>
#include <vector>

#include "tests/main/core/core_fixture.h"

namespace {

using namespace coretest;

void resetHeaps() {
  QeDataMcb::SysInit(ee::ptr<u8>(kDataBase, kDataSize + 16), kDataSize);
  QeElemMcb::SysInit(ee::ptr<u8>(kElemBase, kElemSize + 16), kElemSize);
  QeElemMcb::BookMarkLastFreeArea();
}

TEST(Heap, SysInitLaysOutOneFreeBlockAndAnEndMarker) {
  runCore([] {
    QeMcbHeader* h = QeDataMcb::head;
    QeMcbHeader* t = QeDataMcb::tail;
    EXPECT_EQ(dataOff(h), 0u);
    EXPECT_EQ(dataOff(t), kDataSize);
    EXPECT_FALSE(h->owner());
    EXPECT_EQ(h->GetSize(), kDataSize - 16);
    EXPECT_TRUE(t->owner());
    EXPECT_EQ(t->GetSize(), 0u);
    EXPECT_EQ(t->callAddr(), 0u);
    EXPECT_EQ(t->prev(), h);
    // A fresh element heap's bookmark is its end marker.
    EXPECT_EQ(QeElemMcb::BookMark(), QeElemMcb::tail);
    // A size that is no multiple of 16 is truncated.
    QeDataMcb::SysInit(ee::ptr<u8>(kDataBase, kDataSize + 16), kDataSize + 7);
    EXPECT_EQ(dataOff(QeDataMcb::tail), kDataSize);
  });
}

TEST(Heap, ConsoleLayout) {
  runCore(
      [] {
        EXPECT_EQ(ee::addr(QeDataMcb::head), kQeProgramImageEnd);
        EXPECT_EQ(ee::addr(QeDataMcb::tail), kQeProgramImageEnd + 20381680u);
        EXPECT_EQ(ee::addr(QeElemMcb::head), kQeProgramImageEnd + 20381696u);
        EXPECT_EQ(ee::addr(QeElemMcb::tail), 0x2000000u - 0xC000u);
        EXPECT_EQ(QeElemMcb::BookMark(), QeElemMcb::tail);
        // The data heap's first body is the start of the heap's memory plus 16.
        void* p = QeGetMem(64, MEM_UPPER);
        EXPECT_EQ(ee::addr(p), kQeProgramImageEnd + 16);
        expectHeapsSound();
      },
      false);
}

TEST(Heap, PlacementByModeAndSize) {
  struct Case {
    int mode;
    u32 size;
    bool data;       // data heap, else element heap
    u32 offset;      // header offset from the heap's base
    u32 body;        // usable size
  };
  const Case cases[] = {
      {MEM_UPPER, 32, true, 0x0, 32},
      {MEM_TEMP, 1, true, 0x0, 16},
      {MEM_UPPER, 0, true, 0x0, 16},
      {MEM_LOWER, 32, true, kDataSize - 48, 32},
      {MEM_LOWER, 17, true, kDataSize - 48, 32},
      {MEM_ELEM, 0, false, kElemSize - 32, 16},
      {MEM_WORK, 16, false, kElemSize - 32, 16},
      {MEM_EXTEND, 48, false, kElemSize - 64, 48},
      {6, 1, false, kElemSize - 32, 16},
      {-1, 17, false, kElemSize - 48, 32},
      {1000, 100, false, kElemSize - 128, 112},
  };
  runCore([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "mode " << c.mode << " size " << c.size);
      resetHeaps();
      void* p = QeGetMem(c.size, c.mode);
      ASSERT_NE(p, nullptr);
      QeMcbHeader* h = QePtr2Mcb(p);
      EXPECT_EQ(c.data ? dataOff(h) : elemOff(h), c.offset);
      EXPECT_EQ(QeGetMemSize(p), c.body);
      EXPECT_TRUE(h->owner());
      EXPECT_FALSE(h->enableGc());
      EXPECT_EQ(h->class_tag, kMcbTagRaw);
      expectHeapsSound();
    }
  });
}

TEST(Heap, ExactFitReusesTheBlockAndFreeMergesThreeNeighbours) {
  runCore([] {
    void* a = QeGetMem(32, MEM_UPPER);
    void* b = QeGetMem(32, MEM_UPPER);
    void* c = QeGetMem(32, MEM_UPPER);
    void* d = QeGetMem(32, MEM_UPPER);
    int blocks = QeCheckHeap(QeDataMcb::head);  // a b c d rest marker
    EXPECT_EQ(blocks, 6);

    QeFreeMem(b);
    void* again = QeGetMem(32, MEM_UPPER);  // the freed block fits exactly
    EXPECT_EQ(again, b);
    EXPECT_EQ(QeCheckHeap(QeDataMcb::head), blocks);

    QeFreeMem(a);
    QeFreeMem(c);
    QeFreeMem(again);  // between two free blocks: one block spans all three
    EXPECT_FALSE(QeDataMcb::head->owner());
    EXPECT_EQ(QeDataMcb::head->GetSize(), 3 * 32u + 2 * 16u);
    EXPECT_EQ(QeDataMcb::head->next(), QePtr2Mcb(d));
    EXPECT_EQ(QeCheckHeap(QeDataMcb::head), 4);

    QeFreeMem(d);  // everything merges back into one free block
    EXPECT_EQ(QeCheckHeap(QeDataMcb::head), 2);
    EXPECT_EQ(QeDataMcb::head->GetSize(), kDataSize - 16);
    expectHeapsSound();
  });
}

TEST(Heap, DownwardFitTakesTheHighestFreeBlock) {
  runCore([] {
    void* top = QeGetMem(32, MEM_LOWER);
    void* mid = QeGetMem(32, MEM_LOWER);
    void* low = QeGetMem(32, MEM_LOWER);
    EXPECT_EQ(dataOff(QePtr2Mcb(top)), kDataSize - 48);
    EXPECT_EQ(dataOff(QePtr2Mcb(mid)), kDataSize - 96);
    QeFreeMem(mid);
    // 16 bytes fit in the freed 32-byte hole, at its high end.
    void* small = QeGetMem(16, MEM_LOWER);
    EXPECT_EQ(dataOff(QePtr2Mcb(small)), kDataSize - 80);
    (void)low;
    expectHeapsSound();
  });
}

TEST(Heap, ElementHintBookmarkAndClearLastFree) {
  runCore([] {
    QeMcbHeader* head = QeElemMcb::head;
    // First allocation searches from the bookmark (the end marker) and leaves the
    // remaining free block as the hint.
    void* n1 = QeGetMem(32, MEM_ELEM);
    EXPECT_EQ(elemOff(QePtr2Mcb(n1)), kElemSize - 48);
    EXPECT_EQ(QeElemMcb::LastFree(), head);
    void* n2 = QeGetMem(32, MEM_ELEM);
    void* n3 = QeGetMem(32, MEM_ELEM);
    EXPECT_EQ(elemOff(QePtr2Mcb(n3)), kElemSize - 144);
    QeFreeMem(n2);  // a small hole; the big hint stays
    EXPECT_EQ(QeElemMcb::LastFree(), head);

    // With the hint the next block comes from the hinted block, below n3 ...
    void* hinted = QeGetMem(32, MEM_ELEM);
    EXPECT_EQ(elemOff(QePtr2Mcb(hinted)), kElemSize - 192);
    // ... without it the search from the bookmark finds the hole first.
    QeElemMcb::ClearLastFree();
    EXPECT_EQ(QeElemMcb::LastFree(), nullptr);
    void* searched = QeGetMem(32, MEM_ELEM);
    EXPECT_EQ(searched, n2);
    expectHeapsSound();
  });
}

TEST(Heap, SearchMovesTheBookmarkDownToTheLargeFreeBlock) {
  runCore([] {
    void* x = QeGetMem(32, MEM_ELEM);
    void* big = QeGetMem(512, MEM_ELEM);
    void* c = QeGetMem(32, MEM_ELEM);
    QeFreeMem(big);
    QeElemMcb::ClearLastFree();
    void* w = QeGetMem(32, MEM_ELEM);
    // Carved from the top of the freed 512 bytes; the bookmark is the block above them.
    EXPECT_EQ(QePtr2Mcb(w)->next(), QePtr2Mcb(x));
    EXPECT_EQ(QeElemMcb::BookMark(), QePtr2Mcb(x));
    (void)c;
    expectHeapsSound();
  });
}

// With nothing free below the bookmark, the search makes a second pass from the end marker.
TEST(Heap, SearchWrapsToASecondPassFromTheTop) {
  runCore([] {
    void* x = QeGetMem(32, MEM_ELEM);
    void* big = QeGetMem(1024, MEM_ELEM);
    u32 rest = QeElemMcb::head->GetSize();
    void* fill = QeGetMem(rest, MEM_ELEM);  // the hinted head block, exactly
    ASSERT_EQ(fill, QeElemMcb::head->body());
    QeFreeMem(big);
    QeElemMcb::ClearLastFree();
    void* w = QeGetMem(1024, MEM_ELEM);  // exact fit of the hole; bookmark = x
    ASSERT_EQ(w, big);
    ASSERT_EQ(QeElemMcb::BookMark(), QePtr2Mcb(x));
    EXPECT_EQ(QeMcb::GetMaxFreeSize(QeElemMcb::head), -16);
    QeFreeMem(x);  // the only free block now lies at the bookmark, above where it starts
    EXPECT_EQ(QeMcb::GetMaxFreeSize(QeElemMcb::head), 32);
    QeElemMcb::ClearLastFree();
    void* y = QeGetMem(16, MEM_ELEM);
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(QePtr2Mcb(y)->next(), QeElemMcb::tail);
    expectHeapsSound();
  });
}

TEST(Heap, BookMarkLastFreeAreaFindsTheHighestLargeFreeBlock) {
  runCore([] {
    void* top = QeGetMem(32, MEM_ELEM);
    void* small = QeGetMem(128, MEM_ELEM);
    void* mid = QeGetMem(32, MEM_ELEM);
    void* large = QeGetMem(512, MEM_ELEM);
    void* low = QeGetMem(32, MEM_ELEM);
    QeFreeMem(small);  // too small to count
    QeFreeMem(large);
    QeElemMcb::BookMarkLastFreeArea();
    EXPECT_EQ(QeElemMcb::BookMark(), QePtr2Mcb(mid));
    (void)top;
    (void)low;
  });
}

// A free that merges the bookmarked block into a small free block below it must not leave
// the bookmark inside the merged block's body.
TEST(Heap, BookmarkNeverPointsIntoAMergedBlock) {
  runCore([] {
    void* x = QeGetMem(32, MEM_ELEM);
    void* b = QeGetMem(512, MEM_ELEM);
    void* c = QeGetMem(32, MEM_ELEM);
    QeFreeMem(b);
    QeElemMcb::ClearLastFree();
    void* w = QeGetMem(32, MEM_ELEM);  // directly below x; bookmark = x
    ASSERT_EQ(QeElemMcb::BookMark(), QePtr2Mcb(x));
    void* v = QeGetMem(32, MEM_ELEM);  // directly below w
    ASSERT_EQ(QePtr2Mcb(v)->next(), QePtr2Mcb(w));
    QeFreeMem(w);
    QeFreeMem(x);  // w absorbs x: 80 bytes, too small to move the bookmark on its own
    expectHeapsSound();
    EXPECT_EQ(QeElemMcb::BookMark(), QeElemMcb::tail);
    // Reuse the merged block and scribble over where x's header was.
    QeElemMcb::ClearLastFree();
    void* y = QeGetMem(64, MEM_ELEM);
    ASSERT_NE(y, nullptr);
    std::memset(y, 0x5A, 64);
    QeElemMcb::ClearLastFree();
    EXPECT_NE(QeGetMem(16, MEM_ELEM), nullptr);
    expectHeapsSound();
    (void)c;
  });
}

TEST(Heap, DoubleFreeIsReportedWithTheAllocatorAndChangesNothing) {
  runCore([] {
    void* a = QeGetMem(48, MEM_UPPER);
    void* keep = QeGetMem(48, MEM_UPPER);
    QeMcbHeader* h = QePtr2Mcb(a);
    u32 caller = h->callAddr();
    EXPECT_NE(caller, 0u);
    QeFreeMem(a);
    EXPECT_EQ(printed(), "");
    int blocks = QeCheckHeap(QeDataMcb::head);
    QeFreeMem(a);
    char want[96];
    std::snprintf(want, sizeof want, "nikai free surunja nee![%x]wo[%x]ga\n", ee::addr(h), caller * 4);
    EXPECT_EQ(printed(), want);
    EXPECT_EQ(QeCheckHeap(QeDataMcb::head), blocks);
    // Null is ignored.
    printed().clear();
    QeFreeMem(nullptr);
    qe::free(nullptr);
    QeMcb::DeleteMcb(nullptr);
    EXPECT_EQ(printed(), "");
    (void)keep;
  });
}

TEST(Heap, FreeOfSomethingThatIsNoBlockIsRefused) {
  runCore([] {
    void* a = QeGetMem(64, MEM_WORK);
    int blocks = QeCheckHeap(QeElemMcb::head);
    QeFreeMem(static_cast<u8*>(a) + 16);  // inside a body
    QeMcb::DeleteMcb(QeElemMcb::tail);    // the end marker
    int local = 0;
    QeFreeMem(&local);                    // not main memory at all
    EXPECT_NE(printed().find("no heap block"), std::string::npos);
    EXPECT_EQ(QeCheckHeap(QeElemMcb::head), blocks);
    EXPECT_TRUE(QePtr2Mcb(a)->owner());
  });
}

TEST(Heap, ExhaustionReturnsNullWithAMessage) {
  runCore([] {
    EXPECT_EQ(QeGetMem(kDataSize, MEM_UPPER), nullptr);
    EXPECT_NE(printed().find("out of memory: 4096 bytes in the data heap"), std::string::npos);
    printed().clear();
    EXPECT_EQ(QeGetMem(kElemSize, MEM_WORK), nullptr);
    EXPECT_NE(printed().find("element heap"), std::string::npos);
    // Sizes whose rounding would wrap to a small block fail outright.
    EXPECT_EQ(QeGetMem(0xFFFFFFF8u, MEM_WORK), nullptr);
    EXPECT_EQ(QeGetMcb(0xFFFFFFFFu, MEM_UPPER), nullptr);
    EXPECT_EQ(qe::calloc(0x10000, 0x10001), nullptr);
    EXPECT_EQ(qe::malloc(std::size_t{1} << 33), nullptr);
    // The largest block that does fit.
    void* all = QeGetMem(kDataSize - 16, MEM_LOWER);
    EXPECT_EQ(all, QeDataMcb::head->body());
    EXPECT_EQ(QeMcb::GetMaxFreeSize(QeDataMcb::head), -16);
    QeFreeMem(all);
    EXPECT_EQ(QeMcb::GetMaxFreeSize(QeDataMcb::head), static_cast<int>(kDataSize - 16));
    expectHeapsSound();
  });
}

TEST(Heap, OtherThreadsGetNullSilently) {
  runCore([] {
    void* got = reinterpret_cast<void*>(1);
    int me = GetThreadId();
    eetest::Body body{[&] {
      got = QeGetMem(kElemSize * 2, MEM_WORK);
      WakeupThread(me);
    }};
    ThreadParam p;
    p.entry = eetest::trampoline;
    p.initPriority = 5;
    int t = CreateThread(&p);
    StartThread(t, &body);
    SleepThread();
    EXPECT_EQ(got, nullptr);
    EXPECT_EQ(printed(), "");
  });
}

TEST(Heap, CallocZeroesAndReallocKeepsContents) {
  runCore([] {
    void* dirty = qe::malloc(64);
    std::memset(dirty, 0xAB, 64);
    qe::free(dirty);
    auto* z = static_cast<u8*>(qe::calloc(4, 16));
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(QeGetMemSize(z), 64u);
    for (int i = 0; i < 64; ++i) ASSERT_EQ(z[i], 0) << i;

    std::memcpy(z, "abcdefgh", 8);
    auto* same = static_cast<char*>(qe::realloc(z, 60));  // fits: the block stays
    EXPECT_EQ(same, reinterpret_cast<char*>(z));
    auto* grown = static_cast<char*>(qe::realloc(same, 200));
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(std::memcmp(grown, "abcdefgh", 8), 0);
    EXPECT_GE(QeGetMemSize(grown), 200u);
    // A failed growth leaves the old block alone.
    EXPECT_EQ(qe::realloc(grown, kElemSize * 4), nullptr);
    EXPECT_EQ(std::memcmp(grown, "abcdefgh", 8), 0);
    EXPECT_EQ(qe::realloc(grown, 0), nullptr);
    void* r = qe::_calloc_r(nullptr, 3, 5);
    EXPECT_EQ(QeGetMemSize(r), 16u);
    qe::_free_r(nullptr, r);
    qe::_free_r(nullptr, qe::_malloc_r(nullptr, 10));
    expectHeapsSound();
    EXPECT_EQ(QeCheckHeap(QeElemMcb::head), 2);
  });
}

TEST(Heap, ReadBufferFallsBackToTheElementHeapAndRecordsFailures) {
  runCore([] {
    void* a = QeGetReadBuffer(256);
    EXPECT_EQ(dataOff(QePtr2Mcb(a)), 0u);
    EXPECT_EQ(read_request_size, 0u);
    void* b = QeGetReadBuffer(kDataSize);  // too big for the data heap, fits the element heap
    ASSERT_NE(b, nullptr);
    EXPECT_GE(ee::addr(b), kElemBase);
    EXPECT_EQ(QeGetReadBuffer(kElemSize * 2), nullptr);
    EXPECT_EQ(read_request_size, kElemSize * 2);
  });
}

// A failed semaphore wait is raised through the alert hook only, so a printer that itself
// allocates cannot recurse into the heap path; the operation still completes.
TEST(Heap, SemaphoreFailureIsReportedWithoutTheAllocatingPrinter) {
  static int printer_calls = 0;
  printer_calls = 0;
  runCore([] {
    QeSetMessageHook([](const char* t) {
      ++printer_calls;
      QeFreeMem(QeGetMem(32, MEM_WORK));
      capturePrint(t);
    });
    u32 errors = QeMcb::sema_error_count;
    QeMcb::OblSuspend();
    void* p = QeGetMem(32, MEM_WORK);
    EXPECT_NE(p, nullptr);
    QeFreeMem(p);
    EXPECT_EQ(alerted(), "!ERROR:memory sema error\n!ERROR:memory sema error\n");
    EXPECT_EQ(QeMcb::sema_error_count, errors + 2);
    EXPECT_EQ(printer_calls, 0);
    QeMcb::OblResume();
    alerted().clear();
    QeFreeMem(QeGetMem(32, MEM_WORK));
    EXPECT_EQ(alerted(), "");
    expectHeapsSound();
  });
}

// Clearing the hint waits for the heap lock like every other heap operation.
TEST(Heap, ClearLastFreeTakesTheHeapLock) {
  eetest::Scenario* sp = nullptr;
  std::string trace;
  runCore([&] {
    QeGetMem(32, MEM_ELEM);
    ASSERT_NE(QeElemMcb::LastFree(), nullptr);
    int me = GetThreadId();
    eetest::Body holder{[&] {
      WaitSema(QeMcb::alloc_sema_id);  // a thread inside a heap operation
      trace += "held ";
      WakeupThread(me);
      trace += "release ";
      SignalSema(QeMcb::alloc_sema_id);
    }};
    ThreadParam p;
    p.entry = eetest::trampoline;
    p.initPriority = 10;
    int t = CreateThread(&p);
    StartThread(t, &holder);
    SleepThread();
    QeElemMcb::ClearLastFree();
    trace += "cleared";
    EXPECT_EQ(QeElemMcb::LastFree(), nullptr);
  });
  (void)sp;
  EXPECT_EQ(trace, "held release cleared");
}

// Interrupt handlers allocate with interrupts masked and take no semaphore.
TEST(Heap, AllocationFromAnInterruptHandler) {
  static void* got = nullptr;
  static int main_id = 0;
  got = nullptr;
  runCore([] {
    main_id = GetThreadId();
    SetAlarm(10, [](int, u16, void*) {
      got = QeGetMem(32, MEM_ELEM);
      iWakeupThread(main_id);
    }, nullptr);
    SleepThread();
    EXPECT_NE(got, nullptr);
    EXPECT_EQ(alerted(), "");
    QeFreeMem(got);
    expectHeapsSound();
  });
}

// A long random mix over every mode keeps the heaps consistent, bodies intact and the hints
// on live headers; freeing everything gives back one free block per heap.
TEST(Heap, RandomMixKeepsTheHeapsSound) {
  runCore([] {
    std::mt19937 rng(7);
    struct Live {
      u8* p;
      u32 n;
      u8 fill;
    };
    std::vector<Live> live;
    for (int step = 0; step < 4000; ++step) {
      bool alloc = live.empty() || rng() % 100 < 55;
      if (alloc) {
        int mode = static_cast<int>(rng() % 8);
        u32 n = rng() % 4 == 0 ? rng() % 700 : rng() % 64;
        if (rng() % 16 == 0) QeElemMcb::ClearLastFree();
        auto* p = static_cast<u8*>(QeGetMem(n, mode));
        if (!p) continue;
        u8 fill = static_cast<u8>(rng());
        std::memset(p, fill, n);
        live.push_back({p, n, fill});
      } else {
        size_t i = rng() % live.size();
        Live l = live[i];
        for (u32 k = 0; k < l.n; ++k) ASSERT_EQ(l.p[k], l.fill) << "step " << step;
        QeFreeMem(l.p);
        live[i] = live.back();
        live.pop_back();
      }
      if (step % 50 == 0) {
        ASSERT_GT(QeCheckHeap(QeDataMcb::head), 0) << step;
        ASSERT_GT(QeCheckHeap(QeElemMcb::head), 0) << step;
        if (QeElemMcb::LastFree()) {
          ASSERT_TRUE(QeIsBlockOf(QeElemMcb::head, QeElemMcb::LastFree()));
        }
        ASSERT_TRUE(QeIsBlockOf(QeElemMcb::head, QeElemMcb::BookMark())) << step;
      }
    }
    for (auto& l : live) QeFreeMem(l.p);
    EXPECT_EQ(QeCheckHeap(QeDataMcb::head), 2);
    EXPECT_EQ(QeCheckHeap(QeElemMcb::head), 2);
  });
}

}  // namespace
