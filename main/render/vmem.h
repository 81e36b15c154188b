// GS local memory areas. The 4 MiB of GS memory hold five fixed areas (the two frame
// buffers, the Z buffer, the alpha work buffer and the font page at the top) and, in the
// space between them, textures and CLUTs placed from the top down and evicted by age. All
// linked areas form one list in address order from `head` (frame_0) to `tail` (font).
//
// Units: GS memory is addressed in blocks of 256 bytes (0-16383, the numbers TBP0, CBP and
// DBP take). An area keeps its start and length in units of two blocks.
#pragma once

#include "console/ee/types.h"

class QeVMem {
 public:
  static constexpr int kBlockBytes = 256;
  static constexpr int kBlocks = 16384;
  static constexpr int kFontUnits = 8176;  // block 16352: the last page never holds textures
  static constexpr int kIdLimit = 511;     // allocation numbers fit 9 bits

  u8 name[16] = {};       // not necessarily terminated; compared in all 16 bytes
  QeVMem* next = nullptr;  // towards higher addresses
  QeVMem* prev = nullptr;  // towards lower addresses
  u32 addr : 13 = 0;       // start, two-block units
  u32 mode : 6 = 0;        // PSM of the contents
  u32 w : 11 = 0;          // width in pixels (CLUT area: entries per CLUT)
  u32 locked : 1 = 0;      // fixed: never evicted, never renumbered
  u32 size : 12 = 0;       // length, two-block units
  u32 h : 11 = 0;          // height in pixels (CLUT area: number of CLUTs)
  u32 is_clut : 1 = 0;
  u32 alloc_id : 9 = 0;    // larger: allocated or used more recently

  // Places this area in the highest gap that holds `bytes` at an `align`-block boundary
  // (a power of two), evicting the oldest areas when none does. 1 on success; 0 when even
  // an empty texture space cannot hold it (the area is then left unlinked).
  int Alloc(int bytes, int align);
  void Remove();
  void Add(QeVMem* area);  // links `area` directly after this area
  void SetName(const void* name16);
  QeVMem* GetNext() const { return next; }
  QeVMem* GetPrev() const { return prev; }
  void AllocSamePlace();   // re-links this area at its recorded address

  bool IsLinked() const { return next != nullptr || prev != nullptr; }
  int BlockAddr() const { return static_cast<int>(addr) * 2; }
  int Blocks() const { return static_cast<int>(size) * 2; }

  static void IncAllocCnt();
  static void Clear();        // unlinks a_buff and every unlocked area; alloc_cnt = 1
  static void AllocABuff();   // as Clear, then links a_buff after z_buff unless in a movie
  static void ReleaseABuff();
  static void ClearVRam();    // zero over all 4 MiB, through a 128 KiB buffer

  static QeVMem* head;
  static QeVMem* tail;
  static int alloc_cnt;
  static QeVMem frame_0, frame_1, z_buff, a_buff, font;
};

void QeInitVMem();
int QeGetVMem(QeVMem* area, int bytes, int align);
// Texture and CLUT areas: record the dimensions, format and name as well. The texture form
// widens the byte count for the formats whose GS layout spreads over more blocks, and further
// to every block the texture touches (QeTexBlocks) where that is more; it aligns to a page.
// Both return what Alloc returned.
int QeGetTexMem(QeVMem* area, int bytes, int w, int h, int psm, const void* name16);
// The blocks a w x h texture of format psm spans from its base block (the highest block its
// pixels land in, plus one) when stored in a buffer of its own width rounded up to pages.
int QeTexBlocks(int w, int h, int psm);
int QeGetClutMem(QeVMem* area, int bytes, int w, int h, int psm, const void* name16);
void QeFreeVMem(QeVMem* area);
