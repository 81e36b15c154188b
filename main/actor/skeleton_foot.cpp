// The skeleton actor's feet, stance, look-at, speech and water. For now only what the move
// and draw steps need: the blink timer, the upright stance, the weapon parts, the facing-lock
// counters, the notice-mode height and the normal blending; footsteps, step and water
// effects, the head turn and the talking mouth do nothing yet. docs/actors.md "Per-frame step".
#include <cstdlib>

#include "console/vu0/vu0.h"
#include "main/actor/camera_manager.h"
#include "main/actor/skeleton_actor.h"
#include "main/core/diag.h"
#include "main/core/effect/generater.h"
#include "main/render/db.h"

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

}  // namespace

void VmSkeletonActor::BlinkEyeProc() {
  // The blink motion itself comes with the character's faces; until then only the timer.
  blinkeye_timer -= static_cast<float>(qedb.neck);
  if (blinkeye_timer < 0.0f) blinkeye_timer = static_cast<float>(std::rand() % 480);
}

void VmSkeletonActor::Speak() {}
void VmSkeletonActor::SpeakStop() {}
void VmSkeletonActor::PlayFootSteps() {}
void VmSkeletonActor::WalkEffect(QeGenerater*) {}
void VmSkeletonActor::EnterWater() {}
void VmSkeletonActor::ExitWater() {}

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

void VmSkeletonActor::IsDirectionLock(char on) { countLock(is_direction_lock, on, kDirectionLockWarning); }
void VmSkeletonActor::IsAdjustDir(char on) { countLock(AdjustDir.sema, on, kAdjustDirWarning); }

void VmSkeletonActor::GetStanceMatrix(float ma[4][4], float) {
  // Upright: the body's up axis stays straight up; the model's rotation gives the rest.
  pos[3] = 1.0f;
  sceVu0FMATRIX unit, rot;
  sceVu0UnitMatrix(unit);
  sceVu0RotMatrix(rot, unit, obj ? obj->rot : dir);
  sceVu0FVECTOR y = {-stance_vec[0], -stance_vec[1], -stance_vec[2], 0.0f};
  sceVu0FVECTOR z0 = {0.0f, 0.0f, 1.0f, 0.0f}, z, x;
  sceVu0ApplyMatrix(z, rot, z0);
  normalise(z);
  sceVu0OuterProduct(x, y, z);
  normalise(x);
  sceVu0OuterProduct(z, x, y);
  normalise(z);
  for (int i = 0; i < 3; ++i) ma[0][i] = x[i], ma[1][i] = y[i], ma[2][i] = z[i], ma[3][i] = 0.0f;
  ma[0][3] = ma[1][3] = ma[2][3] = 0.0f;
  ma[3][3] = 1.0f;
}

void VmSkeletonActor::GetFootMarkMatrix(float ma[4][4]) { GetStanceMatrix(ma, 0.0f); }

void VmSkeletonActor::LookAt(PaElem*) {}

void VmSkeletonActor::HideWeapon(int no) { hideWeaponParts(obj, no, 1); }
void VmSkeletonActor::ShowWeapon(int no) { hideWeaponParts(obj, no, 0); }

char VmSkeletonActor::IsIdleMotion() { return 0; }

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
