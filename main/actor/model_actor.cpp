/*
 * Shows a rigid mesh as an actor: it picks the mesh from a resource, follows the control layer's
 * position and heading, draws, and takes part in the collision of the player's room. The
 * constructors choose mdl and hold the file; OnMove then refreshes pos, dir and the translucency
 * flag, and OnDraw and the collision methods read them through GetPos and GetDir. Drawing goes
 * through a replaceable table of calls, g_passes. The static Room methods walk the actor list and
 * do nothing unless the player's own room is in use.
 */
#include "main/actor/model_actor.h"

#include <climits>
#include <cstring>

#include "console/vu0/vu0.h"
#include "main/actor/actor_util.h"
#include "main/core/diag.h"
#include "main/effect/scheduler.h"
#include "main/render/chain.h"
#include "main/render/db.h"
#include "main/render/lu_collision.h"
#include "main/render/lu_frame.h"
#include "main/render/lu_stream.h"
#include "main/render/lu_vect_collision.h"
#include "main/render/lu_vum.h"
#include "main/render/vmem.h"
#include "main/ui/window_hooks.h"

const QeRuntimeClass VmModelActor::classVmModelActor = {"VmModelActor", sizeof(VmModelActor),
                                                        &VmControlActor::classVmControlActor};
const QeRuntimeClass* VmModelActor::GetRuntimeClass() const { return &classVmModelActor; }

const char kShipJoinMessage[] =
    "\x8F\x4D\x82\xCC\x93\x72\x92\x86\x8D\xC4\x90\xB6\x8A\x4A\x8E\x6E"
    "[%d]"
    "\x83\x74\x83\x8C\x81\x5B\x83\x80\x94\xF2\x82\xCE\x82\xB5\x82\xC4\x8D\xC4\x90\xB6"
    "\n";

// ---- The renderer's calls -------------------------------------------------------------------

namespace {

// The pass table holds plain function pointers, so these two wrappers turn member calls into free
// functions.
void sendChain() { chain_top.Send(dmaVif1); }
void meshDraw(LU_Vum* mesh, const float mat[4][4], u32 col, u64 word, float w_offset, u32 flag, u32 env_id,
              u32 light_id) {
  mesh->ActorDraw(mat, col, word, w_offset, flag, env_id, light_id);
}

const VmModelDrawPasses kRenderer = {
    QeVMem::Clear, LU_AddAlphaDrawFrameBuffer2, LU_DrawAccumlationBuff, sendChain, LU_WaitPath, meshDraw,
};
// The working copy that OnDraw calls through; kRenderer stays constant, so the original calls can
// be put back after a replacement.
VmModelDrawPasses g_passes = kRenderer;

constexpr const char* kSource = "model_actor.cpp";

// The mesh a model file (or resource) shows: "fune", else "_fun".
QeResource* namedMesh(QeResource* res) {
  // Null is accepted, so a constructor can pass on the result of a failed load and simply end up
  // without a mesh.
  if (!res) return nullptr;
  for (u32 id : {QeResName("fune"), QeResName("_fun")}) {
    QeResource* m = res->GetType() == QeResource::Rmp
                        ? static_cast<QeResourceFile*>(res)->FindResourceUnder(QeResource::Vum, id)
                        : res->FindResource(QeResource::Vum, id);
    if (m) return m;
  }
  return nullptr;
}

bool isResourceFile(QeResource* res) {
  // Both the type and the runtime class must match before callers cast to QeResourceFile and touch
  // its reference count.
  return res && res->GetType() == QeResource::Rmp && res->IsKindOf(&QeResourceFile::classQeResourceFile);
}

QeSchedulerTask* taskOf(QeAttachments* a) {
  QeObject* o = a->GetQeObject();
  if (!o || !o->IsKindOf(&QeSchedulerTask::classQeSchedulerTask)) return nullptr;
  return static_cast<QeSchedulerTask*>(static_cast<QeTask*>(o));
}

void copy4(float* d, const float* s) {
  for (int i = 0; i < 4; ++i) d[i] = s[i];
}

}  // namespace

VmModelDrawPasses& VmGetModelDrawPasses() { return g_passes; }
const VmModelDrawPasses& VmRendererModelDrawPasses() { return kRenderer; }

