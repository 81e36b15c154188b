// Cooperative contexts on one host thread. A fiber runs a function on a host stack of its own
// (with a guard page below it) and gives control back only when it suspends itself or its
// function returns; nothing pre-empts it. Fibers nest: a fiber may resume another, which then
// suspends back into it.
//
// A fiber is part of the game thread that runs it: the EE kernel knows the calling thread by
// its host thread, so console calls made inside a fiber (waits, v-sync, semaphores) act for
// that thread and block it as usual. A fiber that has begun is bound to its host thread;
// resuming it from another one is refused (and asserted in debug builds).
//
// What a suspended fiber holds on its stack is never unwound: starting it afresh or releasing
// its stack discards those frames without running their destructors, so nothing that owns a
// resource may live there across a suspension. No exception leaves a fiber's function (one
// that escapes it ends the program). See docs/tasks.md.
#pragma once

#include <cstddef>
#include <memory>

namespace console::ee {

class Fiber {
 public:
  using Entry = void (*)(void* arg);
  enum class State { empty, ready, running, suspended, finished };

  // The stack size of a fiber: 256 KiB, or 1 MiB in a build with the address sanitizer, whose
  // frames are larger.
  static std::size_t defaultStackSize();
  // The innermost fiber running on the calling host thread; nullptr on the thread's own stack.
  static Fiber* current();

  Fiber();
  ~Fiber();  // releases the stack (refused while the fiber runs: the stack then stays)
  Fiber(Fiber&&) noexcept;
  Fiber& operator=(Fiber&&) noexcept;
  Fiber(const Fiber&) = delete;
  Fiber& operator=(const Fiber&) = delete;

  // Maps the stack (whole pages, plus the guard page) when the fiber has none; false when the
  // host refuses. A stack, once mapped, is kept and reused by every later start.
  bool reserve(std::size_t bytes = defaultStackSize());
  // Prepares entry(arg) to run from its beginning at the next resume, mapping the stack first
  // when there is none. Whatever was suspended on the stack is discarded. False (nothing
  // changes) while the fiber runs, or when the stack cannot be mapped.
  bool start(Entry entry, void* arg);
  // Runs the fiber from where it stands until it suspends or its function returns. False, with
  // nothing run, when it is not ready or suspended, or is bound to another host thread.
  bool resume();
  // From inside this fiber: back to the code that resumed it; returns at the next resume. False
  // when this fiber is not the innermost one running on the calling thread.
  bool suspend();
  // Unmaps the stack, discarding what was suspended on it. False while the fiber runs.
  bool release();

  State state() const;
  bool hasStack() const;
  std::size_t stackSize() const;  // usable bytes above the guard page; 0 without a stack
  // Whether p lies in the guard page below the stack (where an overflow faults).
  bool inGuardPage(const void* p) const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace console::ee
