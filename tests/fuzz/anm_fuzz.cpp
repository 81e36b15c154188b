// Shape animations (Anm payloads) beside two good textures: the open (offset table to
// addresses, texture by name) and every shape drawn.
#include "main/core/core.h"
#include "tests/fuzz/fuzz.h"
#include "tests/fuzz/resources.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::runOnEe([&] {
    fuzz::setUpResources();
    fuzz::exerciseImage(fuzz::wrapChunks(QeResource::Anm, {{data, size}}));
  });
  return 0;
}
