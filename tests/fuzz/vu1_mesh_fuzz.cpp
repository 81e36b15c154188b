// Vector unit 1's mesh entries (console/dma/vu1_mesh_entries.cpp) and effect entries
// (console/dma/vu1_effect.cpp) on blocks of any content: the program reads whatever the mesh's
// stream unpacked, so every count, address and float in it is outside input.
//
// Input: a byte choosing the entry (low 4 bits) and the program (bit 4: "MicroCode01", else
// "MicroCode00"); a u16 (little-endian) giving TOP (low 10 bits); then up to 19 quadwords of
// record (unit quadwords 0-18), 2 quadwords of clip box (taken by entry 2 from quadwords 0-1
// first, then written where the program keeps it), 8 quadwords of point lights (quadword
// 0x3E0), and the rest from TOP + 0x20 on (wrapping in the unit's memory). The entry's MSCAL
// and its block loop then run, the packet going to the GIF.
//
// Checked beyond the sanitizers: the block loop writes nothing but its output packet (right
// after the block's arrays) and the skip count.
#include <algorithm>
#include <cstring>
#include <vector>

#include "console/bytes/bytes.h"
#include "console/dma/dma.h"
#include "console/dma/vu1_effect.h"
#include "console/dma/vu1_mesh_entries.h"
#include "tests/fuzz/fuzz.h"

namespace {

namespace vu1 = console::vu1;
namespace le = console::le;

using fuzz::placeWrapped;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const u8 choice = in.byte();
  const u32 entry = choice & 15;
  const bool effect = (choice & 16) != 0;
  const u32 top = in.u16le() & (vu1::kDataQwords - 1);
  console::dma::Controller dmac;
  console::dma::VectorUnit& unit = dmac.vu(1);
  const std::span<u8> mem = unit.data();
  placeWrapped(mem, 0, in.bytes(2 * 16));
  vu1::call(mem, 2);
  const std::span<const u8> record = in.bytes(19 * 16);
  placeWrapped(mem, 0, record);
  placeWrapped(mem, vu1::kLights, in.bytes(8 * 16));
  placeWrapped(mem, top + vu1::kBlockTag, in.rest());
  const u32 loop = vu1::call(mem, entry);
  if (loop != vu1::blockLoop(entry)) fuzz::fail("entry %u continues at %u", entry, loop);

  const std::vector<u8> before(mem.begin(), mem.end());
  console::dma::VuRun run{dmac, unit, loop, top, 0, loop};
  u32 kicked = ~0u;
  const vu1::Kick kick = [&](u32 qw) {
    kicked = qw;
    return run.xgkick(qw);
  };
  if (effect)
    vu1::effectBlock(mem, entry, top, kick);
  else
    vu1::block(mem, entry, top, kick);
  // What may have changed: the skip count, and the packet the block loop kicked.
  u32 from = 0, to = 0;
  if (kicked != ~0u) {
    const u32 n = le::load32(unit.qword(kicked)) & 0x7FFF;
    from = kicked;
    to = kicked + 1 + 3 * n;
    if (to > vu1::kLights) fuzz::fail("packet %u..%u reaches the light record", from, to);
  }
  for (u32 q = 0; q < vu1::kDataQwords; ++q) {
    if (q == vu1::kState || (q >= from && q < to)) continue;
    if (std::memcmp(before.data() + 16 * q, mem.data() + 16 * q, 16) != 0)
      fuzz::fail("entry %u at TOP %u wrote quadword %u", entry, top, q);
  }
  return 0;
}
