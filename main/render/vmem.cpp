#include "main/render/vmem.h"
#include "main/render/print.h"
#include "main/render/menu_shape.h"

#include <algorithm>
#include <cstring>

#include "console/dma/dma.h"
#include "console/ee/ee.h"
#include "main/core/diag.h"
#include "main/core/mcb.h"
#include "main/render/chain.h"
#include "main/render/colour.h"
#include "main/render/texture.h"

QeVMem* QeVMem::head = nullptr;
QeVMem* QeVMem::tail = nullptr;
int QeVMem::alloc_cnt = 0;
QeVMem QeVMem::frame_0;
QeVMem QeVMem::frame_1;
QeVMem QeVMem::z_buff;
QeVMem QeVMem::a_buff;
QeVMem QeVMem::font;

namespace {

// The largest length the 12-bit size field records (two-block units).
constexpr int kMaxUnits = (1 << 12) - 1;

void fixedArea(QeVMem& a) {
  a.size = 0;
  a.mode = 0;
  a.w = 0;
  a.h = 0;
  a.locked = 1;
}

void unlinkUnlocked() {
  for (QeVMem* a = QeVMem::tail; a;) {
    QeVMem* below = a->prev;
    if (!a->locked) a->Remove();
    a = below;
  }
}

}  // namespace

void QeInitVMem() {
  QeSheetPlacesForget();  // before the list they were in starts afresh
  QeVMem& f0 = QeVMem::frame_0;
  QeVMem& ft = QeVMem::font;
  QeVMem::head = &f0;
  QeVMem::tail = &ft;
  f0.prev = nullptr;
  f0.next = &ft;
  f0.addr = 0;
  fixedArea(f0);
  ft.prev = &f0;
  ft.next = nullptr;
  ft.locked = 1;
  ft.addr = QeVMem::kFontUnits;
  ft.size = 64;
  ft.mode = 0x14;
  ft.w = 512;
  ft.h = 8;
  QeVMem* before = &f0;
  for (QeVMem* a : {&QeVMem::frame_1, &QeVMem::z_buff, &QeVMem::a_buff}) {
    fixedArea(*a);
    a->next = a->prev = nullptr;
    before->Add(a);
    before = a;
  }
  f0.SetName("frame_0");
  QeVMem::frame_1.SetName("frame_1");
  QeVMem::z_buff.SetName("z buffer");
  QeVMem::a_buff.SetName("a buffer");
  QeGfxInstall();  // the texture and shape-file operations of the resource layer
  // A new session of the renderer: files and textures of an earlier one are gone with its heaps.
  QeYshRes::file = nullptr;
  QeSetMojiTex(nullptr);
  QeForgetFontTables();
}

void QeVMem::SetName(const void* name16) {
  std::memset(name, 0, sizeof name);
  if (!name16) return;
  // Up to 16 characters; a shorter name is terminated and padded with zeros.
  const char* s = static_cast<const char*>(name16);
  for (std::size_t i = 0; i < sizeof name && s[i]; ++i) name[i] = static_cast<u8>(s[i]);
}

void QeVMem::Remove() {
  if (!IsLinked() || this == head || this == tail) return;
  if (prev) prev->next = next;
  if (next) next->prev = prev;
  next = prev = nullptr;
}

void QeVMem::Add(QeVMem* area) {
  if (!area || area == this || !next) return;
  if (area->IsLinked()) area->Remove();
  area->prev = this;
  area->next = next;
  next->prev = area;
  next = area;
}

void QeVMem::IncAllocCnt() {
  if (++alloc_cnt < kIdLimit) return;
  QeVMem* slot[kIdLimit + 1] = {};
  QeVMem* nearest_tail = nullptr;
  int count = 0;
  for (QeVMem* a = tail; a; a = a->prev) {
    if (a->locked) continue;
    slot[a->alloc_id] = a;  // nearer the head overwrites
    if (!nearest_tail) nearest_tail = a;
    ++count;
  }
  if (count >= kIdLimit && nearest_tail) {
    slot[nearest_tail->alloc_id] = nullptr;
    nearest_tail->Remove();
  }
  int n = 1;
  for (QeVMem* a : slot) {
    if (a) a->alloc_id = static_cast<u32>(n++);
  }
  alloc_cnt = n;
}

