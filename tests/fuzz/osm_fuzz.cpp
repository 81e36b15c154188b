// Skinned meshes (Osm payloads): the open's checks of the header, tables, display lists and
// cloth records against the chunk, then the element marks against a small skeleton, every
// pass's group packets in both walks, a private copy made and released, a compaction's close
// and open. Input: one chunk payload.
#include <vector>

#include "main/motion/pa_object.h"
#include "tests/fuzz/model.h"
#include "tools/datapack/skd.h"

namespace {

void useOsm(QeResource* r) {
  if (r->GetRuntimeClass() != &QeOsmRes::classQeOsmRes) fuzz::fail("a mesh opened as another class");
  auto* res = static_cast<QeOsmRes*>(r);
  PaOSM* osm = res->GetOsm();
  if (!osm) {
    if (!res->IsRefused()) fuzz::fail("a mesh neither open nor refused");
    if (res->Clone()) fuzz::fail("a refused mesh was copied");
    return;
  }
  PaModelHd* hd = osm->GetModelHd();
  if (!hd) fuzz::fail("an open mesh without its part header");
  if (hd->GetNbTex() > PaModelHd::kMaxTex) fuzz::fail("%d texture slots accepted", hd->GetNbTex());

  // Element marks against a skeleton of 6 elements in a chain.
  datapack::SkdFile sk;
  sk.tables = false;
  sk.elems.resize(6);
  for (int i = 1; i < 6; ++i) sk.elems[static_cast<std::size_t>(i)].parent = static_cast<std::int8_t>(i - 1);
  std::vector<u8> skd = datapack::skdChunk(sk);
  u8 flags[128] = {};
  osm->SetupActiveFlg(flags, reinterpret_cast<PaSKD*>(skd.data()));
  for (int i = 6; i < 128; ++i)
    if (flags[i]) fuzz::fail("element %d outside the skeleton marked", i);

  if (hd->IsOsm()) {
    const int m = osm->GetNbDispListHd();
    const u32 payload = ee::addr(res->GetData()), end = payload + res->GetDataSize();
    for (int i = 0; i < m; ++i) {
      const PaOsmDispListHd dl = osm->GetDispList(i);
      if (dl.list < payload || dl.list + 16u * dl.qwc > end) fuzz::fail("list %d outside its chunk", i);
    }
    // Every walk and pass: at most two packets of 28 quadwords and two calls a list.
    std::vector<QeQword> buf(static_cast<std::size_t>(60 * m + 16));
    ActorEffectParam ef;
    PaObjectDrawInfo info;
    info.pack = buf.data();
    for (int mode : {-1, 1, 2, 3, 4}) {
      info.cnt = 0;
      ef.draw_mode = mode;
      info.ef_param = mode < 0 ? nullptr : &ef;
      osm->Draw(&info);
      if (info.cnt > 60 * m) fuzz::fail("%d quadwords for %d lists", info.cnt, m);
    }
  }

  QeResource* copy = res->Clone();
  if (!copy) return;  // no room for it
  auto* cm = static_cast<QeOsmRes*>(copy->GetMaster());
  if (!cm->GetOsm() || cm->GetId() != QeResName("$$$$") || !cm->IsShadow()) fuzz::fail("a copy not open or not marked");
  if (!res->GetOsm()) fuzz::fail("the copied mesh did not open again");
  PaOsmWork slot;
  slot.osm_res = copy;  // released with the slot
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::runOnEe([&] { fuzz::exerciseModelChunk(QeResource::Osm, {data, size}, useOsm); });
  return 0;
}
