// The data heap's upkeep: the per-frame memory step, compaction, clean-up, the emergency
// allocation, the memory exit and the overlay memory window.
#include "main/core/compact.h"

#include <cstdio>
#include <cstring>

#include "console/dma/dma.h"
#include "console/launcher/launcher.h"
#include "main/core/diag.h"
#include "main/core/hooks.h"
#include "main/core/load_task.h"
#include "main/core/print.h"
#include "main/core/resource.h"

bool mem_alert = false;
bool in_rozeva = false;
u16 QeMemory::frame_count = 0;
int QeMemory::emergency_nest = 0;

namespace {

QeT0Reader g_t0_reader = qe_memory_default::readT0;
QeMemoryExitHandler g_exit_handler = qe_memory_default::exitProgram;
const char* (*g_exit_message)() = qe_memory_default::englishMessage;
QeMemoryGraphics g_graphics;
int g_dispobjmax_here = kDispObjMaxHigh;
int* g_dispobjmax = &g_dispobjmax_here;
bool g_window_taken = false;

constexpr u32 kOverlayKeepFree = 0x100000;  // size 0 leaves the top 1 MB of the block free
constexpr char kDefaultExitMessage[] =
    "There is not enough memory to continue. The program will end.";

using HeapLock = QeHeapLock;  // the heaps' own lock (main/core/mcb.h)

inline QeMcbHeader* at(QeMcbHeader* h, u32 offset) {
  return reinterpret_cast<QeMcbHeader*>(reinterpret_cast<u8*>(h) + offset);
}

// Drains the graphics paths before blocks move (DMA may be reading them).
void drainGraphics(int line) {
  if (g_graphics.sync_path(0, 0) < 0) {
    WarningPrintf("DmaTimeOut[%x:%s:%d]\n", static_cast<unsigned>(g_graphics.sync_path(1, 0)), "qemem", line);
    g_graphics.reset_dma();
  }
}

// The compaction pass from the block below the data heap's end marker down to the
// bottom. With a budget, it stops before timer 0 would cross its next 256-line mark.
// Clears *cleanup when a read waits and a free block large enough for it turned up.
void compactPass(bool budgeted, bool* cleanup) {
  QeMcbHeader* b = QeDataMcb::tail ? QeDataMcb::tail->prev() : nullptr;
  while (b) {
    if (budgeted && read_request_size == 0 && !mem_alert) {
      u32 raised = (QeReadT0() / 256u + 1u) * 256u;
      u32 now = QeReadT0();
      if (raised < now + b->GetSize() / 32768u + 12u) break;
    }
    if (cleanup && read_request_size != 0 && !b->owner() && b->GetSize() > read_request_size) {
      *cleanup = false;
    }
    QeMcbHeader* r = QeMemory::GarbageCollection(b);
    b = r->prev();
  }
}

}  // namespace

u32 qe_memory_default::readT0() { return ee::readT0Count(); }
void qe_memory_default::exitProgram(const char* message) {
  console::launcher::setReturnValue(-1, message);
  ee::stopKernel();
}
const char* qe_memory_default::englishMessage() { return kDefaultExitMessage; }
int qe_memory_default::syncPath(int mode, u16 timeout) { return sceGsSyncPath(mode, timeout); }

// ---- Settings ----------------------------------------------------------------------------

void QeSetT0Reader(QeT0Reader reader) { g_t0_reader = reader ? reader : qe_memory_default::readT0; }
u32 QeReadT0() { return g_t0_reader(); }
void QeSetMemoryExitHandler(QeMemoryExitHandler handler) {
  g_exit_handler = handler ? handler : qe_memory_default::exitProgram;
}
void QeSetMemoryExitMessage(const char* (*message)()) {
  g_exit_message = message ? message : qe_memory_default::englishMessage;
}
void QeSetMemoryGraphics(const QeMemoryGraphics& graphics) { g_graphics = graphics; }
void QeSetDispObjMax(int* value) { g_dispobjmax = value ? value : &g_dispobjmax_here; }
int* QeDispObjMax() { return g_dispobjmax; }

namespace {
// The defaults serve the core's own tests; the program installs every entry.
const char* memorySettingsGap() {
  const QeMemoryGraphics start;
  return QeFirstEmptySlot({{"exit_handler", g_exit_handler != qe_memory_default::exitProgram},
                           {"exit_message", g_exit_message != qe_memory_default::englishMessage},
                           {"sync_path", g_graphics.sync_path != start.sync_path},
                           {"reset_dma", g_graphics.reset_dma != start.reset_dma},
                           {"dispobjmax", g_dispobjmax != &g_dispobjmax_here}});
}
[[maybe_unused]] const bool g_memorySettingsListed = QeRegisterHookTable("QeMemorySettings", memorySettingsGap);
}  // namespace