int QeVMem::Alloc(int bytes, int align) {
  if (!head || !tail || this == head || this == tail) return 0;
  if (IsLinked()) Remove();  // placing again
  if (align < 1) align = 1;
  IncAllocCnt();
  const int id = alloc_cnt;
  const int old_limit = id - 8 < 0 ? 0 : id - 8;
  const int request = bytes <= 0 ? 1 : (bytes + kBlockBytes - 1) / kBlockBytes;
  // A length the size field cannot record would be overlapped later: refuse it.
  if ((request + 1) / 2 > kMaxUnits) return 0;

  for (;;) {
    QeVMem* old_victim = nullptr;
    QeVMem* any_victim = nullptr;
    int old_min = 4095, any_min = 4095;
    QeVMem* upper = tail;
    for (;;) {
      QeVMem* lower = upper->prev;
      if (!lower) break;
      if (!lower->locked) {
        const int n = static_cast<int>(lower->alloc_id);
        if (lower->Blocks() >= request && n < old_min && n < old_limit) {
          old_victim = lower;
          old_min = n;
        }
        if (n < any_min) {
          any_victim = lower;
          any_min = n;
        }
      }
      const int lower_end = lower->BlockAddr() + lower->Blocks();
      const int gap = upper->BlockAddr() - lower_end;
      if (gap >= request) {
        const int start = (upper->BlockAddr() - request) & ~(align - 1);
        if (start >= lower_end) {
          alloc_id = static_cast<u32>(id);
          addr = static_cast<u32>(start / 2);
          size = static_cast<u32>((request + 1) / 2);
          lower->Add(this);
          return 1;
        }
      }
      upper = lower;
    }
    QeVMem* victim = old_victim ? old_victim : any_victim;
    if (!victim) return 0;
    victim->Remove();
  }
}

void QeVMem::AllocSamePlace() {
  if (this == head || this == tail || !head || !tail) return;
  Remove();
  // Never after the tail: an area at or above the font page stays out of the list.
  for (QeVMem* a = tail->prev; a; a = a->prev) {
    if (a->BlockAddr() < BlockAddr()) {
      a->Add(this);
      return;
    }
  }
}

void QeVMem::ReleaseABuff() { a_buff.Remove(); }

void QeVMem::Clear() {
  ReleaseABuff();
  alloc_cnt = 1;
  unlinkUnlocked();
}

void QeVMem::AllocABuff() {
  a_buff.Remove();
  alloc_cnt = 1;
  unlinkUnlocked();
  if (QeGfxDisp().fb_mode != FBMODE_INMOVIE && z_buff.IsLinked()) z_buff.Add(&a_buff);
}

void QeVMem::ClearVRam() {
  constexpr int kChunk = 0x20000;  // 512 x 64 32-bit pixels: 512 blocks
  LU_WaitPath("qevmem.cpp", __LINE__);
  sceGsSyncV(0);
  void* buf = QeGetMem(kChunk, MEM_WORK, nullptr);
  if (!buf) {
    WarningPrintf("QeVMem::ClearVRam: no work memory\n");
    return;
  }
  std::memset(buf, 0, kChunk);
  for (int bp = 0; bp < kBlocks; bp += kChunk / kBlockBytes) {
    alignas(16) sceGsLoadImage li;
    sceGsSetDefLoadImage(&li, bp, 8, SCE_GS_PSMCT32, 0, 0, 512, 64);
    FlushCache(0);
    sceGsExecLoadImage(&li, buf);
    LU_WaitPath("qevmem.cpp", __LINE__);
  }
  QeFreeMem(buf);
}

int QeGetVMem(QeVMem* area, int bytes, int align) { return area ? area->Alloc(bytes, align) : 0; }

