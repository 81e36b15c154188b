// After-image trails: the AFB resource (type Afb), two strands of key positions in a
// character's model space sampled at a fixed rate.
//
// Payload (little-endian, offsets from its start; docs/motion.md, "After-image trails"):
//   0 nbvtx u8 (keys per strand), 1 fps u8 (keys per 30 frames; 0 = one per frame),
//   2 eidno1 u8, 3 eidno2 u8, 4 scale float[3] (multipliers of the key coordinates),
//   16 start_frame u8, 17 end_frame u8, 18 nbframe u8, 19 pad,
//   20 vtx1 u32, 24 vtx2 u32 (offsets of the strands' keys; EE addresses while open),
//   28 is_mapping u8 (0 in the file, 1 while open), 29 pad1[2], 31 ver_no u8.
// Keys: nbvtx records of four s16 (x, y, z, reserved) per strand.
//
// PaAfb is laid at the payload's first byte and has no fields of its own: every field is read
// with the little-endian accessors. QeAfbRes checks the payload against its chunk when it
// opens; a refused one reads as no trail (GetAfb() is null).
#pragma once

#include "console/bytes/bytes.h"
#include "console/ee/types.h"
#include "main/core/core.h"
#include "main/render/sort_elem.h"

class PaObject;

class PaAfb {
 public:
  static constexpr u32 kHeaderSize = 32;
  static constexpr u32 kKeySize = 8;

  // Why the payload of `size` bytes cannot be a closed trail, or null: the header cut short,
  // is_mapping not 0, a strand's keys overlapping the header or running past the end.
  static const char* Check(const u8* p, u32 size);

  // Offsets to addresses (only when is_mapping is 0) and back (only when it is 1).
  void Open();
  void Close();

  int GetNbVtx() const { return le::load8(bytes()); }
  int GetFps() const { return le::load8(bytes() + 1); }
  int GetEidNo1() const { return le::load8(bytes() + 2); }
  int GetEidNo2() const { return le::load8(bytes() + 3); }
  float GetScale(int axis) const { return le::loadF32(bytes() + 4 + 4 * axis); }  // axis 0-2
  int GetStartFrame() const { return le::load8(bytes() + 16); }
  int GetEndFrame() const { return le::load8(bytes() + 17); }
  int GetNbFrame() const { return le::load8(bytes() + 18); }
  u32 GetVtx1() const { return le::load32(bytes() + 20); }
  u32 GetVtx2() const { return le::load32(bytes() + 24); }
  bool IsMapping() const { return le::load8(bytes() + 28) != 0; }
  int GetVerNo() const { return le::load8(bytes() + 31); }

  // Key i of strand 1 / 2 as (x·scale[0], y·scale[1], z·scale[2], 1). A key outside
  // 0..nbvtx-1 gives (0, 0, 0, 1) and false.
  bool GetVertex1(int i, float* out) const { return vertex(GetVtx1(), i, out); }
  bool GetVertex2(int i, float* out) const { return vertex(GetVtx2(), i, out); }

 private:
  bool vertex(u32 where, int i, float* out) const;
  const u8* keys(u32 where) const;
  const u8* bytes() const { return reinterpret_cast<const u8*>(this); }
  u8* bytes() { return reinterpret_cast<u8*>(this); }
};

// The resource class of Afb chunks (not movable).
class QeAfbRes : public QeResource {
 public:
  static const QeRuntimeClass classQeAfbRes;
  const QeRuntimeClass* GetRuntimeClass() const override;
  ~QeAfbRes() override = default;
  // Checks the payload the first time (a bad one is refused with a warning), then maps it.
  void Open() override;
  void Close() override;
  // The trail record; null for a refused chunk.
  PaAfb* GetAfb() { return state_ == kRefused ? nullptr : reinterpret_cast<PaAfb*>(GetData()); }
  bool IsRefused() const { return state_ == kRefused; }

 private:
  enum State : u8 { kUnchecked, kChecked, kRefused };
  State state_ = kUnchecked;
};

// Copies the top-left 512 x 512 pixels of the frame into the alpha-buffer area and leaves that
// copy selected as the texture, drawing back into the frame with depth writes masked.
void PaAddAlphaDrawFrameBuffer();

// The uniform quadratic B-spline of three keys at t (0..1).
float BSplineFunc(float t, float q0, float q1, float q2);

// A trail: plays an AFB's keys in time with a character, moves them into the world with the
// character's element matrix 0, smooths them into a curve and keeps the last 80 curve points
// in a ring (read from slot idx - 1 backwards) that narrows and fades every update. Lives as a
// sorted element; its owner deletes it once it reports is_finish (or when the character goes).
class PaAfterImage : public QeSortElem {
 public:
  static constexpr int kRing = 80;
  static const QeRuntimeClass classPaAfterImage;
  const QeRuntimeClass* GetRuntimeClass() const override;

  // `m`: the character's model, whose element matrix 0 places the keys (none: model space).
  explicit PaAfterImage(PaObject* m);
  // Gives back the reference Init took on the file that holds the resource.
  ~PaAfterImage() override;

  // Starts the trail over `res` (null: it finishes on its first move); takes one reference of
  // the file that holds it. The colours and amounts are four floats each.
  void Init(QeAfbRes* res, float speed, const float* col0, const float* col1, const float* cvec0,
            const float* cvec1, float pow0, float pow1, float wtframe, int is_dist, const float* disofs);
  // One frame (qedb.neck display frames): new keys, curve points, the update and the trim.
  int OnMove() override;
  // One update of every live point: the strands close in and the colours fade.
  void VertexProc();
  // Draws the ribbon (additive, or as a distortion of the frame copied first) with one GIF
  // packet from the scratchpad; the sort depth follows the drawn vertices.
  void OnDraw() override;

  PaObject* master = nullptr;
  float v1[kRing][4] = {}, v2[kRing][4] = {};
  float col1[kRing][4] = {}, col2[kRing][4] = {};
  float v1_buf[3][4] = {}, v2_buf[3][4] = {};
  s32 rvtx_idx = 0;
  char is_finish = 0;
  s32 idx = 0;
  s32 nbvtx = 0;
  s32 nbvtx_buf = 0;
  float cur_frame = 0;
  float speed = 0;
  QeAfbRes* res = nullptr;
  float wait_frame = 0;
  float oCol[4] = {}, iCol[4] = {};
  float oColVec[4] = {}, iColVec[4] = {};
  float oPow = 0, iPow = 0;
  s32 isDistortion = 0;
  float distortionOfs[4] = {};

 private:
  void addPoint(const float* p1, const float* p2);
  void trim();
  void drawAdditive();
  void drawDistortion();
};
