// Still-picture movie files: the player's check against its limits and, for a file it takes,
// init, start and a few passes of the player through the IPU and DMA channels 3 and 4 on a
// stepped console, then end; every block the player took comes back. Input: a mode byte (bit
// 0: 16-bit output), then the whole movie file.
#include <cstring>

#include "console/dma/dma.h"
#include "console/ee/ee.h"
#include "console/gs/gs.h"
#include "main/movie/movie_ipicture.h"
#include "main/text/sa_task.h"
#include "tests/fuzz/fuzz.h"

namespace {
u32 g_next = 0;
int g_blocks = 0;
void* alloc(int size) {
  if (size <= 0 || g_next + static_cast<u32>(size) > ee::mainMemorySize()) return nullptr;
  u8* p = ee::mainMemory() + g_next;
  g_next += (static_cast<u32>(size) + 63u) & ~63u;
  ++g_blocks;
  return p;
}
void release(void*) { --g_blocks; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const u8 mode = in.byte();
  const auto file = in.rest();
  if (file.size() > (4u << 20)) return 0;
  console::gs::Gs gs;
  fuzz::runOnEe(
      [&] {
        console::dma::Controller dmac(&gs);
        sceDmaReset(1);
        u8* buf = ee::mainMemory() + 0x400000;
        std::memcpy(buf, file.data(), file.size());
        g_next = 0x1000000;
        g_blocks = 0;
        sa_task_start();
        movie_memory_func_set(alloc, release);
        const bool ok = ipicture_movie_check(buf, static_cast<u32>(file.size())) == nullptr;
        const int r = ipicture_movie_init(mode & 1 ? 0x800 : 0, buf, 0x2300, static_cast<u32>(file.size()));
        if ((r == 0) != ok) fuzz::fail("init and the check disagree");
        ipicture_movie_start();
        for (int i = 0; i < 12; ++i) ipicture_movie_ctrl();
        if (r == 0) ipicture_movie_end();
        if (g_blocks != 0) fuzz::fail("%d blocks not given back", g_blocks);
        movie_memory_func_set(nullptr, nullptr);
        sa_task_start();
      },
      false);
  return 0;
}
