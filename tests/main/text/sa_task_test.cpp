// The cooperative task switcher on a stepped console: the order of a pass, waits, tasks that
// return, ending a switcher with a suspended task, nesting, the block, the open cases the
// switcher defines, and a long run of many tasks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "console/ee/fiber.h"
#include "main/text/sa_task.h"
#include "tests/console/ee/ee_fixture.h"
#include "tests/console/ee/log_capture.h"

// Host allocations, counted while `g_countNew` is set (a pass must make none).
namespace {
bool g_countNew = false;
int g_newCalls = 0;
}  // namespace
__attribute__((noinline)) void* operator new(std::size_t n) {
  if (g_countNew) ++g_newCalls;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace satask {
namespace {

// The allocation hooks: blocks carved from main memory (the top 8 MiB), counted.
struct Hooks {
  static inline int mallocs = 0, frees = 0, lastSize = 0;
  static inline void* lastFreed = nullptr;
  static inline bool refuse = false;
  static inline u32 next = 0;
  static void* alloc(int size) {
    ++mallocs;
    lastSize = size;
    if (refuse) return nullptr;
    u8* p = ee::mainMemory() + next;
    next += (static_cast<u32>(size) + 63u) & ~63u;
    return p;
  }
  static void release(void* p) {
    ++frees;
    lastFreed = p;
  }
  static void reset() {
    mallocs = frees = lastSize = 0;
    lastFreed = nullptr;
    refuse = false;
    next = ee::mainMemorySize() - (8u << 20);
  }
};

std::string g_trace;
void log(const std::string& s) { g_trace += (g_trace.empty() ? "" : " ") + s; }

// Runs body on the main thread of a stepped console with the hooks installed and no switcher.
void onConsole(const std::function<void()>& body) {
  g_trace.clear();
  eetest::Scenario s;
  s.run([&] {
    Hooks::reset();
    sa_task_start();
    movie_memory_func_set(Hooks::alloc, Hooks::release);
    body();
    sa_task_start();
  });
}

// A task that logs its name (arg0 as a letter) and its pass, then waits arg1 passes, arg2 times.
void logger(s32 name, s32 wait, s32 times, s32) {
  for (int i = 0; i < times; ++i) {
    log(std::string(1, static_cast<char>(name)) + std::to_string(task_this->loop));
    task_wait(wait);
  }
}

TASK_PTR* create(SA_TASK* t, s32 name, s32 plio, s32 wait = 1, s32 times = 1000) {
  TASK_PTR* p = t->task_create(logger, name, plio);
  if (p) *p = {name, wait, times, 0};
  return p;
}

TEST(SaTask, ANewTaskFirstRunsInTheNextPassWithItsFourWords) {
  onConsole([] {
    SA_TASK* t = sa_task_init(2);
    ASSERT_NE(t, nullptr);
    static s32 seen[4];
    TASK_PTR* p = t->task_create([](s32 a, s32 b, s32 c, s32 d) {
      seen[0] = a, seen[1] = b, seen[2] = c, seen[3] = d;
      log("first" + std::to_string(task_this->loop));
      // Created during this pass: first runs in the next.
      TASK_PTR* q = task_this->task_create(logger, 0, 0);
      *q = {'n', 1, 1, 0};
      task_wait(1);
      log("again" + std::to_string(task_this->loop));
      task_wait(100);
    }, 7, 0);
    ASSERT_NE(p, nullptr);
    *p = {11, -2, 33, 44};  // the creator fills the words after the call
    EXPECT_EQ(t->task_main(), 1);
    EXPECT_EQ(t->task_main(), 2);
    EXPECT_EQ(g_trace, "first1 again2 n2");
    EXPECT_EQ(std::vector<s32>(seen, seen + 4), (std::vector<s32>{11, -2, 33, 44}));
    t->task_end();
  });
}

TEST(SaTask, PrioritiesThenRecordOrderAndAReusedRecordRunsInItsPlace) {
  onConsole([] {
    SA_TASK* t = sa_task_init(3);
    create(t, 'a', 1);
    create(t, 'b', 0, 1, 2);  // returns after two runs
    create(t, 'c', 0);
    t->task_main();
    t->task_main();
    EXPECT_EQ(g_trace, "b1 c1 a1 b2 c2 a2");
    g_trace.clear();
    EXPECT_EQ(t->task_main(), 3);  // b returns in this pass and still counts
    create(t, 'd', 0);             // takes b's record, ahead of c
    EXPECT_EQ(t->task_main(), 3);
    EXPECT_EQ(g_trace, "c3 a3 d4 c4 a4");
    t->task_end();
  });
}

TEST(SaTask, WaitCountsPassesAndReturnedTasksFreeTheirRecords) {
  onConsole([] {
    SA_TASK* t = sa_task_init(2);
    create(t, 'w', 0, 3, 2);
    create(t, 'o', 0, 1, 1);
    std::vector<s32> counts;
    for (int i = 0; i < 8; ++i) counts.push_back(t->task_main());
    // w runs in passes 1 and 4 (three passes later), returns in pass 7; o returns in pass 2.
    EXPECT_EQ(g_trace, "w1 o1 w4");
    EXPECT_EQ(counts, (std::vector<s32>{2, 2, 1, 1, 1, 1, 1, 0}));
    auto* recs = ee::ptr<SA_TASK_REC>(t->task_buff, 2);
    EXPECT_EQ(recs[0].resume, 0u);
    EXPECT_EQ(recs[1].resume, 0u);
    EXPECT_EQ(t->task_main(), 0);
    t->task_end();
  });
}

// The discarded task held a large array on its stack: the next user of the memory must not
// trip over what the sanitizer knew of those frames.
void holdsFrames(s32, s32, s32, s32) {
  volatile char frames[32 << 10];
  frames[0] = 1;
  log("held");
  task_wait(1);
  log("resumed");
  frames[1] = frames[0];
}

TEST(SaTask, EndingASwitcherFreesItsBlockAndNeverResumesItsTasks) {
  onConsole([] {
    for (int round = 0; round < 3; ++round) {
      SA_TASK* t = sa_task_init(1);
      ASSERT_NE(t, nullptr);
      t->task_create(holdsFrames, 0, 0);
      EXPECT_EQ(t->task_main(), 1);
      const int frees = Hooks::frees;
      t->task_end();
      EXPECT_EQ(Hooks::frees, frees + 1);
      EXPECT_EQ(Hooks::lastFreed, t);
      EXPECT_EQ(task_func_ofs[0], nullptr);
    }
    EXPECT_EQ(g_trace, "held held held");
    // A switcher laid out in a block of the caller's own is not handed to the hook.
    void* own = Hooks::alloc(sa_task_block_size(1));
    SA_TASK* t = sa_task_init2(1, own, 0);
    ASSERT_NE(t, nullptr);
    const int frees = Hooks::frees;
    t->task_end();
    EXPECT_EQ(Hooks::frees, frees);
  });
}

// A of switcher A runs B's pass; B's tasks yield to B's pass and A's next wait to A's.
SA_TASK* g_b = nullptr;
void aTask(s32, s32, s32, s32) {
  for (;;) {
    log("A");
    SA_TASK_WK* wk = sa_task_wk;
    const s32 cnt = sa_task_wk_cnt;
    const s32 n = g_b->task_main();
    log("B" + std::to_string(n));
    EXPECT_EQ(sa_task_wk, wk);  // both put back by B's entry
    EXPECT_EQ(sa_task_wk_cnt, cnt);
    task_wait(1);
  }
}

TEST(SaTask, APassNestedInAnotherSwitchersTaskYieldsToItsOwnSwitcher) {
  onConsole([] {
    SA_TASK* a = sa_task_init(1);
    g_b = sa_task_init(2);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(g_b, nullptr);
    EXPECT_EQ(a->task_func_ofs, 0);
    EXPECT_EQ(g_b->task_func_ofs, 1);
    a->task_create(aTask, 0, 0);
    create(g_b, 'x', 0);
    create(g_b, 'y', 0, 2);
    EXPECT_EQ(sa_task_wk, nullptr);
    a->task_main();
    a->task_main();
    a->task_main();
    EXPECT_EQ(g_trace, "A x1 y1 B2 A x2 B2 A x3 y3 B2");
    EXPECT_EQ(sa_task_wk, nullptr);
    EXPECT_EQ(sa_task_wk_cnt, 0);
    a->task_end();
    g_b->task_end();
  });
}

TEST(SaTask, TheBlockIsTheFormulaRoundedTo64AndOneHookCallPerSwitcher) {
  struct Case {
    int n;
    int size;  // 56 + 66,320 n + 880 + 512 + 32 n, rounded up to 64
  };
  for (Case k : {Case{1, 67840}, Case{2, 134208}}) {
    onConsole([k] {
      SA_TASK* t = sa_task_init(k.n);
      ASSERT_NE(t, nullptr);
      EXPECT_EQ(Hooks::mallocs, 1);
      EXPECT_EQ(Hooks::lastSize, k.size);
      const u32 head = ee::addr(t);
      // Records from the first 16-byte boundary at `buff`, then the save area and the index.
      EXPECT_EQ(t->task_buff, (head + 40 + 15) & ~15u);
      EXPECT_EQ(t->task_wk, t->task_buff + 66320u * static_cast<u32>(k.n));
      EXPECT_EQ(t->task_idx, t->task_wk + 880);
      EXPECT_LE(t->task_idx + 512 + 32 * k.n, head + static_cast<u32>(k.size));
      for (int i = 0; i < k.n; ++i) create(t, 'a' + i, 0);
      for (int i = 0; i < 5; ++i) t->task_main();
      EXPECT_EQ(Hooks::mallocs, 1);
      t->task_end();
    });
  }
}

TEST(SaTask, APassAllocatesNothing) {
  onConsole([] {
    SA_TASK* t = sa_task_init(4);
    for (int i = 0; i < 4; ++i) create(t, 'a' + i, i % 2, 1 + i % 3);
    t->task_main();  // every task has begun and suspended once
    g_trace.reserve(4096);
    g_newCalls = 0;
    g_countNew = true;
    for (int i = 0; i < 20; ++i) t->task_main();
    g_countNew = false;
    EXPECT_EQ(g_newCalls, 0);
    t->task_end();
  });
}

TEST(SaTask, TheOpenCasesGetTheirDefinedAnswers) {
  onConsole([] {
    eetest::LogCapture notes;
    // A ninth switcher: null, and no block is asked for.
    SA_TASK* all[SA_TASK_MAX];
    for (SA_TASK*& t : all) ASSERT_NE(t = sa_task_init(1), nullptr);
    const int mallocs = Hooks::mallocs;
    EXPECT_EQ(sa_task_init(1), nullptr);
    EXPECT_EQ(Hooks::mallocs, mallocs);
    for (SA_TASK* t : all) t->task_end();
    // The hook gives no block; counts that make no block.
    Hooks::refuse = true;
    EXPECT_EQ(sa_task_init(1), nullptr);
    Hooks::refuse = false;
    EXPECT_EQ(sa_task_init(-1), nullptr);
    EXPECT_EQ(sa_task_block_size(1 << 20), -1);
    // A full switcher, a priority outside 0-15, no function.
    SA_TASK* t = sa_task_init(1);
    EXPECT_EQ(t->task_create(logger, 0, 16), nullptr);
    EXPECT_EQ(t->task_create(logger, 0, -1), nullptr);
    EXPECT_EQ(t->task_create(nullptr, 0, 0), nullptr);
    ASSERT_NE(create(t, 'z', 15, 0, 3), nullptr);  // waits 0 each time
    EXPECT_EQ(create(t, 'q', 0), nullptr);
    // task_wait(0) waits one pass; task_wait outside a task does nothing.
    for (int i = 0; i < 3; ++i) t->task_main();
    EXPECT_EQ(g_trace, "z1 z2 z3");
    task_wait(1);
    t->task_end();
    const std::string& l = notes.lines();
    EXPECT_NE(l.find("sa_task: eight switchers exist already"), std::string::npos) << l;
    EXPECT_NE(l.find("sa_task: no block of 67840 bytes"), std::string::npos) << l;
    EXPECT_NE(l.find("sa_task: switcher 0 has no free record"), std::string::npos) << l;
    EXPECT_NE(l.find("sa_task: task_wait(0) waits one pass"), std::string::npos) << l;
    EXPECT_NE(l.find("sa_task: task_wait outside a task"), std::string::npos) << l;
    // A block outside main memory is refused.
    static char host[70000];
    EXPECT_EQ(sa_task_init2(1, host, 0), nullptr);
  });
}

TEST(SaTask, DeletedRecordsAndForgottenSwitchers) {
  onConsole([] {
    SA_TASK* t = sa_task_init(3);
    create(t, 'a', 0);
    TASK_PTR* b = create(t, 'b', 0);
    create(t, 'c', 1);
    t->task_main();
    task_delete(b);  // discarded: never resumed
    t->task_main();
    EXPECT_EQ(g_trace, "a1 b1 c1 a2 c2");
    // sa_task_start forgets the switcher and its stacks; the block is the caller's to keep.
    const int frees = Hooks::frees;
    sa_task_start();
    EXPECT_EQ(task_func_ofs[0], nullptr);
    EXPECT_EQ(Hooks::frees, frees);
  });
}

TEST(SaTask, ConsoleCallsInsideATaskWaitForTheirThread) {
  onConsole([] {
    SA_TASK* t = sa_task_init(1);
    static int sema;
    sema = eetest::newSema(0, 1);
    static u64 fields;
    t->task_create([](s32, s32, s32, s32) {
      WaitSema(sema);  // the other thread runs and signals
      log("woken");
      const u64 f = ee::fieldNow();
      sceGsSyncV(0);
      fields = ee::fieldNow() - f;
      task_wait(1);
    }, 0, 0);
    ThreadParam p;
    p.entry = [](void*) {
      log("signal");
      SignalSema(sema);
    };
    p.initPriority = 60;
    StartThread(CreateThread(&p), nullptr);
    t->task_main();
    EXPECT_EQ(fields, 1u);
    EXPECT_EQ(g_trace, "signal woken");
    t->task_end();
  });
}

s32 onItsOwnStack(s32 arg) { return console::ee::Fiber::current() ? arg * 2 : -1; }

TEST(SaTask, SpadCallRunsTheFunctionOnAStackOfItsOwn) {
  onConsole([] {
    u32 area[64] = {};
    EXPECT_EQ(SPAD_CALL(area, sizeof area, onItsOwnStack, 21), 42);
    EXPECT_NE(area[0], 0u);  // the kept return address
    EXPECT_NE(area[1], 0u);  // and stack pointer
    EXPECT_EQ(SPAD_CALL(area, sizeof area, nullptr, 1), 0);
  });
}

// Eight switchers of eight tasks each, run for 10,000 passes of switcher 0 (whose tasks run
// the other seven's passes), with random priorities and waits: the order is the same every run.
std::mt19937* g_rng = nullptr;
SA_TASK* g_sw[SA_TASK_MAX];
u64 g_hash = 0;
void mix(u64 v) { g_hash = (g_hash ^ v) * 0x100000001B3ull; }
void stressTask(s32 sw, s32 k, s32, s32) {
  for (;;) {
    mix(static_cast<u64>(sw * 8 + k) << 32 | static_cast<u32>(task_this->loop));
    if (sw == 0 && k < SA_TASK_MAX - 1) mix(static_cast<u64>(g_sw[k + 1]->task_main()));
    task_wait(1 + static_cast<int>((*g_rng)() % 4));
  }
}

u64 stressRun() {
  u64 hash = 0;
  onConsole([&] {
    std::mt19937 rng(12345);
    g_rng = &rng;
    g_hash = 0xCBF29CE484222325ull;
    for (int s = 0; s < SA_TASK_MAX; ++s) {
      g_sw[s] = sa_task_init(8);
      ASSERT_NE(g_sw[s], nullptr);
      for (int k = 0; k < 8; ++k) {
        TASK_PTR* p = g_sw[s]->task_create(stressTask, k, static_cast<s32>(rng() % 16));
        ASSERT_NE(p, nullptr);
        *p = {s, k, 0, 0};
      }
    }
    for (int i = 0; i < 10000; ++i) mix(static_cast<u64>(g_sw[0]->task_main()));
    for (SA_TASK* t : g_sw) t->task_end();
    EXPECT_EQ(Hooks::mallocs, SA_TASK_MAX);
    EXPECT_EQ(Hooks::frees, SA_TASK_MAX);
    hash = g_hash;
  });
  return hash;
}

TEST(SaTask, EightSwitchersOfEightTasksRunTheSameOrderEveryTime) {
  const u64 first = stressRun();
  EXPECT_EQ(stressRun(), first);
}

}  // namespace
}  // namespace satask
