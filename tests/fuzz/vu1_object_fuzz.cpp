// Vector unit 1's model program (console/dma/vu1_object.cpp) on strips of any content: the
// strip comes from a model file's display list and the group parameters from its attribute
// records, so every count, element number and float is outside input.
//
// Input: a byte choosing the entry (its value mod 11, times 2); a u16 (little-endian) giving
// TOP (low 10 bits); then up to 20 quadwords of parameters (unit quadwords 0-19), 15
// quadwords from 0x3F1 (pass data, light factor, eye, colour reset, ss), 8 quadwords of
// matrices from 0x204 (elements 0 and 1), and the rest from TOP on (wrapping in the unit's
// memory). The strip then runs, its packet going to the GIF.
//
// Checked beyond the sanitizers: the strip writes nothing but its packet, which stays inside
// the two input buffers.
#include <cstring>
#include <vector>

#include "console/bytes/bytes.h"
#include "console/dma/dma.h"
#include "console/dma/vu1_object.h"
#include "tests/fuzz/fuzz.h"

namespace {

namespace obj = console::vu1obj;

using fuzz::placeWrapped;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const u32 entry = 2u * (in.byte() % 11u);
  const u32 top = in.u16le() & (obj::kDataQwords - 1);
  console::dma::Controller dmac;
  console::dma::VectorUnit& unit = dmac.vu(1);
  const std::span<u8> mem = unit.data();
  placeWrapped(mem, 0, in.bytes(20 * 16));
  placeWrapped(mem, obj::kPassData, in.bytes(15 * 16));
  placeWrapped(mem, obj::kMatrices, in.bytes(8 * 16));
  placeWrapped(mem, top, in.rest());

  const std::vector<u8> before(mem.begin(), mem.end());
  console::dma::VuRun run{dmac, unit, obj::stripLoop(entry), top, 0, obj::stripLoop(entry)};
  bool sent = false;
  obj::strip(mem, entry, top, [&](u32 qw) {
    if (qw != obj::kBuffers) fuzz::fail("entry %u kicked from quadword %u", entry, qw);
    sent = true;
    return run.xgkick(qw);
  });
  const u32 end = obj::kBuffers + 2 * obj::kBufferQwords;
  for (u32 q = 0; q < obj::kDataQwords; ++q) {
    if (sent && q >= obj::kBuffers && q < end) continue;
    if (std::memcmp(before.data() + 16 * q, mem.data() + 16 * q, 16) != 0)
      fuzz::fail("entry %u at TOP %u wrote quadword %u", entry, top, q);
  }
  return 0;
}
