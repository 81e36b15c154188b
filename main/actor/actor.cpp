/*
 * Keeps the world's actors in one doubly linked list and moves and draws them from it.
 * Constructing a VmActor puts it at the head of the list; its destructor takes it out again and
 * clears the control statics that point to it. SysMove moves main actors before sub-actors, and
 * SysDraw draws the visible ones, leaving sort-drawn bodies and the name tags to each actor's
 * VmSortActorElem. Many virtual methods here are neutral defaults for subclasses to override.
 * Readers of character data ask atel_work and, without one, answer from the emulate statics or
 * with a fixed value.
 */
#include "main/net/game_cli/game_cli.h"
#include "main/actor/actor.h"

#include <cmath>
#include <cstring>

#include "main/actor/actor_util.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/atelnet/atel_session.h"
#include "main/actor/collision_actor.h"
#include "main/actor/doll_actor.h"
#include "main/actor/model_actor.h"
#include "main/actor/skeleton_actor.h"
#include "main/actor/skeleton_draw.h"
#include "main/core/compact.h"
#include "main/core/diag.h"
#include "main/effect/elem.h"
#include "main/effect/generater.h"
#include "main/core/pad.h"
#include "main/motion/motion_que.h"
#include "main/net/sys_ps2/sys_ps2.h"
#include "main/render/chain.h"
#include "main/render/db.h"
#include "main/render/lu_collision.h"
#include "main/render/lu_vect_collision.h"
#include "main/text/config.h"
#include "main/ui/input_ctrl.h"
#include "main/zone/zone.h"
#include "main/zone/zone.h"

int DISPOBJMAX = 50;
u32 ActorSysMoveTime = 0;
u32 ActorSysDrawTime = 0;
const float debug_actor_move_speed = 1.0f;

VmActor* VmActor::top = nullptr;
VmActor* VmActor::control_actor = nullptr;
char VmActor::can_control = 0;
// The emulate values stand in for the character buffer: GetGameStatus, GetType, GetRace and
// GetEquipNum read them while atel_work is null.
s32 VmActor::emulate_game_status = 0;
s32 VmActor::emulate_type = 0;
s32 VmActor::emulate_race = 0;
u16 VmActor::emulate_item[9] = {};
PaCibCollect VmActor::cib;
float VmActor::boundingbox[8] = {};

// The third entry links to the parent class, which forms the chain for run-time kind tests.
// VmAttachActor, the second base, is not part of that chain.
const QeRuntimeClass VmActor::classVmActor = {"VmActor", sizeof(VmActor), &QeElemCore::classQeElemCore};
const QeRuntimeClass* VmActor::GetRuntimeClass() const { return &classVmActor; }

using vmactor::copyName;
using vmactor::onLine;

// For example 4.0 becomes 4.0 - 6.283 = -2.283, while 3.0 is returned as it is. The turn is
// exactly twice the half turn, so a step down from just above 3.1415 lands just above -3.1415 and
// the two loops cannot undo each other.
float VmActorWrapAngle(float a) {
  // An angle that is not a number, or so large that a turn no longer changes it, would keep
  // the loops below going for ever: none is taken as 0, a huge one is first brought near.
  if (!std::isfinite(a)) return 0.0f;
  // The remainder keeps the sign and is smaller than one turn, so a single step below finishes the
  // job: 10000 leaves about 3.747, which becomes about -2.536.
  if (std::fabs(a) > kActorAngleWrapFar) a = std::fmod(a, kActorAngleTurn);
  while (a > kActorAngleHalfTurn) a -= kActorAngleTurn;
  while (a < -kActorAngleHalfTurn) a += kActorAngleTurn;
  return a;
}

// ---- Creation and destruction ------------------------------------------------------------

VmActor::VmActor() { Init(); }

