// Start-up of the effects: the resource loader's effect classes and file hooks.
#include "main/effect/effect.h"

#include "main/effect/generater.h"
#include "main/effect/scheduler.h"
#include "main/zone/weather.h"
#include "main/zone/zone_hooks.h"

namespace {

// Gives null for a null resource as well as for one of another class, so the hooks below need only
// this one test before using generator members.
QeGenerater* asGenerater(QeResource* r) {
  return r && r->IsKindOf(&QeGenerater::classQeGenerater) ? static_cast<QeGenerater*>(r) : nullptr;
}

}  // namespace

// The code tables are filled first, so they are ready before the loader can make any of the four
// effect resource classes.
void QeEffectInstall() {
  QeInitCodeInfo();
  QeRegisterResClass(QeResource::Generater, QeResMaker<QeGeneraterRes>);
  QeRegisterResClass(QeResource::Scheduler, QeResMaker<QeSchedulerRes>);
  QeRegisterResClass(QeResource::KeyFrame, QeResMaker<QeKeyFrameRes>);
  QeRegisterResClass(QeResource::Vtx, QeResMaker<QeVtxRes>);
  QeResEffectHooks h;
  h.pre_set = [](QeResource* r) {
    if (QeGenerater* g = asGenerater(r)) g->PreSet();
  };
  // Goes further than the zone's kill_all below, which stops after KillAll: here the clones are
  // deleted and the generator deactivated too.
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

void QeFillZoneEffectHooks(VmZoneEffectHooks& e) {
  // Packs separate queries into one word: an active generator whose only set status bit is
  // on_attach_screen gives kIsActive | kOnAttachScreen. A result of 0 can also mean the resource
  // is no generator.
  e.generater_state = [](QeResource* r) -> u32 {
    QeGenerater* g = asGenerater(r);
    if (!g) return 0;
    const u32 st = g->GetElemStatus();
    return (g->init_active() ? gen_state::kInitActive : 0u) | (g->is_active() ? gen_state::kIsActive : 0u) |
           (g->IsNever() ? gen_state::kIsNever : 0u) |
           (st & elem_status::on_attach_screen ? gen_state::kOnAttachScreen : 0u) |
           (st & elem_status::cam_trans_disable ? gen_state::kCamTransDisable : 0u);
  };
  e.activate = [](QeResource* r) {
    if (QeGenerater* g = asGenerater(r)) g->Activate();
  };
  e.deactivate = [](QeResource* r) {
    if (QeGenerater* g = asGenerater(r)) g->Deactivate();
  };
  e.kill_all = [](QeResource* r) {
    if (QeGenerater* g = asGenerater(r)) g->KillAll(nullptr);
  };
  e.builder = [](QeResource* r) -> QeObject* {
    QeGenerater* g = asGenerater(r);
    return g ? g->builder : nullptr;
  };
  e.set_builder = [](QeResource* r, QeObject* b) {
    if (QeGenerater* g = asGenerater(r)) g->builder = b;
  };
  // Null starts the walk at the list's top, and passing each result back in steps along it until
  // null comes out. Feeding that last null in again would restart the walk.
  e.running_next = [](QeResource* r) -> QeResource* {
    if (!r) return QeGenerater::top;
    QeGenerater* g = asGenerater(r);
    return g ? g->next : nullptr;
  };
  // Copies the globals as they stand at the call. The distances are written even when enabled is
  // false.
  e.focus_override = [](weather::FocusOverride* out) {
    out->enabled = enable_change_focus != 0;
    out->far = sch_focus_far;
    out->far_num = sch_focus_far_num;
    out->near = sch_focus_near;
    out->near_num = sch_focus_near_num;
  };
}
