// Streamed movie files through the full-motion player: the image written as a host file (mode
// byte bit 0 clear) or put on the disc (bit 0 set), then init, start and 200 passes of the
// reader and decoder tasks through the IPU, DMA channels 3 and 4 and the sound module, and
// end; every block the player took comes back. Bit 1 of the mode byte asks for AC-3 (pcm_mode
// 0), bit 2 for mono. Input: the mode byte, then the whole movie file.
#include <memory>

#include "console/cdvd/cdvd.h"
#include "console/dma/dma.h"
#include "console/ee/ee.h"
#include "console/gs/gs.h"
#include "console/iop/iop.h"
#include "console/iop/sound.h"
#include "console/sif/sif.h"
#include "main/core/mcb.h"
#include "main/movie/movie_ipu.h"
#include "main/sound/kvs.h"
#include "tests/fuzz/fuzz.h"

namespace {
int g_blocks = 0;
void* alloc(int size) {
  void* p = size > 0 ? QeGetMem(static_cast<u32>(size), MEM_WORK, "movie") : nullptr;
  if (p) ++g_blocks;
  return p;
}
void release(void* p) {
  --g_blocks;
  QeFreeMem(p);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const u8 mode = in.byte();
  const auto file = in.rest();
  if (file.size() > (6u << 20)) return 0;
  fuzz::freshConsoleRoot();
  const bool disc = mode & 1;
  fuzz::writeFile(disc ? "cdrom0/MOV.DAT" : "host0/MOV.DAT", file);
  console::gs::Gs gs;
  fuzz::runOnEe(
      [&] {
        console::dma::Controller dmac(&gs);
        sceDmaReset(1);
        console::cdvd::reset();
        sceCdInit(SCECdINIT);
        KvsSysReset();  // the sound library's own state, left by the previous input
        sceSifInitRpc(0);
        if (sceSifLoadModule(console::iop::kSoundModulePath, 0, nullptr) <= 0) fuzz::fail("the sound module did not load");
        if (KvsStartIopSound(0) == 0) fuzz::fail("the sound library did not start");
        CdFile f;
        u32 sector = 0;
        if (disc && sceCdSearchFile(&f, "\\MOV.DAT;1") == 1) sector = f.lsn;
        g_blocks = 0;
        sa_task_start();
        const IPU_MOVIE saved = ipu_movie;
        ipu_movie.pcm_mode = mode & 2 ? 0 : 1;
        ipu_movie.sound_mode = mode & 4 ? 1 : 0;
        ipu_movie.memory_func_set(alloc, release);
        static char name[] = "host0:MOV.DAT";
        ipu_movie.init(disc ? 1 : 0, name, sector, 480, 0);
        ipu_movie.start();
        for (int i = 0; i < 200; ++i) {
          ipu_movie.db ^= 1;
          ipu_movie.ctrl();
          sceGsSyncV(0);
          if (ipu_movie.frame_no < 0 || ipu_movie.frame_no >= (ipu_movie.end_frame > 0 ? ipu_movie.end_frame : 1))
            fuzz::fail("frame %d outside the movie's %d units", ipu_movie.frame_no, ipu_movie.end_frame);
        }
        ipu_movie.end();
        if (g_blocks != 0) fuzz::fail("%d blocks not given back", g_blocks);
        ipu_movie = saved;
        movie_memory_func_set(nullptr, nullptr);
        sa_task_start();
        KvsReportStandbyStatus(1);
        KvsIopCommandSend();
        while (KvsIsBound() && KvsReportStandbyStatus(0)) sceGsSyncV(0);
        console::cdvd::reset();
      },
      true, 3000, [] {
        auto iop = std::make_shared<console::iop::Iop>();
        console::iop::SoundOptions options;
        options.hostAudio = false;
        console::iop::registerSoundModule(*iop, options);
        return std::shared_ptr<void>(iop);
      });
  return 0;
}