// Clears exist_in_chain without unlinking, so it must run on an actor that is not in the list. The
// virtual calls made from here during construction reach VmActor's own versions, not a subclass's.
void VmActor::Init() {
  copyName(debug_name, sizeof(debug_name), onLine() ? "" : kActorDefaultName);
  isSubActor = 0;
  is_name_blinking = 0;
  name_col = 0x80808080u;
  name_icon_col = 0x80808080u;
  exist_in_chain = 0;
  clip_flag.bits = 0;
  is_enable_sort_draw = 0;
  // The sorter takes the family's pending extension; the heap may have no room for it.
  sorter = new VmSortActorElem(this);
  // Cleared after the sorter is allocated, because the sorter still needs the value and a later
  // element must not pick it up.
  QeElemCore::extend_mem_size = 0;
  pos_handler_cnt = 0;
  ref_cnt = 0;
  model = nullptr;
  cast_magic_id = 0;
  sch_ref_cnt = 0;
  atel_work = nullptr;
  target_flag = 0;
  // Every new actor switches control back on, so the effect of KillControl lasts until the next
  // one is made.
  can_control = 1;
  attached_caster = nullptr;
  attached_target = nullptr;
  SetMoveSpeedBase(4.0f);
  SetMoveSpeed(4.0f * debug_actor_move_speed);
  SetWalkSpeed(1.3333334f * debug_actor_move_speed);
  if (!exist_in_chain) Link();
  IsPloover(SUB_NONE);
  // Counted after Link(), so the actor includes itself: the first one in an empty list gets 1.
  if (!onLine()) id = static_cast<u32>(GetActorsNum());
}

// Drops whatever could still reach this actor before its memory goes: the sorter that draws it,
// the attachments, the control pointers, the input control and the list. The target, the character
// buffer and the model are not owned, so their pointers are just cleared.
VmActor::~VmActor() {
  // The sorter is null when its allocation failed. It goes first because it holds a plain pointer
  // back to this actor.
  if (sorter) {
    delete sorter;
    sorter = nullptr;
  }
  VmControlActor::OnDeleteActor(this);
  DeleteAttachments();
  if (VmControlActor::follow_actor == this) VmControlActor::follow_actor = nullptr;
  if (control_actor == this) control_actor = nullptr;
  if (VmControlActor::user_control_target == this) VmControlActor::user_control_target = nullptr;
  if (g_pDuInputCtrl) g_pDuInputCtrl->ReleaseActor(this);
  if (exist_in_chain) Unlink();
  target = nullptr;
  atel_work = nullptr;
  model = nullptr;
}

// Takes the head of each chain again on every round instead of following links, since a hook may
// remove attachments itself.
void VmActor::DeleteAttachments() {
  while (QeAttachments* a = attached_caster) {
    // A nonzero answer means the hook took the attachment out itself; one still at the
    // head is unlinked all the same so the loop ends.
    if ((a->OnDeleteCaster() == 0 && a->caster) || attached_caster == a) {
      // The attachment may name another actor as its caster, so it is first unlinked through that
      // one; if it still heads this chain, it is then taken out here. The target loop below works
      // the same way.
      if (a->caster) a->caster->UnlinkCasterAttachments(a);
      if (attached_caster == a) UnlinkCasterAttachments(a);
    }
  }
  while (QeAttachments* a = attached_target) {
    if ((a->OnDeleteTarget() == 0 && a->target) || attached_target == a) {
      if (a->target) a->target->UnlinkTargetAttachments(a);
      if (attached_target == a) UnlinkTargetAttachments(a);
    }
  }
}

void VmActor::UnlinkCasterAttachments(QeAttachments* a) { VmAttachActor::UnlinkCasterAttachments(a); }
void VmActor::UnlinkTargetAttachments(QeAttachments* a) { VmAttachActor::UnlinkTargetAttachments(a); }

// ---- The list ---------------------------------------------------------------------------

void VmActor::Link() {
  // Linking an actor twice would make the list point back into itself, so a linked one is left
  // where it is.
  if (exist_in_chain) return;
  prev = nullptr;
  next = top;
  if (top) top->prev = this;
  top = this;
  exist_in_chain = 1;
}

