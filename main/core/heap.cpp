// The data heap and the element heap: first-fit lists of contiguous blocks in address
// order, guarded by the heap semaphore with interrupts masked during the work.
#include <cstring>

#include "main/core/diag.h"
#include "main/core/hooks.h"
#include "main/core/mcb.h"
#include "main/core/print.h"

extern "C" char __executable_start;  // the program's text base (linker-defined)

QeMcbHeader* QeDataMcb::head = nullptr;
QeMcbHeader* QeDataMcb::tail = nullptr;
QeMcbHeader* QeElemMcb::head = nullptr;
QeMcbHeader* QeElemMcb::tail = nullptr;
QeMcbHeader* QeElemMcb::last_free = nullptr;
QeMcbHeader* QeElemMcb::bookmark_last_free = nullptr;
QeMcbHeader* QeExMcb::head = nullptr;
QeMcbHeader* QeExMcb::tail = nullptr;
int QeMcb::alloc_sema_id = 0;
bool QeMcb::enable_gc_system = false;
u32 QeMcb::generation = 0;
int QeMcb::main_thread_id = 0;
u32 QeMcb::sema_error_count = 0;
u32 g_pCallFrom = 0;
u32 read_request_size = 0;

namespace {

QeMcb::EmergencyHandler g_emergency = qe_mcb_default::outOfMemory;

constexpr u32 kBookmarkMinFree = 256;

// Raises a request to a multiple of 16, at least 16. False when no heap could hold it.
inline bool alignSize(u32& size) {
  if (size > kQeMaxRequest) return false;
  size = (size + 15u) & ~15u;
  if (size == 0) size = 16;
  return true;
}

inline QeMcbHeader* at(QeMcbHeader* h, u32 offset) {
  return reinterpret_cast<QeMcbHeader*>(reinterpret_cast<u8*>(h) + offset);
}

inline bool inElemHeap(const QeMcbHeader* h) {
  return QeElemMcb::head && h >= QeElemMcb::head && h < QeElemMcb::tail;
}

using HeapLock = QeHeapLock;

inline void markTaken(QeMcbHeader* n) {
  n->class_tag = kMcbTagRaw;
  n->word = kMcbOwner;
}

// Takes `size` bytes from the top of free block f; the remainder (if any) stays free below.
QeMcbHeader* carveTop(QeMcbHeader* f, u32 size) {
  QeMcbHeader* nx = f->next();
  QeMcbHeader* n = reinterpret_cast<QeMcbHeader*>(reinterpret_cast<u8*>(nx) - (size + kMcbHeaderSize));
  if (n != f) {
    n->next_addr = f->next_addr;
    n->setPrev(f);
    nx->setPrev(n);
    f->setNext(n);
  }
  markTaken(n);
  return n;
}

void initHeap(QeMcbHeader*& head, QeMcbHeader*& tail, void* base, u32 size) {
  u32 s = (size & ~15u) + 16u;
  head = static_cast<QeMcbHeader*>(base);
  tail = at(head, s - 16u);
  head->class_tag = kMcbTagRaw;
  head->word = 0;
  head->prev_addr = 0;
  head->setNext(tail);
  tail->class_tag = kMcbTagRaw;
  tail->word = kMcbOwner;
  tail->next_addr = 0;
  tail->setPrev(head);
}

// Whether h can be a live block header of the heap [head, tail): aligned, inside, and
// linked both ways with its neighbours.
bool plausibleBlock(QeMcbHeader* h, QeMcbHeader* head, QeMcbHeader* tail) {
  if (!head || h < head || h >= tail) return false;
  if ((reinterpret_cast<std::uintptr_t>(h) & 15u) != 0) return false;
  QeMcbHeader* nx = h->next();
  if (!nx || nx <= h || nx > tail || nx->prev() != h) return false;
  QeMcbHeader* pv = h->prev();
  if (pv == nullptr) return h == head;
  return pv < h && pv >= head && pv->next() == h;
}

}  // namespace

