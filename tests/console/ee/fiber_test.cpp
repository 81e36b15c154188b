// Fibers: switching in and out, nesting, fresh starts on a reused stack, the refusals, the
// guard page below the stack, the binding to a host thread, and console calls made inside a
// fiber acting for the game thread that runs it.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "console/ee/fiber.h"
#include "tests/console/ee/ee_fixture.h"

namespace fibertest {
namespace {

using console::ee::Fiber;

std::string g_trace;
void note(const char* s) { g_trace += s; }

struct Pair {
  Fiber outer, inner;
};

// outer: "a", runs inner ("x", suspends, "y"), "b", suspends, "c".
void innerBody(void* p) {
  auto* f = static_cast<Pair*>(p);
  note("x");
  EXPECT_EQ(Fiber::current(), &f->inner);
  f->inner.suspend();
  note("y");
}
void outerBody(void* p) {
  auto* f = static_cast<Pair*>(p);
  note("a");
  f->inner.start(innerBody, f);
  f->inner.resume();  // x, then back here
  EXPECT_EQ(Fiber::current(), &f->outer);
  note("b");
  f->outer.suspend();
  note("c");
  f->inner.resume();  // y: inner ends, back here
  EXPECT_EQ(f->inner.state(), Fiber::State::finished);
}

TEST(Fiber, SwitchesInAndOutAndNests) {
  g_trace.clear();
  Pair f;
  ASSERT_TRUE(f.outer.start(outerBody, &f));
  EXPECT_EQ(f.outer.state(), Fiber::State::ready);
  EXPECT_EQ(Fiber::current(), nullptr);
  ASSERT_TRUE(f.outer.resume());
  EXPECT_EQ(g_trace, "axb");
  EXPECT_EQ(f.outer.state(), Fiber::State::suspended);
  EXPECT_EQ(f.inner.state(), Fiber::State::suspended);
  EXPECT_EQ(Fiber::current(), nullptr);
  ASSERT_TRUE(f.outer.resume());
  EXPECT_EQ(g_trace, "axbcy");
  EXPECT_EQ(f.outer.state(), Fiber::State::finished);
}

// What a suspended run leaves on its stack is dropped by a fresh start on the same stack.
struct Holder {
  Fiber f;
  int runs = 0;
  std::string* leftBehind = nullptr;
};
void holdAndSuspend(void* p) {
  auto* h = static_cast<Holder*>(p);
  ++h->runs;
  std::string local(200, 'q');  // its heap block is what a discarded frame never gives back
  h->leftBehind = &local;
  h->f.suspend();
  h->leftBehind = nullptr;
}

TEST(Fiber, AFreshStartDiscardsTheSuspendedRunAndReusesTheStack) {
  Holder h;
  ASSERT_TRUE(h.f.start(holdAndSuspend, &h));
  ASSERT_TRUE(h.f.resume());
  ASSERT_TRUE(h.f.hasStack());
  EXPECT_EQ(h.f.stackSize(), Fiber::defaultStackSize());
  const auto* frame = reinterpret_cast<const char*>(h.leftBehind);
  // Never unwound: free the string's block by hand, as its owner would have.
  std::string{}.swap(*h.leftBehind);
  ASSERT_TRUE(h.f.start(holdAndSuspend, &h));
  ASSERT_TRUE(h.f.resume());
  EXPECT_EQ(h.runs, 2);
  EXPECT_EQ(reinterpret_cast<const char*>(h.leftBehind), frame);  // the same stack, from its top
  std::string{}.swap(*h.leftBehind);
  EXPECT_TRUE(h.f.release());
  EXPECT_FALSE(h.f.hasStack());
  EXPECT_EQ(h.f.state(), Fiber::State::empty);
}

void checkRefusals(void* p) {
  auto* f = static_cast<Fiber*>(p);
  EXPECT_FALSE(f->start(checkRefusals, f));  // running
  EXPECT_FALSE(f->release());
  EXPECT_FALSE(f->resume());
}

TEST(Fiber, RefusesWhatItCannotDo) {
  Fiber f;
  EXPECT_FALSE(f.resume());   // never started
  EXPECT_FALSE(f.suspend());  // not inside it
  EXPECT_FALSE(f.start(nullptr, nullptr));
  ASSERT_TRUE(f.start(checkRefusals, &f));
  ASSERT_TRUE(f.resume());
  EXPECT_EQ(f.state(), Fiber::State::finished);
  EXPECT_FALSE(f.resume());  // finished
}

// A stack holds nearly its full size; past it lies the guard page, where an overflow faults.
__attribute__((noinline)) int deep(int n) {
  volatile char buf[1024];
  buf[0] = static_cast<char>(n);
  return n > 0 ? deep(n - 1) + buf[0] : buf[0];
}
void useMost(void*) {
  volatile char big[200 << 10];
  big[0] = 1;
  big[sizeof big - 1] = 1;
}
Fiber* g_overflowing = nullptr;
void overflow(void*) { deep(1 << 22); }
void onFault(int, siginfo_t* info, void*) { _exit(g_overflowing && g_overflowing->inGuardPage(info->si_addr) ? 3 : 4); }

TEST(FiberDeathTest, AnOverflowFaultsOnTheGuardPage) {
  Fiber ok;
  ASSERT_TRUE(ok.start(useMost, nullptr));
  EXPECT_TRUE(ok.resume());
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        static char alt[64 << 10];
        stack_t ss{};
        ss.ss_sp = alt;
        ss.ss_size = sizeof alt;
        sigaltstack(&ss, nullptr);
        struct sigaction sa{};
        sa.sa_sigaction = onFault;
        sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigaction(SIGSEGV, &sa, nullptr);
        static Fiber f;
        g_overflowing = &f;
        f.start(overflow, nullptr);
        f.resume();
        _exit(5);
      },
      testing::ExitedWithCode(3), "");
}

