// The control layer's scripted moves (approach, back-jump, blow-back, straight move), the
// approach point, offline targeting and the start of actions: an action's file is loaded by
// number and its "main" schedule started on caster and targets once every one of them is read.
// docs/actors.md "Scripted moves and actions".
#include <cmath>
#include <cstdio>
#include <new>

#include "main/actor/actor_util.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/collision_actor.h"
#include "main/actor/control_actor.h"
#include "main/actor/control_math.h"
#include "main/actor/skeleton_actor.h"
#include "main/core/compact.h"
#include "main/core/diag.h"
#include "main/core/load_task.h"
#include "main/effect/scheduler.h"
#include "main/net/sys_ps2/sys_ps2.h"
#include "main/render/db.h"
#include "main/text/command.h"
#include "main/text/msg_zur.h"
#include "main/ui/window_hooks.h"

using namespace vmcontrol;

const BlowBackPara BlowBackParaTab[8] = {
    {0.0f, 0.0f, 0.0f},         {0.083333336f, 0.075f, 5.0f}, {0.16666667f, 0.15f, 5.0f},
    {0.16666667f, 0.15f, 10.0f}, {0.16666667f, 0.15f, 18.0f},  {0.16666667f, 0.125f, 30.0f},
    {0.16666667f, 0.1f, 35.0f},  {0.16666667f, 0.05f, 45.0f},
};

const u16 GA_WAZA_COMBO_EFFECT[16] = {0, 479, 480, 475, 476, 477, 478, 467, 469, 474, 471, 472, 473, 470, 468, 0};

// "Magic number out of range [%d]"
const char kMagicNumberError[] =
    "\x88\xd9\x8f\xed\x82\xc8\x96\x82\x96@\x94\xd4\x8d\x86\x82\xaa\x93\xfc\x82\xc1\x82\xc4\x82\xdc\x82\xb7[%d]\n";
// "The characters are not read yet, so the effect was cancelled"
const char kMagicCancelLog[] =
    "\x83L\x83\x83\x83\x89\x82\xcc\x93\xc7\x82\xdd\x8d\x9e\x82\xdd\x82\xaa\x8a\xae\x97\xb9\x82\xb5\x82\xc4\x82\xc8"
    "\x82\xa2\x82\xcc\x82\xc5\x81"
    "Aeffect\x82\xf0"
    "cancel\x82\xb5\x82\xdc\x82\xb5\x82\xbd\n";
// "The quadrant could not be decided."
const char kQuadrantError[] =
    "\x8f\xdb\x8c\xbb\x82\xf0\x8am\x92\xe8\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\x82\xc5\x82\xb5\x82\xbd\x81"
    "B[VmControlActor::GetApproachPoint()]\n";
// "Tried to divide by zero."
const char kDivideByZeroError[] =
    "\x82O\x82\xc5\x8f\x9c\x8eZ\x82\xb5\x82\xe6\x82\xa4\x82\xc6\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x81"
    "B:GetIntsecOf2Line()\n";

