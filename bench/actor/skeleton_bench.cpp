// One skinned character a frame: its move step and its draw (pose from a motion turning every
// one of its 20 elements, element matrices, lighting, shadow passes, the model's packets for
// 2,000 vertices in its own chain half). `send` 1 also sends the half, so the vector unit 1
// model program the console runs for the character is counted; `send` 0 is the game's own
// work alone. And a crowd of 50 such characters around the camera: their footsteps (every
// character touching down every frame, so each frame plays 50 steps and bursts 50 step
// effects) with their head turns towards a point, and the mouse pick over them (the cursor at
// the centre: every character is tested and its box projected).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "bench/common/bench_main.h"
#include "bench/common/skinned_figure.h"
#include "console/dma/dma.h"
#include "main/actor/camera_manager.h"
#include "main/actor/skeleton_actor.h"
#include "main/actor/skeleton_draw.h"
#include "main/core/core.h"
#include "main/core/diag.h"
#include "main/effect/effect.h"
#include "main/effect/generater.h"
#include "main/motion/motion.h"
#include "main/motion/motion_que.h"
#include "main/render/chain.h"
#include "main/render/db.h"
#include "main/render/light.h"
#include "main/render/lu_init.h"
#include "main/render/vmem.h"
#include "main/sound/sound.h"
#include "main/zone/zone.h"
#include "main/zone/zone_hooks.h"
#include "tests/main/render/frame_layout.h"
#include "tools/datapack/effect.h"
#include "tools/datapack/mod.h"
#include "tools/datapack/osm.h"
#include "tools/datapack/resource_image.h"
#include "tools/datapack/sep.h"
#include "tools/datapack/skd.h"

