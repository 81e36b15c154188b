// Sph chunks beside two good textures: the open (checks, offsets to addresses, textures and
// slots bound) and every use the game makes of the opened resource.
#include "main/core/core.h"
#include "tests/fuzz/world.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::fuzzWorldChunk(QeResource::Sph, {data, size});
  return 0;
}