namespace {

// The source name the network-side error printer shows.
constexpr const char kSourceName[] = "control_action.cpp";
// The base of spell files, and of the technique follow-ups.
constexpr int kSpellBase = 2800;
// Below this squared speed (0.003 a tick) a blow-back is over.
constexpr float kBlowBackStop = 0.000009f;
// A pull stops this close (squared: 0.9) to where the caster stood.
constexpr float kPullStop = 0.81f;
// At or above this average frame time (ticks) actions are skipped.
constexpr s32 kSlowFrame = 9;

int Ticks() { return qedb.neck; }

// The collision layer's and the skeleton's own positions follow a placed proposal.
void PlaceAt(VmControlActor* a, const float* p) {
  if (auto* c = dynamic_cast<VmCollisionActor*>(a)) {
    Copy4(c->pos, p);
    c->pos[3] = 1.0f;
  }
  if (auto* s = dynamic_cast<VmSkeletonActor*>(a)) {
    Copy4(s->pos, p);
    s->pos[3] = 1.0f;
  }
}

// Whether `a` is still an actor of the list (an action's actors may go while it loads).
bool InList(VmActor* a) {
  if (!a) return false;
  for (VmActor* o = VmActor::GetHead(); o; o = o->GetNext())
    if (o == a) return true;
  return false;
}

VmActor* AsActor(VmAttachActor* a) { return dynamic_cast<VmActor*>(a); }

// The number of targets the status holds (bounded by its record).
int StatusTargets(CVmSchStatus* st) {
  if (!st || !st->m_pclsData) return 0;
  int n = st->m_pclsData->m_sTargetSum;
  if (n < 0) n = 0;
  if (n > CVmMainToCalc::kMaxTargets) n = CVmMainToCalc::kMaxTargets;
  return n;
}

// The first result of the first target, or null.
const BattleResult* FirstResult(CVmSchStatus* st) {
  if (StatusTargets(st) < 1 || !st->m_pclsData->m_pResult) return nullptr;
  return &st->m_pclsData->m_pResult[0].m_stResult[0];
}

FireMagicInfo* NewInfo() {
  void* mem = QeGetMem(sizeof(FireMagicInfo), MEM_WORK, "FireMagicInfo");
  if (!mem) {
    ErrPrintf("VmControlActor: no memory for an action\n");
    return nullptr;
  }
  return new (mem) FireMagicInfo;
}

void FreeInfo(FireMagicInfo* info) {
  info->~FireMagicInfo();
  QeFreeMem(info);
}

void LockRecord(FireMagicInfo* info, VmAtelBuff* b) {
  if (!b || info->locked_num >= FireMagicInfo::kMaxLocked) return;
  b->AddLockStatus();
  info->locked[info->locked_num++] = b;
}

// The caster's and every target's record take an action lock.
void TakeLocks(FireMagicInfo* info) {
  if (CVmSchStatus* st = info->stat) {
    LockRecord(info, st->GetCasterAtelBuf());
    for (int i = 0, n = StatusTargets(st); i < n; ++i) LockRecord(info, st->GetTargetAtelBuf(i));
  } else {
    if (info->caster) LockRecord(info, info->caster->atel_work);
    if (info->target) LockRecord(info, info->target->atel_work);
  }
}

void GiveBackLocks(FireMagicInfo* info) {
  for (int i = 0; i < info->locked_num; ++i) info->locked[i]->SubLockStatus();
  info->locked_num = 0;
}

// The action is dropped before its file is handled: locks back, info freed, status released.
void DropAction(FireMagicInfo* info) {
  GiveBackLocks(info);
  if (info->stat) info->stat->Release();
  FreeInfo(info);
}

// The caster of a started action: the status's, else the info's while it is still listed.
// (A direct action whose caster went is dropped like one whose caster is not read.)
VmActor* CasterOf(FireMagicInfo* info) {
  if (info->stat) return AsActor(info->stat->GetCaster());
  return InList(info->caster) ? info->caster : nullptr;
}

// The first target of a started action as it stands now (null when it went).
VmActor* FirstTarget(FireMagicInfo* info) {
  if (info->stat) return AsActor(info->stat->GetTarget());
  return InList(info->target) ? info->target : nullptr;
}

// Every target of the action exists and is fully read.
bool TargetsReady(FireMagicInfo* info) {
  if (CVmSchStatus* st = info->stat) {
    for (int i = 0, n = StatusTargets(st); i < n; ++i) {
      VmActor* t = AsActor(st->GetTarget(i));
      if (!t || !t->IsReadComplete()) return false;
    }
    return true;
  }
  if (info->target_num < 1) return true;
  return InList(info->target) && info->target->IsReadComplete();
}

// A file number that the installation's file tables answer (a missing file has no size).
bool FileKnown(int number) {
  if (number <= 0 || static_cast<u32>(number) >= kQeImpossibleDvdPos) return false;
  const QeLoadFileAccess& access = QeLoadResourceTask::FileAccess();
  return access.get_file_size(number) >= 0;
}

// Loads the action's file with the info as its callback's argument; a number the installation
// does not have, or a load that does not start, drops the action at once.
void LoadAction(FireMagicInfo* info, int number) {
  if (!FileKnown(number)) {
    ErrPrintf("VmControlActor: action file %d does not exist\n", number);
    DropAction(info);
    return;
  }
  if (!QeResourceFile::ReferenceRead(info->caster, info->target, number, nullptr, FireMagic, ee::addr(info), 0)) {
    ErrPrintf("VmControlActor: the load of action file %d did not start\n", number);
    DropAction(info);
  }
}

// A new info for a status action of `caster` (step 5 of the start): spell number checked,
// target count from the status, locks taken. Null without memory (the status is released).
FireMagicInfo* StatusInfo(VmActor* caster, CVmSchStatus* st, int magic_no) {
  FireMagicInfo* info = NewInfo();
  if (!info) {
    st->Release();
    return nullptr;
  }
  info->caster = caster;
  info->target = AsActor(st->GetTarget());
  info->stat = st;
  if (magic_no >= 512) {
    ErrPrintf(kMagicNumberError, magic_no);
    magic_no = 0;
  }
  info->magic_no = static_cast<s16>(magic_no);
  info->target_num = static_cast<s16>(StatusTargets(st));
  TakeLocks(info);
  return info;
}

bool HasModelData(QeResourceFile* f) {
  static const QeResource::RES_TYPE kTypes[] = {QeResource::Mod, QeResource::Skd, QeResource::Cib, QeResource::Osm,
                                                QeResource::Afb};
  for (QeResource::RES_TYPE t : kTypes)
    if (f->FindResourceWildMine(nullptr, t, 0, 0)) return true;
  return false;
}

// One frame's step of an approach or back-jump towards a point `left` away along the unit
// vector u: within 0.01 of it nothing moves and the move ends (false); otherwise `speed` a
// tick, never past the point (reaching it ends the timer).
bool StepAlong(float* newpos, const float* u, float left, float speed, int ticks, float& timer) {
  if (left < 0.01f) {
    timer = 0.0f;
    return false;
  }
  float step = speed * static_cast<float>(ticks);
  if (step >= left) {
    step = left;
    timer = 0.0f;
  }
  for (int i = 0; i < 3; ++i) newpos[i] += u[i] * step;
  return true;
}

}  // namespace

