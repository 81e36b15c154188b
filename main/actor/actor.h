// Actors and camera, and the zone session of server-reported characters: the entry points
// that start-up, the phase machine and the frame loop call (minimal until built).
#pragma once

#include "main/core/mcb.h"

class VmActor : public QeObject {
 public:
  static const QeRuntimeClass classVmActor;
  // Links the actor at the end of the actor list; the destructor unlinks it.
  VmActor();
  virtual ~VmActor();
  VmActor(const VmActor&) = delete;
  VmActor& operator=(const VmActor&) = delete;
  const QeRuntimeClass* GetRuntimeClass() const override;

  // The actor the player controls, or null (always null until actors are built).
  static VmActor* control_actor;
  float pos[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  virtual float* GetPos() { return pos; }
  // Direction angles about x, y and z (radians).
  virtual float* GetDir() { return dir; }
  float dir[4] = {0.0f, 0.0f, 0.0f, 0.0f};

  // The actor list, in order of creation.
  static VmActor* GetHead() { return head_; }
  VmActor* GetNext() const { return next_; }

  static void SysInit();
  static void SysMove();
  static void SysDraw();
  static int GetActorsNum();

 private:
  static VmActor* head_;
  VmActor* next_ = nullptr;
};

class VmSkeletonActor;
class VmControlActor {
 public:
  static VmSkeletonActor* user_control_target;
};
class VmSkeletonActor {
 public:
  void PutDebugData();
};

// The camera manager: the eye and the view matrix every drawer reads through the display
// database. Until the camera is built it stands where QeInitCamera puts it (the sample's fixed
// camera) and never moves: the first frame takes its matrix, later frames keep it.
class QeCameraManager {
 public:
  float eye[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float target[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  // The view matrix from position and target (world y points down; view x right, y down,
  // z forward).
  void MakeMatrix(float out[4][4]) const;
  // MakeMatrix, remembering what it used.
  void GetFrameMatrix(float out[4][4]) const {
    MakeMatrix(out);
    moving_ = 0;
  }
  // 1 when position, target or roll changed since the last GetFrameMatrix.
  int IsMoving() const { return moving_; }
  void OnMove() {}
  void MarkMoved() { moving_ = 1; }

 private:
  mutable int moving_ = 0;
};
extern QeCameraManager master_camera;

// Creates the player's camera manager (the core's start-up): the sample's fixed camera,
// kSampleCameraEye looking at kSampleCameraTarget (docs/sample-installation.md).
void QeInitCamera();
inline constexpr float kSampleCameraEye[4] = {16.0f, -1.6f, -24.0f, 1.0f};
inline constexpr float kSampleCameraTarget[4] = {16.0f, -1.0f, 16.0f, 1.0f};

// The view matrix and eye point of a camera path (a ship map's route) at phase t with scale
// 1.0, played backwards with `reverse`. Minimal until camera paths are built: the unit matrix
// and the origin.
void QeCameraPathMatrix(unsigned int path, float t, int reverse, float m[4][4], float eye[4]);

// Zone session.
extern int DISPOBJMAX;
void AtelIdle();
void InitLogin();
void Logout();
