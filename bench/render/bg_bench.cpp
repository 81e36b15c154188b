// The background of the sample frame: LU_BgDraw over the sample zone's map as the sample camera
// sees it, then the send of the chain, through the vector-unit-1 programs and the GS.
#include <benchmark/benchmark.h>

#include <cstring>

#include "bench/common/on_core.h"
#include "console/dma/dma.h"
#include "console/ee/ee.h"
#include "console/gs/gs.h"
#include "main/actor/actor.h"
#include "main/core/core.h"
#include "main/core/resource.h"
#include "main/core/task.h"
#include "main/render/chain.h"
#include "main/render/db.h"
#include "main/render/light.h"
#include "main/render/lu_init.h"
#include "main/render/lu_path.h"
#include "main/render/vmem.h"
#include "main/render/world.h"
#include "main/zone/zone.h"
#include "main/zone/zone.h"
#include "tools/mkdata/sample.h"

// Times the drawing of one background and its trip through a DMA controller into a GS object.
// onCore builds both objects, brings up heaps, tasks, video memory and the chain, then runs the
// benchmark body inside that setup. The body opens the zone image, installs a weather and calls
// sampleView for the camera and clip matrices. These steps talk to each other through globals such
// as zone, master_camera and qedb, so they come before the first LU_BgDraw.
extern MATRIX LU_local_clip;
extern MATRIX LU_local_clip2;

namespace {

// Points at a local of onCore, so it may be read only while the body runs.
console::dma::Controller* g_dmac = nullptr;

// The GS is declared before the controller that takes its address, so it is destroyed after it.
// The library may call a benchmark function several times to settle the iteration count, and each
// call gets a fresh pair.
template <class F>
void onCore(benchmark::State& state, F body) {
  console::gs::Gs gs;
  console::dma::Controller dmac(&gs);
  g_dmac = &dmac;
  bench::onCore([&] {
    QeInitHeaps();
    QeResource::SysInit();
    QeTask::SysInit();
    QeInitVMem();
    QeVMem::z_buff.addr = 8960 / 2;
    QeVMem::z_buff.size = 4480 / 2;
    QeVMem::z_buff.mode = SCE_GS_PSMZ24;
    QeVMem::z_buff.AllocSamePlace();
    LU_WorldInstall();
    InitDMA();
    body(state);
  });
}

// The sample camera's view with the game's projection (640 x 448, screen distance 512).
void sampleView() {
  QeInitCamera();
  const float eye[4] = {16.0f, -1.6f, -24.0f, 1.0f}, at[4] = {16.0f, -1.0f, 16.0f, 1.0f};
  master_camera.SetEye(eye);
  master_camera.SetAt(at);
  qedb.camera = *master_camera.MakeMatrix();
  qedb.camera_inv = qedb.camera;
  // Invers works in place, hence the copy; qedb.camera itself must stay uninverted for the clip
  // product below.
  qedb.camera_inv.Invers();
  qedb.screen.Unit();
  // Unit comes first because it would wipe these entries. The 2048 offset centres the view in the
  // GS's coordinate range of 0 to 4095.
  qedb.screen.mat[0][0] = qedb.screen.mat[1][1] = 512.0f;
  qedb.screen.mat[3][0] = qedb.screen.mat[3][1] = 2048.0f;
  LU_local_clip.SetViewClip(642.0f, 448.0f, 512.0f, 0.1f, 200.0f);
  LU_local_clip2.SetViewClip(642.0f, 448.0f, 512.0f, 0.1f, 4095.0f);
  qedb.clip = LU_local_clip * qedb.camera;
  LU_IdleHooks h;
  h.camera_eye = [](float* out) {
    std::memcpy(out, master_camera.eye.data(), 16);
    return true;
  };
  LU_SetIdleHooks(h);
}

void BM_SampleBackgroundFrame(benchmark::State& state) {
  onCore(state, [](benchmark::State& st) {
    QeResourceFile* f = bench::openImage(mkdata::sampleZoneFile());
    VmZone::SysInit();
    zone->file = zone->res_file = f;
    VmWeather w{};
    w.bg_color_env.main_light_col[0] = w.bg_color_env.main_light_col[1] = w.bg_color_env.main_light_col[2] = 192;
    w.bg_color_env.ambient_col[0] = w.bg_color_env.ambient_col[1] = w.bg_color_env.ambient_col[2] = 112;
    w.bg_color_env.light_power = 1.0f;
    w.bg_color_env.fog_near = 100.0f;
    w.bg_color_env.fog_far = 200.0f;
    w.world_env.clip_range = 200.0f;
    VmWeather::SetDefault(&w);  // the zone shows it
    sampleView();
    LU_SetBgEnv(nullptr);
    for (auto _ : st) {
      LU_BgDraw();
      LU_BgDmaSend(1);
      // The wait is inside the timed loop, so its cost counts towards the frame.
      LU_WaitPath("bench", __LINE__);
    }
    st.SetItemsProcessed(st.iterations());
    // A frame that lost records or met a program error would measure less work.
    st.counters["dma_errors"] = static_cast<double>(g_dmac->errorCount());
    st.counters["frames/s"] = benchmark::Counter(static_cast<double>(st.iterations()), benchmark::Counter::kIsRate);
    LU_SetIdleHooks({});
  });
}
BENCHMARK(BM_SampleBackgroundFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
