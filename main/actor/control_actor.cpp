/*
 * Turns one frame of pad input or scripted motion into a character's new position and facing.
 * OnMove picks a starting point, lets a scripted move or the pad change it, then stores the result
 * and publishes the facing. Pad input runs through OnKeyDown to StepControl, which shapes the
 * stick into a per-tick vector, bends it by camera, target, slope or auto-run, scales it by the
 * frame's ticks and drops it on contact with another character. View mode, auto-run and the
 * followed actor are static, so one set serves every actor. ModeControl, reached from
 * UserControlCamera, switches those modes.
 */
#include "main/actor/control_actor.h"

#include <cmath>
#include <cstring>

#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/camera_manager.h"
#include "main/actor/collision_actor.h"
#include "main/actor/control_math.h"
#include "main/actor/skeleton_actor.h"
#include "main/core/diag.h"
#include "main/core/pad.h"
#include "main/net/game_cli/game_cli.h"
#include "main/render/db.h"
#include "main/sound/sound.h"
#include "main/text/config.h"
#include "main/text/msg_zur.h"
#include "main/ui/input_ctrl.h"
#include "main/ui/keys.h"

const QeRuntimeClass VmControlActor::classVmControlActor = {"VmControlActor", sizeof(VmControlActor),
                                                            &VmAtelActor::classVmAtelActor};
const QeRuntimeClass* VmControlActor::GetRuntimeClass() const { return &classVmControlActor; }

char VmControlActor::is_first_person_view = 0;
char VmControlActor::is_auto_running = 0;
VmActor* VmControlActor::user_control_target = nullptr;
VmActor* VmControlActor::follow_actor = nullptr;
// World-space run step per tick. A zero vector while auto-run is on means that no direction has
// been chosen yet, and StepControl then adopts the first real move.
sceVu0FVECTOR VmControlActor::auto_run_vec = {0.0f, 0.0f, 0.0f, 1.0f};

s32 DebugJumpCount = 0;
const char EnableSpeedLimit = 1;

// "Scheduler command: LockCasterControl went wrong. Tell Hadorin."
const char kControlLockWarning[] =
    "\x83\x58\x83\x50\x83\x57\x83\x85\x81\x5b\x83\x89\x83\x52\x83\x7d\x83\x93\x83\x68:LockCasterControl"
    "\x82\xc5\x82\xa8\x82\xa9\x82\xb5\x82\xc8\x82\xb1\x82\xc6\x82\xc9\x82\xc8\x82\xe8\x82\xdc\x82\xb5"
    "\x82\xbd\x81\x42\x83\x6e\x83\x68\x83\x8a\x83\x93\x82\xdc\x82\xc5\x98\x41\x97\x8d\x82\xf0\x81\x42\n";
// "The direction could not be decided."
const char kDirUndecidedWarning[] =
    "\x95\xfb\x8c\xfc\x82\xaa\x8a\x6d\x92\xe8\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\x82\xc5\x82\xb5"
    "\x82\xbd\x81\x42\n";

using namespace vmcontrol;

namespace {

// The system message that ends following.
constexpr int kFollowEndMessage = 65;
// The turn constants all derive from 3.1415, so they fall slightly short of the exact angles.
constexpr float kHalfTurn = 3.1415f;
constexpr float kQuarterTurn = 1.57075f;
constexpr float kEighthTurn = 0.785375f;
constexpr float kDegreesPerRadian = 57.29747f;
constexpr float kOneDegree = 0.017452778f;  // 3.1415 / 180
constexpr float kWalkStep = 0.33333334f;

float Ticks() { return static_cast<float>(qedb.neck); }

// Offline mode: no game is being played through a server.
bool Offline() { return !is_playing; }

bool IsDead(s32 status) { return status == G_NOR_DEAD || status == G_BTL_DEAD; }

// The statuses in which the pad moves the player.
bool IsMovingStatus(s32 status) {
  return status == G_NOR_PLOOVER || status == G_EVSP5 || status == G_EVSP2 || status == G_NOR_EVT ||
         status == G_BTL_IDLE || status == G_NOR_IDLE;
}

void PostFollowEnd() {
  if (g_pMsgZurData) g_pMsgZurData->AddMsg(kFollowEndMessage);
}

// Following ends: the message, and no one is followed any more.
void EndFollow() {
  PostFollowEnd();
  VmControlActor::follow_actor = nullptr;
}

// An actor without a record counts as not held.
bool HeldByServer(VmAtelBuff* b) { return b && (b->EventFlag || b->CharmFlag); }

}  // namespace