void QeMemory::SysInit() {
  mem_alert = false;
  in_rozeva = false;
  frame_count = 0;
  emergency_nest = 0;
  g_window_taken = false;
  QeMcb::SetEmergencyHandler(EmergencyCreateMcb);
}

// ---- The frame step -------------------------------------------------------------------------

void QeMemory::SysIdle() {
  QeFlushCoreErrors();  // errors raised where the error printer could not run
  ++frame_count;
  mem_alert = false;
  bool low_priority = true;
  bool comfortable = in_rozeva;
  if (!comfortable) {
    bool large = false;
    for (QeMcbHeader* b = QeDataMcb::head; b && b->next(); b = b->next()) {
      if (b->owner()) continue;
      u32 size = b->GetSize();
      if (size > kMemComfortable) {
        comfortable = true;
        break;
      }
      if (size > kMemLowPriority) low_priority = false;
      if (size > kMemAlert) {
        large = true;
        break;
      }
    }
    if (!comfortable && !large) mem_alert = true;
  }
  int& dispobjmax = *g_dispobjmax;
  if (comfortable) {
    if (dispobjmax < kDispObjMaxHigh && frame_count % 128 == 0) ++dispobjmax;
    if (read_request_size == 0 && !QeMcb::enable_gc_system) return;
  }

  drainGraphics(__LINE__);
  bool cleanup = read_request_size != 0;
  compactPass(true, &cleanup);
  if (cleanup) CleanUp();
  if (low_priority) DeleteLowPriority();
  if (mem_alert && dispobjmax >= kDispObjMaxLow + 1) --dispobjmax;
}

// ---- Moving one block ---------------------------------------------------------------------

QeMcbHeader* QeMemory::GarbageCollection(QeMcbHeader* b) {
  if (!b) return b;
  QeMcb* old_object;
  QeMcb* new_object;
  QeMcbHeader* moved;
  {
    HeapLock lock;
    QeMcbHeader* below = b->prev();
    QeMcbHeader* above = b->next();
    if (!b->owner() || !b->enableGc() || b->class_tag != kMcbTagObject || !below || !above ||
        above->owner() || !above->next()) {
      return b;
    }
    const u32 size = b->GetSize();
    const u32 shift = above->GetSize() + kMcbHeaderSize;  // b ends where `above` ended
    QeMcbHeader* after = above->next();
    moved = at(b, shift);
    old_object = reinterpret_cast<QeMcb*>(b->body());
    new_object = reinterpret_cast<QeMcb*>(moved->body());
    if (old_object->IsKindOf(&QeHandleResource::classQeHandleResource)) {
      auto* res = static_cast<QeHandleResource*>(old_object);
      if (QeHandlerResource* handler = res->GetHandler()) {
        handler->master = reinterpret_cast<QeHandleResource*>(reinterpret_cast<u8*>(res) + shift);
      }
    }
    old_object->OnBeginGarbageCollection(new_object);
    std::memmove(moved, b, size + kMcbHeaderSize);
    moved->setNext(after);
    after->setPrev(moved);
    if (!below->owner()) {
      below->setNext(moved);  // the free block below takes the vacated space
      moved->setPrev(below);
    } else {
      b->class_tag = kMcbTagRaw;  // the old header stays as a free block
      b->word = 0;
      b->setNext(moved);
      b->setPrev(below);
      moved->setPrev(b);
    }
  }
  new_object->OnEndGarbageCollection(old_object);
  return moved;
}

// ---- Clean-up and low-priority release --------------------------------------------------

void QeMemory::CleanUp() {
  for (bool again = true; again;) {
    again = false;
    for (QeMcbHeader* b = QeElemMcb::head; b && b->next(); b = b->next()) {
      if (!b->owner() || b->class_tag != kMcbTagObject) continue;
      auto* o = reinterpret_cast<QeMcb*>(b->body());
      if (!o->IsKindOf(&QeResourceFile::classQeResourceFile)) continue;
      auto* f = static_cast<QeResourceFile*>(o);
      if (!f->Dir()->isLoadScheduler() || f->GetRefCnt() != 1) continue;
      delete f;
      again = true;
      break;
    }
  }
}

int QeMemory::DeleteLowPriority() { return QeLoadResourceTask::SysMemoryRelease() ? 1 : 0; }

// ---- Emergency allocation ------------------------------------------------------------------