// ---- Construction ---------------------------------------------------------------------------

VmModelActor::VmModelActor(int model, VmAtelBuff* buf) {
  is_firstmove = 0;
  // Model 2 is file 30986. The largest number accepted is 2147452663, whose file number is exactly
  // INT_MAX.
  atel_work = buf;
  // A negative number, or one whose file number would overflow, names no file.
  if (model >= 0 && model <= INT_MAX - kShipFileBase) {
    if (QeResourceFile* f = QeResourceFile::ReferenceLoad(model + kShipFileBase, nullptr)) {
      file = f;
      owns_file_ = true;
    }
  }
  mdl = namedMesh(file);
  SetModel(file);
  const float origin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  copy4(VmActor::pos, origin);
  color = kModelNeutralColor;
}

VmModelActor::VmModelActor(QeResource* res) {
  file = res;
  // Only a resource file gets a reference. Another kind of resource is merely pointed at, so it
  // has to outlive the actor's use of it.
  if (isResourceFile(res)) {
    static_cast<QeResourceFile*>(res)->AddRef(1);
    owns_file_ = true;
  }
  mdl = namedMesh(res);
  if (!mdl && isResourceFile(res)) {
    auto* f = static_cast<QeResourceFile*>(res);
    // A mesh directly in the file, else one in any of its directories.
    for (QeResource* m = f->FindResourceUnder(QeResource::Vum, 0); m;
         m = f->FindResourceNextUnder(m, QeResource::Vum, 0)) {
      if (m->GetParent() == f) {
        mdl = m;
        break;
      }
    }
    if (!mdl) mdl = f->FindResourceUnder(QeResource::Vum, 0);
    if (mdl) {
      const float origin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
      copy4(VmActor::pos, origin);
      copy4(targetpos, origin);
    }
  }
  color = kModelNeutralColor;
  SetModel(res);
}

VmModelActor::~VmModelActor() {
  // Gives back the reference a constructor took. mdl points into the same resource, so it is
  // cleared along with file.
  if (owns_file_ && file) static_cast<QeResourceFile*>(file)->Release();
  file = nullptr;
  mdl = nullptr;
}

// Clearing is_firstmove makes the next OnMove take the heading at once instead of easing into it.
// The actor also moves to the end of its list. file and mdl are not changed here, so OnDraw goes
// on drawing the mesh the constructor chose.
void VmModelActor::SetModel(QeResource* res) {
  is_firstmove = 0;
  VmActor::SetModel(res);
  if (isResourceFile(res)) StartGeneraters(static_cast<QeResourceFile*>(res));
  Unlink();
  LinkTail();
}

// A mesh named "_fun" does not count as a ship here: it turns at once and is drawn without the
// texture clear.
bool VmModelActor::IsShipMesh() const {
  if (!mdl) return false;
  const u32 id = mdl->GetId();
  return id == QeResName("ship") || id == QeResName("fune");
}

// ---- Ship routes ------------------------------------------------------------------------------

void VmModelActor::SetShipAction(u32 start, u32 now, u32 schedule) {
  // The running route ends; the chain changes with each removal, so the scan starts over.
  for (QeAttachments* a = attached_caster; a;) {
    QeSchedulerTask* t = taskOf(a);
    if (t && t->is_ship_scheduler) {
      delete t;
      a = attached_caster;
      continue;
    }
    a = a->next_attach_caster;
  }
  // These checks come after the removal above, so a call with an unknown schedule still ends the
  // running route.
  if (!GetModelFile()) return;
  QeResource* r = ActorFindResource(QeResource::Scheduler, schedule);
  if (!r || !r->IsKindOf(&QeScheduler::classQeScheduler)) return;
  auto* sch = static_cast<QeScheduler*>(r);
  // Signed 64-bit arithmetic keeps a start later than now negative instead of wrapping to a huge
  // count: start 1000 and now 900 give -100, which becomes 0 below. 599 frames also become 0,
  // while 600 joins the route 600 frames in.
  s64 elapsed = static_cast<s64>(now) - static_cast<s64>(start);
  if (elapsed < static_cast<s64>(kShipJoinFrames)) elapsed = 0;
  if (elapsed > INT_MAX) elapsed = INT_MAX;
  QeSchedulerTask* task = nullptr;
  if (elapsed > 0) {
    task = sch->OffsetExecute(this, static_cast<int>(elapsed));
    LogPrintf(kShipJoinMessage, static_cast<int>(elapsed));
  } else {
    task = sch->Execute(this, this, 0, nullptr);
  }
  // The mark is what lets the next SetShipAction find this task among the actor's attachments and
  // end it.
  if (task) task->is_ship_scheduler = 1;
}