VmControlActor::VmControlActor() {
  // The field initialisers give the constructed state; the walk lock follows the input
  // controller's walk mode and its walk key events.
  if (g_pDuInputCtrl) {
    // Each constructed actor registers the same two static callbacks, and these act on whichever
    // actor is control_actor when the key event arrives, not on the actor being built.
    g_pDuInputCtrl->KeyEventRecvCallBack(3, SetWalkOffCallBack);
    g_pDuInputCtrl->KeyEventRecvCallBack(2, SetWalkOnCallBack);
    // Seeds the lock from the current mode, since the callbacks only report later events.
    IsWalkLock(g_pDuInputCtrl->m_IsWalk == 1);
  }
}

VmControlActor::~VmControlActor() = default;

int VmControlActor::AmIUserControlTarget() { return this == user_control_target; }
bool VmControlActor::AmIControlActor() { return this == control_actor; }

// Locks nest: two calls with 1 need two calls with 0 before OnKeyDown accepts the pad again. An
// unlock at zero only warns, so the count cannot go negative. Other values of the argument do
// nothing.
void VmControlActor::IsControlLock(char on) {
  if (on == 1) {
    ++is_control_lock;
  } else if (on == 0) {
    if (is_control_lock > 0) --is_control_lock;
    else WarningPrintf("%s", kControlLockWarning);
  }
}

void VmControlActor::SettingLookAtHeight() {
  alignas(16) float e[4];
  GetElemLocal(EID_HEAD_TOP, e);
  NoticeModeHeight = e[1];
}

// Sets this layer's position only. Unless a position handler, an approach or a back-jump is
// active, the next OnMove starts from VmAtelActor::pos and replaces it.
void VmControlActor::SetPos(float* p) { Copy4(pos, p); }
void VmControlActor::SetGroundNormal(float* n) { Copy4(ground_normal, n); }

void VmControlActor::OnDeleteActor(VmActor* a) {
  if (user_control_target == a) user_control_target = nullptr;
  // An approach towards the dying actor ends where it stands (it would read a freed actor).
  for (VmActor* o = GetHead(); o; o = o->GetNext()) {
    auto* c = dynamic_cast<VmControlActor*>(o);
    // A back-jump stores the jumper as its own approach_target, so c != a keeps the dying actor
    // itself out of this.
    if (c && c != a && c->approach_target == a) {
      c->approach_target = nullptr;
      c->is_approach = 0;
    }
  }
}

// ---- One frame ----------------------------------------------------------------------------

int VmControlActor::OnMove() {
  // The base class moves first, because the facing and the starting point below are read from its
  // fields. Its result is passed on unchanged.
  int result = VmAtelActor::OnMove();
  if (pos_handler_cnt == 0) Copy4(dir, VmActor::dir);

  alignas(16) float n[4];
  // Approach and back-jump must continue from where the actor stands. BackJumpControl uses
  // VmAtelActor::pos as its goal, so starting there would leave no distance to cover and end the
  // jump on its first frame.
  if (pos_handler_cnt == 0 && !is_approach && !is_backjump) Copy4(n, VmAtelActor::pos);
  else if (pos_handler_cnt != 0) Copy4(n, pos);
  else Copy4(n, GetPos());

  // At most one scripted move runs per frame, in this priority. The result is true even on the
  // frame that ends the move, so online the pad takes over one frame later.
  auto scripted = [&]() {
    if (is_approach) ApproachControl(n);
    else if (is_backjump) BackJumpControl(n);
    else if (is_blowback) BlowBackControl(n);
    else if (is_actormove) ActorMoveControl(n);
    else return false;
    return true;
  };

  if (AmIControlActor()) {
    if (is_playing) {
      switch (GetGameStatus()) {
        case G_NOR_OBL:
        case G_NOR_ITEMMAKE:
        case G_SIT:
        case G_CAMP:
          // In these statuses the actor can still be knocked away, but the pad and the other
          // scripted moves are ignored.
          if (is_blowback) BlowBackControl(n);
          break;
        case G_NOR_PLOOVER:
          if (!IsPloover()) UserControl(n);
          break;
        case G_NOR_IDLE:
        case G_BTL_IDLE:
        case G_NOR_EVT:
        case G_EVSP2:
        case G_EVSP5:
          if (!scripted()) UserControl(n);
          break;
        default:  // dead and every other status: nothing moves the actor
          break;
      }
    } else {
      // Offline both act on the same n, so pad movement adds to a running scripted move instead of
      // waiting for it. This path also goes straight to OnKeyDown, without the HeldByServer test
      // in UserControl.
      scripted();
      OnKeyDown(&pad.pad[0], n);
    }
  } else if (is_approach) {
    ApproachControl(n);
  } else if (is_backjump) {
    // For other actors, a blow-back that is barred by the rod or ploover test stays pending with
    // its timer untouched, and a straight move may run meanwhile.
    BackJumpControl(n);
  } else if (is_blowback && !IsFishingRod() && !IsPloover()) {
    BlowBackControl(n);
  } else if (is_actormove) {
    ActorMoveControl(n);
  }

  // Must come before pos is overwritten: the difference from last frame's position decides
  // is_moving. The 0.02 threshold applies to the whole frame, not to one tick.
  float d[3] = {n[0] - pos[0], n[1] - pos[1], n[2] - pos[2]};
  is_moving = Len3(d) > 0.02f;
  Copy4(pos, n);
  Copy4(VmActor::dir, dir);
  // Only the published copy is wrapped; dir keeps the raw angle.
  for (int i = 0; i < 3; ++i) VmActor::dir[i] = VmActorWrapAngle(VmActor::dir[i]);
  return result;
}

