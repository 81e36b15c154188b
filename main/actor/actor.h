// Actors and camera, and the zone session of server-reported characters: the entry points
// that start-up, the phase machine and the frame loop call (minimal until built).
#pragma once

class VmActor {
 public:
  // The actor the player controls, or null (always null until actors are built).
  static VmActor* control_actor;
  float pos[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float* GetPos() { return pos; }

  static void SysInit();
  static void SysMove();
  static void SysDraw();
  static int GetActorsNum();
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
