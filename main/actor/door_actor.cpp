/*
 * Runs a map door by joining its door record, its region box and the schedules of the zone file. A
 * request to open or close finds a schedule by name, starts it on the door and stores its length,
 * which OnMove counts down before a single callback. Turns and slides are stored per part and
 * combined with the placements that SetDoor saved, so a pose has no effect until SetDoor has run.
 * The destructor writes the same placements back to the map.
 */
#include "main/actor/door_actor.h"

#include <cstring>

#include "console/vu0/vu0.h"
#include "main/effect/elem.h"
#include "main/effect/generater.h"
#include "main/effect/scheduler.h"
#include "main/core/mcb.h"
#include "main/core/resource.h"
#include "main/render/db.h"
#include "main/render/lu_bgalloc.h"
#include "main/render/lu_occlusion.h"
#include "main/render/lu_rid.h"
#include "main/render/view_clip.h"
#include "main/zone/zone.h"

const QeRuntimeClass VmDoorActor::classVmDoorActor = {"VmDoorActor", sizeof(VmDoorActor),
                                                      &VmControlActor::classVmControlActor};
const QeRuntimeClass* VmDoorActor::GetRuntimeClass() const { return &classVmDoorActor; }

namespace {

// The names come in pairs: the first is used when the door has a map record, the second when it
// has none.
constexpr u32 kOpenInit = QeResName("into");
constexpr u32 kOpenInitRegion = QeResName("ints");
constexpr u32 kCloseInit = QeResName("intc");
constexpr u32 kCloseInitRegion = QeResName("inte");
constexpr u32 kOpen = QeResName("open");
constexpr u32 kOpenRegion = QeResName("evst");
constexpr u32 kClose = QeResName("clos");
constexpr u32 kCloseRegion = QeResName("eved");

void copyMatrix(float dst[4][4], const float src[4][4]) { std::memcpy(dst, src, 16 * sizeof(float)); }

// The directory of that id in the zone file, or null.
QeResourceFile* zoneDirectory(u32 id) {
  QeResourceFile* z = VmZoneResFile();
  if (!z) return nullptr;
  QeResource* r = z->FindResource(QeResource::Rmp, id);
  return r && r->IsKindOf(&QeResourceFile::classQeResourceFile) ? static_cast<QeResourceFile*>(r) : nullptr;
}

QeScheduler* asScheduler(QeResource* r) {
  return r && r->IsKindOf(&QeScheduler::classQeScheduler) ? static_cast<QeScheduler*>(r) : nullptr;
}

}  // namespace

u32 VmMapPartsDirID(const LU_RectData* rect, u32 fallback) {
  if (!rect) return fallback;
  u32 id = rect->id();
  for (int i = 0; i < 4; ++i) {
    // Only capital bytes change, and none can carry into its neighbour: 'A' is 0x41 and becomes
    // 0x61, 'Z' is 0x5A and becomes 0x7A.
    const u32 c = (id >> (8 * i)) & 0xFF;
    if (c >= 'A' && c <= 'Z') id += 0x20u << (8 * i);
  }
  return id;
}

void VmSetPartPlacement(PartsData* p, const float m[4][4]) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (r == 3 || c < 3) p->setMat(r, c, m[r][c]);
}

void VmGetPartPlacement(const PartsData* p, float m[4][4]) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m[r][c] = (r == 3 || c < 3) ? p->mat(r, c) : 0.0f;
}

VmDoorActor::VmDoorActor() {
  depth = 0.0f;
  for (int i = 0; i < kPoseParts; ++i) angle[i][3] = slide[i][3] = 1.0f;
  // Every door shares the zone file as its model, so doors stand together in the list.
  SetModel(VmZoneResFile());
}

VmDoorActor::~VmDoorActor() {
  DeleteAttachments();
  if (save_buffer) {
    // The placements go back before the buffer is freed. GetModelNum must still give the count the
    // buffer was made with, so door may not change without SetDoor.
    for (int i = 0; i < GetModelNum(); ++i) SetDoorMatrix(i, save_buffer[i]);
    QeFreeMem(save_buffer);
    save_buffer = nullptr;
  }
}