// ---- Pad control --------------------------------------------------------------------------

void VmControlActor::UserControl(float* newpos) {
  // A null control_actor also fails the cast and ends here.
  auto* ca = dynamic_cast<VmControlActor*>(control_actor);
  if (!ca || HeldByServer(ca->atel_work)) return;
  ca->OnKeyDown(&pad.pad[0], newpos);
}

void VmControlActor::OnKeyDown(QePad* p, float* newpos) {
  // While a position handler or a control lock is active the pad is ignored entirely, including
  // the debug hand-over below.
  if (pos_handler_cnt != 0 || IsControlLock() > 0) return;
  StepControl(p, newpos);
  // Off line debug actors hand control to the previous actor of the list.
  if (atel_work || !(p->rept & 2)) return;
  VmActor* prev = GetPrevItem();
  if (!prev) return;
  auto* other = dynamic_cast<VmControlActor*>(prev);
  if (other && IsKindOf(&VmSkeletonActor::classVmSkeletonActor) &&
      prev->IsKindOf(&VmSkeletonActor::classVmSkeletonActor)) {
    alignas(16) float t[4];
    Copy4(t, pos);
    Copy4(pos, other->pos);
    Copy4(other->pos, t);
    pos[3] = other->pos[3] = 1.0f;
    auto* mine = dynamic_cast<VmCollisionActor*>(this);
    auto* theirs = dynamic_cast<VmCollisionActor*>(prev);
    if (mine && theirs) {
      float* a = mine->VmCollisionActor::pos;
      float* b = theirs->VmCollisionActor::pos;
      Copy4(t, a);
      Copy4(a, b);
      Copy4(b, t);
      a[3] = b[3] = 1.0f;
    }
    // The skeleton's own position joins the exchange once the skeleton actor is built.
  }
  // can_control is read on the actor giving control away, not on the one receiving it.
  if (can_control) control_actor = prev;
}

