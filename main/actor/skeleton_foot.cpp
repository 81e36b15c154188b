// The skeleton actor's feet, stance, look-at, speech and water: blinking and the talking
// mouth, footstep sounds chosen by ground, foot material and size (a wet-ground set in rain),
// step bursts, footprints and the water ripple, the facing-lock counters, the stance that
// stands four-legged and dead characters on the slope, the head turning towards its target,
// and the weapon parts. docs/actors.md "Footsteps, stance and look-at".
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "console/vu0/vu0.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/camera_manager.h"
#include "main/actor/skeleton_actor.h"
#include "main/core/diag.h"
#include "main/core/util.h"
#include "main/effect/generater.h"
#include "main/motion/pose.h"
#include "main/render/db.h"
#include "main/sound/sound.h"
#include "main/ui/input_ctrl.h"
#include "main/zone/zone.h"

// Unbalanced releases of the two counters (Shift-JIS).
extern const char kDirectionLockWarning[] =
    "\x83X\x83P\x83W\x83\x85\x81[\x83\x89\x83R\x83}\x83\x93\x83h:LockCasterRotation\x82\xC5\x82\xA8\x82\xA9\x82\xB5"
    "\x82\xC8\x82\xB1\x82\xC6\x82\xC9\x82\xC8\x82\xE8\x82\xDC\x82\xB5\x82\xBD\x81"
    "B\x83n\x83h\x83\x8A\x83\x93\x82\xDC\x82\xC5\x98"
    "A\x97\x8D\x82\xF0\x81"
    "B\n";
extern const char kAdjustDirWarning[] =
    "\x83X\x83P\x83W\x83\x85\x81[\x83\x89\x83R\x83}\x83\x93\x83h:AdjustDir\x82\xC5\x82\xA8\x82\xA9\x82\xB5\x82\xC8"
    "\x82\xB1\x82\xC6\x82\xC9\x82\xC8\x82\xE8\x82\xDC\x82\xB5\x82\xBD\x81"
    "B\x83n\x83h\x83\x8A\x83\x93\x82\xDC\x82\xC5\x98"
    "A\x97\x8D\x82\xF0\x81"
    "B\n";

