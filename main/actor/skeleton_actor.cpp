// The skeleton actor's construction, destruction, notice-mode receivers, accessors and debug
// dump. docs/actors.md "Skeleton actor".
#include "main/actor/skeleton_actor.h"

#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/atelnet/atel_session.h"
#include "main/actor/camera_manager.h"
#include "main/core/diag.h"
#include "main/effect/generater.h"
#include "main/core/kernel_config.h"
#include "main/core/mcb.h"
#include "main/render/db.h"
#include "main/render/print.h"
#include "main/ui/input_ctrl.h"

namespace {

constexpr char kRodWithoutMain[] =
    "\x92\xDE\x82\xE8\x8A\xC6\x82\xF0\x8E\x9D\x82\xC2\x91\x8A\x8E\xE8\x82\xAA\x82\xA2\x82\xDC\x82\xB9"
    "\x82\xF1\x81\x42\n\x92\xDE\x82\xE8\x8A\xC6\x83\x52\x83\x93\x83\x58\x83\x67\x83\x89\x83\x4E\x83\x5E"
    "\x82\xF0\x83\x58\x83\x4C\x83\x62\x83\x76\x82\xB5\x82\xDC\x82\xB7\x81\x42\n";
constexpr char kMountWithoutMain[] =
    "\x83\x76\x83\x8D\x81\x5B\x83\x6F\x81\x5B\x82\xCC\x91\x8A\x8E\xE8\x82\xAA\x82\xA2\x82\xDC\x82\xB9"
    "\x82\xF1\x81\x42\n\x83\x76\x83\x8D\x81\x5B\x83\x6F\x81\x5B\x83\x52\x83\x93\x83\x58\x83\x67\x83\x89"
    "\x83\x4E\x83\x5E\x82\xF0\x83\x58\x83\x4C\x83\x62\x83\x76\x82\xB5\x82\xDC\x82\xB7\x81\x42\n";

// The four characters of an id, terminated.
struct FourCC {
  // Four characters and a terminator, lowest byte first, which undoes SklFourCC. The dump passes s
  // from a temporary, which is valid because the temporary lives until the print call ends.
  char s[5];
  explicit FourCC(u32 id) {
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(id >> (8 * i));
    s[4] = '\0';
  }
};

void setPoint(float* dst, const float* src) {
  dst[0] = src[0], dst[1] = src[1], dst[2] = src[2], dst[3] = 1.0f;
}

}  // namespace

const QeRuntimeClass VmSkeletonActor::classVmSkeletonActor = {"VmSkeletonActor", sizeof(VmSkeletonActor),
                                                              &VmCollisionActor::classVmCollisionActor};
const QeRuntimeClass* VmSkeletonActor::GetRuntimeClass() const { return &classVmSkeletonActor; }

// ---- Construction ----------------------------------------------------------------------------

void VmSkeletonActor::initEffectParam() {
  ef_param = ActorEffectParam{};
  ef_param.alpha_mode = 0x48;
  ef_param.dist_amount = 0.1f;
  // Not given a start value by the creators; neutral values keep the passes predictable.
  ef_param.separate_hight = 0.0f;
  ef_param.emap_col = kNeutralColor;
}

