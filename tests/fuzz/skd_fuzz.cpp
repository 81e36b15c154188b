// Skeletons (Skd payloads): the open's checks against the chunk, then every accessor, the
// local and skinning matrices of every element and the tables.
#include "tests/fuzz/model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::runOnEe([&] {
    fuzz::exerciseModelChunk(QeResource::Skd, {data, size}, [](QeResource* r) {
      if (r->GetRuntimeClass() != &QeSkdRes::classQeSkdRes) fuzz::fail("a skeleton opened as another class");
      PaSKD* skd = static_cast<QeSkdRes*>(r)->GetSkd();
      if (!skd) return;
      const int n = skd->GetNbElem();
      if (n < 1 || n > 128) fuzz::fail("an accepted skeleton with %d elements", n);
      float m[4][4];
      for (int i = 0; i <= n; ++i) {  // one past the end: the warning's path
        const int parent = skd->GetParentNo(i);
        if (i < n && parent >= i) fuzz::fail("element %d has the later parent %d", i, parent);
        skd->GetFlipNo(i);
        PaElem e;
        e.GetMatrix(skd, i, m);
        PaGlobalSkeleton g = skd->GetGlobalSkeleton(i);
        PaElemRef ref;
        ref.MultiInvGlobalMatrix(skd, &g, &e);
        skd->GetGlobalMatrix(i, m);
      }
      for (int i = 0; i < 128; ++i) {
        const PaEid eid = skd->GetEid(i);
        if (skd->HasTable() && eid.elemno >= n) fuzz::fail("point %d on element %d of %d", i, eid.elemno, n);
        eid.GetMatrix(m);
      }
      for (int i = 0; i < 32; ++i) skd->GetColliObjTab(i).GetMatrix(m);
      for (int i = 0; i < 3; ++i) {
        skd->GetBoundingBoxTab(i);
        skd->GetElemLimitTab(i);
      }
    });
  });
  return 0;
}
