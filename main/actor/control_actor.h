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
#include "main/core/task.h"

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

  // ---- Scripted moves (control_action.cpp) ----------------------------------------------
  // Runs the actor up to `target`'s body within `timer` ticks at `speed` a tick.
  void Approach(VmControlActor* target, float timer, float speed);
  // Brings the actor back to where the server has it (VmAtelActor::pos).
  void BackJump(float timer, float speed);
  // Knocks the actor away from (or, reversed, pulls it towards) the caster with the power,
  // damping and push ticks of blow-back level 0 to 7; any other level does nothing.
  void SetBlowBack(VmActor* caster, u32 resid, int reverse, int level);
  // The same with explicit power (negative pulls), damping per tick and push ticks. Nothing
  // without a caster or while riding or fishing.
  void SetBlowBack(VmActor* caster, u32 resid, float power, float dumper, float ticks);
  // Slides the actor straight ahead at `speed` a tick for `timer` ticks.
  void SetActorMove(float timer, float speed);
  // The per-frame steps of the moves; each edits the proposal `newpos`.
  void ApproachControl(float* newpos);
  void BackJumpControl(float* newpos);
  void BlowBackControl(float* newpos);
  void ActorMoveControl(float* newpos);
  // The point on `target`'s body outline (its damage points) that `mover` aims at. The
  // quadrant is chosen with the mover turned into the target's frame, while the damage points
  // are world-oriented offsets: the point is right only for a target facing angle 0.
  static float* GetApproachPoint(float* out, VmActor* mover, VmActor* target);

  // ---- Targeting and actions (control_action.cpp) ----------------------------------------
  // Off line: the visible actor whose name lies nearest the screen centre becomes the target.
  void Targetting();
  // Off line or for an actor without a server record the player's target; on line the
  // "/target" text command (when the zone session allows targeting) and this actor's target.
  void SetTarget(VmActor* a) override;
  // 1 while a schedule task of this caster finishes with FinishTechnic.
  int IsMovingTechnic() override;
  // An action the server reports: loads its file and starts its "main" schedule on caster
  // and targets once every one of them is read.
  void UseMagic(CVmSchStatus* st) override;
  // A spell started directly (scripts, messages, schedules): posts `text` and loads file
  // 2800 + magic; the last two arguments are ignored.
  void UseMagic(u32 magic, VmActor* target, char* text, int, DAMAGE_KIND) override;
  void ReplaceMagic(u32, VmActor*, char*, int, DAMAGE_KIND) override {}
  // The follow-up effect of a technique (by the first result's proc_kind).
  void UseProcMagic(CVmSchStatus* st);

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

// The fishing statuses (the line cast, waiting, the catch and its endings).
inline bool IsFishingStatus(s32 status) {
  return status == G_NOR_FISHING || (status >= G_NOR_FISHING1 && status <= G_NOR_FISHING6);
}

// One blow-back level: move per tick, damping fraction per tick, push ticks.
struct BlowBackPara {
  float power;
  float dumper;
  float ticks;
};
extern const BlowBackPara BlowBackParaTab[8];
// The effect number (added to 2800) of a technique's follow-up, by proc_kind; 0 none.
extern const u16 GA_WAZA_COMBO_EFFECT[16];
// The action file base of a server command number (0 for commands without files); command 7
// and 11 actions from 512 up live from 48727.
int ActionFileBase(u32 cmd_no, u32 action_no);

// One started action on its way from the request to the loaded file.
struct FireMagicInfo {
  VmActor* caster = nullptr;
  VmActor* target = nullptr;  // the first target
  CVmSchStatus* stat = nullptr;  // the server's status; null for a direct action
  s16 target_num = 0;
  s16 magic_no = 0;  // spell number + 1 for spells, else 0
  char m_bMonsterTech = 0;  // the started task releases the file from the caster's lists
  // The character records that took an action lock for it (caster first), given back once.
  static constexpr int kMaxLocked = 37;
  VmAtelBuff* locked[kMaxLocked] = {};
  int locked_num = 0;
};

// Waits until the caster's technique files are read, then starts its "main" schedule.
class ActorTechLoadPollingTask : public QeTask {
 public:
  static const QeRuntimeClass classActorTechLoadPollingTask;
  const QeRuntimeClass* GetRuntimeClass() const override;
  // Holds one more reference on `st` until it is destroyed.
  ActorTechLoadPollingTask(CVmSchStatus* st, FireMagicInfo* info);
  // Gives back the locks, frees the info and releases the status.
  ~ActorTechLoadPollingTask() override;
  // 1 when finished (the task is gone then).
  int OnMove() override;

  CVmSchStatus* stat = nullptr;
  FireMagicInfo* info = nullptr;
};

class QeResourceFile;
class QeSchedulerTask;
// The point of the line q1->q2 on the plane through the origin that holds the direction
// p1->p2 (out = q1, with a report, when they are parallel).
float* GetIntsecOf2Line(float* out, float* p1, float* p2, float* q1, float* q2);
// The load callback of an action file (`info` is the FireMagicInfo's address).
void FireMagic(QeResourceFile* file, u32 info, char ok);
// Schedule-task finish callbacks (`actor` is the caster's address).
void FinishTechnic(QeSchedulerTask* task, u32 actor);
void FinishMonsterTechnic(QeSchedulerTask* task, u32 actor);

// The texts of the actions (Shift-JIS): the cancel of an action whose characters are not read,
// a spell number out of range, the undecided quadrant and the parallel lines.
extern const char kMagicCancelLog[];
extern const char kMagicNumberError[];
extern const char kQuadrantError[];
extern const char kDivideByZeroError[];

// The control lock's unbalanced-release warning and GetDirId_Div8's undecided-direction
// warning (Shift-JIS).
extern const char kControlLockWarning[];
extern const char kDirUndecidedWarning[];
