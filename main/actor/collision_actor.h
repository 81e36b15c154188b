// The character actor's collision layer: it resolves the position the control layer proposes
// against the zone map (full sphere collision for the player's own character and for blow-backs,
// a cached vertical ground snap for everyone else), lets the own character fall, keeps
// characters on lifts and records what the map says about the ground under them (height,
// normal, material, water, indoors, area and point lights). World +y points down.
// docs/actors.md "Collision actor".
#pragma once

#include "console/ee/types.h"
#include "main/actor/control_actor.h"

class VmCollisionActor : public VmControlActor {
 public:
  static const QeRuntimeClass classVmCollisionActor;
  const QeRuntimeClass* GetRuntimeClass() const override;

  VmCollisionActor();
  ~VmCollisionActor() override;

  // The control step, then the collision of its proposal; returns the control step's result.
  int OnMove() override;
  // Forces a full query next frame, also when the actor stands still.
  void ExecHitCheck() override;
  int IsTouchDown() override { return IsTouch; }
  int IsOnLift() override { return is_on_lift; }
  float* GetPos() override { return pos; }
  // Whether OnMove smooths the ground normal from the hands and feet (CorrectNormal); 0 here.
  virtual int IsBlendNormal() { return 0; }
  // The ground normal from the ground under the midpoints of the hands and of the feet.
  void CorrectNormal();

  // Sub-steps of the falling speed and its cap, per tick.
  static constexpr float kGravity = 0.04083334f;
  static constexpr float kMaxFallSpeed = 1.0f;
  // Ticks between resets of the ground-snap cache of actors other than the own one.
  static constexpr s32 kHitCheckInterval = 120;
  // Beyond this squared distance from the camera's eye, proposals are taken unchecked.
  static constexpr float kNearDistance2 = 10000.0f;

  alignas(16) float pos[4] = {0.0f, 0.0f, 0.0f, 1.0f};  // the resolved position
  alignas(16) float prev_lift_pos[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  alignas(16) float last_hit_chk_pos[4] = {0.0f, 0.0f, 0.0f, 1.0f};     // the cache's key
  alignas(16) float last_hit_chk_result[4] = {0.0f, 0.0f, 0.0f, 1.0f};  // and its value
  char IsTouch = 0;
  char is_on_lift = 0;
  s32 current_area_id = 0;
  s32 GetCurrentAreaId() override { return current_area_id; }
  s32 hit_check_count = 0;
  u32 current_plight[4] = {};  // the point-light record of the floor under the actor
};
