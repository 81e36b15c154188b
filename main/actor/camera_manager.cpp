/*
 * Turns an eye, a look-at point and a roll into the frame's view matrix, and works out where those
 * points belong around an actor. GetFrameMatrix builds the matrix and records what it was built
 * from, and IsMoving compares against that record. Shake and OnMove drive an offset that
 * MakeMatrix adds to the view direction. SetAt checks its point against the current eye, so the
 * order of the two setters matters. The camfollow helpers and the file's globals are shared with
 * the follow camera.
 */
#include "main/actor/camera_manager.h"

#include <cmath>

#include "console/vu0/vu0.h"
#include "main/actor/actor.h"
#include "main/actor/camera_manager_util.h"
#include "main/actor/collision_actor.h"
#include "main/actor/control_actor.h"
#include "main/actor/model_actor.h"
#include "main/actor/skeleton_actor.h"
#include "main/core/diag.h"
#include "main/core/util.h"
#include "main/render/db.h"
#include "main/render/lu_bgalloc.h"
#include "main/render/lu_vect_collision.h"
#include "main/ui/input_ctrl.h"
#include "main/ui/keys.h"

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

}  // namespace

// ---- Shared with the follow camera --------------------------------------------------------

namespace camfollow {

bool isSkeletonActor(VmActor* a) { return a && a->IsKindOf(&VmSkeletonActor::classVmSkeletonActor); }
bool isModelActor(VmActor* a) { return a && a->IsKindOf(&VmModelActor::classVmModelActor); }

VmActor* cameraTarget() {
  VmActor* t = g_pDuInputCtrl ? g_pDuInputCtrl->GetTargetACTORwithCheck() : nullptr;
  return t ? t : VmControlActor::GetUserControlTarget();
}

const float* skeletonBox(VmActor* a, bool current) {
  if (!isSkeletonActor(a)) return nullptr;
  auto* s = static_cast<VmSkeletonActor*>(a);
  if (!s->obj || !s->obj->GetSkdp()) return nullptr;
  return current ? s->GetBoundingBox() : &s->GetNormalBoundingBox()->top;
}

float mountScale(VmActor* a) {
  if (!isSkeletonActor(a)) return 1.0f;
  VmActor* mount = static_cast<VmSkeletonActor*>(a)->link_actor;
  return isSkeletonActor(mount) ? static_cast<VmSkeletonActor*>(mount)->scale : 1.0f;
}

void actorMatrix(float m[4][4], VmActor* actor) {
  const float* d = actor->GetDir();
  const float* p = actor->GetPos();
  sceVu0UnitMatrix(m);
  alignas(16) float rot[4] = {d[0], d[1], d[2], 0.0f};
  sceVu0RotMatrix(m, m, rot);
  alignas(16) float t[4] = {p[0], p[1], p[2], 0.0f};
  sceVu0TransMatrix(m, m, t);
}

// An actor faces along its own +x, so behind it is a negative x. The turn is about the vertical
// alone and leaves the name height unchanged: at heading 0 with a name height of -2, the result is
// the position plus (-3, -2, 0).
void behindActor(VmActor* a, float* out) {
  alignas(16) float name[4];
  a->GetElemLocal(VmActor::EID_NAME, name);
  sceVu0FMATRIX R;
  sceVu0UnitMatrix(R);
  alignas(16) const float rot[4] = {0.0f, a->GetDir()[1], 0.0f, 0.0f};
  sceVu0RotMatrix(R, R, rot);
  alignas(16) const float back[4] = {-3.0f, name[1], 0.0f, 1.0f};
  alignas(16) float r[4];
  sceVu0ApplyMatrix(r, R, back);
  const float* p = a->GetPos();
  for (int i = 0; i < 3; ++i) out[i] = p[i] + r[i];
  out[3] = 1.0f;
}

bool lineCrosses(const float* from, const float* to) {
  return MapManager.map_num > 0 && LU_LineCollision(from, to, 1, 0, 0) != 0;
}
bool floorBelow(float x, float y, float z, float range, float* h) {
  return MapManager.map_num > 0 && VCalibrate2(x, y, z, range, h) != 0;
}
bool ceilingAbove(float x, float y, float z, float range, float* h) {
  return MapManager.map_num > 0 && VCalibrateUpSideDown(x, y, z, range, h) != 0;
}

}  // namespace camfollow

