// Sef shadow-effect chunks: the open (a chunk shorter than its 84-byte record is refused) and
// the accumulation passes that read the record, which must put exactly the packet they
// reserve on the chain (24 quadwords and 9 per blur copy, at most 8 copies) and turn the
// caller's timer by one frame's step whatever the record holds. Input: one chunk payload.
#include <cstring>
#include <vector>

#include "main/core/core.h"
#include "main/render/chain.h"
#include "main/render/db.h"
#include "main/render/lu_frame.h"
#include "main/render/vmem.h"
#include "tests/fuzz/fuzz.h"
#include "tests/fuzz/resources.h"
#include "tests/fuzz/world.h"
#include "tools/datapack/resource_image.h"
#include "tools/datapack/sef.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::runOnEe([&] {
    fuzz::setUpResources();
    fuzz::setUpWorld();
    QeVMem::frame_0.w = 640;
    QeVMem::frame_0.h = 448;
    qedb.neck = 1;
    datapack::ResourceImage img;
    img.dir(datapack::resName("fuzz"));
    img.chunk(datapack::kTypeSef, datapack::resName("fz00"), std::vector<u8>(data, data + size));
    img.end();
    const std::vector<u8>& image = img.bytes();
    QeResourceFile* root = fuzz::openImage(image);
    if (!root) return;
    QeResource* r = root->FindResourceMine(QeResource::Sef, datapack::resName("fz00"));
    if (!r) fuzz::fail("the chunk is not in its file");
    if (r->GetRuntimeClass() != &QeSefRes::classQeSefRes) fuzz::fail("opened as another class");
    auto* sef = static_cast<QeSefRes*>(r);
    if (sef->IsValid() != (sef->GetDataSize() >= CEfData::kBytes)) fuzz::fail("valid with %u bytes", sef->GetDataSize());
    const int copies = sef->Record() ? CEfData(sef->Record()).DrawCount() : 0;
    for (float alpha : {1.0f, 0.5f, -3.0f, 1e30f}) {
      chain_top.Clear();
      int timer = static_cast<int>(size);
      LU_DrawAccumlationBuff2(alpha, sef, timer);
      if (timer != static_cast<int>(size) + 1) fuzz::fail("timer moved by %d", timer - static_cast<int>(size));
      if (chain_top.GetUsedAmount() != 16 * (24 + 9 * copies))
        fuzz::fail("packet of %d bytes for %d copies", chain_top.GetUsedAmount(), copies);
    }
    chain_top.Clear();
    if (!root->Release()) fuzz::fail("the directory outlived its only reference");
    fuzz::checkHeaps("after releasing the chunk");
  });
  return 0;
}