// The heap lock. Interrupts masked on entry mean the caller already excludes everyone
// else (interrupt context, or code running masked): no semaphore then. Otherwise, with
// interrupts masked, a free semaphore is taken at once (iPollSema, as masked code may);
// only when another thread holds it does the thread unmask and wait for it. The release
// signals while still masked, and the closing EIntr takes what interrupts arrived meanwhile
// and lets a woken waiter of higher priority run.
QeHeapLock::QeHeapLock() {
  enabled_ = DIntr() != 0;
  if (!enabled_) return;
  if (iPollSema(QeMcb::alloc_sema_id) >= 0) {
    took_ = true;
    return;
  }
  EIntr();
  if (WaitSema(QeMcb::alloc_sema_id) < 0) {
    // Logged through the alert hook, which never allocates: the ordinary printer may come
    // back into the heaps, and its own wait would fail the same way. The error printer
    // (sound, message store) runs later on the main thread, outside any heap operation.
    ++QeMcb::sema_error_count;
    QeAlert("!ERROR:memory sema error\n");
    QeQueueCoreError("!ERROR:memory sema error\n");
  } else {
    took_ = true;
  }
  DIntr();
}

QeHeapLock::~QeHeapLock() {
  if (!enabled_) return;
  if (took_) iSignalSema(QeMcb::alloc_sema_id);
  EIntr();
}

// ---- Callers ---------------------------------------------------------------------------

u32 QeCodePos(const void* code) {
  auto off = reinterpret_cast<std::uintptr_t>(code) - reinterpret_cast<std::uintptr_t>(&__executable_start);
  return static_cast<u32>(off >> 2) & kMcbCallAddrMask;
}

const void* QeCodeAddress(u32 pos) {
  return &__executable_start + static_cast<std::uintptr_t>(pos & kMcbCallAddrMask) * 4u;
}

// ---- Set-up and lock -------------------------------------------------------------------

void QeMcb::SysInit() { AllocSema(); }

void QeMcb::AllocSema() {
  main_thread_id = GetThreadId();
  SemaParam p;
  p.init_count = 1;
  p.max_count = 1;
  p.attr = 0;
  p.option = 0;
  alloc_sema_id = CreateSema(&p);
}

int QeMcb::ReleaseSema() { return DeleteSema(alloc_sema_id); }

void QeDataMcb::SysInit(void* base, u32 size) {
  initHeap(head, tail, base, size);
  ++QeMcb::generation;
}

void QeElemMcb::SysInit(void* base, u32 size) {
  initHeap(head, tail, base, size);
  last_free = nullptr;
  bookmark_last_free = nullptr;
}

void QeInitHeaps(u32 image_end) {
  QeMcb::SysInit();
  u32 data_base = (image_end + 15u) & ~15u;
  u32 elem_base = data_base + kQeDataHeapSpan;
  u32 top = 0x2000000u;  // 32 MiB, also on a development machine with more memory
  QeDataMcb::SysInit(ee::ptr<u8>(data_base, kQeDataHeapSize + 16), kQeDataHeapSize);
  u32 elem_size = top - elem_base - 0x8000u - 0x4000u;
  QeElemMcb::SysInit(ee::ptr<u8>(elem_base, elem_size + 16), elem_size);
  QeElemMcb::BookMarkLastFreeArea();
}

void QeMcb::SetEmergencyHandler(EmergencyHandler handler) {
  g_emergency = handler ? handler : qe_mcb_default::outOfMemory;
}

namespace {
const char* emergencyHandlerGap() {
  return QeFirstEmptySlot({{"emergency", g_emergency != qe_mcb_default::outOfMemory}});
}
[[maybe_unused]] const bool g_emergencyListed = QeRegisterHookTable("QeMcbEmergency", emergencyHandlerGap);
}  // namespace

QeMcbHeader* QeMcb::EmergencyCreateMcb(u32 size, QeMcbHeader* head, QeMcbHeader* tail) {
  return g_emergency(size, head, tail);
}

QeMcbHeader* qe_mcb_default::outOfMemory(u32 size, QeMcbHeader* head, QeMcbHeader*) {
  if (GetThreadId() != QeMcb::main_thread_id) return nullptr;
  QeMessage("QeMcb: out of memory: %u bytes in the %s heap (call from %x)\n", size,
          head == QeDataMcb::head ? "data" : "element", g_pCallFrom);
  return nullptr;
}

