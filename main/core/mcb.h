// The two heaps carved from main memory, their 16-byte block headers, the runtime class
// records and the object bases whose objects are their own heap blocks.
//
// A block is a 16-byte header in main memory followed by its body. The header is a plain
// record (class tag, packed word, EE addresses of the next and previous blocks); a C++
// object derived from QeMcb is constructed in the body, so its header sits 16 bytes below
// the object (QeMcb::Header()). Raw memory hands out the body the same way.
#pragma once

#include <cstddef>

#include "console/ee/ee.h"

// ---------------------------------------------------------------------------------------
// Runtime class records

struct QeRuntimeClass {
  const char* class_name;
  s32 size;  // the host object's size in bytes
  const QeRuntimeClass* base_class;
};

// Root of the game's class tree. Objects that are not heap blocks live in the body of a
// raw element-heap block (operator new below).
class QeObject {
 public:
  static const QeRuntimeClass classQeObject;

  QeObject() = default;
  virtual const QeRuntimeClass* GetRuntimeClass() const;
  // Walks the record's base_class links; a class is a kind of itself.
  bool IsKindOf(const QeRuntimeClass* cls) const;

  static void* operator new(std::size_t size) noexcept;
  static void operator delete(void* p) noexcept;

 protected:
  ~QeObject() = default;
};

// ---------------------------------------------------------------------------------------
// Block header

// The packed word: call_addr (30 bits), enable_gc, owner.
inline constexpr u32 kMcbCallAddrMask = 0x3FFFFFFFu;
inline constexpr u32 kMcbEnableGc = 1u << 30;
inline constexpr u32 kMcbOwner = 1u << 31;

// Class tag values: raw memory (also free blocks and end markers) or a C++ object derived
// from QeMcb living in the body.
inline constexpr u32 kMcbTagRaw = 0;
inline constexpr u32 kMcbTagObject = 1;

inline constexpr u32 kMcbHeaderSize = 16;

struct QeMcbHeader {
  u32 class_tag;
  u32 word;
  u32 next_addr;  // EE address of the following header, 0 for a heap's end marker
  u32 prev_addr;  // EE address of the preceding header, 0 for a heap's first block

  QeMcbHeader* next() const { return ee::ptr<QeMcbHeader>(next_addr); }
  QeMcbHeader* prev() const { return ee::ptr<QeMcbHeader>(prev_addr); }
  void setNext(QeMcbHeader* h) { next_addr = ee::addr(h); }
  void setPrev(QeMcbHeader* h) { prev_addr = ee::addr(h); }

  bool owner() const { return (word & kMcbOwner) != 0; }
  bool enableGc() const { return (word & kMcbEnableGc) != 0; }
  u32 callAddr() const { return word & kMcbCallAddrMask; }
  void setOwner(bool v) { word = v ? (word | kMcbOwner) : (word & ~kMcbOwner); }
  void setEnableGc(bool v) { word = v ? (word | kMcbEnableGc) : (word & ~kMcbEnableGc); }
  void setCallAddr(u32 pos) { word = (word & ~kMcbCallAddrMask) | (pos & kMcbCallAddrMask); }

  // Usable body size: up to the next header; 0 for the end marker.
  u32 GetSize() const {
    if (next_addr == 0) return 0;
    return static_cast<u32>(reinterpret_cast<const u8*>(next()) -
                            reinterpret_cast<const u8*>(this)) - kMcbHeaderSize;
  }
  void* body() { return reinterpret_cast<u8*>(this) + kMcbHeaderSize; }
};
static_assert(sizeof(QeMcbHeader) == 16);
static_assert(alignof(QeMcbHeader) <= 16);

// ---------------------------------------------------------------------------------------
// Callers as code positions

// A host code address as a 30-bit code position: its offset from the program's text base
// divided by 4 (the form the packed word keeps).
u32 QeCodePos(const void* code);
// The code address a position stands for (to within the 4-byte rounding).
const void* QeCodeAddress(u32 pos);
#define QE_CALLER_POS() QeCodePos(__builtin_return_address(0))

// ---------------------------------------------------------------------------------------
// Heaps

enum MEM_MODE : int {
  MEM_UPPER = 0,   // data heap, upward first fit
  MEM_LOWER = 1,   // data heap, downward first fit
  MEM_ELEM = 2,    // element heap, hinted downward search
  MEM_WORK = 3,    // element heap, hinted downward search
  MEM_EXTEND = 4,  // element heap, hinted downward search
  MEM_TEMP = 5,    // data heap, upward first fit
};

