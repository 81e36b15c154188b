// The menus that build a player search before it is sent: the search menu of the main menu
// ("menu    searchma"), the refine menu of a shown result ("menu    scsibori") and the condition
// menus both open (zone, name, job, nation, race, level range, rank, comment genre). Each edits
// the search window's query (`g_pRoWndSearchMain->m_info`), sends it and closes itself and the
// refine menu. docs/social-windows.md, "The search menus".
#pragma once

#include "console/ee/types.h"
#include "main/text/text_input_types.h"
#include "main/ui/du_primitive.h"
#include "main/ui/ro_wnd_list.h"

class QeMenuShape;
class VmTextInputContext;

// The race code searched for race buttons 1 to 5, the comment genre bit for genre buttons 1 to 4.
extern const u8 rosearch_race_tbl[5];
extern const u8 rosearch_comment_tbl[4];

// Clears the condition (the caller sets the new one), sends the query as a reported search and
// closes the window `own` and the refine menu. Dropped by the search window while a query is in
// flight; the menus close all the same.
void RoSearchMenuSend(const char* own);

// A search menu: its open instance stops calling it when it goes.
class RoSearchMenuBase : public CDuMenuPrimitive {
 public:
  ~RoSearchMenuBase() override { ReleaseInstance(); }
};

class RoWndSearchMenuMain : public RoSearchMenuBase {
 public:
  void OnInitialUpdatePrimitive() override;
  void OnDestroyPrimitive() override;
  // Becoming the active window resets the query to the current zone alone.
  void OnActive(unsigned char active) override;
  void OnKeyDown(short key, short button) override;
};

// The refine menu: the search menu's buttons over the query shown, without a reset.
class RoWndSearchMenuSlim : public RoSearchMenuBase {
 public:
  void OnInitialUpdatePrimitive() override;
  void OnKeyDown(short key, short button) override;
};

// One zone-menu row: above 0 a zone, 0 all zones, -1 the current zone's area, -2 and below an
// area (index -ZoneNo - 2).
struct _RO_SEARCH_ZONE_DATA {
  s32 ZoneNo = 0;
};

class RoWndSearchMenuZone : public RoWndList {
 public:
  static constexpr int kRows = 155;  // 152 zones and the three fixed rows

  RoWndSearchMenuZone() : RoWndList(0) {}
  ~RoWndSearchMenuZone() override;
  RoWndSearchMenuZone(const RoWndSearchMenuZone&) = delete;
  RoWndSearchMenuZone& operator=(const RoWndSearchMenuZone&) = delete;

  void OpenZone();
  void CloseZone();
  void MakeList();
  void MakeListBase();
  void MakeListWorld();
  void MakeListArea(const unsigned char* list);

  virtual void OpenWindow();
  virtual void CloseWindow();

  void OnCreate() override;
  void OnDestroy() override;
  char OnKey(short key, short cursor) override;
  void DrawStr(short x, short y, char* text, unsigned long colour) override;
  void DrawStrLimited(short width, short x, short y, char* text, unsigned long colour) override;

  s32 m_max = -1;
  s32 m_use = 0;
  s16 m_area = 0;     // 0 the top list, else the chosen area's index + 2
  s16 m_areacur = 0;  // the area row to return to
  char m_tree = 1;    // 1 areas first, 0 every zone
  RoWndListItem* m_item = nullptr;
  _RO_SEARCH_ZONE_DATA* m_user = nullptr;
  QeMenuShape* m_curres = nullptr;

 private:
  void freeRows();
  // The next free row, or null when all are used.
  RoWndListItem* addRow(s32 zone, const char* help);
  // Sends the query and closes the menu and the refine menu.
  void sendAndClose();
  // A zone with a row: entered, named on page 21, of area type 3.
  static bool visible(int zone);
};

class RoWndSearchMenuName : public RoSearchMenuBase {
 public:
  ~RoWndSearchMenuName() override;
  void OnDestroyPrimitive() override;
  void OnDrawPrimitive() override;
  void OnKeyDown(short key, short button) override;
  // The text engine's result: the decide key for button 1.
  static void NameEditCallBack(NU_TEXTINPUT result, char* line, void* menu);
  // Ends the entry: keep 1 takes the field's text into m_name.
  void DisableEdit(char keep);

  VmTextInputContext* m_edit = nullptr;
  char m_name[16] = {};
};

// Single-choice menus: OK on button b searches by b (job, rank), b - 1 (nation) or the race table.
class RoWndSearchMenuJob : public RoSearchMenuBase {
 public:
  void OnKeyDown(short key, short button) override;
};
class RoWndSearchMenuLand : public RoSearchMenuBase {
 public:
  void OnKeyDown(short key, short button) override;
};
class RoWndSearchMenuRace : public RoSearchMenuBase {
 public:
  void OnKeyDown(short key, short button) override;
};
class RoWndSearchMenuRank : public RoSearchMenuBase {
 public:
  void OnKeyDown(short key, short button) override;
};

// The level range: 1 lower bound, 2 upper bound, 3 search, 4 close.
class RoWndSearchMenuLv : public RoSearchMenuBase {
 public:
  void OnDestroyPrimitive() override;
  void OnDrawPrimitive() override;
  void OnDrawCalc(char active) override;
  void OnZoneChange(char isExit, char isLogin) override;
  void OnKeyDown(short key, short button) override;
  // The bound being edited moves by step, held to 1-99; the other bound is dragged along.
  void Edit(short step);
  // The client status arrived: both bounds become the own main job level.
  static char GetLevelCallBack();

  char m_edit = 0;
  char m_load = 0;
  char m_mode = 0;  // 0 lower, 1 upper
  s16 m_lv[2] = {1, 1};

 private:
  void startEdit(int mode);
  void stopEdit();
};

// The comment genre: mode 0 writes the own comment, 1 and 2 search (from the search or the
// refine menu).
class RoWndSearchMenuComment : public RoSearchMenuBase {
 public:
  // Modes 0-2; any other does nothing.
  void Open(int mode);
  void OnKeyDown(short key, short button) override;

  s32 m_mode = 0;
};

extern RoWndSearchMenuMain* g_pRoWndSearchMenuMain;
extern RoWndSearchMenuSlim* g_pRoWndSearchMenuSlim;
extern RoWndSearchMenuZone* g_pRoWndSearchMenuZone;
extern RoWndSearchMenuName* g_pRoWndSearchMenuName;
extern RoWndSearchMenuJob* g_pRoWndSearchMenuJob;
extern RoWndSearchMenuLand* g_pRoWndSearchMenuLand;
extern RoWndSearchMenuRace* g_pRoWndSearchMenuRace;
extern RoWndSearchMenuLv* g_pRoWndSearchMenuLv;
extern RoWndSearchMenuRank* g_pRoWndSearchMenuRank;
extern RoWndSearchMenuComment* g_pRoWndSearchMenuComment;

// Made by the search window's constructor (each when still null) and deleted by its destructor.
void RoSearchMenusCreate();
void RoSearchMenusDelete();
