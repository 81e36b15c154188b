// The job-change scene of the private room: the avatar among its fifteen job markers, a target
// marker walked from marker to marker, the main-or-support choice, the confirmation and the
// request to the zone server. The network mode machine's step starts it (RozevaJobChange),
// and it runs a frame loop of its own, one network step and one game frame per frame, until
// the player leaves.
#pragma once

#include "console/ee/types.h"
#include "main/ui/menu_mng.h"

class QeMenuShape;
class QeResourceFile;

// What the scene calls above itself: the game's frame, the application phase and language of
// the application record. Start-up installs them (VmInstallHooks).
struct WoJobChangeHooks {
  void (*main_idle)() = nullptr;               // one frame of the game (MainIdle)
  void (*set_app_phase)(int phase) = nullptr;  // APP_JOBCHANGEIN, APP_JOBCHANGEOUT
  int (*language)() = nullptr;                 // the application's LANGUAGE
};
void WoJobChangeSetHooks(const WoJobChangeHooks& hooks);

// The scene's states.
enum : int {
  kJobChangeStarting = 0,
  kJobChangeRunning = 1,
  kJobChangeConfirmed = 2,  // "yes": the request went out, the scene ends 32 frames later
  kJobChangeLeave = 4,      // "no", or left without a change: the scene ends at once
};
// Frames the scene lasts after the answer "yes".
inline constexpr int kJobChangeConfirmFrames = 32;

// Runs the whole scene and returns when it is over.
void RozevaJobChange();
// The player leaves the job list: asks for confirmation when the jobs changed, else ends the
// scene.
void RozevaJobChangeExit();
// The yes/no dialog's answer handler.
void _WoJobChangeYesNoCallback(void* user, char isYes);
// Sets the scene up: room data, map, camera, windows, avatar; state running. 0.
int _WoJobChangeInit();

// The scene's state, and the main and support jobs being chosen (0 none, else 1 to 15).
int WoJobChangeState();
int WoJobChangeMainJob();
int WoJobChangeSupportJob();
// Whether the target marker is shown.
int WoJobChangeTargetting();
// Whether the root window is open: created by the window manager, or driven by the scene
// itself while the window table has no row for its id ("menu    ptw0    "), which the
// manager refuses. WoJobChangeCloseRoot closes it either way.
int WoJobChangeRootOpen();
void WoJobChangeCloseRoot();

// The scene's root window: the target marker, the information panel and the keys.
class WoJobChangeRoot : public CDuMenuPrimitive {
 public:
  WoJobChangeRoot();
  ~WoJobChangeRoot() override;
  void OnInitialUpdatePrimitive() override;
  void OnDestroyPrimitive() override;
  void OnDrawPrimitive() override;
  void OnKeyDown(short onKey, short buttonNo) override;
  void OnDrawCalc(char isActive) override;
  // Puts the marker's job to jobNdx when it is 0 to 15.
  void SetJob(int jobNdx);

  s32 m_neck;              // frames until the marker animation steps
  s32 m_jobNdx;            // job under the marker, 0 none
  s32 m_infoVisible;
  s32 m_targetLocked;
  s32 m_targetShapeCount;
  s32 m_targetShapeNdx;
  s32 m_targetShapeX;      // marker screen position
  s32 m_targetShapeY;
  QeMenuShape* m_targetShape[16];
  QeResourceFile* m_menuRes;
};

// The main-or-support choice: button 1 main job, button 2 support job.
class WoJobChangeKind : public CDuMenuPrimitive {
 public:
  ~WoJobChangeKind() override;
  void OnInitialUpdatePrimitive() override;
  void OnKeyDown(short onKey, short buttonNo) override;

 private:
  // Button `button` of the open window takes the state (nothing while it is not linked).
  void setButton(ENUM_MENUCTRL_ID status, int button);
};

extern WoJobChangeRoot* g_pWoJobChangeRoot;
extern WoJobChangeKind* g_pWoJobChangeKind;

// The window framework's start-up makes the root (which makes the choice window); the window
// table names them under their menu ids ("menu    ptw0    " and "menu    jobchang"), and the
// framework's end deletes them.
void WoJobChangeCreate();
void WoJobChangeDelete();
