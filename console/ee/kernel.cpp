// The EE kernel stand-in. One mutex guards all kernel state; one "core" token is held by
// exactly one game thread or by the idle context (the host thread inside Kernel::run).
// Only the holder makes kernel calls that change state; it passes the token on at switch
// points. Interrupt handlers run on the holder with the mutex released.
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "console/ee/ee.h"
#include "console/ee/memory.h"

namespace console::ee {

namespace {

using Lock = std::unique_lock<std::mutex>;
using WallClock = std::chrono::steady_clock;

// One host thread's hand-off point. Shared by the host thread and the kernel so that a
// thread the kernel forgets (terminated, exited, kernel gone) can still park safely.
struct HostSlot {
  std::condition_variable cv;  // with the kernel mutex: "you hold the core" or "killed"
  std::atomic<bool> hasCore{false};  // written under the kernel mutex, read by spinners
  std::atomic<bool> killed{false};
  std::mutex parkMutex;  // a parked thread waits here for good, away from kernel memory
  std::condition_variable parkCv;
};

struct Thread {
  int id = 0;
  ThreadParam param;
  int status = THS_DORMANT;
  int priority = 0;
  int wakeups = 0;
  int waitType = TSW_NONE;
  int waitId = 0;
  int waitResult = 0;
  bool intrEnabled = true;
  void* arg = nullptr;
  std::shared_ptr<HostSlot> slot;  // the live host thread, if any
};

struct Sema {
  bool used = false;
  int count = 0, max = 0, init = 0;
  u32 attr = 0, option = 0;
  std::deque<int> waiters;
};

struct Alarm {
  bool used = false;
  u64 due = 0;
  u64 order = 0;  // set order breaks ties between alarms due at one tick
  AlarmHandler handler = nullptr;
  void* arg = nullptr;
};

Kernel* g_kernel = nullptr;
Kernel::Impl* g_impl = nullptr;

thread_local HostSlot* tl_slot = nullptr;  // set on game threads
thread_local int tl_id = 0;
thread_local Thread* tl_thread = nullptr;  // the calling game thread's record
thread_local bool tl_idle = false;         // the host thread inside Kernel::run
thread_local bool tl_inIntr = false;

constexpr u64 fieldStart(u64 n) { return n * kHalfLinesPerField / 2; }

}  // namespace

struct Kernel::Impl {
  explicit Impl(const KernelConfig& c)
      : cfg(c), memory(c.devMachine ? kDevMainMemorySize : kMainMemorySize) {}

  KernelConfig cfg;
  Memory memory;

  std::mutex mu;
  std::condition_variable idleCv;
  std::condition_variable hostCv;  // live host-thread count changes

  std::array<std::unique_ptr<Thread>, kMaxThreads + 1> threads{};
  std::array<std::deque<int>, kThreadPriorityLimit> ready{};
  std::array<u64, 2> readyMask{};  // bit p: ready[p] is not empty
  std::array<Sema, kMaxSemaphores + 1> semas{};
  std::array<Alarm, kMaxAlarms> alarms{};
  u64 alarmOrder = 0;
  bool alarmCacheValid = false;  // earliest alarm, recomputed after a set, release or fire
  u64 alarmCacheDue = ~0ull;
  int alarmCacheId = -1;
  std::vector<int> vsyncWaiters;
  std::map<int, std::function<void(u64)>> vsyncHandlers;
  int nextVsyncHandler = 1;
  std::deque<std::function<void()>> posted;
  std::atomic<int> postedCount{0};  // posted.size(), readable without the mutex
  std::atomic<int> externalWork{0};  // I/O-processor work begun and not yet posted
  std::atomic<bool> powerButton{false};
  std::function<void()> powerHandler;
  std::array<DebugHandler, 16> debugHandlers{};

  bool runActive = false;
  int running = 0;         // thread holding the core, 0 = the idle context
  bool idleIntrEnabled = true;
  int mainId = 0;
  bool mainEnded = false;
  bool stopRequested = false;
  RunResult::Reason stopReason = RunResult::stopped;
  int liveHosts = 0;

  // Clock.
  u64 now = 0;             // horizontal syncs, as far as events have been processed
  u64 fieldsBegun = 0;     // field 0 begins at power-on
  WallClock::time_point wallStart = WallClock::now();
  u32 t0Mode = 0;
  u32 t0Base = 0;          // count at t0Since
  u64 t0Since = 0;

  // ---- helpers -------------------------------------------------------------------

  Thread* thread(int id) {
    if (id == TH_SELF) id = tl_id;
    if (id <= 0 || id > kMaxThreads) return nullptr;
    return threads[id].get();
  }
  Sema* sema(int id) {
    if (id <= 0 || id > kMaxSemaphores || !semas[id].used) return nullptr;
    return &semas[id];
  }
  Thread* self() { return tl_slot ? thread(tl_id) : nullptr; }

