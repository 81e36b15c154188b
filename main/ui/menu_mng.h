// The window manager: every window is created, shown, closed and destroyed through it by its
// 16-character menu id of two space-padded halves ("menu    equip   "). For each id it finds the
// window's row in the window table it was given (m_pPrimitiveTBL), which names the window's
// object (its primitive) and the bits that decide when it may exist, and the window's layout
// record, from which it makes the open window instance. It keeps the instances in a draw list
// ordered by priority, chooses the current window (the one that gets the window key codes) and
// deletes instances once their close has finished.
#pragma once

#include <string>
#include <vector>

#include "console/ee/types.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/du_menu_data.h"
#include "main/ui/du_object.h"
#include "main/ui/du_primitive.h"
#include "main/ui/du_spool_msg.h"
#include "main/ui/primitive_tbl.h"

class CDuQueryWindow;
class CDuGMTellWindow;
class QeResourceFile;
class QeMenuShapeFile;

// The game_status hook's answer while the controlled character has no character buffer (or
// there is no controlled character).
inline constexpr int kDuNoGameStatus = -1;
// A yes/no dialog's answer handler (nonzero isYes: yes).
using DuYesnoCallback = void (*)(void* user, char isYes);

// The application phases (APP_PHASE of the application record) the windows tell apart.
enum DU_APP_PHASE : int {
  kDuAppInit = 0,
  kDuAppInstall = 16,
  kDuAppPatch = 32,
  kDuAppTitle = 48,
  kDuAppLobby = 64,
  kDuAppWorld = 80,
  kDuAppZoneIn = 96,
  kDuAppZoneOut = 112,
  kDuAppZoneChg = 128,
  kDuAppErr = 144,
  kDuAppEnd = 160,
  kDuAppOblIn = 176,
  kDuAppOblOut = 192,
  kDuAppJobChangeIn = 208,
  kDuAppJobChangeOut = 224,
  kDuAppXxxx = -1,
};

// What the manager does without the layers above it (a test, a tool): "no phase", no zone, no
// event, no live camera, no character buffer, GM level 0, the room's normal mode, no dialog,
// and no per-frame steps.
// The idle disconnect's steps the window manager takes as the phases change.
enum class DuAutoOfflineStep { Init, End, Start, Pause };

namespace du_menu_mng_default {
inline int noPhase() { return kDuAppXxxx; }
inline bool no() { return false; }
inline int noGameStatus() { return kDuNoGameStatus; }
inline int zero() { return 0; }
inline void noYesno(DuYesnoCallback, const char*) {}
inline DuYesnoCallback noYesnoCallback() { return nullptr; }
inline CDuMenuCtrlData* noInstance() { return nullptr; }
inline void nothing() {}
inline void noAutoOffline(DuAutoOfflineStep) {}
}  // namespace du_menu_mng_default

// What the manager asks of the layers above it. The slots start at their du_menu_mng_default
// answers and are called without a test (the event cancel and the delivery window excepted:
// they start empty); start-up installs them all (VmInstallHooks), and its check names a slot
// still at its start value.
struct DuMenuMngHooks {
  int (*app_phase)() = du_menu_mng_default::noPhase;     // an APP_PHASE value
  bool (*zone_connected)() = du_menu_mng_default::no;    // a zone connection exists (pGlobalNowZone)
  bool (*is_event)() = du_menu_mng_default::no;          // IsEvent(0)
  bool (*is_moving_livecam)() = du_menu_mng_default::no;
  // The controlled character's game_status (a GAME_STATUS value), kDuNoGameStatus without
  // its buffer.
  int (*game_status)() = du_menu_mng_default::noGameStatus;
  int (*gm_level)() = du_menu_mng_default::zero;  // the player's GM level, 0 for a player
  // The player's room controller's mode; 0 also while there is no room controller.
  int (*myroom_mode)() = du_menu_mng_default::zero;
  // The shared yes/no dialog: open it on a text with an answer handler (default button 0, no
  // title, cancel allowed), its handler now (null while closed), its open window instance.
  void (*yesno_open)(DuYesnoCallback callback, const char* text) = du_menu_mng_default::noYesno;
  DuYesnoCallback (*yesno_callback)() = du_menu_mng_default::noYesnoCallback;
  CDuMenuCtrlData* (*yesno_instance)() = du_menu_mng_default::noInstance;
  // The per-frame steps of the zone phases: the compass and the spells' and abilities'
  // recast countdowns.
  void (*compass_draw)() = du_menu_mng_default::nothing;
  void (*magic_recast_update)() = du_menu_mng_default::nothing;
  void (*ability_recast_update)() = du_menu_mng_default::nothing;
  // The item windows' containers' step of the frame.
  void (*item_containers_step)() = du_menu_mng_default::nothing;
  // The event lets the player cancel its texts and choices (CliEventCancelFlag is 1).
  bool (*event_cancel)() = nullptr;
  // The delivery-box window's open instance (null while it is not open).
  CDuMenuCtrlData* (*delivery_instance)() = nullptr;
  // The platform's idle disconnect (the settings family) as the phases change: armed, ended,
  // restarted and paused.
  void (*auto_offline)(DuAutoOfflineStep step) = du_menu_mng_default::noAutoOffline;
};
void DuMenuMngSetHooks(const DuMenuMngHooks& hooks);
const DuMenuMngHooks& DuMenuMngGetHooks();
// The frame count of the last frame (qedb.neck).
int DuFrameNeck();
// The controlled character's game_status, kDuNoGameStatus without its buffer.
int DuControlGameStatus();
// The application phase as the hook answers it (kDuAppXxxx until one is installed).
int DuAppPhase();

