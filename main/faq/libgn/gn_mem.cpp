#include "main/faq/libgn/gn_mem.h"

#include <cstring>
#include <new>

#include "console/ee/ee.h"
#include "main/core/mcb.h"

unsigned short CGnMemBuf::_NumWorld = 0;
CGnMemBuf::GnNMemAllocator* CGnMemBuf::_AllocateInfo = nullptr;

void GNAssertFailed(const char* expr, const char* file, int line) {
  scePrintf("assertion \"%s\" failed: file \"%s\", line %d\n", expr, file, line);
  console::ee::stopProgram();
}

namespace {

// Main memory's host address, taken when the worlds are set up: every page and the world table
// lie in it, so an EE address held by the pool resolves by one addition.
u8* s_base = nullptr;

// The two shortcuts for a page's only free cell (a test seam compares them with the general
// steps).
bool s_shortcuts = true;

inline GnNMemPageLinkBlk* linkAt(u32 a) {
  return a ? reinterpret_cast<GnNMemPageLinkBlk*>(s_base + a) : nullptr;
}
inline GnNMemPage* pageAt(u32 a) { return a ? reinterpret_cast<GnNMemPage*>(s_base + a) : nullptr; }
inline u32 eeOf(const void* p) {
  return p ? static_cast<u32>(static_cast<const u8*>(p) - s_base) : 0;
}

// An address the pool can link: inside main memory proper (not the scratchpad) and aligned for
// the cells' 64-bit data.
bool linkable(const void* p, u32 size) {
  const u32 a = ee::addr(p);
  return a != ee::kBadAddress && a != 0 && a < ee::mainMemorySize() && size <= ee::mainMemorySize() - a &&
         (a & 7) == 0;
}

void* pageAlloc(CGnMemBuf::GnNMemAllocator* ap) {
  return ap->allocProc ? ap->allocProc(ap->pageSize) : qe::malloc(ap->pageSize);
}
void pageFree(CGnMemBuf::GnNMemAllocator* ap, void* p) {
  if (ap->freeProc) {
    ap->freeProc(p);
  } else {
    qe::free(p);
  }
}

inline GnNMemCellLink& linkOf(GnNMemCell* cp) { return cp->link(); }

}  // namespace

// ---- The worlds ------------------------------------------------------------------------

void CGnMemBuf::SetupWorld(void* (*allocProc)(unsigned int), void (*freeProc)(void*),
                           unsigned short pageSize) {
  Shutdown();
  s_base = ee::mainMemory();
  void* table = qe::malloc(sizeof(GnNMemAllocator));
  if (!table || !linkable(table, sizeof(GnNMemAllocator))) {
    qe::free(table);
    return;
  }
  auto* w = new (table) GnNMemAllocator{};
  w->back = 0;
  w->forw = 0;
  w->allocProc = allocProc;
  w->freeProc = freeProc;
  w->pageSize = pageSize;
  _AllocateInfo = w;
  _NumWorld = 1;
}

void CGnMemBuf::Shutdown() {
  for (unsigned short n = 0; n < _NumWorld; ++n) {
    GnNMemAllocator* ap = &_AllocateInfo[n];
    GnNMemPage* page = pageAt(ap->forw);
    while (page) {
      GnNMemPage* next = pageAt(page->forw);
      // Every cell is checked physically before its page goes.
      u32 off = sizeof(GnNMemPage);
      while (off + sizeof(GnNMemCell) <= page->pageSize) {
        GnNMemCell* cp = page->Cell(static_cast<u16>(off));
        GN_ASSERT(cp->thisSize >= GNSizeOf(GnNMemCell));
        off += cp->thisSize;
      }
      pageFree(ap, page);
      page = next;
    }
    ap->forw = 0;
  }
  if (_AllocateInfo) qe::free(_AllocateInfo);
  _AllocateInfo = nullptr;
  _NumWorld = 0;
}

