// Actors and camera, and the zone session of server-reported characters: the entry points
// that start-up, the phase machine and the frame loop call (minimal until built).
#pragma once

#include "main/actor/camera_manager.h"
#include "main/core/attach.h"
#include "main/core/mcb.h"

// An actor is also what the effects attach to: position, direction and element points come
// from the attachment part (VmAttachActor).
class VmActor : public QeObject, public VmAttachActor {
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
  // pos and dir (angles about x, y and z in radians) are the attachment part's.

  // The actor's display name: its debug name (the composed name of a character buffer comes
  // with the zone session's names).
  virtual const char* GetEnglishName() { return debug_name; }
  // The first actor of the list whose GetEnglishName() is `name` (exact), or null.
  static VmActor* FindActor(const char* name);
  char debug_name[32] = {};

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
class VmSkeletonActor : public VmActor {
 public:
  static const QeRuntimeClass classVmSkeletonActor;
  const QeRuntimeClass* GetRuntimeClass() const override;
  void PutDebugData();
  // Queues motion `resid` from all of the character's motion files: 0 when a motion was
  // queued, 1 otherwise. Minimal until motions are built: nothing is queued.
  char SetSystemMotion(unsigned int resid, float wt, float sp, int lp, float in, float out, int layno,
                       int sync, float sframe, float eframe);
};

// The sample's walker, standing in for the controlled character until the actors are built:
// it walks the sample camera's feet through the character collision where the controlled
// actor's move step will run (VmActor::SysMove) and moves the camera with SetEye/SetAt. While
// `walking`, the first pad's up and down move the feet 0.1 along the view (aimed 0.3 lower, so
// the walker follows the ground down), left and right turn the view kWalkerTurn about the
// vertical; the eye stays kWalkerEyeHeight above the feet and looks the same way. Every 60th
// frame logs "walker: X Y Z touch T material M" (the feet, the last move's floor contact and
// the ground material).
struct VmSampleWalker {
  int walking = 0;
  float feet[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  int walk_touch = 0;   // the last move's floor contact
  u32 walk_frames = 0;  // frames since the walker started
  // Puts the camera at kSampleCameraEye looking at kSampleCameraTarget, the feet under it,
  // and starts walking.
  void Start();
  void Step();
};
extern VmSampleWalker sample_walker;

inline constexpr float kSampleCameraEye[4] = {16.0f, -1.6f, -24.0f, 1.0f};
inline constexpr float kSampleCameraTarget[4] = {16.0f, -1.0f, 16.0f, 1.0f};
inline constexpr float kWalkerEyeHeight = 1.6f;
inline constexpr float kWalkerStep = 0.1f;
inline constexpr float kWalkerDrop = 0.3f;
inline constexpr float kWalkerTurn = 0.03f;  // radians a frame
// The first pad's direction buttons (QePad::key).
inline constexpr u64 kWalkerUp = 0x1000, kWalkerRight = 0x2000, kWalkerDown = 0x4000, kWalkerLeft = 0x8000;

// The view matrix and eye point of a camera path (a ship map's route) at phase t with scale
// 1.0, played backwards with `reverse`. Minimal until camera paths are built: the unit matrix
// and the origin.
void QeCameraPathMatrix(unsigned int path, float t, int reverse, float m[4][4], float eye[4]);

// Zone session.
extern int DISPOBJMAX;
void AtelIdle();
void InitLogin();
void Logout();
