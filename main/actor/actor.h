// Actors: everything that stands in the three-dimensional world, the one list that holds
// them, its move and draw passes, and the zone session's entry points that start-up, the
// phase machine and the frame loop call.
#pragma once

#include "console/ee/types.h"
#include "main/actor/camera_manager.h"
#include "main/core/attach.h"
#include "main/core/resource.h"
#include "main/core/task.h"
#include "main/motion/traits.h"
#include "main/render/sort_elem.h"

class VmAtelBuff;
class VmActor;
class VmSortActorElem;
class VmSkeletonActor;
class QeTexInfoRes;
class QeGenerater;
class QeGeneraterRes;
class CVmSchStatus;
class PaMOD;

// Which sub-actor an actor is: 0 none, 1 to 4 a mount, 5 and above a fishing rod.
enum SUBACTOR_STATUS : s32 {
  SUB_NONE = 0,
  SUB_PLOOVER0 = 1,
  SUB_PLOOVER1 = 2,
  SUB_PLOOVER2 = 3,
  SUB_PLOOVER3 = 4,
};

// Name-tag colour classes (an index into the font's name colour table).
enum NAMECOL : int {
  NAMECOL_OWN = 0,
  NAMECOL_PARTIED,
  NAMECOL_LFG,
  NAMECOL_ANONYMOUSE,
  NAMECOL_AMICABLE_NPC,
  NAMECOL_HOSTILE_NPC,
  NAMECOL_INCOMBAT_WITH_ME,
  NAMECOL_INCOMBAT_WITH_OTHERS,
  NAMECOL_HAVE_ASKED_HELP,
  NAMECOL_CORPSE,
  NAMECOL_GM,
  NAMECOL_GM2,
  NAMECOL_GM3,
  NAMECOL_GM4,
  NAMECOL_GM5,
  NAMECOL_GM6,
  NAMECOL_GM7,
  NAMECOL_BAZAAR = 17,
  NAMECOL_PVP = 18,
  NAMECOL_MAX = 19,
};

// The actor's hide bits; the whole byte (is_hide) is nonzero while any reason hides it.
struct VmClipFlag {
  static constexpr u8 kClip = 0x01;          // the subclass's view and occlusion clipping
  static constexpr u8 kAtelDispOff = 0x02;   // the character buffer's display state
  static constexpr u8 kOwnView = 0x04;       // first-person view of the controlled actor
  static constexpr u8 kForceHide = 0x08;     // Hide / Show

  u8 bits = 0;

  u8 is_hide() const { return bits; }
  bool is_clip() const { return bits & kClip; }
  bool is_atel_disp_off() const { return bits & kAtelDispOff; }
  bool is_own_view() const { return bits & kOwnView; }
  bool is_force_hide() const { return bits & kForceHide; }
  void set_is_clip(bool v) { put(kClip, v); }
  void set_is_atel_disp_off(bool v) { put(kAtelDispOff, v); }
  void set_is_own_view(bool v) { put(kOwnView, v); }
  void set_is_force_hide(bool v) { put(kForceHide, v); }

 private:
  void put(u8 bit, bool v) { bits = v ? u8(bits | bit) : u8(bits & ~bit); }
};
static_assert(sizeof(VmClipFlag) == 1);

// The actor base. Position, direction and the two attachment chains live in the attachment
// part (VmAttachActor), which is what the effects' attachments hold on to.
class VmActor : public QeElemCore, public VmAttachActor {
 public:
  static const QeRuntimeClass classVmActor;
  const QeRuntimeClass* GetRuntimeClass() const override;

