// The graphics synthesizer's 4 MiB local memory and its pixel-storage arrangements.
//
// Memory is addressed in 256-byte blocks (0..16383); 32 blocks make an 8 KiB page. Each
// pixel format lays a page out as a rectangle of blocks, and each block as columns, in the
// console's own order, so a buffer written in one format and read in another (a 16-bit
// view of a 32-bit buffer, PSMT8H in the top byte of a 24-bit buffer, Z read as a texture)
// gives the same bytes as on the console.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <memory>

#include "console/ee/types.h"
#include "console/gs/packets.h"

namespace console::gs {

// How one format arranges a page. Addresses count storage units (32, 16, 8 or 4 bits).
struct PageLayout {
  u32 pageWidthShift;   // log2 of the page width in pixels (6 or 7)
  u32 pageHeightShift;  // log2 of the page height in pixels (5, 6 or 7)
  u32 unitShift;        // log2 of the storage unit in bits (5, 4, 3 or 2)
  const u32* offsets;   // unit offset within the page of pixel (x, y): [y * width + x]
};

// Storage facts of one format.
struct FormatInfo {
  const PageLayout* layout;
  u32 bitsPerPixel;  // bits a host transfer carries per pixel (32, 24, 16, 8 or 4)
  u32 fieldShift;    // where the pixel's bits sit inside its storage unit
  u32 fieldMask;     // the pixel's bits (before the shift)
};

// Unit addresses along one row of a buffer: the page arithmetic of the row done once.
struct RowAddress {
  u32 base = 0;                  // units of the row's first page, before wrapping
  const u32* offsets = nullptr;  // the row's offsets within a page
  u32 pageWidthShift = 0, pageWidthMask = 0, pageUnitsShift = 0, mask = 0;
  u32 at(u32 x) const {
    return (base + ((x >> pageWidthShift) << pageUnitsShift) + offsets[x & pageWidthMask]) & mask;
  }
};

// Null for a code that is not a pixel format.
const FormatInfo* formatInfo(u32 psm);

// A set of local memory's 512 pages of 8 KiB.
struct PageSet {
  static constexpr u32 kPages = 512;
  u64 bits[kPages / 64] = {};
  void add(u32 page) { page &= kPages - 1; bits[page >> 6] |= u64{1} << (page & 63); }
  bool has(u32 page) const { page &= kPages - 1; return (bits[page >> 6] >> (page & 63)) & 1; }
  bool intersects(const PageSet& o) const {
    u64 any = 0;
    for (u32 i = 0; i < kPages / 64; ++i) any |= bits[i] & o.bits[i];
    return any != 0;
  }
  bool empty() const {
    u64 any = 0;
    for (u64 b : bits) any |= b;
    return any == 0;
  }
  void unite(const PageSet& o) {
    for (u32 i = 0; i < kPages / 64; ++i) bits[i] |= o.bits[i];
  }
  void clear() { std::fill(std::begin(bits), std::end(bits), u64{0}); }
  // The pages under pixels x0..x1 of rows y0..y1 of a buffer at block bp, bw wide;
  // coordinates past 2047 wrap to 0, as transfers' do.
  void addRect(const PageLayout& layout, u32 bp, u32 bw, u32 x0, u32 x1, u32 y0, u32 y1);
};

class LocalMemory {
 public:
  static constexpr std::size_t kBytes = 4u << 20;
  static constexpr u32 kBlocks = 16384;

  LocalMemory();

  // Unit address of pixel (x, y) of a buffer at block bp with width bw (in 64 pixels).
  // Addresses wrap at the end of memory, as the hardware's do.
  static u32 unitAddress(const PageLayout& layout, u32 bp, u32 bw, u32 x, u32 y) {
    const u32 pw = layout.pageWidthShift, ph = layout.pageHeightShift;
    const u32 pageColumns = pw == 7 ? bw >> 1 : bw;
    const u32 page = (y >> ph) * pageColumns + (x >> pw);
    const u32 unitsPerBlockShift = 11 - layout.unitShift;
    const u32 a = (bp << unitsPerBlockShift) + (page << (unitsPerBlockShift + 5)) +
                  layout.offsets[((y & ((1u << ph) - 1)) << pw) + (x & ((1u << pw) - 1))];
    return a & ((kBytes * 8 >> layout.unitShift) - 1);
  }

