// Motions (Mod payloads): the open's walk of every channel against the chunk, then the
// motion evaluated at several times, weights and layers into a pose buffer of as many
// elements as the input's first byte says, and queued on two layers and stepped.
#include <algorithm>

#include "main/render/db.h"
#include "tests/fuzz/model.h"

namespace {

struct Actor : PaMotionActor {
  int GetMotStop() override { return 0; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int nbelem = size ? 1 + data[0] % 128 : 1;
  fuzz::runOnEe([&] {
    qedb.neck = 1;
    PaCreateElemBufBldLay();
    fuzz::exerciseModelChunk(QeResource::Mod, {data, size}, [&](QeResource* r) {
      if (r->GetRuntimeClass() != &QeModRes::classQeModRes) fuzz::fail("a motion opened as another class");
      PaMOD* mod = static_cast<QeModRes*>(r)->GetMod();
      if (!mod) return;
      // The pose buffer is exactly nbelem long (element heap): writing past it is caught by
      // the heap check and the sanitizer.
      PaElem* ebuf = new PaElem[static_cast<std::size_t>(nbelem)];
      u8* aflg = static_cast<u8*>(QeGetMem(static_cast<u32>(nbelem), MEM_ELEM));
      if (!ebuf || !aflg) fuzz::fail("no pose buffer");
      std::fill(aflg, aflg + nbelem, u8{1});
      const float last = static_cast<float>(mod->nbFrame());
      for (float t : {0.0f, 0.5f, last * 0.5f, last, last + 3.0f, -2.0f}) {
        for (float w : {1.0f, 0.5f}) {
          for (int layer : {0, 3, 5}) mod->CalcMotionData(layer, t, w, ebuf, nbelem, aflg);
        }
      }
      PaMotionMan man;
      Actor a;
      man.Append(&a, r, 1.0f, 1.0f, 2, 4.0f, 4.0f, 0, 0.0f, 0.0f);
      man.AppendSync(&a, r, 0.5f, -1.5f, 1, 2.0f, 2.0f, 5, 0.0f, last * 0.5f);
      for (int f = 0; f < 6; ++f) {
        for (int l = 0; l < PaMotionMan::kLayers; ++l) man.motionQueList[l].CheckStatusQue(&a, l);
        for (int l = 0; l < PaMotionMan::kLayers; ++l) man.motionQueList[l].UpdateFrame(&a, l);
        man.CalcMotion(ebuf, nbelem, aflg);
      }
      for (PaMotionQueList& l : man.motionQueList) l.DeleteAll();
      delete[] ebuf;
      QeFreeMem(aflg);
    });
    PaDestroyElemBufBldLay();
  });
  return 0;
}
