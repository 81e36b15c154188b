#include "main/actor/camera_manager.h"

#include <cmath>

#include "console/vu0/vu0.h"
#include "main/actor/actor.h"
#include "main/core/util.h"
#include "main/render/db.h"

const QeRuntimeClass QeCameraManager::classQeCameraManager = {"QeCameraManager", sizeof(QeCameraManager),
                                                              &QeElemObject::classQeElemObject};
const QeRuntimeClass* QeCameraManager::GetRuntimeClass() const { return &classQeCameraManager; }

char enable_user_control_camera = 1;
char is_moving_livecam = 0;
float NoticeModeHeight = 0.0f;
int IsTracking = 0;
int IsControled = 0;
float PrevYDelta = 0.0f;
float TransModeTimer = 0.0f;
int InitTimer = 0;
char ResetCamera = 0;
VECTOR ActorPrevPos;
ActorPosHistory PosHistory;

float QeCameraManager::eye_z = 0.0f;
float QeCameraManager::eye_y = 0.0f;

QeCameraManager master_camera;

namespace {

void setPoint(VECTOR& v, const float* p) {
  v.x = p[0];
  v.y = p[1];
  v.z = p[2];
  v.w = 1.0f;
}

// The actor's frame: its direction angles about z, x and y, then its position.
void actorMatrix(sceVu0FMATRIX m, VmActor* actor) {
  const float* d = actor->GetDir();
  const float* p = actor->GetPos();
  sceVu0UnitMatrix(m);
  alignas(16) float rot[4] = {d[0], d[1], d[2], 0.0f};
  sceVu0RotMatrix(m, m, rot);
  alignas(16) float t[4] = {p[0], p[1], p[2], 0.0f};
  sceVu0TransMatrix(m, m, t);
}

}  // namespace

// Static construction: the display database may not be constructed yet, so the projection is
// left to its own start-up (350 as well).
QeCameraManager::QeCameraManager() {
  eye = VECTOR(0.0f, -1.7f, 0.0f, 1.0f);
  at = VECTOR(0.0f, -1.7f, 1.0f, 1.0f);
  roll = 0.0f;
  PosHistory.num = 0;
}

void QeCameraManager::Init() {
  eye = VECTOR(0.0f, -1.7f, 0.0f, 1.0f);
  qedb.SetProjection(350.0f);
  at = VECTOR(eye.x, eye.y, eye.z + 1.0f, 1.0f);
  roll = 0.0f;
}

void QeInitCamera() { master_camera.Init(); }
void SetCameraInitTimer() { InitTimer = 60; }

void QeCameraManager::SetEye(const float* p) {
  setPoint(eye, p);
  // The live camera carries the controlled actor with it. The control and collision actors'
  // own positions follow once they exist; the base position is the one every reader takes.
  if (is_moving_livecam && VmActor::control_actor) {
    float* pos = VmActor::control_actor->GetPos();
    for (int i = 0; i < 3; ++i) pos[i] = p[i];
  }
}

void QeCameraManager::SetAt(const float* p) {
  const float dx = p[0] - eye.x, dy = p[1] - eye.y, dz = p[2] - eye.z;
  if (std::sqrt(dx * dx + dy * dy + dz * dz) > 0.0f) setPoint(at, p);
}

MATRIX* QeCameraManager::MakeMatrix() {
  alignas(16) float d[4] = {at.x - eye.x, at.y - eye.y, at.z - eye.z, 0.0f};
  const float h = std::atan2(-d[0], -d[2]);
  sceVu0FMATRIX r;
  sceVu0UnitMatrix(r);
  alignas(16) const float angles[4] = {0.0f, h, roll, 0.0f};
  sceVu0RotMatrix(r, r, angles);
  alignas(16) const float y_axis[4] = {0.0f, 1.0f, 0.0f, 1.0f};
  alignas(16) float up[4];
  sceVu0ApplyMatrix(up, r, y_axis);
  sceVu0Normalize(d, d);
  if (vib_v != 0.0f) {
    d[1] += vib_v * _vib_g;
    sceVu0Normalize(d, d);
  }
  sceVu0CameraMatrix(mtx.mat, eye.data(), d, up);
  return &mtx;
}

MATRIX* QeCameraManager::GetFrameMatrix() {
  MakeMatrix();
  l_eye = eye;
  l_at = at;
  l_roll = roll;
  return &mtx;
}

int QeCameraManager::IsMoving() const {
  if (vib_v != 0.0f) return 1;
  return eye.x != l_eye.x || eye.y != l_eye.y || eye.z != l_eye.z || at.x != l_at.x || at.y != l_at.y ||
                 at.z != l_at.z || roll != l_roll
             ? 1
             : 0;
}

void QeCameraManager::OnMove() {
  const float n = static_cast<float>(qedb.neck < 8 ? qedb.neck : 8);
  if (vib_v == 0.0f && vib_g == 0.0f) return;
  bool crossed;
  if (vib_v > 0.0f) {
    vib_v -= vib_g * n;
    crossed = vib_v < 0.0f;
  } else {
    vib_v += vib_g * n;
    crossed = vib_v > 0.0f;
  }
  if (!crossed) return;
  if (std::fabs(vib_v) < 0.0001f && std::fabs(vib_g) < 0.0001f) {
    vib_v = vib_g = 0.0f;
    return;
  }
  vib_v *= 0.86f;
  vib_g = std::fabs(vib_v) / 8.0f;
  _vib_g = 1.0f + ufrand(10.0f) / 10.0f;
}

void QeCameraManager::Shake(float power) {
  if (vib_g == 0.0f) {
    vib_v = power;
    _vib_g = 1.0f;
  }
  if (power > 2.0f * std::fabs(vib_g)) vib_g = power / 8.0f;
}

float QeCameraManager::GetDirection() const {
  const QeCameraManager* cm = qedb.camera_man ? qedb.camera_man : this;
  return std::atan2(cm->mtx.mat[2][2], cm->mtx.mat[2][0]);
}

void QeCameraManager::GetFront(float* out, float d) const {
  alignas(16) float v[4] = {at.x - eye.x, at.y - eye.y, at.z - eye.z, 0.0f};
  sceVu0Normalize(v, v);
  out[0] = eye.x + d * v[0];
  out[1] = eye.y + d * v[1];
  out[2] = eye.z + d * v[2];
  out[3] = eye.w;
}

void QeCameraManager::CloseUp(float d) {
  alignas(16) float v[4] = {eye.x - at.x, eye.y - at.y, eye.z - at.z, 0.0f};
  sceVu0Normalize(v, v);
  eye.x = at.x + d * v[0];
  eye.y = at.y + d * v[1];
  eye.z = at.z + d * v[2];
}

void QeCameraManager::GetCameraPos(float* out, VmActor* actor) const {
  sceVu0FMATRIX m, inv;
  actorMatrix(m, actor);
  sceVu0InversMatrix(inv, m);
  alignas(16) float e[4];
  sceVu0ApplyMatrix(e, inv, eye.data());
  for (int i = 0; i < 4; ++i) out[i] = e[i];
}