// Works in units per tick until the move is complete, then multiplies by the frame's ticks. The
// pad argument serves only the debug lift at the end; movement is read through the key
// configuration.
void VmControlActor::StepControl(QePad* p, float* newpos) {
  const float ticks = Ticks();
  const float turn = ticks * kOneDegree;
  const s32 status = GetGameStatus();
  float speed = GetMoveSpeed();
  // Doubling comes before the cap, so a speed of 20 becomes 40 and is cut to 30, which is 0.5 per
  // tick after the division by 60.
  if (status == G_NOR_PLOOVER) speed *= 2.0f;
  if (EnableSpeedLimit && speed > 30.0f) speed = 30.0f;
  speed /= 60.0f;

  if (is_auto_running) {
    float l = Len3(auto_run_vec);
    // The stored run is shortened when the speed drops but not lengthened when it rises: length
    // 0.5 at speed 0.25 gives k = 0.5.
    if (l > 0.001f && l > speed) {
      float k = speed / l;
      for (int i = 0; i < 3; ++i) auto_run_vec[i] *= k;
    }
  }
  alignas(16) float f[4];
  Copy4(f, dir);

  // Clearing the direction and motion weight keeps a barred actor from holding last frame's
  // walking state.
  if (is_playing && atel_work && !CanIMove()) {
    movedir_id = MVD_IDLE;
    mot_weight = 0.0f;
    return;
  }

  float h = GetAnalogKey(0x3f, KEY_MOVEHIGH);
  float v = -GetAnalogKey(0x3f, KEY_MOVEVERTICAL);
  float pv = 0.0f;
  AdjustAnalogKeyLength(h, v, pv);

  alignas(16) float m[4] = {0.0f, 0.0f, 0.0f, 0.0f};

  // Follows the followed character: auto-run points at it, or following ends.
  auto followCheck = [&]() {
    // Runs before the idle tests, so following moves the actor with the stick at rest. When
    // following ends here, the auto-run flag and vector stay as they were.
    if (!follow_actor) return;
    VmAtelBuff* b = follow_actor->atel_work;
    if (!b || !b->actp || IsDead(b->game_status) || !b->IsCompassAct()) {
      EndFollow();
      return;
    }
    const float* from = GetPos();
    const float* to = follow_actor->GetPos();
    float d[3] = {to[0] - from[0], to[1] - from[1], to[2] - from[2]};
    Unit3(auto_run_vec, d);
    for (int i = 0; i < 3; ++i) auto_run_vec[i] *= speed;
  };
  // Below 0 when this actor already touches the followed one.
  auto followGap = [&]() {
    const float* a = GetPos();
    const float* b = follow_actor->GetPos();
    float dx = a[0] - b[0], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dz * dz) - GetCollisionSize(this) - GetCollisionSize(follow_actor);
  };
  auto stopAutoRun = [&]() {
    if (is_auto_running) IsAutoRunning(0);
  };

  if (!is_first_person_view) {
    if (Offline() && (h != 0.0f || v != 0.0f)) master_camera.Follow(this);
    // Still the raw stick in camera space. FreeMove rotates it into the world, while CircleMove
    // reads x as distance from the target and z as travel around it.
    m[0] = -v * speed;
    m[2] = h * speed;
    m[3] = 1.0f;
    followCheck();
    if (m[0] == 0.0f && m[2] == 0.0f && Len3(auto_run_vec) <= 0.001f) {
      stopAutoRun();
      movedir_id = MVD_IDLE;
    } else {
      if (IsMovingStatus(status)) {
        if (IsFreeRun()) {
          FreeMove(m);
          // FreeMove has already copied the run vector into m, so this steering, up to 2 degrees
          // per tick, shows from the next frame.
          if (is_auto_running && !XZZero(auto_run_vec) && h != 0.0f) RotY(auto_run_vec, auto_run_vec, 2.0f * turn * h);
        } else {
          CircleMove(m);
        }
      }
      // The first move after auto-run is switched on becomes its direction. It is taken before
      // slope shaping and tick scaling, so it stays a per-tick vector.
      if (is_auto_running && XZZero(auto_run_vec)) Copy4(auto_run_vec, m);
      // On the ground the move follows the slope up, never down; in the air a rise is damped.
      if (IsTouchDown()) {
        float l = Len3(m);
        const float* gn = GetGroundNormal();
        alignas(16) float t[4];
        // The two cross products leave the part of m that lies in the ground plane, and
        // normalising makes the climb as fast as level walking.
        Unit3(m, m);
        Cross3(t, m, gn);
        if (Len3(t) > 0.0f) {
          Unit3(t, t);
          Cross3(m, gn, t);
          Unit3(m, m);
        }
        // Positive y is down. The horizontal part is not stretched afterwards, so a unit direction
        // of (0.8, 0.6, 0) moves at 0.8 of the speed.
        if (m[1] > 0.0f) m[1] = 0.0f;
        for (int i = 0; i < 3; ++i) m[i] *= l;
      } else if (m[1] < 0.0f) {
        for (int i = 0; i < 3; ++i) m[i] *= 0.25f;
      }
    }
    if (IsParallelMove()) {
      // q is a point one unit ahead of the actor. Using it as the reference point classifies the
      // move against the facing instead of against a target.
      const float one[3] = {1.0f, 0.0f, 0.0f};
      alignas(16) float q[4];
      RotY(q, one, dir[1]);
      const float* at = GetPos();
      for (int i = 0; i < 3; ++i) q[i] += at[i];
      q[3] = 1.0f;
      movedir_id = GetMoveVecDirId(m, q);
      ChangeVectorLengthByDirection(m);
    }
    // Scaling must precede the contact test, which checks the position at the end of the frame.
    for (int i = 0; i < 3; ++i) m[i] *= ticks;
    if (!CheckContactActor(m))
      for (int i = 0; i < 3; ++i) newpos[i] += m[i];
    if (IsFreeRun() && !IsParallelMove()) {
      // m survives a blocked step, so an actor pressed against another still turns. With no
      // horizontal move but the stick pushed, as when a follower has caught up, the stick alone
      // sets the facing.
      if (m[0] != 0.0f || m[2] != 0.0f) {
        f[1] = -std::atan2(m[2], m[0]);
        Copy4(dir, f);
      } else if (h != 0.0f || v != 0.0f) {
        const float stick[3] = {-v, 0.0f, h};
        float s[3];
        RotY(s, stick, master_camera.GetDirection());
        f[1] = -std::atan2(s[2], s[0]);
        Copy4(dir, f);
      }
    }
  } else {
    // Sidestepping is decided afresh each frame here: it needs the shift key and a sideways stick.
    IsParallelMove(0);
    if (GetKey(0x3f, KEY_MOVESHIFT, KEY, -1)) {
      float side = GetAnalogKey(0x3f, KEY_MOVEHIGH);
      if (side > 0.01f || side < -0.01f) {
        h = side;
        IsParallelMove(1);
      }
    }
    if (Offline() && (h != 0.0f || v != 0.0f)) master_camera.SetEye(this);
    // h may have been replaced by the raw stick value. Shaping twice is harmless, as lengths of
    // 1/3 and 1 map to themselves.
    AdjustAnalogKeyLength(h, v, pv);
    followCheck();
    if (IsParallelMove()) {
      // Moving the sideways input from h to pv makes it a sidestep, because h turns the actor in
      // this view.
      pv = h;
      h = 0.0f;
    }
    if (h == 0.0f && v == 0.0f && pv == 0.0f && XZZero(auto_run_vec)) {
      stopAutoRun();
      movedir_id = MVD_IDLE;
    } else if (IsMovingStatus(status)) {
      if (IsFreeRun()) {
        if (!follow_actor) f[1] = VmActorWrapAngle(f[1] + 2.0f * turn * h);
        else f[1] = -std::atan2(auto_run_vec[2], auto_run_vec[0]);
        Copy4(dir, f);
        if (!is_auto_running || XZZero(auto_run_vec)) {
          // With f[1] = 0, v = 1 gives roughly (speed, 0) and pv = 1 roughly (0, -speed): v runs
          // along the facing and pv across it.
          m[0] = speed * (pv * std::sin(f[1] - kHalfTurn) + v * std::sin(kQuarterTurn + f[1]));
          m[2] = speed * (pv * std::cos(f[1] - kHalfTurn) + v * std::cos(kQuarterTurn + f[1]));
        } else {
          const float stick[3] = {v * speed, 0.0f, h * speed};
          float s[3], a[3];
          RotY(s, stick, GetDir()[1]);
          if (Len3(s) > 0.0f) {
            Unit3(s, s);
            Unit3(a, auto_run_vec);
            // A stick more than 120 degrees away from the run cancels it. The vector is then zero,
            // so the copy below makes the actor stand for this frame.
            if (Dot3(s, a) < -0.5f) IsAutoRunning(0);
          }
          Copy4(m, auto_run_vec);
        }
        // Touching the followed actor only halts the step. The run vector is kept, so following
        // resumes once the other moves off.
        if (follow_actor && followGap() < 0.0f) {
          m[0] = m[1] = m[2] = 0.0f;
          m[3] = 1.0f;
        }
        if (is_auto_running && h != 0.0f) RotY(auto_run_vec, auto_run_vec, 2.0f * turn * h);
      } else {
        m[0] = -v * speed;
        m[1] = 0.0f;
        m[2] = h * speed;
        m[3] = 1.0f;
        CircleMove(m);
      }
      if (is_auto_running && XZZero(auto_run_vec)) Copy4(auto_run_vec, m);
      if (!IsTouchDown() && m[1] < 0.0f)
        for (int i = 0; i < 3; ++i) m[i] *= 0.25f;
    }
    for (int i = 0; i < 3; ++i) m[i] *= ticks;
    if (!CheckContactActor(m))
      for (int i = 0; i < 3; ++i) newpos[i] += m[i];
  }

  // A count that steps past 0 stops at 0, so the collision layer's exemption always ends.
  if (DebugJumpCount != 0) {
    // The counter is static, so it is not tied to the actor that set it.
    DebugJumpCount -= static_cast<s32>(ticks);
    if (DebugJumpCount < 0) DebugJumpCount = 0;
  }
  if (gcConfGmLevelGet() >= 4 && (p->key & 1)) {
    // Clearing the vertical velocity stops an earlier fall from working against the lift. Up is
    // negative y, and the count is renewed on every frame the key is held.
    v_velocity = 0.0f;
    newpos[1] -= 1.0f;
    DebugJumpCount = 120;
  }
}