int ActionFileBase(u32 cmd_no, u32 action_no) {
  switch (cmd_no) {
    case 3:
      return 3400;
    case 4:
    case 8:
      return 2800;
    case 5:
    case 9:
      return 4912;
    case 6:
    case 10:
      return 4412;
    case 7:
    case 11:
      return action_no >= 512 ? 48727 : 3900;
    case 13:
      return 48471;
    default:
      return 0;
  }
}

// ---- Scripted moves -------------------------------------------------------------------------

void VmControlActor::Approach(VmControlActor* target, float timer, float speed) {
  approach_target = target;
  approach_timer = timer;
  approach_speed = speed;
  is_backjump = 0;
  is_approach = 1;
}

void VmControlActor::BackJump(float timer, float speed) {
  approach_target = this;
  approach_timer = timer;
  approach_speed = speed;
  is_approach = 0;
  is_backjump = 1;
}

void VmControlActor::SetBlowBack(VmActor* caster, u32 resid, int reverse, int level) {
  if (level < 0 || level > 7) return;
  const BlowBackPara& p = BlowBackParaTab[level];
  SetBlowBack(caster, resid, reverse ? -p.power : p.power, p.dumper, p.ticks);
}

void VmControlActor::SetBlowBack(VmActor* caster, u32 resid, float power, float dumper, float ticks) {
  if (!caster) return;
  const s32 status = GetGameStatus();
  if (status == G_NOR_PLOOVER || IsFishingStatus(status)) return;
  const float* from = caster->GetPos();
  Copy4(blowback_tpos, from);
  blowback_power = power;
  const float* at = GetPos();
  float d[3] = {at[0] - from[0], at[1] - from[1], at[2] - from[2]};
  Unit3(blowback_vec, d);
  for (int i = 0; i < 3; ++i) blowback_vec[i] *= power;
  blowback_dumper = dumper;
  blowback_timer = blowback_prevtimer = ticks == 0.0f ? 1.0f : ticks;
  blowback_resid = resid;
  if (!is_blowback) {
    AddRef();
    AddLockStatus();
  }
  is_blowback = 1;
}