unsigned short CGnMemBuf::MaxMemBufSize(unsigned short wld) {
  GN_ASSERT(wld < _NumWorld);
  return static_cast<unsigned short>(_AllocateInfo[wld].pageSize - sizeof(GnNMemPage));
}

// ---- A page ----------------------------------------------------------------------------
//
// The page operations are written once as inline functions, so that the two ends of the pool
// (allocation and release) run without calls; the members forward to them.

namespace {

#define GN_INLINE inline __attribute__((always_inline))

GN_INLINE GnNMemCell* cellAt(GnNMemPage* pg, u16 off) {
  return reinterpret_cast<GnNMemCell*>(reinterpret_cast<u8*>(pg) + off);
}
GN_INLINE u16 offOf(const GnNMemPage* pg, const GnNMemCell* cp) {
  return static_cast<u16>(reinterpret_cast<const u8*>(cp) - reinterpret_cast<const u8*>(pg));
}

// Small fills as word stores without a loop (a loop would become a string instruction, whose
// start costs more than the fill); the data of a cell is 8-aligned.
GN_INLINE void fill(u8* p, u8 v, u32 n) {
  if (n > 64) {
    std::memset(p, v, n);
    return;
  }
  const u64 w = 0x0101010101010101ull * v;
  u8* q = p + (n & ~7u);
  switch (n >> 3) {
    case 8: std::memcpy(p + 56, &w, 8); [[fallthrough]];
    case 7: std::memcpy(p + 48, &w, 8); [[fallthrough]];
    case 6: std::memcpy(p + 40, &w, 8); [[fallthrough]];
    case 5: std::memcpy(p + 32, &w, 8); [[fallthrough]];
    case 4: std::memcpy(p + 24, &w, 8); [[fallthrough]];
    case 3: std::memcpy(p + 16, &w, 8); [[fallthrough]];
    case 2: std::memcpy(p + 8, &w, 8); [[fallthrough]];
    case 1: std::memcpy(p, &w, 8); [[fallthrough]];
    default: break;
  }
  if (n & 4) {
    std::memcpy(q, &w, 4);
    q += 4;
  }
  if (n & 2) {
    std::memcpy(q, &w, 2);
    q += 2;
  }
  if (n & 1) *q = v;
}

// The moves of fixPagePosition, when the page is out of its place.
void fixPageSlow(GnNMemPage* pg) {
  const u32 self = eeOf(pg);
  auto unlink = [&] {
    linkAt(pg->back)->forw = pg->forw;
    if (GnNMemPageLinkBlk* n = linkAt(pg->forw)) n->back = pg->back;
  };
  auto linkAfter = [&](u32 a) {
    GnNMemPageLinkBlk* p = linkAt(a);
    pg->back = a;
    pg->forw = p->forw;
    if (GnNMemPageLinkBlk* n = linkAt(p->forw)) n->back = self;
    p->forw = self;
  };
  const u16 room = pg->maxRoomSize;
  u32 after = 0;
  if (room != 0) {
    // Later while the next page has room and a smaller largest cell...
    for (GnNMemPage* n = pageAt(pg->forw); n && n->maxRoomSize != 0 && n->maxRoomSize < room; n = pageAt(n->forw)) {
      after = eeOf(n);
    }
    if (!after) {
      // ...else earlier while the page before (not the world header) is full or larger.
      for (GnNMemPageLinkBlk* p = linkAt(pg->back); p->back; p = linkAt(p->back)) {
        auto* pp = static_cast<GnNMemPage*>(p);
        if (pp->maxRoomSize != 0 && pp->maxRoomSize <= room) break;
        after = p->back;
      }
    }
  } else {
    // A full page goes behind every page with room.
    for (GnNMemPage* n = pageAt(pg->forw); n && n->maxRoomSize != 0; n = pageAt(n->forw)) after = eeOf(n);
  }
  if (after) {
    unlink();
    linkAfter(after);
  }
}

GN_INLINE void fixPage(GnNMemPage* pg) {
  if (!pg->back) return;  // not linked yet
  const GnNMemPage* n = pageAt(pg->forw);
  if (pg->maxRoomSize != 0) {
    if (n && n->maxRoomSize != 0 && n->maxRoomSize < pg->maxRoomSize) {
      fixPageSlow(pg);
      return;
    }
    const GnNMemPageLinkBlk* p = linkAt(pg->back);
    if (p->back) {
      const auto* pp = static_cast<const GnNMemPage*>(p);
      if (pp->maxRoomSize == 0 || pp->maxRoomSize > pg->maxRoomSize) fixPageSlow(pg);
    }
  } else if (n && n->maxRoomSize != 0) {
    fixPageSlow(pg);
  }
}

GN_INLINE GnNMemCell* nextCell(GnNMemPage* pg, GnNMemCell* cp) {
  const u32 off = static_cast<u32>(offOf(pg, cp)) + cp->thisSize;
  return off + sizeof(GnNMemCell) <= pg->pageSize ? cellAt(pg, static_cast<u16>(off)) : nullptr;
}

GN_INLINE void insFreeAfter(GnNMemPage* pg, GnNMemCell* cp, GnNMemCell* p) {
  GnNMemCellLink& l = linkOf(cp);
  const u16 at = offOf(pg, cp);
  l.backOffset = offOf(pg, p);
  l.forwOffset = linkOf(p).forwOffset;
  if (l.forwOffset) linkOf(cellAt(pg, l.forwOffset)).backOffset = at;
  linkOf(p).forwOffset = at;
  if (!l.forwOffset) {
    pg->maxRoomSize = cp->thisSize;
    fixPage(pg);
  }
}

GN_INLINE void insFreeBefore(GnNMemPage* pg, GnNMemCell* cp, GnNMemCell* n) {
  GnNMemCellLink& l = linkOf(cp);
  const u16 at = offOf(pg, cp);
  l.forwOffset = offOf(pg, n);
  l.backOffset = linkOf(n).backOffset;
  if (l.backOffset) {
    linkOf(cellAt(pg, l.backOffset)).forwOffset = at;
  } else {
    pg->freeList = at;
  }
  linkOf(n).backOffset = at;
}

GN_INLINE void insertFreeCell(GnNMemPage* pg, GnNMemCell* cp) {
  if (!pg->freeList) {
    linkOf(cp) = {0, 0};
    pg->freeList = offOf(pg, cp);
    pg->maxRoomSize = cp->thisSize;
    fixPage(pg);
    return;
  }
  GnNMemCell* p = cellAt(pg, pg->freeList);
  while (p->thisSize < cp->thisSize) {
    const u16 f = linkOf(p).forwOffset;
    if (!f) {
      insFreeAfter(pg, cp, p);
      return;
    }
    p = cellAt(pg, f);
  }
  insFreeBefore(pg, cp, p);
}

GN_INLINE void removeFromFree(GnNMemPage* pg, GnNMemCell* cp) {
  GnNMemCellLink& l = linkOf(cp);
  if (!l.forwOffset) {
    pg->maxRoomSize = l.backOffset ? cellAt(pg, l.backOffset)->thisSize : 0;
    fixPage(pg);
  } else {
    linkOf(cellAt(pg, l.forwOffset)).backOffset = l.backOffset;
  }
  if (!l.backOffset) {
    pg->freeList = l.forwOffset;
  } else {
    linkOf(cellAt(pg, l.backOffset)).forwOffset = l.forwOffset;
  }
  l = {0, 0};
}

GN_INLINE void fixCellPosition(GnNMemPage* pg, GnNMemCell* cell) {
  GnNMemCellLink& l = linkOf(cell);
  const u16 at = offOf(pg, cell);
  // The place it moves to, one neighbour at a time: later past every smaller successor, or else
  // earlier past every larger predecessor.
  u16 after = 0, before = 0;  // the cell it goes after (later) or before (earlier)
  for (u16 f = l.forwOffset; f && cellAt(pg, f)->thisSize < cell->thisSize; f = linkOf(cellAt(pg, f)).forwOffset) {
    after = f;
  }
  if (!after) {
    for (u16 b = l.backOffset; b && cellAt(pg, b)->thisSize > cell->thisSize; b = linkOf(cellAt(pg, b)).backOffset) {
      before = b;
    }
  }
  if (after || before) {
    // Unlink, then link again beside its new neighbour.
    if (l.backOffset) {
      linkOf(cellAt(pg, l.backOffset)).forwOffset = l.forwOffset;
    } else {
      pg->freeList = l.forwOffset;
    }
    if (l.forwOffset) linkOf(cellAt(pg, l.forwOffset)).backOffset = l.backOffset;
    if (after) {
      GnNMemCellLink& a = linkOf(cellAt(pg, after));
      l.backOffset = after;
      l.forwOffset = a.forwOffset;
      if (a.forwOffset) linkOf(cellAt(pg, a.forwOffset)).backOffset = at;
      a.forwOffset = at;
    } else {
      GnNMemCellLink& b = linkOf(cellAt(pg, before));
      l.forwOffset = before;
      l.backOffset = b.backOffset;
      if (b.backOffset) {
        linkOf(cellAt(pg, b.backOffset)).forwOffset = at;
      } else {
        pg->freeList = at;
      }
      b.backOffset = at;
    }
  }
  if (!l.forwOffset) pg->maxRoomSize = cell->thisSize;
}

GN_INLINE GnNMemCell* allocCell(GnNMemPage* pg, u32 appDataSize) {
  const u32 needed = appDataSize + kGnCellHeaderSize;
  if (pg->maxRoomSize < needed) return nullptr;
  GnNMemCell* cp = cellAt(pg, pg->freeList);  // a page with room has a free list
  while (cp->thisSize < needed) {
    const u16 f = linkOf(cp).forwOffset;
    if (!f) return nullptr;
    cp = cellAt(pg, f);
  }
  const u32 cellSize = (needed + kGnCellGranule - 1) & ~static_cast<u32>(kGnCellGranule - 1);
  if (cp->thisSize >= cellSize + kGnCellGranule) {
    auto* rest = reinterpret_cast<GnNMemCell*>(reinterpret_cast<u8*>(cp) + cellSize);
    rest->page = 0;
    rest->thisSize = static_cast<u16>(cp->thisSize - cellSize);
    rest->prevSize = static_cast<u16>(cellSize);
    linkOf(rest) = {0, 0};
    if (GnNMemCell* succ = nextCell(pg, rest)) succ->prevSize = rest->thisSize;
    if (s_shortcuts && linkOf(cp).backOffset == 0 && linkOf(cp).forwOffset == 0) {
      // The page's only free cell: the rest takes its place, as inserting the rest before it
      // and taking it out would leave the list (one fixPagePosition, for the rest's size).
      cp->thisSize = static_cast<u16>(cellSize);
      cp->page = eeOf(pg);
      pg->freeList = offOf(pg, rest);
      pg->maxRoomSize = rest->thisSize;
      fixPage(pg);
      return cp;
    }
    insertFreeCell(pg, rest);  // while cp is still listed with its old size
    cp->thisSize = static_cast<u16>(cellSize);
  }
  cp->page = eeOf(pg);
  removeFromFree(pg, cp);
  return cp;
}

GN_INLINE void releaseCell(GnNMemPage* pg, GnNMemCell* cell) {
  cell->page = 0;
  linkOf(cell) = {0, 0};
  GnNMemCell* pred = cell->prevSize > 0
                         ? reinterpret_cast<GnNMemCell*>(reinterpret_cast<u8*>(cell) - cell->prevSize)
                         : nullptr;
  if (pred && pred->page == 0) {
    pred->thisSize = static_cast<u16>(pred->thisSize + cell->thisSize);
    if (GnNMemCell* succ = nextCell(pg, pred)) succ->prevSize = pred->thisSize;
    fixCellPosition(pg, pred);
    cell = pred;
  } else {
    GnNMemCell* succ = nextCell(pg, cell);
    if (s_shortcuts && succ && succ->page == 0 && linkOf(succ).backOffset == 0 && linkOf(succ).forwOffset == 0) {
      // The free successor is the page's only free cell: inserting the cell beside it, taking
      // the successor out and merging leave the merged cell alone in the list, after one
      // fixPagePosition for the cell's own size.
      pg->freeList = offOf(pg, cell);
      pg->maxRoomSize = cell->thisSize;
      fixPage(pg);
      linkOf(succ) = {0, 0};
      cell->thisSize = static_cast<u16>(cell->thisSize + succ->thisSize);
      if (GnNMemCell* nn = nextCell(pg, cell)) nn->prevSize = cell->thisSize;
      pg->maxRoomSize = cell->thisSize;
      fixPage(pg);
      return;
    }
    insertFreeCell(pg, cell);
  }
  GnNMemCell* succ = nextCell(pg, cell);
  if (succ && succ->page == 0) {
    removeFromFree(pg, succ);
    cell->thisSize = static_cast<u16>(cell->thisSize + succ->thisSize);
    if (GnNMemCell* nn = nextCell(pg, cell)) nn->prevSize = cell->thisSize;
    fixCellPosition(pg, cell);
  }
  fixPage(pg);
}

}  // namespace

