#include "main/actor/model_actor.h"

#include "console/vu0/vu0.h"
#include "main/render/lu_collision.h"
#include "main/windows/windows.h"

const QeRuntimeClass VmModelActor::classVmModelActor = {"VmModelActor", sizeof(VmModelActor),
                                                        &VmActor::classVmActor};
const QeRuntimeClass* VmModelActor::GetRuntimeClass() const { return &classVmModelActor; }

void VmModelActor::CollisionDetect(const float* A, const float M[4][4], const float* E) {
  if (pos[1] < -0.1f) return;  // more than 0.1 above the floor level
  sceVu0FMATRIX R;
  sceVu0UnitMatrix(R);
  R[0][0] = 16.0f * xsize;
  R[1][1] = 16.0f * (1.0f + ysize);
  R[2][2] = 16.0f * zsize;
  alignas(16) sceVu0FVECTOR rot = {GetDir()[0], GetDir()[1], GetDir()[2], 0.0f};
  sceVu0RotMatrix(R, R, rot);
  const float* p = GetPos();
  alignas(16) const sceVu0FVECTOR t = {p[0], p[1], p[2], 0.0f};
  sceVu0TransMatrix(R, R, t);
  R[3][1] -= 0.5f * (1.0f + ysize);  // the box stands on the position
  LU_CollideBox(R, A, M, E);
}

void VmModelActor::RoomCollision(const float* A, const float M[4][4], const float* E) {
  if (!g_pRoMyroom || g_pRoMyroom->IsRent()) return;
  for (VmActor* a = VmActor::GetHead(); a; a = a->GetNext())
    if (a->IsKindOf(&classVmModelActor)) static_cast<VmModelActor*>(a)->CollisionDetect(A, M, E);
}