namespace {

using bench::kElems;
using bench::motion;
using bench::mesh;
using bench::skeleton;

VmSkeletonActor* g_actor = nullptr;

void sendNothing() {}

void BM_SkeletonMoveDraw(benchmark::State& state) {
  VmSkeletonDrawPasses& p = VmGetSkeletonDrawPasses();
  p = VmRendererSkeletonDrawPasses();
  if (state.range(0) == 0) p.send_half = sendNothing;
  VmSkeletonActor* a = g_actor;
  for (auto _ : state) {
    a->OnMove();
    PaCreateElemBufBldLay();
    PrevArea = nullptr;
    a->OnDraw();
    PaDestroyElemBufBldLay();
    if (state.range(0)) sceDmaSync(dmaVif1, 0, 0);
  }
  p = VmRendererSkeletonDrawPasses();
  benchmark::DoNotOptimize(a->light_vec[0]);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SkeletonMoveDraw)->ArgName("send")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The crowd: 50 characters 4 to 20 units in front of the camera on ground 1, and the zone's
// dry footstep set with the sound and step effect they use.
constexpr int kCrowd = 50;
VmSkeletonActor* g_crowd[kCrowd] = {};
PaElem g_pose[kElemBufBldLaySize];  // the crowd's pose, as the draw step leaves it

std::vector<u8> zoneFile() {
  datapack::ResourceImage img;
  img.dir(datapack::resName("zone"));
  img.dir(datapack::resName("fses"));
  img.chunk(QeResource::Sep, datapack::resName("0111"), datapack::sepChunk(111));
  datapack::GeneraterHeader h;
  img.chunk(QeResource::Generater, datapack::resName("w100"),
            datapack::writeGenerater(
                h, datapack::TagList().bytes(),
                datapack::TagList().tag(datapack::fx::kInitLife, datapack::initLifeOperands(0, 0, 0, 4)).bytes(),
                datapack::TagList().bytes(), datapack::TagList().bytes()));
  img.end();
  img.end();
  return img.bytes();
}

void BM_FootStepsAndLookAt50(benchmark::State& state) {
  for (auto _ : state) {
    for (VmSkeletonActor* a : g_crowd) {
      a->footL_height = -1.0f;  // the left foot comes down this frame
      a->PlayFootSteps();
      a->LookAt(g_pose);
    }
    // The bursts' elements end as their short lives would in the element pass.
    for (VmSkeletonActor* a : g_crowd)
      if (a->step_effect_clone) static_cast<QeGenerater*>(a->step_effect_clone)->KillAll(nullptr);
  }
  benchmark::DoNotOptimize(g_crowd[0]->touch_floor_pos[0]);
  if (!g_crowd[0]->foot_sepres || !g_crowd[0]->step_effect_clone) state.SkipWithError("no step was played");
  state.SetItemsProcessed(state.iterations() * kCrowd);
}
BENCHMARK(BM_FootStepsAndLookAt50)->Unit(benchmark::kMicrosecond);

void BM_TargetScreen50(benchmark::State& state) {
  float centre[2] = {0.0f, 0.0f};
  VmActor* hit = nullptr;
  for (auto _ : state) hit = VmActor::GetTargetScreen(centre, 0xFFFFFFFFu);
  benchmark::DoNotOptimize(hit);
  state.SetItemsProcessed(state.iterations() * kCrowd);
}
BENCHMARK(BM_TargetScreen50)->Unit(benchmark::kMicrosecond);

VmSkeletonActor* character(QeResourceFile* f, float x, float z);

VmSkeletonActor* setUp() {
  QeResourceFile* f = bench::figureFile("skeleton_bench");
  if (!f) return nullptr;
  f->AddRef(2 + kCrowd);
  VmSkeletonActor* a = character(f, 0.0f, 5.0f);
  if (!a) return nullptr;
  for (int i = 0; i < kCrowd; ++i) {
    g_crowd[i] = character(f, static_cast<float>(i % 10 - 5), 4.0f + static_cast<float>(i / 10) * 4.0f);
    if (!g_crowd[i]) return nullptr;
    g_crowd[i]->ground_material = 1;
    g_crowd[i]->cib.material_foot = 1;
    g_crowd[i]->cib.size_foot = 0;
    g_crowd[i]->VmActor::SetModel(f);  // its files read, so its step effects burst
    g_crowd[i]->move_vec_ratio = 0.4f;
    g_crowd[i]->mot_resid = SklFourCC("wlk?");
    g_crowd[i]->is_lookat = 1;  // a point straight ahead, 20 further on
    g_crowd[i]->lookat_pos[0] = g_crowd[i]->pos[0] + 20.0f;
    g_crowd[i]->lookat_pos[2] = g_crowd[i]->pos[2];
    // Posed and placed as the draw step leaves it, at the depth the actor pass gives it.
    PaObject* o = g_crowd[i]->obj;
    o->UpdateMotion(g_crowd[i], g_pose);
    alignas(16) float w[4][4];
    o->GetWorldMatrix(w);
    o->GetElemWorldMatrix(w, g_pose, 0, -1, -1);
    g_crowd[i]->depth = g_crowd[i]->pos[2];
  }
  if (!zone) {
    // The zone calls its display slots unguarded; the bench has no start-up to fill them.
    VmZoneDisplayHooks zd;
    zd.set_back_color = [](u8 r, u8 g, u8 b) { qedb.SetBackColor(r, g, b); };
    zd.set_fog = [](u8 r, u8 g, u8 b, float fog_far, float fog_near) {
      qedb.SetFarColor(r, g, b);
      qedb.fog_far = fog_far;
      qedb.fog_near = fog_near;
    };
    zd.draw_sky = [](float, int, int, float (*)[4], float*) {};
    zd.reset_blur = [] {};
    zd.camera_init_pos = [] {};
    zd.set_camera_init_timer = [] {};
    zd.kill_all_actors = VmActor::KillAll;
    VmSetZoneDisplayHooks(zd);
    VmZone::SysInit();
  }
  zone->file = zone->res_file = bench::openImage(zoneFile());
  return a;
}

// A character of the file at (x, 0, z), playing its motion.
VmSkeletonActor* character(QeResourceFile* f, float x, float z) {
  VmSkeletonActor* a = bench::figure(f, "skeleton_bench");
  if (!a) return nullptr;
  a->pos[0] = x;
  a->pos[2] = z;
  a->obj->SetPos(a->pos);
  return a;
}

void mainThread(bench::Args& args) {
  // Warnings (a refused file, a missing buffer) go to the console.
  console::dma::Controller dmac;  // runs the vector unit 1 program; no GS takes the writes
  bench::startFigureConsole();
  QeEffectInstall();
  QeGenerater::SysInit();
  QeSoundResInstall();
  g_actor = setUp();
  if (!g_actor) {
    std::fprintf(stderr, "skeleton_bench: the character did not set up\n");
  } else {
    bench::runBenchmarks(args);
  }
  if (dmac.errorCount()) std::fprintf(stderr, "skeleton_bench: %s\n", dmac.lastError().c_str());
  VmActor::KillAll();
  zone = nullptr;
}

}  // namespace

int main(int argc, char** argv) { return bench::consoleMain(argc, argv, mainThread); }
