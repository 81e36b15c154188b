// Texture chunks (MTX payloads: the texture head and its upload chain) beside two good ones:
// the menu-map conversion, the layout check, GS placement, the chain patches and uploads.
// The first byte's bit 0 puts them in a resident (shape) directory, whose textures stay in
// video memory and go out as one chained transfer.
#include "main/core/core.h"
#include "tests/fuzz/fuzz.h"
#include "tests/fuzz/resources.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const u32 file_type = in.byte() & 1 ? kResFileShape : kResFileOrdinary;
  const std::span<const u8> payload = in.rest();
  fuzz::runOnEe([&] {
    fuzz::setUpResources();
    fuzz::exerciseImage(fuzz::wrapChunks(QeResource::Mtx, {payload}, file_type));
  });
  return 0;
}
