// Menu-shape files (Ysh chunk payloads) in a shape directory beside two good textures: the
// in-place open (table relocation, texture binding, corner scaling), the draws and the close.
#include "main/core/core.h"
#include "tests/fuzz/fuzz.h"
#include "tests/fuzz/resources.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::runOnEe([&] {
    fuzz::setUpResources();
    fuzz::exerciseImage(fuzz::wrapChunks(QeResource::Ysh, {{data, size}}, kResFileShape));
  });
  return 0;
}