// ---- Allocation ------------------------------------------------------------------------

QeMcbHeader* QeMcb::CreateUpperMcb(u32 size, QeMcbHeader* head, QeMcbHeader* tail) {
  if (!alignSize(size) || !head) return nullptr;
  {
    HeapLock lock;
    for (QeMcbHeader* b = head; b && b != tail; b = b->next()) {
      if (b->owner()) continue;
      u32 have = b->GetSize();
      if (have < size) continue;
      markTaken(b);
      if (have > size) {
        QeMcbHeader* rest = at(b, kMcbHeaderSize + size);
        QeMcbHeader* nx = b->next();
        rest->class_tag = kMcbTagRaw;
        rest->word = 0;
        rest->next_addr = b->next_addr;
        rest->setPrev(b);
        nx->setPrev(rest);
        b->setNext(rest);
      }
      return b;
    }
  }
  return EmergencyCreateMcb(size, head, tail);
}

// The element heap's hints, reached only from this file (and always under the lock).
struct QeHeapAccess {
  static QeMcbHeader*& lastFree() { return QeElemMcb::last_free; }
  static QeMcbHeader*& bookmark() { return QeElemMcb::bookmark_last_free; }

  // Top carve; in the element heap a free block that keeps a remainder becomes the
  // last-free hint when it is larger than the current one.
  static QeMcbHeader* carve(QeMcbHeader* f, u32 size, QeMcbHeader* head) {
    QeMcbHeader* n = carveTop(f, size);
    if (n != f && head == QeElemMcb::head) {
      QeMcbHeader*& lf = lastFree();
      if (!lf || lf->GetSize() < f->GetSize()) lf = f;
    }
    return n;
  }
};

QeMcbHeader* QeMcb::CreateLowerMcb(u32 size, QeMcbHeader* head, QeMcbHeader* tail) {
  if (!alignSize(size) || !tail) return nullptr;
  {
    HeapLock lock;
    QeMcbHeader* cur = tail;
    while (QeMcbHeader* pv = cur->prev()) {
      cur = pv;
      if (cur->owner() || cur->GetSize() < size) continue;
      return QeHeapAccess::carve(cur, size, head);
    }
  }
  return EmergencyCreateMcb(size, head, tail);
}

QeMcbHeader* QeMcb::CreateElemMcb(u32 size, QeMcbHeader* head, QeMcbHeader* tail) {
  if (!alignSize(size) || !head) return nullptr;
  {
    HeapLock lock;
    QeMcbHeader*& lf = QeHeapAccess::lastFree();
    QeMcbHeader*& bm = QeHeapAccess::bookmark();
    if (lf) {
      if (lf->owner()) {
        lf = nullptr;
      } else if (lf->GetSize() >= size) {
        return carveTop(lf, size);  // the hint stays where it is
      }
    }
    QeMcbHeader* cur = bm ? bm : head;
    bool from_tail = cur == tail;
    QeMcbHeader* candidate = nullptr;
    for (;;) {
      QeMcbHeader* pv = cur->prev();
      if (!pv) {
        if (from_tail) break;
        cur = tail;  // second, full pass from the end marker
        candidate = nullptr;
        from_tail = true;
        continue;
      }
      cur = pv;
      if (cur->owner()) continue;
      u32 have = cur->GetSize();
      if (have >= kBookmarkMinFree) {
        QeMcbHeader* above = cur->next();
        if (!candidate || above > candidate) candidate = above;
      }
      if (have < size) continue;
      QeMcbHeader* n = QeHeapAccess::carve(cur, size, head);
      if (candidate && (!bm || candidate < bm)) bm = candidate;
      return n;
    }
  }
  return EmergencyCreateMcb(size, head, tail);
}

QeMcbHeader* QeMcb::CreateDataMcb(u32 size) {
  return CreateLowerMcb(size, QeDataMcb::head, QeDataMcb::tail);
}

QeMcbHeader* QeExMcb::CreateMcb(u32 size) {
  if (head) return CreateLowerMcb(size, head, tail);
  return CreateLowerMcb(size, QeElemMcb::head, QeElemMcb::tail);
}

