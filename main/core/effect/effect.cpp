// Start-up of the effects: the resource loader's effect classes and file hooks.
#include "main/core/effect/effect.h"

namespace {

template <class T>
QeResource* make(u32 extend) {
  QeResource::extend_mem_size = extend;
  T* o = new T;
  QeResource::extend_mem_size = 0;
  return o;
}

QeResource* makeEffectResource(u32 type, u32 extend) {
  switch (type) {
    case QeResource::Generater: return make<QeGeneraterRes>(extend);
    case QeResource::Scheduler: return make<QeSchedulerRes>(extend);
    case QeResource::KeyFrame: return make<QeKeyFrameRes>(extend);
    case QeResource::Vtx: return make<QeVtxRes>(extend);
    default: return make<QeResource>(extend);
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