void VmControlActor::ModeControl(QePad* p) {
  if (is_playing && HeldByServer(atel_work)) return;
  if ((Offline() || !atel_work) && (p->just & 0x20)) Targetting();
  if (GetKey(0x3f, KEY_AUTORUNLOCK, JUST, -1)) IsAutoRunning(!is_auto_running);
  const s32 status = GetGameStatus();
  // Tested after the toggle, so auto-run switched on in one of these statuses is cancelled within
  // the same call, which also ends following.
  if (IsFishingStatus(status) || status == G_NOR_OBL || status == G_NOR_ITEMMAKE || status == G_SIT ||
      status == G_CAMP || IsDead(status)) {
    if (is_auto_running) IsAutoRunning(0);
  }
  if (GetKey(0x3f, KEY_VIEWSELECT, JUST, -1)) {
    char on = !is_first_person_view;
    IsFirstPersonView(on);
    if (!on) {
      qedb.SetProjection(static_cast<float>(GetConfig(NU_CONFIG_CAMERAFOVY)));
      IsParallelMove(0);
    } else {
      qedb.SetProjection(280.0f);
    }
    QeSePlayOpenMainWindow();
  }
  if (IsDead(GetGameStatus()) && is_first_person_view) IsFirstPersonView(0);
}

// Switching on leaves the vector zero until StepControl supplies a direction. Switching off clears
// it and also ends following, with its message.
void VmControlActor::IsAutoRunning(char on) {
  is_auto_running = on;
  if (on) return;
  auto_run_vec[0] = auto_run_vec[1] = auto_run_vec[2] = 0.0f;
  auto_run_vec[3] = 1.0f;
  if (follow_actor) EndFollow();
}

