// The character select screen's frame with sixteen figures on its ring: the camera's glide
// (a move to the next entry every 38 frames, as long as a glide lasts, so one is always under
// way, then `CamMove`) and the sixteen figures' move and draw steps as the actor passes run
// them, each the benchmarks' skinned figure (20 elements, 2,000 vertices) playing its swing.
// `send` 1 also sends each figure's chain half (the vector unit 1 model program the console
// runs); `send` 0 is the game's own work alone. The screen's target: under 2 ms a frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>

#include "bench/common/bench_main.h"
#include "bench/common/skinned_figure.h"
#include "console/dma/dma.h"
#include "main/actor/camera_manager.h"
#include "main/actor/skeleton_actor.h"
#include "main/actor/skeleton_draw.h"
#include "main/core/core.h"
#include "main/core/diag.h"
#include "main/motion/motion.h"
#include "main/render/chain.h"
#include "main/render/db.h"
#include "main/render/light.h"
#include "main/render/lu_init.h"
#include "main/windows/lobby/select_menu.h"
#include "tests/main/render/frame_layout.h"

namespace {

constexpr int kFigures = 16;
constexpr int kGlideFrames = 38;  // a cursor step each time the last glide has ended
CEfSelectMenu* g_select = nullptr;

void set(float* d, float x, float y, float z) {
  d[0] = x, d[1] = y, d[2] = z, d[3] = 1.0f;
}

void sendNothing() {}

void BM_SelectFrame16(benchmark::State& state) {
  VmSkeletonDrawPasses& p = VmGetSkeletonDrawPasses();
  p = VmRendererSkeletonDrawPasses();
  if (state.range(0) == 0) p.send_half = sendNothing;
  CEfSelectMenu& s = *g_select;
  double moves = 0;
  int frame = 0;
  for (auto _ : state) {
    if (frame++ % kGlideFrames == 0) {
      s.m_select = (s.m_oldselect + 1) % kFigures;
      s.StartCamMove(0);
      ++moves;
    }
    s.CamMove(0.025f);
    for (SelectMenuCnvForm& e : s.m_form) {
      VmActor* a = e.pActor;
      a->OnMove();
      PaCreateElemBufBldLay();
      PrevArea = nullptr;
      a->OnDraw();
      PaDestroyElemBufBldLay();
    }
    if (state.range(0)) sceDmaSync(dmaVif1, 0, 0);
  }
  p = VmRendererSkeletonDrawPasses();
  benchmark::DoNotOptimize(s.m_eye[0]);
  state.counters["moves"] = benchmark::Counter(moves, benchmark::Counter::kAvgIterations);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SelectFrame16)->ArgName("send")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The ring as the select stage lays it out on flat ground: place i at radius 4 and angle
// (i + 1) pi / 8, facing the centre, its near and far eye points 1.4 and 2.8 in from it.
bool setUp() {
  QeResourceFile* f = bench::figureFile("select_bench");
  if (!f) return false;
  f->AddRef(kFigures);
  g_select = new CEfSelectMenu;
  g_select->init();
  CEfSelectMenu& s = *g_select;
  set(s.m_posbase, 0.0f, 0.0f, 0.0f);
  for (int i = 0; i < kFigures; ++i) {
    SelectMenuCnvForm& e = s.m_form[i];
    const float a = static_cast<float>(i + 1) * 3.14159265f / 8.0f;
    const float x = 4.0f * std::cos(a), z = -4.0f * std::sin(a);
    set(e.pos, x, 0.0f, z);
    set(e.cpos, x - 0.35f * x, 0.0f, z - 0.35f * z);
    set(e.escape, x - 0.7f * x, 0.0f, z - 0.7f * z);
    e.enable = 1;
    VmSkeletonActor* fig = bench::figure(f, "select_bench");
    if (!fig) return false;
    fig->pos[0] = x;
    fig->pos[2] = z;
    fig->dir[1] = -std::atan2(-z, -x);
    fig->obj->SetPos(fig->pos);
    e.pActor = fig;
  }
  // At rest on entry 0, as the screen opens.
  set(s.m_at, s.m_form[0].pos[0], -1.0f, s.m_form[0].pos[2]);
  set(s.m_eye, s.m_form[0].escape[0], -1.0f, s.m_form[0].escape[2]);
  s.m_t[0] = s.m_t[1] = 1.0;
  g_pEfSelectMenu = g_select;
  return true;
}

void mainThread(bench::Args& args) {
  console::dma::Controller dmac;  // runs the vector unit 1 program; no GS takes the writes
  bench::startFigureConsole();
  if (!setUp()) {
    std::fprintf(stderr, "select_bench: the figures did not set up\n");
  } else {
    bench::runBenchmarks(args);
  }
  if (dmac.errorCount()) std::fprintf(stderr, "select_bench: %s\n", dmac.lastError().c_str());
  g_pEfSelectMenu = nullptr;
  delete g_select;
  g_select = nullptr;
  VmActor::KillAll();
}

}  // namespace

int main(int argc, char** argv) { return bench::consoleMain(argc, argv, mainThread); }
