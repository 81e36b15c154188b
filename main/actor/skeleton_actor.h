// The skeleton actor: the actor of every skinned character (player and non-player characters,
// monsters, the mount a player rides, the fishing rod a player holds, debug and effect
// figures). It owns a model object assembled from resource files as the file thread delivers
// them, loads the character's motion files, chooses its motions each frame, lights and draws
// it, and answers where it is on screen. docs/actors.md "Skeleton actor".
//
// The class is split over several sources: construction, accessors and the debug dump
// (skeleton_actor.cpp), boxes, clipping and picking (skeleton_clip.cpp), model set-up
// (skeleton_setup.cpp), motion files and requests (skeleton_motion.cpp), the move step
// (skeleton_move.cpp), feet, stance and look-at (skeleton_foot.cpp), mount and fishing
// (skeleton_ploover.cpp), lighting (skeleton_light.cpp) and drawing (skeleton_draw.cpp).
#pragma once

#include "console/ee/types.h"
#include "main/actor/collision_actor.h"
#include "main/motion/motion_que.h"
#include "main/motion/pa_object.h"
#include "main/motion/traits.h"

class QeGenerater;
class QeGeneraterClone;
class QeGeneraterRes;
class QeModRes;
class QeSefRes;
class QeSepRes;
class QeTexInfoRes;
class PaMOD;
class VmSkeletonActor;

// A four-character id as a word: the first character in the lowest byte.
constexpr u32 SklFourCC(const char (&s)[5]) {
  return u32(u8(s[0])) | u32(u8(s[1])) << 8 | u32(u8(s[2])) << 16 | u32(u8(s[3])) << 24;
}

// A motion file request in flight: the actor and the motion layer (1 or 2) the file is for.
struct PaReadMotPackInfo {
  VmSkeletonActor* actor = nullptr;
  u32 layno = 0;
};

// A part file request in flight: the actor, the slot's equipment word and the file number.
struct PaSetupPartsInfo {
  VmSkeletonActor* actor = nullptr;
  u32 item_no = 0;
  u32 dvdno = 0;
};

// The motion layers of its model object step through PaMotionActor: the actor's motion stop
// and its is_motionque_empty flag (no motion queued).
class VmSkeletonActor : public VmCollisionActor, public PaMotionActor {
 public:
  static const QeRuntimeClass classVmSkeletonActor;

  // The direction adjustment schedules request.
  struct AdjustDirParam {
    s32 sema = 0;
    float ang_ofs = 0.0f;
    float speed = 0.0f;
  };

  // Colour of a constructor's "spop" character (neutral, transparent) and the neutral colour.
  static constexpr u32 kSpopColor = 0x00808080u;
  static constexpr u32 kNeutralColor = 0x80808080u;
  static constexpr u32 kSpopResId = SklFourCC("spop");
  // Number of graphics slots (part files).
  static constexpr int kPartSlots = 9;

  // A character without a server buffer at the camera's look-at point (debug figures, effect
  // skeleton elements, the character-select figure); the creator sets the model up.
  explicit VmSkeletonActor(unsigned int resid = 0);
  // A character the server reports; `resid` names an action to start once its motions are
  // read (0 none).
  VmSkeletonActor(float (&v)[4], VmAtelBuff* ap, unsigned int resid);
  // The same with the special default motion set `dvdno`.
  VmSkeletonActor(float (&v)[4], VmAtelBuff* ap, int dvdno, unsigned int resid);
  // A mount (1 to 4) or the fishing rod (5 and above) of the character of `ap`.
  VmSkeletonActor(float (&v)[4], VmAtelBuff* ap, SUBACTOR_STATUS substatus);
  ~VmSkeletonActor() override;