void QeElemMcb::BookMarkLastFreeArea() {
  if (!tail) return;
  HeapLock lock;
  QeMcbHeader* mark = tail;
  for (QeMcbHeader* b = tail; b; b = b->prev()) {
    QeMcbHeader* pv = b->prev();
    if (pv && !pv->owner() && pv->GetSize() >= kBookmarkMinFree) {
      mark = b;
      break;
    }
  }
  bookmark_last_free = mark;
}

void QeElemMcb::ClearLastFree() {
  HeapLock lock;
  last_free = nullptr;
}

// ---- Release ---------------------------------------------------------------------------

void QeMcb::DeleteMcb(QeMcbHeader* block) {
  if (!block) return;
  bool in_elem = inElemHeap(block);
  QeMcbHeader* head = in_elem ? QeElemMcb::head : QeDataMcb::head;
  QeMcbHeader* tail = in_elem ? QeElemMcb::tail : QeDataMcb::tail;
  bool in_range = head && block >= head && block < tail &&
                  (reinterpret_cast<std::uintptr_t>(block) & 15u) == 0;
  if (in_range && !block->owner()) {
    QeCoreError("nikai free surunja nee![%x]wo[%x]ga\n", ee::addr(block), block->callAddr() * 4u);
    return;
  }
  if (!in_range || !plausibleBlock(block, head, tail)) {
    QeMessage("QeMcb: free of a pointer that is no heap block [%x]\n", ee::addr(block));
    return;
  }
  HeapLock lock;
  QeMcbHeader*& lf = QeHeapAccess::lastFree();
  QeMcbHeader*& bm = QeHeapAccess::bookmark();
  bool lost_bookmark = false;
  block->setOwner(false);
  QeMcbHeader* m = block;
  QeMcbHeader* pv = m->prev();
  if (pv && !pv->owner()) {
    QeMcbHeader* nx = m->next();
    pv->next_addr = m->next_addr;
    nx->setPrev(pv);
    if (in_elem) {
      // Hints must never name a header that is now inside another block's body.
      if (lf == m) lf = pv;
      if (bm == m) lost_bookmark = true;
    }
    m = pv;
  }
  QeMcbHeader* nx = m->next();
  if (!nx->owner()) {
    if (in_elem) {
      if (lf == nx) lf = nullptr;
      if (bm == nx) lost_bookmark = true;
    }
    QeMcbHeader* after = nx->next();
    m->next_addr = nx->next_addr;
    after->setPrev(m);
  }
  if (!in_elem) return;
  u32 size = m->GetSize();
  if (!lf || lf->GetSize() < size) lf = m;
  if (lost_bookmark || (size >= kBookmarkMinFree && (!bm || m->next() > bm))) bm = m->next();
}

void QeElemMcb::operator delete(void* p) noexcept {
  if (p) DeleteMcb(QePtr2Mcb(p));
}

void QeExMcb::operator delete(void* p) noexcept {
  if (p) DeleteMcb(QePtr2Mcb(p));
}

int QeMcb::GetMaxFreeSize(QeMcbHeader* start) {
  HeapLock lock;
  int best = -16;
  for (QeMcbHeader* b = start; b; b = b->next()) {
    if (b->owner()) continue;
    int s = static_cast<int>(b->GetSize());
    if (s > best) best = s;
  }
  return best;
}

// ---- Raw memory ------------------------------------------------------------------------

namespace {

QeMcbHeader* getMcb(u32 size, int mode) {
  switch (mode) {
    case MEM_UPPER:
    case MEM_TEMP:
      return QeMcb::CreateUpperMcb(size, QeDataMcb::head, QeDataMcb::tail);
    case MEM_LOWER:
      return QeMcb::CreateLowerMcb(size, QeDataMcb::head, QeDataMcb::tail);
    default:
      return QeMcb::CreateElemMcb(size, QeElemMcb::head, QeElemMcb::tail);
  }
}

void* getMem(u32 size, int mode, u32 caller) {
  g_pCallFrom = caller * 4u;
  QeMcbHeader* b = getMcb(size, mode);
  if (!b) return nullptr;
  b->class_tag = kMcbTagRaw;
  b->setCallAddr(caller);
  return b->body();
}

u32 clampSize(std::size_t size) {
  return size > kQeMaxRequest ? 0xFFFFFFFFu : static_cast<u32>(size);
}

}  // namespace

