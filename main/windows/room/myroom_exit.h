// The room's door and the Pufkin's services around it: targeting the door asks whether to leave
// or opens the exit menu with destinations ("menu    pufdoor "); leaving opens the door and hands
// over to the zone change; the residence job change plays the Pufkin's schedule before the
// request goes out, in the room (RoMyroom) and where the Pufkin serves outside it (RoMyroom2);
// in a rented room the Pufkin goes out to tend the pots and comes back. Behaviour:
// docs/room-services.md, "Door, job change and the Pufkin".
#pragma once

#include "console/ee/types.h"
#include "main/ui/du_primitive.h"

class VmActor;
class VmDoorActor;

inline constexpr char kPufDoorMenuId[] = "menu    pufdoor ";

// Set while the player leaves through the door; cleared only when a new room controller is made.
extern char g_exit;

// The exit menu: the usual exit, or a destination of the exit kind's list.
class RoWndPufOut : public CDuMenuPrimitive {
 public:
  static constexpr int kKinds = 5;
  // Destinations of each exit kind (zone numbers, 0 ends a list).
  static const u8* const PufTbl[kKinds];

  ~RoWndPufOut() override { ReleaseInstance(); }
  // Closes itself unless m_city is 1 to 4; else the kind's list, on the main list.
  void OnInitialUpdatePrimitive() override;
  void OnDrawPrimitive() override;
  void OnKeyDown(short key, short button) override;
  void OnDrawCalc(char) override {}
  // The door has opened for a chosen place: the zone change to m_place.
  static void ExitMyroom2();

  s8 m_city = 0;    // exit kind 1..4, set before the window opens
  s8 m_place = -1;  // -1 none, 0 the usual exit, n the n-th destination
  s8 m_max = 0;     // destinations in the list
  s8 m_select = 0;  // 1 while the destination list is shown
  const u8* m_tbl = nullptr;
};
extern RoWndPufOut* g_pRoWndPufOut;

// The job change asked in the residence menus, shared by both room controllers: the Pufkin's
// schedule 5038 "main" plays, then the request goes out.
class RoJobChange {
 public:
  static constexpr int kScheduleFile = 5038;
  // A change still pending, or the same jobs as last asked, beeps; else the schedule starts
  // (when the Pufkin and the controlled actor exist) and the change waits for it.
  void SetJobChange(unsigned char main, unsigned char support);
  // Sends the change once the schedule no longer runs (at once without the Pufkin or actors).
  void StepJobChange();

  s8 m_jobchanging = 0;
  u8 m_mjob = 0;
  u8 m_sjob = 0;
};

// The Pufkin's controller outside the room (zones whose PufZoneFlag is set); zero-filled.
class RoMyroom2 : public RoJobChange {
 public:
  void SysMove() { StepJobChange(); }
};
extern RoMyroom2* g_pRoMyroom2;

// The room controller's door, job change and rented-room Pufkin: RoMyroom holds one, makes the
// exit menu with it, steps it first in its frame (SysMove) and each frame after (CheckPufTimer),
// and gives it the door actor and the furniture test.
class RoMyroomExit : public RoJobChange {
 public:
  static constexpr s32 kPufFrames = 180;
  static constexpr int kPufOutSchedule = 3064;

  // Clears g_exit; makes the exit menu when none exists; registers the room's target callback.
  RoMyroomExit();
  // Deletes the exit menu it made and takes the callback back.
  ~RoMyroomExit();
  RoMyroomExit(const RoMyroomExit&) = delete;
  RoMyroomExit& operator=(const RoMyroomExit&) = delete;

  // The first step of the room controller's frame.
  void SysMove() { StepJobChange(); }
  // The rented-room sequence: 0 the Pufkin goes out (garden mode), 1 it comes back.
  void StartPufAnm(int kind, bool rented);
  // Each frame, `frames` elapsed.
  void CheckPufTimer(bool rented, s32 frames);

  // The door question's answer and the door-opened callback of the usual exit.
  static void OutYesno(void* user, char yes);
  static void ExitMyroom();

  VmDoorActor* m_door = nullptr;                   // the room's door, set by the room controller
  bool (*m_isFurniture)(VmActor* actor) = nullptr;  // a furniture object's model
  s8 puf_stat = 0;   // 0 none, 1 going out, 2 coming back
  s32 puf_timer = 0;  // frames left

 private:
  RoWndPufOut* m_madeMenu = nullptr;
};
// The room controller's exit part (null without a room controller).
extern RoMyroomExit* g_pRoMyroomExit;

// The room's target callback: 0 when the room took the action (the door, a furniture model, or
// no room controller), 1 to let the normal target action run.
char TargetActionDu(VmActor* target);
// Opens the door and leaves: the door's callback, user control off, no new windows.
void RoMyroomLeave(void (*callback)());
