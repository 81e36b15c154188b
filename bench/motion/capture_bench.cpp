// Vertices a second through the capture of a disintegrating model: a skinned part of 24
// strips of 32 vertices (two elements a vertex) skinned, lit and projected on the processor,
// written through the memory FIFO and decoded by the GIF, every triangle tested against two
// queued regions that hold nothing (the worst case: nothing is captured, all is drawn). The
// half model does every strip twice.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/common/bench_main.h"
#include "console/dma/dma.h"
#include "main/core/core.h"
#include "main/motion/motion.h"
#include "main/motion/osm.h"
#include "main/motion/osm_capture.h"
#include "main/motion/pa_object.h"
#include "tools/datapack/osm.h"
#include "tools/datapack/resource_image.h"
#include "tools/datapack/skd.h"

namespace {

constexpr int kLists = 3, kStrips = 8, kVerts = 32;

datapack::OsmFile part(bool half) {
  datapack::OsmFile f;
  f.ishalf = half ? 1 : 0;
  f.scale = {1.0f / 64, 1.0f / 64, 1.0f / 64, 1};
  f.groups.resize(1);
  f.elements = {0, 1};
  for (int l = 0; l < kLists; ++l) {
    datapack::OsmList list;
    for (int s = 0; s < kStrips; ++s) {
      datapack::OsmStrip strip;
      for (int i = 0; i < kVerts; ++i) {
        datapack::OsmVertex v;
        v.x = static_cast<s16>(64 * (i / 2) - 512);
        v.y = static_cast<s16>(64 * (i % 2) + 128 * s - 512 + 40 * l);
        v.z = 64;
        v.nx = 40;
        v.ny = -90;
        v.nz = 60;
        v.weight = static_cast<u8>(30 + 3 * i);
        v.e1 = 0;
        v.e2 = 1;
        v.mirror_e1 = 1;
        v.mirror_e2 = 0;
        v.s = static_cast<u8>(8 * i);
        v.t = static_cast<u8>(16 * s);
        strip.vtx.push_back(v);
      }
      list.strips.push_back(strip);
    }
    f.lists.push_back(list);
  }
  return f;
}

struct Scene {
  PaObject* obj = nullptr;
  DisintegratedInfo flags;
  std::vector<u8> room;
  MATRIX ws, ll, lc;
  float imat[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
};

Scene* g_scene[2] = {};

void BM_Capture(benchmark::State& state) {
  Scene& s = *g_scene[state.range(0)];
  PaObjectDrawInfo info;
  info.ws = &s.ws;
  info.ll = &s.ll;
  info.lc = &s.lc;
  auto* list = reinterpret_cast<DisintegratedTriList*>(s.room.data());
  for (auto _ : state) {
    // Two regions away from the model, queued again each frame (the capture uses them up).
    for (int k = 0; k < 2; ++k) {
      DisintegrationReq* q = DisintegrationReq::Create();
      q->type = k + 1;
      q->param[0][0] = 100.0f;
      q->param[0][3] = 1.0f;
      q->param[1][0] = 101.0f;
      s.flags.AddReq(q);
    }
    list->poly_num = 0;
    s.obj->Capture(&info, &s.flags, s.imat, list);
    benchmark::DoNotOptimize(list->poly_num);
  }
  state.SetItemsProcessed(state.iterations() * kLists * kStrips * kVerts * (state.range(0) ? 2 : 1));
}
BENCHMARK(BM_Capture)->ArgName("half")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

bool setUp(Scene& s, bool half) {
  datapack::SkdFile skd;
  skd.elems.resize(2);
  skd.elems[1].parent = 0;
  datapack::ResourceImage img;
  img.dir(datapack::resName("mdl "));
  img.chunk(QeResource::Skd, datapack::resName("skel"), datapack::skdChunk(skd));
  img.chunk(QeResource::Osm, datapack::resName("part"), datapack::osmChunk(part(half)));
  img.end();
  QeResourceFile* f = bench::openImage(img.bytes());
  if (!f) return false;
  f->AddRef(2);
  s.obj = new PaObject;
  s.obj->ConnectSKD(
      static_cast<QeSkdRes*>(f->FindResourceMine(QeResource::Skd, datapack::resName("skel"))->GetMaster()));
  s.obj->ConnectOSM(f->FindResourceMine(QeResource::Osm, datapack::resName("part")), f);
  if (!s.obj->GetOsmp(0) || !s.flags.InitList(s.obj->GetTriangleNum())) return false;
  // A small turn on element 1 so the two-element blend does real work.
  const float a = 0.3f;
  float(&m)[4][4] = s.obj->elempos[1].ma.mat;
  m[0][0] = std::cos(a);
  m[0][2] = -std::sin(a);
  m[2][0] = std::sin(a);
  m[2][2] = std::cos(a);
  const float ws[4][4] = {{320, 0, 0, 0}, {0, 320, 0, 0}, {2048, 2048, 1000, 1}, {0, 0, 0, 4}};
  std::memcpy(s.ws.mat, ws, sizeof ws);
  s.ll.Unit();
  s.ll.mat[3][3] = 0.5f;
  s.lc.Unit();
  s.room.resize(DisintegratedTriList::Bytes(s.obj->GetTriangleNum()) + 16);
  auto* list = reinterpret_cast<DisintegratedTriList*>(s.room.data());
  list->poly_max = s.obj->GetTriangleNum();
  return true;
}

void mainThread(bench::Args& a) {
  QeInitHeaps();
  QeResource::SysInit();
  PaInit();
  console::dma::Controller dmac;  // decodes everything; no GS takes the writes
  sceDmaReset(1);
  Scene scenes[2];
  bool ok = true;
  for (int i = 0; i < 2; ++i) {
    ok = ok && setUp(scenes[i], i == 1);
    g_scene[i] = &scenes[i];
  }
  if (!ok) {
    std::fprintf(stderr, "capture_bench: the models did not set up\n");
  } else {
    bench::runBenchmarks(a);
  }
  if (dmac.errorCount()) std::fprintf(stderr, "capture_bench: %s\n", dmac.lastError().c_str());
  for (Scene& s : scenes) {
    s.flags.DeleteList();
    delete s.obj;
  }
}

}  // namespace

int main(int argc, char** argv) { return bench::consoleMain(argc, argv, mainThread); }