  // Element points of an actor: 0 to 47 points of the model's skeleton, 48 to 53 computed
  // points, 64 to 79 after-image trail ends, 112 to 127 weapon joints.
  enum EID_INDEX : int {
    EID_CURRENT = 0, EID_WAIST, EID_NAME, EID_NECK, EID_LOOK_AT, EID_HEAD_TOP, EID_EYE_CENTER,
    EID_CHEST, EID_R_FOOT, EID_L_FOOT, EID_R_HAND, EID_L_HAND, EID_HEIGHT = 12,
    EID_DAM_N, EID_DAM_NE, EID_DAM_E, EID_DAM_SE, EID_DAM_S, EID_DAM_SW, EID_DAM_W, EID_DAM_NW,
    EID_BODY_CENTER = 21, EID_HEAD_CENTER, EID_MAGIC0, EID_MAGIC1,
    EID_REACH_A = 25, EID_REACH_B, EID_REACH_C, EID_REACH_D, EID_REACH_E, EID_REACH_F, EID_REACH_G,
    EID_REACH_H,
    EID_R_EYE0 = 33, EID_L_EYE0, EID_R_EYE1, EID_L_EYE1, EID_R_EYE2, EID_L_EYE2,
    EID_CAMERA0 = 39, EID_CAMERA1, EID_CAMERA2, EID_CAMERA3,
    EID_EMPTY = 43, EID_EMPTY1, EID_EMPTY2, EID_EMPTY3, EID_EMPTY4,
    EID_NORMAL_MAX = 48, EID_GROUND = 48, EID_NEAREST_CASTER = 49, EID_NEAREST_TARGET = 50,
    EID_NEAREST_CAMERA = 51, EID_TOUCH_FLOOR = 52, EID_WATER_SURFACE = 53, EID_GENERATER_ATTACH_MAX = 54,
    EID_AF_START0 = 64, EID_AF_END0, EID_AF_START1, EID_AF_END1, EID_AF_START2, EID_AF_END2,
    EID_AF_START3, EID_AF_END3, EID_AF_START4, EID_AF_END4, EID_AF_START5, EID_AF_END5,
    EID_AF_START6, EID_AF_END6, EID_AF_START7, EID_AF_END7 = 79,
    EID_CLAW_R = 112, EID_SWORD_R, EID_AXE_R, EID_KATANA, EID_KNIFE_R, EID_NINJA_R, EID_SCYTHE,
    EID_D_AXE, EID_TWOHAND, EID_SWORD_L, EID_AXE_L, EID_KNIFE_L, EID_NINJA_L, EID_CLAW_L,
    EID_L_WEPON_JOINT = 126, EID_R_WEPON_JOINT = 127, EID_MAX = 128,
  };
  // An equipment slot and the kind of a hit: the base gives them no meaning.
  enum EQUIP_INDEX : int {};
  enum DAMAGE_KIND : int {};

  // Runs Init(): links the actor at the head of the list.
  VmActor();
  VmActor(const VmActor&) = delete;
  VmActor& operator=(const VmActor&) = delete;