// Inserts a directly after this actor, which must be in the list itself. An actor that is already
// linked is not moved; call Unlink() on it first, as SetModel does.
void VmActor::Link(VmActor* a) {
  if (a->exist_in_chain) return;
  a->prev = this;
  a->next = next;
  if (next) next->prev = a;
  next = a;
  a->exist_in_chain = 1;
}

void VmActor::LinkTail() {
  if (VmActor* t = GetTail())
    t->Link(this);
  else
    Link();
}

// The actor's own next and prev keep their old values; both Link forms overwrite them.
void VmActor::Unlink() {
  if (!exist_in_chain) return;
  if (prev)
    prev->next = next;
  else
    top = next;
  if (next) next->prev = prev;
  exist_in_chain = 0;
}

namespace {
// Dolls stay in the raw list, so SysMove and SysDraw, which follow top and next directly, still
// handle them. The GetHead, GetNext and GetPrev walk passes over them.
bool isDoll(const VmActor* a) { return a->IsKindOf(&VmDollActor::classVmDollActor); }
VmActor* skipDolls(VmActor* a, bool forward) {
  while (a && isDoll(a)) a = forward ? a->next : a->prev;
  return a;
}
}  // namespace

VmActor* VmActor::GetHead() { return skipDolls(top, true); }
VmActor* VmActor::GetNext() { return skipDolls(next, true); }
VmActor* VmActor::GetPrev() { return skipDolls(prev, false); }

VmActor* VmActor::GetTail() {
  VmActor* a = top;
  if (!a) return nullptr;
  while (a->next) a = a->next;
  return a;
}

// Steps backwards with wrap-around: from the first actor of the walk it goes to the raw tail,
// which is this actor itself when it is alone.
VmActor* VmActor::GetPrevItem() {
  VmActor* p = GetPrev();
  return p ? p : GetTail();
}

int VmActor::GetActorsNum() {
  int n = 0;
  for (VmActor* a = GetHead(); a; a = a->GetNext()) ++n;
  return n;
}

// Starts from the head each time because the next pointer of a deleted actor is gone. The loop
// ends because the destructor unlinks the actor.
void VmActor::KillAll() {
  while (VmActor* a = GetHead()) delete a;
}

void VmActor::KillControl() {
  can_control = 0;
  control_actor = nullptr;
}

// A boot starts with no actors. The actors, the own character and the pointers to them of an
// earlier boot in the same process (tests boot several times) lived in heaps this boot reset.
void VmActor::SysInit() {
  top = nullptr;
  control_actor = nullptr;
  VmControlActor::user_control_target = nullptr;
  VmControlActor::follow_actor = nullptr;
  AtelSessionForget();
}

// Sub-actors move in a second pass, after the main actors have their new positions. The next
// pointer is read after OnMove returns, so an actor must not delete itself there.
void VmActor::SysMove() {
  VECTOR eye = {};
  if (qedb.camera_man) eye = qedb.camera_man->eye;
  const u32 start = QeReadT0();
  // The limit is a squared horizontal distance, so it means 6 units and height is ignored: offsets
  // of 3 and 4 give 25 and pass, while exactly 6 gives 36 and does not.
  float best = 36.0f;
  VmActor* nearest = nullptr;
  for (VmActor* a = top; a; a = a->next) {
    if (!a->IsSubActor()) a->OnMove();
    if (a != control_actor) {
      const float* p = a->GetPos();
      const float dx = p[0] - eye.x, dz = p[2] - eye.z;
      const float h = dx * dx + dz * dz;
      // A sub-actor is measured here before its own OnMove of this pass, so its position may still
      // be the previous one.
      if (h < best && a->depth < 0.0f) {
        best = h;
        nearest = a;
      }
    }
  }
  for (VmActor* a = top; a; a = a->next)
    if (a->IsSubActor()) a->OnMove();
  // Done after both passes so that clipping set during OnMove is overridden for the nearest actor.
  // Other reasons to hide it still hold: bits 0x09 become 0x08, and it stays hidden.
  if (nearest && nearest->clip_flag.is_hide()) nearest->clip_flag.set_is_clip(false);
  ActorSysMoveTime = QeReadT0() - start;
}

