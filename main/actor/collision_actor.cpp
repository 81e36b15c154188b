/*
 * Turns the control layer's proposed position into the actor's resolved one once per frame, then
 * publishes it to the base actor. OnMove runs the control step first, picks no query, a cached one
 * or a full one, refreshes the ground data, and lets a lift override the result last. The touch
 * flag carries over between frames: it stops the fall and lets a standing actor skip the query.
 */
#include "main/actor/collision_actor.h"

#include <cstring>

#include "console/vu0/vu0.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/core/util.h"
#include "main/render/db.h"
#include "main/render/lu_collision.h"
#include "main/render/lu_rid.h"
#include "main/render/lu_vect_collision.h"
#include "main/render/math.h"

const QeRuntimeClass VmCollisionActor::classVmCollisionActor = {"VmCollisionActor", sizeof(VmCollisionActor),
                                                                &VmControlActor::classVmControlActor};
const QeRuntimeClass* VmCollisionActor::GetRuntimeClass() const { return &classVmCollisionActor; }

VmCollisionActor::VmCollisionActor() {
  // The first proposal never matches the cache; the resets of a zone's actors fall on
  // different frames.
  last_hit_chk_pos[0] = 1000000000.0f;
  hit_check_count = qe::rand() % kHitCheckInterval;
}

VmCollisionActor::~VmCollisionActor() = default;

// With the touch flag clear, OnMove cannot take its standstill shortcut; the cached key is kept.
void VmCollisionActor::ExecHitCheck() { IsTouch = 0; }

namespace {

void copy4(float* dst, const float* src) { std::memcpy(dst, src, 4 * sizeof(float)); }

}  // namespace

int VmCollisionActor::OnMove() {
  const int result = VmControlActor::OnMove();
  const s32 ticks = qedb.neck;
  const bool own = AmIControlActor() != 0;

  hit_check_count -= ticks;
  // Clearing the touch flag as well as the key makes even a motionless actor query the map again.
  if (hit_check_count < 0 && !own) {
    IsTouch = 0;
    const float origin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    copy4(last_hit_chk_pos, origin);
    hit_check_count = kHitCheckInterval;
  }

  alignas(16) float proposal[4];
  copy4(proposal, VmControlActor::pos);
  bool near = true, enabled = true, restore = false;

  const QeCameraManager* cam = qedb.camera_man ? qedb.camera_man : &master_camera;
  const float d[3] = {proposal[0] - cam->eye.x, proposal[1] - cam->eye.y, proposal[2] - cam->eye.z};
  // The limit is 100 units: an offset of (60, 0, 80) gives exactly 10000 and still counts as near.
  if (d[0] * d[0] + d[1] * d[1] + d[2] * d[2] > kNearDistance2) near = false;
  if (IsPloover() || IsFishingRod()) near = false;

  if (const VmAtelBuff* b = atel_work)
    if (b->groundflag || b->eventgroundflag || b->HackmoveFlag) enabled = false;

  // Uses last frame's touch, so it must run before the queries below overwrite the flag.
  if (IsTouchDown()) v_velocity = 0.0f;

  const float moved = LU_VectorLen(proposal, pos);
  alignas(16) float old[4];
  copy4(old, pos);

  if (!near) {
    copy4(pos, proposal);
  } else if (!(IsTouch && moved <= 0.01f)) {
    const bool full = own || is_blowback;
    if (full) {
      IsTouch = static_cast<char>(LU_CharaCollision(proposal, pos));
    } else if (!LU_VectorCmp(proposal, last_hit_chk_pos)) {
      copy4(last_hit_chk_pos, proposal);
      IsTouch = static_cast<char>(LU_CharaCollisionFast(proposal, pos, 1));
      copy4(last_hit_chk_result, pos);
    } else {
      // A cache hit also sets restore, which skips the ground refresh and, off a lift, can put the
      // old position back.
      copy4(pos, last_hit_chk_result);
      restore = true;
    }

    if (own) {
      // One tick adds about 0.041, so the cap of 1.0 is reached after 25 ticks; the second query
      // then decides the touch flag.
      v_velocity += static_cast<float>(ticks) * kGravity;
      if (v_velocity > kMaxFallSpeed) v_velocity = kMaxFallSpeed;
      alignas(16) float probe[4];
      copy4(probe, pos);
      probe[1] += v_velocity;
      IsTouch = static_cast<char>(LU_CharaCollision(probe, pos));
    }
    // While a script flag holds the actor, its proposal replaces the collision result, but the
    // ground data is still refreshed.
    if (!enabled) copy4(pos, proposal);
    // Only the return value matters here; the snapped point in scratch is dropped.
    if (full) {
      alignas(16) float scratch[4];
      if (!LU_CharaCollisionFast(pos, scratch, 0)) restore = true;
    }
    if (!restore) {
      int material = 0;
      alignas(16) float normal[4];
      LU_GetGroundStatus(&material, normal);
      // Walls and very steep faces keep the previous normal.
      if (normal[1] > 0.3f || normal[1] < -0.3f) SetGroundNormal(normal);
      ground_material = material;
      water_height = GetCurrentWaterHeight();
      SetIndoorFlag(static_cast<char>(GetCurrentPlace() & 1));
      ground_height = GetCurrentGroundHeight();
      if (IsBlendNormal()) CorrectNormal();
      current_area_id = GetCurrentAreaID();
      std::memcpy(current_plight, GetCurrentPlight(), sizeof current_plight);
    }
  }

  // Tested for far and motionless actors too, and after the ground refresh, so the lift's height,
  // normal and material win.
  if (const LU_RectData* lift = LiftRectHitCk(proposal, pos)) {
    pos[1] = lift->lift_current_height();
    alignas(16) float up[4] = {0.0f, -1.0f, 0.0f, 0.0f};
    SetGroundNormal(up);
    // The material is bits 4 to 7: a flag of 0x35 gives 3.
    ground_material = static_cast<s32>((lift->arrow_flag() >> 4) & 15);
    is_on_lift = 1;
  } else {
    is_on_lift = 0;
    // Off an edge with no ground within reach: the move is refused, unless a GM jump runs.
    if (enabled && DebugJumpCount <= 0 && restore) copy4(pos, old);
  }

  // During an approach or back jump the result stays in this layer's pos.
  if (!is_approach && !is_backjump) {
    copy4(VmActor::pos, pos);
    SetPos(pos);
  }

  // w must be 1 for the matrix to apply its translation.
  pos[3] = 1.0f;
  alignas(16) float view[4];
  sceVu0ApplyMatrix(view, qedb.camera.mat, pos);
  SetDepth(view[2]);
  return result;
}

