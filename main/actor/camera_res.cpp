// Camera resources, camera tasks and paths, and the live camera.
#include "main/actor/camera_res.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "main/actor/actor.h"
#include "main/actor/camera_manager.h"
#include "main/actor/control_actor.h"
#include "main/core/diag.h"
#include "main/effect/keyframe.h"
#include "main/effect/scheduler.h"
#include "main/render/db.h"

namespace {

QeCameraManager* cur() { return qedb.camera_man ? qedb.camera_man : &master_camera; }

// p := m · (v.xyz, 1).
void applyPoint(float out[4], const float m[4][4], const float* v) {
  // The fourth float of v is not read, since a key keeps its projection behind the eye and its
  // roll behind the look-at; 1 takes its place so that the matrix's translation applies.
  alignas(16) float p[4] = {v[0], v[1], v[2], 1.0f};
  alignas(16) float r[4];
  sceVu0ApplyMatrix(r, m, p);
  for (int i = 0; i < 4; ++i) out[i] = r[i];
}

float loadF(const u8* p) { return le::loadF32(p); }

// One point of a camera's move: eye, look-at, (roll, projection).
struct Point {
  float e[3], a[3], rp[2];
};

}  // namespace

// Maps a move's time share from 0..1 to 0..1 along quarter or half sine waves. At t 0.25,
// MOVE_SLOW_FAST_SLOW gives about 0.146 and MOVE_FAST_SLOW_FAST about 0.354; the two halves of the
// latter meet at 0.5. A mode outside the cases returns t, a uniform move.
float Smooth(float t, int mode) {
  const float a = 6.283f * t;
  switch (mode) {
    case MOVE_FAST_SLOW: return std::sin(a / 4.0f);
    case MOVE_SLOW_FAST: return 1.0f - std::cos(a / 4.0f);
    case MOVE_FAST_SLOW_FAST:
      return a <= 3.1415f ? std::sin(a / 2.0f) / 2.0f : 1.0f - std::sin(a / 2.0f) / 2.0f;
    case MOVE_SLOW_FAST_SLOW: return 1.0f - (0.5f + std::cos(a / 2.0f) / 2.0f);
    default: return t;
  }
}

// ---- Keys ----------------------------------------------------------------------------------

u8* QeCameraKey::Bytes() const {
  return camera_->ChunkBytes(QeCamera::kKeysOffset + kSize * static_cast<u32>(index_), kSize);
}

// A key starts with four eye floats, then four look-at floats at 16, its key frame at 32 and two
// 16-bit focus values at 36 and 38. Where the range does not fit the chunk, Bytes gives null and
// the getters answer zeros.
void QeCameraKey::GetEye(float out[4]) const {
  const u8* b = Bytes();
  for (int i = 0; i < 4; ++i) out[i] = b ? loadF(b + 4 * i) : 0.0f;
}

void QeCameraKey::GetAt(float out[4]) const {
  const u8* b = Bytes();
  for (int i = 0; i < 4; ++i) out[i] = b ? loadF(b + 16 + 4 * i) : 0.0f;
}

float QeCameraKey::GetKeyFrame() const {
  const u8* b = Bytes();
  return b ? loadF(b + 32) : 0.0f;
}

s16 QeCameraKey::GetFocusNear() const {
  const u8* b = Bytes();
  return b ? static_cast<s16>(le::load16(b + 36)) : 0;
}

s16 QeCameraKey::GetFocusFar() const {
  const u8* b = Bytes();
  return b ? static_cast<s16>(le::load16(b + 38)) : 0;
}

bool QeCameraKey::GetPrev(QeCameraKey* out) const {
  // A key frame of 0 or less ends the walk back; written as a negated test, it also stops at a
  // NaN. out may be this very key, as in GetParent, so the tests come before the write.
  if (index_ <= 0 || index_ >= camera_->GetKeyNum() || !(GetKeyFrame() > 0.0f)) return false;
  *out = QeCameraKey(camera_, index_ - 1);
  return true;
}

bool QeCameraKey::GetNext(QeCameraKey* out) const {
  if (index_ < 0 || index_ + 1 >= camera_->GetKeyNum()) return false;
  *out = QeCameraKey(camera_, index_ + 1);
  return true;
}

