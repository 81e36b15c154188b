// The skinned model object: one skeleton, the mesh parts hung on it, the seven motion layers
// and one matrix per skeleton element; its drawing on vector unit 1 (the parameter packet, the
// texture hand-over, the part loop, the capture entry) and the memory FIFO through which
// processor-built packets stream to the GIF (docs/motion.md "Model object").
#pragma once

#include "console/dma/dma.h"
#include "console/ee/types.h"
#include "main/core/core.h"
#include "main/motion/motion_que.h"
#include "main/motion/pose.h"
#include "main/motion/skd.h"
#include "main/render/chain.h"
#include "main/render/math.h"

class VmActor;
class QeTexInfoRes;
class QeResource;
class QeResourceFile;
class QeOsmRes;
class PaOSM;
class PaOsmWork;
struct DisintegratedInfo;
struct DisintegratedTriList;
class PaObject;

// The effect parameters of an actor that the model drawing reads (the skeleton actor owns the
// block and sets its own start values; null outside an effect pass).
struct ActorEffectParam {
  u64 alpha_mode = 0;         // GS ALPHA value of the environment-map effect
  s32 effect_type = 0;        // bits: 1 environment map, 2 distortion, 4 masking, 8 disintegration
  s32 draw_mode = 0;          // 1 environment-map effect, 2 distortion, 4 mask
  float u_ofs = 0.0f, v_ofs = 0.0f;
  float dist_amount = 0.0f;
  float separate_hight = 0.0f;
  u32 emap_col = 0;           // R, G, B, A bytes
  QeTexInfoRes* emap_tex = nullptr;
  DisintegratedInfo* disintegrated_info = nullptr;  // the running disintegration
};

// One draw of a model: filled by the caller, read and advanced by the drawing.
struct PaObjectDrawInfo {
  VmActor* actor = nullptr;
  PaElem* ebuf = nullptr;
  PaElemRef* eref = nullptr;            // set by Draw: the model's skinning matrices
  QeTexInfoRes* spec_res = nullptr;     // set by SendTexture
  QeTexInfoRes* env_res = nullptr;      // set by SendTexture
  QeTexInfoRes* self_env_res = nullptr;
  QeTexInfoRes* summon_shadow_res = nullptr;
  MATRIX* inv_light = nullptr;
  QeResource* res = nullptr;            // not read by the drawing
  MATRIX* ws = nullptr;                 // world to screen
  MATRIX* lc = nullptr;                 // light colours
  MATRIX* ll = nullptr;                 // light directions; row 3's w is the fog value F
  MATRIX* ss = nullptr;                 // the character's shadow matrix
  VECTOR* cmax = nullptr;
  VECTOR* cmin = nullptr;
  QeQword* pack = nullptr;              // the packet being written
  s32 cnt = 0;                          // quadwords written to pack
  float alpha = 1.0f;
  ActorEffectParam* ef_param = nullptr;
  s32 masking = 0;
  u32 mtex_alpha = 0;
  // Set by Draw: the model being drawn (its hide-group flags are read by the group walk).
  PaObject* object = nullptr;
};

class PaObject : public PaNode {
 public:
  static const QeRuntimeClass classPaObject;
  const QeRuntimeClass* GetRuntimeClass() const override;

  // Part slots: 16, or 48 when the core configuration's boot mode is 1.
  static constexpr int kOsmSlots = 16, kOsmSlotsBoot1 = 48;
  static constexpr int kColliObjNum = 32;
  // Element points (VmActor::EID_INDEX numbers).
  static constexpr u32 EID_NAME = 2, EID_NECK = 3, EID_LOOK_AT = 4, EID_CHEST = 7;
  static constexpr u32 EID_L_WEPON_JOINT = 126, EID_R_WEPON_JOINT = 127;
  // Game statuses LookAt tells apart (GAME_STATUS).
  static constexpr int G_NOR_PLOOVER = 5, G_SIT = 47;
  // Vector unit 1 holds the matrices of this many elements (from quadword 0x204 up to the
  // group parameters at 0x3F1); the drawing sends no more, and the model program reads a
  // larger element number as element 0.
  static constexpr int kMaxDrawElem = 123;

  PaObject();
  ~PaObject() override;
  PaObject(const PaObject&) = delete;
  PaObject& operator=(const PaObject&) = delete;

