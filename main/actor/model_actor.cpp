#include "main/actor/model_actor.h"

#include <cstring>

#include "console/vu0/vu0.h"
#include "main/render/lu_collision.h"
#include "main/render/lu_vect_collision.h"
#include "main/render/lu_stream.h"
#include "main/render/lu_vum.h"
#include "main/windows/windows.h"

const QeRuntimeClass VmModelActor::classVmModelActor = {"VmModelActor", sizeof(VmModelActor),
                                                        &VmActor::classVmActor};
const QeRuntimeClass* VmModelActor::GetRuntimeClass() const { return &classVmModelActor; }

namespace {
// The actor's box: the collision model scaled by its sizes, turned by its direction, standing
// on its position.
void boxMatrix(VmModelActor& a, float R[4][4]) {
  sceVu0UnitMatrix(R);
  R[0][0] = 16.0f * a.xsize;
  R[1][1] = 16.0f * (1.0f + a.ysize);
  R[2][2] = 16.0f * a.zsize;
  alignas(16) sceVu0FVECTOR rot = {a.GetDir()[0], a.GetDir()[1], a.GetDir()[2], 0.0f};
  sceVu0RotMatrix(R, R, rot);
  const float* p = a.GetPos();
  alignas(16) const sceVu0FVECTOR t = {p[0], p[1], p[2], 0.0f};
  sceVu0TransMatrix(R, R, t);
  R[3][1] -= 0.5f * (1.0f + a.ysize);
}
}  // namespace

void VmModelActor::DrawCollision() {
  if (pos[1] < -0.1f || !CollisionModel) return;
  sceVu0FMATRIX R;
  boxMatrix(*this, R);
  for (u32 i = 0, n = CollisionModel->GroupNum(LU_Vum::kOpaque); i < n; ++i)
    if (u8* g = CollisionModel->GroupBlock(LU_Vum::kOpaque, i)) dbg_draw(g + kGroupHeadBytes, R, 0, 5, 1);
}

void VmModelActor::RoomDraw() {
  if (!g_pRoMyroom || g_pRoMyroom->IsRent()) return;
  for (VmActor* a = VmActor::GetHead(); a; a = a->GetNext())
    if (a->IsKindOf(&classVmModelActor)) static_cast<VmModelActor*>(a)->DrawCollision();
}

void VmModelActor::CollisionDetect(const float* A, const float M[4][4], const float* E) {
  if (pos[1] < -0.1f) return;  // more than 0.1 above the floor level
  sceVu0FMATRIX R;
  boxMatrix(*this, R);
  LU_CollideBox(R, A, M, E);
}

void VmModelActor::CollisionDetectLineVu(const float C[4][4], float len) {
  std::memset(current_pl, 0, sizeof current_pl);
  LU_Vum* mesh = mdl ? LU_MeshOf(mdl) : nullptr;
  if (!mesh) return;  // no master: no part in the query
  sceVu0FMATRIX W;
  sceVu0UnitMatrix(W);
  W[0][0] = W[1][1] = W[2][2] = 16.0f;
  alignas(16) sceVu0FVECTOR rot = {GetDir()[0], GetDir()[1], GetDir()[2], 0.0f};
  sceVu0RotMatrix(W, W, rot);
  const float* p = GetPos();
  alignas(16) const sceVu0FVECTOR t = {p[0], p[1], p[2], 0.0f};
  sceVu0TransMatrix(W, W, t);
  LU_QueueMeshLine(mesh, 0, W, C, len, 1.0f, false);
}

void VmModelActor::RoomCollisionLine(const float C[4][4], float len) {
  if (!g_pRoMyroom || g_pRoMyroom->IsRent()) return;
  for (VmActor* a = VmActor::GetHead(); a; a = a->GetNext())
    if (a->IsKindOf(&classVmModelActor)) static_cast<VmModelActor*>(a)->CollisionDetectLineVu(C, len);
}

void VmModelActor::RoomCollision(const float* A, const float M[4][4], const float* E) {
  if (!g_pRoMyroom || g_pRoMyroom->IsRent()) return;
  for (VmActor* a = VmActor::GetHead(); a; a = a->GetNext())
    if (a->IsKindOf(&classVmModelActor)) static_cast<VmModelActor*>(a)->CollisionDetect(A, M, E);
}
