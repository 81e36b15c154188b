// Start-up of the effects: the resource loader's effect classes and file hooks.
#include "main/core/effect/effect.h"

namespace {

// The class is checked before the cast. Null or a resource of another class gives null, and the
// hooks below then do nothing.
QeGenerater* asGenerater(QeResource* r) {
  return r && r->IsKindOf(&QeGenerater::classQeGenerater) ? static_cast<QeGenerater*>(r) : nullptr;
}

}  // namespace

void QeEffectInstall() {
  QeInitCodeInfo();
  QeRegisterResClass(QeResource::Generater, QeResMaker<QeGeneraterRes>);
  QeRegisterResClass(QeResource::Scheduler, QeResMaker<QeSchedulerRes>);
  QeRegisterResClass(QeResource::KeyFrame, QeResMaker<QeKeyFrameRes>);
  QeRegisterResClass(QeResource::Vtx, QeResMaker<QeVtxRes>);
  // Starts from the defaults of QeResEffectHooks. The three slots set below replace theirs, and
  // the whole table is installed in one call at the end.
  QeResEffectHooks h;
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
