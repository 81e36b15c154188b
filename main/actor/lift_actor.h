// Lifts: a platform of the zone map that moves between floors, as an actor, so that the server
// can send it between floors and schedules can move it. The geometry is the map's: the parts of
// the map's record with the lift's id move up and down together, and the region box with that
// id holds the heights of floors 0 and 1 and the platform's current height, which the collision
// of characters standing on it reads. A move from floor a to floor b plays the zone file's
// schedule "mv" a b from the directory named by the box; its drive moves the platform through
// SetLiftHeight. docs/actors.md "Doors and lifts".
#pragma once

#include "console/ee/types.h"
#include "main/actor/control_actor.h"
#include "main/zone/date_time.h"

class DoorData;
class LU_RectData;
class PartsData;

class VmLiftActor : public VmControlActor {
 public:
  static const QeRuntimeClass classVmLiftActor;
  const QeRuntimeClass* GetRuntimeClass() const override;

  // Floors a move schedule's id can name (one digit each).
  static constexpr int kFloorMax = 9;
  static constexpr int kHeightTblNum = 7;

  // A lift with no id, sharing the zone file as its model.
  VmLiftActor();
  // Puts every part back to the placement SetLift found.
  ~VmLiftActor() override;

  // Binds the lift to the region box and parts record of that id and puts the platform at
  // floor 0 (without a region box the heights are left as they are).
  void SetLift(u32 id);
  // Starts the move schedule from floor_index to `floor`; floor_index takes `floor` whether or
  // not the schedule was found. Nothing without a parts record; floors outside 0 to 9 are
  // refused with a warning.
  void LiftMove(int floor);
  void SetLiftSchedule(int floor, VmDateTime time);
  // Puts the platform (every part's translation y, the box's current height) at height h.
  void SetLiftHeight(float h);
  // HeightTbl[i] (0 outside the table); the platform's height.
  float GetFloorHeight(int i);
  float GetLiftPos() { return Height; }
  // The destination floor of a move schedule id: its fourth character's digit.
  static int ResIDToDstFloor(u32 resid);
  // A part's matrix in and out (the part's own data words in column 3 of rows 0 to 2 are kept
  // in and read as 0); parts outside the record are left alone.
  void SetLiftMatrix(int part, float m[4][4]);
  void GetLiftMatrix(int part, float m[4][4]);
  int GetModelNum();
  // The four characters naming the lift's directory: the region box's id made small, else
  // 0xFFFFFFFF.
  u32 GetDirID();

  // ---- Overrides of the actor ----------------------------------------------------------
  int OnMove() override;
  int GetNamePos(int* scr, float& scale, u32& color) override;
  void OnDrawName() override;
  // A lift has no target arrow.
  int GetArrowPos(float*, float&, u32&) override { return 0; }

  // ---- Fields ----------------------------------------------------------------------------
  LU_RectData* rect = nullptr;
  DoorData* lift = nullptr;
  float (*save_buffer)[4][4] = nullptr;  // the parts' matrices as SetLift left them
  char isOpen = 0;
  s32 floor_index = 0;
  VmDateTime touch_schedule{0};
  float HeightTbl[kHeightTblNum] = {};
  float Height = 0.0f;

 private:
  PartsData* Part(int i) const;
};

// The warnings of a move (Shift-JIS): the lift's directory is missing, and there is no
// schedule to start.
extern const char kLiftNoDirectoryWarning[];
extern const char kLiftNoScheduleWarning[];