  // ---- Virtual operations, in slot order (OnMove and OnDraw are the element's) ----------
  int OnMove() override;
  void OnDraw() override;
  virtual u32 GetColor();
  virtual void SetColor(u32 rgba);
  virtual void SetMultiTexAlpha(u32 a);
  virtual u32 GetMultiTexAlpha();
  virtual void SetSahdowAlpha(u32 a);
  virtual u32 GetShadowAlpha();
  virtual void KillAllGenerater();
  virtual void EnableEffect(int kind);
  virtual void DisableEffect(int kind);
  virtual void DisableEffectAll();
  virtual void SetUVOffset(float u, float v);
  virtual void SetDistAmount(float amount);
  virtual void SetEmapColor(u32 rgba);
  virtual void SetEmapTexture(QeTexInfoRes* tex);
  virtual void SetSeparateValue(float value);
  virtual int IsEnvmap();
  virtual int IsDistortion();
  virtual int IsMasking();
  virtual void SetEmapAlphaMode(u64 mode);
  virtual u64 GetEmapAlphaMode();
  virtual void StartDisintegration(QeGeneraterRes* res);
  virtual void EndDisintegration();
  void DisintegrateByBBX(float* min, float* max) override;
  void DisintegrateByBSP(float* plane) override;
  virtual void DisintegrateAll();
  void* GetDisintegratedTriList() override;
  void* GetDisintegrateVtxList() override;
  float GetWidthScale() override;
  float GetHeightScale() override;
  float GetDepthScale() override;
  // With a character buffer its composed name line (a sub-actor's is empty) in a static text
  // that the next call overwrites; without one the debug name.
  virtual const char* GetEnglishName();
  virtual void AddRef();
  virtual void SubRef();
  virtual void AddLock();
  virtual void SubLock();
  virtual void AddSchRef();
  virtual void SubSchRef();
  virtual int GetPosHandle();
  virtual void ReleasePosHandle();
  virtual float GetGroundHeight();
  virtual float* GetGroundNormal();
  virtual void ExecHitCheck();
  virtual int IsTouchDown();
  virtual int IsOnLift();
  virtual float GetMoveSpeed();
  virtual void SetMoveSpeed(float speed);
  virtual float GetMoveSpeedBase();
  virtual void SetMoveSpeedBase(float speed);
  virtual float GetWalkSpeed();
  virtual void SetWalkSpeed(float speed);
  virtual u32 GetEquip(EQUIP_INDEX slot);
  float* GetPos() override;
  float* GetDir() override;
  int GetElem(int eid, float* out) override;
  virtual void GetElemLocal(int eid, float* out);
  void GetEidMatrix(int eid, float m[4][4]) override;
  virtual float* GetMinElemPos();
  virtual float* GetMaxElemPos();
  virtual QeResource* GetModel();
  // The first resource of that type and id under the model file; null without a file.
  virtual QeResource* ActorFindResource(RES_TYPE type, u32 id);
  // The n-th (from 0) resource of that type, any id, under the model file; null without one.
  virtual QeResource* ActorFindResource(RES_TYPE type, u32 id, int n);
  virtual int ActorGetResourceCount(RES_TYPE type, u32 id);
  virtual QeResourceFile* GetModelFile();
  virtual int IsReadComplete();
  virtual void Append(PaMOD* mod, float a, float b, int c, float d, float e);
  virtual int ViewVolumeClip(float* pos);
  virtual void SetWaterHeight(float h);
  virtual float GetWaterHeight();
  virtual float* GetFocal();
  virtual void SetTarget(VmActor* a);
  virtual void AddTarget(VmActor* a);
  virtual void SubTarget(VmActor* a);
  virtual void ClearTarget();
  virtual int GetNamePos(int* scr, float& scale, u32& color);
  virtual void OnDrawName();
  virtual void OnChangeEquip(EQUIP_INDEX slot);
  // Stores the model and moves the actor to right after the first other actor of the list
  // that shows the same model; off line the model file's name becomes the debug name.
  virtual void SetModel(QeResource* m);
  virtual void SetMotion(QeResource* motion, float blend);
  virtual void SetAction(u32 id, VmActor* target, CVmSchStatus* status);
  virtual void KillAction(u32 id, VmActor* target);
  virtual int IsMovingAction(u32 id, VmActor* target);
  virtual int IsMovingTechnic();
  virtual void SetAttack(u32 id, VmActor* target, char* data, int size, DAMAGE_KIND kind);
  virtual void ReplaceAttack(u32 id, VmActor* target, char* data, int size, DAMAGE_KIND kind);
  virtual void UseMagic(u32 id, VmActor* target, char* data, int size, DAMAGE_KIND kind);
  virtual void ReplaceMagic(u32 id, VmActor* target, char* data, int size, DAMAGE_KIND kind);
  virtual void UseMagic(CVmSchStatus* status);
  virtual void SetAttack(CVmSchStatus* status);
  virtual void OcclusionClip();
  virtual int AmIUserControlTarget();
  bool AmIControlActor() override;
  void UnlinkCasterAttachments(QeAttachments* a) override;
  void UnlinkTargetAttachments(QeAttachments* a) override;
  virtual int GetArrowPos(float* pos, float& scale, u32& color);
  ~VmActor() override;
  virtual int IsControlLock();
  virtual void IsControlLock(char lock);
  virtual int IsMotionLock();
  virtual void IsMotionLock(char lock);
  virtual int IsDirectionLock();
  virtual void IsDirectionLock(char lock);
  virtual int IsConstrain();
  virtual void IsConstrain(char on, int kind);
  virtual float* GetBoundingBox();
  virtual int GetTargetableBBX(float* min, float* max, float screen[4][4]);
  virtual int CollisionMouseCursor(float* pt, float& dist);
  virtual void IsFreeRun(char on);
  virtual int IsFreeRun();
  virtual void IsWalkLock(char on);
  virtual int IsWalkLock();
  virtual void IsParallelMove(char on);
  virtual int IsParallelMove();
  // The one-argument forms are setters: both store subactor_status.
  virtual void IsPloover(SUBACTOR_STATUS s);
  virtual int IsPloover();
  virtual void IsFishingRod(SUBACTOR_STATUS s);
  virtual int IsFishingRod();