void VmActor::SysDraw() {
  const u32 start = QeReadT0();
  PaCreateElemBufBldLay();
  PrevArea = nullptr;  // each frame's first character loads its area's lights
  // A sort-drawn actor is skipped because VmSortActorElem::OnDraw draws it; without this test it
  // would be drawn twice.
  for (VmActor* a = top; a; a = a->next)
    if (!a->clip_flag.is_hide() && !a->is_enable_sort_draw) a->OnDraw();
  // The wait stands between the last draw and the release of the buffers created above; keep that
  // order.
  LU_WaitPath("actor.cpp", __LINE__);
  PaDestroyElemBufBldLay();
  ActorSysDrawTime = QeReadT0() - start;
}

// While a live camera is moving the request is dropped and not remembered. Without a controlled
// actor the flag is still set, but the camera and projection stay as they are.
void VmActor::EnableUserControlCamera() {
  if (is_moving_livecam) return;
  enable_user_control_camera = 1;
  if (!control_actor) return;
  const float origin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  master_camera.SetCameraPos(origin, control_actor);
  master_camera.roll = 0.0f;
  qedb.SetProjection(VmControlActor::is_first_person_view ? 280.0f
                                                          : static_cast<float>(GetConfig(NU_CONFIG_CAMERAFOVY)));
}

void VmActor::DisableUserControlCamera() {
  // Clears the first-person hide bit so that this reason no longer hides the character once the
  // user camera is off.
  if (control_actor && VmControlActor::is_first_person_view) control_actor->clip_flag.set_is_own_view(false);
  enable_user_control_camera = 0;
}

// ---- Base virtual operations --------------------------------------------------------------

int VmActor::OnMove() { return 0; }
void VmActor::OnDraw() {}
u32 VmActor::GetColor() { return 0x80808080u; }
void VmActor::SetColor(u32) {}
void VmActor::SetMultiTexAlpha(u32) {}
u32 VmActor::GetMultiTexAlpha() { return 0x80; }
void VmActor::SetSahdowAlpha(u32) {}
u32 VmActor::GetShadowAlpha() { return 0x80; }
void VmActor::EnableEffect(int) {}
void VmActor::DisableEffect(int) {}
void VmActor::DisableEffectAll() {}
void VmActor::SetUVOffset(float, float) {}
void VmActor::SetDistAmount(float) {}
void VmActor::SetEmapColor(u32) {}
void VmActor::SetEmapTexture(QeTexInfoRes*) {}
void VmActor::SetSeparateValue(float) {}
int VmActor::IsEnvmap() { return 0; }
int VmActor::IsDistortion() { return 0; }
int VmActor::IsMasking() { return 0; }
void VmActor::SetEmapAlphaMode(u64) {}
u64 VmActor::GetEmapAlphaMode() { return 0; }
void VmActor::StartDisintegration(QeGeneraterRes*) {}
void VmActor::EndDisintegration() {}
void VmActor::DisintegrateByBBX(float*, float*) {}
void VmActor::DisintegrateByBSP(float*) {}
void VmActor::DisintegrateAll() {}
void* VmActor::GetDisintegratedTriList() { return nullptr; }
void* VmActor::GetDisintegrateVtxList() { return nullptr; }
float VmActor::GetWidthScale() { return 1.0f; }
float VmActor::GetHeightScale() { return 1.0f; }
float VmActor::GetDepthScale() { return 1.0f; }

const char* VmActor::GetEnglishName() {
  if (!atel_work) return debug_name;
  static char text[128];
  text[0] = 0;
  if (!IsSubActor()) copyName(text, sizeof(text), atel_work->GetGameStatusName());
  return text;
}