char VmControlActor::IsFirstPersonView(char on) {
  is_first_person_view = on;
  if (!on && control_actor) control_actor->clip_flag.set_is_own_view(false);
  return on;
}

void VmControlActor::UserControlCamera(VmControlActor* actor) {
  if (!actor) return;
  // The camera is placed before ModeControl reads the view key, so a view switch reaches the
  // camera on the next call.
  if (is_first_person_view) master_camera.SetEye(actor);
  else master_camera.Follow(actor);
  actor->ModeControl(&pad.pad[0]);
}

// ---- Shaping and direction helpers ----------------------------------------------------------

void VmControlActor::AdjustAnalogKeyLength(float& h, float& v, float&) {
  // Reduces the stick to three lengths: 0 up to 0.05, 1/3 up to 0.9, and 1 above. For example
  // (0.3, 0.4) has length 0.5 and becomes about (0.2, 0.267). The walk lock caps the result at
  // 1/3, and mot_weight records it.
  float r = std::sqrt(h * h + v * v);
  if (r < 0.000001f) {
    h = v = 0.0f;
  } else {
    h /= r;
    v /= r;
  }
  float m = r > 0.9f ? 1.0f : (r > 0.05f ? kWalkStep : 0.0f);
  if (IsWalkLock() && m > kWalkStep) m = kWalkStep;
  h *= m;
  v *= m;
  mot_weight = m;
}

void VmControlActor::FreeMove(float* move) {
  RotY(move, move, master_camera.GetDirection());
  if (!is_auto_running || XZZero(auto_run_vec)) return;
  // Pulling back cancels auto-run only near the opposite direction: for level vectors, a sine
  // below 0.4 means within about 24 degrees. The run vector is then zero and so is this frame's
  // move.
  if (Dot3(move, auto_run_vec) < 0.0f) {
    float a[3], b[3], c[3];
    Unit3(a, move);
    Unit3(b, auto_run_vec);
    Cross3(c, a, b);
    if (c[1] > -0.4f && c[1] < 0.4f) IsAutoRunning(0);
  }
  Copy4(move, auto_run_vec);
  if (follow_actor) {
    const float* a = GetPos();
    const float* b = follow_actor->GetPos();
    float dx = a[0] - b[0], dz = a[2] - b[2];
    if (std::sqrt(dx * dx + dz * dz) - GetCollisionSize(this) - GetCollisionSize(follow_actor) < 0.0f) {
      move[0] = move[1] = move[2] = 0.0f;
      move[3] = 1.0f;
    }
  }
}

