// Event scripts: the input's first byte is the number of frames to run (low four bits), the
// rest one event data block, which two characters (unique numbers 1 and 2) take as their
// script, so requests between them meet a script on the other side. Each script runs its
// start and then its frames; both go with their characters.
#include <cstring>

#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/event/event.h"
#include "main/render/db.h"
#include "tests/fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const int frames = in.byte() & 15;
  const std::span<const u8> block = in.rest();
  fuzz::runOnEe([&] {
    std::memset(Work_Zone, 0, sizeof Work_Zone);
    EventExecEnd = 0;
    CancelEvent = 0;
    qedb.neck = 1;
    // The block in main memory, as the zone's event file would hold it.
    u8* image = static_cast<u8*>(QeGetMem(static_cast<u32>(block.size()) + 1, MEM_WORK));
    if (!image) return;
    if (!block.empty()) std::memcpy(image, block.data(), block.size());
    VmAtelBuff* buffs[2] = {new VmAtelBuff, new VmAtelBuff};
    for (u16 i = 0; i < 2; ++i) {
      buffs[i]->id.GuideNo = i;
      buffs[i]->id.UniqueNo = i + 1u;
      ActerBuffPtr[i] = buffs[i];
    }
    for (u16 i = 0; i < 2; ++i) buffs[i]->EventNew(i + 1u, i, image, static_cast<u32>(block.size()));
    for (int f = 0; f < frames; ++f)
      for (VmAtelBuff* b : buffs)
        if (b->evep) b->evep->EventIdle();
    for (u16 i = 0; i < 2; ++i) {
      buffs[i]->EventDelete();
      ActerBuffPtr[i] = nullptr;
      delete buffs[i];
    }
    QeFreeMem(image);
  });
  return 0;
}
