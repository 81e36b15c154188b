// Effect generators: resources of type Generater whose four code lists emit, set up, move
// and end effect elements. A generator's chunk keeps its stored header and its lists as
// bytes in the generator's block; the run-time state is the object's own. Clones are
// run-time copies for one caster and target that share their master's lists.
//
// Chunk layout (offsets from the chunk start; docs/schedules.md): 16 attach word; 32
// fit_pos_rate; 36 fit_model_rate; 44 enable_offset_attach; 56 vtx_pos (reference slot);
// 100 area_id; 112 howlong; 116 interval_time_rnd (s16); 118 interval_time (s16); 120 flags;
// 128, 132, 136, 140 byte offsets of the generate, init, idle and die lists; the lists from
// 144 on. Reference slots in the lists hold EE addresses of resources.
#pragma once

#include <algorithm>

#include "main/core/core.h"
#include "main/effect/code_tag.h"
#include "main/render/math.h"

class QeElem;
class QeGeneraterSound;
class QeKeyFrame;
class QeVtxRes;

// ElemStatus bits (an element's 32 flags; the init list's first tag holds a generator's).
namespace elem_status {
inline constexpr u32 on_billboard = 1u << 0;
inline constexpr u32 on_rot_scale = 1u << 1;
inline constexpr u32 cam_trans_disable = 1u << 2;
inline constexpr u32 cam_rot_disable = 1u << 3;
inline constexpr u32 check_floor = 1u << 4;
inline constexpr u32 die_bound = 1u << 5;
inline constexpr u32 on_rot_ahead_shift = 6;  // 3 bits
inline constexpr u32 on_rot_ahead_mask = 7u << 6;
inline constexpr u32 on_xyz_rot = 1u << 9;
inline constexpr u32 fog_enable = 1u << 10;
inline constexpr u32 link_ref_mtx = 1u << 11;
inline constexpr u32 z_buffer_enable = 1u << 12;
inline constexpr u32 cam_rotx_disable = 1u << 13;
inline constexpr u32 cam_roty_disable = 1u << 14;
inline constexpr u32 cam_rotz_disable = 1u << 15;
inline constexpr u32 light_enable = 1u << 16;
inline constexpr u32 cam_angle_disable = 1u << 17;
inline constexpr u32 view_volume_clip_enable = 1u << 18;
inline constexpr u32 scissor_enable = 1u << 19;
inline constexpr u32 on_distortion_draw = 1u << 20;
inline constexpr u32 on_lightmap_draw = 1u << 21;
inline constexpr u32 z_absolute = 1u << 22;
inline constexpr u32 self_ref_matrix = 1u << 23;
inline constexpr u32 on_specular = 1u << 24;
inline constexpr u32 disable_fog = 1u << 25;
inline constexpr u32 on_attach_screen = 1u << 26;
inline constexpr u32 z_absolute_offset = 1u << 27;
inline constexpr u32 disable_texture_alpha = 1u << 28;
inline constexpr u32 live_with_child = 1u << 29;
inline constexpr u32 disable_alpha_test = 1u << 30;
inline constexpr u32 quick_activate = 1u << 31;
}  // namespace elem_status

// The generator's stored header, by offset from the chunk start.
namespace gen_chunk {
inline constexpr u32 kAttachWord = 16;
inline constexpr u32 kFitPosRate = 32;
inline constexpr u32 kFitModelRate = 36;
inline constexpr u32 kEnableOffsetAttach = 44;
inline constexpr u32 kVtxPos = 56;
inline constexpr u32 kAreaId = 100;
inline constexpr u32 kHowlong = 112;
inline constexpr u32 kIntervalTimeRnd = 116;
inline constexpr u32 kIntervalTime = 118;
inline constexpr u32 kFlags = 120;
inline constexpr u32 kListOffsets = 128;  // four words: generate, init, idle, die
inline constexpr u32 kHeaderEnd = 144;
}  // namespace gen_chunk

// The first init tag's fields (InitLife, 48 bytes), by offset from its tag word.
namespace init_life {
inline constexpr int kStatus = 4;
inline constexpr int kRes = 8;
inline constexpr int kResId = 12;
inline constexpr int kPos = 20;
inline constexpr int kSize = 32;     // u8: bytes of per-element work area
inline constexpr int kResType = 33;  // s8
inline constexpr int kLife = 34;     // s16
inline constexpr int kLifeR = 36;    // s16
inline constexpr u32 kTagBytes = 48;
}  // namespace init_life

class QeGenerater : public QeEditEnableResource, public QeAttachments {
 public:
  static const QeRuntimeClass classQeGenerater;
  const QeRuntimeClass* GetRuntimeClass() const override;