int QeTexBlocks(int w, int h, int psm) {
  // Blocks of a page [block row][block column] in the two arrangements the texture formats use.
  static constexpr u8 kWide[4][8] = {{0, 1, 4, 5, 16, 17, 20, 21},
                                     {2, 3, 6, 7, 18, 19, 22, 23},
                                     {8, 9, 12, 13, 24, 25, 28, 29},
                                     {10, 11, 14, 15, 26, 27, 30, 31}};
  static constexpr u8 kTall[8][4] = {{0, 2, 8, 10},    {1, 3, 9, 11},    {4, 6, 12, 14},   {5, 7, 13, 15},
                                     {16, 18, 24, 26}, {17, 19, 25, 27}, {20, 22, 28, 30}, {21, 23, 29, 31}};
  static constexpr u8 kTallS[8][4] = {{0, 2, 16, 18}, {1, 3, 17, 19}, {8, 10, 24, 26},  {9, 11, 25, 27},
                                      {4, 6, 20, 22}, {5, 7, 21, 23}, {12, 14, 28, 30}, {13, 15, 29, 31}};
  if (w <= 0 || h <= 0) return 0;
  int bw, bh;              // block size in pixels
  const u8* table;         // block numbers, rows of `cols`
  int cols;
  switch (psm) {
    case 0x00: case 0x01: case 0x1B: case 0x24: case 0x2C:  // 32-bit storage: 64 x 32 pages
      bw = 8, bh = 8, table = &kWide[0][0], cols = 8;
      break;
    case 0x13:  // 128 x 64 pages
      bw = 16, bh = 16, table = &kWide[0][0], cols = 8;
      break;
    case 0x02:  // 64 x 64 pages
      bw = 16, bh = 8, table = &kTall[0][0], cols = 4;
      break;
    case 0x0A:
      bw = 16, bh = 8, table = &kTallS[0][0], cols = 4;
      break;
    case 0x14:  // 128 x 128 pages
      bw = 32, bh = 16, table = &kTall[0][0], cols = 4;
      break;
    default:  // depth formats and unknown codes: whole pages of the 32-bit shape
      bw = 8, bh = 8, table = nullptr, cols = 8;
      break;
  }
  const int rows = 32 / cols;
  const int page_w = bw * cols, page_h = bh * rows;
  // The buffer is as wide as the texture, in whole pages; the last page row holds the
  // highest block, in its last page.
  const int page_cols = (w + page_w - 1) / page_w, page_rows = (h + page_h - 1) / page_h;
  const int last_page = page_rows * page_cols - 1;
  const int in_w = w - (page_cols - 1) * page_w, in_h = h - (page_rows - 1) * page_h;
  int top = 31;
  if (table) {
    top = 0;
    for (int r = 0; r < (in_h + bh - 1) / bh; ++r)
      for (int c = 0; c < (in_w + bw - 1) / bw; ++c) top = std::max(top, static_cast<int>(table[r * cols + c]));
  }
  return last_page * 32 + top + 1;
}

int QeGetTexMem(QeVMem* area, int bytes, int w, int h, int psm, const void* name16) {
  if (!area) return 0;
  int n = bytes;
  if (psm == 0x14) {
    if (w == 128 && h == 16) n *= 8;
    if (w == 128 && h == 64) n *= 2;
  } else if (psm == 0x13) {
    if (w == 128 && h == 16) n *= 2;
    if (w == 128 && h == 32) n *= 4;
    if (w == 32 && h == 64) n *= 2;
    if (w == 256 && h == 32) n *= 2;
    if (w == 256 && h == 16) n *= 2;
  } else if (psm == 0) {
    if (w == 256 && h == 16) n *= 2;
  }
  // The widened count still falls short for shapes the table does not list (a 4-bit
  // 1024 x 32 sheet touches 236 blocks for its 64 blocks of bytes): reserve at least every
  // block the texture's pixels land in, or its upload overwrites the area below.
  n = std::max(n, QeTexBlocks(w, h, psm) * QeVMem::kBlockBytes);
  const int r = area->Alloc(n, 32);
  area->w = static_cast<u32>(w);
  area->h = static_cast<u32>(h);
  area->mode = static_cast<u32>(psm);
  area->SetName(nullptr);
  if (name16) std::memcpy(area->name, name16, sizeof area->name);
  area->is_clut = 0;
  return r;
}

int QeGetClutMem(QeVMem* area, int bytes, int w, int h, int psm, const void* name16) {
  if (!area) return 0;
  const int r = area->Alloc(bytes, 2);
  area->w = static_cast<u32>(w);
  area->h = static_cast<u32>(h);
  area->mode = static_cast<u32>(psm);
  area->SetName(nullptr);
  if (name16) std::memcpy(area->name, name16, sizeof area->name);
  area->is_clut = 1;
  return r;
}

void QeFreeVMem(QeVMem* area) {
  if (area) area->Remove();
}
