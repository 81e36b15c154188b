// The sound module's data: command queues (entries of 32, 64 and 128 bytes), the direct calls
// of its command server, staged effect-data blocks and standby calls, as the game's sound
// library sends them through SIF. The input is a run of requests, each an operation byte:
//   0 flush {u16 length, bytes}        1 direct call {function, u16 length, bytes}
//   2 stage {u16 length, bytes}, then the queue entry that takes them
//   3 let {byte} % 8 video fields pass  4 a standby call {u32 serial}, not waited for
// The module answers every call, and the run ends.
#include <cstring>
#include <memory>

#include "console/ee/ee.h"
#include "console/iop/iop.h"
#include "console/iop/sound.h"
#include "console/sif/sif.h"
#include "tests/fuzz/fuzz.h"

namespace {

using console::iop::kSoundCommandServer;
using console::iop::kSoundStandbyServer;

constexpr int kMaxRequests = 64;
constexpr u32 kArea = 0x00200000;  // EE buffers: send, receive, status, DMA source, standby
u8* area(u32 offset) { return ee::mainMemory() + kArea + offset; }

void put32(u8* p, u32 v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<u8>(v >> (8 * i));
}
u32 get32(const u8* p) { return u32(p[0]) | u32(p[1]) << 8 | u32(p[2]) << 16 | u32(p[3]) << 24; }

int call(sceSifClientData* c, u32 function, std::span<const u8> bytes, int receive) {
  const std::size_t n = std::min<std::size_t>(bytes.size(), 0x1000);
  if (n) std::memcpy(area(0), bytes.data(), n);
  return sceSifCallRpc(c, function, 0, area(0), static_cast<int>(n), area(0x1000), receive, nullptr, nullptr);
}

void session(fuzz::Input& in) {
  sceSifInitRpc(0);
  if (sceSifLoadModule(console::iop::kSoundModulePath, 0, nullptr) <= 0) fuzz::fail("the sound module did not load");
  sceSifClientData command{}, standby{};
  if (sceSifBindRpc(&command, kSoundCommandServer, 0) != 0 || sceSifBindRpc(&standby, kSoundStandbyServer, 0) != 0)
    fuzz::fail("the sound module's servers did not bind");
  u8 start[8];
  put32(start, 1);
  put32(start + 4, kArea + 0x2000);
  if (call(&command, 1, start, 64) != 0) fuzz::fail("the sound module did not start");
  const u32 transfer = get32(area(0x1000));
  int standbys = 0;
  for (int i = 0; i < kMaxRequests && !in.empty(); ++i) {
    switch (in.byte() % 5) {
      case 0:
        if (call(&command, 0, in.bytes(in.u16le()), 64) != 0) fuzz::fail("a flush was not answered");
        break;
      case 1: {
        const u32 fn = in.byte() % 32;
        if (call(&command, fn, in.bytes(in.u16le()), 1024) != 0) fuzz::fail("call %u was not answered", fn);
        break;
      }
      case 2: {
        const std::span<const u8> blocks = in.bytes(in.u16le());
        if (!blocks.empty()) std::memcpy(area(0x3000), blocks.data(), blocks.size());
        sceSifDmaData d{kArea + 0x3000, transfer, static_cast<u32>(blocks.size()), 0};
        if (transfer && !blocks.empty()) sceSifSetDma(&d, 1);
        u8 entry[32] = {};
        put32(entry, 38);
        put32(entry + 4, static_cast<u32>(blocks.size()));
        if (call(&command, 0, entry, 64) != 0) fuzz::fail("a staging flush was not answered");
        break;
      }
      case 3:
        for (int f = in.byte() % 8; f > 0; --f) sceGsSyncV(0);
        break;
      default: {
        if (standbys >= 4) break;  // at most a few outstanding
        u8* sb = area(0x8000 + 0x100 * standbys);
        put32(sb, 1);
        put32(sb + 4, in.u32le());
        sceSifCallRpc(&standby, 0, SIF_RPCM_NOWAIT, sb, 64, sb + 0x80, 64, nullptr, nullptr);
        ++standbys;
        break;
      }
    }
  }
  sceGsSyncV(0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  fuzz::runOnEe([&] { session(in); }, false, 3000, [] {
    auto iop = std::make_shared<console::iop::Iop>();
    console::iop::SoundOptions options;
    options.hostAudio = false;
    console::iop::registerSoundModule(*iop, options);
    return std::shared_ptr<void>(iop);
  });
  return 0;
}