// These are plain counters: nothing is deleted when one returns to zero.
void VmActor::AddRef() { ++ref_cnt; }
void VmActor::SubRef() { --ref_cnt; }
// A lock taken without a character buffer is not counted, so AddLock and SubLock must be paired
// while the same buffer is attached.
void VmActor::AddLock() {
  if (atel_work) ++atel_work->ActorLockFlag;
}
void VmActor::SubLock() {
  if (atel_work) --atel_work->ActorLockFlag;
}
void VmActor::AddSchRef() { ++sch_ref_cnt; }
void VmActor::SubSchRef() { --sch_ref_cnt; }
// Works as a flag rather than a count: the first caller gets 1, later ones get 0 until
// ReleasePosHandle, and one release frees it.
int VmActor::GetPosHandle() {
  if (pos_handler_cnt != 0) return 0;
  pos_handler_cnt = 1;
  return 1;
}
void VmActor::ReleasePosHandle() { pos_handler_cnt = 0; }
float VmActor::GetGroundHeight() { return pos[1]; }
float* VmActor::GetGroundNormal() { return pos; }
void VmActor::ExecHitCheck() {}
int VmActor::IsTouchDown() { return 0; }
int VmActor::IsOnLift() { return 0; }
float VmActor::GetMoveSpeed() { return run_speed; }
void VmActor::SetMoveSpeed(float s) { run_speed = s; }
float VmActor::GetMoveSpeedBase() { return run_speed_base; }
void VmActor::SetMoveSpeedBase(float s) { run_speed_base = s; }
// Derived from the current run speed, so it follows SetMoveSpeed: 4.0 gives about 1.3333.
float VmActor::GetWalkSpeed() { return run_speed * 0.33333334f; }
void VmActor::SetWalkSpeed(float s) { walk_speed = s; }
u32 VmActor::GetEquip(EQUIP_INDEX) { return 0x74657374u; }
// Hands out the live field, not a copy, so a write through the pointer moves the actor.
float* VmActor::GetPos() { return pos; }
float* VmActor::GetDir() { return dir; }
// Answers 0 and leaves the output untouched, whereas GetElemLocal fills in the origin with w = 1.
int VmActor::GetElem(int, float*) { return 0; }
void VmActor::GetElemLocal(int, float* out) {
  out[0] = 0.0f;
  out[1] = 0.0f;
  out[2] = 0.0f;
  out[3] = 1.0f;
}
void VmActor::GetEidMatrix(int eid, float m[4][4]) { VmAttachActor::GetEidMatrix(eid, m); }
float* VmActor::GetMinElemPos() { return pos; }
float* VmActor::GetMaxElemPos() { return pos; }
QeResource* VmActor::GetModel() { return model; }

QeResource* VmActor::ActorFindResource(RES_TYPE type, u32 id_) {
  QeResourceFile* f = GetModelFile();
  return f ? f->FindResourceUnder(type, id_) : nullptr;
}

// The walk searches with id 0 whatever id is passed. For n = 2 it takes the first match and steps
// twice, and it stops with null if the matches run out sooner.
QeResource* VmActor::ActorFindResource(RES_TYPE type, u32, int n) {
  QeResourceFile* f = GetModelFile();
  if (!f || n < 0) return nullptr;
  QeResource* r = f->FindResourceUnder(type, 0);
  for (int i = 0; r && i < n; ++i) r = f->FindResourceNextUnder(r, type, 0);
  return r;
}

int VmActor::ActorGetResourceCount(RES_TYPE type, u32) {
  QeResourceFile* f = GetModelFile();
  if (!f) return 0;
  int n = 0;
  for (QeResource* r = f->FindResourceUnder(type, 0); r; r = f->FindResourceNextUnder(r, type, 0)) ++n;
  return n;
}

QeResourceFile* VmActor::GetModelFile() { return model ? model->GetRootParent() : nullptr; }
int VmActor::IsReadComplete() {
  QeResourceFile* f = GetModelFile();
  return f && f->IsReadDone() ? 1 : 0;
}
void VmActor::Append(PaMOD*, float, float, int, float, float) {}
int VmActor::ViewVolumeClip(float*) { return 1; }
void VmActor::SetWaterHeight(float) {}
float VmActor::GetWaterHeight() { return pos[1]; }
float* VmActor::GetFocal() { return pos; }
void VmActor::SetTarget(VmActor* a) { target = a; }
void VmActor::AddTarget(VmActor*) {}
void VmActor::SubTarget(VmActor*) {}
void VmActor::ClearTarget() {}
int VmActor::GetNamePos(int*, float&, u32&) { return 0; }
void VmActor::OnDrawName() {}
void VmActor::OnChangeEquip(EQUIP_INDEX) {}