void VmCollisionActor::CorrectNormal() {
  alignas(16) float rh[4] = {}, lh[4] = {}, rf[4] = {}, lf[4] = {};
  GetElem(EID_R_HAND, rh);
  GetElem(EID_L_HAND, lh);
  GetElem(EID_R_FOOT, rf);
  GetElem(EID_L_FOOT, lf);
  alignas(16) float hands[4], feet[4];
  for (int i = 0; i < 4; ++i) {
    hands[i] = (rh[i] + lh[i]) * 0.5f;
    feet[i] = (rf[i] + lf[i]) * 0.5f;
  }
  alignas(16) float a[4], b[4];
  if (!LU_CharaCollisionFast(hands, a, 1)) return;
  if (!LU_CharaCollisionFast(feet, b, 1)) return;
  // Points on one vertical line would give a zero cross product, which cannot be normalized.
  if (a[0] == b[0] && a[2] == b[2]) return;
  alignas(16) float dv[4] = {b[0] - a[0], b[1] - a[1], b[2] - a[2], b[3] - a[3]};
  alignas(16) const float down[4] = {0.0f, -1.0f, 0.0f, 1.0f};
  alignas(16) float s[4], n[4];
  sceVu0OuterProduct(s, dv, down);
  // Perpendicular to both the slope line and its sideways vector: dv (0, -1, 1) gives s (1, 0, 0)
  // and n (0, 1, 1), which ends as about (0, -0.71, -0.71) after the flip to point up.
  sceVu0OuterProduct(n, dv, s);
  sceVu0Normalize(n, n);
  if (n[1] > 0.0f) {
    n[0] = -n[0];
    n[1] = -n[1];
    n[2] = -n[2];
  }
  n[3] = 1.0f;
  SetGroundNormal(n);
}
