// After-image trails (Afb payloads): the 32-byte header (nbvtx, fps, element points, scale,
// frames, the two strands' key offsets, is_mapping), then the keys, four s16 each.
// QeAfbRes's check and mapping, every key of both strands and one past each end, and a close
// and open that must give back the same keys; then a trail played over it until it ends,
// whose ring must stay within its 80 points.
#include <cstring>

#include "main/motion/afterimage.h"
#include "main/render/db.h"
#include "tests/fuzz/model.h"

namespace {

void readAll(PaAfb* a, std::vector<float>& keys) {
  keys.clear();
  float v[4];
  for (int i = -1; i <= a->GetNbVtx(); ++i) {
    const bool in = i >= 0 && i < a->GetNbVtx();
    if (a->GetVertex1(i, v) != in || a->GetVertex2(i, v + 0) != in) fuzz::fail("key %d range", i);
    if (v[3] != 1.0f) fuzz::fail("key %d w %g", i, static_cast<double>(v[3]));
    if (!in) continue;
    a->GetVertex1(i, v);
    keys.insert(keys.end(), v, v + 3);
    a->GetVertex2(i, v);
    keys.insert(keys.end(), v, v + 3);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::runOnEe([&] {
    fuzz::exerciseModelChunk(QeResource::Afb, {data, size}, [](QeResource* r) {
      if (r->GetRuntimeClass() != &QeAfbRes::classQeAfbRes) fuzz::fail("trail opened as another class");
      auto* res = static_cast<QeAfbRes*>(r);
      PaAfb* a = res->GetAfb();
      if (!a) return;
      if (!a->IsMapping()) fuzz::fail("an accepted trail is not mapped after its open");
      std::vector<float> before, after;
      readAll(a, before);
      res->Close();
      if (a->IsMapping()) fuzz::fail("still mapped after close");
      res->Open();
      readAll(a, after);
      // Bytes, not values: a NaN key must come back as the same NaN. No keys, nothing to compare.
      if (before.size() != after.size() ||
          (!before.empty() && std::memcmp(before.data(), after.data(), before.size() * sizeof(float)) != 0)) {
        fuzz::fail("keys changed across a close and open");
      }
      const float col[4] = {128, 64, 32, 128}, vec[4] = {1, 1, 1, 3}, ofs[4] = {};
      qedb.neck = 1 + a->GetFps() % 3;
      PaAfterImage t(nullptr);
      t.Init(res, 1.5f, col, col, vec, vec, 0.5f, 0.25f, 10.0f, 0, ofs);
      for (int f = 0; f < 600 && !t.is_finish; ++f) {
        t.OnMove();
        if (t.nbvtx < 0 || t.nbvtx > PaAfterImage::kRing || t.idx < 0 || t.idx >= PaAfterImage::kRing ||
            t.nbvtx_buf < 0 || t.nbvtx_buf > 2 || t.rvtx_idx > a->GetNbVtx()) {
          fuzz::fail("ring out of shape: %d points, slot %d, window %d", t.nbvtx, t.idx, t.nbvtx_buf);
        }
      }
    });
  });
  return 0;
}
