// DMA, VIF and GIF streams into the GS: the bytes are placed in main memory at kBase and
// sent on one channel, as a source chain from kBase or as a normal transfer of the whole
// block; chains may point anywhere in main memory (zeros there) or back into the block.
// Then the display circuits read out what the privileged registers select.
//
// First byte: bits 0-1 the channel (VIF0, VIF1, GIF, GIF), bit 2 a normal transfer, bit 3
// tag transfer (TTE), bits 4-7 the number of privileged register writes that follow as
// {register index byte, u64 value}. The rest is the stream.
#include <cstring>
#include <memory>

#include "console/dma/dma.h"
#include "console/ee/ee.h"
#include "console/gs/gs.h"
#include "tests/fuzz/fuzz.h"

namespace {

constexpr u32 kBase = 0x00100000;

console::gs::Gs& gs() {
  static console::gs::Gs g;
  return g;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const u8 how = in.byte();
  ee::Kernel kernel;  // fresh main memory: zeros everywhere but the block
  gs().reset();
  console::dma::Controller dmac(&gs());
  sceDmaReset(1);
  for (int i = 0; i < (how >> 4); ++i) {
    const u32 reg = (in.byte() % 15u) * 0x10u;
    const u64 lo = in.u32le();
    gs().writePrivileged(static_cast<console::gs::PrivReg>(reg), lo | u64{in.u32le()} << 32);
  }
  const std::span<const u8> stream = in.rest();
  const u32 bytes = static_cast<u32>(stream.size());
  u8* block = ee::ptr<u8>(kBase, bytes + 16);
  if (!block) return 0;  // larger than main memory
  if (bytes) std::memcpy(block, stream.data(), bytes);

  static const int kChannels[] = {SCE_DMA_VIF0, SCE_DMA_VIF1, SCE_DMA_GIF, SCE_DMA_GIF};
  sceDmaChan* ch = sceDmaGetChan(kChannels[how & 3]);
  ch->chcr.TTE = (how >> 3) & 1;
  if (how & 4) {
    sceDmaSendN(ch, block, static_cast<int>((bytes + 15) / 16));
  } else {
    sceDmaSend(ch, block);
  }
  sceDmaSync(ch, 0, 0);
  sceGsSyncPath(0, 0);
  (void)gs().readDisplay();
  return 0;
}