// Walks back as far as GetPrev allows and answers the camera when that reaches key 0. With key
// frames 0, 10, 0, 20, key 1 reaches key 0, while key 3 stops at key 2 and gives null.
QeCamera* QeCameraKey::GetParent() const {
  if (index_ < 0 || index_ >= camera_->GetKeyNum()) return nullptr;
  QeCameraKey k = *this;
  while (k.GetPrev(&k)) {
  }
  return k.index_ == 0 ? camera_ : nullptr;
}

void QeCameraKey::ExportCamera() const {
  sceVu0FMATRIX m;
  camera_->MakeAttachMatrix(m, nullptr, nullptr);
  float e[4], a[4], p[4];
  GetEye(e);
  GetAt(a);
  QeCameraManager* cm = cur();
  applyPoint(p, m, a);
  cm->SetAt(p);
  applyPoint(p, m, e);
  cm->SetEye(p);
  cm->roll = a[3];
  qedb.SetProjection(e[3]);
}

// ---- Camera resources ------------------------------------------------------------------------

const QeRuntimeClass QeCamera::classQeCamera = {"QeCamera", sizeof(QeCamera),
                                                &QeEditEnableResource::classQeEditEnableResource};
const QeRuntimeClass* QeCamera::GetRuntimeClass() const { return &classQeCamera; }
const QeRuntimeClass QeCameraRes::classQeCameraRes = {"QeCameraRes", sizeof(QeCameraRes), &QeCamera::classQeCamera};
const QeRuntimeClass* QeCameraRes::GetRuntimeClass() const { return &classQeCameraRes; }

QeCamera::QeCamera() {
  SetType(Camera);
  GetHeader()->setBnum(kDefaultBytes / 16);
  const u32 cap = GetChunkCapacity();
  u8* c = GetHeader()->bytes();
  for (u32 i = kFlagsOffset; i < kFlagsOffset + 64 && i < cap; ++i) c[i] = 0;
}

QeCamera::~QeCamera() { KillAll(); }

// Hands out a pointer into the chunk, or null when the range does not fit. The header's own length
// is capped by the memory there is, and the fields before the first key stay reachable even under
// a shorter length. Testing off first keeps room - off from wrapping: with 2 bytes left, a read of
// 4 gives null.
u8* QeCamera::ChunkBytes(u32 off, u32 bytes) {
  const u32 len = std::min(GetBnum() * 16, GetChunkCapacity());
  const u32 room = std::max(len, std::min(kKeysOffset, GetChunkCapacity()));
  if (off > room || bytes > room - off) return nullptr;
  return GetHeader()->bytes() + off;
}

u32 QeCamera::GetFlags() const {
  const u8* b = const_cast<QeCamera*>(this)->ChunkBytes(kFlagsOffset, 4);
  return b ? le::load32(b) : 0;
}

u32 QeCamera::GetMoveMode() const {
  const u8* b = const_cast<QeCamera*>(this)->ChunkBytes(kMoveModeOffset, 4);
  return b ? le::load32(b) : 0;
}

int QeCamera::GetKeyCapacity() const {
  const u32 len = std::min(GetBnum() * 16, GetChunkCapacity());
  return len > kKeysOffset ? static_cast<int>((len - kKeysOffset) / QeCameraKey::kSize) : 0;
}

int QeCamera::GetKeyNum() const { return std::min(static_cast<int>(GetFlags() & 0xFF), GetKeyCapacity()); }

void QeCamera::ConstructFromData(const QeResourceHeader* p) {
  QeResource::ConstructFromData(p);
  const u32 len = std::min(GetBnum() * 16, GetChunkCapacity());
  attach_data.word = len >= 20 ? le::load32(GetHeader()->bytes() + 16) : 0;
  // The slot holds an address from the running program, so a value that came with the data means
  // nothing here and could be taken for a found keyframe.
  if (u8* f = ChunkBytes(kResOffset, 4)) le::store32(f, 0);
  const int stored = static_cast<int>(GetFlags() & 0xFF);
  if (stored > GetKeyCapacity()) {
    WarningPrintf("Camera[%s]: %d keys named, the chunk holds %d; the rest are not read\n", GetNameStr(), stored,
                  GetKeyCapacity());
    if (u8* f = ChunkBytes(kFlagsOffset, 4)) le::store32(f, (le::load32(f) & ~0xFFu) | static_cast<u32>(GetKeyCapacity()));
  }
}