using namespace camfollow;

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
  // The live camera carries the controlled actor with it: its base position, its control
  // position and its resolved collision position.
  VmActor* c = VmActor::control_actor;
  if (!is_moving_livecam || !c) return;
  // The qualified call passes by any override of GetPos, so these writes reach the base class's
  // position whatever the actor's real type is. The two kinds below keep further positions, which
  // have to follow as well.
  float* base = c->VmActor::GetPos();
  for (int i = 0; i < 3; ++i) base[i] = p[i];
  if (c->IsKindOf(&VmControlActor::classVmControlActor)) {
    float q[4] = {p[0], p[1], p[2], 1.0f};
    static_cast<VmControlActor*>(c)->SetPos(q);
  }
  if (c->IsKindOf(&VmCollisionActor::classVmCollisionActor)) {
    float* r = static_cast<VmCollisionActor*>(c)->pos;
    for (int i = 0; i < 3; ++i) r[i] = p[i];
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
  // The direction has unit length here, so the shake tilts the view equally whether the look-at is
  // near or far: an offset of 0.1 with gain 1.5 adds 0.15 to y. The sum is normalised again before
  // the matrix is built.
  if (vib_v != 0.0f) {
    d[1] += vib_v * _vib_g;
    sceVu0Normalize(d, d);
  }
  sceVu0CameraMatrix(mtx.mat, eye.data(), d, up);
  return &mtx;
}