// Overwrites obj, osm_resf and the other pointers without releasing them, so it suits a fresh
// object only; on a live actor it would leak the model object. It leaves pos, initschid and
// atel_work alone, and the constructors that need them set them afterwards.
void VmSkeletonActor::Init() {
  extend_mat = nullptr;
  for (auto& row : light_mat)
    for (float& f : row) f = 0.0f;
  for (auto& row : col_mat)
    for (float& f : row) f = 0.0f;
  dir[0] = dir[1] = dir[2] = 0.0f, dir[3] = 1.0f;
  velocity = 0.0f;
  scale = 1.0f;
  color = kNeutralColor;
  alpha = 1.0f;
  mtex_alpha = 0x80;
  shadow_alpha = 0x80;
  step_effect_clone = nullptr;
  link_actor = nullptr;
  is_motionque_empty = 1;
  approach_timer = 0.0f;
  eidlink_no = -1;
  eidlink_actor = nullptr;
  eidlink_offset[0] = eidlink_offset[1] = eidlink_offset[2] = 0.0f, eidlink_offset[3] = 1.0f;
  atksch_resid = 0;
  mot_def_resid[0] = SklFourCC("idl?");
  mot_def_resid[1] = SklFourCC("wlk?");
  mot_def_resid[2] = SklFourCC("run?");
  mot_btl_resid = SklFourCC("btl?");
  mot_resid = 0;
  mot_speed = 1.0f;
  mod_resf = nullptr;
  for (auto& f : osm_resf) f = nullptr;
  footL_height = footR_height = handL_height = handR_height = 0.0f;
  foot_resid = SklFourCC("    ");
  foot_sepres = nullptr;
  idle_effect_res = nullptr;
  step_effect_resid = SklFourCC("    ");
  step_effect_res = nullptr;
  foot_vib_effect_res = nullptr;
  foot_mark_effect_res = nullptr;
  foot_resf = nullptr;
  foot_resf_id = SklFourCC("    ");
  move_vec_ratio = 0.0f;
  stance_weight = 0.0f;
  stance_vec[0] = 0.0f, stance_vec[1] = -1.0f, stance_vec[2] = 0.0f, stance_vec[3] = 1.0f;
  is_direction_lock = 0;
  is_motion_lock = 0;
  is_constrain = 0;
  is_lookat = is_lookatoff = 0;
  lookat_pos[0] = 20.0f, lookat_pos[1] = 0.0f, lookat_pos[2] = 0.0f, lookat_pos[3] = -1.0f;
  is_hide_weapon = 0;
  prev_target_status = 0;
  tex_finding_finished = sef_finding_finished = shadow_finding_finished = 0;
  env_map_tex = nullptr;
  sef_res = nullptr;
  shadow_tex = nullptr;
  sef_timer = 0;
  AdjustDir = AdjustDirParam{};
  emotfile_idx = 0;
  read_reqno = 0;
  is_setup_done = 0;
  is_blinkeye = 1;
  blinkeye_timer = 120.0f;
  is_2sword = 0;
  is_enter_water = 0;

  clip_flag.set_is_clip(true);
  prev_hide_status = 1;
  alpha_base = 0.0f;
  for (int i = 0; i < 3; ++i) VmActor::dir[i] = VmActorWrapAngle(dir[i]);
  VmActor::dir[3] = dir[3];

  obj = nullptr;
  // Append links the new object into an empty list through head, and obj takes the resulting head;
  // the destructor empties the same list.
  if (PaObject* o = new PaObject) {
    PaNode* head = nullptr;
    o->Append(&head);
    obj = static_cast<PaObject*>(head);
  }
}

void VmSkeletonActor::registerNoticeCallBacks() {
  if (!g_pDuInputCtrl) return;
  g_pDuInputCtrl->KeyEventRecvCallBack(1, SetNoticeOffCallBack);
  g_pDuInputCtrl->KeyEventRecvCallBack(0, SetNoticeOnCallBack);
}

// Raises constraint flag 0 and never lowers it, so a character that fails both tests keeps the
// flags as Init cleared them.
void VmSkeletonActor::applyConstraintRule() {
  if ((GetGameStatus() == G_BTL_IDLE && GetType() == 0) || (GetType() == 2 && GetMonsterFlag() == 1))
    IsConstrain(1, 0);
}

// Does not call SetUp: a derived constructor such as VmRozevaActor's first fills its buffer and
// assigns atel_work. Without a camera, pos keeps its initial origin.
VmSkeletonActor::VmSkeletonActor(unsigned int resid) {
  initEffectParam();
  Init();
  initschid = resid;
  if (qedb.camera_man) setPoint(pos, qedb.camera_man->at.data());
  pos[3] = 1.0f;
  if (obj) obj->SetPos(GetPos());
  registerNoticeCallBacks();
  applyConstraintRule();
  ZoneStartOk();
}

VmSkeletonActor::VmSkeletonActor(float (&v)[4], VmAtelBuff* ap, unsigned int resid) {
  initEffectParam();
  Init();
  // Has to follow Init, which puts the neutral colour back.
  if (resid == kSpopResId) SetColor(kSpopColor);
  initschid = resid;
  setPoint(pos, v);
  if (obj) obj->SetPos(GetPos());
  atel_work = ap;
  SetUp(-1);
  registerNoticeCallBacks();
  applyConstraintRule();
  ZoneStartOk();
}

