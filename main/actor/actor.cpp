#include "main/actor/actor.h"

#include <cmath>
#include <cstring>

#include "main/core/diag.h"
#include "main/core/pad.h"
#include "main/render/lu_collision.h"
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
VmSkeletonActor* VmControlActor::user_control_target = nullptr;

void VmActor::SysInit() {}
void VmActor::SysMove() { sample_walker.Step(); }
void VmActor::SysDraw() {}
int VmActor::GetActorsNum() { return 0; }

VmActor* VmActor::FindActor(const char* name) {
  if (!name) return nullptr;
  for (VmActor* a = head_; a; a = a->next_)
    if (std::strcmp(a->GetEnglishName(), name) == 0) return a;
  return nullptr;
}

const QeRuntimeClass VmSkeletonActor::classVmSkeletonActor = {"VmSkeletonActor", sizeof(VmSkeletonActor),
                                                              &VmActor::classVmActor};
const QeRuntimeClass* VmSkeletonActor::GetRuntimeClass() const { return &classVmSkeletonActor; }
void VmSkeletonActor::PutDebugData() {}
char VmSkeletonActor::SetSystemMotion(unsigned int, float, float, int, float, float, int, int, float, float) {
  return 1;
}

VmSampleWalker sample_walker;

void VmSampleWalker::Start() {
  master_camera.SetEye(kSampleCameraEye);
  master_camera.SetAt(kSampleCameraTarget);
  for (int i = 0; i < 4; ++i) feet[i] = kSampleCameraEye[i];
  feet[1] += kWalkerEyeHeight;
  walk_touch = 0;
  walk_frames = 0;
  walking = 1;
}

void VmSampleWalker::Step() {
  if (!walking) return;
  const u64 key = pad.pad[0].key;
  const VECTOR& eye = master_camera.eye;
  const VECTOR& at = master_camera.at;
  float view[3] = {at.x - eye.x, at.y - eye.y, at.z - eye.z};
  const float turn = (key & kWalkerRight) ? kWalkerTurn : (key & kWalkerLeft) ? -kWalkerTurn : 0.0f;
  if (turn != 0.0f) {
    // Positive turns to the right: the view's x axis is (z, 0, -x) of its direction.
    const float c = std::cos(turn), s = std::sin(turn);
    const float x = view[0] * c + view[2] * s, z = view[2] * c - view[0] * s;
    view[0] = x;
    view[2] = z;
  }
  const float step = (key & kWalkerUp) ? kWalkerStep : (key & kWalkerDown) ? -kWalkerStep : 0.0f;
  const float flat = std::sqrt(view[0] * view[0] + view[2] * view[2]);
  if (step != 0.0f && flat > 0.0f) {
    const float to[4] = {feet[0] + step * view[0] / flat, feet[1] + kWalkerDrop, feet[2] + step * view[2] / flat,
                         1.0f};
    walk_touch = LU_CharaCollision(to, feet);
  }
  if (turn != 0.0f || step != 0.0f) {
    const float e[4] = {feet[0], feet[1] - kWalkerEyeHeight, feet[2], 1.0f};
    const float t[4] = {e[0] + view[0], e[1] + view[1], e[2] + view[2], 1.0f};
    master_camera.SetEye(e);
    master_camera.SetAt(t);
  }
  if (++walk_frames % 60 == 0) {
    int material = 0;
    float normal[4];
    LU_GetGroundStatus(&material, normal);
    // A note of the sample's own walker, not a line of the game: it reaches the log in on-line
    // play too, where the game's log printer is silent.
    QeHostNote("walker: %.2f %.2f %.2f touch %d material %d", feet[0], feet[1], feet[2], walk_touch, material);
  }
}

void QeCameraPathMatrix(unsigned int, float, int, float m[4][4], float eye[4]) {
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) m[i][j] = i == j ? 1.0f : 0.0f;
    eye[i] = i == 3 ? 1.0f : 0.0f;
  }
}
void AtelIdle() {}
void InitLogin() {
  if (zone) zone->Open(1);  // the sample's map until the log-in sequence chooses one
  master_camera.InitPos();
  SetCameraInitTimer();
  sample_walker.Start();
}
void Logout() {}