  // ---- The list ------------------------------------------------------------------------
  static void SysInit();
  static void SysMove();
  static void SysDraw();
  // Deletes every actor of the GetHead walk (dolls stay).
  static void KillAll();
  // The walk that skips dolls.
  static VmActor* GetHead();
  VmActor* GetNext();
  VmActor* GetPrev();
  // The last actor by the raw links (dolls included); null when empty.
  static VmActor* GetTail();
  static int GetActorsNum();
  static void KillControl();
  static void EnableUserControlCamera();
  static void DisableUserControlCamera();
  // The first actor of the GetHead walk whose GetEnglishName() is `name` (exact), or null.
  static VmActor* FindActor(const char* name);
  // Renames the controlled actor: scheduler tags naming it directly follow the new name; off
  // line its debug name too. Nothing without a controlled actor.
  static void ChangeDebugName(const unsigned char* name);
  // Makes a character without a server buffer from a model file, 4.0 ahead of the camera (at
  // the origin with the motion viewer's set-up), the controlled actor while can_control is
  // set; null when the element heap has no room.
  static VmSkeletonActor* DebugCreate(QeResourceFile* file);
  static u32 GetStatusNameColor(NAMECOL n);

  // ---- Targeting: each picks an actor of the GetHead walk that passes the targetable test
  // for the kind mask (0x1 pets, 0x10 enemies, 0x200 screen picking may choose the controlled
  // actor, any bit shared with the buffer's ActorInfo), or null.
  // The nearest ahead of the controlled actor within 50 (null without a controlled actor).
  static VmActor* GetTargetAuto(u32 kinds);
  // The nearest under the normalised screen point pt[0], pt[1] (-1 to 1 across the frame).
  static VmActor* GetTargetScreen(float* pt, u32 kinds);
  // The nearest to the left / right of cur on screen among actors within 50 of the camera.
  static VmActor* GetTargetLeft(VmActor* cur, u32 kinds);
  static VmActor* GetTargetRight(VmActor* cur, u32 kinds);
  // The nearest player / non-player character ahead of the controlled actor.
  static VmActor* GetTargetNearestPC(u32 kinds);
  static VmActor* GetTargetNearestNPC(u32 kinds);
  // 1 when the squared distance between the base positions of a and b is at most limit and b
  // may be targeted (target_flag not 2), else 0.
  static int CheckTargetDistance(VmActor* a, VmActor* b, float limit);

  void Init();
  void Link();
  void Link(VmActor* a);
  void LinkTail();
  void Unlink();
  VmActor* GetPrevItem();
  void DeleteAttachments();
  void AddLockStatus();
  void SubLockStatus();
  int IsLockedStatus();
  // Without a sorter only `depth` is set.
  void SetDepth(float d);
  // Copies d and wraps each of the three angles into [-3.1415, 3.1415] by turns of 6.283.
  void SetDir(float* d);
  int IsSubActor();
  u32 GetId();
  // Off line, copies `name` into debug_name (cut to its capacity, always terminated).
  void SetDebugName(const char* name);

  // Readers of the character buffer, with fallbacks for actors without one.
  s32 GetGameStatus();
  s32 GetType();
  s32 GetRace();
  u16 GetEquipNum(int slot);
  int GetMoveMode();
  int GetGraphSize();
  int GetMonsterFlag();
  int GetTargetName();
  int GetTargetCursol();
  VmActor* GetFaceTarget();  // the actor the character faces, or null
  int DefSchedularCall();
  int GetGmLevel();
  int GetMotStop();

  // Visibility, generators, schedules, actions and name tags.
  void Show();
  void Hide();
  void AtelDispOn();
  void AtelDispOff();
  void StartGeneraters(QeResourceFile* file);
  void SuspendAllGenerater();
  void ResumeAllGenerater();
  void SuspendAllScheduler();
  void ResumeAllScheduler();
  void SetCastMagicID(u32 id);
  int NameCalc(float* pos, int* scr, float& scale, u32& color) override;

