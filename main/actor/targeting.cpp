// Choosing what the player acts on: the lock-on pick ahead of the own character, the step to the
// next actor left or right on screen, the mouse pick and the nearest player or non-player
// character, all over the actor list; and the distance check of trade and the target frame.
#include <cmath>

#include "main/actor/actor.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/render/db.h"
#include "main/render/math.h"
#include "main/render/vmem.h"
#include "main/ui/input_ctrl.h"

namespace {

constexpr u32 kKindPet = 0x00000001u;
constexpr u32 kKindEnemy = 0x00000010u;
constexpr u32 kKindSelf = 0x00000200u;
// Squared radius of the lock-on pick, and the left/right candidates' squared distance from
// the camera.
constexpr float kAutoRadius2 = 2500.0f;
constexpr float kSideRadius2 = 2500.0f;
// The nearest-character pick compares the distance itself with this: practically no limit.
constexpr float kNearestLimit = 2500.0f;
constexpr float kSideGap = 3600.0f;
constexpr float kScreenBest = 1.0e9f;
constexpr float kDepthFloor = 1.0f;

constexpr unsigned kSkipDeadMonster = 1u;  // the nearest-PC pick leaves the dead-monster check out
constexpr unsigned kAllowSelf = 2u;        // screen picking with kind bit 0x200

// The targetable test, its checks in order.
bool targetable(VmActor* a, u32 kinds, unsigned opts = 0) {
  if (VmAtelBuff* b = a->atel_work) {
    if ((b->ActorInfo & kinds) == 0 && !(b->NpcPetFlag && (kinds & kKindPet)) &&
        !(IsEnemy(b) && (kinds & kKindEnemy)))
      return false;
  }
  if (!(opts & kSkipDeadMonster) && a->GetMonsterFlag() == 1) {
    const s32 st = a->GetGameStatus();
    if (st == G_NOR_DEAD || st == G_BTL_DEAD) return false;
  }
  if (a == VmActor::control_actor && !(opts & kAllowSelf)) return false;
  if (a->clip_flag.is_hide()) return false;
  if (a->target_flag == 2) return false;
  if (a->GetTargetCursol()) return false;
  if (a->depth < 0.0f) return false;
  return true;
}

// The world-to-frame matrix of the controlled actor: the inverse of its yaw rotation moved to
// its position (x forward).
void controlFrame(VmActor* c, sceVu0FMATRIX out) {
  alignas(16) sceVu0FMATRIX r;
  sceVu0UnitMatrix(r);
  sceVu0RotMatrixY(r, r, c->GetDir()[1]);
  const float* p = c->GetPos();
  r[3][0] = p[0], r[3][1] = p[1], r[3][2] = p[2], r[3][3] = 1.0f;
  sceVu0InversMatrix(out, r);
}

void toFrame(const sceVu0FMATRIX m, VmActor* a, sceVu0FVECTOR q) {
  const float* p = a->GetPos();
  alignas(16) sceVu0FVECTOR w = {p[0], p[1], p[2], 1.0f};
  sceVu0ApplyMatrix(q, m, w);
}

// PC/NPC filter: 0 any, 1 player characters only, 2 non-player characters only.
enum class Who { kAny, kPC, kNPC };

// The nearest candidate ahead of the controlled actor (forward coordinate 0 counts as ahead).
// The lock-on pick compares squared distances with 2500.0; the nearest-character picks compare
// the distance itself with the same 2500.0.
VmActor* nearestAhead(u32 kinds, Who who) {
  VmActor* c = VmActor::control_actor;
  if (!c) return nullptr;
  alignas(16) sceVu0FMATRIX l;
  controlFrame(c, l);
  float best = who == Who::kAny ? kAutoRadius2 : kNearestLimit;
  VmActor* choice = nullptr;
  for (VmActor* a = VmActor::GetHead(); a; a = a->GetNext()) {
    if (who != Who::kAny) {
      const u32 no = a->atel_work ? a->atel_work->id.UniqueNo : 0;
      const bool pc = (no & 0xFF000000u) == 0;
      if (pc != (who == Who::kPC)) continue;
    }
    if (!targetable(a, kinds, who == Who::kPC ? kSkipDeadMonster : 0u)) continue;
    alignas(16) sceVu0FVECTOR q;
    toFrame(l, a, q);
    if (q[0] < 0.0f) continue;
    float d = q[0] * q[0] + q[1] * q[1] + q[2] * q[2];
    if (who != Who::kAny) d = LU_Sqrt(d);
    if (d < best) best = d, choice = a;
  }
  return choice;
}

// The horizontal screen offset of an actor's camera-space point p.
float screenX(const sceVu0FVECTOR p) {
  float z = std::fabs(p[2]);
  if (z < kDepthFloor) z = kDepthFloor;
  return p[0] * qedb.scrz / z;
}

VmActor* sidePick(VmActor* cur, u32 kinds, bool left) {
  if (!cur) return nullptr;
  alignas(16) sceVu0FVECTOR p0;
  toFrame(qedb.camera.mat, cur, p0);
  const float x0 = screenX(p0);
  float best = kSideGap;
  VmActor* choice = nullptr;
  for (VmActor* a = VmActor::GetHead(); a; a = a->GetNext()) {
    if (a == cur || !targetable(a, kinds)) continue;
    alignas(16) sceVu0FVECTOR p;
    toFrame(qedb.camera.mat, a, p);
    if (!(p[0] * p[0] + p[1] * p[1] + p[2] * p[2] < kSideRadius2)) continue;
    const float x = screenX(p);
    float gap;
    if (left) {
      if (!(x < x0)) continue;
      gap = x0 - x;
    } else {
      if (!(x > x0)) continue;
      gap = x - x0;
    }
    if (gap < best) best = gap, choice = a;
  }
  return choice;
}

}  // namespace