// Layout in main memory. The console kernel owns the first 1 MiB; the program image is
// nominal (there is none in main memory on the host) and ends at kQeProgramImageEnd.
inline constexpr u32 kQeProgramImageEnd = 0x00400000u;
inline constexpr u32 kQeDataHeapSize = 0x136FFF0u;     // 20,381,680
inline constexpr u32 kQeDataHeapSpan = 0x1370000u;     // data base to element base
inline constexpr u32 kQeMainStackReserve = 0xC000u;    // top 48 KiB: main thread's stack

// Largest request any heap can serve; larger ones fail without touching the heaps.
inline constexpr u32 kQeMaxRequest = 0x7FFFFFF0u;

// The heaps' last resort while the memory step's emergency path is not installed (a test of
// the heaps alone): on the heap's owning thread the exhaustion message; null in any case.
namespace qe_mcb_default {
QeMcbHeader* outOfMemory(u32 size, QeMcbHeader* head, QeMcbHeader* tail);
}  // namespace qe_mcb_default

class QeMcb : public QeObject {
 public:
  static const QeRuntimeClass classQeMcb;
  const QeRuntimeClass* GetRuntimeClass() const override;
  virtual void OnBeginGarbageCollection(QeMcb* new_place);
  virtual void OnEndGarbageCollection(QeMcb* old_place);

  // The block this object lives in.
  QeMcbHeader* Header() { return reinterpret_cast<QeMcbHeader*>(reinterpret_cast<u8*>(this) - kMcbHeaderSize); }
  const QeMcbHeader* Header() const {
    return reinterpret_cast<const QeMcbHeader*>(reinterpret_cast<const u8*>(this) - kMcbHeaderSize);
  }
  u32 GetSize() const { return Header()->GetSize(); }

  // Lock and set-up.
  static void SysInit();  // AllocSema
  static void AllocSema();
  static int ReleaseSema();
  static void OblSuspend() { ReleaseSema(); }
  static void OblResume() { AllocSema(); }

  // Allocation policies; each returns the new block's header (owner 1, enable_gc 0,
  // call_addr 0, class tag raw) or null.
  static QeMcbHeader* CreateUpperMcb(u32 size, QeMcbHeader* head, QeMcbHeader* tail);
  static QeMcbHeader* CreateLowerMcb(u32 size, QeMcbHeader* head, QeMcbHeader* tail);
  static QeMcbHeader* CreateElemMcb(u32 size, QeMcbHeader* head, QeMcbHeader* tail);
  static QeMcbHeader* CreateDataMcb(u32 size);
  // Last resort of every policy (memory emergencies): the handler that subsystem installs,
  // until then qe_mcb_default::outOfMemory (setting null puts that back).
  static QeMcbHeader* EmergencyCreateMcb(u32 size, QeMcbHeader* head, QeMcbHeader* tail);
  using EmergencyHandler = QeMcbHeader* (*)(u32 size, QeMcbHeader* head, QeMcbHeader* tail);
  static void SetEmergencyHandler(EmergencyHandler handler);

  // Frees a block of either heap. Null is ignored; a block already free is reported (with
  // its allocator) and left alone; a pointer that is not a block of a heap is reported and
  // left alone.
  static void DeleteMcb(QeMcbHeader* block);
  // Largest free body from `start` to the end of its heap; -16 when none is free.
  static int GetMaxFreeSize(QeMcbHeader* start);
  // The map of both heaps to the host debug link (main/core/host_link.cpp): true when it went.
  static bool ScreenShot();

  // Block objects come from the heap of their base class and go with their block.
  static void* operator new(std::size_t size) = delete;

  static int alloc_sema_id;
  static bool enable_gc_system;
  static int main_thread_id;
  // Counts the times the heaps were set up; a block pointer kept from an earlier count is
  // gone with those heaps.
  static u32 generation;
  static u32 sema_error_count;  // failed semaphore waits (each also raised as an alert)

 protected:
  QeMcb() = default;
  ~QeMcb() = default;
};

// The heap lock every heap operation holds (the heap semaphore, with interrupts masked
// inside); code that walks or moves blocks outside the allocator (compaction) holds it too.
class QeHeapLock {
 public:
  QeHeapLock();
  ~QeHeapLock();
  QeHeapLock(const QeHeapLock&) = delete;
  QeHeapLock& operator=(const QeHeapLock&) = delete;

 private:
  bool enabled_ = false;
  bool took_ = false;
};

class QeDataMcb : public QeMcb {
 public:
  static void SysInit(void* base, u32 size);
  static QeMcbHeader* head;
  static QeMcbHeader* tail;
};

