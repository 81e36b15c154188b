// What an actor carries and shows: the four reasons that hide it, the generators of its model
// file, the effect clones and schedule tasks attached to it (killed, suspended, resumed), the
// actions of its model started by id, the magic it casts and its name tag on screen.
#include "main/actor/actor.h"
#include "main/actor/control_actor.h"
#include "main/actor/skeleton_actor.h"
#include "main/core/diag.h"
#include "main/effect/effect.h"
#include "main/core/kernel_config.h"
#include "main/core/util.h"
#include "main/render/db.h"
#include "main/render/print.h"

namespace {

// Attachment codes (sub_attach_point × 16 + attach_point) whose generators a model starts on
// its actor by itself.
bool IsActorAttachCode(u32 k) {
  switch (k) {
    case 1: case 2: case 4: case 5: case 7: case 8: case 9: case 10: case 11: case 12:
    case 16: case 17: case 18: case 19:
      return true;
    default:
      return false;
  }
}

QeGenerater* CloneOf(QeAttachments* a) {
  QeObject* o = a->GetQeObject();
  if (!o || !o->IsKindOf(&QeGeneraterClone::classQeGeneraterClone)) return nullptr;
  return static_cast<QeGenerater*>(static_cast<QeResource*>(o));
}

QeSchedulerTask* TaskOf(QeAttachments* a) {
  QeObject* o = a->GetQeObject();
  if (!o || !o->IsKindOf(&QeSchedulerTask::classQeSchedulerTask)) return nullptr;
  return static_cast<QeSchedulerTask*>(static_cast<QeTask*>(o));
}

// Calls f on every attachment of both chains, the caster chain first.
template <class F>
void ForEachAttachment(VmActor* actor, F f) {
  for (QeAttachments* a = actor->attached_caster; a; a = a->next_attach_caster) f(a);
  for (QeAttachments* a = actor->attached_target; a; a = a->next_attach_target) f(a);
}

// A schedule keeps running while its actor is hidden when its file says so.
bool KeepsRunning(QeSchedulerTask* t) {
  if (!t->document) return false;
  QeResourceFile* root = t->document->GetRootParent();
  return root && root->Dir()->isLoadScheduler();
}

// A name tag is drawn between these depths (12.4 fixed point, of the doubled point that
// NameCalc projects) and scaled from 0 at name_far to 1 at name_near.
constexpr u32 name_far = 0x40000;
constexpr u32 name_near = 0x1C0000;

// The most generators a model file starts on its actor.
constexpr int kMaxModelGeneraters = 128;

// A character without its foot-vibration effect takes a new one from its "fvib" generator.
void RenewFootVibration(VmActor* actor) {
  if (!actor->IsKindOf(&VmSkeletonActor::classVmSkeletonActor)) return;
  auto* skl = static_cast<VmSkeletonActor*>(actor);
  if (skl->foot_vib_effect_res) return;
  QeResource* r = actor->ActorFindResource(QeResource::Generater, QeResName("fvib"));
  if (!r) return;
  auto* c = static_cast<QeGenerater*>(r->Clone());
  if (!c) return;
  c->builder = actor;
  c->SetCaster(actor);
  c->SetTarget(nullptr);
  c->AddRef();
  skl->foot_vib_effect_res = c;
}

}  // namespace

// ---- Hiding and showing -------------------------------------------------------------------

void VmActor::Hide() {
  if (!clip_flag.is_force_hide()) {
    KillAllGenerater();
    SuspendAllGenerater();
    SuspendAllScheduler();
  }
  clip_flag.set_is_force_hide(true);
}

void VmActor::AtelDispOff() {
  if (!clip_flag.is_atel_disp_off()) {
    KillAllGenerater();
    SuspendAllGenerater();
    SuspendAllScheduler();
  }
  clip_flag.set_is_atel_disp_off(true);
}

void VmActor::Show() {
  if (clip_flag.is_force_hide()) {
    ResumeAllScheduler();
    ResumeAllGenerater();
    StartGeneraters(GetModelFile());
  }
  clip_flag.set_is_force_hide(false);
}