PartsData* VmDoorActor::Part(int i) const {
  if (!door || i < 0 || i >= door->parts_num()) return nullptr;
  return door->part(i);
}

int VmDoorActor::GetModelNum() { return door && door->parts_num() > 0 ? door->parts_num() : 0; }

void VmDoorActor::SetDoor(u32 id) {
  door = MapManager.GetDoor(id);
  door_id = id;
  if (save_buffer) {
    QeFreeMem(save_buffer);
    save_buffer = nullptr;
  }
  if (const int n = GetModelNum(); n > 0) {
    // 64 bytes hold one matrix of sixteen floats. The buffer covers the whole record, not just
    // kPoseParts, so later parts are restored too. If the memory is refused the door still opens
    // and closes, but MakeDoorMatrix ignores poses.
    save_buffer = static_cast<float (*)[4][4]>(QeGetMem(static_cast<u32>(n) * 64u, MEM_WORK, "door"));
    if (save_buffer)
      for (int i = 0; i < n; ++i) GetDoorMatrix(i, save_buffer[i]);
  }
  rect = FindRectData(static_cast<int>(id));
  if (rect) rect->setFlag(1);
  isOpen = 0;
}

u32 VmDoorActor::GetDirID() { return VmMapPartsDirID(rect, door_id); }

int VmDoorActor::PlaySchedule(u32 name, bool under, char open) {
  QeResourceFile* dir_file = zoneDirectory(GetDirID());
  if (!dir_file) return 0;
  QeScheduler* s = asScheduler(under ? dir_file->FindResourceUnder(QeResource::Scheduler, name)
                                     : dir_file->FindResource(QeResource::Scheduler, name));
  if (!s) return 0;
  s->Execute(this, this, 0, nullptr);
  s->CalcTotalFrame();
  // A new schedule replaces the count of a running one. A callback still waiting then fires when
  // the new count runs out. When no schedule is found the old count is left as it was.
  SchTotalTime = s->GetTotalFrame();
  ActivateEntModel(open);
  return 1;
}

void VmDoorActor::InitOpenDoor(char keep) {
  // OpenDoor sets the open state and the region box itself, so the fallback returns at once.
  if (!PlaySchedule(door ? kOpenInit : kOpenInitRegion, true, 1)) {
    OpenDoor(keep);
    return;
  }
  isOpen = 1;
  if (rect && keep == 0) rect->setFlag(0);
}

void VmDoorActor::InitCloseDoor() {
  if (!PlaySchedule(door ? kCloseInit : kCloseInitRegion, true, 0)) return;
  isOpen = 0;
  if (rect) rect->setFlag(1);
}

void VmDoorActor::OpenDoor(char keep) {
  // The result is ignored on purpose of state: without a schedule the door still counts as open
  // and the box still changes, only with no movement.
  PlaySchedule(door ? kOpen : kOpenRegion, false, 1);
  // The doorway changed: the player's next step asks the map afresh.
  if (control_actor) control_actor->ExecHitCheck();
  isOpen = 1;
  if (rect && keep == 0) rect->setFlag(0);
}

void VmDoorActor::CloseDoor() {
  PlaySchedule(door ? kClose : kCloseRegion, false, 0);
  isOpen = 0;
  if (rect) rect->setFlag(1);
}

void VmDoorActor::ActivateEntModel(char open) {
  if (!door || !VmZoneResFile()) return;
  // The low byte is the first character of the name, so a directory "abcd" leads to the generator
  // "ybcd".
  const u32 id = (GetDirID() & 0xFFFFFF00u) | 'y';
  QeResource* r = VmZoneResFile()->FindResource(QeResource::Generater, id);
  if (!r || !r->IsKindOf(&QeGenerater::classQeGenerater)) return;
  QeElem* e = static_cast<QeGenerater*>(r)->childs;
  if (!e) return;
  auto* t = new LU_EntAnmTask();
  if (!t) return;
  t->life = kEntranceFrames;
  t->time = 0;
  t->flag = open;
  // The task gets a pointer to the element's own colour, not a copy, and the element as its owner.
  t->ent = &e->rgb;
  t->owner = e;
}

// ---- Part matrices ----------------------------------------------------------------------------