void VmModelActor::SetTargetPos(float* p) { copy4(targetpos, p); }

// ---- Queries ----------------------------------------------------------------------------------

int VmModelActor::GetElem(int, float* out) {
  copy4(out, GetPos());
  return 0;
}

void VmModelActor::GetEidMatrix(int, float m[4][4]) {
  const float* d = GetDir();
  alignas(16) sceVu0FMATRIX r;
  sceVu0UnitMatrix(r);
  sceVu0RotMatrixZ(r, r, d[2]);
  sceVu0RotMatrixY(r, r, d[1]);
  sceVu0RotMatrixX(r, r, d[0]);
  const float* p = GetPos();
  // One loop fills both parts: row i of the rotation, and component i of the translation in row 3.
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 4; ++j) m[i][j] = r[i][j];
    m[3][i] = p[i];
  }
  m[3][3] = 1.0f;
}

int VmModelActor::GetArrowPos(float* out, float& size, u32& colour) {
  alignas(16) float p[4];
  const float* at = GetPos();
  // The arrow points at the actor's position plus the targetpos offset, which is not turned with
  // the actor.
  for (int i = 0; i < 3; ++i) p[i] = at[i] + targetpos[i];
  p[3] = 1.0f;
  alignas(16) int iv[4] = {};
  const int r = NameCalc(p, iv, size, colour);
  // The screen position is divided by 16 first, so 5120 is passed on as 320. Only out[2] and
  // out[3] are written; out[0] and out[1] keep the caller's values.
  qedb.Translate3Dto2D(out[2], out[3], iv[0] / 16, iv[1] / 16);
  colour = kModelNeutralColor;
  return r;
}

int VmModelActor::CollisionMouseCursor(float* ray, float& dist) {
  dist = ray[3];
  return 1;
}

// ---- One frame --------------------------------------------------------------------------------

int VmModelActor::OnMove() {
  const int result = VmControlActor::OnMove();
  // Unqualified pos and dir are this class's drawing values and hide the base class's members of
  // the same names.
  copy4(pos, VmControlActor::pos);
  pos[3] = 1.0f;
  // The first move after construction or SetModel copies the heading, so a ship does not swing
  // round from angle 0 when it appears.
  if (!is_firstmove || !IsShipMesh()) {
    copy4(dir, VmControlActor::dir);
  } else {
    // A ship turns an eighth of the way to its heading each frame period.
    for (s32 n = 0; n < qedb.neck; ++n) {
      // With 0.8 left to turn, one step leaves 0.7 and a second 0.6125. The y difference is
      // wrapped before scaling: going from 3.0 to -3.0 would otherwise use -6.0 and swing the long
      // way round.
      float d[3];
      for (int i = 0; i < 3; ++i) d[i] = VmControlActor::dir[i] - dir[i];
      d[1] = VmActorWrapAngle(d[1]);
      for (int i = 0; i < 3; ++i) dir[i] = VmActorWrapAngle(dir[i] + d[i] * 0.125f);
    }
  }
  is_firstmove = 1;
  // Off line, and with neither is_approach nor is_backjump set, the drawing position is also
  // written back to the base class.
  if (!vmactor::onLine() && !is_approach && !is_backjump) {
    copy4(VmActor::pos, pos);
    SetPos(pos);
  }
  // Alpha 0x80 is fully opaque, so the neutral colour gives 0 and an alpha of 0x40 gives 1. OnDraw
  // reads this flag, so a colour set after OnMove changes the choice of pass one move later.
  is_enable_sort_draw = (color >> 24) < 0x80 ? 1 : 0;
  return result;
}

