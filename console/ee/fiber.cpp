// Fibers on x86-64. A switch is a few instructions of our own: push the callee-saved registers
// and the floating-point control words, swap stack pointers, pop and return; a call reaches it,
// so the caller has saved everything else (the host's equivalent of makecontext/swapcontext,
// without their signal-mask system calls and without the sanitizer's interception of them).
// Each stack is its own mapping with a guard page at its low end (the stack grows down into it).
// The address sanitizer is told of every switch, so it checks the right stack, and a stack that
// is discarded or unmapped is unpoisoned first, so frames left behind never mark memory the next
// user sees.
#include "console/ee/fiber.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cassert>
#include <cstdint>
#include <exception>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
#define TZVM_FIBER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TZVM_FIBER_ASAN 1
#endif
#endif

#ifdef TZVM_FIBER_ASAN
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#endif

namespace console::ee {

// Saves the callee-saved registers on the current stack, stores the stack pointer in *save,
// loads `load` as the stack pointer and restores what was saved there.
extern "C" void console_ee_fiber_switch(void** save, void* load);
// A fresh fiber's first switch returns here, with the start routine in r13 and its argument
// in r12 (the initial frame that start() lays out).
extern "C" void console_ee_fiber_thunk();
asm(R"(
  .text
  .globl console_ee_fiber_switch
  .hidden console_ee_fiber_switch
  .type console_ee_fiber_switch, @function
  .p2align 4
console_ee_fiber_switch:
  pushq %rbp
  pushq %rbx
  pushq %r12
  pushq %r13
  pushq %r14
  pushq %r15
  subq $8, %rsp
  stmxcsr (%rsp)
  fnstcw 4(%rsp)
  movq %rsp, (%rdi)
  movq %rsi, %rsp
  ldmxcsr (%rsp)
  fldcw 4(%rsp)
  addq $8, %rsp
  popq %r15
  popq %r14
  popq %r13
  popq %r12
  popq %rbx
  popq %rbp
  ret
  .size console_ee_fiber_switch, .-console_ee_fiber_switch

  .globl console_ee_fiber_thunk
  .hidden console_ee_fiber_thunk
  .type console_ee_fiber_thunk, @function
  .p2align 4
console_ee_fiber_thunk:
  movq %r12, %rdi
  callq *%r13
  ud2
  .size console_ee_fiber_thunk, .-console_ee_fiber_thunk
)");

struct Fiber::Impl {
  Fiber* self = nullptr;
  void* sp = nullptr;        // the fiber's stack pointer while it is suspended
  void* callerSp = nullptr;  // the resumer's while the fiber runs
  void* map = nullptr;  // the whole mapping: guard page, then the stack
  std::size_t mapBytes = 0;
  unsigned char* stack = nullptr;  // lowest usable byte
  std::size_t stackBytes = 0;
  Entry entry = nullptr;
  void* arg = nullptr;
  State state = State::empty;
  bool bound = false;
  std::thread::id owner;
  Impl* resumer = nullptr;  // the fiber that resumed this one (nullptr: the thread's own stack)
  // The resumer's stack as the sanitizer reported it at the last switch into this fiber.
  const void* callerBottom = nullptr;
  std::size_t callerSize = 0;
};

namespace {

thread_local Fiber::Impl* tl_current = nullptr;

std::size_t pageSize() {
  static const std::size_t page = [] {
    long p = sysconf(_SC_PAGESIZE);
    return p > 0 ? static_cast<std::size_t>(p) : std::size_t{4096};
  }();
  return page;
}

void unpoison([[maybe_unused]] const void* p, [[maybe_unused]] std::size_t n) {
#ifdef TZVM_FIBER_ASAN
  if (p && n) __asan_unpoison_memory_region(p, n);
#endif
}

// The sanitizer's fiber annotations: start before each switch (naming the stack switched to;
// a null save slot says the stack switched from is left for good), finish right after it.
void startSwitch([[maybe_unused]] void** fakeStack, [[maybe_unused]] const void* bottom,
                 [[maybe_unused]] std::size_t size) {
#ifdef TZVM_FIBER_ASAN
  __sanitizer_start_switch_fiber(fakeStack, bottom, size);
#endif
}

void finishSwitch([[maybe_unused]] void* fakeStack, [[maybe_unused]] const void** fromBottom,
                  [[maybe_unused]] std::size_t* fromSize) {
#ifdef TZVM_FIBER_ASAN
  __sanitizer_finish_switch_fiber(fakeStack, fromBottom, fromSize);
#endif
}

// An exception escaping the fiber's function would have nowhere to go: end the program.
void runEntry(Fiber::Impl* f) noexcept { f->entry(f->arg); }

[[noreturn]] void fiberMain(Fiber::Impl* f) {
  finishSwitch(nullptr, &f->callerBottom, &f->callerSize);
  runEntry(f);
  f->state = Fiber::State::finished;
  tl_current = f->resumer;
  startSwitch(nullptr, f->callerBottom, f->callerSize);  // this stack is left for good
  void* dead = nullptr;
  console_ee_fiber_switch(&dead, f->callerSp);
  std::terminate();  // a finished fiber is never switched to again
}

// The initial frame of a fresh fiber, as console_ee_fiber_switch pops it: the control words
// (MXCSR and the x87 control word at their defaults), r15, r14, r13 (the start routine), r12
// (its argument), rbx, rbp (0: the frame-pointer chain ends here), the return address (the
// thunk); the thunk then runs with the stack aligned to 16 bytes.
constexpr std::size_t kInitialFrame = 64;

void* initialFrame(unsigned char* top, Fiber::Impl* f) {
  auto* frame = reinterpret_cast<std::uint64_t*>(top - kInitialFrame - 16);
  frame[0] = 0x1F80u | (std::uint64_t{0x037F} << 32);
  frame[1] = 0;
  frame[2] = 0;
  frame[3] = reinterpret_cast<std::uint64_t>(&fiberMain);
  frame[4] = reinterpret_cast<std::uint64_t>(f);
  frame[5] = 0;
  frame[6] = 0;
  frame[7] = reinterpret_cast<std::uint64_t>(&console_ee_fiber_thunk);
  return frame;
}

}  // namespace

std::size_t Fiber::defaultStackSize() {
#ifdef TZVM_FIBER_ASAN
  return std::size_t{1} << 20;
#else
  return std::size_t{256} << 10;
#endif
}

Fiber* Fiber::current() { return tl_current ? tl_current->self : nullptr; }

Fiber::Fiber() : impl_(std::make_unique<Impl>()) { impl_->self = this; }

Fiber::~Fiber() {
  if (impl_ && !release() && impl_->state == State::running) {
    // Still on the stack (a fiber destroyed from inside itself): the mapping must stay.
    impl_.release();
  }
}

Fiber::Fiber(Fiber&& o) noexcept : impl_(std::move(o.impl_)) {
  if (impl_) impl_->self = this;
}

Fiber& Fiber::operator=(Fiber&& o) noexcept {
  if (this != &o) {
    if (impl_) release();
    impl_ = std::move(o.impl_);
    if (impl_) impl_->self = this;
  }
  return *this;
}

bool Fiber::reserve(std::size_t bytes) {
  if (!impl_) return false;
  Impl& f = *impl_;
  if (f.map) return true;
  const std::size_t page = pageSize();
  const std::size_t usable = (bytes + page - 1) / page * page;
  if (usable == 0) return false;
  void* m = mmap(nullptr, usable + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (m == MAP_FAILED) return false;
  if (mprotect(m, page, PROT_NONE) != 0) {
    munmap(m, usable + page);
    return false;
  }
  f.map = m;
  f.mapBytes = usable + page;
  f.stack = static_cast<unsigned char*>(m) + page;
  f.stackBytes = usable;
  return true;
}

bool Fiber::start(Entry entry, void* arg) {
  if (!impl_ || !entry) return false;
  Impl& f = *impl_;
  if (f.state == State::running) return false;
  if (!reserve()) return false;
  unpoison(f.stack, f.stackBytes);  // frames of a discarded run
  f.sp = initialFrame(f.stack + f.stackBytes, impl_.get());
  f.entry = entry;
  f.arg = arg;
  f.state = State::ready;
  f.bound = false;
  f.resumer = nullptr;
  return true;
}

bool Fiber::resume() {
  Impl* f = impl_.get();
  if (!f || (f->state != State::ready && f->state != State::suspended)) return false;
  const std::thread::id me = std::this_thread::get_id();
  if (f->bound && f->owner != me) {
    assert(!"a fiber is resumed only on the host thread it began on");
    return false;
  }
  f->bound = true;
  f->owner = me;
  f->resumer = tl_current;
  f->state = State::running;
  tl_current = f;
  void* fake = nullptr;
  startSwitch(&fake, f->stack, f->stackBytes);
  console_ee_fiber_switch(&f->callerSp, f->sp);
  finishSwitch(fake, nullptr, nullptr);
  return true;
}

bool Fiber::suspend() {
  Impl* f = impl_.get();
  if (!f || tl_current != f || f->state != State::running) return false;
  f->state = State::suspended;
  tl_current = f->resumer;
  void* fake = nullptr;
  startSwitch(&fake, f->callerBottom, f->callerSize);
  console_ee_fiber_switch(&f->sp, f->callerSp);
  finishSwitch(fake, &f->callerBottom, &f->callerSize);
  return true;
}

bool Fiber::release() {
  if (!impl_) return true;
  Impl& f = *impl_;
  if (f.state == State::running) return false;
  if (f.map) {
    unpoison(f.stack, f.stackBytes);
    munmap(f.map, f.mapBytes);
  }
  f.map = nullptr;
  f.mapBytes = 0;
  f.stack = nullptr;
  f.stackBytes = 0;
  f.state = State::empty;
  f.bound = false;
  return true;
}

Fiber::State Fiber::state() const { return impl_ ? impl_->state : State::empty; }
bool Fiber::hasStack() const { return impl_ && impl_->map; }
std::size_t Fiber::stackSize() const { return impl_ ? impl_->stackBytes : 0; }

bool Fiber::inGuardPage(const void* p) const {
  if (!impl_ || !impl_->map) return false;
  const auto* b = static_cast<const unsigned char*>(impl_->map);
  const auto* q = static_cast<const unsigned char*>(p);
  return q >= b && q < b + pageSize();
}

}  // namespace console::ee