MATRIX* QeCameraManager::GetFrameMatrix() {
  MakeMatrix();
  // IsMoving compares with these copies, so without them the camera would count as moving long
  // after it came to rest.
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

// vib_v runs towards zero by vib_g a frame and, once past it, gets a new speed from what is left.
// With vib_v 1, vib_g 0.125 and three frames a call it goes 0.625, 0.25, -0.125; that crossing
// scales it to -0.1075, sets the speed to about 0.0134 and draws a new gain. The frame count stops
// at 8 so that a long frame cannot throw the offset far past zero.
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

// vib_g of 0 means no shake is running; a positive power then also passes the second test, and the
// speed takes the offset to zero in about eight frames. During a shake the offset stays, and the
// speed becomes an eighth of the power when the power is over twice the present speed.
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

// The eye is written directly, so unlike SetEye this does not carry the controlled actor along
// while the live camera runs.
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

// ---- First person ----------------------------------------------------------------------------

void QeCameraManager::GetOwnViewCamera(VmActor* actor, float* e, float* a) {
  // On this return e and a keep what the caller put in them, which is why SetEye(VmActor*) fills
  // both with the present eye and look-at first.
  if (!enable_user_control_camera || !actor) return;
  alignas(16) float p[4];
  copy(actor->GetPos(), p);
  p[3] = 1.0f;
  copy(p, e);
  alignas(16) float q[4], r[4];
  bool found;
  switch (actor->GetGameStatus()) {
    case G_NOR_PLOOVER: {
      found = actor->GetElem(VmActor::EID_HEAD_TOP, q) && actor->GetElem(VmActor::EID_WAIST, r);
      if (found) {
        // The height over the position is a fixed share for the mount plus 0.91 of the rider's
        // waist to head-top span, and is limited to 2. With scale 1 and a span of -0.5 the sum is
        // -2.055, so -2 is used.
        float h = -1.6f * mountScale(actor);
        h += 0.91f * (q[1] - r[1]);
        if (std::fabs(h) > 2.0f) h = -2.0f;
        e[1] = p[1] + h;
      }
      break;
    }
    case G_NOR_OBL:
    case G_SIT:
    case G_CAMP:
    case G_NOR_ITEMMAKE:
      found = actor->GetElem(VmActor::EID_EYE_CENTER, q) != 0;
      if (found) e[1] = q[1];
      break;
    default:
      found = actor->GetElem(VmActor::EID_HEIGHT, q) != 0;
      if (found) e[1] = p[1] + 0.91f * (q[1] - p[1]);
      break;
  }
  if (!found) {
    // Five ahead of the actor, a unit above its feet; the eye at that height over the feet.
    sceVu0FMATRIX M;
    actorMatrix(M, actor);
    alignas(16) const float ahead[4] = {5.0f, -1.0f, 0.0f, 1.0f};
    sceVu0ApplyMatrix(q, M, ahead);
    copy(q, a);
    a[3] = 1.0f;
    e[1] = q[1];
    return;
  }

  VmActor* t = cameraTarget();
  if (actor->IsFreeRun() || !t) {
    // Head look with the camera stick.
    const float v = GetAnalogKey(0x3f, KEY_CAMERAVERTICAL);
    const float h = GetAnalogKey(0x3f, KEY_CAMERAHIGH);
    // eye_z and eye_y are static, so a call that gets here moves the head a quarter of the way to
    // the stick's angle, and that includes a call through GetDefaultCamera. A stick value of 1
    // aims at about 1.41 radians in pitch and 1.88 in yaw; from rest the first pitch step is 0.35.
    eye_z += (v * 0.9f * 3.1415f / 2.0f - eye_z) / 4.0f;
    eye_y += (h * 1.2f * 3.1415f / 2.0f - eye_y) / 4.0f;
    const float yaw = wrapAngle(eye_y + actor->VmActor::GetDir()[1]);
    sceVu0FMATRIX M;
    sceVu0UnitMatrix(M);
    alignas(16) const float rot[4] = {0.0f, yaw, eye_z, 0.0f};
    sceVu0RotMatrix(M, M, rot);
    alignas(16) const float look[4] = {5.0f, 0.25f, 0.0f, 1.0f};
    sceVu0ApplyMatrix(r, M, look);
    for (int i = 0; i < 3; ++i) a[i] = e[i] + r[i];
  } else {
    copy(t->GetPos(), a);
    a[1] += NoticeModeHeight;
  }
  a[3] = 1.0f;
}

void QeCameraManager::SetEye(VmActor* actor) {
  if (!enable_user_control_camera) return;
  float e[4], a[4];
  copy(eye.data(), e);
  copy(at.data(), a);
  GetOwnViewCamera(actor, e, a);
  TransModeTimer = 8.0f;
  const int n = qedb.neck;
  // An eighth of the remaining way is taken per elapsed frame, so the pace does not depend on the
  // display rate: two frames at once leave 0.875 * 0.875, about 0.77, of the distance. Within 0.01
  // the point is left alone, which lets IsMoving report rest.
  if (distance(a, at.data()) > 0.01f)
    for (int k = 0; k < n; ++k)
      for (int i = 0; i < 3; ++i) at.data()[i] += (a[i] - at.data()[i]) * 0.125f;
  if (distance(e, eye.data()) > 0.01f)
    for (int k = 0; k < n; ++k)
      for (int i = 0; i < 3; ++i) eye.data()[i] += (e[i] - eye.data()[i]) * 0.125f;
}

// ---- Around the controlled actor -------------------------------------------------------------

void QeCameraManager::GetDefaultCamera(float* e, float* a) {
  VmActor* c = VmActor::control_actor;
  if (!c) {
    const QeCameraManager* cm = qedb.camera_man ? qedb.camera_man : this;
    copy(cm->eye.data(), e);
    copy(cm->at.data(), a);
    return;
  }
  if (VmControlActor::is_first_person_view) {
    GetOwnViewCamera(c, e, a);
    return;
  }
  behindActor(c, e);
  copy(c->GetPos(), a);
  a[3] = 1.0f;
  // Smaller y is higher, so subtracting raises the look-at to 60 percent of the box's height. A
  // box from -2 to 0 gives 1.2, the same as the fixed value used without a box.
  if (const float* box = skeletonBox(c, true))
    a[1] -= 0.6f * (box[1] - box[0]);
  else
    a[1] -= 1.2f;
}

void QeCameraManager::SetCameraPos(const float* p, VmActor* actor) {
  sceVu0FMATRIX M;
  actorMatrix(M, actor);
  alignas(16) float r[4];
  if (!VmControlActor::is_first_person_view) {
    alignas(16) float q[4] = {p[0], p[1], p[2], 1.0f};
    if (q[0] == 0.0f && q[1] == 0.0f && q[2] == 0.0f) {
      q[0] = -4.0f;
      q[1] = -2.0f;
    }
    SetAt(actor->GetPos());
    sceVu0ApplyMatrix(r, M, q);
    SetEye(r);
    PosHistory.num = 0;
  } else {
    alignas(16) const float ahead[4] = {5.0f, -1.0f, 0.0f, 1.0f};
    sceVu0ApplyMatrix(r, M, ahead);
    SetAt(r);
    float e[4];
    copy(actor->GetPos(), e);
    e[1] = r[1];
    SetEye(e);
  }
  // Retaken from the new placement, so that the next follow step does not compare with a height
  // from before the jump.
  PrevYDelta = std::fabs(eye.y - at.y);
}
