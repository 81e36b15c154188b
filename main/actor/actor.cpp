#include "main/actor/actor.h"

#include "main/zone/zone.h"

int DISPOBJMAX = 50;
VmActor* VmActor::control_actor = nullptr;
VmActor* VmActor::head_ = nullptr;
const QeRuntimeClass VmActor::classVmActor = {"VmActor", sizeof(VmActor), &QeObject::classQeObject};
const QeRuntimeClass* VmActor::GetRuntimeClass() const { return &classVmActor; }

VmActor::VmActor() {
  VmActor** p = &head_;
  while (*p) p = &(*p)->next_;
  *p = this;
}

VmActor::~VmActor() {
  for (VmActor** p = &head_; *p; p = &(*p)->next_)
    if (*p == this) {
      *p = next_;
      break;
    }
  if (control_actor == this) control_actor = nullptr;
}
QeCameraManager master_camera;
VmSkeletonActor* VmControlActor::user_control_target = nullptr;

void VmActor::SysInit() {}
void VmActor::SysMove() {}
void VmActor::SysDraw() {}
int VmActor::GetActorsNum() { return 0; }
void VmSkeletonActor::PutDebugData() {}
void QeInitCamera() { master_camera = QeCameraManager(); }

void QeCameraManager::MakeMatrix(float out[4][4]) const {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) out[i][j] = i == j ? 1.0f : 0.0f;
}
void AtelIdle() {}
void InitLogin() {
  if (zone) zone->Open(1);  // the sample's map until the log-in sequence chooses one
}
void Logout() {}