void idle(void*) {}

TEST(FiberDeathTest, AFiberBegunOnOneThreadIsNotResumedOnAnother) {
  Fiber f;
  ASSERT_TRUE(f.start([](void* p) { static_cast<Fiber*>(p)->suspend(); }, &f));
  ASSERT_TRUE(f.resume());
#ifdef NDEBUG
  bool resumed = true;
  std::thread([&] { resumed = f.resume(); }).join();
  EXPECT_FALSE(resumed);
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(std::thread([&] { f.resume(); }).join(), "host thread it began on");
#endif
  EXPECT_TRUE(f.resume());  // on its own thread it goes on
  EXPECT_EQ(f.state(), Fiber::State::finished);
  // A fresh start is not bound yet: any thread may run it.
  ASSERT_TRUE(f.start(idle, nullptr));
  bool ran = false;
  std::thread([&] { ran = f.resume(); }).join();
  EXPECT_TRUE(ran);
}

// Inside a fiber the kernel still sees the game thread that runs it: its id, its waits and
// the v-sync all act for that thread.
struct OnCore {
  Fiber f;
  int sema = -1;
  int idInside = -1;
  int waited = -1;
  int fieldsWaited = 0;
};
void consoleCalls(void* p) {
  auto* c = static_cast<OnCore*>(p);
  c->idInside = GetThreadId();
  c->waited = WaitSema(c->sema);  // blocks the thread until the other signals
  const u64 before = ee::fieldNow();
  sceGsSyncV(0);
  c->fieldsWaited = static_cast<int>(ee::fieldNow() - before);
  c->f.suspend();
}

TEST(Fiber, ConsoleCallsInsideAFiberActForItsThread) {
  eetest::Scenario s;
  OnCore c;
  int mainId = -1;
  s.run([&] {
    mainId = GetThreadId();
    c.sema = eetest::newSema(0, 1);
    s.spawn(50, [&] {
      s.log("signal");
      SignalSema(c.sema);
    });
    ASSERT_TRUE(c.f.start(consoleCalls, &c));
    s.log("in");
    c.f.resume();
    s.log("out");
  });
  EXPECT_EQ(c.idInside, mainId);
  EXPECT_EQ(c.waited, c.sema);
  EXPECT_EQ(c.fieldsWaited, 1);
  EXPECT_EQ(s.trace(), "in signal out");
  EXPECT_EQ(c.f.state(), Fiber::State::suspended);
}

}  // namespace
}  // namespace fibertest
