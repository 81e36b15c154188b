// The region-control map: which nation controls each of the world's 21 regions, drawn on a
// picture window ("menu    cnqframe"), with three panels: the detail of the region under the
// cursor ("menu    conquer1"), the nations' world ranking ("menu    conq6sta") and the own
// point count ("menu    conq3pts"). The standings come from the zone server on request
// (ReqConquest) and are kept in g_net for every opening. Behaviour and table: docs/maps.md.
#pragma once

#include "console/ee/types.h"
#include "main/actor/atelnet/atel_mission.h"
#include "main/ui/du_primitive.h"
#include "main/ui/ro_wnd_image.h"

class CShape;
class QeResourceFile;

// The last standings asked for and received.
struct _RO_CONQUEST_DATA {
  char read = 0;     // a reply arrived since the last request
  u64 time = 0;      // network-clock seconds (low 32 bits) of the last reply; 0 at start-up
  s32 zone = 0;      // zone of the last request
  CONQUESTDATA data{};
};
extern _RO_CONQUEST_DATA g_net;

// The map's items: nations (rows 0-3), contested regions (4-20), the nations' own zones that
// are never shown (21-37) and the contested regions' zones (38-134).
inline constexpr int kRoCqRows = 135;
inline constexpr int kRoCqNationRows = 4, kRoCqRegionRows = 21, kRoCqZoneFirst = 21;
inline constexpr int kRoCqRegions = 21;     // region numbers 1-21; 1-4 the nations' own
inline constexpr int kRoCqIcons = 18;       // icon 8: no data
inline constexpr int kRoCqNoData = 8;
inline constexpr int kRoCqPicture = 5312;   // the menu shape resource file of the map picture
inline constexpr int kRoCqRefreshSeconds = 120;
// Error text of page 7 when the map is opened where it does not apply.
inline constexpr int kRoCqErrNoMap = 122;
// The help line's loading bit while a request is out.
inline constexpr unsigned kRoCqLoading = 2;

// The parallel triple a row's `user` points to.
struct _RO_CONQUEST_EXTRA {
  s16 region;  // 1-21, 0 none
  s16 zone;    // -1: a nation or region row
  s16 text;    // -1: no label
};
extern _RO_WNDITEM rocq_tbl[kRoCqRows];
extern const _RO_CONQUEST_EXTRA rocq_extra[kRoCqRows];
// The 16 zones where the map does not open.
inline constexpr int kRoCqNoZones = 16;
extern const s16 rocq_notbl[kRoCqNoZones];
extern const s16 rocquesticonidx[kRoCqIcons];  // shapes of shared shape file 2
extern const s16 rocquestgrowidx[5];           // trend marks, shared shape file 2
extern const s16 rocquestcountryidx[5];        // nation marks, shared shape file 4

// The reply callback of ReqConquest: stores the record, ends the loading animation and, unless
// the server is recalculating, recolours the items. 1 when it recoloured.
char ConquestCB(CONQUESTDATA* data);
// Whether g_net holds standings to show (a reply, not being recalculated).
bool RoConquestUsable();

class RoWndConquestMain : public RoWndImage {
 public:
  RoWndConquestMain();
  ~RoWndConquestMain() override;

  void OnInitialUpdatePrimitive() override;
  void OnDestroyPrimitive() override;
  void OnKeyDown(short key, short button) override;
  void OnActive(unsigned char active) override;
  void OnDrawCalc(char isActive) override;
  void OnZoneChange(char isExit, char isLogin) override;
  void DrawStr(short x, short y, char* str, unsigned long col) override;
  int GetStrWidth(char* str) override;
  int GetStrHeight() override;
  void CloseImage() override;

  // Opens the map for a zone: refused (error 122) in the zones it does not apply to.
  void Open(int zone);
  void Close();
  // Refreshes the standings when due and centres the view on the zone's region.
  void ForcusZone(int zone);
  // Reopens the main menu and the social menu the map closed.
  static void ReopenCB(short button, void* user);

  // Shows the zone rows of a contested region (and of region 0), hides the others.
  void ShowZones(int region);

  CShape* m_icon[kRoCqIcons] = {};
  CShape* m_map[1] = {};
  QeResourceFile* m_res = nullptr;
  _RO_WNDITEM* m_zone = nullptr;
  s32 m_area = -1;
  s32 m_exist = -1;
  s32 m_zoneno = 0;

 private:
  void helpByIcon(int icon);
};

// The region under the cursor: its controller, and the nations' shares of the points (the own
// region) or their trends (another region).
class RoWndConquestData : public CDuMenuPrimitive {
 public:
  ~RoWndConquestData() override = default;
  void OnInitialUpdatePrimitive() override;
  void OnDrawPrimitive() override;
  void OnUpdatePrimitive() override;
  void OnDrawCalc(char isActive) override;

  // Computes the values of the map's m_area and opens the panel.
  void Open();
  // Only the values (Open without the window).
  void Compute();

  char m_place = 0;
  s8 m_land = 4;
  char m_death = 0;
  u8 m_days = 0;
  s8 m_top = 4;  // 0-2 a nation, 3 the non-nation party, 4 none
  u8 m_alpha = 0x80;
  s8 m_alphavec = -8;
  s16 m_h = 0;
  float m_point[3] = {};
  float m_ajin = 0.0f;

 private:
  void DrawData(int i, short x, short y);
};

// The nations' world ranking lines and the alliance mark.
class RoWndConquestPow : public CDuMenuPrimitive {
 public:
  ~RoWndConquestPow() override = default;
  void OnInitialUpdatePrimitive() override;
  void OnDrawPrimitive() override;

  // The line (0-2) each nation's world rank puts it on, -1 for none.
  static void RankLines(u8 rank, int line[3]);
};

// The own point count.
class RoWndConquestPoint : public CDuMenuPrimitive {
 public:
  ~RoWndConquestPoint() override = default;
  void OnDrawPrimitive() override;
};

extern RoWndConquestMain* g_pRoWndConquestMain;  // made by RoInit