class CDuMenuMng {
 public:
  CDuMenuMng();
  ~CDuMenuMng();
  CDuMenuMng(const CDuMenuMng&) = delete;
  CDuMenuMng& operator=(const CDuMenuMng&) = delete;

  // Initial values (also run by the framework's start-up); ZoneInit at each zone entry. The
  // party list's follow anchor names a global of the window sets above this component: the
  // framework's start-up fills it after Init.
  void Init();
  void ZoneInit() { m_isAllwayMenuHide = 0; }

  // The completed id of a short name (in m_id; the next conversion overwrites it).
  char* convertMenuID(const char* pID);
  char IsEnableCreateDrawMenu(const char* pID);
  CDuMenuCtrlData* CreateDrawMenu(const char* pID, char withOpen, char meahide);
  void OpenDrawMenu(CDuMenuCtrlData* pMCD);
  void CloseDrawMenu(CDuMenuCtrlData* pMCD, char isWait, char isPopUp, char isLockCurMCD, char isAuto);
  void DestroyDrawMenu(CDuMenuCtrlData* pMCD, char isWait);
  void DestroyDrawMenu(const char* pID);
  void DeleteDrawMenu(CDuMenuCtrlData* pMCD);
  void DeleteMenuAll();
  void AddDrawMenu(CDuMenuCtrlData* pMCD);
  void ActiveDrawMenu(CDuMenuCtrlData* pMCD, char isCarrige);
  void ActiveDrawMenu(CDuMenuPrimitive* pMP, char isCarrige);
  void SetCurMCD(CDuMenuCtrlData* pMCD);
  void ResetCurMCD(CDuMenuCtrlData* pMCD);
  CDuMenuCtrlData* SearchCurMCD();
  char SetMenuPhase(u16 mph, char IsCompulsion);

  CDuMenuCtrlData* GetMenuCtrlData(const char* pID);
  CDuMenuData* GetResourceMenu(const char* pID) { return m_Records.GetResourceMenu(pID); }
  // Deletes every window and record, then reads the loaded menu resources again in lang.
  void ResourceStoreMbp(int lang);
  void RefreshHelp(int lang) { m_Records.RefreshHelp(lang); }
  // 1 when an instance with that id (16 characters, not completed) is open.
  char IsDrawWindow(const char* pID);
  char IsPropertyWindow(u32 property);
  char IsAreaWindow(u16 area, CDuMenuCtrlData* own, char checkhide);
  char IsCurrentWindow(CDuMenuCtrlData* pMCD);
  char HaveActiveWindow();
  char IsActiveBlink(CDuMenuCtrlData* pMCD);
  // GetNext on the draw list, but null for an instance marked for deletion (the walk goes on).
  CDuMenuCtrlData* GetDrawNext(__POSITION*& pos);
  void GetMousePoint(tagPOINT& p);
  // The window coefficients zoomed windows are drawn with (layouts are designed on 512 x 448):
  // 1.0 on both axes.
  void GetZurCoefficient(float& x, float& y);
  void GetZurCoefficient640(float& x, float& y);
  void GetZurCoefficient512to640(float& x, float& y);
  // Places a window directly above the anchor window the reference names (in its place when
  // the anchor's frame is hidden or fading out), no higher than the top of its area
  // rectangle; 1 when it did.
  char ChaseWindow(const DuPrimitiveRef& anchor, CDuMenuCtrlData* pMCD);
  // ChaseWindow on follow anchor wnd: 0 the log window, 1 the party list, 2 the target window.
  char FlashChase(int wnd, CDuMenuCtrlData* pMCD);

