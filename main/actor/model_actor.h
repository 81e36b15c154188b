// Model actors: non-skinned mesh actors, the room's furniture (minimal until the actors are
// built: what the collision reads of them).
#pragma once

#include "main/actor/actor.h"

class QeResource;

class VmModelActor : public VmActor {
 public:
  static const QeRuntimeClass classVmModelActor;
  const QeRuntimeClass* GetRuntimeClass() const override;

  float xsize = 0.0f, ysize = 0.0f, zsize = 0.0f;
  QeResource* mdl = nullptr;  // its mesh resource

  // Sends the actor's box (the collision model scaled by its sizes, turned by its direction
  // and standing on its position) as a candidate source of a character step.
  void CollisionDetect(const float* A, const float M[4][4], const float* E);
  // Every model actor of the actor list, while the player's own room is in use (a room
  // object exists and is not rented).
  static void RoomCollision(const float* A, const float M[4][4], const float* E);
  // Queues the actor's own mesh (its draw groups) as line jobs of a line query.
  void CollisionDetectLineVu(const float C[4][4], float len);
  static void RoomCollisionLine(const float C[4][4], float len);
  // The collision view: the actor's box as wireframes (nothing above y -0.1).
  void DrawCollision();
  static void RoomDraw();
};
