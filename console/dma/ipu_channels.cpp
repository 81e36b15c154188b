// Channels 3 and 4: the IPU's output to memory and its bitstream from memory. Channel 4 is a
// source chain the unit reads as it decodes; channel 3 takes the unit's output as it comes.
#include <algorithm>
#include <cstring>
#include <string>

#include "console/dma/internal.h"
#include "console/ee/ee.h"

namespace console::dma {

namespace {
// The most tags channel 4 reads in one chain (a loop of next tags is a fault).
constexpr u32 kMaxFeedTags = Controller::kMaxTagsPerSend;

std::string hex(u32 v) {
  char b[16];
  std::snprintf(b, sizeof b, "0x%08x", v);
  return b;
}
}  // namespace

IpuChannels::IpuChannels(Controller& c, sceDmaChan& from, sceDmaChan& to)
    : c_(c), from_(from), to_(to) {
  unit_.connect(this, this);
}

bool IpuChannels::fail(const std::string& why) {
  setError(c_, "DMA toIPU: " + why);
  to_.chcr.STR = 0;
  return false;
}

int IpuChannels::startFeed(u32 tagAddress) {
  to_.chcr.MOD = 1;
  to_.chcr.DIR = 1;
  to_.chcr.STR = 1;
  to_.tadr = tagAddress;
  to_.qwc = 0;
  feedLast_ = false;
  feedTags_ = 0;
  unit_.resume();
  return 0;
}

ipu::Feed IpuChannels::pull(u8* quadword) {
  if (suspended_) return to_.chcr.STR ? ipu::Feed::wait : ipu::Feed::ended;
  while (to_.chcr.STR) {
    if (to_.qwc > 0) {
      const u8* p = ee::ptr<u8>(to_.madr, 16);
      if (!p || (to_.madr & 15)) {
        fail("data " + hex(to_.madr) + " outside memory or not aligned");
        break;
      }
      std::memcpy(quadword, p, 16);
      to_.madr += 16;
      --to_.qwc;
      return ipu::Feed::data;
    }
    if (feedLast_ || ++feedTags_ > kMaxFeedTags) {
      if (!feedLast_) setError(c_, "DMA toIPU: chain without an end (a loop?)");
      to_.chcr.STR = 0;
      break;
    }
    const u32 at = to_.tadr & 0x80000000u ? ee::kScratchpadBase + (to_.tadr & (ee::kScratchpadSize - 16))
                                          : to_.tadr;
    const _sceDmaTag* t = ee::ptr<_sceDmaTag>(at);
    if (!t || (at & 15)) {
      fail("tag " + hex(to_.tadr) + " outside memory or not aligned");
      break;
    }
    const u8 id = t->id & 0x70;
    to_.chcr.TAG = static_cast<u32>(t->id) << 8 | t->mark;
    to_.qwc = t->qwc;
    const u32 data = t->next & 0x80000000u ? ee::kScratchpadBase + (t->next & (ee::kScratchpadSize - 16))
                                           : t->next & ~15u;
    switch (id) {
      case SCE_DMA_ID_REF:
      case SCE_DMA_ID_REFE:
        to_.madr = data;
        to_.tadr = at + 16;
        feedLast_ = id == SCE_DMA_ID_REFE;
        break;
      case SCE_DMA_ID_CNT:
        to_.madr = at + 16;
        to_.tadr = at + 16 + 16u * t->qwc;
        break;
      case SCE_DMA_ID_NEXT:
        to_.madr = at + 16;
        to_.tadr = t->next;
        break;
      case SCE_DMA_ID_END:
        to_.madr = at + 16;
        feedLast_ = true;
        break;
      default:
        fail("tag id " + std::to_string(id >> 4) + " at " + hex(to_.tadr) + " not for this channel");
        return ipu::Feed::ended;
    }
  }
  return ipu::Feed::ended;
}

int IpuChannels::startDrain(u32 address, u32 qwc) {
  const bool spr = address & 0x80000000u;
  const u32 a = spr ? ee::kScratchpadBase + (address & (ee::kScratchpadSize - 16)) : address;
  if ((a & 15) || !ee::ptr<u8>(a, std::max<std::size_t>(1, std::size_t{qwc} * 16)) ||
      (spr && (address & (ee::kScratchpadSize - 16)) + qwc * 16 > ee::kScratchpadSize)) {
    setError(c_, "DMA fromIPU: destination " + hex(address) + " + " + std::to_string(qwc) +
                     " quadwords outside memory or not aligned");
    return -1;
  }
  from_.chcr.MOD = 0;
  from_.chcr.DIR = 0;
  from_.madr = a;
  from_.qwc = qwc;
  from_.chcr.STR = 1;
  drain();
  return 0;
}

void IpuChannels::drain() {
  if (suspended_ || !from_.chcr.STR) return;
  while (from_.qwc > 0) {
    u8* dst = ee::ptr<u8>(from_.madr, 16);
    if (!dst) {  // checked at the start: only a wrap past the end of memory lands here
      setError(c_, "DMA fromIPU: destination " + hex(from_.madr) + " outside memory");
      from_.chcr.STR = 0;
      return;
    }
    if (unit_.outputBytes() >= 16) {
      unit_.takeOutput(dst, 16);
    } else if (unit_.complete()) {
      // The command ended short of what the channel asked for: mid-grey for the rest.
      const std::size_t n = unit_.takeOutput(dst, 16);
      std::memset(dst + n, ipu::kMidGrey, 16 - n);
    } else {
      return;  // more output to come
    }
    from_.madr += 16;
    --from_.qwc;
  }
  from_.chcr.STR = 0;
}

void IpuChannels::suspend(bool on) {
  suspended_ = on;
  if (on) return;
  unit_.resume();
  drain();
}

void IpuChannels::writeChcr(int channel, u32 value) {
  sceDmaChan& d = channel == SCE_DMA_fromIPU ? from_ : to_;
  d.chcr.STR = (value >> 8) & 1;
  if (!d.chcr.STR) return;
  if (channel == SCE_DMA_fromIPU)
    drain();
  else
    unit_.resume();
}

void IpuChannels::reset() {
  suspended_ = false;
  feedLast_ = false;
  feedTags_ = 0;
}

}  // namespace console::dma
