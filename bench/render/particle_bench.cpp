// Sprite particles: ShapeAnm::DrawVuParticle of 1,000 particles of a 4-cell shape, the packets
// handed to a GIF ring that takes them without a GS behind it (what is measured is the
// drawer: positions, projection and packet building). Target: 2 million cells a second.
#include <benchmark/benchmark.h>

#include "bench/common/on_core.h"
#include "console/dma/dma.h"
#include "main/core/task.h"
#include "main/render/chain.h"
#include "main/render/db.h"
#include "main/render/debug_prims.h"
#include "main/render/shape_anm.h"
#include "main/render/vmem.h"
#include "main/render/vu_particle.h"
#include "tools/datapack/anm.h"
#include "tools/datapack/mtx.h"
#include "tools/datapack/resource_image.h"

namespace {

// Times DrawVuParticle alone by replacing the GIF ring with hooks that only add up the quadwords
// they are handed. sparkImage builds a small resource image in memory with one texture and one
// shape, both carrying the same zero-padded 16-byte texture name. The benchmark opens that image,
// makes a ShapeAnm from its anm0 chunk and draws it with the same arguments in each iteration. The
// hooks must be in place before the first draw.
std::string n16(const char* s) {
  std::string n(s);
  n.resize(16, '\0');
  return n;
}

std::vector<u8> sparkImage() {
  datapack::AnmFile a;
  a.texture = n16("fx/spark");
  a.shapes.push_back({});
  // The corner arguments grow with i, from 0, 0, 1, 1 for the first cell to -3, -3, 4, 4 for the
  // fourth.
  for (int i = 0; i < 4; ++i) a.shapes[0].cells.push_back(datapack::anmRectCell(-i, -i, i + 1, i + 1, 0, 0, 16, 16));
  datapack::MtxTexture t;
  t.name = n16("fx/spark");
  t.width = t.height = 16;
  // 256 is 16 x 16, one value per pixel, so it must follow width and height.
  t.pixels.assign(256, 0x80808080u);
  datapack::ResourceImage img;
  img.dir(datapack::resName("eff0"));
  img.chunk(QeResource::Mtx, datapack::resName("spk0"), datapack::mtxChunk(t));
  img.chunk(QeResource::Anm, datapack::resName("anm0"), datapack::anmChunk(a));
  img.end();
  return img.bytes();
}

// Lives at namespace scope so that the captureless kick hook can reach it. It is zeroed before the
// loop because the library may run the benchmark function more than once.
u64 g_qwords = 0;

void BM_VuParticleSprites(benchmark::State& state) {
  console::dma::Controller dmac;  // no GS
  bench::onCore([&] {
    QeInitHeaps();
    QeResource::SysInit();
    QeTask::SysInit();
    QeInitVMem();
    InitDMA();
    qedb = QeDB();
    qedb.InitFrameBuffer(QeDB::FBMODE_INGAME);
    qedb.camera.Unit();
    qedb.screen.Unit();
    qedb.screen.mat[3][0] = qedb.screen.mat[3][1] = 2048;
    LU_GifRingHooks h;
    h.set_mfifo = [](int) {};
    h.kick = [](void*, int qwc, int) { g_qwords += static_cast<u64>(qwc); };
    h.free_mfifo = [](int) {};
    LU_SetGifRingHooks(h);
    QeResourceFile* f = bench::openImage(sparkImage());
    ShapeAnm s = QeAnmShape(f->FindResourceMine(QeResource::Anm, datapack::resName("anm0")));
    float mat[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 10, 1}};
    VuParticleInfo info;
    info.howmany = 999;
    info.range = 200;
    info.rand_seed = 1.3f;
    info.explode = 2;
    info.t = 12;
    info.gravity[1] = 0.5f;
    g_qwords = 0;
    for (auto _ : state) s.DrawVuParticle(0, mat, nullptr, info, 0, 0x80808080u, 0x48, 0.0f);
    // 1000 particles of 4 cells make 4000 items a call. The factors are literals here and in the
    // rate below, so a change to the particle count or to sparkImage's cell loop must be repeated
    // in both.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 1000 * 4);
    state.counters["cells/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * 4000.0,
                                                   benchmark::Counter::kIsRate);
    state.counters["qwords/call"] = static_cast<double>(g_qwords) / static_cast<double>(state.iterations());
    LU_SetGifRingHooks({});
  });
}
BENCHMARK(BM_VuParticleSprites)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