  // Whether the caller may act on kernel state: the core's holder, or anyone before run().
  bool holdsCore() const {
    if (!runActive) return true;
    if (tl_inIntr) return true;
    if (tl_slot) return tl_slot->hasCore;
    return tl_idle && running == 0;
  }
  bool refuse(const char* call) const {
    if (holdsCore()) return false;
    std::fprintf(stderr, "ee: %s called off the core\n", call);
    return true;
  }

  u64 wallHsync() const {
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(WallClock::now() - wallStart).count();
    return static_cast<u64>(ns) * kHsyncPerSecond / 1000000000ull;
  }
  u64 clockNow() const {
    return cfg.clock == ClockMode::realtime ? std::max(now, wallHsync()) : now;
  }
  WallClock::time_point wallOf(u64 hsync) const {
    return wallStart + std::chrono::nanoseconds(hsync * 1000000000ull / kHsyncPerSecond);
  }

  int mostUrgentReady() const {
    if (readyMask[0]) return __builtin_ctzll(readyMask[0]);
    if (readyMask[1]) return 64 + __builtin_ctzll(readyMask[1]);
    return -1;
  }
  void noteQueue(int p) {
    u64 bit = 1ull << (p & 63);
    if (ready[p].empty())
      readyMask[p >> 6] &= ~bit;
    else
      readyMask[p >> 6] |= bit;
  }
  void pushReady(int p, int id, bool front = false) {
    if (front)
      ready[p].push_front(id);
    else
      ready[p].push_back(id);
    noteQueue(p);
  }
  int popReady(int p) {
    int id = ready[p].front();
    ready[p].pop_front();
    noteQueue(p);
    return id;
  }
  void removeReady(Thread* t) {
    auto& q = ready[t->priority];
    q.erase(std::remove(q.begin(), q.end(), t->id), q.end());
    noteQueue(t->priority);
  }
  void makeReady(Thread* t, int result) {
    t->waitResult = result;
    t->waitType = TSW_NONE;
    t->waitId = 0;
    t->status = THS_READY;
    pushReady(t->priority, t->id);
  }
  // Removes a thread from whatever it waits on or is queued in.
  void unlinkWaiting(Thread* t) {
    if (t->status == THS_READY) removeReady(t);
    if (t->status == THS_WAIT) {
      if (t->waitType == TSW_SEMA) {
        if (Sema* s = sema(t->waitId)) std::erase(s->waiters, t->id);
      } else if (t->waitType == TSW_VSYNC) {
        std::erase(vsyncWaiters, t->id);
      }
    }
  }

  // ---- the core token ------------------------------------------------------------

  void giveCoreTo(int id) {
    running = id;
    if (id == 0) {
      idleCv.notify_all();
      return;
    }
    Thread* t = threads[id].get();
    t->status = THS_RUN;
    t->slot->hasCore = true;
    t->slot->cv.notify_one();
  }

  void handOff(Lock&) {
    int p = mostUrgentReady();
    if (p < 0 || stopRequested) {
      giveCoreTo(0);
      return;
    }
    giveCoreTo(popReady(p));
  }

  // Parks the calling host thread for good; it never touches the kernel again.
  [[noreturn]] void park(Lock& lk, std::shared_ptr<HostSlot> slot) {
    --liveHosts;
    hostCv.notify_all();
    lk.unlock();
    tl_slot = nullptr;
    std::unique_lock pk(slot->parkMutex);
    for (;;) slot->parkCv.wait(pk);
  }

  void waitForCore(Lock& lk, const std::shared_ptr<HostSlot>& slot) {
    auto granted = [&] { return slot->hasCore.load() || slot->killed.load(); };
    if (!granted()) {
      // A hand-off usually comes back within microseconds: spin briefly before sleeping.
      lk.unlock();
      for (int i = 0; i < 200 && !granted(); ++i) std::this_thread::yield();
      lk.lock();
    }
    slot->cv.wait(lk, granted);
    if (slot->killed) park(lk, slot);
  }

  // The calling thread leaves the core (its state already set) and waits to get it back.
  void switchAway(Lock& lk, Thread* t) {
    auto slot = t->slot;
    slot->hasCore = false;
    handOff(lk);
    waitForCore(lk, slot);
  }

  // ---- interrupts ------------------------------------------------------------------

  template <class F>
  void runInterrupt(Lock& lk, F&& f) {
    bool was = tl_inIntr;
    tl_inIntr = true;
    lk.unlock();
    f();
    lk.lock();
    tl_inIntr = was;
  }

  u64 nextAlarmDue(int* which) {
    if (!alarmCacheValid) {
      u64 best = ~0ull, order = ~0ull;
      int id = -1;
      for (int i = 0; i < kMaxAlarms; ++i) {
        const Alarm& a = alarms[i];
        if (a.used && (a.due < best || (a.due == best && a.order < order))) {
          best = a.due;
          order = a.order;
          id = i;
        }
      }
      alarmCacheDue = best;
      alarmCacheId = id;
      alarmCacheValid = true;
    }
    if (which) *which = alarmCacheId;
    return alarmCacheDue;
  }
  u64 nextEventTime() { return std::min(fieldStart(fieldsBegun + 1), nextAlarmDue(nullptr)); }