void VmDoorActor::SetDoorAngle(int part, float* a) {
  if (part < 0 || part >= kPoseParts) return;
  // The three angles are wrapped, and the fourth component is set to 1 whatever the caller passed.
  for (int i = 0; i < 3; ++i) angle[part][i] = VmActorWrapAngle(a[i]);
  angle[part][3] = 1.0f;
  MakeDoorMatrix(part);
}

void VmDoorActor::SetDoorSlide(int part, float* v) {
  if (part < 0 || part >= kPoseParts) return;
  for (int i = 0; i < 4; ++i) slide[part][i] = v[i];
  MakeDoorMatrix(part);
}

void VmDoorActor::MakeDoorMatrix(int part) {
  // Only parts with a pose entry and a saved placement: the pose is always the initial
  // placement after the turn and slide, never accumulated.
  if (part < 0 || part >= kPoseParts || part >= GetModelNum() || !save_buffer) return;
  alignas(16) float t[4][4];
  sceVu0UnitMatrix(t);
  sceVu0RotMatrix(t, t, angle[part]);
  // A slide of 32 moves the part by 2.0 units.
  for (int i = 0; i < 3; ++i) t[3][i] = slide[part][i] * kSlideScale;
  t[3][3] = 1.0f;
  alignas(16) float saved[4][4], out[4][4];
  copyMatrix(saved, save_buffer[part]);
  // The turn and slide apply first and the saved placement after them, so both act along the
  // part's own axes and not the map's. The saved matrix has zeros in the renderer's words, which
  // keeps them out of the product.
  sceVu0MulMatrix(out, saved, t);
  SetDoorMatrix(part, out);
}

void VmDoorActor::SetDoorMatrix(int part, float m[4][4]) {
  if (PartsData* p = Part(part)) VmSetPartPlacement(p, m);
}

void VmDoorActor::GetDoorMatrix(int part, float m[4][4]) {
  if (PartsData* p = Part(part)) VmGetPartPlacement(p, m);
}

// ---- One frame --------------------------------------------------------------------------------

int VmDoorActor::OnMove() {
  // The base class moves first; the door then copies the result into its own pos and dir, the
  // fields that GetPos and GetDir return.
  const int r = VmControlActor::OnMove();
  for (int i = 0; i < 3; ++i) pos[i] = VmControlActor::pos[i];
  pos[3] = 1.0f;
  for (int i = 0; i < 4; ++i) dir[i] = VmControlActor::dir[i];
  if (ViewVolumeClip(pos)) {
    clip_flag.set_is_clip(true);
    prev_hide_status = 1;
  } else {
    clip_flag.set_is_clip(false);
  }
  // Zero or less means nothing is being timed. With 5 frames left and a neck of 2 the count goes
  // 3, 1, -1, and the callback runs in the third frame.
  if (SchTotalTime > 0) {
    SchTotalTime -= qedb.neck;
    if (SchTotalTime <= 0) {
      void (*f)() = callback_func;
      // The pointer is cleared before the call, so a callback can set a new one without losing it
      // on return.
      callback_func = nullptr;
      if (f) f();
    }
  }
  return r;
}

int VmDoorActor::ViewVolumeClip(float* p) {
  const float min[4] = {-kClipHalf, -kClipHalf, -kClipHalf, 1.0f};
  const float max[4] = {kClipHalf, kClipHalf, kClipHalf, 1.0f};
  alignas(16) float t[4][4], m[4][4];
  sceVu0UnitMatrix(t);
  for (int i = 0; i < 3; ++i) t[3][i] = p[i];
  sceVu0MulMatrix(m, qedb.clip.mat, t);
  // The view volume is tested first, so the depth buffer is asked only about a cube that may be in
  // view. The cube is never turned, since t holds a translation alone.
  if (!LU_ClipBBox(m, min, max)) return 1;
  alignas(16) float sc[4][4];
  sceVu0MulMatrix(sc, qedb.screen.mat, qedb.camera.mat);
  sceVu0MulMatrix(m, sc, t);
  return LU_OcclusionCulling(m, min, max) ? 1 : 0;
}

// ---- Element points ---------------------------------------------------------------------------