// Moves around or towards the target while facing it. With no target it switches to free running
// and leaves move as the raw stick.
void VmControlActor::CircleMove(float* move) {
  VmActor* target = g_pDuInputCtrl ? g_pDuInputCtrl->GetTargetACTORwithCheck() : nullptr;
  if (!target) target = user_control_target;
  if (!target) {
    IsFreeRun(1);
    return;
  }
  const float* tp = target->GetPos();
  float r[3] = {pos[0] - tp[0], pos[1] - tp[1], pos[2] - tp[2]};
  const float contact = GetCollisionSize(this) + GetCollisionSize(target);
  float u[3];
  if (is_auto_running && !XZZero(auto_run_vec)) {
    if (move[0] != 0.0f || move[2] != 0.0f) {
      float a[3], b[3];
      RotY(a, move, master_camera.GetDirection());
      Unit3(a, a);
      Unit3(b, auto_run_vec);
      // The stick cancels the run once it points more than about 72 degrees away from it.
      if (Dot3(a, b) < 0.3f) IsAutoRunning(0);
    }
    float l = Len3(auto_run_vec);
    Unit3(u, r);
    // Re-aims the run at the target each frame and keeps its length, so a moving target is
    // tracked.
    for (int i = 0; i < 3; ++i) auto_run_vec[i] = -l * u[i];
    float d = std::sqrt(r[0] * r[0] + r[2] * r[2]) - contact;
    if (d < 0.0f) {
      move[0] = move[1] = move[2] = 0.0f;
      move[3] = 1.0f;
    } else if (d < l * Ticks()) {
      for (int i = 0; i < 3; ++i) move[i] = -0.3f * l * u[i];
    } else {
      Copy4(move, auto_run_vec);
    }
  } else {
    float radius = std::sqrt(r[0] * r[0] + r[2] * r[2]);
    // The floor prevents a division by zero and limits the turn when standing almost on the
    // target.
    if (radius < 0.1f) radius = 0.1f;
    float rr[3];
    // Arc length over radius gives the angle: 0.1 sideways at radius 2 turns by 0.05 radians.
    RotY(rr, r, -move[2] / radius);
    Unit3(u, rr);
    float r2 = std::sqrt(rr[0] * rr[0] + rr[2] * rr[2]);
    // Once the two overlap, moving closer is refused but backing away still works.
    if (r2 >= contact || move[0] > 0.0f)
      for (int i = 0; i < 3; ++i) rr[i] += move[0] * u[i];
    for (int i = 0; i < 3; ++i) move[i] = rr[i] + tp[i] - pos[i];
  }

  MOVEDIR_ID id = GetMoveVecDirId(move, const_cast<float*>(tp));
  // A direct flip between left and right reports front for this call and the next. The timer
  // counts calls, not ticks.
  if ((movedir_id == MVD_RIGHT && id == MVD_LEFT) || (movedir_id == MVD_LEFT && id == MVD_RIGHT)) movedir_timer = 2;
  movedir_id = id;
  if (movedir_timer > 0) {
    --movedir_timer;
    movedir_id = MVD_FRONT;
  }

  alignas(16) float f[4];
  Copy4(f, dir);
  if (GetGameStatus() == G_NOR_PLOOVER && (movedir_id == MVD_LEFT || movedir_id == MVD_RIGHT))
    f[1] = -std::atan2(move[2], move[0]);
  else
    f[1] = -std::atan2(-u[2], -u[0]);
  // Set before the length change, which depends on movedir_id and leaves dir alone.
  Copy4(dir, f);
  ChangeVectorLengthByDirection(move);
}

void VmControlActor::ChangeVectorLengthByDirection(float* move) {
  float l = Len3(move);
  if (l == 0.0f) return;
  Unit3(move, move);
  const float ride = GetGameStatus() == G_NOR_PLOOVER ? 2.0f : 1.0f;
  if (movedir_id == MVD_BACK) l = GetWalkSpeed() / 60.0f * ride;
  else if (movedir_id == MVD_LEFT || movedir_id == MVD_RIGHT) l = 0.05f * ride;
  for (int i = 0; i < 3; ++i) move[i] *= l;
}