  static RowAddress rowAddress(const PageLayout& layout, u32 bp, u32 bw, u32 y) {
    const u32 pw = layout.pageWidthShift, ph = layout.pageHeightShift;
    const u32 pageColumns = pw == 7 ? bw >> 1 : bw;
    const u32 unitsPerBlockShift = 11 - layout.unitShift;
    RowAddress r;
    r.base = (bp << unitsPerBlockShift) + (((y >> ph) * pageColumns) << (unitsPerBlockShift + 5));
    r.offsets = layout.offsets + ((y & ((1u << ph) - 1)) << pw);
    r.pageWidthShift = pw;
    r.pageWidthMask = (1u << pw) - 1;
    r.pageUnitsShift = unitsPerBlockShift + 5;
    r.mask = (kBytes * 8 >> layout.unitShift) - 1;
    return r;
  }

  // The pixel's own bits (24 for PSMCT24, 8 for PSMT8H, ...), zero-extended.
  u32 readPixel(u32 psm, u32 bp, u32 bw, u32 x, u32 y) const {
    sync();
    return pixel(psm, bp, bw, x, y);
  }
  // readPixel without the wait for the drawing threads (see setSync), for the GS itself.
  u32 pixel(u32 psm, u32 bp, u32 bw, u32 x, u32 y) const;
  // Writes the pixel's own bits; the other bits of its storage unit keep their value.
  void writePixel(u32 psm, u32 bp, u32 bw, u32 x, u32 y, u32 value);

  u32 readUnit(u32 unitShift, u32 address) const;
  void writeUnit(u32 unitShift, u32 address, u32 value);
  // writeUnit without the stamp, for callers that stamp what they wrote (touchPage).
  void writeUnitUnstamped(u32 unitShift, u32 address, u32 value);
  void touchPage(u32 page) { touch(page); }

  // Raw access. Writing through the pointer is not tracked: taking it marks all memory
  // written.
  u8* bytes() {
    sync();
    touchAll();
    return bytes_.get();
  }
  const u8* bytes() const {
    sync();
    return bytes_.get();
  }