void GnNMemPage::Initialize(CGnMemBuf::GnNMemAllocator* ap, u16 pSize) {
  back = 0;
  forw = 0;
  allocator = eeOf(ap);
  pageSize = pSize;
  reserved0 = 0;
  reserved1 = 0;
  GnNMemCell* cp = FirstCell();
  cp->page = 0;
  cp->prevSize = 0;
  cp->thisSize = static_cast<u16>(pSize - sizeof(GnNMemPage));
  linkOf(cp) = {0, 0};
  freeList = Offset(cp);
  maxRoomSize = cp->thisSize;
}

GnNMemCell* GnNMemPage::NextCell(GnNMemCell* cp) { return nextCell(this, cp); }
GnNMemCell* GnNMemPage::AllocCell(u32 appDataSize) { return allocCell(this, appDataSize); }
void GnNMemPage::ReleaseCell(GnNMemCell* cell) { releaseCell(this, cell); }
void GnNMemPage::InsertFreeCell(GnNMemCell* cp) { insertFreeCell(this, cp); }
void GnNMemPage::InsFreeAfter(GnNMemCell* cp, GnNMemCell* p) { insFreeAfter(this, cp, p); }
void GnNMemPage::InsFreeBefore(GnNMemCell* cp, GnNMemCell* n) { insFreeBefore(this, cp, n); }
void GnNMemPage::RemoveFromFree(GnNMemCell* cp) { removeFromFree(this, cp); }
void GnNMemPage::FixCellPosition(GnNMemCell* cell) { fixCellPosition(this, cell); }
void GnNMemPage::fixPagePosition() { fixPage(this); }