  // ---- Virtual operations, in the base's slot order --------------------------------------
  const QeRuntimeClass* GetRuntimeClass() const override;
  int OnMove() override;
  void OnDraw() override;
  u32 GetColor() override { return color; }
  void SetColor(u32 c) override { color = c; }
  void SetMultiTexAlpha(u32 a) override { mtex_alpha = a; }
  u32 GetMultiTexAlpha() override { return mtex_alpha; }
  void SetSahdowAlpha(u32 a) override { shadow_alpha = a; }
  u32 GetShadowAlpha() override { return shadow_alpha; }
  void KillAllGenerater() override;
  void EnableEffect(int bits) override { ef_param.effect_type |= bits; }
  void DisableEffect(int bits) override { ef_param.effect_type &= ~bits; }
  void DisableEffectAll() override { ef_param.effect_type = 0; }
  void SetUVOffset(float u, float v) override { ef_param.u_ofs = u, ef_param.v_ofs = v; }
  void SetDistAmount(float amount) override { ef_param.dist_amount = amount; }
  void SetEmapColor(u32 rgba) override { ef_param.emap_col = rgba; }
  void SetEmapTexture(QeTexInfoRes* tex) override { ef_param.emap_tex = tex; }
  void SetSeparateValue(float value) override { ef_param.separate_hight = value; }
  int IsEnvmap() override { return ef_param.effect_type & 1; }
  int IsDistortion() override { return ef_param.effect_type & 2; }
  int IsMasking() override { return ef_param.effect_type & 4; }
  void SetEmapAlphaMode(u64 mode) override { ef_param.alpha_mode = mode; }
  u64 GetEmapAlphaMode() override { return ef_param.alpha_mode; }
  void StartDisintegration(QeGeneraterRes* res) override;
  void EndDisintegration() override;
  void DisintegrateByBBX(float* pos, float* size) override;
  void DisintegrateByBSP(float* bsp) override;
  void DisintegrateAll() override;
  void* GetDisintegratedTriList() override;
  void* GetDisintegrateVtxList() override;
  float GetWidthScale() override;
  float GetHeightScale() override;
  float GetDepthScale() override;
  float* GetPos() override { return pos; }
  float* GetDir() override { return dir; }
  int GetElem(int eid, float* v) override;
  void GetElemLocal(int eid, float* v) override;
  void GetEidMatrix(int eid, float m[4][4]) override;
  float* GetMinElemPos() override;
  float* GetMaxElemPos() override;
  QeResource* ActorFindResource(RES_TYPE type, u32 resid) override;
  QeResource* ActorFindResource(RES_TYPE type, u32 id, int index) override;
  int ActorGetResourceCount(RES_TYPE type, u32 id) override;
  int IsReadComplete() override;
  int ViewVolumeClip(float* pos) override;
  int GetNamePos(int* iv, float& scale, u32& col) override;
  void OnDrawName() override;
  void SetModel(QeResource* model) override;
  void SetAction(u32 resid, VmActor* tar, CVmSchStatus* st) override;
  void SetAttack(u32 resid, VmActor* tar, char* msg, int n, DAMAGE_KIND kind) override;
  void ReplaceAttack(u32 resid, VmActor* tar, char* msg, int n, DAMAGE_KIND kind) override;
  void SetAttack(CVmSchStatus* st) override;
  void OcclusionClip() override;
  int GetArrowPos(float* fv, float& scale, u32& col) override;
  int IsMotionLock() override { return is_motion_lock; }
  void IsMotionLock(char c) override { is_motion_lock = static_cast<s8>(c); }
  int IsDirectionLock() override { return is_direction_lock; }
  // A nesting counter raised and released by schedule tasks.
  void IsDirectionLock(char on) override;
  // The constraint flags: non-zero while either is set.
  int IsConstrain() override { return is_constrain; }
  // Flag `i` (0 or 1) set when c is 1, else cleared.
  void IsConstrain(char c, int i) override;
  float* GetBoundingBox() override;
  int GetTargetableBBX(float* min, float* max, float mat[4][4]) override;
  int CollisionMouseCursor(float* cursor, float& depth) override;
  void SettingLookAtHeight() override;
  int IsBlendNormal() override;
  // The motion layers' question: the character buffer's motion stop.
  int GetMotStop() override { return VmActor::GetMotStop(); }
  // Added by this class.
  virtual QeTexInfoRes* GetEmapTexture() { return ef_param.emap_tex; }
  virtual u32 GetEmapColor() { return ef_param.emap_col; }
  virtual void SetUOffset(float u) { ef_param.u_ofs = u; }
  virtual float GetUOffset() { return ef_param.u_ofs; }
  virtual void SetVOffset(float v) { ef_param.v_ofs = v; }
  virtual float GetVOffset() { return ef_param.v_ofs; }

  // ---- Construction, accessors, debug dump ------------------------------------------------
  // The field defaults and a new model object.
  void Init();
  // Nothing while the direction is locked; else dir = d with each angle wrapped.
  void SetDir(float* d);
  // The debug dump of a player, non-player or monster character, through debug_print.
  void PutDebugData();
  // Where PutDebugData prints: QePrint (a listener may take its place).
  static void (*debug_print)(const char* fmt, ...);

  // ---- Model set-up by race and equipment -------------------------------------------------
  void SetUp(int dvdno1);
  void SetSkeleton(QeResourceFile* file);
  void SetParts(QeResourceFile* file);
  void SetupPartsCallBack(QeResourceFile* file, int item_no);