void VmControlActor::SetActorMove(float timer, float speed) {
  is_actormove = 1;
  actor_move.timer = timer;
  actor_move.speed = speed;
  const float ahead[3] = {1.0f, 0.0f, 0.0f};
  RotY(actor_move.vec, ahead, GetDir()[1]);
  for (int i = 0; i < 3; ++i) actor_move.vec[i] *= speed;
  actor_move.vec[3] = 1.0f;
}

void VmControlActor::ApproachControl(float* newpos) {
  if (!approach_target) {
    is_approach = 0;
    return;
  }
  const int ticks = Ticks();
  approach_timer -= static_cast<float>(ticks);
  alignas(16) float p[4];
  GetApproachPoint(p, this, approach_target);
  float d[3] = {p[0] - newpos[0], p[1] - newpos[1], p[2] - newpos[2]};
  auto* skl = dynamic_cast<VmSkeletonActor*>(this);
  const float left = Len3(d) - (skl ? skl->GetAttackReach() : 0.0f);
  float u[3];
  Unit3(u, d);
  if (approach_timer <= 0.0f) {
    for (int i = 0; i < 3; ++i) newpos[i] += u[i] * left;
    newpos[3] = 1.0f;
    PlaceAt(this, newpos);
    is_approach = 0;
    return;
  }
  if (!StepAlong(newpos, u, left, approach_speed, ticks, approach_timer)) {
    is_approach = 0;
    return;
  }
  dir[1] = -std::atan2(d[2], d[0]);
}

void VmControlActor::BackJumpControl(float* newpos) {
  const int ticks = Ticks();
  approach_timer -= static_cast<float>(ticks);
  const float* server = VmAtelActor::pos;
  if (approach_timer <= 0.0f) {
    Copy4(newpos, server);
    newpos[3] = 1.0f;
    PlaceAt(this, newpos);
    is_backjump = 0;
    return;
  }
  float d[3] = {server[0] - newpos[0], server[1] - newpos[1], server[2] - newpos[2]};
  float u[3];
  Unit3(u, d);
  if (!StepAlong(newpos, u, Len3(d), approach_speed, ticks, approach_timer)) is_backjump = 0;
}

void VmControlActor::BlowBackControl(float* newpos) {
  const int ticks = Ticks();
  blowback_prevtimer = blowback_timer;
  blowback_timer -= static_cast<float>(ticks);
  const bool decaying = blowback_timer <= 0.0f;
  for (int t = 0; t < ticks; ++t) {
    float q[3] = {newpos[0] + blowback_vec[0], newpos[1] + blowback_vec[1], newpos[2] + blowback_vec[2]};
    float to[3] = {q[0] - blowback_tpos[0], q[1] - blowback_tpos[1], q[2] - blowback_tpos[2]};
    if (!(blowback_power < 0.0f && Dot3(to, to) < kPullStop))
      for (int i = 0; i < 3; ++i) newpos[i] = q[i];
    if (decaying)
      for (int i = 0; i < 3; ++i) blowback_vec[i] -= blowback_vec[i] * blowback_dumper;
  }
  if (Dot3(blowback_vec, blowback_vec) < kBlowBackStop) {
    is_blowback = 0;
    SubRef();
    SubLockStatus();
  }
}

void VmControlActor::ActorMoveControl(float* newpos) {
  const int ticks = Ticks();
  const float before = actor_move.timer;
  actor_move.timer -= static_cast<float>(ticks);
  // Every tick of the frame moves while time is left; the frame that uses it up moves only for
  // the ticks that were left, so a move of t ticks makes t steps.
  int steps = ticks;
  if (actor_move.timer <= 0.0f) {
    steps = static_cast<int>(std::ceil(before));
    if (steps > ticks) steps = ticks;
    if (steps < 0) steps = 0;
    is_actormove = 0;
  }
  for (int t = 0; t < steps; ++t)
    for (int i = 0; i < 3; ++i) newpos[i] += actor_move.vec[i];
}

