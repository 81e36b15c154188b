// The tracking scan list ("menu    scanlist") over the game state's tracking table, and the
// action menu of one entry ("menu    mapscan "): track the entry, or pick a range on the map.
#pragma once

#include "console/ee/types.h"
#include "main/net/game_cli/gc_tracking.h"
#include "main/ui/du_primitive.h"
#include "main/ui/ro_wnd_image.h"
#include "main/ui/ro_wnd_list.h"

struct GC_ZONE;
struct GP_GAME_PACKET_HEAD;
struct GP_GAME;

struct _RO_TRACK_DATA {
  _RO_WNDITEM* mark = nullptr;
  int idx = 0;
};

// Frames of `neck` the list request may take before the loading animation stops.
inline constexpr s16 kTrackTimeout = 1800;

class RoWndTrack : public RoWndList {
 public:
  RoWndTrack();
  ~RoWndTrack() override;

  void OnCreate() override;
  void OnDestroy() override;
  void OnCalc(char active) override;
  char OnKey(short key, short cursor) override;

  void Open();
  void Show();
  void SetRange(short x, short y, short r);
  void MakeList();
  // Table-1 handler of the tracking state (after the game state stored it): 1.
  static char RecvListEnd(GC_ZONE* zone, GP_GAME_PACKET_HEAD* head, GP_GAME* recv);

  // Whether an entry of `type` is listed, and its icon and colour, for a GM or a player.
  static bool Listed(int type, bool gm);
  static int IconOf(int type);
  static u32 ColourOf(int type, bool gm);

  s16 m_idx = 0;
  s16 m_max = 0;
  RoWndListItem* m_item = nullptr;
  _RO_TRACK_DATA* m_user = nullptr;
  _RO_WNDITEM* m_mark = nullptr;
  s16 m_timeout = -1;
  char m_reload = 0;
  char m_loading = 0;
  char m_opened = 0;
  s16 m_px = 0, m_pz = 0;
  s16 m_rx = 0, m_ry = 0;
  s32 m_rr = -1;  // radius squared; held in 32 bits so every radius fits
  // Error 137 was reported for this request (a time-out with nothing received).
  char m_timeoutReported = 0;

 private:
  void freeArrays();
  _RO_TRACK_DATA* cursorData();
};

class RoWndTrackMenu : public CDuMenuPrimitive {
 public:
  void OnInitialUpdatePrimitive() override;
  void OnDestroyPrimitive() override;
  void OnKeyDown(short key, short button) override;
};

// The GM jump question's answer: runs "//gm goto actindex %d" for a GM only.
void GotoCallBack(void* actorIndex, char yes);

// Ends the scan-centre choice on the map (cursor mode 7): with the range when set.
void RoTrackEndRange(char set);

extern RoWndTrack* g_pRoWndTrack;
extern RoWndTrackMenu* g_pRoWndTrackMenu;
