/*
 * Maps pixel coordinates of each supported format to places in the GS's local memory, and reads,
 * writes and clears that memory. Lookup tables built once on first use give a pixel's position
 * within its page, and a per-format record adds the bit field it occupies there. Pixel access goes
 * from format to unit address to a read or write of one unit, a unit being 32, 16, 8 or 4 bits.
 * Page stamps mark what has been written, so that decoded copies can be compared with memory, and
 * page sets collect the pages a rectangle covers.
 */
#include "console/gs/local_memory.h"

#include <algorithm>
#include <vector>

namespace console::gs {
namespace {

// Blocks of a page, [block row][block column].
constexpr u32 kBlocks32[4][8] = {{0, 1, 4, 5, 16, 17, 20, 21},
                                 {2, 3, 6, 7, 18, 19, 22, 23},
                                 {8, 9, 12, 13, 24, 25, 28, 29},
                                 {10, 11, 14, 15, 26, 27, 30, 31}};
// Serves two page shapes: 16-bit pages look it up in 16 x 8 pixel blocks, 4-bit pages in 32 x 16
// ones.
constexpr u32 kBlocks16[8][4] = {{0, 2, 8, 10},    {1, 3, 9, 11},    {4, 6, 12, 14},
                                 {5, 7, 13, 15},   {16, 18, 24, 26}, {17, 19, 25, 27},
                                 {20, 22, 28, 30}, {21, 23, 29, 31}};
constexpr u32 kBlocks16S[8][4] = {{0, 2, 16, 18},   {1, 3, 17, 19},   {8, 10, 24, 26},
                                  {9, 11, 25, 27},  {4, 6, 20, 22},   {5, 7, 21, 23},
                                  {12, 14, 28, 30}, {13, 15, 29, 31}};
// The Z formats use the colour arrangement with the page's halves and quarters swapped.
constexpr u32 kZBlockSwap = 0x18;

// Words of one 8 x 2 column of 32-bit pixels, [row][x].
constexpr u32 kColumnWords[2][8] = {{0, 1, 4, 5, 8, 9, 12, 13}, {2, 3, 6, 7, 10, 11, 14, 15}};

// Word of pixel (x, y) inside a 8 x 8 block of 32-bit pixels.
u32 wordInBlock32(u32 x, u32 y) { return (y >> 1) * 16 + kColumnWords[y & 1][x]; }

// 8-bit and 4-bit blocks: each column holds four rows; rows 2 and 3 reuse the words of
// rows 0 and 1 shifted by four, with the shift on the other half in odd columns.
u32 wordInColumnIndexed(u32 x, u32 y) {
  const u32 column = y >> 2, row = y & 3;
  // Pixel (0, 2) has row 2 in column 0, so it rotates by 4 and lands in word 8; pixel (0, 4) has
  // row 0 in column 1 and rotates too, giving word 16 + 8 = 24.
  const u32 rotate = ((row >> 1) ^ (column & 1)) ? 4 : 0;
  return column * 16 + kColumnWords[row & 1][((x & 7) + rotate) & 7];
}

// Each layout points into a vector of the same object, so the vectors must not be resized once the
// layouts are set, and a copied Tables would still point at the original's entries.
struct Tables {
  std::vector<u32> ct32, z32, ct16, ct16s, z16, z16s, t8, t4;
  PageLayout ct32Layout, z32Layout, ct16Layout, ct16sLayout, z16Layout, z16sLayout, t8Layout,
      t4Layout;