  // ---- Fields (pos, dir, attached_caster, attached_target: the attachment part) ---------
  VmActor* next = nullptr;
  VmActor* prev = nullptr;
  VmActor* target = nullptr;
  VmAtelBuff* atel_work = nullptr;
  u32 id = 0;
  u32 name_col = 0x80808080u;
  u32 name_icon_col = 0x80808080u;
  s32 ref_cnt = 0;
  s32 sch_ref_cnt = 0;
  s32 pos_handler_cnt = 0;
  char exist_in_chain = 0;
  char is_name_blinking = 0;
  char isSubActor = 0;
  char is_enable_sort_draw = 0;
  float depth = 0.0f;
  float height = 0.0f;
  float run_speed_base = 0.0f;
  float run_speed = 0.0f;
  float walk_speed = 0.0f;
  u32 cast_magic_id = 0;
  VmSortActorElem* sorter = nullptr;
  s32 subactor_status = SUB_NONE;
  s32 debug_chara_no = 0;
  char prev_hide_status = 0;
  VmClipFlag clip_flag;
  // The model resource; for most actors a resource file (GetModelFile answers its root).
  QeResource* model = nullptr;
  static constexpr int kDebugNameSize = 32;
  char debug_name[kDebugNameSize] = {};
  char target_flag = 0;

  // ---- Statics ---------------------------------------------------------------------------
  static VmActor* top;
  static VmActor* control_actor;
  static char can_control;
  static s32 emulate_game_status;
  static s32 emulate_type;
  static s32 emulate_race;
  static u16 emulate_item[9];
  static PaCibCollect cib;
  static float boundingbox[8];
};

// The action window: the current target for the scheduler status.
class VmActorWindow {
 public:
  // The user-control target, else the controlled actor, else null; n selects nothing.
  static VmActor* GetTarget(int n);
};

// The motion-viewer switch: debug creation puts the character at the origin.
extern char isMotView;

// Times of the last move and draw pass in timer-0 counts, and the factor of the initial
// speeds.
extern u32 ActorSysMoveTime;
extern u32 ActorSysDrawTime;
extern const float debug_actor_move_speed;
// The default debug name of an actor made off line.
inline constexpr const char kActorDefaultName[] = "lelo-vandrash";
// The scale of the angle wrap.
inline constexpr float kActorAngleHalfTurn = 3.1415f;
inline constexpr float kActorAngleTurn = 6.283f;
// Beyond this many turns the wrap first takes the remainder of a turn (the loops' steps would
// take too long, or change nothing at all).
inline constexpr float kActorAngleWrapFar = 1024.0f * kActorAngleTurn;
// Brings one angle into [-3.1415, 3.1415] by whole turns of 6.283.
float VmActorWrapAngle(float a);

// An actor whose position is a second copy refreshed from the base position every frame.
class VmAtelActor : public VmActor {
 public:
  static const QeRuntimeClass classVmAtelActor;
  const QeRuntimeClass* GetRuntimeClass() const override;
  VmAtelActor() = default;
  ~VmAtelActor() override = default;
  int OnMove() override;
  float* GetPos() override;

  sceVu0FVECTOR pos = {0.0f, 0.0f, 0.0f, 1.0f};
};

// The actor's entry in the sorted (depth-ordered) draw list: draws a sort-drawn actor and
// every visible actor's name tag.
class VmSortActorElem : public QeSortElem {
 public:
  static const QeRuntimeClass classVmSortActorElem;
  const QeRuntimeClass* GetRuntimeClass() const override;
  explicit VmSortActorElem(VmActor* m);
  ~VmSortActorElem() override = default;
  void OnDraw() override;

  VmActor* master = nullptr;
};

// The view matrix and eye point of the camera path (a ship map's route) at EE address `path`
// at phase t with scale 1.0, played backwards with `reverse`; the unit matrix and the origin
// when no path is there (main/actor/camera_res.cpp).
void QeCameraPathMatrix(unsigned int path, float t, int reverse, float m[4][4], float eye[4]);

// Zone session.
extern int DISPOBJMAX;

// The control layer: its player statics take part in every actor's life (the destructor, the
// first-person test of the name tags).
#include "main/actor/control_actor.h"  // IWYU pragma: export
