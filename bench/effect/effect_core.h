// The effect benchmarks' core: the heaps, the effect classes and a system file holding the
// program's resources (the empty model "nulp" among them), set up on the EE core around body.
#pragma once

#include "bench/common/on_core.h"
#include "main/core/core.h"
#include "main/effect/effect.h"
#include "main/core/res_standins.h"
#include "main/render/db.h"

namespace effect_bench {

template <class F>
void onEffectCore(F body) {
  bench::onCore([&] {
    QeInitHeaps();
    QeResource::SysInit();
    QeTask::SysInit();
    QeEffectInstall();
    QeGenerater::SysInit();
    qedb.neck = 1;
    auto* sys = new QeResourceFile();
    sys->Link();
    sys->Add(new QeTerminateRes());
    QeResource::sys_file = sys;
    QeAddProgramResources(sys);
    body();
    QeResource::sys_file = nullptr;
    sys->Release();
  });
}

}  // namespace effect_bench
