// Lfd lens-flare chunks beside two good textures: the open (offset table to addresses, each
// element checked against the body, texture by name) and the flare drawn through the depth
// test and the element packets at the screen's centre, its edges and off it, with sizes and
// strengths of every sign. Every element the open kept must lie inside the body with at most
// 92 cells. Input: one chunk payload.
#include <cstring>
#include <vector>

#include "main/core/core.h"
#include "main/render/db.h"
#include "main/render/lens_flare.h"
#include "main/render/vmem.h"
#include "tests/fuzz/fuzz.h"
#include "tests/fuzz/resources.h"
#include "tools/datapack/resource_image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::runOnEe([&] {
    fuzz::setUpResources();
    QeVMem::frame_0.w = QeVMem::z_buff.w = 640;
    QeVMem::frame_0.h = QeVMem::z_buff.h = 448;
    QeVMem::z_buff.mode = 0x31;
    qedb.aspect_y = 0.75f;
    const int blocks = fuzz::usedBlocks();
    const std::vector<u8> image = fuzz::wrapChunks(QeResource::Lfd, {{data, size}});
    QeResourceFile* root = fuzz::openImage(image);
    if (!root) return;
    QeResource* r = root->FindResourceMine(QeResource::Lfd, datapack::resName("fz00"));
    if (r) {
      if (r->GetRuntimeClass() != &QeLfdRes::classQeLfdRes) fuzz::fail("opened as another class");
      LU_LensFlare f = static_cast<QeLfdRes*>(r)->Flare();
      const u8* body = static_cast<const u8*>(r->GetData());
      const u32 bytes = r->GetDataSize();
      for (int i = 0; i < f.ShapeNum(); ++i) {
        const u8* e = f.Element(i);
        if (!e) continue;
        const s32 cells = static_cast<s32>(e[0] | e[1] << 8 | e[2] << 16 | static_cast<u32>(e[3]) << 24);
        if (e < body + 28 || cells < 0 || cells > LU_Flare::kMaxCells ||
            static_cast<u64>(e - body) + 24 + 52ull * static_cast<u32>(cells) > bytes)
          fuzz::fail("element %d lies outside the body or holds %d cells", i, cells);
      }
      struct Light {
        int x, y, r;
        u32 z;
        float rate;
      } lights[] = {{2048, 2048, 32, 0, 1.0f},         {1728, 1824, 64, 100, 0.5f},
                    {2368, 2272, 7, 0xFFFFFF, -2.0f},   {2048, 2048, -40, 5, 3e9f},
                    {2369, 2048, 32, 0, 1.0f},          {2048, 2048, 100000, 0, 1.0f}};
      for (const Light& l : lights) f.Draw(l.x, l.y, l.r, l.z, l.rate, 0xFFFFFFFFu, 0x80808080u);
      std::memset(qedb.camera.mat, 0, sizeof qedb.camera.mat);
      qedb.camera.Unit();
      qedb.screen.Unit();
      qedb.screen.mat[3][0] = qedb.screen.mat[3][1] = 2048.0f;
      const float pos[4] = {3.0f, -2.0f, 10.0f, 1.0f};
      f.Draw3D(pos, 4.0f, 1.0f, 0x80808080u, 0);
    }
    fuzz::checkHeaps("after drawing the flare");
    if (!root->Release()) fuzz::fail("the directory outlived its only reference");
    fuzz::checkHeaps("after releasing the chunk");
    if (fuzz::usedBlocks() != blocks) fuzz::fail("%d blocks stayed taken", fuzz::usedBlocks() - blocks);
  });
  return 0;
}