  // The per-frame passes. Calculation: the mouse's main-menu button, the phase control, the
  // deletion of finished windows, the draw list's order, activation and focus, the windows'
  // steps, the screen areas and, in a zone, the compass, item containers and recast
  // countdowns. Drawing: the windows by priority 0 to 7, nothing while menus are hidden.
  void OnCalc();
  void OnDraw();
  void InitDraw() {}
  void EndDraw() {}
  // Routes a window key code: the current window's result, or null.
  const char* OnKeyDown(short keyNum);
  // Creates and shows "menu    menuwind" when the field may open it; 1 when it did.
  char RequestOpenMainMenu();
  // 1 when windows must not take input: the event window is frameless, or menus are hidden
  // and the current window lacks property 0x40.
  char IsNoWindow();
  // Follows the phase, the zone connection, battles and events; the hide-mode keys and the
  // platform key.
  void OnPhaseCtrl();
  // Applies a transition mask to every window of the table, then to the input control and
  // the no-operation timer.
  void OnMenuSwitchCtrl(int req);
  // Every table window's object gets OnZoneChange(isExit, m_LoginZone); entering (0) ends
  // the first entry.
  void OnZoneChange(char isExit);
  // The field target was lost: every instance's window is told.
  void OnTargetLost();
  // Hide mode 0 (menus shown) or 1 (hidden); a mode of 2 or more is 0; locked, it stays.
  char GetHideMode() const { return m_MenuHideMode; }
  char IsHideMode() const { return m_MenuHideMode == 1; }
  void SetHideMode(char mode);
  // Loads window frame set frameNo (shape file frameNo + 14) in place of the loaded one; the
  // resource file, or null when it did not load.
  QeResourceFile* FrameLoad(int frameNo);
  // Deletes the loaded frame set (the framework's end): none is loaded afterwards.
  void FrameFree();
  // The yes/no dialog's handler of the platform question: yes runs "/obl".
  static void OblCallBack(void* user, char yes);

  static CDuQueryWindow* CreateQueryWindow();
  static void DestroyQueryWindow(CDuQueryWindow* window);
  static CDuGMTellWindow* CreateGMTellWindow();
  static void DestroyGMTellWindow(CDuGMTellWindow* window);

  CDuObList m_DrawDatas;
  CDuMenuRecords m_Records;  // m_ResourceDatas and m_HelpDatas
  CDuMenuCtrlData* m_pCurMCD = nullptr;
  CDuMenuCtrlData* m_pLastCurMCD = nullptr;
  char m_EnableSaveCursol = 0;
  u8 m_ActiveRequestNo = 0;
  char m_lastIsEvent = 0;
  s32 m_lastPhase = 0;
  s32 m_lastGameStatus = 0;
  u16 m_CurMenuPhase = 0;
  char m_id[33] = {};
  DURECT m_ZurRect;
  DuPrimitiveRef m_chasewnd[3];  // the follow anchors: log window, party list, target window
  char m_LoginZone = 0;
  char m_Setup = 0;
  char m_isAllwayMenuHide = 0;
  char m_StopCreate = 0;
  char m_HideModeLock = 0;
  char m_MenuHideMode = 0;
  QeResourceFile* m_FrameRes = nullptr;
  QeMenuShapeFile* m_FrameShape = nullptr;
  char m_lastZoneConnected = 0;  // a zone connection existed at the last phase control
  // The window table, ended by the row with an empty id; null refuses every creation.
  const PRIMITIVE_INFO* m_pPrimitiveTBL = nullptr;

 private:
  // The ids whose missing layout was already reported while the records loaded now last.
  std::vector<std::string> m_reportedLayouts;

  const PRIMITIVE_INFO* findRow(const char* id16) const;
  void MenuPrimitiveLink(CDuMenuCtrlData* pMCD, const char* id16);
  bool inDrawList(CDuMenuCtrlData* pMCD) const;
  void stamp(CDuMenuCtrlData* pMCD, char isCarrige);
  void giveBackTargetLocks(CDuMenuCtrlData* pMCD);
  void logMissingLayout(const char* id16);
};
extern CDuMenuMng g_DuMenuMng;

// 1 when no instance of the draw list that is not marked for deletion, open or closed, has any
// of the area bits.
char DuCheckExecluseArea(u16 MenuExecluseArea);

struct GC_ZONE;
class GP_GAME_PACKET_HEAD;
class GP_GAME;
// The windows' zone entry, called by the zone log-in before each zone: ZoneInit, then
// OnZoneChange(0). Returns 1.
char DuZoneIn();
// How many zone entries DuZoneIn has seen (the compass starts its fade-in at each).
u32 DuZoneInCount();
// The windows' part in the server's log-out notice (handler table 1, command 11, registered by
// the zone set-up): OnZoneChange(1). Returns 1.
char DuZoneOutCallBack(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);

// Set while the game's menus are hidden.
extern char disp_game_menu_disable;
