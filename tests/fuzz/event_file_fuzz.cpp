// Event data files: the input is a whole file (u32 block count, the blocks' sizes, the
// blocks). Its blocks are counted and each fetched (every block must lie inside the file),
// then the file is handed to the characters as the event start does (AtelEventNewFromFile)
// with three characters present: the sample's two non-player characters (indices 0x100 and
// 0x101) and one at index 2, unique number 2. The scripts made run their start and eight
// frames, then go with their characters (main/actor/event, main/actor/atelnet/atel_event.cpp).
#include <cstring>

#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/event/event.h"
#include "main/render/db.h"
#include "tests/fuzz/fuzz.h"

namespace {

constexpr u32 kEventPara = 1;  // the sample's event: it selects the scripts' entries
constexpr int kFrames = 8;

struct Character {
  u16 index;
  u32 unique;
};
constexpr Character kCharacters[] = {{0x100, 0x01000100}, {0x101, 0x01000101}, {2, 2}};
constexpr int kCharacterNum = sizeof kCharacters / sizeof kCharacters[0];

void checkBlocks(const u8* file, u32 size) {
  const int count = EventFileBlockCount(file, size);
  if (count < 0) return;
  for (u32 i = 0; i <= static_cast<u32>(count); ++i) {
    u32 n = 0;
    const u8* block = EventFileBlock(file, size, i, &n);
    if (i == static_cast<u32>(count)) {
      if (block) fuzz::fail("block %u of %d was handed out", i, count);
      break;
    }
    if (!block) fuzz::fail("block %u of %d is missing", i, count);
    if (block < file || n < event_file::kIdSize || n > size || block - file > static_cast<std::ptrdiff_t>(size - n))
      fuzz::fail("block %u (%u bytes at %td) lies outside the file of %u bytes", i, n, block - file, size);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const std::span<const u8> bytes = in.rest();
  fuzz::runOnEe([&] {
    std::memset(Work_Zone, 0, sizeof Work_Zone);
    EventExecEnd = 0;
    CancelEvent = 0;
    EventRdyFlag = 0;
    EvecEventPara = kEventPara;
    qedb.neck = 1;
    const u32 n = static_cast<u32>(bytes.size());
    // The file in main memory, as the event start reads it.
    u8* file = static_cast<u8*>(QeGetMem(n ? n : 1, MEM_WORK));
    if (!file) return;
    if (n) std::memcpy(file, bytes.data(), n);
    checkBlocks(file, n);

    VmAtelBuff* buffs[kCharacterNum];
    for (int i = 0; i < kCharacterNum; ++i) {
      buffs[i] = new VmAtelBuff;
      buffs[i]->id.GuideNo = kCharacters[i].index;
      buffs[i]->id.UniqueNo = kCharacters[i].unique;
      ActerBuffPtr[kCharacters[i].index] = buffs[i];
    }
    const int made = AtelEventNewFromFile(file, n);
    if (made > kCharacterNum) fuzz::fail("%d scripts made for %d characters", made, kCharacterNum);
    if (made < 0 && EventFileBlockCount(file, n) >= 0) fuzz::fail("a file whose tables fit was refused");
    EventRdyFlag = 1;
    for (int f = 0; f < kFrames && !EventExecEnd; ++f) AtelEventIdle();
    AtelEventDeleteAll();
    for (int i = 0; i < kCharacterNum; ++i) {
      if (buffs[i]->evep) fuzz::fail("a script outlived the delete");
      ActerBuffPtr[kCharacters[i].index] = nullptr;
      delete buffs[i];
    }
    QeFreeMem(file);
    EventRdyFlag = 0;
    EventExecEnd = 0;
    CancelEvent = 0;
  });
  return 0;
}
