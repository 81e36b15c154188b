// One pose of a 64-element skeleton a character draws every frame: two motion layers
// evaluated (a 31-key motion of every element on layer 0, another on layer 5 blended over at
// half weight), then every element's local matrix, its world matrix after its parent's, and
// its skinning matrix. A second model also cross-fades two motions on layer 0.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "console/ee/ee.h"
#include "main/core/core.h"
#include "main/motion/motion.h"
#include "main/render/db.h"
#include "tools/datapack/mod.h"
#include "tools/datapack/resource_image.h"
#include "tools/datapack/skd.h"

namespace {

constexpr int kElems = 64;

struct Actor : PaMotionActor {
  int GetMotStop() override { return 0; }
};

datapack::SkdFile skeleton() {
  datapack::SkdFile f;
  f.scale = {0.01f, 0.01f, 0.01f};
  f.elems.resize(kElems);
  for (int i = 1; i < kElems; ++i) {
    datapack::SkdElem& e = f.elems[static_cast<std::size_t>(i)];
    e.parent = static_cast<std::int8_t>(i < 8 ? i - 1 : i - 8);  // a spine and eight limbs
    e.trans = {static_cast<std::int16_t>(10 * (i % 5)), static_cast<std::int16_t>(-30), 4};
    const float a = 0.05f * static_cast<float>(i);
    e.qrot = {static_cast<std::int16_t>(std::lround(std::sin(a) * 4096)), 0, 0,
              static_cast<std::int16_t>(std::lround(std::cos(a) * 4096))};
  }
  return f;
}

// A 31-key motion turning and moving every element (`elems` of them from the first).
std::vector<u8> motion(float phase, int elems) {
  datapack::ModFile m;
  m.frames = 31;
  m.scale = {0.01f, 0.01f, 0.01f};
  for (int e = 0; e < elems; ++e) {
    datapack::ModChannel rot{e, 0, {}, {}};
    datapack::ModChannel tx{e, 1, {}, {}};
    for (int k = 0; k < 31; ++k) {
      const float a = 0.3f * std::sin(phase + 0.2f * static_cast<float>(k + e));
      rot.rot.push_back({std::sin(a), 0.0f, 0.1f * std::sin(a * 2), std::cos(a)});
      tx.val.push_back(0.5f * std::sin(phase + 0.1f * static_cast<float>(k)));
    }
    m.channels.push_back(rot);
    m.channels.push_back(tx);
  }
  return datapack::modChunk(m);
}

struct Model {
  QeResourceFile* file = nullptr;
  PaSKD* skd = nullptr;
  PaMotionMan man;
  Actor actor;
  PaElem* ebuf = nullptr;
  PaElemRef* refs = nullptr;
  u8 aflg[kElems];
};

QeResource* entry(QeResourceFile* f, u32 type, const char* name) {
  return f->FindResourceMine(static_cast<RES_TYPE>(type), datapack::resName(name));
}

bool setUp(Model& m, bool cross_fade) {
  datapack::ResourceImage img;
  img.dir(datapack::resName("mdl "));
  img.chunk(QeResource::Skd, datapack::resName("skel"), datapack::skdChunk(skeleton()));
  img.chunk(QeResource::Mod, datapack::resName("wk00"), motion(0.0f, kElems));
  img.chunk(QeResource::Mod, datapack::resName("rn00"), motion(1.0f, kElems));
  img.chunk(QeResource::Mod, datapack::resName("up05"), motion(2.0f, kElems));
  img.end();
  const std::vector<u8>& bytes = img.bytes();
  void* buf = QeGetMem(static_cast<u32>(bytes.size()), MEM_UPPER);
  std::memcpy(buf, bytes.data(), bytes.size());
  m.file = OpenResource(buf, static_cast<u32>(bytes.size()), 0, nullptr, nullptr);
  QeFreeMem(buf);
  if (!m.file) return false;
  m.skd = static_cast<QeSkdRes*>(entry(m.file, QeResource::Skd, "skel")->GetMaster())->GetSkd();
  m.ebuf = new PaElem[kElems];
  m.refs = new PaElemRef[kElems];
  std::memset(m.aflg, 1, sizeof m.aflg);
  m.man.Append(&m.actor, entry(m.file, QeResource::Mod, "wk00"), 1, 1, 0, 1, 8, 0, 0, 0);
  // Layer 5 at half weight; with the cross-fade, a second motion on layer 0 held halfway
  // through its fade-in (the ramps are not stepped here).
  if (!m.man.Append(&m.actor, entry(m.file, QeResource::Mod, "up05"), 0.5f, 1, 0, 1, 8, 5, 0, 0)) return false;
  if (cross_fade) {
    PaMotionQue* fading = m.man.Append(&m.actor, entry(m.file, QeResource::Mod, "rn00"), 1, 1, 0, 8, 8, 0, 0, 0);
    if (!fading) return false;
    fading->wt = 0.5f;
  }
  return m.skd && m.ebuf && m.refs;
}

// World matrices after their parents', then skinning matrices.
void matrices(Model& m) {
  float local[4][4];
  for (int i = 0; i < kElems; ++i) {
    m.ebuf[i].GetMatrix(m.skd, i, local);
    float(&w)[4][4] = m.refs[i].ma.mat;
    const int p = m.skd->GetParentNo(i);
    if (p < 0) {
      std::memcpy(w, local, sizeof local);
    } else {
      const float(&pw)[4][4] = m.refs[p].ma.mat;
      for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
          w[r][c] = local[r][0] * pw[0][c] + local[r][1] * pw[1][c] + local[r][2] * pw[2][c] + local[r][3] * pw[3][c];
    }
  }
  // Skinning in reverse so a parent's world matrix is read before it is replaced.
  for (int i = kElems - 1; i >= 0; --i) {
    const PaGlobalSkeleton g = m.skd->GetGlobalSkeleton(i);
    m.refs[i].MultiInvGlobalMatrix(m.skd, &g, &m.ebuf[i]);
  }
}

Model* g_model[2] = {};

void BM_MotionPose64(benchmark::State& state) {
  Model& m = *g_model[state.range(0)];
  for (auto _ : state) {
    for (int l = 0; l < PaMotionMan::kLayers; ++l) m.man.motionQueList[l].UpdateFrame(&m.actor, l);
    m.man.CalcMotion(m.ebuf, kElems, m.aflg);
    matrices(m);
    benchmark::DoNotOptimize(m.refs[kElems - 1].ma.mat[3][0]);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MotionPose64)->ArgName("cross_fade")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

struct Args {
  int argc;
  char** argv;
};

void mainThread(void* p) {
  auto* a = static_cast<Args*>(p);
  QeInitHeaps();
  QeResource::SysInit();
  PaInit();
  qedb.neck = 1;
  PaCreateElemBufBldLay();
  {
    Model models[2];
    bool ok = true;
    for (int i = 0; i < 2; ++i) {
      ok = ok && setUp(models[i], i == 1);
      g_model[i] = &models[i];
    }
    if (!ok) {
      std::fprintf(stderr, "motion_bench: the models did not set up\n");
    } else {
      benchmark::Initialize(&a->argc, a->argv);
      benchmark::RunSpecifiedBenchmarks();
      benchmark::Shutdown();
    }
    for (Model& model : models) {
      for (PaMotionQueList& l : model.man.motionQueList) l.DeleteAll();
      delete[] model.ebuf;
      delete[] model.refs;
      if (model.file) model.file->Release();
    }
  }
  PaDestroyElemBufBldLay();
}

}  // namespace

int main(int argc, char** argv) {
  ee::Kernel kernel;  // main memory; the benchmarks run on the main EE thread
  Args a{argc, argv};
  kernel.run(mainThread, &a);
  return 0;
}
