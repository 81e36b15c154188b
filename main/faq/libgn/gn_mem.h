// The help desk's pooled memory worlds: CGnMemBuf, the base class whose class-level operator new
// and delete place every help-desk object in a world of fixed-size pages carved into cells
// (docs/help-desk.md, "Pooled memory").
//
// A page is taken from the world's page source (the core heap's qe::malloc/qe::free when the
// world has no callbacks), so it lies in main memory: the links between pages, and a cell's link
// to its page, are EE addresses, which keeps the 24-byte page header and the 8-byte cell header
// on the 64-bit host. Inside a page the free cells are linked by 16-bit offsets from the page
// start. Cells are carved in multiples of 16 bytes; sizes are 16-bit.
#pragma once

#include <cstddef>

#include "console/ee/types.h"

// The C library's assertion report of the help desk's library: "assertion "%s" failed: file
// "%s", line %d" on the console's TTY, then the program stops.
[[noreturn]] void GNAssertFailed(const char* expr, const char* file, int line);
#define GN_ASSERT(e) ((e) ? static_cast<void>(0) : GNAssertFailed(#e, __FILE__, __LINE__))
// The same with the report's text given apart, where the test reads otherwise in C++.
#define GN_ASSERT_TEXT(e, text) ((e) ? static_cast<void>(0) : GNAssertFailed(text, __FILE__, __LINE__))
#define GNSizeOf(t) static_cast<unsigned>(sizeof(t))

// The links a world header shares with its pages: EE addresses, 0 for none.
struct GnNMemPageLinkBlk {
  u32 back;  // the previous page or the world header; 0 only in a world header
  u32 forw;  // the next page; 0 at the end of the list
};
static_assert(sizeof(GnNMemPageLinkBlk) == 8);

// The links of a free cell, kept in the first 4 bytes of its data: offsets from the page start
// (0 for none; no cell starts at the page start).
struct GnNMemCellLink {
  u16 backOffset;
  u16 forwOffset;
};
static_assert(sizeof(GnNMemCellLink) == 4);

// The header of every cell; the caller's data starts 8 bytes after the cell.
struct GnNMemCell {
  u32 page;  // EE address of the owning page while allocated; 0 while free
  u16 prevSize;  // thisSize of the cell physically before it, 0 for the first cell
  u16 thisSize;  // the cell's size, header included
  alignas(8) u8 data[8];

  GnNMemCellLink& link() { return *reinterpret_cast<GnNMemCellLink*>(data); }
};
static_assert(sizeof(GnNMemCell) == 16);
inline constexpr u16 kGnCellHeaderSize = 8;
inline constexpr u16 kGnCellGranule = 16;

class GnNMemPage;

class CGnMemBuf {
 public:
  // One world. Its `forw` is the first page of the world's page list.
  struct GnNMemAllocator : GnNMemPageLinkBlk {
    void* (*allocProc)(unsigned int size);  // page source; null: the core heap's qe::malloc
    void (*freeProc)(void* page);           // null: the core heap's qe::free
    u16 pageSize;
  };

  // Creates a table of one world (after Shutdown): world 0 with the callbacks and page size.
  // When the table cannot be allocated no world exists.
  static void SetupWorld(void* (*allocProc)(unsigned int), void (*freeProc)(void*),
                         unsigned short pageSize);
  // Gives every page of every world back and frees the table. Cells still allocated become
  // invalid: every pooled object is to be destroyed first.
  static void Shutdown();
  // The world's page size - 24.
  static unsigned short MaxMemBufSize(unsigned short wld);

  static void* operator new(std::size_t dataSize) noexcept;
  static void* operator new(std::size_t dataSize, unsigned short wld) noexcept;
  // The larger of dataSize and totalSize (an object followed by a tail of its own).
  static void* operator new(std::size_t dataSize, unsigned int totalSize, unsigned short wld) noexcept;
  static void operator delete(void* ptr) noexcept;
  // The forms a failed constructor would call (none of ours throws).
  static void operator delete(void* ptr, unsigned short) noexcept;
  static void operator delete(void* ptr, unsigned int, unsigned short) noexcept;

  static void* _AllocateMemory(unsigned int dataSize, GnNMemAllocator* ap);
  static void _DeallocateMemory(void* ptr);

  static unsigned short _NumWorld;
  static GnNMemAllocator* _AllocateInfo;
};

// The header at the start of every page (24 bytes); the cells tile the rest of the page.
class GnNMemPage : public GnNMemPageLinkBlk {
 public:
  u16 maxRoomSize;  // thisSize of the largest free cell, 0 when the page is full
  u16 pageSize;
  u32 allocator;  // EE address of the page's world
  u16 freeList;   // offset of the smallest free cell, 0 when none
  u16 reserved0;
  u32 reserved1;

  void Initialize(CGnMemBuf::GnNMemAllocator* ap, u16 pSize);
  GnNMemCell* AllocCell(u32 appDataSize);
  void ReleaseCell(GnNMemCell* cell);
  GnNMemCell* NextCell(GnNMemCell* cp);
  void InsertFreeCell(GnNMemCell* cp);
  void RemoveFromFree(GnNMemCell* cp);
  void InsFreeAfter(GnNMemCell* cp, GnNMemCell* p);
  void InsFreeBefore(GnNMemCell* cp, GnNMemCell* n);
  void FixCellPosition(GnNMemCell* cell);
  void fixPagePosition();

  GnNMemCell* Cell(u16 offset) { return reinterpret_cast<GnNMemCell*>(reinterpret_cast<u8*>(this) + offset); }
  u16 Offset(const GnNMemCell* cp) const {
    return static_cast<u16>(reinterpret_cast<const u8*>(cp) - reinterpret_cast<const u8*>(this));
  }
  GnNMemCell* FirstCell() { return Cell(sizeof(GnNMemPage)); }
};
static_assert(sizeof(GnNMemPage) == 24);

// What diagnostics and tests read of a world: its first page (null when none) and a page's
// successor in the list (null at the end).
GnNMemPage* GnPoolFirstPage(unsigned short wld);
GnNMemPage* GnPoolNextPage(const GnNMemPage* page);
// The native address of an EE address a pool structure holds (0: null).
void* GnPoolResolve(u32 eeAddress);
// Checks every invariant of a world: the page list's order, each page's cells tiling it with
// their sizes and links, the free list sorted and complete, maxRoomSize and freeList, no two
// adjacent free cells. Null when sound, else what is wrong.
const char* GnPoolCheck(unsigned short wld);
// The release and allocation steps have shortcuts for a page's only free cell that leave the
// world as the general steps do; a test switches them off to compare (on by default).
void GnPoolUseShortcuts(bool on);
// Forgets the worlds without touching memory (a test's console is gone) and switches the
// shortcuts on again.
void GnPoolForget();