__attribute__((noinline)) QeMcbHeader* QeGetMcb(u32 size, int mode) {
  QeMcbHeader* b = getMcb(size, mode);
  if (b) {
    b->class_tag = kMcbTagRaw;
    b->setCallAddr(QE_CALLER_POS());
  }
  return b;
}

__attribute__((noinline)) void* QeGetMem(u32 size, int mode, const char*) {
  return getMem(size, mode, QE_CALLER_POS());
}

u32 QeGetMemSize(void* p) { return p ? QePtr2Mcb(p)->GetSize() : 0; }

void QeFreeMem(void* p) {
  if (p) QeMcb::DeleteMcb(QePtr2Mcb(p));
}

__attribute__((noinline)) void* QeGetReadBuffer(u32 size) {
  u32 caller = QE_CALLER_POS();
  void* p = getMem(size, MEM_UPPER, caller);
  if (!p) p = getMem(size, MEM_WORK, caller);
  read_request_size = p ? 0 : size;
  return p;
}

void QeStackOverFlowCheck() {}

namespace qe {

__attribute__((noinline)) void* malloc(std::size_t size) {
  return getMem(clampSize(size), MEM_WORK, QE_CALLER_POS());
}

__attribute__((noinline)) void* calloc(std::size_t count, std::size_t size) {
  u32 caller = QE_CALLER_POS();
  // The product is checked: a wrapped count would hand out a block smaller than asked for.
  if (size != 0 && count > kQeMaxRequest / size) {
    g_pCallFrom = caller * 4u;
    return nullptr;
  }
  u32 total = static_cast<u32>(count * size);
  void* p = getMem(total, MEM_WORK, caller);
  if (p) std::memset(p, 0, total);
  return p;
}

__attribute__((noinline)) void* realloc(void* p, std::size_t size) {
  u32 caller = QE_CALLER_POS();
  if (!p) return getMem(clampSize(size), MEM_WORK, caller);
  if (size == 0) {
    QeFreeMem(p);
    return nullptr;
  }
  u32 have = QeGetMemSize(p);
  if (size <= have) return p;
  void* q = getMem(clampSize(size), MEM_WORK, caller);
  if (!q) return nullptr;  // the old block stays valid
  std::memcpy(q, p, have);
  QeFreeMem(p);
  return q;
}

void free(void* p) { QeFreeMem(p); }

__attribute__((noinline)) void* _malloc_r(void*, std::size_t size) {
  return getMem(clampSize(size), MEM_WORK, QE_CALLER_POS());
}

__attribute__((noinline)) void* _calloc_r(void*, std::size_t count, std::size_t size) {
  void* p = calloc(count, size);
  if (p) QePtr2Mcb(p)->setCallAddr(QE_CALLER_POS());
  return p;
}

void _free_r(void*, void* p) { QeFreeMem(p); }

}  // namespace qe

// ---- Checking --------------------------------------------------------------------------

int QeCheckHeap(QeMcbHeader* head) {
  if (!head || head->prev_addr != 0) return -1;
  int count = 0;
  bool prev_free = false;
  for (QeMcbHeader* b = head;; b = b->next()) {
    ++count;
    if ((reinterpret_cast<std::uintptr_t>(b) & 15u) != 0) return -1;
    QeMcbHeader* nx = b->next();
    if (!nx) {  // end marker
      if (!b->owner() || b->callAddr() != 0 || b->class_tag != kMcbTagRaw) return -1;
      return count;
    }
    if (nx <= b || nx->prev() != b) return -1;
    bool free_now = !b->owner();
    if (free_now && prev_free) return -1;
    prev_free = free_now;
  }
}

bool QeIsBlockOf(QeMcbHeader* head, QeMcbHeader* h) {
  for (QeMcbHeader* b = head; b; b = b->next())
    if (b == h) return true;
  return false;
}
