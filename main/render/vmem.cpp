#include "main/render/vmem.h"
#include "main/render/print.h"
#include "main/render/menu_shape.h"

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