QeMcbHeader* QeMemory::EmergencyCreateMcb(u32 size, QeMcbHeader* head, QeMcbHeader* tail) {
  if (emergency_nest != 0) return nullptr;  // a failure inside the emergency path
  // Other threads (the file worker's read buffers) get null at once; the file layer
  // retries after the main thread has compacted. Interrupt handlers never wait for memory.
  if (ee::inInterrupt() || GetThreadId() != QeMcb::main_thread_id) return nullptr;
  ++emergency_nest;
  const int self = GetThreadId();
  ThreadParam status;
  const int old_priority = ReferThreadStatus(self, &status) >= 0 ? status.currentPriority : -1;
  ChangeThreadPriority(self, 1);
  auto leave = [&](QeMcbHeader* r) {
    if (old_priority >= 0) ChangeThreadPriority(self, old_priority);
    --emergency_nest;
    return r;
  };

  CleanUp();
  if (static_cast<long long>(QeMcb::GetMaxFreeSize(head)) >= static_cast<long long>(size)) {
    if (QeMcbHeader* r = QeMcb::CreateLowerMcb(size, head, tail)) return leave(r);
  }

  bool in_data = head == QeDataMcb::head;
  for (int failed = 0;;) {
    in_data = !in_data;  // the other heap first, then alternating
    QeMcbHeader* h = in_data ? QeDataMcb::head : QeElemMcb::head;
    QeMcbHeader* t = in_data ? QeDataMcb::tail : QeElemMcb::tail;
    if (QeMcbHeader* r = QeMcb::CreateLowerMcb(size, h, t)) {
      if (h != head) LogPrintf("alloc another heap[%x:%s]\n", size, in_data ? "work->data" : "data->work");
      return leave(r);
    }
    if (++failed > kEmergencyQuietAttempts) {
      // Attempts are bounded: while playing and connected the program ends with the
      // memory exit; otherwise the caller gets null.
      if (!(is_playing && is_netconnected)) return leave(nullptr);
      if (old_priority >= 0) ChangeThreadPriority(self, old_priority);
      const char* text = g_exit_message();
      char message[1024];
      std::snprintf(message, sizeof message, "%s\n:%8x", text ? text : "", g_pCallFrom);
      g_exit_handler(message);
      --emergency_nest;  // an exit handler that returns: the caller gets null
      return nullptr;
    }
    --emergency_nest;
    DeleteLowPriority();
    ++emergency_nest;
  }
}

// ---- The overlay window ---------------------------------------------------------------------

u32 QeMemory::RozevaOverrayMemoryAlloc(u32 size) {
  in_rozeva = true;
  const QeLoadFileAccess& files = QeLoadResourceTask::FileAccess();
  files.finish_all();
  while (QeLoadResourceTask::SysMemoryRelease()) {
  }
  files.finish_all();
  drainGraphics(__LINE__);
  compactPass(false, nullptr);

  HeapLock lock;
  QeMcbHeader* first = QeDataMcb::head;
  u32 have = first ? first->GetSize() : 0;
  u32 want = size;
  if (size == 0) want = have > kOverlayKeepFree ? have - kOverlayKeepFree : 0;
  if (want > 0xFFFFFFF0u) want = 0;  // would wrap when rounded up
  // A first block in use, or one smaller than asked for: no window (nothing is touched).
  want = (want + 15u) & ~15u;
  if (!first || first->owner() || want == 0 || want > have) {
    in_rozeva = g_window_taken;  // no window now; one taken before stays
    return 0;
  }
  if (want < have) {
    QeMcbHeader* rest = at(first, kMcbHeaderSize + want);
    QeMcbHeader* nx = first->next();
    rest->class_tag = kMcbTagRaw;
    rest->word = 0;
    rest->setNext(nx);
    rest->setPrev(first);
    nx->setPrev(rest);
    first->setNext(rest);
  }
  first->class_tag = kMcbTagRaw;
  first->word = kMcbOwner;  // call_addr 0, enable_gc 0
  g_window_taken = true;
  return want;
}

void QeMemory::RozevaOverrayMemoryFree() {
  QeMcbHeader* first = QeDataMcb::head;
  // Only the window itself is given back: a first block in use for anything else stays.
  if (first && first->owner() && g_window_taken) {
    HeapLock lock;
    first->setOwner(false);
    first->setEnableGc(false);
    QeMcbHeader* nx = first->next();
    if (nx && !nx->owner()) {
      first->next_addr = nx->next_addr;
      nx->next()->setPrev(first);
    }
  }
  g_window_taken = false;
  in_rozeva = false;
}