  QeGenerater();
  // A clone's copy: the stored header and attach data of src, bound to src's caster and
  // target; shares src's lists; run-time state cleared; id "$$$$", is_shadow set.
  explicit QeGenerater(QeGenerater* src);
  ~QeGenerater() override;

  QeResource* GetMaster() override;
  void ConstructFromData(const QeResourceHeader* p) override;
  void Open() override;
  void Close() override;
  QeResource* Clone() override;
  int OnDeleteCaster() override;
  int OnDeleteTarget() override;
  QeObject* GetQeObject() override { return static_cast<QeResource*>(this); }

  // ---- Stored header -------------------------------------------------------------------
  u8* Chunk() { return GetHeader()->bytes(); }
  const u8* Chunk() const { return GetHeader()->bytes(); }
  // Whether the chunk holds the whole stored header (a shorter one is refused at open, and
  // its flags read as 0 and are never written).
  bool HeaderFits() const {
    return std::min(GetBnum() * 16, GetChunkCapacity()) >= gen_chunk::kHeaderEnd;
  }
  u32 flags() const { return HeaderFits() ? le::load32(Chunk() + gen_chunk::kFlags) : 0u; }
  void set_flags(u32 v) {
    if (HeaderFits()) le::store32(Chunk() + gen_chunk::kFlags, v);
  }
  u32 generate_num() const { return flags() & 0x1FFu; }
  void set_generate_num(u32 v) { set_flags((flags() & ~0x1FFu) | (v & 0x1FFu)); }
  bool is_tracking() const { return flags() >> 9 & 1; }
  bool is_never_life() const { return flags() >> 10 & 1; }
  bool is_active() const { return flags() >> 11 & 1; }
  bool init_active() const { return flags() >> 12 & 1; }
  bool never_die() const { return flags() >> 13 & 1; }
  u32 activate_margin() const { return (flags() >> 14) & 0x3FFFu; }
  bool is_generate_clipping() const { return flags() >> 28 & 1; }
  bool on_vu_particle() const { return flags() >> 29 & 1; }
  void set_flag(int bit, bool v) { set_flags(v ? flags() | (1u << bit) : flags() & ~(1u << bit)); }
  s32 howlong() const { return le::loadS32(Chunk() + gen_chunk::kHowlong); }
  s16 interval_time() const { return le::loadS16(Chunk() + gen_chunk::kIntervalTime); }
  void set_interval_time(s16 v) { le::store16(Chunk() + gen_chunk::kIntervalTime, static_cast<u16>(v)); }
  s16 interval_time_rnd() const { return le::loadS16(Chunk() + gen_chunk::kIntervalTimeRnd); }
  float fit_pos_rate() const { return le::loadF32(Chunk() + gen_chunk::kFitPosRate); }
  float fit_model_rate() const { return le::loadF32(Chunk() + gen_chunk::kFitModelRate); }
  u32 area_id() const { return le::load32(Chunk() + gen_chunk::kAreaId); }
  QeVtxRes* vtx_pos() const;
  void set_vtx_pos(QeResource* r) { le::store32(Chunk() + gen_chunk::kVtxPos, ee::addr(r)); }
  // attach_point + 16 × sub_attach_point; 0: not attached.
  u32 AttachKind() const { return attach_data.attach_point() + 16 * attach_data.sub_attach_point(); }
  // Attach kinds other than 0, 14, 15 and 20 place the generator on an actor.
  bool NeedsActor() const;

  // ---- References and elements ---------------------------------------------------------
  void AddRef();
  // 1 when the generator is gone (with its file, or a clone at 0).
  int SubRef();
  void AddElem(QeElem* elem);
  void SubElem(QeElem* elem);
  void AddAttachElem(QeElem* elem);
  void SubAttachElem(QeElem* elem);
  // Deletes every element; with gen, gen emits once from each dying element first.
  // Returns whether gen was run.
  int KillAll(QeGenerater* gen);
  // Ends the clones of this generator's master on caster and target (all of them in the
  // active list without a caster); with finish they end their run instead of dying at once.
  int DeleteClone(VmAttachActor* caster, VmAttachActor* target, char finish, QeGenerater* gen);
  int IsNever();

  // ---- Lists --------------------------------------------------------------------------------
  QeCodeTag* GetCode(GenerateCode code);
  QeCodeTag* GetCode(InitCode code);
  QeCodeTag* GetCode(IdleCode code);
  QeCodeTag* GetCode(DieCode code);
  QeCodeTag* generate_tag() const { return lists_[0]; }
  QeCodeTag* init_tag() const { return lists_[1]; }
  QeCodeTag* idle_tag() const { return lists_[2]; }
  QeCodeTag* die_tag() const { return lists_[3]; }
  // Where list k's walk must stop (the end of the chunk, or a broken tag).
  const u8* ListLimit(int k) const { return limits_[k]; }
  // The tag after t in list k, or null at the end of the list (code 0, or the walk would
  // leave the list's bytes: reported once for the generator).
  QeCodeTag* NextTag(int k, QeCodeTag* t);
  // False when the lists were refused at load (the generator never runs).
  bool IsUsable() const { return usable_; }