// Differs from the constructor above in handing dvdno to SetUp, and it applies neither the spop
// colour nor the constraint rule.
VmSkeletonActor::VmSkeletonActor(float (&v)[4], VmAtelBuff* ap, int dvdno, unsigned int resid) {
  initEffectParam();
  Init();
  initschid = resid;
  setPoint(pos, v);
  if (obj) obj->SetPos(GetPos());
  atel_work = ap;
  SetUp(dvdno);
  registerNoticeCallBacks();
  ZoneStartOk();
}

// Statuses from 5 up make a rod and lower ones a mount, so 4 is still a mount. The main actor is
// ap->actp; when ap or actp is null, the object keeps its status and an empty model object but
// gets no position, buffer or set-up.
VmSkeletonActor::VmSkeletonActor(float (&v)[4], VmAtelBuff* ap, SUBACTOR_STATUS substatus) {
  initEffectParam();
  Init();
  const bool rod = substatus >= 5;
  if (rod)
    VmActor::IsFishingRod(substatus);
  else
    VmActor::IsPloover(substatus);
  VmActor* main = ap ? ap->actp : nullptr;
  if (!main) {
    WarningPrintf("%s", rod ? kRodWithoutMain : kMountWithoutMain);
    return;
  }
  link_actor = main;
  // The link runs both ways, but only a skeleton actor has the field to point back with.
  if (main->IsKindOf(&classVmSkeletonActor)) static_cast<VmSkeletonActor*>(main)->link_actor = this;
  setPoint(pos, v);
  if (obj) obj->SetPos(GetPos());
  // Both actors now work from one buffer, the main actor's. The set-up below depends on the answer
  // of ZoneStartOk, which the other constructors ignore.
  atel_work = main->atel_work;
  if (ZoneStartOk()) SetUp(-1);
}

VmSkeletonActor::~VmSkeletonActor() {
  if (foot_vib_effect_res) {
    // SubRef deletes the clone with its last reference.
    foot_vib_effect_res->SubRef();
    foot_vib_effect_res = nullptr;
  }
  DeleteAttachments();
  EndDisintegration();
  while (obj) {
    PaObject* o = obj;
    // Delete unlinks o and leaves the remaining list in head, so it must run before o is freed;
    // the loop ends when the list is empty.
    PaNode* head = obj;
    o->Delete(&head);
    obj = static_cast<PaObject*>(head);
    delete o;
  }
  for (auto& f : osm_resf) {
    if (f) f->Release();
    f = nullptr;
  }
  DeleteAllResp();
  // Only the controlled actor, and only while free run is off, has a notice mode to end.
  if (AmIControlActor() && IsFreeRun() == 0 && g_pDuInputCtrl) g_pDuInputCtrl->FreeNotice();
  if (QeResource* m = GetModel()) {
    if (m->IsKindOf(&QeResourceFile::classQeResourceFile))
      static_cast<QeResourceFile*>(m)->Release();
    else
      m->SubRef();
    model = nullptr;
  }
}

// ---- Notice mode -----------------------------------------------------------------------------

void SetNoticeOffCallBack(unsigned int, unsigned int) {
  if (VmActor::control_actor) VmActor::control_actor->IsFreeRun(1);
}

// Free run goes off even when no target is found. The target comes from the input control first
// and then from user_control_target, which also serves when there is no input control.
void SetNoticeOnCallBack(unsigned int, unsigned int) {
  VmActor* ctl = VmActor::control_actor;
  if (!ctl) return;
  ctl->IsFreeRun(0);
  VmActor* t = g_pDuInputCtrl ? g_pDuInputCtrl->GetTargetACTORwithCheck() : nullptr;
  if (!t) t = VmControlActor::user_control_target;
  if (!t) return;
  if (t->IsKindOf(&VmControlActor::classVmControlActor)) static_cast<VmControlActor*>(t)->SettingLookAtHeight();
  const s32 race = ctl->GetRace();
  if (race == 5 || race == 6) NoticeModeHeight *= 0.8f;
}

// ---- Accessors -------------------------------------------------------------------------------

void VmSkeletonActor::SetDir(float* d) {
  // A lock drops the request altogether; nothing is kept for when the lock ends.
  if (IsDirectionLock()) return;
  for (int i = 0; i < 3; ++i) dir[i] = VmActorWrapAngle(d[i]);
  dir[3] = d[3];
}

