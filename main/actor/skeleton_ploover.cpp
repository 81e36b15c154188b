// The skeleton actor's mount and fishing rod: the rider's (or angler's) step drives its
// sub-actor, which takes the rider's drawn position and facing, plays the same motions in step
// and, for a mount, stands on the rider's ground. The riding own character also keeps the
// mount's head out of walls. docs/actors.md "Mounts and fishing rods".
#include "console/vu0/vu0.h"
#include "main/actor/skeleton_actor.h"
#include "main/motion/pa_object.h"
#include "main/render/lu_bgalloc.h"
#include "main/render/lu_vect_collision.h"

namespace {

// The mount's head probe in its model space (x forward, y down): the segment from the centre
// point to the head point must not cross the map.
constexpr float kHeadPoint[4] = {1.1f, -1.0f, 0.0f, 1.0f};
constexpr float kCentrePoint[4] = {0.8f, -1.0f, 0.0f, 1.0f};

void copy4(float* d, const float* s) {
  for (int i = 0; i < 4; ++i) d[i] = s[i];
}

// The sub-actor of `a` as a skeleton actor (the only kind the constructors link), or null.
VmSkeletonActor* linkedSkeleton(VmSkeletonActor* a) {
  VmActor* s = a->link_actor;
  if (!s || !s->IsKindOf(&VmSkeletonActor::classVmSkeletonActor)) return nullptr;
  return static_cast<VmSkeletonActor*>(s);
}

// Position, facing and motion frames of `rider` onto `s`.
void followRider(VmSkeletonActor* rider, VmSkeletonActor* s) {
  s->VmControlActor::SetPos(rider->pos);
  copy4(s->VmActor::pos, rider->pos);
  copy4(s->VmAtelActor::pos, rider->pos);
  copy4(s->VmCollisionActor::pos, rider->pos);
  copy4(s->pos, rider->pos);
  s->pos[3] = 1.0f;

  // Facing: the drawn one stays while a schedule locks it.
  s->VmActor::SetDir(rider->dir);
  for (int i = 0; i < 3; ++i) s->VmControlActor::dir[i] = VmActorWrapAngle(rider->dir[i]);
  s->VmControlActor::dir[3] = rider->dir[3];
  s->SetDir(rider->dir);

  // Motion frames: the newest motion of each layer that both have.
  if (!rider->obj || !s->obj) return;
  for (int l = 0; l < PaMotionMan::kLayers; ++l) {
    PaQue* rq = rider->obj->motionMan.motionQueList[l].GetTail();
    PaQue* sq = s->obj->motionMan.motionQueList[l].GetTail();
    if (!rq || !sq || !sq->IsKindOf(&PaMotionQue::classPaMotionQue)) continue;
    static_cast<PaMotionQue*>(sq)->frame = rq->GetFrame();
  }
}

}  // namespace

void VmSkeletonActor::PlooverProc(float*) {
  VmSkeletonActor* s = linkedSkeleton(this);
  if (!s) return;
  followRider(this, s);
  // The mount stands on the rider's ground.
  s->ground_material = ground_material;
  s->SetGroundNormal(ground_normal);
  s->water_height = water_height;
  s->SetIndoorFlag(indoor_flag);
  s->ground_height = ground_height;
  for (int i = 0; i < 4; ++i) s->current_plight[i] = current_plight[i];
  s->current_area_id = current_area_id;
  s->IsTouch = static_cast<char>(IsTouchDown());
}

void VmSkeletonActor::FishingProc() {
  if (VmSkeletonActor* s = linkedSkeleton(this)) followRider(this, s);
}

// 0 when the riding own character was pushed back from a wall, 1 otherwise.
char VmSkeletonActor::PlooverCollision() {
  if (GetGameStatus() != G_NOR_PLOOVER) return 1;
  sceVu0FMATRIX m;
  sceVu0UnitMatrix(m);
  alignas(16) const sceVu0FVECTOR rot = {dir[0], dir[1], dir[2], 0.0f};
  sceVu0RotMatrix(m, m, rot);
  alignas(16) const sceVu0FVECTOR t = {pos[0], pos[1], pos[2], 0.0f};
  sceVu0TransMatrix(m, m, t);
  alignas(16) sceVu0FVECTOR head, centre;
  sceVu0ApplyMatrix(head, m, kHeadPoint);
  sceVu0ApplyMatrix(centre, m, kCentrePoint);
  // Without a map there is nothing to meet.
  if (MapManager.map_num <= 0 || !LU_LineCollision(centre, head, 1, 0, 0)) return 1;
  alignas(16) sceVu0FVECTOR c, far;
  LU_GetCrossedPosition(c, far);
  pos[0] += c[0] - head[0];
  pos[2] += c[2] - head[2];
  return 0;
}
