// Effect elements: the particles, billboards, meshes and sounds a generator emits. An
// element is a sorted element moved and drawn once a frame; its generator's idle and die
// codes run on it from its move step. Each element's block holds, after the object, the
// work slots of its generator's codes, and, when it has one, its own reference block (a
// matrix and two fit scales) in the block's last 96 bytes.
#pragma once

#include "main/effect/generater.h"
#include "main/render/colour.h"
#include "main/render/math.h"
#include "main/render/sort_elem.h"

class QeElem : public QeSortElem {
 public:
  static const QeRuntimeClass classQeElem;
  const QeRuntimeClass* GetRuntimeClass() const override;

  // Bytes of an element's own reference block: matrix, fit-position and fit-model scales.
  static constexpr u32 kRefBlockBytes = 96;

  explicit QeElem(QeGenerater* gen);
  ~QeElem() override;

  // The base kind's move step; 1 when the element deleted itself.
  int OnMove() override;
  void OnDraw() override {}
  virtual float GetCameraDistance();
  virtual int IsNever();
  // A specular mesh keeps its colour here while hidden; other kinds have none.
  virtual u32* SpecularColor() { return nullptr; }
  // The colour word (r low byte, then g, b, a): the rgb bytes, alpha scaled by alpha_clip
  // unless that is exactly 1.
  u32 GetRgbInt() const;

  void SetAttachDocument(QeGenerater* gen);
  // The matrix that places pos in the world: the own block's, else the attach document's,
  // else the document's (null: none); the fit scales from the same source.
  float (*GetRefMatrix())[4];
  const float* GetFitPosScale();
  const float* GetFitModelScale();
  // The per-element work area (after the object, at its runtime class's size).
  u8* GetWork();

  // The life step, tracking and the idle codes; 1 when the element deleted itself.
  int ExecTag();
  int VumOnMove();
  int VuOnMove();
  int NoDrawOnMove();
  void CalcTrans();
  void CalcMatrix();
  void CalcRotAhead(const float* prev_pos);
  void GetScreenMatrix(float out[4][4]);
  void GetWorldPos(float* out);
  float GetZOffset();
  const float (*GetPreCalcCamera())[4];
  static void PreCalcCamera();
  void Hide();
  void Show();
  u32 GetRotAhead() const { return (status & elem_status::on_rot_ahead_mask) >> elem_status::on_rot_ahead_shift; }

  MATRIX local_mtx;
  VECTOR trans_pos;
  VECTOR pos{0.0f, 0.0f, 0.0f, 1.0f};
  VECTOR rot;
  VECTOR scale{1.0f, 1.0f, 1.0f, 1.0f};
  u64 alpha_mode = 0x48;
  QeLargeRGB rgb;
  u32 status = 0;
  QeGenerater* document = nullptr;
  QeGenerater* attach_document = nullptr;
  QeGenerater* child = nullptr;
  QeResource* model = nullptr;
  u8* ref_mtx = nullptr;  // the own reference block, or null
  u32 work_size = 0;      // bytes of the work area (InitLife `size`)
  QeElem* family_next = nullptr;
  QeElem* family_prev = nullptr;
  QeElem* attach_next = nullptr;
  QeElem* attach_prev = nullptr;
  s32 life = 0;
  s32 org_life = 0;
  float z_offset = 0.0f;
  float alpha_clip_depth = 0.0f;
  u64 when_cliped = 0;  // the frame counter `when` at the freeze of the range clips; 0: not frozen
  u8 refresh_matrix = 1;

  static MATRIX disable_cam_x_mtx;
  static MATRIX disable_cam_y_mtx;
  static MATRIX disable_cam_yx_mtx;
};