// The generators start again even when another reason (a force hide) still hides the actor.
void VmActor::AtelDispOn() {
  if (clip_flag.is_atel_disp_off()) {
    ResumeAllGenerater();
    ResumeAllScheduler();
    clip_flag.set_is_atel_disp_off(false);
    StartGeneraters(GetModelFile());
    return;
  }
  clip_flag.set_is_atel_disp_off(false);
}

// ---- Generators ---------------------------------------------------------------------------

void VmActor::StartGeneraters(QeResourceFile* file) {
  if (clip_flag.is_atel_disp_off() || !file) return;
  auto eligible = [](QeResource* r) {
    auto* g = static_cast<QeGenerater*>(r);
    return !g->IsShadow() && IsActorAttachCode(g->AttachKind()) && g->init_active();
  };
  auto next = [file](QeResource* r) { return file->FindResourceNextUnder(r, QeResource::Generater, 0); };
  for (QeResource* r = next(nullptr); r; r = next(r))
    if (eligible(r)) static_cast<QeGenerater*>(r)->DeleteClone(this, nullptr, 0, nullptr);
  QeGenerater* list[kMaxModelGeneraters];
  int n = 0;
  for (QeResource* r = next(nullptr); r; r = next(r)) {
    if (!eligible(r)) continue;
    list[n++] = static_cast<QeGenerater*>(r);
    if (n == kMaxModelGeneraters) {
      // The list is full: later generators of the file are not started.
      ErrPrintf("\x83\x4c\x83\x83\x83\x89\x82\xc9\x83\x57\x83\x46\x83\x6c\x83\x8c\x81\x5b\x83\x5e\x8b\x6c\x82\xdf"
                "\x82\xb7\x82\xac");
      break;
    }
  }
  while (n > 0) {
    QeResource* c = list[--n]->Clone();
    if (!c) continue;
    auto* g = static_cast<QeGenerater*>(c);
    g->SetCaster(this);
    g->SetTarget(nullptr);
    g->Activate();
  }
}

// Deleting a clone unlinks it from the chain being walked, so each deletion restarts the walk.
void VmActor::KillAllGenerater() {
  auto sweep = [this](QeAttachments* VmAttachActor::*head, QeAttachments* QeAttachments::*link) {
    bool again = true;
    while (again) {
      again = false;
      for (QeAttachments* a = this->*head; a; a = a->*link) {
        QeGenerater* g = CloneOf(a);
        if (g && !g->IsNever()) {
          delete g;
          again = true;
          break;
        }
      }
    }
  };
  sweep(&VmAttachActor::attached_caster, &QeAttachments::next_attach_caster);
  sweep(&VmAttachActor::attached_target, &QeAttachments::next_attach_target);
}

void VmActor::SuspendAllGenerater() {
  ForEachAttachment(this, [](QeAttachments* a) {
    QeGenerater* g = CloneOf(a);
    if (!g || !g->IsNever()) return;
    if (g->childs) {
      for (QeElem* e = g->childs; e; e = e->family_next) e->Hide();
    } else {
      g->Deactivate();
    }
  });
}

void VmActor::ResumeAllGenerater() {
  ForEachAttachment(this, [](QeAttachments* a) {
    QeGenerater* g = CloneOf(a);
    if (!g || !g->IsNever()) return;
    if (g->childs) {
      for (QeElem* e = g->childs; e; e = e->family_next) e->Show();
    } else {
      g->Activate();
    }
  });
  RenewFootVibration(this);
}

// ---- Schedules ----------------------------------------------------------------------------

void VmActor::SuspendAllScheduler() {
  ForEachAttachment(this, [](QeAttachments* a) {
    QeSchedulerTask* t = TaskOf(a);
    if (t && !KeepsRunning(t) && t->suspend_cnt == 0) t->QeParentTask::Suspend();
  });
}

void VmActor::ResumeAllScheduler() {
  ForEachAttachment(this, [](QeAttachments* a) {
    QeSchedulerTask* t = TaskOf(a);
    if (t && t->suspend_cnt != 0) t->QeParentTask::Resume();
  });
}

// ---- Actions ------------------------------------------------------------------------------

void VmActor::SetAction(u32 id, VmActor* target_actor, CVmSchStatus*) {
  if (!model) return;
  QeResource* r = model->FindResource(QeResource::Scheduler, id);
  if (r) static_cast<QeScheduler*>(r)->Execute(this, target_actor, 0, nullptr);
}