int VmDoorActor::GetElem(int eid, float* out) {
  if (!door) return 0;
  // This id is handled before the part lookup, which would otherwise treat it as a part number.
  // Negative ids fall to part 0, like those beyond the count.
  if (eid == EID_LOOK_AT) {
    const float* p = GetPos();
    for (int i = 0; i < 4; ++i) out[i] = p[i];
    return 1;
  }
  PartsData* p = Part(eid >= 0 && eid < GetModelNum() ? eid : 0);
  if (!p) return 0;
  for (int i = 0; i < 4; ++i) out[i] = p->mat(3, i);
  return 1;
}

void VmDoorActor::GetEidMatrix(int eid, float m[4][4]) {
  if (!door) return;
  const int part = eid >= 0 && eid < GetModelNum() ? eid : 0;
  if (!Part(part)) return;
  alignas(16) float t[4][4];
  GetDoorMatrix(part, t);
  // Each axis row is brought to length 1, which removes the scale. Row 3, the translation, is left
  // as it is.
  for (int r = 0; r < 3; ++r) {
    alignas(16) float v[4] = {t[r][0], t[r][1], t[r][2], 0.0f};
    sceVu0Normalize(v, v);
    for (int c = 0; c < 3; ++c) t[r][c] = v[c];
  }
  copyMatrix(m, t);
}

// ---- Targeting and the name anchor ------------------------------------------------------------

int VmDoorActor::GetTargetableBBX(float* min, float* max, float V[4][4]) {
  if (!rect) return 0;
  alignas(16) float b[4][4], m[4][4];
  sceVu0UnitMatrix(b);
  // The corners lie at plus and minus 0.5, so these sizes are full edges: an sx of 4 reaches 2
  // units to either side. The size goes in before the turn, and the position after it so that the
  // turn cannot move it.
  b[0][0] = rect->sx();
  b[1][1] = rect->sy();
  b[2][2] = rect->sz();
  sceVu0RotMatrixY(b, b, rect->ry());
  b[3][0] = rect->x();
  b[3][1] = rect->y();
  b[3][2] = rect->z();
  b[3][3] = 1.0f;
  sceVu0MulMatrix(m, V, b);
  static constexpr float kCorner[8][3] = {{-0.5f, -0.5f, -0.5f}, {-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f},
                                          {0.5f, -0.5f, -0.5f},  {-0.5f, 0.5f, -0.5f}, {-0.5f, 0.5f, 0.5f},
                                          {0.5f, 0.5f, 0.5f},    {0.5f, 0.5f, -0.5f}};
  for (int i = 0; i < 8; ++i) {
    alignas(16) float c[4] = {kCorner[i][0], kCorner[i][1], kCorner[i][2], 1.0f};
    alignas(16) float q[4];
    sceVu0ApplyMatrix(q, m, c);
    const float w = q[3];
    // Only x, y and z are divided. The fourth component keeps w, so min[3] and max[3] receive the
    // range of w over the corners.
    for (int k = 0; k < 3; ++k) q[k] /= w;
    for (int k = 0; k < 4; ++k) {
      // The first corner fills both bounds, so whatever the caller left in min and max does not
      // matter.
      if (i == 0 || q[k] < min[k]) min[k] = q[k];
      if (i == 0 || q[k] > max[k]) max[k] = q[k];
    }
  }
  return 1;
}

int VmDoorActor::CollisionMouseCursor(float* pt, float& dist) {
  dist = pt[3];
  return 1;
}

int VmDoorActor::GetNamePos(int* scr, float& scale, u32& color) { return NameCalc(GetPos(), scr, scale, color); }

int VmDoorActor::GetArrowPos(float* out, float& scale, u32& color) {
  alignas(16) int scr[4] = {};
  const int r = NameCalc(GetPos(), scr, scale, color);
  // The shift divides by 16, so a value of 1600 from NameCalc is passed on as 100.
  qedb.Translate3Dto2D(out[2], out[3], scr[0] >> 4, scr[1] >> 4);
  // The colour that NameCalc returned is replaced, so the arrow does not take the colour of the
  // name.
  color = 0x80808080u;
  return r;
}
