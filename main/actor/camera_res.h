// Authored camera moves: camera resources (type Camera), the task that plays one on the
// current camera, the path a ship map samples, and the live camera of the text commands.
//
// Camera chunk (offsets from the chunk start, little-endian): 0 the 16-byte chunk header;
// 16 the attach word; 20-31 unused; 32 flags {key_num 8, recalc_rate 8, real_time_attach,
// enable_auto_focus, enable_colligion, continue_camera, continue_game_camera,
// key_spline_mode}; 36 move_mode (0-4) or the id of a KeyFrame resource; 40 the resolved
// keyframe (0 in a file); 44 padding; 48 key_num keys of 48 bytes: eye (x, y, z, projection
// distance), look-at (x, y, z, roll), keyframe (float, 0 for the first key, above 0 for the
// others), focus_near, focus_far (s16), 8 bytes padding. docs/formats.md, "Camera".
#pragma once

#include "main/actor/qespline.h"
#include "main/core/core.h"
#include "main/core/task.h"
#include "main/render/math.h"

class VmActor;
class QeCamera;
class QeCameraPath;
class QeCameraTask;
class QeKeyFrame;

enum MOVE_MODE : int {
  MOVE_LINER = 0,
  MOVE_FAST_SLOW = 1,
  MOVE_SLOW_FAST = 2,
  MOVE_FAST_SLOW_FAST = 3,
  MOVE_SLOW_FAST_SLOW = 4,
  MOVE_KEY_FRAME = 5,
};

// The easing of progress t (0-1) for a move mode; t itself for MOVE_LINER and any other value.
float Smooth(float t, int mode);

// One key of a camera, read in place in the camera's chunk.
class QeCameraKey {
 public:
  static constexpr u32 kSize = 48;
  QeCameraKey(QeCamera* camera, int index) : camera_(camera), index_(index) {}

  // eye (x, y, z, projection distance) and look-at (x, y, z, roll).
  void GetEye(float out[4]) const;
  void GetAt(float out[4]) const;
  float GetKeyFrame() const;
  s16 GetFocusNear() const;
  s16 GetFocusFar() const;
  int GetIndex() const { return index_; }
  u8* Bytes() const;

  // The key before this one when its keyframe is above 0 (never before the first key).
  bool GetPrev(QeCameraKey* out) const;
  // The key after this one while one follows inside key_num.
  bool GetNext(QeCameraKey* out) const;
  // Walks back with GetPrev; the camera when that ends at its first key, else null (a later
  // key whose keyframe is 0 breaks the chain).
  QeCamera* GetParent() const;
  // Puts this key on the current camera in its camera's attach frame.
  void ExportCamera() const;

 private:
  QeCamera* camera_;
  int index_;
};

class QeCamera : public QeEditEnableResource, public QeAttachments {
 public:
  static const QeRuntimeClass classQeCamera;
  const QeRuntimeClass* GetRuntimeClass() const override;

  static constexpr u32 kFlagsOffset = 32;   // from the chunk start
  static constexpr u32 kMoveModeOffset = 36;
  static constexpr u32 kResOffset = 40;
  static constexpr u32 kKeysOffset = 48;
  static constexpr u32 kDefaultBytes = 128;  // a camera made in code: size field 8

  // Type Camera, size field 8, the 64 bytes from the flags word on zeroed.
  QeCamera();
  ~QeCamera() override;
  // The header, the attach word and everything from the flags word on; a key count beyond
  // the keys the chunk holds is cut to them (reported).
  void ConstructFromData(const QeResourceHeader* p) override;
  void Open() override {}
  // Ends this camera's tasks.
  void Close() override;

  // The flags word's fields.
  u32 GetFlags() const;
  int GetKeyNum() const;  // never more than the chunk holds
  int GetRecalcRate() const { return static_cast<int>((GetFlags() >> 8) & 0xFF); }
  bool IsRealTimeAttach() const { return (GetFlags() >> 16 & 1) != 0; }
  bool IsAutoFocus() const { return (GetFlags() >> 17 & 1) != 0; }
  bool IsColligion() const { return (GetFlags() >> 18 & 1) != 0; }
  bool IsContinueCamera() const { return (GetFlags() >> 19 & 1) != 0; }
  bool IsContinueGameCamera() const { return (GetFlags() >> 20 & 1) != 0; }
  bool IsKeySplineMode() const { return (GetFlags() >> 21 & 1) != 0; }
  u32 GetMoveMode() const;  // a MOVE_MODE 0-4, or a KeyFrame id
  // The keys the chunk holds (capacity), and key i.
  int GetKeyCapacity() const;
  QeCameraKey GetKey(int i) { return QeCameraKey(this, i); }
  // Bytes of the chunk copy from offset `off`; null when the chunk is shorter.
  u8* ChunkBytes(u32 off, u32 bytes);