// ---- Allocation and release ------------------------------------------------------

namespace {

// No page gave a cell: a new one, linked right after the last page asked (before the first full
// page, at the end, or first).
GnNMemCell* allocFromNewPage(CGnMemBuf::GnNMemAllocator* ap, GnNMemPageLinkBlk* last, u32 dataSize) {
  void* mem = pageAlloc(ap);
  if (!mem) return nullptr;
  if (!linkable(mem, ap->pageSize)) {
    // A page the pool cannot link by its EE address.
    pageFree(ap, mem);
    return nullptr;
  }
  auto* page = static_cast<GnNMemPage*>(mem);
  page->Initialize(ap, ap->pageSize);
  const u32 at = eeOf(page);
  page->back = eeOf(last);
  page->forw = last->forw;
  if (GnNMemPageLinkBlk* n = linkAt(last->forw)) n->back = at;
  last->forw = at;
  return allocCell(page, dataSize);  // null: larger than any cell; the empty page stays
}

GN_INLINE void* allocate(u32 dataSize, CGnMemBuf::GnNMemAllocator* ap) {
  // Sizes are 16-bit: a request that cannot fit them is refused before any arithmetic.
  if (dataSize > 0xFFFF) return nullptr;
  GnNMemPageLinkBlk* last = ap;  // the last page asked (or the world header)
  GnNMemPage* page = pageAt(ap->forw);
  GnNMemCell* cp = nullptr;
  while (page && page->maxRoomSize != 0) {
    cp = allocCell(page, dataSize);
    if (cp) break;
    last = page;
    page = pageAt(page->forw);
  }
  if (!cp) {
    cp = allocFromNewPage(ap, last, dataSize);
    if (!cp) return nullptr;
  }
  GN_ASSERT_TEXT(cp->page != 0, "NULL != cp->page");
  u8* data = reinterpret_cast<u8*>(cp) + kGnCellHeaderSize;
  const u32 room = cp->thisSize - kGnCellHeaderSize;
  fill(data + dataSize, 0x55, room - dataSize);
  fill(data, 0xCD, dataSize);
  return data;
}

GN_INLINE void release(void* ptr) {
  if (!ptr) return;
  auto* cp = reinterpret_cast<GnNMemCell*>(static_cast<u8*>(ptr) - kGnCellHeaderSize);
  GN_ASSERT_TEXT(cp->page != 0, "NULL != cp->page");
  fill(static_cast<u8*>(ptr), 0xAF, cp->thisSize - kGnCellHeaderSize);
  GnNMemPage* page = pageAt(cp->page);
  releaseCell(page, cp);
  GnNMemCell* first = page->FirstCell();
  if (first->page == 0 && !nextCell(page, first)) {
    // One free cell spans the page: it goes back to the page source at once.
    GnNMemPageLinkBlk* cur = page;
    GN_ASSERT_TEXT(cur->back != 0, "NULL != cur->back");
    GnNMemPageLinkBlk* b = linkAt(cur->back);
    b->forw = cur->forw;
    if (GnNMemPageLinkBlk* n = linkAt(cur->forw)) n->back = cur->back;
    auto* ap = reinterpret_cast<CGnMemBuf::GnNMemAllocator*>(s_base + page->allocator);
    pageFree(ap, page);
  }
}

}  // namespace