class QeElemMcb : public QeMcb {
 public:
  static const QeRuntimeClass classQeElemMcb;
  const QeRuntimeClass* GetRuntimeClass() const override;

  static void SysInit(void* base, u32 size);
  static QeMcbHeader* GetHead() { return head; }
  static QeMcbHeader* GetTail() { return tail; }
  static void BookMarkLastFreeArea();
  // Makes the next element allocation search from the bookmark. Takes the heap lock.
  static void ClearLastFree();
  static QeMcbHeader* LastFree() { return last_free; }
  static void* operator new(std::size_t size) noexcept;
  static void operator delete(void* p) noexcept;
  static QeMcbHeader* BookMark() { return bookmark_last_free; }

  static QeMcbHeader* head;
  static QeMcbHeader* tail;

 protected:
  QeElemMcb() = default;
  ~QeElemMcb() = default;

 private:
  friend struct QeHeapAccess;
  static QeMcbHeader* last_free;
  static QeMcbHeader* bookmark_last_free;
};

class QeExMcb : public QeMcb {
 public:
  static const QeRuntimeClass classQeExMcb;
  const QeRuntimeClass* GetRuntimeClass() const override;
  // Top of the element heap, walked afresh from its end marker (no extend heap exists).
  static QeMcbHeader* CreateMcb(u32 size);
  static void* operator new(std::size_t size) noexcept;
  static void operator delete(void* p) noexcept;
  static QeMcbHeader* head;
  static QeMcbHeader* tail;

 protected:
  QeExMcb() = default;
  ~QeExMcb() = default;
};

// Object bases. `new` takes a block from the base's heap sized for the object, stamps the
// new-expression as its allocator and constructs the object in the body; null when the
// heap cannot serve it (the constructor then does not run).
class QeElemObject : public QeElemMcb {
 public:
  static const QeRuntimeClass classQeElemObject;
  const QeRuntimeClass* GetRuntimeClass() const override;

 protected:
  QeElemObject() = default;
  ~QeElemObject() = default;
};

class QeWorkObject : public QeElemObject {
 public:
  // Its record names QeElemMcb as its base: a work object is not a kind of QeElemObject.
  static const QeRuntimeClass classQeWorkObject;
  const QeRuntimeClass* GetRuntimeClass() const override;

 protected:
  QeWorkObject() = default;
  ~QeWorkObject() = default;
};

// Extend objects (also called QeExtendObject): from the top of the element heap.
class QeExObject : public QeExMcb {
 public:
  static const QeRuntimeClass classQeExObject;
  const QeRuntimeClass* GetRuntimeClass() const override;

 protected:
  QeExObject() = default;
  ~QeExObject() = default;
};
using QeExtendObject = QeExObject;

// Stamps a block object's allocator (for creators that want their own caller named).
void QeStampCaller(void* object, u32 code_pos);

// ---------------------------------------------------------------------------------------
// Raw memory

// Sets up the lock and both heaps at the console's layout, then the first bookmark.
void QeInitHeaps(u32 image_end = kQeProgramImageEnd);

QeMcbHeader* QeGetMcb(u32 size, int mode);
void* QeGetMem(u32 size, int mode, const char* name = nullptr);
u32 QeGetMemSize(void* p);
void QeFreeMem(void* p);
inline QeMcbHeader* QePtr2Mcb(void* p) {
  return reinterpret_cast<QeMcbHeader*>(static_cast<u8*>(p) - kMcbHeaderSize);
}
// A file read buffer: data heap upward, else element heap; on failure records the size in
// read_request_size and returns null.
void* QeGetReadBuffer(u32 size);
void QeStackOverFlowCheck();

extern u32 g_pCallFrom;        // code address of the last raw allocation's caller
extern u32 read_request_size;  // pending read buffer request (memory emergencies)

// The game's C library allocation entries, routed to the element heap. Distinct from the
// host's allocator, which stays untouched.
namespace qe {
void* malloc(std::size_t size);
void* calloc(std::size_t count, std::size_t size);
void* realloc(void* p, std::size_t size);
void free(void* p);
// The reentrant forms the C library's own code calls; the context is not used.
void* _malloc_r(void* reent, std::size_t size);
void* _calloc_r(void* reent, std::size_t count, std::size_t size);
void _free_r(void* reent, void* p);
}  // namespace qe

// Heap checking for tests and diagnostics: walks from head to the end marker verifying
// links, alignment, the end marker and that no two free blocks touch. Returns the number
// of blocks, or -1 on the first inconsistency.
int QeCheckHeap(QeMcbHeader* head);
// Whether h is a block header on the list from head.
bool QeIsBlockOf(QeMcbHeader* head, QeMcbHeader* h);
