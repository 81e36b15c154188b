// The player camera: one global manager (`master_camera`) holding the eye, the look-at point
// and the roll, and turning them into the frame's view matrix. Every camera writer (the follow
// camera, first person, camera tasks, events, zone set-up) goes through it; the display swap
// lets the shake decay and takes the matrix only when the camera moved.
//
// World +y points down: a point above the ground has a smaller y. Angles are radians, wrapped
// with 3.1415 and 6.283 as the actor code does.
#pragma once

#include "main/core/mcb.h"
#include "main/render/lu_path.h"
#include "main/render/math.h"

class VmActor;

class QeCameraManager : public QeElemObject {
 public:
  static const QeRuntimeClass classQeCameraManager;
  const QeRuntimeClass* GetRuntimeClass() const override;

  // Constructed as Init leaves it, with the follow camera's position history emptied.
  QeCameraManager();

  MATRIX mtx;   // world to camera, rebuilt by MakeMatrix
  VECTOR eye;   // camera position (w 1)
  VECTOR at;    // look-at point (w 1)
  float roll = 0.0f;
  VECTOR l_eye;  // eye, at and roll when the frame matrix was last taken
  VECTOR l_at;
  float l_roll = 0.0f;
  float vib_v = 0.0f;   // shake offset added to the normalised view direction's y
  float vib_g = 0.0f;   // shake speed a frame
  float _vib_g = 0.0f;  // gain of the current half-cycle, 1 <= gain < 2

  // eye (0, -1.7, 0), projection 350, at one unit ahead along +z, roll 0.
  void Init();
  // The same as Init; a zone opened from its disc position.
  void InitPos() { Init(); }
  // eye := p (w 1); while the live camera runs, the controlled actor goes there too.
  void SetEye(const float* p);
  // at := p (w 1) unless p is the eye itself: the view direction never degenerates.
  void SetAt(const float* p);
  // The view matrix from eye, at, roll and the shake; returns mtx.
  MATRIX* MakeMatrix();
  // MakeMatrix, then records eye, at and roll as taken.
  MATRIX* GetFrameMatrix();
  // 1 while a shake runs or eye, at or roll differ from what the frame matrix was taken with
  // (exact comparison).
  int IsMoving() const;
  // Once a frame in the display swap: the shake decays.
  void OnMove();
  // Starts a shake of `power`, or speeds up the running one (its offset is kept).
  void Shake(float power);
  // Heading of the current camera (the display database's, not necessarily this one).
  float GetDirection() const;
  // out := eye + d along the view (w from eye).
  void GetFront(float* out, float d) const;
  // Moves the eye to d from the look-at point along the current line of sight.
  void CloseUp(float d);
  // The eye in the space of `actor` (its direction angles, then its position).
  void GetCameraPos(float* out, VmActor* actor) const;

  // One frame of the third-person camera behind `actor` (the controlled character): the
  // camera stick orbits and raises the eye, the look-at eases towards the character (or
  // between it and its target), the eye keeps its distance and clears walls, floors and
  // ceilings. Called by the controlled actor's camera step while first person is off.
  void Follow(VmActor* actor);
  // The first-person eye and look-at of `actor` (its eye height, the camera stick's head
  // look or its target); nothing while user camera control is off or without an actor.
  void GetOwnViewCamera(VmActor* actor, float* eye, float* at);
  // One first-person step: eye and look-at ease an eighth of the way a frame towards
  // GetOwnViewCamera's.
  void SetEye(VmActor* actor);
  // The camera behind the controlled actor (or its first-person view, or the display
  // camera's when there is no controlled actor).
  void GetDefaultCamera(float* eye, float* at);
  // Re-places the camera around `actor` with the eye at `p` in the actor's space ((0, 0, 0):
  // four behind and two above); empties the follow camera's history.
  void SetCameraPos(const float* p, VmActor* actor);
  // First person: the eased head pitch and yaw offset of the camera stick.
  static float eye_z, eye_y;
};

extern QeCameraManager master_camera;

// The follow camera's module state and the flags the camera writers share.
extern char enable_user_control_camera;  // 1 while follow and first person may move the camera
extern char is_moving_livecam;           // 1 while the live camera runs
extern float NoticeModeHeight;           // added to a looked-at target's height
extern int IsTracking;                   // the eye retraces the character's recent path
extern int IsControled;                  // frames the user still counts as steering
extern float PrevYDelta;                 // eye-to-look-at height at the previous step
extern float TransModeTimer;             // frames automatic corrections still pause
extern int InitTimer;                    // frames left of the zone-start settling
extern char ResetCamera;                 // the projection eases back to 350
extern VECTOR ActorPrevPos;              // the character's position at the previous step
extern ActorPosHistory PosHistory;       // the last look-at points at least 0.1 apart

// Core start-up: master_camera.Init().
void QeInitCamera();
// A zone opened: the follow camera settles for 60 frames.
void SetCameraInitTimer();