// The two 16-bit flags share storage with the 32-bit is_constrain, so clearing flag 0 while flag 1
// is set still leaves the actor constrained. Only a c of 1 sets a flag; a c of 2 clears it. An
// index other than 0 or 1 is ignored, which keeps the write inside the pair.
void VmSkeletonActor::IsConstrain(char c, int i) {
  if (i < 0 || i > 1) return;
  _is_constrain[i] = c == 1 ? 1 : 0;
}

// ---- Debug dump ------------------------------------------------------------------------------

void (*VmSkeletonActor::debug_print)(const char* fmt, ...) = QePrint;

void VmSkeletonActor::PutDebugData() {
  // Read once, so that one dump goes to one printer even if debug_print is replaced meanwhile.
  auto* const print = debug_print;
  const s32 type = GetType();
  if (type < 0 || type > 2) return;
  static const char* const kTypeName[3] = {"PC", "NPC", "MON"};
  if (obj) print("LookAtPos:%f %f %f\n", obj->lookat_pos[0], obj->lookat_pos[1], obj->lookat_pos[2]);
  else print("LookAtPos:%f %f %f\n", 0.0, 0.0, 0.0);
  print("GraType:%s Race:%d GameStatus:%d RefCnt:%d\n", kTypeName[type], GetRace(), GetGameStatus(), ref_cnt);
  print("PartsHide:");
  for (int i = 0; i < 8; ++i) print("%d", obj ? obj->is_hidegroup[i] : 0);
  print(" Wep2Kind:%d  4Legs:%d\n", cib.wep2_kind, cib.legs4);
  print("Scale:%f FootMat:%d FootSize:%d\n", scale, cib.material_foot, cib.size_foot);
  print("Amot:%d InOut:%d Shield:%d Constrain:%d\n", cib.amot_wep0, cib.inout_wep0, cib.is_shield,
          cib.constrain_no);
  print("Waist:%d IsSetUpDone:%x SysMotID:%s\n", cib.waist_type, is_setup_done, FourCC(mot_resid).s);
  print("MoveRatio:%f\n", move_vec_ratio);
  print("ResfList:");
  for (PaNode* n = mod_resf; n; n = n->next) {
    auto* r = static_cast<PaResfList*>(n);
    // The order of these tests matters: the owner of the memory block is checked before any call
    // on the file object, so an ownerless entry is only reported.
    if (!r->resf) {
      print("[????]");
    } else if (!QePtr2Mcb(r->resf)->owner()) {
      print("!!not exist memory!!");
    } else if (r->resf->IsReadDone()) {
      print("[%s]", r->resf->GetFileName());
    } else {
      char path[64] = {};
      // The name is looked up by file number while the read is in flight; path starts zeroed, so
      // it prints as empty if nothing is written to it.
      QeGetFileName(r->dvdno, path);
      print("[Read[%s] Ref=%d]\n", path, static_cast<int>(r->resf->GetRefCnt()));
    }
  }
  print("\n");
  if (obj) {
    for (int l = 0; l < 5; ++l) {
      PaQue* q = obj->motionMan.motionQueList[l].GetTail();
      // The class test guards the cast further down, which is needed to read resid; a layer with
      // an empty queue or another kind of entry prints nothing.
      if (!q || !q->IsKindOf(&PaMotionQue::classPaMotionQue)) continue;
      PaMOD* mod = q->GetMod();
      if (!mod) continue;
      auto* mq = static_cast<PaMotionQue*>(q);
      // The second figure printed is the length at the current speed: 60 frames at speed 2 give
      // 30. A speed of 0 prints 0 instead of dividing.
      const float sp = mod->GetSpeed();
      print("ModQue%d[%s][%f/%f]\n", l, FourCC(mq->resid).s, q->GetFrame(),
              sp != 0.0f ? static_cast<float>(mod->nbFrame()) / sp : 0.0f);
    }
  }
  print("FootStepsID:%s\n", FourCC(foot_resid).s);
  print("H:%f W:%f D:%f\n", GetHeightScale(), GetWidthScale(), GetDepthScale());
  if (obj) {
    for (int i = 0; i < obj->GetNbSlots(); ++i) {
      // Slots without a file are passed over, so the list can be shorter than GetNbSlots.
      QeResourceFile* f = obj->GetOsmResFile(i);
      if (!f) continue;
      print("%s:%s\n", f->GetFileName(), f->IsReadDone() ? "OK" : "Reading");
    }
  }
}
