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

// What the manager asks of the layers above it: the application phase (an APP_PHASE value),
// whether a zone connection exists, whether an event runs, and the frame count of the last
// frame. Start-up installs them (VmInstallHooks).
struct DuMenuMngHooks {
  int (*app_phase)() = nullptr;
  bool (*zone_connected)() = nullptr;
  bool (*is_event)() = nullptr;
  int (*frame_neck)() = nullptr;
};
void DuMenuMngSetHooks(const DuMenuMngHooks& hooks);
const DuMenuMngHooks& DuMenuMngGetHooks();
// The frame count of the last frame (1 while no hook answers).
int DuFrameNeck();

class CDuMenuMng {
 public:
  CDuMenuMng();
  ~CDuMenuMng();
  CDuMenuMng(const CDuMenuMng&) = delete;
  CDuMenuMng& operator=(const CDuMenuMng&) = delete;

  // Initial values (also run by the framework's start-up); ZoneInit at each zone entry.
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
  // Places a window above an anchor window. The windows' positions are not kept yet: 0.
  char ChaseWindow(CDuMenuPrimitive** ppMP, CDuMenuCtrlData* pMCD);

  // The per-frame passes: instance timers, stepping of the linked windows, deletion of the
  // closed ones, focus (OnCalc); drawing of the open ones (OnDraw).
  void OnCalc();
  void OnDraw();
  // Hands a window key code to the current window; its result, or null.
  const char* OnKeyDown(short keyNum);
  // 1 when windows must not take input: menus are hidden and the current window lacks
  // property 0x40.
  char IsNoWindow();
  // Hide mode 0 (menus shown) or 1 (hidden); a mode of 2 or more is 0; locked, it stays.
  char GetHideMode() const { return m_MenuHideMode; }
  char IsHideMode() const { return m_MenuHideMode == 1; }
  void SetHideMode(char mode);
  void FrameLoad(int frameNo);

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
  CDuMenuPrimitive** m_chasewnd[3] = {};
  char m_LoginZone = 0;
  char m_Setup = 0;
  char m_isAllwayMenuHide = 0;
  char m_StopCreate = 0;
  char m_HideModeLock = 0;
  char m_MenuHideMode = 0;
  QeResourceFile* m_FrameRes = nullptr;
  QeMenuShapeFile* m_FrameShape = nullptr;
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
// The windows' zone entry, called by the zone session before each zone. Minimal until the
// zone windows are built: nothing to prepare.
void DuZoneIn();
// The windows' part in the server's log-out notice (handler table 1, command 11, registered by
// the zone session). Minimal until the zone windows are built: the record is not taken (0).
char DuZoneOutCallBack(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);

// Set while the game's menus are hidden.
extern char disp_game_menu_disable;
