// Resource images as a loader reads them from a game file: the chunk parser and every
// resource class's open, then the resources used as the game uses them.
#include "tests/fuzz/fuzz.h"
#include "tests/fuzz/resources.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::runOnEe([&] {
    fuzz::setUpResources();
    fuzz::exerciseImage({data, size});
  });
  return 0;
}