// Keeps actors with the same model next to each other: with A, B, C in the list, giving C the
// model of A makes it A, C, B. Without a match the place is unchanged. A null model is compared
// like any other, so it matches another actor whose GetModel() is null.
void VmActor::SetModel(QeResource* m) {
  model = m;
  for (VmActor* a = top; a; a = a->next) {
    if (a != this && a->GetModel() == m) {
      // Link(this) ignores an actor that is still in the chain, so it has to be taken out first.
      // The walk must then stop, because the list has changed under it.
      if (exist_in_chain) Unlink();
      a->Link(this);
      break;
    }
  }
  if (!onLine())
    if (QeResourceFile* f = GetModelFile())
      if (const char* name = f->GetFileName()) copyName(debug_name, sizeof(debug_name), name);
}

void VmActor::SetMotion(QeResource*, float) {}
int VmActor::IsMovingTechnic() { return 0; }
void VmActor::SetAttack(u32, VmActor*, char*, int, DAMAGE_KIND) {}
void VmActor::ReplaceAttack(u32, VmActor*, char*, int, DAMAGE_KIND) {}
void VmActor::UseMagic(u32, VmActor*, char*, int, DAMAGE_KIND) {}
void VmActor::ReplaceMagic(u32, VmActor*, char*, int, DAMAGE_KIND) {}
void VmActor::UseMagic(CVmSchStatus*) {}
void VmActor::SetAttack(CVmSchStatus*) {}
void VmActor::OcclusionClip() {}
int VmActor::AmIUserControlTarget() { return 0; }
bool VmActor::AmIControlActor() { return false; }
int VmActor::GetArrowPos(float*, float&, u32&) { return 0; }
int VmActor::IsControlLock() { return 0; }
void VmActor::IsControlLock(char) {}
int VmActor::IsMotionLock() { return 0; }
void VmActor::IsMotionLock(char) {}
int VmActor::IsDirectionLock() { return 0; }
void VmActor::IsDirectionLock(char) {}
int VmActor::IsConstrain() { return 0; }
void VmActor::IsConstrain(char, int) {}
// One static box is shared by every actor whose class does not override this.
float* VmActor::GetBoundingBox() { return boundingbox; }
int VmActor::GetTargetableBBX(float*, float*, float[4][4]) { return 0; }
int VmActor::CollisionMouseCursor(float*, float&) { return 0; }
void VmActor::IsFreeRun(char) {}
int VmActor::IsFreeRun() { return 1; }
void VmActor::IsWalkLock(char) {}
int VmActor::IsWalkLock() { return 0; }
void VmActor::IsParallelMove(char) {}
int VmActor::IsParallelMove() { return 0; }
void VmActor::IsPloover(SUBACTOR_STATUS s) { subactor_status = s; }
int VmActor::IsPloover() { return subactor_status >= SUB_PLOOVER0 && subactor_status <= SUB_PLOOVER3; }
void VmActor::IsFishingRod(SUBACTOR_STATUS s) { subactor_status = s; }
// Mounts and rods share subactor_status, so setting one replaces the other: 3 makes IsPloover
// answer 1 and this 0, and 5 does the reverse.
int VmActor::IsFishingRod() { return subactor_status >= 5; }

// ---- Members ---------------------------------------------------------------------------

void VmActor::AddLockStatus() {
  if (atel_work) atel_work->AddLockStatus();
}
void VmActor::SubLockStatus() {
  if (atel_work) atel_work->SubLockStatus();
}
int VmActor::IsLockedStatus() { return atel_work ? atel_work->lock_status_cnt : 0; }

