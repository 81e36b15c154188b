// The control layer of the actor tree: where an actor goes each frame. Every actor takes the
// position the server (or a scripted move) gives it; the one actor the player controls
// (VmActor::control_actor) turns the move axes into a move relative to the camera: walking or
// running, circling a locked-on target, strafing in first-person view, auto-run and following
// another character. It also keeps the player's view modes and blocks walking into other
// characters. World +y points down; an actor facing t looks along (cos t, 0, -sin t).
// docs/actors.md "Control actor".
#pragma once

#include "console/ee/types.h"
#include "main/actor/actor.h"

class QePad;

// The state of a character as the server reports it (GetGameStatus).
enum GAME_STATUS : s32 {
  G_NOR_IDLE = 0,
  G_BTL_IDLE = 1,  // battle stance
  G_NOR_DEAD = 2,
  G_BTL_DEAD = 3,
  G_NOR_EVT = 4,  // in an event
  G_NOR_PLOOVER = 5,  // riding the mount
  G_NOR_FISHING = 6,
  G_NOR_OBL = 7,
  G_DOOROPEN = 8,
  G_DOORCLOSE = 9,
  G_LIFT0 = 10, G_LIFT1, G_LIFT2, G_LIFT3, G_LIFT4, G_LIFT5, G_LIFT6, G_LIFT7,
  G_MODEL0 = 18, G_MODEL1, G_MODEL2, G_MODEL3, G_MODEL4, G_MODEL5, G_MODEL6, G_MODEL7,
  G_EVSP0 = 26, G_EVSP1, G_EVSP2, G_EVSP3, G_EVSP4, G_EVSP5,
  G_REQLOGOUT = 32,
  G_CAMP = 33,
  G_EFF0 = 34, G_EFF1, G_EFF2, G_EFF3,
  G_NOR_FISHING1 = 38, G_NOR_FISHING2, G_NOR_FISHING3, G_NOR_FISHING4, G_NOR_FISHING5,
  G_NOR_FISHING6,
  G_NOR_ITEMMAKE = 44,
  G_DOOROPEN2 = 45,
  G_DOORCLOSE2 = 46,
  G_SIT = 47,
  G_NONE = 255,
};

class VmControlActor : public VmAtelActor {
 public:
  static const QeRuntimeClass classVmControlActor;
  const QeRuntimeClass* GetRuntimeClass() const override;

  // Direction of a step relative to the facing or the target.
  enum MOVEDIR_ID : s32 { MVD_IDLE = 0, MVD_FRONT = 1, MVD_RIGHT = 2, MVD_BACK = 3, MVD_LEFT = 4 };

  VmControlActor();
  ~VmControlActor() override;

  // ---- Overrides of the actor's virtual operations -------------------------------------
  // The per-frame step: the proposal (server, scripted or pad move) becomes `pos`; returns
  // what VmAtelActor::OnMove returned.
  int OnMove() override;
  float GetGroundHeight() override { return ground_height; }
  float* GetGroundNormal() override { return ground_normal; }
  float* GetPos() override { return pos; }
  float* GetDir() override { return dir; }
  void SetWaterHeight(float h) override { water_height = h; }
  float GetWaterHeight() override { return water_height; }
  int AmIUserControlTarget() override;
  bool AmIControlActor() override;
  int IsControlLock() override { return is_control_lock; }
  // 1 adds one lock; 0 takes one away (an unbalanced release warns and stays at 0); any
  // other value does nothing.
  void IsControlLock(char on) override;
  void IsFreeRun(char on) override { is_free_run = on; }
  int IsFreeRun() override { return is_free_run; }
  void IsWalkLock(char on) override { is_walk_lock = on; }
  int IsWalkLock() override { return is_walk_lock; }
  void IsParallelMove(char on) override { is_parallel_move = on; }
  int IsParallelMove() override { return is_parallel_move; }
  // Stores the head top's local height in the camera's NoticeModeHeight.
  virtual void SettingLookAtHeight();

  // ---- Pad control ---------------------------------------------------------------------
  // Pad control of the control actor; edits `newpos` in place. Nothing without a control
  // actor or while its character is held by an event or charmed.
  static void UserControl(float* newpos);
  // Once a frame for the player's actor: the camera follows it (or sits at its eye in
  // first-person view), then the mode keys. Nothing for a null actor.
  static void UserControlCamera(VmControlActor* actor);
  void OnKeyDown(QePad* p, float* newpos);
  void StepControl(QePad* p, float* newpos);
  // Auto-run and view-mode keys.
  void ModeControl(QePad* p);
  void IsAutoRunning(char on);
  static char IsFirstPersonView(char on);