  // ---- Motion files ------------------------------------------------------------------------
  void ReadMotionPackPolling();
  void ReadExtMotionRes();
  char IsReadCompleteResList();
  void ReadStdMotionRes();
  void ReadAtkMotionRes();
  void ReadAtkMotionRes_2Sword();
  void ReadEMotionRes();
  void ReadDefMotExtRes();
  void ReadEMotionRes(int no);
  QeResourceFile* ReadEventMotionRes(int dvdno);
  void ReadTpcEventMotionRes(int ofs);
  void ReadTechRes(int no);
  void ReadPlooverRes();
  void ReadFishingRodRes();
  unsigned int GetDvdPosWaistLayer(int race, GAME_STATUS status);
  unsigned int GetDvdPosWaistLayer(int race, GAME_STATUS status, int lr);
  unsigned int GetDvdPosUpperBodyLayer(int race);
  unsigned int GetDvdPosUpperBodyLayer(int race, int lr);
  PaResfList* AppendNewResp(QeResourceFile* file, int layno, int dvdno, PaResfList::CATEGORY cate);
  void DeleteResp(QeResourceFile* file);
  void DeleteResp(PaResfList::CATEGORY cate);
  void DeleteAllResp();
  PaResfList* FindResfList(int dvdno);
  PaResfList* FindResfList(PaResfList::CATEGORY cate);

  // ---- Motion and action requests ---------------------------------------------------------
  void SetMotion(QeModRes* r, float wt, float sp, int lp, float in, float out, int layno);
  void SetMotion(QeResourceFile* rf, unsigned int resid, float wt, float sp, int lp, float in, float out,
                 int layno, int sync, float sframe, float eframe);
  // Queues motion `resid` from all of the character's motion files: 0 when a motion was
  // queued, 1 otherwise.
  char SetSystemMotion(unsigned int resid, float wt, float sp, int lp, float in, float out, int layno,
                       int sync, float sframe, float eframe);
  void SetDamageMotion(unsigned int dir, int dir_id, float wt, float sp, int lp, float in, float out,
                       int layno, int pow_no);
  void SetGuardMotion(float wt, float sp, int lp, float in, float out, int layno);
  void SetParryMotion(float wt, float sp, int lp, float in, float out, int layno);
  int GetDamageDirId(VmSkeletonActor* tar);
  unsigned int GetBattleInSchResId();
  unsigned int GetBattleOutSchResId();
  unsigned int GetEmotionSchResId(int no);
  // The match numbered `count` of `type` and `resid` (under `mask`) over the character's
  // files, newest first.
  QeResource* ReverseFindRes(RES_TYPE type, unsigned int resid, unsigned int mask, int count);
  int GetResCount(RES_TYPE type, unsigned int resid, unsigned int mask);
  PaMOD* FindModResList(unsigned int resid, unsigned int mask);
  float GetAttackReach();
  float GetRetIdleFrameTailQue();

  // ---- The move step ----------------------------------------------------------------------
  void DefaultMove(float* vec);
  float GetMoveVectorRatio(float* vec);
  void SelectMotionResId(float ratio, unsigned int& resid, float& speed);
  void BlowBackProc();
  void ClearMotResId();

  // ---- Mount and fishing ------------------------------------------------------------------
  void PlooverProc(float* vec);
  void FishingProc();
  char PlooverCollision();

  // ---- Footsteps, stance, look-at, speech and water ----------------------------------------
  void BlinkEyeProc();
  void Speak();
  void SpeakStop();
  void PlayFootSteps();
  void WalkEffect(QeGenerater* gen);
  void EnterWater();
  void ExitWater();
  void IsAdjustDir(char on);
  void GetStanceMatrix(float ma[4][4], float wt1);
  void GetFootMarkMatrix(float ma[4][4]);
  bool GetFootMarkMatrixIf(float (*ma)[4]) override {
    GetFootMarkMatrix(ma);
    return true;
  }
  void LookAt(PaElem* ebuf);
  void HideWeapon(int no);
  void ShowWeapon(int no);
  char IsIdleMotion();

  // ---- Lighting -----------------------------------------------------------------------------
  void CalcLightMatrix(float wscreen[4][4]);
  void SerchPointLight();
  static void SortLightMatrix();
  void AnimateColor();

  // ---- Drawing ------------------------------------------------------------------------------
  void AddEfEnvmapTag(PaObjectDrawInfo& info);
  void AddEfDistortionTag(PaObjectDrawInfo& info);
  void DisintegrateDraw(PaObjectDrawInfo& info);
  float CalcAlphaByDistance();

  // ---- Boxes, clipping and picking ----------------------------------------------------------
  // Box 0 (standing) always; the camera sizes its look point by it.
  PaBoundingBox* GetNormalBoundingBox();