void QeCamera::Close() {
  KillAll();
  if (u8* f = ChunkBytes(kResOffset, 4)) le::store32(f, 0);
  QeResource::Close();
}

QeKeyFrame* QeCamera::GetKeyFrameRes() {
  u8* slot = ChunkBytes(kResOffset, 4);
  if (!slot) return nullptr;
  // A kept keyframe stands only while the resource list is as it was when it was found.
  if (le::load32(slot) != 0 && res_generation_ == QeResource::list_generation) {
    return static_cast<QeKeyFrame*>(ee::ptr<QeResource>(le::load32(slot)));
  }
  le::store32(slot, 0);
  // A failed search leaves the slot at 0, so it is repeated at the next call and a keyframe loaded
  // later can be found. The kind is checked on the master before the cast, as the slot keeps an
  // untyped address.
  QeResource* r = ::FindResource(KeyFrame, GetMoveMode());
  if (r) r = r->GetMaster();
  if (!r || !r->IsKindOf(&QeKeyFrame::classQeKeyFrame)) return nullptr;
  le::store32(slot, ee::addr(r));
  res_generation_ = QeResource::list_generation;
  return static_cast<QeKeyFrame*>(r);
}

void QeCamera::ExportCamera() {
  if (GetKeyNum() > 0) {
    GetKey(0).ExportCamera();
    return;
  }
  alignas(16) float e[4], a[4];
  master_camera.GetDefaultCamera(e, a);
  QeCameraManager* cm = cur();
  cm->SetEye(e);
  cm->SetAt(a);
}

QeCameraTask* QeCamera::Execute(QeParentTask* parent, int life, VmActor* caster_actor, VmActor* target_actor) {
  // The actors are taken before a single point is exported too: its key is given in their
  // frame.
  SetCaster(caster_actor);
  SetTarget(target_actor);
  // Counts the points the move will have: the keys, the camera as it stands, and the game camera.
  // One point with life 0 is a cut, done here with no task, so null is a normal result. One key
  // plus a continued camera makes 2 and gets a task even with life 0; so does a camera without
  // points, whose task shows the default camera.
  const int n = GetKeyNum() + (IsContinueCamera() ? 1 : 0) + (IsContinueGameCamera() ? 1 : 0);
  if (n == 1 && life == 0) {
    ExportCamera();
    return nullptr;
  }
  return new QeCameraTask(parent, this, life, caster_actor, target_actor);
}

QeCameraPath* QeCamera::CraetePath() { return new QeCameraPath(this); }

void QeCamera::KillAll() {
  for (QeTask* t = QeTask::top; t;) {
    QeTask* n = t->next;
    if (t->GetRuntimeClass() == &QeCameraTask::classQeCameraTask && static_cast<QeCameraTask*>(t)->document == this) {
      delete t;
      // The saved next task may have gone along with the deleted one, so the search starts again
      // at the top. The class test is exact, so a QeCameraPath on this camera is passed over.
      n = QeTask::top;
    }
    t = n;
  }
}

void QeCameraInstall() {
  QeRegisterResClass(QeResource::Camera, [](u32 extend) -> QeResource* {
    // The fixed fields up to the first key are always there, whatever the chunk's length.
    return QeNewResource<QeCameraRes>(std::max(extend, QeCamera::kDefaultBytes), false);
  });
}

// ---- Camera tasks ----------------------------------------------------------------------------

const QeRuntimeClass QeCameraTask::classQeCameraTask = {"QeCameraTask", sizeof(QeCameraTask), &QeTask::classQeTask};
const QeRuntimeClass* QeCameraTask::GetRuntimeClass() const { return &classQeCameraTask; }
const QeRuntimeClass QeCameraPath::classQeCameraPath = {"QeCameraPath", sizeof(QeCameraPath),
                                                        &QeCameraTask::classQeCameraTask};
const QeRuntimeClass* QeCameraPath::GetRuntimeClass() const { return &classQeCameraPath; }

QeCameraTask::QeCameraTask(QeParentTask* parent_task, QeCamera* camera, int frames, VmActor* caster_actor,
                           VmActor* target_actor)
    : QeTask(parent_task) {
  attach_data = camera->attach_data;
  builder = camera;
  SetCaster(caster_actor);
  SetTarget(target_actor);
  Init(camera, frames);
}

