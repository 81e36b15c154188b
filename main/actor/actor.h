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
// database. Until the camera is built it stands still at the origin looking along the
// world's axes: MakeMatrix gives the unit matrix and it never moves.
class QeCameraManager {
 public:
  float eye[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  // The view matrix from position, target and roll.
  void MakeMatrix(float out[4][4]) const;
  // MakeMatrix, remembering what it used.
  void GetFrameMatrix(float out[4][4]) const { MakeMatrix(out); }
  // 1 when position, target or roll changed since the last GetFrameMatrix.
  int IsMoving() const { return 0; }
  void OnMove() {}
};
extern QeCameraManager master_camera;

// Creates the player's camera manager (the core's start-up).
void QeInitCamera();

// Zone session.
extern int DISPOBJMAX;
void AtelIdle();
void InitLogin();
void Logout();
