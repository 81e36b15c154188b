// Steps 13 to 18 of the zone session's frame (AtelCharacterFrame): the per-frame resets, the
// party marks, every character buffer's step and the display list, with 1,792 reported
// characters spread over a 120-unit square around the own character, 300 of them walking (a
// fresh report every 8 frames). The actors are plain actor objects, so the figure is the zone
// session's own work, not the actors' drawing.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>

#include "bench/common/on_core.h"
#include "main/actor/actor.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/atelnet/atel_disp.h"
#include "main/actor/atelnet/atel_session.h"
#include "main/core/core.h"
#include "main/core/load_task.h"
#include "main/core/mcb.h"
#include "main/core/task.h"
#include "main/net/game_cli/game_cli.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/render/db.h"
#include "main/zone/zone.h"

namespace {

constexpr int kChars = 1792;
constexpr int kMoving = 300;
constexpr u16 kOwn = 0;

void BM_CharacterFrame1792(benchmark::State& state) {
  bench::onCore([&st = state] {
    QeInitHeaps();
    QeTask::SysInit();
    QeResource::SysInit();
    QeLoadResourceTask::SysInit();
    gcZoneSendQueOpen(30);
    pGlobalNowZone->UniqueNo = 0x100;
    pGlobalNowZone->ActIndex = kOwn;
    LoginActIndex = kOwn;
    VmZone::SysInit();
    ::zone->res_file = new QeResourceFile();
    qedb.neck = 1;
    DISPOBJMAX = 50;
    for (int i = 0; i < kChars; ++i) {
      auto* b = new VmAtelBuff;
      b->id = {static_cast<u32>(i), i == kOwn ? 0x100u : 0x01000000u | static_cast<u32>(i)};
      b->type = i == kOwn ? 0 : 2;
      const float x = i == kOwn ? 0.0f : static_cast<float>(i % 43) * 2.8f - 60.0f;
      const float z = i == kOwn ? 0.0f : static_cast<float>(i / 43) * 2.8f - 60.0f;
      const float p[4] = {x, 0.0f, z, 1.0f};
      std::memcpy(b->pos, p, sizeof p);
      std::memcpy(b->spos, p, sizeof p);
      auto* a = new VmActor;
      std::memcpy(a->VmActor::pos, p, sizeof p);
      b->actp = a;
      b->ResFlag = 1;
      ActerBuffPtr[i] = b;
    }
    // The party walk gives the player alone, from the zone record.
    VmAtelBuff* own = ActerBuffPtr[kOwn];
    int frame = 0;
    for (auto _ : st) {
      // The walkers get a report every 8 frames, a step along their heading.
      if (frame % 8 == 0)
        for (int i = 1; i <= kMoving; ++i) {
          VmAtelBuff* b = ActerBuffPtr[i * 5];
          const float t = static_cast<float>(frame + i) * 0.01f;
          b->spos[0] += std::cos(t) * 0.5f;
          b->spos[2] += std::sin(t) * 0.5f;
          b->MoveMainTime = 8;
          b->SevRecFlag = 1;
          b->KillTime = 60.0f;
        }
      int buffers = 0;
      benchmark::DoNotOptimize(AtelCharacterFrame(own, &buffers));
      ++frame;
    }
    st.SetItemsProcessed(static_cast<int64_t>(st.iterations()) * kChars);
    for (VmAtelBuff*& b : ActerBuffPtr) {
      delete b;
      b = nullptr;
    }
    gcZoneSendQueClose();
    ::zone = nullptr;
  });
}
BENCHMARK(BM_CharacterFrame1792)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
