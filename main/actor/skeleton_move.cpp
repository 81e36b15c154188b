// The skeleton actor's per-frame step: the drawn position and facing follow what the control
// and collision layers resolved, a glued character follows its anchor, the default motion
// (idle, walk, run, side steps, status motions) is chosen from this frame's displacement and
// queued, the character fades in once read and out in first-person view, and the motion
// layers advance. World +y points down; an actor facing t looks along (cos t, 0, -sin t).
// docs/actors.md "Per-frame step".
#include <cmath>

#include "console/vu0/vu0.h"
#include "main/actor/actor_util.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/skeleton_actor.h"
#include "main/core/attach.h"
#include "main/core/kernel_config.h"
#include "main/motion/pa_object.h"
#include "main/net/game_cli/game_cli.h"
#include "main/render/db.h"

namespace {

using vmactor::onLine;

constexpr float kSmooth = 0.125f;        // share of the remaining distance per elapsed frame
constexpr float kDeadZone = 0.01f;       // displacements and facing changes below count as none
constexpr float kStandRatio = 0.0001f;   // a move ratio at or below stands
constexpr float kWalkRatio = 1.0f / 3;   // the ratio of a walk at speed 1
constexpr float kRunSpeed = 1.5f;        // a walk faster than this runs instead
constexpr float kRatioCap = 3.0f;
constexpr float kFadeIn = 0.03125f;      // 32 frames from 0 to 1
constexpr float kFadeOut = 0.0625f;
constexpr float kInvisibleFactor = 0.7f;

constexpr u32 id4(const char (&s)[5]) { return SklFourCC(s); }
constexpr u32 kNoMotion = id4("    ");

float length3(const float* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// Once per elapsed frame the facing takes 0.125 of the way to `t` (the yaw the short way
// round); then each angle is wrapped.
void smoothDir(float* dir, const float* t, int n) {
  for (int k = 0; k < n; ++k) {
    float d[3] = {t[0] - dir[0], t[1] - dir[1], t[2] - dir[2]};
    d[1] = VmActorWrapAngle(d[1]);
    for (int i = 0; i < 3; ++i) dir[i] += kSmooth * d[i];
  }
  for (int i = 0; i < 3; ++i) dir[i] = VmActorWrapAngle(dir[i]);
}

}  // namespace

// ---- The step ------------------------------------------------------------------------------

int VmSkeletonActor::OnMove() {
  const int result = VmCollisionActor::OnMove();
  ReadMotionPackPolling();
  const int n = qedb.neck;
  const s32 status = GetGameStatus();
  const bool own = AmIControlActor();
  const float* cpos = VmCollisionActor::pos;

  // Displacement of this frame.
  alignas(16) float vec[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  if (is_approach || is_backjump || IsOnLift() || is_blowback || is_actormove) {
    for (int i = 0; i < 3; ++i) vec[i] = cpos[i] - pos[i];
  } else if (status == G_NOR_PLOOVER && !link_actor) {
    // The mount is not there yet: the rider waits.
  } else {
    float p[3] = {pos[0], pos[1], pos[2]};
    for (int k = 0; k < n; ++k)
      for (int i = 0; i < 3; ++i) p[i] += kSmooth * (cpos[i] - p[i]);
    for (int i = 0; i < 3; ++i) vec[i] = p[i] - pos[i];
  }

  // Facing.
  if (!IsDirectionLock() && !is_blowback && eidlink_no == -1) {
    if (AdjustDir.sema) {
      // A schedule turns the character by a fixed angle: `ang_ofs` is still to turn.
      if (AdjustDir.ang_ofs > 0.0f) {
        dir[1] = VmActorWrapAngle(dir[1] + AdjustDir.speed);
        float v = AdjustDir.ang_ofs - std::fabs(AdjustDir.speed);
        if (v < 0.0f) {
          dir[1] = VmActorWrapAngle(dir[1] + (AdjustDir.speed > 0.0f ? v : -v));
          v = 0.0f;
        }
        AdjustDir.ang_ofs = v;
      }
    } else if ((own && IsParallelMove() && status == G_NOR_PLOOVER) || !IsFreeRun()) {
      smoothDir(dir, VmControlActor::dir, n);
    } else {
      // Free run: the character faces where it goes.
      const float dis = vec[1] < 0.0f ? length3(vec) : std::sqrt(vec[0] * vec[0] + vec[2] * vec[2]);
      float t[4] = {VmControlActor::dir[0], VmControlActor::dir[1], VmControlActor::dir[2], VmControlActor::dir[3]};
      if (dis >= kDeadZone && (std::fabs(vec[2]) > kDeadZone || std::fabs(vec[0]) > kDeadZone))
        t[1] = -std::atan2(vec[2], vec[0]);
      smoothDir(dir, t, n);
      if (dis > kDeadZone && !(own && VmControlActor::is_first_person_view)) VmActor::SetDir(dir);
    }
  }

  // Glued to a point of another actor.
  if (eidlink_no != -1) {
    VmActor* tar = eidlink_actor;
    if (!tar || tar == this) {
      eidlink_no = -1;
    } else {
      alignas(16) float o[4] = {0.0f, 0.0f, 0.0f, 1.0f};
      const bool computed = eidlink_no >= EID_GROUND && eidlink_no <= EID_WATER_SURFACE;
      if (computed) {
        QeAttachments::MakeEIDPoint(o, eidlink_no, tar, this, nullptr);
        o[1] = tar->GetPos()[1];
      } else {
        tar->GetElem(eidlink_no, o);
      }
      const float yaw = tar->GetDir()[1];
      sceVu0FMATRIX m;
      sceVu0UnitMatrix(m);
      sceVu0RotMatrixY(m, m, yaw);
      sceVu0FVECTOR off = {eidlink_offset[0], eidlink_offset[1], eidlink_offset[2], 0.0f};
      sceVu0ApplyMatrix(off, m, off);
      for (int i = 0; i < 3; ++i) o[i] += off[i];
      for (int i = 0; i < 3; ++i) vec[i] = o[i] - pos[i];
      if (!computed) dir[1] = VmActorWrapAngle(yaw + kActorAngleHalfTurn);  // the two face each other
    }
  }

  // Apply: a displacement below the dead zone still moves, but counts as standing.
  for (int i = 0; i < 3; ++i) pos[i] += vec[i];
  if (length3(vec) < kDeadZone) vec[0] = vec[1] = vec[2] = 0.0f;

  // The motion choice, once the skeleton is connected.
  const bool skeleton = obj && obj->GetSkdp();
  if (skeleton) {
    const bool fishing = IsFishingStatus(status);
    if (ref_cnt == 0) {
      if (!is_blowback && !is_actormove && !IsPloover() && !IsFishingRod()) {
        DefaultMove(vec);
        if (status == G_NOR_PLOOVER) PlooverProc(vec);
        else if (fishing) FishingProc();
      } else if (is_blowback) {
        BlowBackProc();
      } else if (is_actormove) {
        DefaultMove(vec);
      }
    } else if (is_approach || is_backjump || is_actormove) {
      DefaultMove(vec);
    } else if (is_blowback) {
      BlowBackProc();
    } else if (!IsPloover() && !IsFishingRod()) {
      if (status == G_NOR_PLOOVER) PlooverProc(vec);
      else if (fishing) FishingProc();
    }
    const bool blinks = status == G_NOR_IDLE || status == G_BTL_IDLE || status == G_NOR_EVT ||
                        status == G_NOR_PLOOVER || fishing || status == G_EVSP2 || status == G_EVSP5;
    if (is_blinkeye && blinks) BlinkEyeProc();
  }
  if (obj) obj->SetVec(vec);

  // Footsteps.
  const bool steps = status == G_NOR_IDLE || status == G_BTL_IDLE || status == G_NOR_EVT ||
                     status == G_NOR_PLOOVER || status == G_EVSP2 || status == G_EVSP5;
  if (skeleton && steps && (!atel_work || atel_work->FoodSoundFlag)) PlayFootSteps();

  // Fade in once read; a rider waits for its mount.
  if (IsReadComplete() == 1 && (status != G_NOR_PLOOVER || (link_actor && link_actor->IsReadComplete()))) {
    alpha_base += kFadeIn * static_cast<float>(n);
    if (alpha_base > 1.0f) alpha_base = 1.0f;
  }
  if (onLine() && own && gcConfInvisGet()) alpha_base *= kInvisibleFactor;

  // View clip.
  const bool own_view = own && VmControlActor::is_first_person_view;
  if (own_view) {
    clip_flag.set_is_clip(false);
  } else if (ViewVolumeClip(pos)) {
    clip_flag.set_is_clip(true);
    prev_hide_status = 1;
  } else {
    clip_flag.set_is_clip(false);
  }

  // Fade out in first-person view (the own character and the mount under it), else the
  // distance fade.
  const bool own_mount = IsPloover() && link_actor && link_actor == control_actor && VmControlActor::is_first_person_view;
  if (own_view || own_mount) {
    alpha_base -= kFadeOut * static_cast<float>(n);
    if (alpha_base < 0.0f) alpha_base = 0.0f;
  } else {
    alpha = CalcAlphaByDistance();
  }
  if (config.boot_mode == 2 || (atel_work && atel_work->NearAlphaFlag)) alpha = 1.0f;
  is_enable_sort_draw = alpha * alpha_base < 1.0f ? 1 : 0;

  // Motion layers.
  if (obj) {
    for (int l = 0; l < PaMotionMan::kLayers; ++l) obj->motionMan.motionQueList[l].CheckStatusQue(this, l);
    for (int l = 0; l < PaMotionMan::kLayers; ++l) obj->motionMan.motionQueList[l].UpdateFrame(this, l);
  }
  if (own) PlooverCollision();
  if (obj) {
    obj->SetPos(pos);
    obj->SetRot(dir);
    obj->SetScale(scale);
    if (clip_flag.is_hide()) obj->HideModelProc(this);
  }
  if (is_playing && own) VmControlActor::UserControlCamera(this);
  return result;
}

int VmSkeletonActor::IsReadComplete() { return IsReadCompleteResList(); }

// ---- The motion choice -------------------------------------------------------------------

float VmSkeletonActor::GetMoveVectorRatio(float* vec) {
  const s32 status = GetGameStatus();
  float wt;
  if (AmIControlActor() && !VmControlActor::is_auto_running && GetMoveMode() != 1 && !is_actormove &&
      status != G_NOR_EVT) {
    // Under the pad: the stick's stand, walk or run weight.
    wt = mot_weight;
    if (wt <= 0.0f && is_moving) wt = kWalkRatio;
    const float base = GetMoveSpeedBase();
    if (GetMoveSpeed() > 0.0f && base > 0.0f) wt *= GetMoveSpeed() / base;
  } else {
    const float len = IsOnLift() ? std::sqrt(vec[0] * vec[0] + vec[2] * vec[2]) : length3(vec);
    if (len < kStandRatio) {
      wt = 0.0f;  // stopping shows at once
    } else {
      float vmax = GetMoveSpeedBase() / 60.0f * static_cast<float>(qedb.neck);
      if (status == G_NOR_PLOOVER) vmax *= 2.0f;
      wt = vmax < 0.000001f || GetMoveSpeed() <= 0.0f ? 0.0f : len / vmax;
      wt = 0.25f * wt + 0.75f * move_vec_ratio;
    }
  }
  if (wt > kRatioCap) wt = kRatioCap;
  move_vec_ratio = wt;
  return wt;
}

void VmSkeletonActor::SelectMotionResId(float ratio, unsigned int& resid, float& speed) {
  speed = 1.0f;
  resid = mot_def_resid[0];
  const s32 status = GetGameStatus();
  // Resting, seated and dead: on line the queued motion stays until the queues run dry.
  auto still = [&](u32 id) { resid = onLine() && !is_motionque_empty ? mot_resid : id; };
  switch (status) {
    case G_NOR_OBL:
    case G_CAMP: still(id4("rx1 ")); return;
    case G_SIT: still(id4("si1 ")); return;
    case G_NOR_DEAD:
    case G_BTL_DEAD: still(id4("cor ")); return;
    case G_BTL_IDLE: resid = mot_btl_resid; break;
    default:
      if (IsFishingStatus(status)) resid = onLine() ? mot_resid : id4("fh1 ");
      break;
  }
  if (ratio > kWalkRatio) {
    speed = ratio / kWalkRatio;
    if (speed > kRunSpeed) {
      speed = ratio;
      resid = mot_def_resid[2];
    } else {
      resid = mot_def_resid[1];
    }
  } else if (ratio > kStandRatio) {
    speed = ratio / kWalkRatio;
    resid = mot_def_resid[1];
  }
  if (IsParallelMove() || !IsFreeRun()) {
    if (status == G_NOR_PLOOVER) {
      if (movedir_id == MVD_BACK) resid = id4("mvb ");
      else if (movedir_id == MVD_RIGHT || movedir_id == MVD_LEFT) resid = id4("wlk ");
    } else if (movedir_id == MVD_LEFT) {
      resid = id4("mvl ");
    } else if (movedir_id == MVD_RIGHT) {
      resid = id4("mvr ");
    } else if (movedir_id == MVD_BACK) {
      resid = id4("mvb ");
    }
  }
  if (GetType() == 2 && GetMoveSpeed() == 0.0f) speed = 1.0f;
}

void VmSkeletonActor::DefaultMove(float* vec) {
  const float ratio = GetMoveVectorRatio(vec);
  unsigned int resid = 0;
  float speed = 1.0f;
  SelectMotionResId(ratio, resid, speed);
  if (ref_cnt) return;
  VmSkeletonActor* sub = nullptr;
  if (link_actor && (link_actor->IsPloover() || link_actor->IsFishingRod()) &&
      link_actor->IsKindOf(&classVmSkeletonActor))
    sub = static_cast<VmSkeletonActor*>(link_actor);

  if (!is_motionque_empty && resid == mot_resid) {
    // The same motion: only its speed follows, on the rider and its mount alike.
    if (speed == mot_speed || !obj) return;
    for (int l = 0; l < PaMotionMan::kLayers; ++l) {
      PaQue* q = obj->motionMan.motionQueList[l].GetTail();
      if (!q) continue;
      q->SetSpeed(speed);
      if (sub && sub->obj) {
        if (PaQue* sq = sub->obj->motionMan.motionQueList[l].GetTail()) {
          if (sq->IsKindOf(&PaMotionQue::classPaMotionQue)) static_cast<PaMotionQue*>(sq)->frame = q->GetFrame();
          sq->SetSpeed(speed);
        }
      }
    }
    mot_speed = speed;
    return;
  }

  const float nbframe = is_motionque_empty ? GetRetIdleFrameTailQue() : 16.0f;
  const int sync = is_motionque_empty ? 0 : 1;
  if (DefSchedularCall() || !IsReadCompleteResList()) return;
  auto queue = [&](VmSkeletonActor* a, u32 id) {
    return a->SetSystemMotion(id, 1.0f, speed, 0, nbframe, 1.0f, 0, sync, 0.0f, 0.0f) == 0;
  };
  bool queued = queue(this, resid);
  if (!queued && (resid == id4("id1 ") || resid == id4("df1 ")))
    queued = queue(this, resid == id4("id1 ") ? id4("idl ") : id4("dft0"));
  if (queued) {
    mot_resid = resid;
    mot_speed = speed;
    const s32 type = GetType();
    if (type == 0 || (type == 2 && GetMonsterFlag() == 1)) {
      ShowWeapon(0);
      ShowWeapon(1);
      HideWeapon(2);
    }
  }
  // The mount or rod plays the same motion; when it cannot, the next frame tries again.
  if (sub && !queue(sub, resid)) mot_resid = kNoMotion;
}

void VmSkeletonActor::BlowBackProc() {
  const s32 status = GetGameStatus();
  if (status != G_SIT && status != G_CAMP && status != G_NOR_OBL && status != G_BTL_IDLE && status != G_NOR_IDLE)
    return;
  if (!(blowback_timer <= 0.0f && blowback_prevtimer > 0.0f)) return;
  const u32 id = (blowback_resid & 0xFF00FFFFu) | u32(u8('1')) << 16;
  SetSystemMotion(id, 1.0f, 1.0f, 1, 12.0f, 24.0f, 0, 0, 0.0f, 0.0f);
}

void VmSkeletonActor::ClearMotResId() {
  unsigned int resid = 0;
  float speed = 1.0f;
  SelectMotionResId(move_vec_ratio, resid, speed);
  const u32 head = resid & 0x00FFFFFFu;
  if (head == (id4("idl ") & 0x00FFFFFFu) || head == (id4("btl ") & 0x00FFFFFFu) ||
      head == (id4("cor ") & 0x00FFFFFFu) || head == (id4("rx1 ") & 0x00FFFFFFu))
    return;
  mot_resid = kNoMotion;
}