  Tables() {
    ct32.resize(64 * 32);
    z32.resize(64 * 32);
    for (u32 y = 0; y < 32; ++y)
      for (u32 x = 0; x < 64; ++x) {
        const u32 b = kBlocks32[y >> 3][x >> 3];
        const u32 w = wordInBlock32(x & 7, y & 7);
        // Entries count units of the format, not bytes. Pixel (9, 0) is in block 1 at word 1, so
        // entry 65; its Z counterpart is in block 1 ^ 0x18 = 25, entry 1601.
        ct32[y * 64 + x] = b * 64 + w;
        z32[y * 64 + x] = (b ^ kZBlockSwap) * 64 + w;
      }
    ct16.resize(64 * 64);
    ct16s.resize(64 * 64);
    z16.resize(64 * 64);
    z16s.resize(64 * 64);
    for (u32 y = 0; y < 64; ++y)
      for (u32 x = 0; x < 64; ++x) {
        // A 16-bit pixel is the low (x < 8) or high half of a 32-bit pixel's word.
        const u32 h = wordInBlock32(x & 7, y & 7) * 2 + ((x >> 3) & 1);
        const u32 b = kBlocks16[y >> 3][x >> 4];
        const u32 bs = kBlocks16S[y >> 3][x >> 4];
        ct16[y * 64 + x] = b * 128 + h;
        ct16s[y * 64 + x] = bs * 128 + h;
        z16[y * 64 + x] = (b ^ kZBlockSwap) * 128 + h;
        z16s[y * 64 + x] = (bs ^ kZBlockSwap) * 128 + h;
      }
    t8.resize(128 * 64);
    for (u32 y = 0; y < 64; ++y)
      for (u32 x = 0; x < 128; ++x) {
        const u32 b = kBlocks32[y >> 4][x >> 4];
        const u32 xx = x & 15, yy = y & 15;
        // The four bytes of a word are shared by two row pairs and two halves of the block: rows 2
        // and 3 take the odd bytes, x from 8 up the upper two. Pixel (0, 2) is word 8, byte 8 * 4
        // + 1 = 33.
        const u32 byte = wordInColumnIndexed(xx, yy) * 4 + ((yy & 3) >> 1) + 2 * (xx >> 3);
        t8[y * 128 + x] = b * 256 + byte;
      }
    t4.resize(128 * 128);
    for (u32 y = 0; y < 128; ++y)
      for (u32 x = 0; x < 128; ++x) {
        const u32 b = kBlocks16[y >> 4][x >> 5];
        const u32 xx = x & 31, yy = y & 15;
        // As for bytes, but with eight nibbles to a word and four groups of eight pixels across
        // the block: pixel (24, 2) gives 8 * 8 + 1 + 2 * 3 = 71.
        const u32 nibble = wordInColumnIndexed(xx, yy) * 8 + ((yy & 3) >> 1) + 2 * (xx >> 3);
        t4[y * 128 + x] = b * 512 + nibble;
      }
    // Page width and height as powers of two, then the unit size in bits likewise: 64 x 32 pixels
    // of 32 bits here.
    ct32Layout = {6, 5, 5, ct32.data()};
    z32Layout = {6, 5, 5, z32.data()};
    ct16Layout = {6, 6, 4, ct16.data()};
    ct16sLayout = {6, 6, 4, ct16s.data()};
    z16Layout = {6, 6, 4, z16.data()};
    z16sLayout = {6, 6, 4, z16s.data()};
    t8Layout = {7, 6, 3, t8.data()};
    t4Layout = {7, 7, 2, t4.data()};
  }
};

// Never destroyed: a GS held in a static may still have drawing threads at work when the
// program's static objects go, and they read these tables.
const Tables& tables() {
  static const Tables& t = *new Tables;
  return t;
}

// Formats that occupy part of a 32-bit word share the 32-bit layouts and differ only in shift and
// mask. The valid flags tell a format that was set from a zeroed entry.
struct FormatTable {
  FormatInfo info[64] = {};
  bool valid[64] = {};
  FormatTable() {
    const Tables& t = tables();
    auto set = [&](u32 psm, const PageLayout* l, u32 bpp, u32 shift, u32 mask) {
      info[psm] = {l, bpp, shift, mask};
      valid[psm] = true;
    };
    set(PSMCT32, &t.ct32Layout, 32, 0, 0xFFFFFFFFu);
    set(PSMCT24, &t.ct32Layout, 24, 0, 0x00FFFFFFu);
    set(PSMCT16, &t.ct16Layout, 16, 0, 0xFFFFu);
    set(PSMCT16S, &t.ct16sLayout, 16, 0, 0xFFFFu);
    set(PSMT8, &t.t8Layout, 8, 0, 0xFFu);
    set(PSMT4, &t.t4Layout, 4, 0, 0xFu);
    set(PSMT8H, &t.ct32Layout, 8, 24, 0xFFu);
    set(PSMT4HL, &t.ct32Layout, 4, 24, 0xFu);
    set(PSMT4HH, &t.ct32Layout, 4, 28, 0xFu);
    set(PSMZ32, &t.z32Layout, 32, 0, 0xFFFFFFFFu);
    set(PSMZ24, &t.z32Layout, 24, 0, 0x00FFFFFFu);
    set(PSMZ16, &t.z16Layout, 16, 0, 0xFFFFu);
    set(PSMZ16S, &t.z16sLayout, 16, 0, 0xFFFFu);
  }
};

const FormatTable& formatTable() {
  static const FormatTable t;
  return t;
}

}  // namespace

// Gives null for a format number that is out of range or not set up; the range test must come
// first because it guards the array index.
const FormatInfo* formatInfo(u32 psm) {
  const FormatTable& t = formatTable();
  return psm < 64 && t.valid[psm] ? &t.info[psm] : nullptr;
}

// Bounds are inclusive, and coordinates wrap at 2048. A span x0 = 2040 to x1 = 2055 becomes
// 2040..2047 and 0..7; when the wrapped end reaches the wrapped start again, the full width is
// added. Each recursive call has its bound within 2047, so the splitting ends.
void PageSet::addRect(const PageLayout& layout, u32 bp, u32 bw, u32 x0, u32 x1, u32 y0, u32 y1) {
  if (x1 > 2047) {
    addRect(layout, bp, bw, x0 & 2047, 2047, y0, y1);
    if (x1 - 2048 < (x0 & 2047)) addRect(layout, bp, bw, 0, x1 - 2048, y0, y1);
    else addRect(layout, bp, bw, 0, 2047, y0, y1);
    return;
  }
  if (y1 > 2047) {
    addRect(layout, bp, bw, x0, x1, y0 & 2047, 2047);
    if (y1 - 2048 < (y0 & 2047)) addRect(layout, bp, bw, x0, x1, 0, y1 - 2048);
    else addRect(layout, bp, bw, x0, x1, 0, 2047);
    return;
  }
  const u32 pw = layout.pageWidthShift, ph = layout.pageHeightShift;
  // The buffer width counts 64 pixels, so pages 128 pixels wide need half as many per row: bw = 10
  // gives 5.
  const u32 columns = pw == 7 ? bw >> 1 : bw;
  // A buffer that does not start on a page boundary straddles two pages per page of it.
  const u32 straddle = (bp & 31) ? 1 : 0;
  for (u32 row = y0 >> ph; row <= (y1 >> ph); ++row)
    for (u32 column = x0 >> pw; column <= (x1 >> pw); ++column) {
      // A page holds 32 blocks, so bp = 40 starts in page 1 and, not being a multiple of 32, also
      // reaches into page 2.
      const u32 page = (bp >> 5) + row * columns + column;
      add(page);
      if (straddle) add(page + 1);
    }
}

LocalMemory::LocalMemory() : bytes_(new u8[kBytes]()), pageStamps_(new u64[kPages]()), alphaZeroAt_(new u64[kPages]) {
  // This array is allocated without being zeroed, so the fill gives it its first values; all ones
  // differs from the zero stamps the pages start with.
  std::fill_n(alphaZeroAt_.get(), kPages, ~u64{0});
}

void LocalMemory::clear() {
  sync();
  std::fill_n(bytes_.get(), kBytes, u8{0});
  touchAll();
}

// The counter advances first, so the stamp given to every page and group is above the counter's
// previous value and copies made at that value no longer count as current.
void LocalMemory::touchAll() {
  ++stamp_;
  std::fill_n(pageStamps_.get(), kPages, stamp_);
  std::fill_n(groupStamps_, kGroups, stamp_);
}

// The address counts units of the given size. For nibbles the even address is the low half of the
// byte: a = 7 reads the high half of byte 3.
u32 LocalMemory::readUnit(u32 unitShift, u32 a) const {
  switch (unitShift) {
    case 5: return word(a);
    case 4: return half(a);
    case 3: return bytes_[a];
    default: return (bytes_[a >> 1] >> ((a & 1) * 4)) & 0xF;
  }
}

void LocalMemory::writeUnit(u32 unitShift, u32 a, u32 v) {
  switch (unitShift) {
    case 5: setWord(a, v); break;
    case 4: setHalf(a, static_cast<u16>(v)); break;
    case 3:
      // Pages are 8192 bytes, hence 13 bits for a byte address and 14 for a nibble address below.
      touch(a >> 13);
      bytes_[a] = static_cast<u8>(v);
      break;
    default: {
      touch(a >> 14);
      const u32 shift = (a & 1) * 4;
      u8& b = bytes_[a >> 1];
      // Rewrites the whole byte to change half of it, so two threads must not write its two
      // nibbles at the same time.
      b = static_cast<u8>((b & ~(0xFu << shift)) | ((v & 0xF) << shift));
    }
  }
}

// For bytes and nibbles the page stamp stays as it was, so the caller has to see to the stamps, or
// a copy checked against them still looks current.
void LocalMemory::writeUnitUnstamped(u32 unitShift, u32 a, u32 v) {
  switch (unitShift) {
    case 5: setWordUnstamped(a, v); break;
    case 4: setHalfUnstamped(a, static_cast<u16>(v)); break;
    case 3: bytes_[a] = static_cast<u8>(v); break;
    default: {
      const u32 shift = (a & 1) * 4;
      u8& b = bytes_[a >> 1];
      b = static_cast<u8>((b & ~(0xFu << shift)) | ((v & 0xF) << shift));
    }
  }
}

// Does not call sync() as writePixel does, so drawing that could change the pixel must be finished
// beforehand. An unknown format reads as 0.
u32 LocalMemory::pixel(u32 psm, u32 bp, u32 bw, u32 x, u32 y) const {
  const FormatInfo* f = formatInfo(psm);
  if (!f) return 0;
  const u32 a = unitAddress(*f->layout, bp, bw, x, y);
  return (readUnit(f->layout->unitShift, a) >> f->fieldShift) & f->fieldMask;
}

void LocalMemory::writePixel(u32 psm, u32 bp, u32 bw, u32 x, u32 y, u32 value) {
  sync();
  const FormatInfo* f = formatInfo(psm);
  if (!f) return;
  const u32 a = unitAddress(*f->layout, bp, bw, x, y);
  const u32 unitShift = f->layout->unitShift;
  const u32 mask = f->fieldMask << f->fieldShift;
  // The 32-bit case is separate because shifting a 32-bit value by 32 is undefined; a shift of 4
  // gives (1 << 16) - 1 = 0xFFFF.
  const u32 unitMask = unitShift == 5 ? 0xFFFFFFFFu : (1u << (1u << unitShift)) - 1;
  if (mask == unitMask) {
    writeUnit(unitShift, a, value);
    return;
  }
  // The field is narrower than its unit, so the other bits must be kept: writing 5 as PSMT4HL over
  // 0xA1234567 leaves 0xA5234567.
  const u32 old = readUnit(unitShift, a);
  writeUnit(unitShift, a, (old & ~mask) | ((value << f->fieldShift) & mask));
}

}  // namespace console::gs