float* VmControlActor::GetApproachPoint(float* out, VmActor* mover, VmActor* target) {
  const float* tp = target->GetPos();
  const float* mp = mover->GetPos();
  alignas(16) float r[4] = {mp[0] - tp[0], mp[1] - tp[1], mp[2] - tp[2], 1.0f};
  RotY(r, r, -target->GetDir()[1]);
  int q;
  if (r[0] >= 0.0f && r[2] >= 0.0f) q = 3;
  else if (r[0] >= 0.0f && r[2] < 0.0f) q = 0;
  else if (r[0] < 0.0f && r[2] < 0.0f) q = 1;
  else if (r[0] < 0.0f && r[2] >= 0.0f) q = 2;
  else {
    ErrNoSet(kSourceName, __LINE__);
    err_print("%s", kQuadrantError);
    q = 0;
  }
  const int ea = EID_DAM_N + 2 * q;
  const int eb = ea + 1;
  const int ec = (ea - 11) % 8 + EID_DAM_N;
  alignas(16) float a[4] = {0.0f, 0.0f, 0.0f, 1.0f}, b[4] = {0.0f, 0.0f, 0.0f, 1.0f}, c[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  target->GetElemLocal(ea, a);
  target->GetElemLocal(eb, b);
  target->GetElemLocal(ec, c);
  r[1] = a[1] = b[1] = c[1] = 0.0f;
  // The y of the cross product with r: 0 when the point lies on r's line.
  auto side = [&](const float* v) { return r[2] * v[0] - r[0] * v[2]; };
  const float sa = side(a), sb = side(b), sc = side(c);
  alignas(16) float origin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  if (sa > -0.001f && sa < 0.001f) Copy4(out, a);
  else if (sb > -0.001f && sb < 0.001f) Copy4(out, b);
  else if (sc > -0.001f && sc < 0.001f) Copy4(out, c);
  else if ((sa > 0.0f && sb < 0.0f) || (sa < 0.0f && sb > 0.0f)) GetIntsecOf2Line(out, origin, r, a, b);
  else GetIntsecOf2Line(out, origin, r, b, c);
  for (int i = 0; i < 3; ++i) out[i] += tp[i];
  out[3] = 1.0f;
  return out;
}

float* GetIntsecOf2Line(float* out, float* p1, float* p2, float* q1, float* q2) {
  float d[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
  float e[3] = {q2[0] - q1[0], q2[1] - q1[1], q2[2] - q1[2]};
  float u[3], w[3], n[3], m[3];
  Unit3(u, d);
  Unit3(w, e);
  Cross3(n, u, w);
  Cross3(m, n, u);
  const float mw = Dot3(m, w);
  if (mw == 0.0f) {
    ErrNoSet(kSourceName, __LINE__);
    err_print("%s", kDivideByZeroError);
    Copy4(out, q1);
    return out;
  }
  const float t = -Dot3(q1, m) / mw;
  for (int i = 0; i < 3; ++i) out[i] = q1[i] + w[i] * t;
  out[3] = 1.0f;
  return out;
}

// ---- Targeting ------------------------------------------------------------------------------

void VmControlActor::Targetting() {
  VmActor* best = nullptr;
  int best_dist = 0;
  for (VmActor* a = GetHead(); a; a = a->GetNext()) {
    if (a == this) continue;
    alignas(16) int scr[4] = {};
    float scale = 0.0f;
    u32 color = 0;
    if (a->GetNamePos(scr, scale, color) <= 0) continue;
    const float dx = static_cast<float>(scr[0] / 16 - 2048);
    const float dy = static_cast<float>(scr[1] / 16 - 2048);
    const int dist = static_cast<int>(std::sqrt(dx * dx + dy * dy));
    if (!best || dist < best_dist) {
      best = a;
      best_dist = dist;
    }
  }
  if (best) SetTarget(best);
}

void VmControlActor::SetTarget(VmActor* a) {
  if (!a) return;
  if (!vmactor::onLine() || !a->atel_work) {
    user_control_target = a;
    return;
  }
  if (!CanITarget()) return;
  char line[32];
  std::snprintf(line, sizeof line, "/target %d", static_cast<int>(a->GetId()));
  CommandCalc(line, 0);
  target = a;
  user_control_target = a;
}

// ---- Actions --------------------------------------------------------------------------------

int VmControlActor::IsMovingTechnic() {
  for (QeSchedulerTask* t = QeSchedulerTask::top_task; t; t = t->next_task)
    if (t->GetCaster() == static_cast<VmAttachActor*>(this) && t->finish == FinishTechnic) return 1;
  return 0;
}

void VmControlActor::UseMagic(CVmSchStatus* st) {
  if (!st) return;
  VmActor* first = AsActor(st->GetTarget());
  if (!first || !st->m_pclsData) {
    SetCastMagicID(0);
    st->Release();
    return;
  }
  const u32 cmd = st->m_pclsData->m_uCmdNo;
  const BattleResult* res = FirstResult(st);
  const u32 action = res ? res->sub_kind : 0;
  const int base = ActionFileBase(cmd, action);
  const int magic_no = base == kSpellBase ? static_cast<int>(st->m_pclsData->m_uCmdArg[0]) + 1 : 0;

  if (cmd == 3) {
    if (auto* skl = dynamic_cast<VmSkeletonActor*>(this)) {
      skl->ReadTechRes(static_cast<int>(action));
      FireMagicInfo* info = StatusInfo(this, st, magic_no);
      if (!info) return;
      if (!new ActorTechLoadPollingTask(st, info)) {
        ErrPrintf("VmControlActor: no memory for a technique\n");
        DropAction(info);
      }
      return;
    }
  }

  if (mem_alert || qedb.average_neck >= kSlowFrame) {
    bool own_target = false;
    for (int i = 0, n = StatusTargets(st); i < n; ++i)
      if (AsActor(st->GetTarget(i)) == this) own_target = true;
    if (!AmIControlActor() && !own_target) {
      LogPrintf("magic skip\n");
      SetCastMagicID(0);
      st->Release();
      return;
    }
  }

  FireMagicInfo* info = StatusInfo(this, st, magic_no);
  if (!info) return;
  if (base == 0) {
    // A command without action files: the action number alone names no file of its own.
    ErrPrintf("VmControlActor: command %u has no action files\n", static_cast<unsigned>(cmd));
    DropAction(info);
    return;
  }
  LoadAction(info, base + static_cast<int>(action));
}

void VmControlActor::UseMagic(u32 magic, VmActor* tgt, char* text, int, DAMAGE_KIND) {
  if (text && g_pMsgZurData) {
    DU_DATAHEDDER header{191, 0, 0};
    g_pMsgZurData->AddString(text, &header, 0, 1);
  }
  FireMagicInfo* info = NewInfo();
  if (!info) return;
  info->caster = this;
  info->target = tgt;
  info->target_num = tgt ? 1 : 0;
  TakeLocks(info);
  LoadAction(info, kSpellBase + static_cast<int>(magic));
}

void VmControlActor::UseProcMagic(CVmSchStatus* st) {
  if (!st) return;
  const BattleResult* res = FirstResult(st);
  const u32 kind = res ? res->proc_kind : 16;
  if (!st->GetTarget() || kind >= 16 || GA_WAZA_COMBO_EFFECT[kind] == 0) {
    st->Release();
    return;
  }
  FireMagicInfo* info = StatusInfo(this, st, 0);
  if (!info) return;
  LoadAction(info, kSpellBase + GA_WAZA_COMBO_EFFECT[kind]);
}

void FireMagic(QeResourceFile* file, u32 user, char ok) {
  auto* info = ee::ptr<FireMagicInfo>(user);
  if (!info) return;
  CVmSchStatus* st = info->stat;

  VmActor* caster = CasterOf(info);
  bool ready = caster != nullptr;
  if (caster && st) {
    caster->SetCastMagicID(0);
    if (caster->AmIControlActor() && info->magic_no) DuWindows().magic_action(info->magic_no - 1);
    ready = caster->IsReadComplete() != 0;
  }
  if (ready) ready = TargetsReady(info);
  if (!ready) {
    LogPrintf("%s", kMagicCancelLog);
    if (file) file->Release();
    DropAction(info);
    return;
  }

  QeResource* r = ok == 1 && file ? file->FindResourceUnder(QeResource::Scheduler, QeResName("main")) : nullptr;
  if (r && r->IsKindOf(&QeScheduler::classQeScheduler)) {
    info->stat = nullptr;  // the schedule task owns the status from here
    QeSchedulerTask* task = static_cast<QeScheduler*>(r)->Execute(caster, FirstTarget(info), 0, st);
    if (task && info->m_bMonsterTech) task->SetFinish(FinishMonsterTechnic, ee::addr(caster));
    else if (!HasModelData(file)) file->Dir()->setEnableAutoDelete(true);
    // The file stays by one reference marked as loaded for schedules, which the heap's
    // clean-up takes back (ending its tasks) once nothing else holds it; dropping the last
    // reference here would close the schedule that just started.
    if (file->Dir()->isLoadScheduler()) file->SubRef(1);
    else file->Dir()->setLoadScheduler(true);
  } else {
    if (file) file->Release();
    if (st) st->Release();
    info->stat = nullptr;
  }
  GiveBackLocks(info);
  FreeInfo(info);
}

void FinishTechnic(QeSchedulerTask* task, u32 actor) {
  auto* a = ee::ptr<VmActor>(actor);
  if (!a) return;
  for (QeSchedulerTask* t = QeSchedulerTask::top_task; t; t = t->next_task)
    if (t != task && t->GetCaster() == static_cast<VmAttachActor*>(a) && t->finish == FinishTechnic) return;
  if (auto* skl = dynamic_cast<VmSkeletonActor*>(a)) skl->DeleteResp(PaResfList::RFL_TECH);
}

void FinishMonsterTechnic(QeSchedulerTask* task, u32 actor) {
  auto* a = ee::ptr<VmActor>(actor);
  auto* skl = a ? dynamic_cast<VmSkeletonActor*>(a) : nullptr;
  if (!skl || !task || !task->document) return;
  if (QeResourceFile* root = task->document->GetRootParent()) skl->DeleteResp(root);
}

// ---- The technique's polling task -------------------------------------------------------------

const QeRuntimeClass ActorTechLoadPollingTask::classActorTechLoadPollingTask = {
    "ActorTechLoadPollingTask", sizeof(ActorTechLoadPollingTask), &QeTask::classQeTask};
const QeRuntimeClass* ActorTechLoadPollingTask::GetRuntimeClass() const { return &classActorTechLoadPollingTask; }

ActorTechLoadPollingTask::ActorTechLoadPollingTask(CVmSchStatus* st, FireMagicInfo* i) : stat(st), info(i) {
  if (stat) stat->AddRef();
}

ActorTechLoadPollingTask::~ActorTechLoadPollingTask() {
  if (info) {
    GiveBackLocks(info);
    FreeInfo(info);
  }
  if (stat) stat->Release();
}

int ActorTechLoadPollingTask::OnMove() {
  VmActor* caster = CasterOf(info);
  // The reference the action was handed with goes with a dropped technique; the task's own
  // goes with the task.
  auto drop = [&] {
    if (stat) stat->Release();
    delete this;
    return 1;
  };
  if (!caster) return drop();
  if (!caster->IsReadComplete()) return 0;
  caster->SetCastMagicID(0);
  if (!TargetsReady(info)) return drop();
  auto* skl = dynamic_cast<VmSkeletonActor*>(caster);
  QeResource* r = skl ? skl->ReverseFindRes(QeResource::Scheduler, QeResName("main"), 0xFFFFFFFFu, 0) : nullptr;
  if (!r || !r->IsKindOf(&QeScheduler::classQeScheduler)) return drop();
  // The schedule task takes the handed reference; the task's own goes with the task.
  QeSchedulerTask* task = static_cast<QeScheduler*>(r)->Execute(caster, FirstTarget(info), 0, stat);
  if (task) task->SetFinish(FinishTechnic, ee::addr(caster));
  delete this;
  return 1;
}
