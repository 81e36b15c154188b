// The memory FIFO: an 8 KiB ring in main memory into which the scratchpad channel copies
// processor-built DMA chains while the GIF (or the vector-interface-1 channel) drains it.
#include <cstring>

#include "console/ee/ee.h"
#include "main/core/diag.h"
#include "main/motion/pa_object.h"
#include "main/render/chain.h"
#include "main/render/debug_prims.h"

sceDmaChan* PaDMAGif = nullptr;

namespace {

constexpr u32 kRingMask = kPaRingBytes - 16;  // the ring size register: size less 16
// Free-space polls before a kick gives up: the drain empties the ring as each packet
// arrives, so a ring that stays full means the drain has stopped.
constexpr int kMaxPolls = 1 << 16;

sceDmaEnv g_saved{};     // the controller's settings before PaSetMFIFO
bool g_on = false;

sceDmaChan* drainChannel(int channel) {
  return sceDmaGetChan(channel == 1 ? SCE_DMA_GIF : SCE_DMA_VIF1);
}

// Room left in the ring: all of it when the drain has caught up with the writer.
u32 freeSpace(const sceDmaChan* drain, const sceDmaChan* spr) {
  if (drain->tadr == spr->madr) return kPaRingBytes;
  return (drain->tadr + kPaRingBytes - spr->madr) & kRingMask;
}

}  // namespace

u32 PaRingAddress() {
  // A fixed place in the program image, as a static array of the library would be.
  static_assert((kLuStaticBase + kLuStaticGifRing) % kPaRingBytes == 0);
  return LU_StaticArea(kLuStaticGifRing, kPaRingBytes) ? kLuStaticBase + kLuStaticGifRing : 0;
}

void PaSetMFIFO(int channel) {
  sceDmaChan* drain = drainChannel(channel);
  sceDmaChan* spr = sceDmaGetChan(SCE_DMA_fromSPR);
  const u32 ring = PaRingAddress();
  if (!drain || !spr || !ring || g_on) return;
  sceDmaGetEnv(&g_saved);
  sceDmaEnv e = g_saved;
  e.rbadr = ring;
  e.rbmsk = kRingMask;
  e.mfd = channel == 1 ? 3 : 2;
  sceDmaPutEnv(&e);
  spr->madr = ring;
  drain->tadr = ring;
  if (channel != 1) drain->chcr.TTE = 1;
  sceDmaSend(drain, ring);
  g_on = true;
}

void PaKickSourceChannel(u32 sadr, u32 qwc, int channel) {
  sceDmaChan* drain = drainChannel(channel);
  sceDmaChan* spr = sceDmaGetChan(SCE_DMA_fromSPR);
  if (!drain || !spr || !g_on || qwc == 0) return;
  if (16 * qwc >= kPaRingBytes) {
    // The ring could never hold it: refused rather than waited for.
    WarningPrintf("PaKickSourceChannel: a packet of %u quadwords does not fit the ring\n", qwc);
    return;
  }
  sceDmaSync(spr, 0, 0);  // the previous copy
  spr->sadr = sadr & (ee::kScratchpadSize - 1);
  spr->qwc = qwc;
  int polls = 0;
  while (16 * qwc >= freeSpace(drain, spr)) {
    if (++polls >= kMaxPolls) {
      WarningPrintf("PaKickSourceChannel: the ring stays full; packet dropped\n");
      return;
    }
  }
  sceDmaRecvN(spr, spr->madr, static_cast<int>(qwc));
}

void PaFreeMFIFO(int channel) {
  sceDmaChan* drain = drainChannel(channel);
  if (!g_on) return;
  if (drain) sceDmaSync(drain, 0, 0);  // the drain stops at the chain's end tag
  LU_WaitPath("PaFreeMFIFO", __LINE__);
  sceDmaEnv e;
  sceDmaGetEnv(&e);
  e.mfd = 0;
  e.rbadr = g_saved.rbadr;
  e.rbmsk = g_saved.rbmsk;
  sceDmaPutEnv(&e);
  g_on = false;
}

namespace {
void ringKick(void* packet, int qwc, int channel) {
  PaKickSourceChannel(ee::addr(packet), static_cast<u32>(qwc), channel);
}
}  // namespace

void PaInstallGifRing() {
  PaRingAddress();
  LU_GifRingHooks hooks;
  hooks.set_mfifo = PaSetMFIFO;
  hooks.kick = ringKick;
  hooks.free_mfifo = PaFreeMFIFO;
  LU_SetGifRingHooks(hooks);
}