void* CGnMemBuf::_AllocateMemory(unsigned int dataSize, GnNMemAllocator* ap) { return allocate(dataSize, ap); }
void CGnMemBuf::_DeallocateMemory(void* ptr) { release(ptr); }

void* CGnMemBuf::operator new(std::size_t dataSize) noexcept {
  GN_ASSERT(_NumWorld > 0);
  return dataSize > 0xFFFF ? nullptr : allocate(static_cast<u32>(dataSize), &_AllocateInfo[0]);
}

void* CGnMemBuf::operator new(std::size_t dataSize, unsigned short wld) noexcept {
  GN_ASSERT(wld < _NumWorld);
  return dataSize > 0xFFFF ? nullptr : allocate(static_cast<u32>(dataSize), &_AllocateInfo[wld]);
}

void* CGnMemBuf::operator new(std::size_t dataSize, unsigned int totalSize, unsigned short wld) noexcept {
  GN_ASSERT(wld < _NumWorld);
  const std::size_t size = dataSize > totalSize ? dataSize : totalSize;
  return size > 0xFFFF ? nullptr : allocate(static_cast<u32>(size), &_AllocateInfo[wld]);
}

void CGnMemBuf::operator delete(void* ptr) noexcept { release(ptr); }
void CGnMemBuf::operator delete(void* ptr, unsigned short) noexcept { release(ptr); }
void CGnMemBuf::operator delete(void* ptr, unsigned int, unsigned short) noexcept { release(ptr); }