QeCameraTask::QeCameraTask(QeCamera* camera, bool holds_file) : QeTask(), holds_file_(holds_file) {
  attach_data = camera->attach_data;
  builder = camera;
  Init(camera, 0);
}

QeCameraTask::~QeCameraTask() {
  FreeCurves();
  QeCamera* doc = document;
  // Cleared before SubRef: should that close the camera, its KillAll looks for tasks whose
  // document it is. Inside this destructor even a path answers as a QeCameraTask, so it could be
  // matched and deleted a second time.
  document = nullptr;
  if (doc && holds_file_) doc->SubRef();
}

void QeCameraTask::FreeCurves() {
  delete eye_spline;
  delete at_spline;
  delete roll_spline;
  delete projection_spline;
  eye_spline = at_spline = roll_spline = projection_spline = nullptr;
  if (vtx_tbl) QeFreeMem(vtx_tbl);
  vtx_tbl = nullptr;
}

void QeCameraTask::Init(QeCamera* camera, int frames) {
  FreeCurves();
  if (document && holds_file_) document->SubRef();
  life = org_life = static_cast<float>(frames);
  document = camera;
  if (holds_file_) camera->AddRef();
  camera->MakeAttachMatrix(ref_mtx.mat, nullptr, nullptr);

  const bool cc = camera->IsContinueCamera();
  const bool cgc = camera->IsContinueGameCamera();
  // These values stand if GetDefaultCamera leaves its outputs untouched, as it does in first
  // person while user camera control is off.
  alignas(16) float de[4] = {0, 0, 0, 1}, da[4] = {0, 0, 0, 1};
  if (cgc) master_camera.GetDefaultCamera(de, da);
  sceVu0FMATRIX inv;
  if (cc || cgc) {
    // The manager's points are in world space while keys are in the attach frame. Bringing them in
    // through the inverse lets OnMove apply ref_mtx to the whole curve alike.
    sceVu0CopyMatrix(inv, ref_mtx.mat);
    LU_CalcInvMat(inv);
  }

  Point pts[kMaxPoints];
  int n = 0;
  float p[4];
  // The list's order is the order of the move: the camera as it is now, the keys, then the game
  // camera. One key with both flags thus makes 3 points.
  if (cc) {
    QeCameraManager* cm = cur();
    applyPoint(p, inv, cm->eye.data());
    std::memcpy(pts[n].e, p, sizeof pts[n].e);
    applyPoint(p, inv, cm->at.data());
    std::memcpy(pts[n].a, p, sizeof pts[n].a);
    pts[n].rp[0] = cm->roll;
    pts[n].rp[1] = qedb.scrz;
    ++n;
  }
  if (camera->GetKeyNum() > 0) {
    QeCameraKey k = camera->GetKey(0);
    do {
      float e[4], a[4];
      k.GetEye(e);
      k.GetAt(a);
      Point& q = pts[n++];
      std::memcpy(q.e, e, sizeof q.e);
      std::memcpy(q.a, a, sizeof q.a);
      q.rp[0] = a[3];
      q.rp[1] = e[3];
    } while (k.GetNext(&k));
  }
  if (cgc) {
    applyPoint(p, inv, de);
    std::memcpy(pts[n].e, p, sizeof pts[n].e);
    applyPoint(p, inv, da);
    std::memcpy(pts[n].a, p, sizeof pts[n].a);
    pts[n].rp[0] = 0.0f;
    pts[n].rp[1] = VmControlActor::is_first_person_view ? 280.0f : 350.0f;
    ++n;
  }
  point_num_ = n;

  // Two points need no spline, and a straight blend serves. Each takes three vectors: eye,
  // look-at, then roll and projection. With no memory the table stays null, Sample fails and
  // OnMove falls back to ExportCamera.
  if (n == 2) {
    vtx_tbl = static_cast<VECTOR*>(QeGetMem(6 * sizeof(VECTOR), MEM_WORK));
    if (!vtx_tbl) return;
    for (int i = 0; i < 2; ++i) {
      vtx_tbl[3 * i] = VECTOR(pts[i].e[0], pts[i].e[1], pts[i].e[2], 1.0f);
      vtx_tbl[3 * i + 1] = VECTOR(pts[i].a[0], pts[i].a[1], pts[i].a[2], 1.0f);
      vtx_tbl[3 * i + 2] = VECTOR(pts[i].rp[0], pts[i].rp[1], 0.0f, 0.0f);
    }
    return;
  }
  if (n < 3) return;

  eye_spline = new QeSpline();
  at_spline = new QeSpline();
  roll_spline = new QeSpline();
  if (eye_spline) eye_spline->Init(n, 3);
  if (at_spline) at_spline->Init(n, 3);
  if (roll_spline) roll_spline->Init(n, 2);
  if (!eye_spline || !at_spline || !roll_spline || !eye_spline->z || !at_spline->z || !roll_spline->y) {
    FreeCurves();  // out of memory: the first key (or the default camera) stands
    return;
  }
  // Stores one coordinate list; a point equal to the one before is raised by 0.001 in y so
  // that no interval has length 0.
  auto store = [n](QeSpline* s, auto get, int dims) {
    for (int i = 0; i < n; ++i) {
      float v[3];
      get(i, v);
      s->x[i] = v[0];
      s->y[i] = v[1];
      if (dims > 2) s->z[i] = v[2];
      // The comparison uses the stored, possibly raised neighbour, so of three equal points at y 2
      // the second becomes 2.001 and the third stays at 2, still apart from it.
      if (i > 0 && s->x[i] == s->x[i - 1] && s->y[i] == s->y[i - 1] && (dims < 3 || s->z[i] == s->z[i - 1]))
        s->y[i] += 0.001f;
    }
    s->x[n] = s->x[n - 1];
    s->y[n] = s->y[n - 1];
    if (dims > 2) s->z[n] = s->z[n - 1];
  };
  store(eye_spline, [&](int i, float* v) { std::memcpy(v, pts[i].e, 3 * sizeof(float)); }, 3);
  store(at_spline, [&](int i, float* v) { std::memcpy(v, pts[i].a, 3 * sizeof(float)); }, 3);
  store(roll_spline, [&](int i, float* v) { v[0] = pts[i].rp[0]; v[1] = pts[i].rp[1]; v[2] = 0.0f; }, 2);
  roll_spline->CalcTable();
  at_spline->CalcTable();
  eye_spline->CalcTable();
}