  // Processes the earliest timed event due at or before `upto`; false when none is.
  bool processOneDue(Lock& lk, u64 upto) {
    int alarmId = -1;
    u64 alarmDue = nextAlarmDue(&alarmId);
    u64 field = fieldStart(fieldsBegun + 1);
    u64 e = std::min(alarmDue, field);
    if (e > upto) return false;
    now = std::max(now, e);
    if (field <= alarmDue) {
      u64 n = ++fieldsBegun;
      int parity = static_cast<int>(n & 1);
      for (int id : vsyncWaiters)
        if (Thread* t = threads[id].get()) makeReady(t, parity);
      vsyncWaiters.clear();
      std::vector<std::function<void(u64)>> hs;
      for (auto& [id, h] : vsyncHandlers) hs.push_back(h);
      for (auto& h : hs) runInterrupt(lk, [&] { h(n); });
      if (cfg.fieldLimit && n >= cfg.fieldLimit && !stopRequested) {
        stopRequested = true;
        stopReason = RunResult::fieldLimit;
      }
      return true;
    }
    Alarm a = alarms[alarmId];
    alarms[alarmId].used = false;
    alarmCacheValid = false;
    runInterrupt(lk, [&] { a.handler(alarmId, static_cast<u16>(a.due & 0xFFFF), a.arg); });
    return true;
  }

  // Runs what is pending for the core's holder: posted interrupts, the power button and
  // timed events already due.
  void dispatch(Lock& lk) {
    for (;;) {
      if (!posted.empty()) {
        auto f = std::move(posted.front());
        posted.pop_front();
        --postedCount;
        runInterrupt(lk, f);
        continue;
      }
      if (powerButton.load(std::memory_order_relaxed) && powerButton.exchange(false)) {
        if (powerHandler) {
          auto h = powerHandler;
          runInterrupt(lk, h);
        } else if (!stopRequested) {
          stopRequested = true;
          stopReason = RunResult::stopped;
        }
        continue;
      }
      u64 upto = cfg.clock == ClockMode::realtime ? wallHsync() : now;
      if (processOneDue(lk, upto)) continue;
      return;
    }
  }

  // Whether an interrupt could be waiting for the core's holder; called by the holder.
  bool mayHavePending() {
    if (postedCount.load() > 0 || powerButton.load(std::memory_order_relaxed)) return true;
    if (cfg.clock == ClockMode::realtime || !runActive) return true;
    if (externalWork.load() > 0) return true;
    return nextEventTime() <= now;
  }

  // Stepped clock: I/O-processor work the EE started completes before the EE's next switch
  // point, so its reply is taken at the same place however long the host took over it.
  // Replies posted meanwhile are taken while waiting (a request may need an earlier one).
  void settleExternalWork(Lock& lk) {
    while (cfg.clock == ClockMode::stepped && externalWork.load() > 0 && !stopRequested) {
      if (!posted.empty()) {
        dispatch(lk);
        continue;
      }
      idleCv.wait(lk, [&] { return externalWork.load() == 0 || !posted.empty() || stopRequested; });
    }
  }

  // A game thread's switch point after a kernel call: interrupts, then pre-emption.
  void schedulePoint(Lock& lk) {
    Thread* t = self();
    if (!t || tl_inIntr || !runActive) return;
    if (t->intrEnabled) {
      settleExternalWork(lk);
      dispatch(lk);
    }
    if (stopRequested) {
      t->status = THS_READY;  // leaves the core for good; run() is ending
      t->slot->hasCore = false;
      giveCoreTo(0);
      park(lk, t->slot);
    }
    int p = mostUrgentReady();
    if (p >= 0 && p < t->priority) {
      t->status = THS_READY;
      pushReady(t->priority, t->id, true);  // pre-empted: first again among its equals
      switchAway(lk, t);
    }
  }

  // Blocks the calling game thread; returns its wake-up result.
  int block(Lock& lk, Thread* t, int waitType, int waitId) {
    t->status = THS_WAIT;
    t->waitType = waitType;
    t->waitId = waitId;
    switchAway(lk, t);
    int r = t->waitResult;
    schedulePoint(lk);
    return r;
  }

  // ---- threads ---------------------------------------------------------------------

  void launchHost(Thread* t) {
    auto slot = std::make_shared<HostSlot>();
    t->slot = slot;
    ++liveHosts;
    int id = t->id;
    std::thread([this, slot, id] { hostMain(slot, id); }).detach();
  }

  void hostMain(std::shared_ptr<HostSlot> slot, int id) {
    tl_slot = slot.get();
    tl_id = id;
    Lock lk(mu);
    waitForCore(lk, slot);
    Thread* t = threads[id].get();
    tl_thread = t;
    void (*entry)(void*) = t->param.entry;
    void* arg = t->arg;
    schedulePoint(lk);
    lk.unlock();
    entry(arg);
    lk.lock();
    exitCurrent(lk, false);
    // The entry returned: the host thread ends normally.
    --liveHosts;
    hostCv.notify_all();
  }

