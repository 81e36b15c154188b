// Model traits (Cib payloads): the record read back and every size's scale.
#include "tests/fuzz/model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::runOnEe([&] {
    fuzz::exerciseModelChunk(QeResource::Cib, {data, size}, [](QeResource* r) {
      if (r->GetRuntimeClass() != &QeCibRes::classQeCibRes) fuzz::fail("traits opened as another class");
      const PaCib c = static_cast<QeCibRes*>(r)->GetCib();
      for (int no = -1; no <= 4; ++no) {
        const float s = c.GetScale(no);
        if (!(s >= 0.0f && s <= 2.55f)) fuzz::fail("scale %g of size %d", static_cast<double>(s), no);
      }
    });
  });
  return 0;
}