  // The KeyFrame resource the move mode names, looked up once and kept in `res` while the
  // resource list is unchanged; null when none has that id.
  QeKeyFrame* GetKeyFrameRes();

  // The first key on the current camera; without keys the default camera.
  void ExportCamera();
  // Plays the camera on the parent task for `life` frames; a single point with life 0 is
  // exported at once (null). Null as well when memory runs out.
  QeCameraTask* Execute(QeParentTask* parent, int life, VmActor* caster, VmActor* target);
  // The path task of this camera (null when memory runs out).
  QeCameraPath* CraetePath();
  // Deletes every camera task (exact class) playing this camera.
  void KillAll();

 private:
  u32 res_generation_ = 0;
};

class QeCameraRes : public QeCamera {
 public:
  static const QeRuntimeClass classQeCameraRes;
  const QeRuntimeClass* GetRuntimeClass() const override;
  ~QeCameraRes() override = default;
};

class QeCameraTask : public QeTask, public QeAttachments {
 public:
  static const QeRuntimeClass classQeCameraTask;
  const QeRuntimeClass* GetRuntimeClass() const override;

  static constexpr int kMaxPoints = 255 + 2;

  QeCameraTask(QeParentTask* parent, QeCamera* camera, int life, VmActor* caster, VmActor* target);
  ~QeCameraTask() override;
  // Builds the curves of the camera's points for `life` frames.
  void Init(QeCamera* camera, int life);
  // One frame: 1 when the task deleted itself.
  int OnMove() override;
  // Progress eased by the camera's move mode or keyframe.
  float GetT(float t);
  int OnDeleteCaster() override;
  int OnDeleteTarget() override;
  QeObject* GetQeObject() override { return static_cast<QeTask*>(this); }

  // Deletes every task of exact class QeCameraTask (paths stay).
  static void KillAll();

  // The points' count (continue points included).
  int GetPointNum() const { return point_num_; }

  MATRIX ref_mtx;
  QeCamera* document = nullptr;
  QeSpline* eye_spline = nullptr;
  QeSpline* at_spline = nullptr;
  QeSpline* roll_spline = nullptr;
  QeSpline* projection_spline = nullptr;  // never made
  VECTOR* vtx_tbl = nullptr;              // two points: eye, look-at, (roll, projection) each
  float life = 0.0f;
  float org_life = 0.0f;

 protected:
  // A path: in the task list without parent; `holds_file` clear when the path's owner keeps
  // the camera's file open itself (a map in the same file, which would otherwise never close).
  QeCameraTask(QeCamera* camera, bool holds_file);
  // eye, look-at (camera frame, w 1) and (roll, projection) at eased progress t; false when
  // the camera has fewer than two points.
  bool Sample(float t, float* eye, float* at, float* rp);

 private:
  void FreeCurves();
  int point_num_ = 0;
  bool holds_file_ = true;
};

class QeCameraPath : public QeCameraTask {
 public:
  static const QeRuntimeClass classQeCameraPath;
  const QeRuntimeClass* GetRuntimeClass() const override;

  explicit QeCameraPath(QeCamera* camera, bool holds_file = true);
  ~QeCameraPath() override = default;
  int OnMove() override { return 0; }  // sampled, not played

  // The view matrix and eye on the path at progress t, positions scaled by `scale`.
  void GetCameraMatrix(float out[4][4], float* eye_out, float t, float scale);
  // The same played backwards (1 - t) and looking back along the path.
  void GetCameraMatrixReverse(float out[4][4], float* eye_out, float t, float scale);

  // The path task at EE address `addr`, or null when none is there.
  static QeCameraPath* FromAddr(u32 addr);

 private:
  void Matrix(float out[4][4], float* eye_out, float t, float scale, bool reverse);
};

// The route path of a ship map (the map drawer's hooks): made from `camera` for the map
// resource `map`, as the path's EE address (0 when `camera` is not a camera resource); the path
// holds the camera's file only when the map lies in another file. Deleted by its address.
u32 QeCameraMakeMapPath(QeResource* camera, QeResource* map);
void QeCameraDeleteMapPath(u32 path);

// Registers the camera class with the resource opener.
void QeCameraInstall();

// The resource file holding the live-camera schedules; nothing sets it in this program, and
// while it is null both commands do nothing.
extern QeResource* livecam;
// Stops the live-camera schedules, switches to first person under live-camera control and
// loops schedule "main", or the four characters after the first blank of `text`
// (blank-padded). Returns 0.
int StartLiveCam(char* line, char* text, int cmdnum);
// Stops the live-camera schedules and gives the camera back to the user.
void StopLiveCam();