float QeCameraTask::GetT(float t) {
  if (!document) return t;
  const u32 mode = document->GetMoveMode();
  // The move mode doubles as a resource id: values up to MOVE_SLOW_FAST_SLOW choose a Smooth
  // curve, larger ones name the keyframe that GetKeyFrameRes looks up. If that is not found, the
  // move runs at uniform speed.
  if (mode <= MOVE_SLOW_FAST_SLOW) return Smooth(t, static_cast<int>(mode));
  const QeKeyFrame* k = document->GetKeyFrameRes();
  if (!k) return t;
  return document->IsKeySplineMode() ? QeKeyFrameSpline(k).GetFrameValue(t) : k->GetFrameValue(t);
}

bool QeCameraTask::Sample(float t, float* e, float* a, float* rp) {
  // One pointer answers for the three splines, because FreeCurves drops them together. On false
  // nothing has been written, so the caller must supply its own view.
  if (eye_spline) {
    eye_spline->GetSpline(t, e[0], e[1], e[2]);
    at_spline->GetSpline(t, a[0], a[1], a[2]);
    roll_spline->GetSpline(t, rp[0], rp[1]);
  } else if (vtx_tbl) {
    // Point 0's eye, look-at and (roll, projection) at 0-2, point 1's at 3-5.
    auto lerp = [t](const VECTOR& from, const VECTOR& to, float* out, int n) {
      const float* f = from.data();
      const float* g = to.data();
      for (int i = 0; i < n; ++i) out[i] = g[i] * t + f[i] * (1.0f - t);
    };
    lerp(vtx_tbl[0], vtx_tbl[3], e, 3);
    lerp(vtx_tbl[1], vtx_tbl[4], a, 3);
    lerp(vtx_tbl[2], vtx_tbl[5], rp, 2);
  } else {
    return false;
  }
  e[3] = a[3] = 1.0f;
  return true;
}