  // Makes the calling thread dormant (and deleted) and passes the core on.
  void exitCurrent(Lock& lk, bool deleteIt) {
    Thread* t = self();
    t->status = THS_DORMANT;
    t->waitType = TSW_NONE;
    t->slot->hasCore = false;
    t->slot.reset();
    if (t->id == mainId) {
      mainEnded = true;
      giveCoreTo(0);
    } else {
      handOff(lk);
    }
    if (deleteIt) threads[t->id].reset();
  }

  void killHost(Thread* t) {
    if (!t->slot) return;
    t->slot->killed = true;
    t->slot->cv.notify_one();
    t->slot.reset();
  }
};


namespace {

Kernel::Impl* K(const char* call) {
  if (!g_impl) {
    std::fprintf(stderr, "ee: %s called with no console kernel\n", call);
    std::abort();
  }
  return g_impl;
}

}  // namespace

// ---- Kernel ------------------------------------------------------------------------

Kernel::Kernel(const KernelConfig& config) : impl_(std::make_unique<Impl>(config)) {
  if (g_kernel) {
    std::fprintf(stderr, "ee: a second console kernel was created\n");
    std::abort();
  }
  g_kernel = this;
  g_impl = impl_.get();
}

Kernel::~Kernel() {
  Impl& k = *impl_;
  {
    Lock lk(k.mu);
    // Threads still blocked in the kernel are let go to park for good.
    for (auto& t : k.threads)
      if (t) k.killHost(t.get());
    k.hostCv.wait(lk, [&] { return k.liveHosts == 0; });
  }
  g_kernel = nullptr;
  g_impl = nullptr;
}

const KernelConfig& Kernel::config() const { return impl_->cfg; }
Kernel* Kernel::current() { return g_kernel; }

RunResult Kernel::run(void (*entry)(void*), void* arg) {
  Impl& k = *impl_;
  Lock lk(k.mu);
  tl_idle = true;
  k.runActive = true;
  k.running = 0;
  k.wallStart = WallClock::now() - std::chrono::nanoseconds(k.now * 1000000000ull / kHsyncPerSecond);

  ThreadParam p;
  p.entry = entry;
  p.initPriority = k.cfg.mainPriority;
  lk.unlock();
  int id = CreateThread(&p);
  StartThread(id, arg);
  lk.lock();
  k.mainId = id;

  for (;;) {
    if (k.stopRequested || k.mainEnded) break;
    if (k.idleIntrEnabled) k.dispatch(lk);
    if (k.stopRequested || k.mainEnded) break;
    if (k.mostUrgentReady() >= 0) {
      k.handOff(lk);
      k.idleCv.wait(lk, [&] { return k.running == 0; });
      continue;
    }
    if (k.cfg.clock == ClockMode::stepped) {
      if (k.externalWork > 0 && k.posted.empty()) {
        // The I/O processor is busy: time stands still until its replies are posted.
        k.idleCv.wait_for(lk, std::chrono::milliseconds(5));
        continue;
      }
      if (!k.posted.empty() || k.powerButton.load()) continue;
      k.processOneDue(lk, k.nextEventTime());
    } else {
      u64 t = k.nextEventTime();
      auto until = std::min(k.wallOf(t), WallClock::now() + std::chrono::milliseconds(20));
      k.idleCv.wait_until(lk, until, [&] {
        return !k.posted.empty() || k.powerButton.load() || k.stopRequested;
      });
    }
  }

  RunResult r;
  r.reason = k.mainEnded && !k.stopRequested ? RunResult::mainEnded : k.stopReason;
  r.fields = k.fieldsBegun;
  k.runActive = false;
  tl_idle = false;
  return r;
}

void Kernel::stop() {
  Impl& k = *impl_;
  Lock lk(k.mu);
  if (!k.stopRequested) {
    k.stopRequested = true;
    k.stopReason = RunResult::stopped;
  }
  k.idleCv.notify_all();
  Thread* t = k.self();
  if (t && k.runActive && !tl_inIntr) {
    t->status = THS_READY;
    t->slot->hasCore = false;
    k.giveCoreTo(0);
    k.park(lk, t->slot);
  }
}

void Kernel::postInterrupt(std::function<void()> handler) {
  Impl& k = *impl_;
  Lock lk(k.mu);
  k.posted.push_back(std::move(handler));
  ++k.postedCount;
  k.idleCv.notify_all();
}

void Kernel::beginExternalWork() {
  Lock lk(impl_->mu);
  ++impl_->externalWork;
}

void Kernel::endExternalWork() {
  Lock lk(impl_->mu);
  --impl_->externalWork;
  impl_->idleCv.notify_all();
}

void Kernel::pressPowerButton() {
  impl_->powerButton.store(true);  // the idle loop polls it; no lock, no allocation
}

void Kernel::setPowerButtonHandler(std::function<void()> handler) {
  Lock lk(impl_->mu);
  impl_->powerHandler = std::move(handler);
}

int Kernel::addVSyncHandler(std::function<void(u64)> handler) {
  Lock lk(impl_->mu);
  int id = impl_->nextVsyncHandler++;
  impl_->vsyncHandlers[id] = std::move(handler);
  return id;
}

void Kernel::removeVSyncHandler(int id) {
  Lock lk(impl_->mu);
  impl_->vsyncHandlers.erase(id);
}

void Kernel::raiseException(int code, u32 epc, u32 bva) {
  DebugHandler h = nullptr;
  {
    Lock lk(impl_->mu);
    if (code >= 0 && code < 16) h = impl_->debugHandlers[code];
  }
  if (h) h(0, static_cast<u32>(code) << 2, epc, bva, bva, 0);
  stop();
  // A thread off the core (or the idle context) cannot be parked by stop(); it stays here.
  for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

bool inInterrupt() { return tl_inIntr; }

bool kernelExists() { return g_kernel != nullptr; }

void stopKernel() {
  if (Kernel* k = g_kernel) k->stop();
}

void switchPoint() {
  Kernel::Impl* k = g_impl;
  if (!k || tl_inIntr || !tl_slot) return;
  Lock lk(k->mu);
  k->schedulePoint(lk);
}

namespace {
void wakeWaiter(int, u16, void* arg) { iSignalSema(static_cast<int>(reinterpret_cast<std::intptr_t>(arg))); }
}  // namespace

void waitHsyncs(u32 hsyncs) {
  if (!g_impl || tl_inIntr || !tl_slot || hsyncs == 0) return;
  SemaParam p;
  p.init_count = 0;
  p.max_count = 1;
  const int sema = CreateSema(&p);
  if (sema < 0) return;
  const u16 ticks = static_cast<u16>(hsyncs > 0xFFFF ? 0xFFFF : hsyncs);
  if (SetAlarm(ticks, wakeWaiter, reinterpret_cast<void*>(static_cast<std::intptr_t>(sema))) >= 0) WaitSema(sema);
  DeleteSema(sema);
}

// ---- clock readings ------------------------------------------------------------------

u64 hsyncNow() {
  Kernel::Impl* k = K("hsyncNow");
  Lock lk(k->mu);
  return k->clockNow();
}

u64 fieldNow() {
  Kernel::Impl* k = K("fieldNow");
  Lock lk(k->mu);
  return k->fieldsBegun;
}

u64 millisecondTick() { return hsyncNow() * 1000 / kHsyncPerSecond; }

namespace {
// Timer 0 counts in units chosen by the mode's CLKS field: the bus clock, bus/16, bus/256
// or horizontal blanks. The bus-clock forms are derived from the horizontal-sync clock.
constexpr u64 kBusClock = 147456000;
u64 t0Units(u32 mode, u64 hsyncs) {
  switch (mode & 3) {
    case 0: return hsyncs * kBusClock / kHsyncPerSecond;
    case 1: return hsyncs * (kBusClock / 16) / kHsyncPerSecond;
    case 2: return hsyncs * (kBusClock / 256) / kHsyncPerSecond;
    default: return hsyncs;
  }
}
constexpr u32 kT0CountEnable = 0x80;

u32 t0CountLocked(Kernel::Impl* k) {
  if (!(k->t0Mode & kT0CountEnable)) return k->t0Base & 0xFFFF;
  u64 n = k->t0Base + t0Units(k->t0Mode, k->clockNow() - k->t0Since);
  return static_cast<u32>(n & 0xFFFF);
}
}  // namespace

u32 readT0Mode() {
  Kernel::Impl* k = K("readT0Mode");
  Lock lk(k->mu);
  return k->t0Mode;
}

void writeT0Mode(u32 mode) {
  Kernel::Impl* k = K("writeT0Mode");
  Lock lk(k->mu);
  k->t0Base = t0CountLocked(k);
  k->t0Since = k->clockNow();
  k->t0Mode = mode & 0x3FF;
}

u32 readT0Count() {
  Kernel::Impl* k = K("readT0Count");
  Lock lk(k->mu);
  return t0CountLocked(k);
}

void writeT0Count(u32 count) {
  Kernel::Impl* k = K("writeT0Count");
  Lock lk(k->mu);
  k->t0Base = count & 0xFFFF;
  k->t0Since = k->clockNow();
}

u32 readT3Count() { return static_cast<u32>(hsyncNow() & 0xFFFF); }

}  // namespace console::ee

// ---- the calls the game makes ---------------------------------------------------------

using console::ee::K;
using console::ee::Lock;
using console::ee::Thread;

namespace {

int createThread(const char* call, ThreadParam* p) {
  auto* k = K(call);
  Lock lk(k->mu);
  if (k->refuse(call) || !p || !p->entry || p->initPriority < 0 ||
      p->initPriority >= kThreadPriorityLimit)
    return -1;
  for (int id = 1; id <= kMaxThreads; ++id) {
    if (k->threads[id]) continue;
    auto t = std::make_unique<Thread>();
    t->id = id;
    t->param = *p;
    t->priority = p->initPriority;
    k->threads[id] = std::move(t);
    return id;
  }
  return -1;
}

int changePriority(int id, int prio, bool fromIntr) {
  auto* k = K("ChangeThreadPriority");
  Lock lk(k->mu);
  if (k->refuse("ChangeThreadPriority")) return -1;
  Thread* t = k->thread(id);
  if (!t || t->status == THS_DORMANT || prio < 0 || prio >= kThreadPriorityLimit) return -1;
  int old = t->priority;
  if (t->status == THS_READY) {
    k->removeReady(t);
    t->priority = prio;
    k->pushReady(prio, t->id);
  } else {
    t->priority = prio;
  }
  if (fromIntr || console::ee::tl_inIntr) return old;
  if (t == k->self()) {
    // The caller goes behind the ready threads of its new priority.
    int p = k->mostUrgentReady();
    if (p >= 0 && p <= prio) {
      t->status = THS_READY;
      k->pushReady(prio, t->id);
      k->switchAway(lk, t);
    }
  }
  k->schedulePoint(lk);
  return old;
}

int rotate(int prio, bool fromIntr) {
  auto* k = K("RotateThreadReadyQueue");
  Lock lk(k->mu);
  if (k->refuse("RotateThreadReadyQueue") || prio < 0 || prio >= kThreadPriorityLimit) return -1;
  Thread* t = k->self();
  if (!fromIntr && t && !console::ee::tl_inIntr && t->priority == prio) {
    if (!k->ready[prio].empty()) {
      t->status = THS_READY;
      k->pushReady(prio, t->id);
      k->switchAway(lk, t);
    }
    k->schedulePoint(lk);
    return prio;
  }
  auto& q = k->ready[prio];
  if (q.size() > 1) {
    q.push_back(q.front());
    q.pop_front();
  }
  if (!fromIntr) k->schedulePoint(lk);
  return prio;
}

int referThread(int id, ThreadParam* out, bool fromIntr) {
  auto* k = K("ReferThreadStatus");
  Lock lk(k->mu);
  if (!fromIntr) k->schedulePoint(lk);
  Thread* t = k->thread(id);
  if (!t || !out) return -1;
  *out = t->param;
  out->status = t->status;
  out->currentPriority = t->priority;
  out->waitType = t->status == THS_WAIT ? t->waitType : TSW_NONE;
  out->waitId = t->status == THS_WAIT ? t->waitId : 0;
  out->wakeupCount = t->wakeups;
  return t->status;
}

int wakeup(int id, bool fromIntr) {
  auto* k = K("WakeupThread");
  Lock lk(k->mu);
  if (k->refuse("WakeupThread")) return -1;
  Thread* t = k->thread(id);
  if (!t || t->status == THS_DORMANT || (id == TH_SELF) || t == k->self()) return -1;
  int woken = t->id;  // the thread may run, end and be deleted at the switch point below
  if (t->status == THS_WAIT && t->waitType == TSW_SLEEP)
    k->makeReady(t, t->id);
  else
    ++t->wakeups;
  if (!fromIntr) k->schedulePoint(lk);
  return woken;
}

int cancelWakeup(int id) {
  auto* k = K("CancelWakeupThread");
  Lock lk(k->mu);
  Thread* t = k->thread(id);
  if (!t) return -1;
  int n = t->wakeups;
  t->wakeups = 0;
  return n;
}

int terminate(int id, bool fromIntr) {
  auto* k = K("TerminateThread");
  Lock lk(k->mu);
  if (k->refuse("TerminateThread")) return -1;
  Thread* t = k->thread(id);
  if (!t || id == TH_SELF || t == k->self() || t->status == THS_DORMANT) return -1;
  k->unlinkWaiting(t);
  t->status = THS_DORMANT;
  t->waitType = TSW_NONE;
  t->wakeups = 0;
  t->priority = t->param.initPriority;
  k->killHost(t);
  int ended = t->id;
  if (ended == k->mainId) k->mainEnded = true;
  if (!fromIntr) k->schedulePoint(lk);
  return ended;
}

// Whether the caller holds the core while run() is active: a game thread only executes while
// it holds the core, and handlers run on the holder. Kernel state other than what the I/O
// processor side posts is touched only by the holder, so non-switching calls made by it
// need not take the mutex.
bool onCore(console::ee::Kernel::Impl* k) {
  return k->runActive && (console::ee::tl_thread || console::ee::tl_inIntr);
}

Lock lockUnlessOnCore(console::ee::Kernel::Impl* k, bool fromIntr) {
  Lock lk(k->mu, std::defer_lock);
  if (!fromIntr || !onCore(k)) lk.lock();
  return lk;
}

int signalSema(int id, bool fromIntr) {
  auto* k = K("SignalSema");
  Lock lk = lockUnlessOnCore(k, fromIntr);
  if (k->refuse("SignalSema")) return -1;
  auto* s = k->sema(id);
  if (!s) return -1;
  if (!s->waiters.empty()) {
    int tid = s->waiters.front();
    s->waiters.pop_front();
    k->makeReady(k->threads[tid].get(), id);
  } else if (s->count < s->max) {
    ++s->count;
  } else {
    return -1;  // already at its maximum: the count stays
  }
  if (!fromIntr) k->schedulePoint(lk);
  return id;
}

int pollSema(int id, bool fromIntr) {
  auto* k = K("PollSema");
  Lock lk = lockUnlessOnCore(k, fromIntr);
  if (k->refuse("PollSema")) return -1;
  auto* s = k->sema(id);
  int r = -1;
  if (s && s->count > 0) {
    --s->count;
    r = id;
  }
  if (!fromIntr) k->schedulePoint(lk);  // polling loops are switch points
  return r;
}

int referSema(int id, SemaParam* out, bool fromIntr) {
  auto* k = K("ReferSemaStatus");
  Lock lk(k->mu);
  if (!fromIntr) k->schedulePoint(lk);
  auto* s = k->sema(id);
  if (!s || !out) return -1;
  out->count = s->count;
  out->max_count = s->max;
  out->init_count = s->init;
  out->wait_threads = static_cast<int>(s->waiters.size());
  out->attr = s->attr;
  out->option = s->option;
  return id;
}

int setAlarm(u16 ticks, AlarmHandler h, void* arg) {
  auto* k = K("SetAlarm");
  Lock lk(k->mu);
  if (k->refuse("SetAlarm") || !h) return -1;
  for (int i = 0; i < kMaxAlarms; ++i) {
    auto& a = k->alarms[i];
    if (a.used) continue;
    a.used = true;
    a.due = k->clockNow() + ticks;
    a.order = ++k->alarmOrder;
    a.handler = h;
    a.arg = arg;
    k->alarmCacheValid = false;
    return i;
  }
  return -1;
}

int releaseAlarm(int id) {
  auto* k = K("ReleaseAlarm");
  Lock lk(k->mu);
  if (k->refuse("ReleaseAlarm") || id < 0 || id >= kMaxAlarms || !k->alarms[id].used)
    return -1;
  k->alarms[id].used = false;
  k->alarmCacheValid = false;
  return id;
}

}  // namespace

int CreateThread(ThreadParam* param) { return createThread("CreateThread", param); }

int DeleteThread(int id) {
  auto* k = K("DeleteThread");
  Lock lk(k->mu);
  if (k->refuse("DeleteThread")) return -1;
  Thread* t = k->thread(id);
  if (!t || id == TH_SELF || t == k->self() || t->status != THS_DORMANT) return -1;
  k->threads[t->id].reset();
  return id;
}

int StartThread(int id, void* arg) {
  auto* k = K("StartThread");
  Lock lk(k->mu);
  if (k->refuse("StartThread")) return -1;
  Thread* t = k->thread(id);
  if (!t || t->status != THS_DORMANT) return -1;
  t->arg = arg;
  t->priority = t->param.initPriority;
  t->wakeups = 0;
  t->intrEnabled = true;
  k->makeReady(t, 0);
  k->launchHost(t);
  k->schedulePoint(lk);
  return id;
}

void ExitThread() {
  auto* k = K("ExitThread");
  Lock lk(k->mu);
  Thread* t = k->self();
  if (!t || console::ee::tl_inIntr) {
    std::fprintf(stderr, "ee: ExitThread outside a game thread\n");
    std::abort();
  }
  auto slot = t->slot;
  k->exitCurrent(lk, false);
  k->park(lk, slot);
}

void ExitDeleteThread() {
  auto* k = K("ExitDeleteThread");
  Lock lk(k->mu);
  Thread* t = k->self();
  if (!t || console::ee::tl_inIntr) {
    std::fprintf(stderr, "ee: ExitDeleteThread outside a game thread\n");
    std::abort();
  }
  auto slot = t->slot;
  k->exitCurrent(lk, true);
  k->park(lk, slot);
}

int TerminateThread(int id) { return terminate(id, false); }
int iTerminateThread(int id) { return terminate(id, true); }
int ChangeThreadPriority(int id, int priority) { return changePriority(id, priority, false); }
int iChangeThreadPriority(int id, int priority) { return changePriority(id, priority, true); }

int GetThreadId() {
  auto* k = K("GetThreadId");
  Lock lk(k->mu);
  if (console::ee::tl_slot) {
    k->schedulePoint(lk);
    return console::ee::tl_id;
  }
  return k->running;  // an interrupt handler sees the thread it interrupted
}

int ReferThreadStatus(int id, ThreadParam* out) { return referThread(id, out, false); }
int iReferThreadStatus(int id, ThreadParam* out) { return referThread(id, out, true); }
int RotateThreadReadyQueue(int priority) { return rotate(priority, false); }
int iRotateThreadReadyQueue(int priority) { return rotate(priority, true); }

int SleepThread() {
  auto* k = K("SleepThread");
  Lock lk(k->mu);
  Thread* t = k->self();
  if (!t || console::ee::tl_inIntr || k->refuse("SleepThread")) return -1;
  if (t->wakeups > 0) {
    --t->wakeups;
    k->schedulePoint(lk);
    return t->id;
  }
  return k->block(lk, t, TSW_SLEEP, 0);
}

int WakeupThread(int id) { return wakeup(id, false); }
int iWakeupThread(int id) { return wakeup(id, true); }
int CancelWakeupThread(int id) { return cancelWakeup(id); }
int iCancelWakeupThread(int id) { return cancelWakeup(id); }

int CreateSema(SemaParam* p) {
  auto* k = K("CreateSema");
  Lock lk(k->mu);
  if (k->refuse("CreateSema") || !p || p->max_count < 1 || p->init_count < 0 ||
      p->init_count > p->max_count)
    return -1;
  for (int id = 1; id <= kMaxSemaphores; ++id) {
    auto& s = k->semas[id];
    if (s.used) continue;
    s = {};
    s.used = true;
    s.count = s.init = p->init_count;
    s.max = p->max_count;
    s.attr = p->attr;
    s.option = p->option;
    return id;
  }
  return -1;
}

int DeleteSema(int id) {
  auto* k = K("DeleteSema");
  Lock lk(k->mu);
  if (k->refuse("DeleteSema")) return -1;
  auto* s = k->sema(id);
  if (!s) return -1;
  for (int tid : s->waiters) k->makeReady(k->threads[tid].get(), -1);
  s->waiters.clear();
  s->used = false;
  k->schedulePoint(lk);
  return id;
}

int SignalSema(int id) { return signalSema(id, false); }
int iSignalSema(int id) { return signalSema(id, true); }

int WaitSema(int id) {
  auto* k = K("WaitSema");
  Lock lk(k->mu);
  Thread* t = k->self();
  if (!t || console::ee::tl_inIntr || k->refuse("WaitSema")) return -1;
  auto* s = k->sema(id);
  if (!s) return -1;
  if (s->count > 0) {
    --s->count;
    k->schedulePoint(lk);
    return id;
  }
  s->waiters.push_back(t->id);
  return k->block(lk, t, TSW_SEMA, id);
}

int PollSema(int id) { return pollSema(id, false); }
int iPollSema(int id) { return pollSema(id, true); }
int ReferSemaStatus(int id, SemaParam* out) { return referSema(id, out, false); }
int iReferSemaStatus(int id, SemaParam* out) { return referSema(id, out, true); }

int SetAlarm(u16 ticks, AlarmHandler handler, void* arg) { return setAlarm(ticks, handler, arg); }
int iSetAlarm(u16 ticks, AlarmHandler handler, void* arg) { return setAlarm(ticks, handler, arg); }
int ReleaseAlarm(int id) { return releaseAlarm(id); }
int iReleaseAlarm(int id) { return releaseAlarm(id); }

namespace {
bool* intrFlag(console::ee::Kernel::Impl* k) {
  if (Thread* t = k->self()) return &t->intrEnabled;
  return &k->idleIntrEnabled;
}
}  // namespace

// The mask is the calling thread's own state, touched only while it holds the core, so a
// game thread flips it without the kernel mutex; EIntr takes the mutex only when something
// may be waiting to be taken.
int DIntr() {
  auto* k = K("DIntr");
  if (console::ee::tl_inIntr) return 0;
  if (Thread* t = console::ee::tl_thread) {
    int was = t->intrEnabled ? 1 : 0;
    t->intrEnabled = false;
    return was;
  }
  Lock lk(k->mu);
  bool* f = intrFlag(k);
  int was = *f ? 1 : 0;
  *f = false;
  return was;
}

int EIntr() {
  auto* k = K("EIntr");
  if (console::ee::tl_inIntr) return 0;
  if (Thread* t = console::ee::tl_thread) {
    int was = t->intrEnabled ? 1 : 0;
    t->intrEnabled = true;
    // Interrupts held back while masked are taken now.
    if (!was && k->mayHavePending()) {
      Lock lk(k->mu);
      k->schedulePoint(lk);
    }
    return was;
  }
  Lock lk(k->mu);
  bool* f = intrFlag(k);
  int was = *f ? 1 : 0;
  *f = true;
  if (!was) k->schedulePoint(lk);
  return was;
}

void FlushCache(int) {}  // the host's memory is coherent: nothing to write back
void iFlushCache(int) {}

u32 GetMemorySize() {
  auto* k = K("GetMemorySize");
  return k->memory.size();
}

void SetDebugHandler(int code, DebugHandler handler) {
  auto* k = K("SetDebugHandler");
  Lock lk(k->mu);
  if (code >= 0 && code < 16) k->debugHandlers[code] = handler;
}

int sceGsSyncV(int) {
  auto* k = K("sceGsSyncV");
  Lock lk(k->mu);
  Thread* t = k->self();
  if (!t || console::ee::tl_inIntr || k->refuse("sceGsSyncV")) return -1;
  k->vsyncWaiters.push_back(t->id);
  return k->block(lk, t, TSW_VSYNC, 0);
}
