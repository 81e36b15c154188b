// The avatar overlay image "Radoze.bin": the whole file as the loader reads it into the
// overlay window of the console's data heap. The header check decides; an accepted image
// must lie in the window with its zeroed data after it, and the avatar is started, updated,
// drawn and hidden; a refused one must give the window back. Either way the loader ends idle
// and the heaps are intact.
#include <algorithm>
#include <cstring>
#include <vector>

#include "console/overlay/overlay.h"
#include "main/core/compact.h"
#include "main/core/mcb.h"
#include "main/rozeva/rozeva.h"
#include "tests/fuzz/fuzz.h"

namespace {

const std::uint8_t* g_data = nullptr;
std::size_t g_size = 0;

int readInput(const char*, u8* dst, u32 capacity) {
  if (g_size > 0x7FFFFFFF) return -1;
  if (g_size) std::memcpy(dst, g_data, std::min<std::size_t>(g_size, capacity));
  return static_cast<int>(g_size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  g_data = data;
  g_size = size;
  MhOverlaySetReader(readInput);
  fuzz::runOnEe([&] {
    MhRozeva host;
    host.SetCamera(3);
    host.SetVisible(1, 0, 2, 1);
    const u32 window = QeDataMcb::head ? ee::addr(QeDataMcb::head->body()) : 0;
    MhOverlayHdr hdr{};
    const u32 n = static_cast<u32>(std::min<std::size_t>(size, 0xFFFFFFFFu));
    const bool parsed = MhOverlayParseHdr(data, n, &hdr);
    if (parsed != (size >= kMhOverlayHdrSize)) fuzz::fail("header parsed from %zu bytes", size);
    const bool loaded = MhOverlayState() == kMhOverlayLoaded;
    if (loaded) {
      if (!parsed || MhOverlayCheckHdr(hdr, static_cast<u32>(size), window, host.m_memAvail) != 0)
        fuzz::fail("an image the check refuses was loaded");
      if (MhOverlayGetAddress() != window)
        fuzz::fail("loaded at 0x%08x, window 0x%08x", MhOverlayGetAddress(), window);
      if (size && std::memcmp(ee::ptr<u8>(window, size), data, size) != 0) fuzz::fail("image not as read");
      const u8* bss = ee::ptr<u8>(window + static_cast<u32>(size), hdr.bssSize);
      for (u32 i = 0; i < hdr.bssSize; ++i)
        if (bss[i]) fuzz::fail("zeroed data byte %u is 0x%02x", i, bss[i]);
      if (u64{MhOverlayGetSize()} < u64{size} + hdr.bssSize) fuzz::fail("size below image and zeroed data");
      host.Update();
      for (int i = 0; i < 3; ++i) {
        host.Update();
        host.Draw(0);
        host.Draw(1);
        int next = 0;
        float pos[2] = {0, 0};
        host.GetJobInfo(i - 1, host.GetClosestJob(), &next, pos);
      }
    } else {
      if (host.m_memAvail != 0 || in_rozeva) fuzz::fail("a refused image kept the window");
      if (MhOverlayState() != kMhOverlayIdle) fuzz::fail("refused, loader state %d", MhOverlayState());
    }
    host.SetVisible(0, 0, 0, 0);
    if (MhOverlayState() != kMhOverlayIdle || in_rozeva) fuzz::fail("hidden, loader not idle");
    fuzz::checkHeaps("after hiding");
  });
  MhOverlaySetReader(nullptr);
  return 0;
}
