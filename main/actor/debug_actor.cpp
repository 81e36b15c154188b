// Actors driven by hand off line: a character made from a model file in front of the camera,
// readable debug names and their look-up, the own character's rename (which scheduler tags
// naming the actor follow); and the action window's current target for the scheduler status.
#include <cstring>
#include <new>

#include "main/actor/actor_util.h"
#include "main/actor/camera_manager.h"
#include "main/actor/skeleton_actor.h"
#include "main/core/diag.h"
#include "main/effect/scheduler.h"
#include "main/core/mcb.h"
#include "main/core/resource.h"
#include "main/motion/pa_object.h"

char isMotView = 0;

using vmactor::copyName;
using vmactor::onLine;

VmSkeletonActor* VmActor::DebugCreate(QeResourceFile* file) {
  alignas(16) float d[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  alignas(16) float p[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  if (!isMotView) master_camera.GetFront(p, 4.0f);
  // Every new actor sets can_control again: whether the new one may take control is decided
  // by the state before it was made (after KillControl it may not).
  const bool take_control = can_control != 0;
  QeElemMcb::ClearLastFree();
  void* mem = VmSkeletonActor::operator new(sizeof(VmSkeletonActor));
  QeElemCore::extend_mem_size = 0;
  if (!mem) return nullptr;
  auto* a = ::new (mem) VmSkeletonActor(0u);
  a->SetModel(file);
  if (take_control) control_actor = a;
  for (int i = 0; i < 4; ++i) a->VmActor::pos[i] = p[i];
  a->SetDir(d);
  a->VmControlActor::SetPos(p);
  for (int i = 0; i < 4; ++i) a->VmCollisionActor::pos[i] = p[i];
  if (isMotView) {
    for (int i = 0; i < 3; ++i) a->VmSkeletonActor::pos[i] = p[i];
    a->VmSkeletonActor::pos[3] = 1.0f;
    if (a->obj) {
      a->obj->SetPos(p);
      a->obj->ControlHideGroupParts();
    }
  }
  return a;
}

void VmActor::SetDebugName(const char* name) {
  if (onLine()) return;
  copyName(debug_name, sizeof(debug_name), name);
}

VmActor* VmActor::FindActor(const char* name) {
  if (!name) return nullptr;
  for (VmActor* a = GetHead(); a; a = a->GetNext())
    if (std::strcmp(a->GetEnglishName(), name) == 0) return a;
  return nullptr;
}

void VmActor::ChangeDebugName(const unsigned char* name) {
  if (!control_actor || !name) return;
  const char* to = reinterpret_cast<const char*>(name);
  // The old name lives in a text the next GetEnglishName call overwrites: keep a copy.
  char old[64];
  copyName(old, sizeof(old), control_actor->GetEnglishName());
  for (QeResource* r = FindResource(QeResourceTypes::Scheduler, 0); r;
       r = FindResourceNext(r, QeResourceTypes::Scheduler, 0))
    if (r->IsKindOf(&QeScheduler::classQeScheduler)) static_cast<QeScheduler*>(r)->CatchDirectActorRenamed(old, to);
  if (!onLine()) control_actor->SetDebugName(to);
}

VmActor* VmActorWindow::GetTarget(int) {
  if (VmControlActor::user_control_target) return VmControlActor::user_control_target;
  return VmActor::control_actor;
}