VmActor* VmActor::GetTargetAuto(u32 kinds) { return nearestAhead(kinds, Who::kAny); }
VmActor* VmActor::GetTargetNearestPC(u32 kinds) { return nearestAhead(kinds, Who::kPC); }
VmActor* VmActor::GetTargetNearestNPC(u32 kinds) { return nearestAhead(kinds, Who::kNPC); }
VmActor* VmActor::GetTargetLeft(VmActor* cur, u32 kinds) { return sidePick(cur, kinds, true); }
VmActor* VmActor::GetTargetRight(VmActor* cur, u32 kinds) { return sidePick(cur, kinds, false); }

VmActor* VmActor::GetTargetScreen(float* pt, u32 kinds) {
  if (!pt) return nullptr;
  const float w = static_cast<float>(QeVMem::frame_0.w);
  const float h = static_cast<float>(QeVMem::frame_0.h);
  const float sx = std::trunc(2048.0f + 0.5f * pt[0] * w);
  const float sy = std::trunc(2048.0f + 0.5f * pt[1] * h);
  MATRIX v = qedb.screen * qedb.camera;
  float best = kScreenBest;
  VmActor* choice = nullptr;
  const unsigned opts = (kinds & kKindSelf) ? kAllowSelf : 0u;
  for (VmActor* a = GetHead(); a; a = a->GetNext()) {
    if (!targetable(a, kinds, opts)) continue;
    alignas(16) float mn[4] = {}, mx[4] = {};
    if (!a->GetTargetableBBX(mn, mx, v.mat)) continue;
    if (!(mn[0] <= sx && sx <= mx[0] && mn[1] <= sy && sy <= mx[1])) continue;
    if (best <= mn[3] || mn[3] <= 0.0f) continue;
    // The cursor with the box's nearest depth as its fourth value, which some actors read as
    // the distance to beat.
    alignas(16) float s[4] = {sx, sy, 0.0f, mn[3]};
    float t = 0.0f;
    if (a->CollisionMouseCursor(s, t) == 1 && t < best) best = t, choice = a;
  }
  return choice;
}

int VmActor::CheckTargetDistance(VmActor* a, VmActor* b, float limit) {
  if (!a || !b) return 0;
  const float dx = a->pos[0] - b->pos[0];
  const float dy = a->pos[1] - b->pos[1];
  const float dz = a->pos[2] - b->pos[2];
  if (dx * dx + dy * dy + dz * dz <= limit) return b->target_flag == 2 ? 0 : 1;
  return 0;
}
