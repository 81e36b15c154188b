// Doors: a door of the zone map as an actor, so that the server can open and close it, the
// player can target and click it and schedules can act on it. The geometry is the map's: up to
// four movable parts (a door record of the map, keyed by the door id) and a region box that
// marks the doorway. The actor keeps the parts' initial placements, plays the door's schedules
// from the zone file's directory named by the door, lets the schedules turn and slide each part
// relative to its initial placement, flips the region box between closed (1) and open (0) and
// puts the parts back when it goes. docs/actors.md "Doors and lifts".
#pragma once

#include "console/ee/types.h"
#include "main/actor/control_actor.h"

class DoorData;
class LU_RectData;
class PartsData;

class VmDoorActor : public VmControlActor {
 public:
  static const QeRuntimeClass classVmDoorActor;
  const QeRuntimeClass* GetRuntimeClass() const override;

  // The parts a pose table holds; parts beyond them keep their placement.
  static constexpr int kPoseParts = 4;
  // Frames of the entrance fade, and the unit of a slide (sixteenths).
  static constexpr s32 kEntranceFrames = 60;
  static constexpr float kSlideScale = 0.0625f;
  // Half the edge of the clip cube around the door's position.
  static constexpr float kClipHalf = 0.5f;

  // A closed door with no id, sharing the zone file as its model.
  VmDoorActor();
  // Puts every part back to its initial placement.
  ~VmDoorActor() override;

  // Binds the door to the map's door record and the region box of that id; the box is closed.
  void SetDoor(u32 id);
  // Put a new door into its first state with the initial-state schedule. `keep` nonzero leaves
  // the region box closed while the door counts as open. Without the schedule the opening falls
  // back to OpenDoor and the closing changes nothing.
  void InitOpenDoor(char keep);
  void InitCloseDoor();
  // Open and close with the door's schedule (played when it exists); the opening makes the
  // controlled actor's collision query the map afresh, the closing does not.
  void OpenDoor(char keep);
  void CloseDoor();

  // A part's turn (x, y, z radians, wrapped) and slide (x, y, z in sixteenths), each making the
  // part's matrix its initial placement after the turn and the slide. Parts at or beyond
  // kPoseParts or the record's count, and doors without saved placements, are left alone.
  void SetDoorAngle(int part, float* angles);
  void SetDoorSlide(int part, float* offset);
  void MakeDoorMatrix(int part);
  // A part's placement in and out (the part's own data words in its matrix are not part of
  // it: out they read 0, in they are kept). Parts outside the record are left alone.
  void SetDoorMatrix(int part, float m[4][4]);
  void GetDoorMatrix(int part, float m[4][4]);
  // The record's part count (0 without one).
  int GetModelNum();
  // The entrance fade of the generator "y" + the directory id's last three characters, for a
  // door with a map record whose generator has an element.
  void ActivateEntModel(char open);
  // The four characters naming the door's directory of schedules: the region box's id made
  // small, else the door id.
  u32 GetDirID();

  // ---- Overrides of the actor ----------------------------------------------------------
  int OnMove() override;
  float* GetPos() override { return pos; }
  float* GetDir() override { return dir; }
  // EID_LOOK_AT: the door's position; any other point: the translation of that part (part 0
  // at or beyond the count). 0 without a door record.
  int GetElem(int eid, float* out) override;
  // The part's placement without scale (part 0 beyond the count); unchanged without a record.
  void GetEidMatrix(int eid, float m[4][4]) override;
  int IsReadComplete() override { return 1; }
  // 1 when the clip cube is outside the view volume or hidden in the depth buffer.
  int ViewVolumeClip(float* p) override;
  int GetNamePos(int* scr, float& scale, u32& color) override;
  void OnDrawName() override {}
  int GetArrowPos(float* out, float& scale, u32& color) override;
  // The region box projected through V; 0 without a region box.
  int GetTargetableBBX(float* min, float* max, float V[4][4]) override;
  // A click inside the box always hits: the distance is the point's fourth component.
  int CollisionMouseCursor(float* pt, float& dist) override;

  // ---- Fields ----------------------------------------------------------------------------
  alignas(16) float pos[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  alignas(16) float dir[4] = {};
  alignas(16) float angle[kPoseParts][4] = {};
  alignas(16) float slide[kPoseParts][4] = {};
  DoorData* door = nullptr;
  LU_RectData* rect = nullptr;
  float (*save_buffer)[4][4] = nullptr;  // the parts' initial placements, parts_num of them
  u32 door_id = 0xFFFFFFFFu;
  char isOpen = 0;
  s32 SchTotalTime = -1;
  // Called once when the running door schedule's frames have run out.
  void (*callback_func)() = nullptr;

 private:
  // The map part of that index, or null outside the record.
  PartsData* Part(int i) const;
  // Plays the door schedule `name` from the door's directory (searched through the directory's
  // whole tree when `under`); 1 when it was found and started.
  int PlaySchedule(u32 name, bool under, char open);
};

// Shared by doors and lifts. The directory id of a map part group: the region box's id with
// its capitals made small, else `fallback`.
u32 VmMapPartsDirID(const LU_RectData* rect, u32 fallback);
// A map part's placement in and out. A part's matrix carries the renderer's own words in column
// 3 of rows 0 to 2 (morph state, hide group): they are kept on the way in and read as 0.
void VmSetPartPlacement(PartsData* p, const float m[4][4]);
void VmGetPartPlacement(const PartsData* p, float m[4][4]);