  // ---- Fields, in order ---------------------------------------------------------------------
  float (*extend_mat)[4] = nullptr;
  alignas(16) float light_mat[4][4] = {};
  alignas(16) float light_vec[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  alignas(16) float col_mat[4][4] = {};
  alignas(16) float pos[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  alignas(16) float dir[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  alignas(16) float touch_floor_pos[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  alignas(16) float water_surface_pos[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float velocity = 0.0f;
  float scale = 1.0f;
  u32 color = kNeutralColor;
  float alpha = 1.0f;
  u32 mtex_alpha = 0x80;
  u32 shadow_alpha = 0x80;
  PaObject* obj = nullptr;
  ActorEffectParam ef_param;
  QeGeneraterClone* step_effect_clone = nullptr;
  VmActor* link_actor = nullptr;
  float approach_timer = 0.0f;
  s32 eidlink_no = -1;
  VmActor* eidlink_actor = nullptr;
  alignas(16) float eidlink_offset[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  u32 atksch_resid = 0;
  u32 mot_def_resid[3] = {SklFourCC("idl?"), SklFourCC("wlk?"), SklFourCC("run?")};
  u32 mot_btl_resid = SklFourCC("btl?");
  u32 mot_resid = 0;
  float mot_speed = 1.0f;
  PaResfList* mod_resf = nullptr;
  QeResourceFile* osm_resf[kPartSlots] = {};
  float footL_height = 0.0f, footR_height = 0.0f, handL_height = 0.0f, handR_height = 0.0f;
  u32 foot_resid = SklFourCC("    ");
  QeSepRes* foot_sepres = nullptr;
  QeGenerater* idle_effect_res = nullptr;
  u32 step_effect_resid = SklFourCC("    ");
  QeGenerater* step_effect_res = nullptr;
  // The character's own clone of its "fvib" generator, or null.
  QeGenerater* foot_vib_effect_res = nullptr;
  QeGenerater* foot_mark_effect_res = nullptr;
  QeResourceFile* foot_resf = nullptr;
  u32 foot_resf_id = SklFourCC("    ");
  float move_vec_ratio = 0.0f;
  float stance_weight = 0.0f;
  alignas(16) float stance_vec[4] = {0.0f, -1.0f, 0.0f, 1.0f};
  s32 is_direction_lock = 0;
  s32 is_motion_lock = 0;
  // Two flags read at once through is_constrain.
  union {
    s32 is_constrain = 0;
    s16 _is_constrain[2];
  };
  s16 is_lookat = 0, is_lookatoff = 0;
  alignas(16) float lookat_pos[4] = {20.0f, 0.0f, 0.0f, -1.0f};
  s32 is_hide_weapon = 0;
  s32 prev_target_status = 0;
  char tex_finding_finished = 0, sef_finding_finished = 0, shadow_finding_finished = 0;
  QeTexInfoRes* env_map_tex = nullptr;
  QeSefRes* sef_res = nullptr;
  QeTexInfoRes* shadow_tex = nullptr;
  s32 sef_timer = 0;
  AdjustDirParam AdjustDir;
  PaCibCollect cib;
  s32 emotfile_idx = 0;
  s32 read_reqno = 0;
  u32 is_setup_done = 0;
  char is_blinkeye = 1;
  float blinkeye_timer = 120.0f;
  char is_2sword = 0;
  u32 initschid = 0;
  char is_enter_water = 0;

 private:
  // The construction steps every constructor shares.
  void initEffectParam();
  void registerNoticeCallBacks();
  void applyConstraintRule();
};

// Key-event receivers of the notice (look-at-target) mode; both arguments are ignored.
void SetNoticeOnCallBack(unsigned int, unsigned int);
void SetNoticeOffCallBack(unsigned int, unsigned int);

// The axis-aligned box (wmin, wmax) around the box (min, max) transformed by mat (w as 1).
void TransBBX(float* wmin, float* wmax, float* min, float* max, float mat[4][4]);

// Load callbacks of the model set-up and the motion files.
void _SetupSkeletonCallBack(QeResourceFile* file, unsigned int user, char ok);
void _SetupPartsCallBack(QeResourceFile* file, unsigned int user, char ok);
void _SetupMonMdlCallBack(QeResourceFile* file, unsigned int user, char ok);
void _ReadMotResCallBack(QeResourceFile* file, unsigned int user, char ok);

// Bit n set while the current SetSystemMotion call has queued a motion on layer n.
extern u32 is_motion_append;

// The skeleton file of each of the 32 races; a race's standard, upper-body and waist motion
// files lie right after it.
extern const u16 base_skeleton_no_tab[32];