  // --- connection and parts
  void ConnectSKD(QeSkdRes* res);
  // `res` is the part's list entry: its fixed handler when the part is movable.
  void ConnectOSM(QeResource* res, QeResourceFile* rf);
  // The part's data, setting its active-element flags on the first call after a skeleton is
  // there; null for an empty slot, a slot outside the slots, or before the skeleton.
  PaOSM* GetOsmp(int no);
  QeResourceFile* GetOsmResFile(int no);
  u32 GetOsmResId(int no);
  void IsHideOsm(int no, char f);
  PaSKD* GetSkdp();
  int GetNbSlots() const { return nbslot_; }
  PaOsmWork* GetOsmWork(int no);  // null outside the slots
  void ControlHideGroupParts();
  void HideModelProc(VmActor* actor);

  // --- pose and matrices
  void UpdateMotion(VmActor* actor, PaElem* ebuf);
  void GetWorldMatrix(float wmtx[4][4]);
  void GetElemWorldMatrix(float wmtx[4][4], PaElem* ebuf, int is_constrain, int wep0_eno,
                          int wep1_eno);
  void GetElemWorldMatrix(int no, float wmtx[4][4], PaElem* ebuf);
  void GetElemWorldMatrix_MulScaleInvGlobalMat(int no, float wmtx[4][4], PaElem* ebuf);
  void CalcLocalWorldMatrix(int no, int pno, PaElem* ebuf, int mode);

  // --- element points and spheres
  int GetElemBaseNo(u32 index);
  int GetElem(u32 index, float* fv);
  void GetElemLocal(u32 index, float* fv);
  void GetEidMatrix(u32 index, float ma[4][4]);
  void GetColliObjPos(int cno, float* fv);
  void GetTargetableElemPos(int no, float* fv, float m[4][4]);
  void GetPos(float* fv) const;
  void SetPos(const float* fv);
  void SetRot(const float* fv);
  void SetVec(const float* fv);
  void SetScale(float s) { scale = s; }

  // --- look-at
  void LookAt(float* fv, PaElem* ebuf, int stat);
  static int LookAtLimit(float* fv2, const float* zd, const float* fv1, const PaElemLimit* lim);

  // --- drawing (pa_draw.cpp)
  void SendTexture(PaObjectDrawInfo* info);
  void SendTexture();
  void MakePacketParam(PaObjectDrawInfo* info);
  void Draw(PaObjectDrawInfo* info);
  int GetTriangleNum();
  int Capture(PaObjectDrawInfo* info, DisintegratedInfo* flags, float (*imat)[4],
              DisintegratedTriList* poly_list);

  // --- data
  u16 nbosm = 0;
  PaOsmWork* osm_work = nullptr;
  QeSkdRes* skd_res = nullptr;
  s32 status = 0;
  alignas(16) float pos[4] = {0, 0, 0, 1};
  alignas(16) float rot[4] = {};
  alignas(16) float vec[4] = {};
  float scale = 1.0f;
  float speed = 0.0f;
  PaElemRef* elempos = nullptr;
  u8* elemActiveFlg = nullptr;
  alignas(16) float min[4] = {256, 256, 256, 1};
  alignas(16) float max[4] = {-256, -256, -256, 1};
  PaMotionMan motionMan;
  char is_hidegroup[8] = {};
  alignas(16) float colli_posprev[kColliObjNum][4];
  alignas(16) float lookat_pos[4] = {20, 0, 0, 0};
  alignas(16) float lookat_vec[4] = {1, 0, 0, 1};

 private:
  int nbelem_ = 0;   // element count of the connected skeleton
  int nbslot_ = 0;   // part slots allocated
  bool warned_big_ = false;  // a skeleton beyond kMaxDrawElem was reported
};

// The library's GIF channel handle (PaInit).
extern sceDmaChan* PaDMAGif;

// The memory FIFO: processor-built DMA chains copied from the scratchpad into an 8 KiB ring
// that the GIF (channel 1) or the vector-interface-1 channel (0) drains.
inline constexpr u32 kPaRingBytes = 0x2000;
void PaSetMFIFO(int channel);
// Copies qwc quadwords from the scratchpad address sadr into the ring once it has room.
void PaKickSourceChannel(u32 sadr, u32 qwc, int channel);
void PaFreeMFIFO(int channel);
// The ring's EE address (0 without main memory).
u32 PaRingAddress();
// Places the ring and makes it the GIF ring of the renderer's processor-built primitives
// (LU_SetGifRingHooks). PaInit calls it.
void PaInstallGifRing();