// Tests the move against two axes 45 degrees to either side of the line to point. Both dot
// products are non-negative only within 45 degrees of straight ahead; a single one picks a side,
// and neither means back.
VmControlActor::MOVEDIR_ID VmControlActor::GetMoveVecDirId(float* move, float* point) {
  if (Len3(move) < 0.001f) return MVD_IDLE;
  float d[3] = {point[0] - pos[0], point[1] - pos[1], point[2] - pos[2]};
  float f[3], a[3], b[3];
  Unit3(f, d);
  RotY(a, f, kEighthTurn);
  RotY(b, f, -kEighthTurn);
  bool af = Dot3(a, move) >= 0.0f, bf = Dot3(b, move) >= 0.0f;
  if (af && bf) return MVD_FRONT;
  if (af) return MVD_RIGHT;
  if (bf) return MVD_LEFT;
  return MVD_BACK;
}

// Takes the angle out and sorts the bearing into 45-degree sectors. Straight ahead is a border,
// not a centre: -30 degrees gives 0 and 30 gives 7, with 3 and 4 meeting behind. A point closer
// than 0.05 gives 0.
int VmControlActor::GetDirId_Div8(float angle, float* point) {
  angle = VmActorWrapAngle(angle);
  const float* at = GetPos();
  float d[3] = {point[0] - at[0], point[1] - at[1], point[2] - at[2]};
  if (Len3(d) < 0.05f) return 0;
  RotY(d, d, -angle);
  float g = kDegreesPerRadian * std::atan2(d[2], d[0]);
  if (g >= 0.0f && g < 45.0f) return 7;
  if (g >= 45.0f && g < 90.0f) return 6;
  if (g >= 90.0f && g < 135.0f) return 5;
  if (g >= 135.0f && g < 180.0f) return 4;
  if (g >= -45.0f && g < 0.0f) return 0;
  if (g >= -90.0f && g < -45.0f) return 1;
  if (g >= -135.0f && g < -90.0f) return 2;
  if (g >= -180.0f && g < -135.0f) return 3;
  WarningPrintf("%s", kDirUndecidedWarning);
  return 0;
}

// Returns 1 when the step must be dropped. A new contact blocks for about 30 ticks, after which
// the actor may push through the same character. Separating clears that memory, and touching a
// different character starts a new block.
int VmControlActor::CheckContactActor(float* move) {
  if (GetGmLevel() >= 3) return 0;
  const float cand[3] = {pos[0] + move[0], pos[1] + move[1], pos[2] + move[2]};
  VmControlActor* picked = nullptr;
  // Only the character with the nearest centre, and closer than 8, is tested for overlap.
  float best = 8.0f;
  for (VmActor* a = GetHead(); a; a = a->GetNext()) {
    if (a == this) continue;
    auto* c = dynamic_cast<VmControlActor*>(a);
    if (!c) continue;  // only characters have a base opacity
    s32 type = a->GetType();
    if (type < 0 || type > 2) continue;
    if (a->clip_flag.is_hide() || a->IsPloover() || IsDead(a->GetGameStatus())) continue;
    u16 eq = a->GetEquipNum(0);
    if (eq >= 50 && eq <= 59) continue;
    if (c->alpha_base < 1.0f) continue;
    float d[3] = {c->pos[0] - cand[0], c->pos[1] - cand[1], c->pos[2] - cand[2]};
    float dist = Len3(d);
    if (dist < best) {
      best = dist;
      picked = c;
    }
  }
  if (!picked) return 0;
  float gap = best - GetCollisionSize(this) - GetCollisionSize(picked);
  if (gap >= 0.0f) {
    contact_actp = nullptr;
    contact_timer = 0;
    is_contact = 0;
    return 0;
  }
  if (picked != contact_actp) {
    contact_actp = picked;
    contact_timer = 30;
    is_contact = 1;
    return 1;
  }
  // The block has already run out for this character, so the overlap is ignored until a measured
  // gap resets it.
  if (!is_contact) return 0;
  contact_timer = static_cast<s16>(contact_timer - static_cast<s16>(Ticks()));
  if (contact_timer < 0) {
    is_contact = 0;
    return 0;
  }
  return 1;
}

// Uses the horizontal distance of one model element from the actor's origin, scaled by 0.8: an
// element at x 0.3, z 0.4 gives 0.4.
float VmControlActor::GetCollisionSize(VmActor* actor) {
  alignas(16) float e[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  actor->GetElemLocal(EID_EMPTY1, e);
  return 0.8f * std::sqrt(e[0] * e[0] + e[2] * e[2]);
}

// ---- The walk key events ----------------------------------------------------------------------

void SetWalkOffCallBack(u32, u32) {
  if (VmActor::control_actor) VmActor::control_actor->IsWalkLock(0);
}

void SetWalkOnCallBack(u32, u32) {
  if (VmActor::control_actor) VmActor::control_actor->IsWalkLock(1);
}