// ---- Diagnostics -----------------------------------------------------------------------

GnNMemPage* GnPoolFirstPage(unsigned short wld) {
  return wld < CGnMemBuf::_NumWorld ? pageAt(CGnMemBuf::_AllocateInfo[wld].forw) : nullptr;
}

GnNMemPage* GnPoolNextPage(const GnNMemPage* page) { return page ? pageAt(page->forw) : nullptr; }

void* GnPoolResolve(u32 eeAddress) { return eeAddress ? s_base + eeAddress : nullptr; }

const char* GnPoolCheck(unsigned short wld) {
  if (wld >= CGnMemBuf::_NumWorld) return "no such world";
  CGnMemBuf::GnNMemAllocator* ap = &CGnMemBuf::_AllocateInfo[wld];
  if (ap->back != 0) return "the world header has a back link";
  u32 prevAddr = eeOf(ap);
  bool seenFull = false;
  u16 lastRoom = 0;
  for (GnNMemPage* page = pageAt(ap->forw); page; page = pageAt(page->forw)) {
    if (page->back != prevAddr) return "a page's back link is not its predecessor";
    prevAddr = eeOf(page);
    if (page->allocator != eeOf(ap)) return "a page names another world";
    if (page->pageSize != ap->pageSize) return "a page's size is not its world's";
    if (page->maxRoomSize == 0) {
      seenFull = true;
    } else {
      if (seenFull) return "a page with room follows a full page";
      if (page->maxRoomSize < lastRoom) return "pages are not in ascending order of their largest cell";
      lastRoom = page->maxRoomSize;
    }
    // The cells tile the page; the free ones are exactly the free list's.
    u32 off = sizeof(GnNMemPage);
    u16 prevSize = 0;
    bool prevFree = false;
    int freeCells = 0;
    u16 largest = 0;
    while (off + sizeof(GnNMemCell) <= page->pageSize) {
      GnNMemCell* cp = page->Cell(static_cast<u16>(off));
      if (cp->thisSize < sizeof(GnNMemCell) || off + cp->thisSize > page->pageSize) return "a cell's size is out of its page";
      if (cp->prevSize != prevSize) return "a cell's prevSize is not its predecessor's size";
      const bool isFree = cp->page == 0;
      if (!isFree && cp->page != eeOf(page)) return "an allocated cell names another page";
      if (isFree && prevFree) return "two adjacent cells are free";
      const u32 next = off + cp->thisSize;
      if (next + sizeof(GnNMemCell) <= page->pageSize && cp->thisSize % kGnCellGranule != 0) {
        return "a cell before the page's end is not a multiple of 16";
      }
      if (isFree) {
        ++freeCells;
        if (cp->thisSize > largest) largest = cp->thisSize;
      }
      prevFree = isFree;
      prevSize = cp->thisSize;
      off = next;
    }
    if (off != page->pageSize) return "the cells do not end at the page's end";
    int listed = 0;
    u16 b = 0, size = 0;
    for (u16 f = page->freeList; f; f = page->Cell(f)->link().forwOffset) {
      GnNMemCell* cp = page->Cell(f);
      if (cp->page != 0) return "an allocated cell is in the free list";
      if (cp->link().backOffset != b) return "a free cell's back link is not its predecessor";
      if (cp->thisSize < size) return "the free list is not in ascending order";
      size = cp->thisSize;
      b = f;
      if (++listed > freeCells) return "the free list holds more cells than are free";
    }
    if (listed != freeCells) return "a free cell is missing from the free list";
    if (page->maxRoomSize != size || size != largest) return "maxRoomSize is not the largest free cell";
  }
  return nullptr;
}

void GnPoolUseShortcuts(bool on) { s_shortcuts = on; }

void GnPoolForget() {
  CGnMemBuf::_NumWorld = 0;
  CGnMemBuf::_AllocateInfo = nullptr;
  s_base = nullptr;
  s_shortcuts = true;
}