void VmActor::KillAction(u32 id, VmActor* target_actor) {
  if (IsKindOf(&VmSkeletonActor::classVmSkeletonActor)) {
    QeResource* r = static_cast<VmSkeletonActor*>(this)->ReverseFindRes(QeResource::Scheduler, id, 0xFFFFFFFFu, 0);
    if (r) {
      static_cast<QeScheduler*>(r)->Kill(this, target_actor);
      return;
    }
  }
  if (!model) return;
  QeResource* r = model->FindResource(QeResource::Scheduler, id);
  if (r) static_cast<QeScheduler*>(r)->Kill(this, target_actor);
}

int VmActor::IsMovingAction(u32 id, VmActor* target_actor) {
  if (!IsReadComplete()) return 1;
  if (!model) return 0;
  // The model read as a resource file: one whose reading has not ended.
  if (model->IsKindOf(&QeResourceFile::classQeResourceFile) && !static_cast<QeResourceFile*>(model)->IsReadDone())
    return 1;
  QeResource* r = ActorFindResource(QeResource::Scheduler, id);
  if (!r && IsKindOf(&VmSkeletonActor::classVmSkeletonActor))
    r = static_cast<VmSkeletonActor*>(this)->ReverseFindRes(QeResource::Scheduler, id, 0xFFFFFFFFu, 0);
  if (!r && QeResource::sys_file) r = QeResource::sys_file->FindResourceUnder(QeResource::Scheduler, id);
  if (!r) return 0;
  return static_cast<QeScheduler*>(r)->IsMoving(this, target_actor);
}

// The previous magic's closing action has the id with its low half replaced by "st".
void VmActor::SetCastMagicID(u32 id) {
  if (cast_magic_id) SetAction((cast_magic_id & 0xFFFF0000u) | 0x7473u, this, nullptr);
  cast_magic_id = id;
}

// ---- Name tags ----------------------------------------------------------------------------

u32 VmActor::GetStatusNameColor(NAMECOL n) {
  // The table has as many entries as the font file's "ncol" shapes; a class beyond them gets
  // the neutral colour.
  if (!name_col_list || n < 0 || n >= name_col_num) return 0x80808080u;
  return name_col_list[n];
}

int VmActor::NameCalc(float* at, int* scr, float& scale, u32& color) {
  if (AmIControlActor() && VmControlActor::is_first_person_view) return 0;
  alignas(16) float p[4];
  sceVu0ApplyMatrix(p, qedb.camera.mat, at);
  if (p[2] < 0.0f) return 0;
  p[3] = 1.0f;
  // The screen matrix after a translation by the point itself: what is projected is the
  // camera-space point doubled, and the limits below are measured on it.
  alignas(16) float t[4][4];
  sceVu0UnitMatrix(t);
  t[3][0] = p[0];
  t[3][1] = p[1];
  t[3][2] = p[2];
  alignas(16) float m[4][4];
  sceVu0MulMatrix(m, qedb.screen.mat, t);
  alignas(16) float q[4];
  sceVu0ApplyMatrix(q, m, p);
  alignas(16) int s[4];
  sceVu0RotTransPers(s, m, p, 0);
  for (int i = 0; i < 4; ++i) scr[i] = s[i];
  if (q[3] < 1.0f) return 0;
  const u32 depth = static_cast<u32>(scr[2]);
  if (depth < name_far) return 0;
  if (scr[0] < 0x1000 || scr[0] > 0xF000 || scr[1] < 0x1000 || scr[1] > 0xF000) return 0;
  if (depth > name_near)
    scale = 1.0f;
  else
    scale = (static_cast<float>(depth) - static_cast<float>(name_far)) /
            (static_cast<float>(name_near) - static_cast<float>(name_far));
  color = name_col;
  if (!(is_playing && is_netconnected) && AmIUserControlTarget()) color &= 0xFFFFFF00u;
  if (is_name_blinking) {
    const int sn = rsin(static_cast<short>(static_cast<u16>(when) * 64));
    const int f = (sn + 4096) * 64 / 4096 / 2 + 64;
    const u32 a = ((color >> 24) * static_cast<u32>(f)) >> 7;
    color = (color & 0x00FFFFFFu) | (a << 24);
  }
  return clip_flag.is_hide() == 0 && is_playing ? 1 : 0;
}