int QeCameraTask::OnMove() {
  // life counts down by elapsed frames, and a task at exactly 0 still plays once, at t 1. With 30
  // frames and 4 a call, life passes 26, 22 and so on to 2, where t is about 0.93, and the next
  // call deletes the task. After that no member may be touched, so the method returns at once.
  life -= static_cast<float>(qedb.neck);
  if (life < 0.0f || !document) {
    delete this;
    return 1;
  }
  // The rate sets how closely the move follows its attach frame: 0 keeps the matrix taken in Init,
  // 255 takes the fresh one, and 51 closes a fifth of the gap at each call. The blend is made
  // element by element.
  const float r = static_cast<float>(document->GetRecalcRate()) / 255.0f;
  if (r > 0.0f) {
    sceVu0FMATRIX m;
    document->MakeAttachMatrix(m, nullptr, nullptr);
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) ref_mtx.mat[i][j] += (m[i][j] - ref_mtx.mat[i][j]) * r;
  }
  // A move without length stands at its end.
  const float t = GetT(org_life > 0.0f ? 1.0f - life / org_life : 1.0f);
  alignas(16) float e[4], a[4], rp[2], w[4];
  if (!Sample(t, e, a, rp)) {
    document->ExportCamera();
    return 0;
  }
  QeCameraManager* cm = cur();
  applyPoint(w, ref_mtx.mat, e);
  // SetEye comes first so that SetAt measures its point from the new eye. While the live camera
  // runs, this call is also what carries the controlled actor along.
  cm->SetEye(w);
  applyPoint(w, ref_mtx.mat, a);
  cm->SetAt(w);
  cm->roll = rp[0];
  qedb.SetProjection(rp[1]);
  return 0;
}

int QeCameraTask::OnDeleteCaster() {
  // A result of 0 would make the actor unlink this task itself, which is gone by then, hence the
  // 1.
  delete this;
  return 1;
}

int QeCameraTask::OnDeleteTarget() {
  delete this;
  return 1;
}

void QeCameraTask::KillAll() {
  for (QeTask* t = QeTask::top; t;) {
    QeTask* n = t->next;
    if (t->GetRuntimeClass() == &classQeCameraTask) {
      delete t;
      n = QeTask::top;
    }
    t = n;
  }
}

// ---- Paths -----------------------------------------------------------------------------------

QeCameraPath::QeCameraPath(QeCamera* camera, bool holds_file) : QeCameraTask(camera, holds_file) {}

void QeCameraPath::Matrix(float out[4][4], float* eye_out, float t, float scale, bool reverse) {
  alignas(16) float e[4], a[4], rp[2] = {0.0f, 0.0f};
  // Reversed, the curve is sampled from its far end and the view is turned round below: t 0.25
  // samples 0.75, and the direction runs from the look-at to the eye.
  if (!Sample(GetT(reverse ? 1.0f - t : t), e, a, rp)) {
    // Fewer than two points: the first key, else the camera frame's origin looking along z.
    if (document && document->GetKeyNum() > 0) {
      document->GetKey(0).GetEye(e);
      document->GetKey(0).GetAt(a);
      rp[0] = a[3];
    } else {
      e[0] = e[1] = e[2] = 0.0f;
      a[0] = a[1] = 0.0f;
      a[2] = 1.0f;
    }
    e[3] = a[3] = 1.0f;
  }
  alignas(16) float we[4], wa[4];
  applyPoint(we, ref_mtx.mat, e);
  applyPoint(wa, ref_mtx.mat, a);
  for (int i = 0; i < 4; ++i) {
    we[i] *= scale;
    wa[i] *= scale;
  }
  alignas(16) float d[4];
  for (int i = 0; i < 3; ++i) d[i] = reverse ? we[i] - wa[i] : wa[i] - we[i];
  d[3] = 0.0f;
  sceVu0FMATRIX r;
  sceVu0UnitMatrix(r);
  alignas(16) const float angles[4] = {0.0f, std::atan2(-d[0], -d[2]), rp[0], 0.0f};
  sceVu0RotMatrix(r, r, angles);
  alignas(16) const float y_axis[4] = {0.0f, 1.0f, 0.0f, 1.0f};
  alignas(16) float up[4];
  sceVu0ApplyMatrix(up, r, y_axis);
  sceVu0Normalize(d, d);
  for (int i = 0; i < 4; ++i) eye_out[i] = we[i];
  sceVu0FMATRIX m;
  sceVu0CameraMatrix(m, we, d, up);
  std::memcpy(out, m, sizeof m);
}

void QeCameraPath::GetCameraMatrix(float out[4][4], float* eye_out, float t, float scale) {
  Matrix(out, eye_out, t, scale, false);
}

void QeCameraPath::GetCameraMatrixReverse(float out[4][4], float* eye_out, float t, float scale) {
  Matrix(out, eye_out, t, scale, true);
}