namespace {

using R = QeResource;

// Footsteps are heard and drawn only within 30 units of the camera's eye (squared).
constexpr float kStepRange2 = 900.0f;
// Ground kinds: water, and the soft grounds that keep footprints.
constexpr s32 kGroundWater = 9;
// legs4: four-legged, and not touching the ground.
constexpr s8 kLegsFour = 2, kLegsFloating = 3;
// Volume of a walking and of a running step; walking below this move ratio.
constexpr int kWalkVolume = 101, kRunVolume = 127;
constexpr float kRunRatio = 0.5f;
// The steepest ground the stance follows: cos 30 degrees, and the turn that reaches it.
constexpr float kCosMaxSlope = 0.8660254f;
constexpr float kMaxSlopeRad = 0.5235833f;
// The head weight's change per drawn frame, and the point a released head looks at.
constexpr float kLookStep = 0.04f;

char hexDigit(int v) { return static_cast<char>(v < 10 ? '0' + v : 'a' + (v - 10)); }

u32 fourCC(char a, char b, char c, char d) {
  return u32(u8(a)) | u32(u8(b)) << 8 | u32(u8(c)) << 16 | u32(u8(d)) << 24;
}

// A nesting counter: 1 adds one, 0 takes one away (an unbalanced release warns and stays at
// 0), any other value does nothing.
void countLock(s32& counter, char on, const char* warning) {
  if (on == 1) {
    ++counter;
  } else if (on == 0) {
    if (counter > 0) --counter;
    else WarningPrintf("%s", warning);
  }
}

// Shows (0) or hides (1) every part whose id is "wep" and the digit `no`.
void hideWeaponParts(PaObject* obj, int no, char hide) {
  if (!obj || no < 0 || no > 7) return;
  const u32 id = SklFourCC("wep0") + (static_cast<u32>(no) << 24);
  for (int i = 0; i < obj->GetNbSlots(); ++i)
    if (obj->GetOsmResFile(i) && obj->GetOsmResId(i) == id) obj->IsHideOsm(i, hide);
}

void normalise(float* v) {
  sceVu0FVECTOR t = {v[0], v[1], v[2], 0.0f};
  sceVu0Normalize(t, t);
  v[0] = t[0], v[1] = t[1], v[2] = t[2];
}

float dot3(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The model's forward-facing z axis: (0, 0, 1) turned by the model's rotation, normalised.
void modelZ(PaObject* obj, const float* fallback_rot, float* z) {
  sceVu0FMATRIX unit, rot;
  sceVu0UnitMatrix(unit);
  sceVu0RotMatrix(rot, unit, obj ? obj->rot : fallback_rot);
  sceVu0FVECTOR z0 = {0.0f, 0.0f, 1.0f, 0.0f}, t;
  sceVu0ApplyMatrix(t, rot, z0);
  normalise(t);
  std::memcpy(z, t, sizeof t);
}

// Rows x, y, z of a frame whose y axis is `y` and whose z axis leans towards `z`.
void frameFrom(const float* y_in, const float* z_in, float ma[4][4]) {
  sceVu0FVECTOR y = {y_in[0], y_in[1], y_in[2], 0.0f}, z = {z_in[0], z_in[1], z_in[2], 0.0f}, x;
  sceVu0OuterProduct(x, y, z);
  normalise(x);
  sceVu0OuterProduct(z, x, y);
  normalise(z);
  for (int i = 0; i < 3; ++i) ma[0][i] = x[i], ma[1][i] = y[i], ma[2][i] = z[i], ma[3][i] = 0.0f;
  ma[0][3] = ma[1][3] = ma[2][3] = 0.0f;
  ma[3][3] = 1.0f;
}

// One step's burst: the generator emits once now and then stays quiet until the next step.
void burst(QeGenerater* g) {
  g->interval_wait = 0;
  g->Activate();
  if (g->HeaderFits()) le::store32(g->Chunk() + gen_chunk::kHowlong, 10000u);
  g->cnt = 0;
  g->Idle(nullptr);
  g->cnt = 10001;
}

// A clone of gen bound to the actor as builder and caster, without a target, referenced once.
QeGenerater* boundClone(QeGenerater* gen, VmSkeletonActor* self) {
  auto* c = static_cast<QeGenerater*>(gen->Clone());
  if (!c) return nullptr;
  c->builder = self;
  c->SetCaster(self);
  c->SetTarget(nullptr);
  c->AddRef();
  return c;
}

// The actor of a character's face target (none without a shown character there).
VmActor* faceTargetActor(VmActor* self) { return self->GetFaceTarget(); }

}  // namespace

// ---- Blinking and speech --------------------------------------------------------------------

void VmSkeletonActor::BlinkEyeProc() {
  blinkeye_timer -= static_cast<float>(qedb.neck);
  if (blinkeye_timer >= 0.0f) return;
  blinkeye_timer = static_cast<float>(qe::rand() % 480);
  if (!obj || !IsReadCompleteResList()) return;
  QeResource* m = GetModel();
  QeResource* eye = m ? m->FindResourceMine(R::Mod, SklFourCC("eye3")) : nullptr;
  if (!eye) return;
  is_motion_append = 0;
  obj->motionMan.Append(this, eye, 1.0f, 1.0f, 1, 1.0f, 1.0f, 3, 0.0f, 0.0f);
}

void VmSkeletonActor::Speak() {
  if (!obj) return;
  if (QeResource* r = ReverseFindRes(R::Mod, SklFourCC("mou4"), 0xFFFFFFFFu, 0))
    obj->motionMan.Append(this, r, 1.0f, 1.0f, 1, 8.0f, 1.0f, 4, 0.0f, 0.0f);
  else if (QeResource* r6 = ReverseFindRes(R::Mod, SklFourCC("mou6"), 0xFFFFFFFFu, 0))
    obj->motionMan.Append(this, r6, 1.0f, 1.0f, 1, 16.0f, 8.0f, 6, 0.0f, 0.0f);
}

void VmSkeletonActor::SpeakStop() {
  if (obj) obj->motionMan.motionQueList[4].DeleteAll(8.0f);
}

// ---- Footsteps ------------------------------------------------------------------------------

void VmSkeletonActor::PlayFootSteps() {
  const QeCameraManager* cam = qedb.camera_man ? qedb.camera_man : &master_camera;
  const float* eye = cam->eye.data();
  const float d[3] = {pos[0] - eye[0], pos[1] - eye[1], pos[2] - eye[2]};
  const bool near = dot3(d, d) < kStepRange2;

  alignas(16) float limb[4][4] = {};  // left foot, right foot, left hand, right hand
  if (near) {
    static constexpr int kEid[4] = {EID_L_FOOT, EID_R_FOOT, EID_L_HAND, EID_R_HAND};
    for (int i = 0; i < 4; ++i) {
      limb[i][3] = 1.0f;
      GetElemLocal(kEid[i], limb[i]);
    }
  }

  // Water: the ripple follows the ground kind even out of hearing (it only starts near).
  std::memcpy(water_surface_pos, pos, sizeof water_surface_pos);
  if (cib.legs4 != kLegsFloating) {
    if (ground_material == kGroundWater) {
      water_surface_pos[1] = GetWaterHeight();
      if (near) EnterWater();
    } else {
      ExitWater();
    }
  }
  if (!near) return;

  auto keepHeights = [&] {
    footL_height = limb[0][1];
    footR_height = limb[1][1];
    handL_height = limb[2][1];
    handR_height = limb[3][1];
  };
  if (ground_material == 0 || cib.material_foot <= 0) return keepHeights();

  // The directory: the wet-ground set outdoors in rain, squall or thunder.
  const VmArea* zone_area = VmArea::GetHead();
  const u32 weather = zone_area ? zone_area->GetCurrentWeatherID() : 0;
  const bool wet = !indoor_flag && (weather == SklFourCC("rain") || weather == SklFourCC("squl") ||
                                    weather == SklFourCC("bolt"));
  const u32 dir_id = wet ? SklFourCC("fser") : SklFourCC("fses");
  auto useDirectory = [&](QeResourceFile* dir, u32 id) {
    foot_resf = dir;
    foot_resf_id = id;
    foot_sepres = nullptr;
    step_effect_res = nullptr;
    step_effect_resid = SklFourCC("    ");
  };
  if (dir_id != foot_resf_id && VmZoneResFile()) {
    if (QeResource* dir = VmZoneResFile()->FindResource(R::Rmp, dir_id))
      useDirectory(static_cast<QeResourceFile*>(dir), dir_id);
  }
  if (!foot_resf) return keepHeights();

  if (cib.legs4 != kLegsFloating && mot_resid == mot_def_resid[0]) return keepHeights();

  // Touch-down: a limb whose height crosses from above the origin to at or below it.
  bool touched = false;
  const float last[4] = {footL_height, footR_height, handL_height, handR_height};
  const int limbs = cib.legs4 == kLegsFour ? 4 : 2;
  for (int i = 0; i < limbs; ++i) {
    if (last[i] < 0.0f && limb[i][1] >= 0.0f) {
      for (int k = 0; k < 3; ++k) touch_floor_pos[k] = limb[i][k] + pos[k];
      touch_floor_pos[3] = 1.0f;
      touched = true;
    }
  }
  if (!touched) return keepHeights();

  // The sound: ground, foot material and foot size.
  const u32 sound_id = fourCC('0', static_cast<char>('0' + ground_material), hexDigit(cib.material_foot),
                              static_cast<char>('0' + cib.size_foot + 1));
  if (!foot_sepres || foot_resid != sound_id) {
    QeResource* sound = nullptr;
    for (int tries = 0; tries < 2 && !sound; ++tries) {
      sound = foot_resf->FindResourceUnder(R::Sep, sound_id);
      if (sound) break;
      // The character's own set of the same directory, when it brings one.
      QeResourceFile* mf = GetModelFile();
      QeResource* own = mf ? mf->FindResourceUnder(R::Rmp, foot_resf_id) : nullptr;
      if (!own || own == foot_resf) break;
      useDirectory(static_cast<QeResourceFile*>(own), foot_resf_id);
    }
    if (!sound) sound = ::FindResource(R::Sep, SklFourCC("foot"));
    foot_sepres = static_cast<QeSepRes*>(sound);
    foot_resid = sound_id;
  }
  if (foot_sepres)
    QeSepSound::PlayHere(foot_sepres, pos, 0.0f, 0.0f, 0.0f, 0, move_vec_ratio < kRunRatio ? kWalkVolume : kRunVolume);

  // Footprints on soft ground.
  if (cib.legs4 != kLegsFloating && (ground_material == 3 || ground_material == 4 || ground_material == 8)) {
    if (!foot_mark_effect_res) {
      QeResource* g = ActorFindResource(R::Generater, SklFourCC("fmrk"));
      if (!g && R::sys_file) g = R::sys_file->FindResource(R::Generater, SklFourCC("fmrk"));
      foot_mark_effect_res = static_cast<QeGenerater*>(g);
    }
    if (QeGenerater* g = foot_mark_effect_res) {
      const float s = std::max(GetWidthScale(), GetHeightScale());
      g->fit_model_scale[0] = g->fit_model_scale[1] = g->fit_model_scale[2] = s;
      g->SetCaster(this);
      g->SetTarget(nullptr);
      g->ElemGenerate(nullptr);
    }
  }

  // The step effect: walking or running on this ground.
  const u32 effect_id = fourCC(move_vec_ratio < kRunRatio ? 'w' : '0', static_cast<char>('0' + ground_material), '0', '0');
  if (effect_id != step_effect_resid) {
    step_effect_res = static_cast<QeGenerater*>(foot_resf->FindResourceUnder(R::Generater, effect_id));
    step_effect_resid = effect_id;
  }
  if (step_effect_res) WalkEffect(step_effect_res);

  if (foot_vib_effect_res && IsReadComplete()) burst(foot_vib_effect_res);
  keepHeights();
}

void VmSkeletonActor::WalkEffect(QeGenerater* gen) {
  if (!gen || !IsReadComplete()) return;
  QeGenerater* c = step_effect_clone;
  if (!c || c->GetMaster() != gen->GetMaster()) {
    if (c) c->SubRef();
    step_effect_clone = nullptr;
    c = boundClone(gen, this);
    if (!c) return;
    step_effect_clone = static_cast<QeGeneraterClone*>(c);
  }
  burst(c);
}

// ---- Water ------------------------------------------------------------------------------------

void VmSkeletonActor::EnterWater() {
  if (is_enter_water || !IsReadComplete()) return;
  is_enter_water = 1;
  if (!foot_resf) return;
  auto* ripple = static_cast<QeGenerater*>(foot_resf->FindResourceUnder(R::Generater, SklFourCC("i900")));
  if (!ripple) return;
  QeGenerater* c = boundClone(ripple, this);
  if (!c) return;
  c->interval_wait = 0;
  c->Activate();
  idle_effect_res = c;
}

void VmSkeletonActor::ExitWater() {
  if (!is_enter_water || !IsReadComplete()) return;
  is_enter_water = 0;
  delete idle_effect_res;
  idle_effect_res = nullptr;
}

void VmSkeletonActor::KillAllGenerater() {
  if (step_effect_clone) {
    static_cast<QeGenerater*>(step_effect_clone)->SubRef();
    step_effect_clone = nullptr;
  }
  if (foot_vib_effect_res) {
    foot_vib_effect_res->SubRef();
    foot_vib_effect_res = nullptr;
  }
  VmActor::KillAllGenerater();
  is_enter_water = 0;
}

// ---- Counters -------------------------------------------------------------------------------

void VmSkeletonActor::IsDirectionLock(char on) { countLock(is_direction_lock, on, kDirectionLockWarning); }
void VmSkeletonActor::IsAdjustDir(char on) { countLock(AdjustDir.sema, on, kAdjustDirWarning); }

// ---- Stance and foot marks ------------------------------------------------------------------

void VmSkeletonActor::GetStanceMatrix(float ma[4][4], float wt1) {
  alignas(16) const float up[4] = {0.0f, -1.0f, 0.0f, 0.0f};
  alignas(16) float n[4] = {0.0f, -1.0f, 0.0f, 0.0f};
  if (const float* g = GetGroundNormal()) n[0] = g[0], n[1] = g[1], n[2] = g[2];
  if (dot3(up, n) < kCosMaxSlope) {
    // Steeper than 30 degrees: up turned 30 degrees towards the ground's normal.
    PaFQuat q;
    q.SetQuatFromVector_Rad(up, n, kMaxSlopeRad);
    alignas(16) float r[4][4], t[4];
    q.GetMatrix(r);
    sceVu0ApplyMatrix(t, r, up);
    normalise(t);
    n[0] = t[0], n[1] = t[1], n[2] = t[2];
  }

  for (int i = 0; i < 3; ++i) {
    const float m = stance_weight * n[i] + (1.0f - stance_weight) * up[i];
    stance_vec[i] = (1.0f - wt1) * stance_vec[i] + wt1 * m;
  }
  stance_vec[3] = 0.0f;
  normalise(stance_vec);
  pos[3] = 1.0f;

  const float y[3] = {-stance_vec[0], -stance_vec[1], -stance_vec[2]};
  float z[4];
  modelZ(obj, dir, z);
  frameFrom(y, z, ma);

  // Next frame's weight: how much the body's long axis lies along the slope.
  alignas(16) float a[4], s[4];
  sceVu0OuterProduct(a, up, n);
  normalise(a);
  sceVu0OuterProduct(s, n, a);
  normalise(s);
  const float* bb = GetBoundingBox();
  const float k = (bb[2] - bb[3]) / (bb[4] - bb[5]);
  if (k > 0.6f && k < 1.4f) {
    stance_weight = 1.0f;
  } else {
    const float* axis = k < 1.0f ? ma[0] : ma[2];
    stance_weight = std::abs(dot3(s, axis));
  }
}

void VmSkeletonActor::GetFootMarkMatrix(float ma[4][4]) {
  float y[3] = {0.0f, 1.0f, 0.0f};
  if (const float* g = GetGroundNormal()) y[0] = -g[0], y[1] = -g[1], y[2] = -g[2];
  float z[4];
  modelZ(obj, dir, z);
  frameFrom(y, z, ma);
}

// ---- Look-at --------------------------------------------------------------------------------

void VmSkeletonActor::LookAt(PaElem* ebuf) {
  if (!obj) return;
  const s32 status = GetGameStatus();
  if (is_lookat == 1 && is_lookatoff == 0) {
    lookat_pos[3] = 1.0f;
  } else {
    VmActor* t = nullptr;
    if (!is_lookatoff) {
      if (AmIControlActor()) t = g_pDuInputCtrl ? g_pDuInputCtrl->GetTargetACTORwithCheck() : nullptr;
      else t = faceTargetActor(this);
    }
    lookat_pos[3] = -1.0f;
    const s32 type = t ? t->GetType() : -1;
    if (t && t != this && type >= 0 && type <= 2 &&
        (status == G_NOR_IDLE || status == G_SIT || status == G_NOR_PLOOVER)) {
      t->GetElem(EID_NECK, lookat_pos);
      if (t->clip_flag.is_hide()) lookat_pos[1] -= 1.2f;
      lookat_pos[3] = 1.0f;
    }
  }

  // The point in the model's frame (x forward), unscaled.
  alignas(16) float p[4];
  if (cib.legs4 == kLegsFour) {
    alignas(16) float m[4][4];
    GetStanceMatrix(m, 0.125f);
    const float d[3] = {lookat_pos[0] - obj->pos[0], lookat_pos[1] - obj->pos[1], lookat_pos[2] - obj->pos[2]};
    for (int i = 0; i < 3; ++i) p[i] = dot3(d, m[i]);
  } else {
    alignas(16) float w[4][4], inv[4][4];
    obj->GetWorldMatrix(w);
    sceVu0InversMatrix(inv, w);
    alignas(16) const float q[4] = {lookat_pos[0], lookat_pos[1], lookat_pos[2], 1.0f};
    sceVu0ApplyMatrix(p, inv, q);
  }
  const float inv_scale = scale != 0.0f ? 1.0f / scale : 1.0f;
  for (int i = 0; i < 3; ++i) p[i] *= inv_scale;
  p[3] = 1.0f;

  float& weight = obj->lookat_pos[3];
  if (lookat_pos[3] < 0.0f || p[0] < -0.1f || p[0] * p[0] + p[2] * p[2] < 0.3f * 0.3f) {
    weight -= kLookStep;
    if (weight < 0.0f) {
      obj->lookat_pos[0] = 20.0f;
      obj->lookat_pos[1] = obj->lookat_pos[2] = 0.0f;
      weight = 0.0f;
      return;
    }
  } else {
    weight = std::min(weight + kLookStep, 1.0f);
  }

  const int neck = obj->GetElemBaseNo(EID_NECK);
  alignas(16) float w[4][4];
  sceVu0UnitMatrix(w);
  obj->GetElemWorldMatrix(neck, w, ebuf);
  obj->GetElemWorldMatrix_MulScaleInvGlobalMat(neck, w, ebuf);
  obj->LookAt(p, ebuf, status);
}

// ---- Weapons, idle, notice height, normal blending ------------------------------------------

void VmSkeletonActor::HideWeapon(int no) { hideWeaponParts(obj, no, 1); }
void VmSkeletonActor::ShowWeapon(int no) { hideWeaponParts(obj, no, 0); }

char VmSkeletonActor::IsIdleMotion() {
  if (!obj) return 0;
  const u32 idle = mot_def_resid[0] & 0x00FFFFFFu;
  for (int l = 0; l <= 4; ++l) {
    PaQue* t = obj->motionMan.motionQueList[l].GetTail();
    if (t && (t->GetResId() & 0x00FFFFFFu) == idle && t->wt > 0.9f) return 1;
  }
  return 0;
}

void VmSkeletonActor::SettingLookAtHeight() {
  float v[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  const s32 type = GetType();
  if (type == 0 || type == 1) {
    GetElemLocal(EID_CHEST, v);
    NoticeModeHeight = v[1];
  } else if (type == 2) {
    if (cib.legs4 == 1 || cib.legs4 == 2) {
      GetElemLocal(EID_HEAD_TOP, v);
      NoticeModeHeight = v[1] * 0.8f;
    } else {
      GetElemLocal(EID_CHEST, v);
      NoticeModeHeight = v[1];
    }
  }
}

int VmSkeletonActor::IsBlendNormal() { return cib.legs4 == 2 && cib.size_foot == 2 ? 1 : 0; }
