// Start-up of the effects: the resource loader's effect classes and file hooks.
#include "main/core/effect/effect.h"

namespace {

QeResource* makeEffectResource(u32 type, u32 extend) {
  switch (type) {
    case QeResource::Generater: return QeNewResource<QeGeneraterRes>(extend);
    case QeResource::Scheduler: return QeNewResource<QeSchedulerRes>(extend);
    case QeResource::KeyFrame: return QeNewResource<QeKeyFrameRes>(extend);
    case QeResource::Vtx: return QeNewResource<QeVtxRes>(extend);
    default: return QeNewResource<QeResource>(extend);
  }
}

QeGenerater* asGenerater(QeResource* r) {
  return r && r->IsKindOf(&QeGenerater::classQeGenerater) ? static_cast<QeGenerater*>(r) : nullptr;
}

}  // namespace

void QeEffectInstall() {
  QeInitCodeInfo();
  QeResEffectHooks h;
  h.make = makeEffectResource;
  h.pre_set = [](QeResource* r) {
    if (QeGenerater* g = asGenerater(r)) g->PreSet();
  };
  h.kill_all = [](QeResource* r) {
    if (QeGenerater* g = asGenerater(r)) {
      g->KillAll(nullptr);
      g->DeleteClone(nullptr, nullptr, 0, nullptr);
      g->Deactivate();
    }
  };
  h.sys_close = QeGenerater::SysClose;
  QeSetResEffectHooks(h);
}