  // Called first by readPixel, writePixel, bytes() and clear(): the Gs that owns this
  // memory waits there until its drawing threads have drawn what they were handed. The
  // other accessors are the GS's own, which waits where it has to.
  void setSync(void (*hook)(const void*), const void* owner) {
    syncHook_ = hook;
    syncOwner_ = owner;
  }
  // Little-endian word and halfword access by unit index (the host is little-endian).
  u32 word(u32 index) const {
    u32 v;
    std::memcpy(&v, bytes_.get() + std::size_t{index} * 4, 4);
    return v;
  }
  void setWord(u32 index, u32 v) {
    touch(index >> 11);
    std::memcpy(bytes_.get() + std::size_t{index} * 4, &v, 4);
  }
  // The bytes as they are, for the GS's own readers (which wait for the drawing where they
  // have to).
  const u8* rawBytes() const { return bytes_.get(); }
  // The bytes, for writers that stamp what they wrote themselves with touchRow (the
  // rasterizer's span kernels).
  u8* unstampedBytes() { return bytes_.get(); }
  // Stores that leave the write stamps alone, for callers that stamp whole rows afterwards
  // with touchRow (the rasterizer).
  void setWordUnstamped(u32 index, u32 v) { std::memcpy(bytes_.get() + std::size_t{index} * 4, &v, 4); }
  void setHalfUnstamped(u32 index, u16 v) { std::memcpy(bytes_.get() + std::size_t{index} * 2, &v, 2); }
  // Stamps the pages under pixels x0..x1 of a row.
  void touchRow(const RowAddress& row, u32 x0, u32 x1) {
    const u32 unitsPerPageShift = row.pageUnitsShift;
    for (u32 column = x0 >> row.pageWidthShift; column <= (x1 >> row.pageWidthShift); ++column) {
      const u32 first = (row.base + (column << unitsPerPageShift)) & row.mask;
      touch(first >> unitsPerPageShift);
      // A buffer that does not start on a page boundary straddles two pages per column.
      if (first & ((1u << unitsPerPageShift) - 1)) touch((first >> unitsPerPageShift) + 1);
    }
  }
  // Stamps the pages under pixels x0..x1 of rows y0..y1 of a buffer.
  void touchRect(const PageLayout& layout, u32 bp, u32 bw, u32 x0, u32 x1, u32 y0, u32 y1) {
    const u32 pageHeight = 1u << layout.pageHeightShift;
    for (u32 y = y0 & ~(pageHeight - 1); y <= y1; y += pageHeight) touchRow(rowAddress(layout, bp, bw, y), x0, x1);
  }
  // Pixels x0..x1-1 of a row of a 32-bit buffer (PSMCT32 or PSMZ32 arrangement), as
  // stored. Eight pixels from a multiple of 8 are one row of a block: four pairs of words,
  // four words apart.
  void readRow32(const RowAddress& row, u32 x0, u32 x1, u32* out) const {
    u32 x = x0;
    for (; x < x1 && (x & 7); ++x) *out++ = word(row.at(x));
    for (; x + 8 <= x1; x += 8, out += 8) {
      const u8* p = bytes_.get() + std::size_t{row.at(x)} * 4;
      std::memcpy(out, p, 8);
      std::memcpy(out + 2, p + 16, 8);
      std::memcpy(out + 4, p + 32, 8);
      std::memcpy(out + 6, p + 48, 8);
    }
    for (; x < x1; ++x) *out++ = word(row.at(x));
  }
  u16 half(u32 index) const {
    u16 v;
    std::memcpy(&v, bytes_.get() + std::size_t{index} * 2, 2);
    return v;
  }
  void setHalf(u32 index, u16 v) {
    touch(index >> 12);
    std::memcpy(bytes_.get() + std::size_t{index} * 2, &v, 2);
  }

  void clear();

  // Write tracking for caches of decoded memory: every write stamps its 8 KiB page with a
  // new number, so "written since stamp n" is "page stamp > n".
  static constexpr u32 kPages = 512;
  u64 stamp() const { return stamp_; }
  u64 pageStamp(u32 page) const { return pageStamps_[page & (kPages - 1)]; }
  // At least the newest stamp of `count` pages from `first` (wrapping): the newest stamp
  // of the 16-page groups they lie in, so a cache can skip its page-by-page check when
  // nothing near it was written.
  u64 rangeStamp(u32 first, u32 count) const {
    if (count == 0) return 0;
    if (count >= kPages) return stamp_;
    u64 newest = 0;
    for (u32 g = first >> 4; g <= (first + count - 1) >> 4; ++g)
      newest = std::max(newest, groupStamps_[g & (kGroups - 1)]);
    return newest;
  }
  // Pages known to hold alpha 0 in every 32-bit word: a writer that left a page so marks
  // it with the page's stamp, and any later write to the page moves the stamp past that.
  void markAlphaZero(u32 page) { alphaZeroAt_[page & (kPages - 1)] = pageStamps_[page & (kPages - 1)]; }
  bool alphaZero(u32 page) const { return alphaZeroAt_[page & (kPages - 1)] == pageStamps_[page & (kPages - 1)]; }

 private:
  static constexpr u32 kGroups = kPages / 16;
  void touch(u32 page) {
    ++stamp_;
    pageStamps_[page & (kPages - 1)] = stamp_;
    groupStamps_[(page >> 4) & (kGroups - 1)] = stamp_;
  }
  void touchAll();

  void sync() const {
    if (syncHook_) syncHook_(syncOwner_);
  }

  std::unique_ptr<u8[]> bytes_;
  void (*syncHook_)(const void*) = nullptr;
  const void* syncOwner_ = nullptr;
  u64 stamp_ = 0;
  std::unique_ptr<u64[]> pageStamps_;
  std::unique_ptr<u64[]> alphaZeroAt_;  // ~0: not known (page stamps never reach it)
  u64 groupStamps_[kGroups] = {};
};

}  // namespace console::gs