  // ---- Shaping and direction helpers ---------------------------------------------------
  // Quantises a stick reading to a unit direction times 0, 1/3 or 1 (1/3 at most under the
  // walk lock) and stores the magnitude in mot_weight; the third reference is not touched.
  void AdjustAnalogKeyLength(float& h, float& v, float& p);
  void FreeMove(float* move);
  void CircleMove(float* move);
  void ChangeVectorLengthByDirection(float* move);
  MOVEDIR_ID GetMoveVecDirId(float* move, float* point);
  // 0 to 7: the eighth of the circle in which `point` lies seen from the actor turned by
  // `angle`; 0 (with a warning) for the sliver straight behind that no eighth covers.
  int GetDirId_Div8(float angle, float* point);
  // 1 when the move is refused because the actor presses against another character.
  int CheckContactActor(float* move);
  // The contact radius of `actor`: 0.8 of the horizontal distance of its EID_EMPTY1 point.
  float GetCollisionSize(VmActor* actor);

  void SetPos(float* p);
  void SetGroundNormal(float* n);
  void SetIndoorFlag(char on) { indoor_flag = on; }
  static VmActor* GetUserControlTarget() { return user_control_target; }
  // Called by the actor's destructor: forgets `a` as the player's target.
  static void OnDeleteActor(VmActor* a);

  // ---- Scripted moves (minimal until they are built: they never run) -------------------
  void ApproachControl(float* newpos);
  void BackJumpControl(float* newpos);
  void BlowBackControl(float* newpos);
  void ActorMoveControl(float* newpos);
  void Targetting();

  // ---- Fields ----------------------------------------------------------------------------
  sceVu0FVECTOR pos = {0.0f, 0.0f, 0.0f, 1.0f};  // the proposal, then the resolved position
  sceVu0FVECTOR dir = {0.0f, 0.0f, 0.0f, 0.0f};  // x pitch, y facing, z roll
  float v_velocity = 0.0f;                       // falling speed per tick
  char is_moving = 0;
  char is_free_run = 1;
  char is_walk_lock = 0;
  char is_parallel_move = 0;
  s32 is_control_lock = 0;
  char is_actormove = 0;
  char is_blowback = 0;
  char is_approach = 0;
  char is_backjump = 0;
  float approach_timer = 0.0f;
  float approach_speed = 0.0f;
  VmControlActor* approach_target = nullptr;
  u32 blowback_resid = 0;
  struct ActorMove {
    float timer = 0.0f;
    float speed = 0.0f;
    sceVu0FVECTOR vec = {0.0f, 0.0f, 0.0f, 1.0f};
  } actor_move;
  sceVu0FVECTOR blowback_vec = {0.0f, 0.0f, 0.0f, 1.0f};
  float blowback_dumper = 0.125f;
  float blowback_timer = 0.0f;
  float blowback_prevtimer = 0.0f;
  float blowback_power = 0.0f;
  sceVu0FVECTOR blowback_tpos = {0.0f, 0.0f, 0.0f, 1.0f};
  sceVu0FVECTOR ground_normal = {0.0f, -1.0f, 0.0f, 1.0f};
  float ground_height = 0.0f;
  s32 ground_material = 0;
  float water_height = 0.0f;
  char indoor_flag = 0;
  float mot_weight = 0.0f;  // 0, 1/3 or 1: stand, walk or run
  MOVEDIR_ID movedir_id = MVD_IDLE;
  VmActor* contact_actp = nullptr;
  s16 contact_timer = 0;
  char is_contact = 0;
  char movedir_timer = 0;  // ticks of a forced front step after a left/right reversal
  float alpha_base = 1.0f;

  // ---- The player's statics ---------------------------------------------------------------
  static char is_first_person_view;
  static char is_auto_running;
  static VmActor* user_control_target;
  static VmActor* follow_actor;
  static sceVu0FVECTOR auto_run_vec;  // the auto-run move per tick (x and z)
};

// Ticks left of a GM jump (the collision layer accepts any position meanwhile).
extern s32 DebugJumpCount;
// The move speed cap of 30 per second.
extern const char EnableSpeedLimit;

// The walk key events of the input controller: walk lock off / on for the control actor.
void SetWalkOffCallBack(u32, u32);
void SetWalkOnCallBack(u32, u32);

// The control lock's unbalanced-release warning and GetDirId_Div8's undecided-direction
// warning (Shift-JIS).
extern const char kControlLockWarning[];
extern const char kDirUndecidedWarning[];
