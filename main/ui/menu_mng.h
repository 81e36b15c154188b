// The window framework as start-up, the phase machine and the frame loop call it: the window
// base class, the window manager, the framework's start-up and end, the event-message window
// and the character codes and pen steps of the message windows (minimal until the framework
// is built).
#pragma once

#include <map>
#include <string>

#include "console/ee/types.h"
#include "main/ui/du_primitive.h"
#include "main/ui/primitive_tbl.h"
#include "main/ui/du_spool_msg.h"

// The states SetButtonStatus gives a window's button.
enum ENUM_MENUCTRL_ID : int { TK_MENUCTRL_ENABLE = 0, TK_MENUCTRL_DISABLE = 1 };

// A window's control data: whether the framework draws its frame and cursor, its property
// bits (bit 0: the window is to close) and the state of its buttons 0 to 15.
class CDuMenuCtrlData {
 public:
  // Button `button` (0 to 15) takes the state; others are ignored.
  void SetButtonStatus(ENUM_MENUCTRL_ID status, int button) {
    if (button >= 0 && button < 16) m_ButtonStatus[button] = static_cast<u8>(status);
  }
  char m_EnableWindowDraw = 1;
  char m_EnableCursolDraw = 1;
  u32 m_MenuProperty = 0;
  char m_Active = 1;
  char m_Open = 0;
  u8 m_ButtonStatus[16] = {};
};

class CDuQueryWindow;
class CDuGMTellWindow;

class CDuMenuMng {
 public:
  // The window sets built outside the framework register their window objects under their
  // 16-character menu id (the framework's window table stands in for them until it is
  // built); null removes the entry.
  void RegisterPrimitive(const char* id, CDuMenuPrimitive* window);
  // Opens the window registered under the 16-character id; an id nobody registered opens
  // nothing.
  void CreateDrawMenu(const char* id, char a, char b);
  // Closes the window registered under the id when it is open.
  void DestroyDrawMenu(const char* id);
  // Whether the window registered under the id is open.
  bool IsOpen(const char* id) const;
  // Whether a window has the input: a registered window or a choice window is open.
  bool HaveActiveWindow() const;
  // Activates (1) or deactivates (0) a window through its control data.
  void ActiveDrawMenu(CDuMenuCtrlData* ctrl, char active);
  void DeleteMenuAll();
  void FrameLoad(int file);
  // Opens a choice window (query_window.h), or null; DestroyQueryWindow closes and frees one
  // that CreateQueryWindow made (others are ignored).
  static CDuQueryWindow* CreateQueryWindow();
  static void DestroyQueryWindow(CDuQueryWindow* window);
  // The game master's question window, listed with the choice windows; DestroyGMTellWindow
  // closes and frees one that CreateGMTellWindow made.
  static CDuGMTellWindow* CreateGMTellWindow();
  static void DestroyGMTellWindow(CDuGMTellWindow* window);
  // Whether an open window has the property bits. Minimal until the window table is built: the
  // registered windows carry none (false).
  bool IsPropertyWindow(u32 bits) const {
    (void)bits;
    return false;
  }
  // Start-up's reset of the manager; the window table is the one start-up gave
  // (m_pPrimitiveTBL).
  void Init();
  // Stores the menu phase and answers 1, unless IsCompulsion is 0 and mph is below the stored
  // phase (then 0, unchanged).
  char SetMenuPhase(u16 mph, char IsCompulsion);
  void OnCalc();  // the step of every open window
  void OnDraw();  // the drawing of every open window

  char m_StopCreate = 0;  // set: the window set in front asks to be closed
  u16 m_CurMenuPhase = 0;
  const PRIMITIVE_INFO* m_pPrimitiveTBL = nullptr;  // the window table, ended by an empty id

 private:
  std::map<std::string, CDuMenuPrimitive*> windows_;
  std::map<std::string, CDuMenuCtrlData> ctrls_;
  std::map<std::string, bool> open_;
};
extern CDuMenuMng g_DuMenuMng;



struct GC_ZONE;
class GP_GAME_PACKET_HEAD;
class GP_GAME;
// The windows' zone entry, called by the zone session before each zone. Minimal until the
// zone windows are built: nothing to prepare.
void DuZoneIn();
// The windows' part in the server's log-out notice (handler table 1, command 11, registered by
// the zone session). Minimal until the zone windows are built: the record is not taken (0).
char DuZoneOutCallBack(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);

class QeYshRes;
// The shared menu-shape file i (0 to 15), or null.
QeYshRes* GetMenuRes(int i);

// Set while the game's menus are hidden.
extern char disp_game_menu_disable;
// The internal character code of a two-byte character and the pen step of a code. Until the
// message windows exist codes are their own internal codes.
int SetIndent(u32 code, int step);