  // The first init tag, which must be InitLife; the message is printed once per tag
  // otherwise (and the tag read all the same).
  QeCodeTag* LifeTag();
  void GetPos(float* out);
  int GetModelType();
  u32 GetElemStatus();
  float GetGenerateNum();
  int GetLife();

  // ---- The run ------------------------------------------------------------------------------
  static void SysInit();
  static void SysIdle();
  static void SysClose(QeResourceFile* file);
  void Idle(QeElem* parent);
  void Activate();
  void Deactivate();
  void Unlink();
  int AttachCalc();
  float (*MakeRefMatrix())[4];
  void Tracking(float (*mtx)[4]);
  void Tracking(QeCodeTag* tag, float (*mtx)[4]);
  void ElemDie(QeElem* elem);

  // Element creation, element idle and model selection belong to the element codes; these
  // are their least forms: one base element from the InitLife tag (life, status, position,
  // work area, own reference block), no idle codes, the model found by its type and id.
  QeElem* ElemGenerate(QeElem* parent);
  void ElemIdle(QeElem* elem);
  QeResource* GetModel();
  // Load-time set-up: fit scales and the reference slots of the four lists.
  void PreSet();

  // ---- Run-time state -------------------------------------------------------------------------
  float twin_attach_scale = 0.0f;
  QeCodeTag* offset_attach_tag = nullptr;
  QeElem* childs = nullptr;
  s16 ref_cnt = 0;
  u16 generated_num = 0;
  QeElem* attach_childs = nullptr;
  float fit_pos_scale[3] = {1.0f, 1.0f, 1.0f};
  QeElem* parent_elem = nullptr;
  float fit_model_scale[3] = {1.0f, 1.0f, 1.0f};
  QeGenerater* next = nullptr;  // the active list
  s32 cnt = 0;
  s32 interval_wait = 0;
  float (*ref_mtx)[4] = nullptr;  // 64 bytes of the work heap, made on first need
  QeGeneraterSound* sound_view = nullptr;  // sound's view of this owner, made on first need

  static QeGenerater* top;
  static QeGenerater* current_execute;
  static QeGenerater* next_execute;
  static int active_generaters_num;
  static int sys_generated_num;  // elements made this frame (the class-level count)

  // A junction chain longer than this in one pass ends there (data can hold a cycle).
  static constexpr int kMaxJunctionHops = 16;

 protected:
  friend class QeElem;
  // One batch: one element with on_vu_particle, else generate_num + 1.
  void EmitBatch(QeElem* parent);
  void CatchUp(QeElem* parent);
  // Runs the generate list; true when a clip test failed.
  bool GeneratePass(float f);
  void ReportBrokenList(int k, const u8* at);
  bool SetUpLists();

  QeCodeTag* lists_[4] = {};
  const u8* limits_[4] = {};
  bool usable_ = false;
  bool walk_reported_ = false;
};

class QeGeneraterRes : public QeGenerater {
 public:
  static const QeRuntimeClass classQeGeneraterRes;
  const QeRuntimeClass* GetRuntimeClass() const override;
  QeGeneraterRes() = default;
  explicit QeGeneraterRes(QeGenerater* src) : QeGenerater(src) {}
  ~QeGeneraterRes() override = default;
};

class QeGeneraterClone : public QeGeneraterRes {
 public:
  static const QeRuntimeClass classQeGeneraterClone;
  const QeRuntimeClass* GetRuntimeClass() const override;
  explicit QeGeneraterClone(QeGenerater* src) : QeGeneraterRes(src) {}
  ~QeGeneraterClone() override = default;
  QeResource* GetMaster() override;
};

// Rotation values of the per-element work keys: the keyframe's value read as an angle.
struct WorkKeyRot {
  u32 key;     // EE address of a QeKeyFrame, 0 for none
  u32 status;  // KeyStatus: calc_mode 0-3, time_key_mode 4, key_divide 5-13
  float data;
  float GetFrameValue(float t) const;
};
struct WorkKeyTimeRot {
  u32 key;
  u32 status;
  float GetFrameValue(float t) const;
};
struct WorkDirectKeyRot {
  u32 key;
  u32 status;
  float GetFrameValue(float t) const;
};
// Reads a work key from the three words of its slot.
WorkKeyRot QeReadWorkKeyRot(const u8* slot);

// A keyframe value as an angle: fmod(v, 2) × 3.1415, brought into ±3.1415 with 6.283.
float QeKeyAngle(float v);
// The effects' fast logarithm and exponential.
namespace qe {
float log(float x);
float exp(float x);
}  // namespace qe