QeCameraPath* QeCameraPath::FromAddr(u32 addr) {
  if (addr == 0) return nullptr;
  // The address is compared with the tasks in the list and not followed, so one whose path has
  // been deleted gives null unless a new path has come to lie there.
  for (QeTask* t = QeTask::top; t; t = t->next)
    if (ee::addr(t) == addr && t->GetRuntimeClass() == &classQeCameraPath) return static_cast<QeCameraPath*>(t);
  return nullptr;
}

void QeCameraPathMatrix(unsigned int path, float t, int reverse, float m[4][4], float eye[4]) {
  QeCameraPath* p = QeCameraPath::FromAddr(path);
  if (!p) {
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) m[i][j] = i == j ? 1.0f : 0.0f;
      eye[i] = i == 3 ? 1.0f : 0.0f;
    }
    return;
  }
  if (reverse)
    p->GetCameraMatrixReverse(m, eye, t, 1.0f);
  else
    p->GetCameraMatrix(m, eye, t, 1.0f);
}

// ---- The live camera -------------------------------------------------------------------------

QeResource* livecam = nullptr;

namespace {

// Ends every schedule of the live-camera file (its own tree only: the system file's
// schedules keep running).
void stopLiveCamSchedules() {
  QeResource* file = livecam;
  if (!file->IsKindOf(&QeResourceFile::classQeResourceFile)) return;
  auto* f = static_cast<QeResourceFile*>(file);
  for (QeResource* r = f->FindResourceNextUnder(nullptr, QeResource::Scheduler, 0); r;
       r = f->FindResourceNextUnder(r, QeResource::Scheduler, 0)) {
    QeResource* m = r->GetMaster();
    if (m->IsKindOf(&QeScheduler::classQeScheduler)) static_cast<QeScheduler*>(m)->KillAll();
  }
}

}  // namespace

int StartLiveCam(char*, char* text, int) {
  if (!livecam) return 0;
  // Ending the old schedules first keeps a second start from running two at once. The flag is 0
  // while the view is switched, so a SetEye made in between does not move the controlled actor.
  stopLiveCamSchedules();
  is_moving_livecam = 0;
  VmActor::EnableUserControlCamera();
  VmControlActor::IsFirstPersonView(1);
  VmActor::DisableUserControlCamera();
  is_moving_livecam = 1;
  // "main", or the four characters after the first blank, blank-padded.
  u8 id[4] = {'m', 'a', 'i', 'n'};
  if (const char* blank = text ? std::strchr(text, ' ') : nullptr) {
    const char* s = blank + 1;
    for (int i = 0; i < 4; ++i) {
      // At the end of the text s stays where it is and blanks fill the rest: "cam op1" gives "op1
      // ".
      id[i] = *s ? static_cast<u8>(*s) : ' ';
      if (*s) ++s;
    }
  }
  QeResource* file = livecam;
  QeResource* r = file->IsKindOf(&QeResourceFile::classQeResourceFile)
                      ? static_cast<QeResourceFile*>(file)->FindResourceUnder(QeResource::Scheduler, le::load32(id))
                      : nullptr;
  if (r) r = r->GetMaster();
  if (r && r->IsKindOf(&QeScheduler::classQeScheduler)) {
    if (QeSchedulerTask* t = static_cast<QeScheduler*>(r)->Execute(0, nullptr)) t->is_loop = 1;
  }
  return 0;
}

void StopLiveCam() {
  if (!livecam) return;
  stopLiveCamSchedules();
  is_moving_livecam = 0;
  VmActor::EnableUserControlCamera();
}

u32 QeCameraMakeMapPath(QeResource* camera, QeResource* map) {
  if (!camera || !camera->IsKindOf(&QeCamera::classQeCamera)) return 0;
  // Camera and map under one root parent share a file, and the path then takes no reference;
  // otherwise, and with a null map, it holds one on the camera until it is deleted. The address 0
  // stands for no path, which QeCameraPathMatrix and QeCameraDeleteMapPath both accept.
  const bool same_file = map && camera->GetRootParent() == map->GetRootParent();
  return ee::addr(new QeCameraPath(static_cast<QeCamera*>(camera), !same_file));
}

void QeCameraDeleteMapPath(u32 path) { delete QeCameraPath::FromAddr(path); }