void VmActor::SetDepth(float d) {
  depth = d;
  // The sorter carries its own copy of the depth for the sorted list, so change depth through this
  // method to keep the two equal.
  if (sorter) sorter->depth = d;
}

// The fourth component is copied without wrapping, and an angle that is not finite becomes 0. d
// may point to dir itself.
void VmActor::SetDir(float* d) {
  for (int i = 0; i < 4; ++i) dir[i] = d[i];
  for (int i = 0; i < 3; ++i) dir[i] = VmActorWrapAngle(dir[i]);
}

// Decided by the character buffer's actsubp, not by the isSubActor field, so an actor without a
// buffer moves in SysMove's first pass.
int VmActor::IsSubActor() { return atel_work && atel_work->actsubp == this; }
u32 VmActor::GetId() { return atel_work ? atel_work->id.UniqueNo : 0; }

s32 VmActor::GetGameStatus() { return atel_work ? atel_work->game_status : emulate_game_status; }
// The cast to a signed byte makes a stored 0xFF read as -1; GetRace does the same.
s32 VmActor::GetType() { return atel_work ? static_cast<s8>(atel_work->type) : emulate_type; }
s32 VmActor::GetRace() { return atel_work ? static_cast<s8>(atel_work->race) : emulate_race; }
u16 VmActor::GetEquipNum(int slot) {
  if (atel_work) return atel_work->Equip[slot];
  // Puts the slot into the top four bits: slot 3 with item 5 gives 0x3005. The slot must be 0 to
  // 8, and an item number above 0x0FFF would run into the slot bits.
  return static_cast<u16>((slot << 12) | emulate_item[slot]);
}
int VmActor::GetMoveMode() { return atel_work ? atel_work->CliMoveMode : 0; }
int VmActor::GetGraphSize() { return atel_work ? atel_work->GraphSize : 0; }
int VmActor::GetMonsterFlag() { return atel_work ? atel_work->MonsterFlag : 1; }
int VmActor::GetTargetName() { return atel_work ? atel_work->TargetNameFlag : (onLine() ? 1 : 0); }
int VmActor::GetTargetCursol() {
  if (!atel_work) return 1;
  return isSubActor ? 1 : atel_work->TargetCurFlag;
}
VmActor* VmActor::GetFaceTarget() { return atel_work ? atel_work->GetFaceTarget() : nullptr; }
int VmActor::DefSchedularCall() { return atel_work ? atel_work->DefSchedularCall() : 0; }
int VmActor::GetGmLevel() { return atel_work ? atel_work->GmLevel : 0; }
int VmActor::GetMotStop() { return atel_work ? atel_work->MotStopFlag : 0; }

// ---- VmAtelActor and VmSortActorElem ----------------------------------------------------

const QeRuntimeClass VmAtelActor::classVmAtelActor = {"VmAtelActor", sizeof(VmAtelActor), &VmActor::classVmActor};
const QeRuntimeClass* VmAtelActor::GetRuntimeClass() const { return &classVmAtelActor; }
// This class's pos hides the base field, so a change to the base position shows through GetPos
// after the next OnMove, which also overwrites anything written to the copy.
int VmAtelActor::OnMove() {
  for (int i = 0; i < 4; ++i) pos[i] = VmActor::pos[i];
  return 0;
}
float* VmAtelActor::GetPos() { return pos; }

const QeRuntimeClass VmSortActorElem::classVmSortActorElem = {"VmSortActorElem", sizeof(VmSortActorElem),
                                                              &QeSortElem::classQeSortElem};
const QeRuntimeClass* VmSortActorElem::GetRuntimeClass() const { return &classVmSortActorElem; }
// Keeps a plain pointer to the actor, which owns this element and deletes it in its destructor.
VmSortActorElem::VmSortActorElem(VmActor* m) : master(m) {}
// A hidden actor loses its name tag as well. An actor that is not sort-drawn had its body drawn by
// SysDraw, so just its name is drawn here.
void VmSortActorElem::OnDraw() {
  if (master->clip_flag.is_hide()) return;
  if (master->is_enable_sort_draw) master->OnDraw();
  master->OnDrawName();
}
