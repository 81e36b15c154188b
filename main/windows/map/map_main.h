// The area map: the picture of the current zone (or one storey of it) in the pan-and-zoom
// picture window, with the player's arrow, the tracked target, the user's and the event
// scripts' marks, and the party and alliance members. A singleton made at start-up
// (RoInit) and re-initialised each time it opens; the map menu, the mark list, the mark action
// menu and the tracking windows are made with it. Behaviour and files: docs/maps.md.
#pragma once

#include "console/ee/types.h"
#include "main/text/text_input_types.h"
#include "main/ui/du_primitive.h"
#include "main/ui/ro_wnd_image.h"
#include "main/windows/map/map_table.h"
#include "main/windows/map/mark_file.h"

class CShape;
class QeResourceFile;
class VmTextInputContext;

// Icons of m_icon (shapes of shared menu shape file 2).
inline constexpr int kMapIconCount = 12;
extern const s16 romapiconidx[kMapIconCount];

// Predefined error messages of Open: the player is on a lift, no map of the zone.
inline constexpr int kMapErrLift = 27;
inline constexpr int kMapErrNoMap = 28;
// String page 10, text 7: "no map of %s" for a map the player does not own.
inline constexpr int kMapUnownedPage = 10, kMapUnownedText = 7;
// Debug bit that fills a map without a valid mark file with test marks.
inline constexpr int kMapDebugMarks = 0x10;

class RoWndMapMain : public RoWndImage {
 public:
  RoWndMapMain();
  ~RoWndMapMain() override;

  void OnInitialUpdatePrimitive() override;
  void OnDestroyPrimitive() override;
  void OnDrawPrimitive() override;
  void OnKeyDown(short key, short button) override;
  void OnActive(unsigned char active) override;
  void OnDrawCalc(char isActive) override;
  void OnRecvRequest(unsigned int req) override;
  void CloseImage() override;

  // Opens the map of (zone, floor) in mode 0 (the player), 1 (an event keeps it open), 2 (an
  // event, zones below 10) or 3 (marks only, no window), showing mark page `kind`.
  void Open(int zone, int floor, int mode, int kind, char event);
  // Loads the picture of row `row` (owned: its own file, else the placeholder) and the zoom.
  void LoadMap(int row, int zone, char have);
  // Saves changed marks, stores the zoom and closes every map window.
  void Close();
  void SetPlayer(char on);
  void ActorGroup();
  void LoadGroup();
  void ClearGroup();
  void AddGroup(short u, short v, const char* name, char sameParty);
  void SetKind(int step);
  void HideItem(char clearAlpha);

  // Marks.
  void Load(int zone, int floor);
  void InitMarker();
  char CheckMarker();
  void AddMark(int page, int slot, short x, short y);
  void AddMark(int page, int slot, float x, float z);
  void ShowMark(int page, int slot);
  void RenameMark(int page, int slot, const char* name);
  void DisableMarkEdit(char commit);
  // Writes pages 0 and 1 when they changed and there is a zone connection.
  void SaveMarker();

  // Reopens the main menu window when the map closes.
  static void ReopenCB(short cursor, void* user);

  // The current row of romaptbl, or null.
  const _RO_MAPTBL_DATA* Row() const { return m_mapno >= 0 ? &romaptbl[m_mapno] : nullptr; }

  int m_mapno = -1;
  s16 m_zone = 0;
  s16 m_floor = 0;
  int m_kind = 0;
  char m_event = 0;
  char m_ptycnt = 0;
  char m_grpcnt = 0;
  CShape* m_icon[kMapIconCount] = {};
  CShape* m_map[2] = {};
  _RO_WNDITEM m_marker[kMarkPages * kMarkSlots] = {};
  _RO_WNDITEM m_player[2] = {};
  QeResourceFile* m_res = nullptr;
  _RO_MARK_FILE m_data;
  char m_modify = 0;
  char m_call = 0;
  char m_have = 0;
  int m_mode = 0;  // the mode of the last Open

 private:
  void setMarkItem(int page, int slot);
  void resetZoom();
  void closeMainMenu();
  void destroyCompanions();
  float dispScale() const;
};

// The map window object (made by RoInit; null before and after).
extern RoWndMapMain* g_pRoWndMapMain;

// Map menu "menu    map0    ": button 1 the mark list, button 2 the tracking list.
class RoWndMapMenu : public CDuMenuPrimitive {
 public:
  void OnInitialUpdatePrimitive() override;
  void OnKeyDown(short key, short button) override;
};

// Mark list "menu    mapv3   ": the 10 marks (or members) of the current page. A user mark
// is named in a text field over its row (EnableEdit) until decide, a click or cancel store the
// text (DisableEdit(1)); closing the list drops it.
class RoWndMapList : public CDuMenuPrimitive {
 public:
  ~RoWndMapList() override;
  void OnInitialUpdatePrimitive() override;
  void OnDestroyPrimitive() override;
  void OnDrawPrimitive() override;
  void OnKeyDown(short key, short button) override;

  // Starts naming the user mark of slot m_cur (needs the map and the list open).
  void EnableEdit();
  // Ends naming: with commit the field's text becomes the mark's name.
  void DisableEdit(char commit);
  // The text field's result: whatever it is, the text is stored (decide).
  static void ListEditCallBack(NU_TEXTINPUT result, char* text, void* list);

  int m_cur = 0;
  VmTextInputContext* m_edit = nullptr;  // owned while a name is edited
  char m_tmpname[kMarkNameSize] = {};
};

// Mark action menu "menu    mapv2   ": 1 show, 2 place or delete, 3 rename.
class RoWndMap3 : public CDuMenuPrimitive {
 public:
  void OnInitialUpdatePrimitive() override;
  void OnDrawPrimitive() override;
  void OnKeyDown(short key, short button) override;

  int m_mode = 0;  // 1: the chosen slot holds a mark
  CShape* m_button[2] = {};  // button 2's label: place (free slot), delete (in use)
};

// The grid position text of the player ("(H-8)", "(?-?)" on a map without a grid), or null
// without a zone connection or a controlled character. One static buffer.
char* GetMapPositionStr();
// Opens the map of the player's zone and floor (/map, the main menu: mode 0).
void OpenMap(int mode);
// Opens the map of a zone for an event script (floor -1: the floor of the origin).
void OpenMap2(int mode, int zone, int floor);
// One member position: from the group-position answer and ActorGroup.
void MapGroupCallBack(short zone, short floor, unsigned int uniqueNo, float x, float y, float z);
// The stop-tracking question of the map menu.
void MapMenuCallBack(void* user, char yes);
// Registers the tracking list-end handler (zone set-up): 1, or 0 when it cannot.
int MapCallBackInit();