void VmModelActor::OnDraw() {
  LU_Vum* mesh = mdl ? LU_MeshOf(mdl) : nullptr;  // a clone draws its master's mesh
  if (!mesh) return;
  VmModelDrawPasses& p = g_passes;
  if (IsShipMesh()) p.vmem_clear();
  const bool translucent = is_enable_sort_draw != 0;
  // A translucent actor takes three steps: the pre-pass, the mesh, then the blend-back. Each is
  // waited for before the next, since chain_top is cleared and built again for the last.
  if (translucent) {
    chain_top.Clear();
    p.add_alpha_draw_frame_buffer2();
    p.send_chain();
    p.wait_path(kSource, __LINE__);
  }
  alignas(16) sceVu0FMATRIX model, view;
  GetEidMatrix(0, model);
  sceVu0MulMatrix(view, qedb.camera.mat, model);
  // The mesh itself is drawn with alpha 0x80. The actor's own alpha is applied once, in the
  // blend-back, where 0x40 becomes 64 / 128 = 0.5.
  const u32 colour = (color & 0x00FFFFFFu) | 0x80000000u;
  const u64 word = u64{0x80} << 32 | 100u;
  const u32 flags = 0x51000u | (mesh->DoesAlphaTest() ? 0x40000000u : 0u);
  p.actor_draw(mesh, view, colour, word, 0.0f, flags, 0, QeResName("l_01"));
  p.wait_path(kSource, __LINE__);
  if (translucent) {
    chain_top.Clear();
    p.draw_accumulation(static_cast<float>(color >> 24) / 128.0f);
    p.send_chain();
    p.wait_path(kSource, __LINE__);
  }
}

// ---- The room's collision ---------------------------------------------------------------------

namespace {
// The actor's box: the collision model scaled by its sizes, turned by its direction, standing
// on its position.
void boxMatrix(VmModelActor& a, float R[4][4]) {
  // The sizes go in before the rotation, so they stretch the box along its own axes. Height uses 1
  // + ysize, so a ysize of 0 still gives a box. Up is negative y: with ysize 1 the y scale is 32
  // and the last line raises the box by 1.0, half its height, to stand it on the position.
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
  // The drawing data starts after the group's head, hence the offset; groups without a block are
  // passed over.
  for (u32 i = 0, n = CollisionModel->GroupNum(LU_Vum::kOpaque); i < n; ++i)
    if (u8* g = CollisionModel->GroupBlock(LU_Vum::kOpaque, i)) dbg_draw(g + kGroupHeadBytes, R, 0, 5, 1);
}

void VmModelActor::RoomDraw() {
  if (!DuWindows().own_room_in_use()) return;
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
  // Cleared before the mesh check, so an actor without a mesh does not keep what an earlier query
  // left.
  std::memset(current_pl, 0, sizeof current_pl);
  LU_Vum* mesh = mdl ? LU_MeshOf(mdl) : nullptr;
  if (!mesh) return;  // no master: no part in the query
  sceVu0FMATRIX W;
  sceVu0UnitMatrix(W);
  // Unlike boxMatrix, this places the real mesh: one scale of 16 on all axes, no xsize, ysize or
  // zsize, and no lift by half the height.
  W[0][0] = W[1][1] = W[2][2] = 16.0f;
  alignas(16) sceVu0FVECTOR rot = {GetDir()[0], GetDir()[1], GetDir()[2], 0.0f};
  sceVu0RotMatrix(W, W, rot);
  const float* p = GetPos();
  alignas(16) const sceVu0FVECTOR t = {p[0], p[1], p[2], 0.0f};
  sceVu0TransMatrix(W, W, t);
  LU_QueueMeshLine(mesh, 0, W, C, len, 1.0f, false);
}

void VmModelActor::RoomCollisionLine(const float C[4][4], float len) {
  if (!DuWindows().own_room_in_use()) return;
  for (VmActor* a = VmActor::GetHead(); a; a = a->GetNext())
    if (a->IsKindOf(&classVmModelActor)) static_cast<VmModelActor*>(a)->CollisionDetectLineVu(C, len);
}

void VmModelActor::RoomCollision(const float* A, const float M[4][4], const float* E) {
  if (!DuWindows().own_room_in_use()) return;
  // The list holds other kinds of actor too, so the class is checked before the cast.
  for (VmActor* a = VmActor::GetHead(); a; a = a->GetNext())
    if (a->IsKindOf(&classVmModelActor)) static_cast<VmModelActor*>(a)->CollisionDetect(A, M, E);
}
