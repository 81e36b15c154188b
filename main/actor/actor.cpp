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
QeCameraManager master_camera;
VmSkeletonActor* VmControlActor::user_control_target = nullptr;

void VmActor::SysInit() {}
void VmActor::SysMove() {}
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

void QeCameraManager::Shake(float power) {
  if (vib_g == 0.0f) {
    vib_v = power;
    _vib_g = 1.0f;
  }
  if (power > 2.0f * std::fabs(vib_g)) vib_g = power / 8.0f;
}
void QeInitCamera() {
  master_camera = QeCameraManager();
  for (int i = 0; i < 4; ++i) {
    master_camera.eye[i] = kSampleCameraEye[i];
    master_camera.target[i] = kSampleCameraTarget[i];
    master_camera.feet[i] = kSampleCameraEye[i];
  }
  master_camera.feet[1] += kWalkerEyeHeight;
  master_camera.walking = 1;
  master_camera.MarkMoved();
}

void QeCameraManager::OnMove() {
  if (!walking) return;
  const u64 key = pad.pad[0].key;
  float view[3] = {target[0] - eye[0], target[1] - eye[1], target[2] - eye[2]};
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
    eye[0] = feet[0];
    eye[1] = feet[1] - kWalkerEyeHeight;
    eye[2] = feet[2];
    for (int i = 0; i < 3; ++i) target[i] = eye[i] + view[i];
    MarkMoved();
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

void QeCameraManager::MakeMatrix(float out[4][4]) const {
  // Axes of the view in world terms: z towards the target, x = down x z, y = z x x.
  float z[3] = {target[0] - eye[0], target[1] - eye[1], target[2] - eye[2]};
  auto normalise = [](float* v) {
    const float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (l > 0.0f)
      for (int i = 0; i < 3; ++i) v[i] /= l;
  };
  normalise(z);
  float x[3] = {z[2], 0.0f, -z[0]};  // (0, 1, 0) x z
  normalise(x);
  const float y[3] = {z[1] * x[2] - z[2] * x[1], z[2] * x[0] - z[0] * x[2], z[0] * x[1] - z[1] * x[0]};
  // World to view: the transposed axes, then the eye moved to the origin.
  for (int r = 0; r < 3; ++r) {
    out[r][0] = x[r];
    out[r][1] = y[r];
    out[r][2] = z[r];
    out[r][3] = 0.0f;
  }
  for (int c = 0; c < 3; ++c) {
    const float* a = c == 0 ? x : c == 1 ? y : z;
    out[3][c] = -(eye[0] * a[0] + eye[1] * a[1] + eye[2] * a[2]);
  }
  out[3][3] = 1.0f;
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
}
void Logout() {}
