/*
 * Requests the tracking list, shows it as rows with matching marks on the area map, and acts on
 * the chosen entry. Opening the list sends the request and notes where the controlled actor stood;
 * RecvListEnd then asks for a rebuild, and MakeList turns the game state's table into three
 * parallel arrays. The list and the map window borrow those arrays, so closing and rebuilding must
 * also clear or replace their pointers. The action menu either starts tracking or hands control to
 * the map, from which RoTrackEndRange returns with a range filter.
 */
#include "main/windows/map/track.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "main/actor/actor.h"
#include "main/actor/atelnet/atel_tables.h"
#include "main/net/game_cli/gc_conf.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/render/db.h"
#include "main/sound/sound.h"
#include "main/text/command.h"
#include "main/text/msg_zur.h"
#include "main/ui/du_help.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/du_mouse.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ro_common.h"
#include "main/ui/yesno.h"
#include "main/windows/map/map_windows.h"

RoWndTrack* g_pRoWndTrack = nullptr;
RoWndTrackMenu* g_pRoWndTrackMenu = nullptr;

namespace {

constexpr const char* kScanId = "menu    scanlist";
constexpr const char* kScanMenuId = "menu    mapscan ";
constexpr const char* kMenuId = "menu    map0    ";
constexpr unsigned kListLoading = 0x80;
constexpr u32 kPlayerColour = 0x80808080u;
// Error text shown when the list request times out with nothing received.
constexpr int kTrackErrTimeout = 137;

s16 rotrack_offset[4] = {0, 4, 100, 150};
// Static, so the question's text outlives the OnKey call that builds it.
char GotoYesnoStr[64];

void helpLoading(bool on) {
  if (!g_pDuHelp) return;
  if (on)
    g_pDuHelp->m_helpMes.SetLoadMes(kListLoading);
  else
    g_pDuHelp->m_helpMes.ResetLoadMes(kListLoading);
}

bool isGm() { return gcConfGmLevelGet() != 0; }

// The number of entries the table holds (the count may claim more than fit).
int tableWalkEnd() {
  // The end is one past slot n: a count of 3 gives 4, so slots 0 to 3 are walked. A count of 0
  // still visits slot 0.
  const u32 n = gcTrackingListNum();
  return n >= static_cast<u32>(kGcTrackingNum) ? kGcTrackingNum : static_cast<int>(n) + 1;
}

}  // namespace

RoWndTrack::RoWndTrack() : RoWndList(10) {}

RoWndTrack::~RoWndTrack() { freeArrays(); }

// Frees the three together, because rows point into m_user and its entries point into m_mark. With
// m_item null and m_idx 0, both cursor lookups return null afterwards.
void RoWndTrack::freeArrays() {
  delete[] m_item;
  delete[] m_user;
  delete[] m_mark;
  m_item = nullptr;
  m_user = nullptr;
  m_mark = nullptr;
  m_idx = 0;
  m_max = 0;
}

bool RoWndTrack::Listed(int type, bool gm) { return gm || type == 1 || type == 2; }

int RoWndTrack::IconOf(int type) {
  if (type == 0) return 8;
  if (type == 2) return 10;
  return 9;
}

u32 RoWndTrack::ColourOf(int type, bool gm) {
  if (!gm) return kPlayerColour;
  switch (type) {
    case 0: return 0x80804020u;
    case 1: return 0x80509050u;
    case 2: return 0x80808080u;
    case 3: return 0x80909040u;
    default: return 0x80505050u;
  }
}

void RoWndTrack::Open() {
  SetLine(10);
  m_column = 3;
  m_offset = rotrack_offset;
  m_h = 24;
  g_DuMenuMng.CreateDrawMenu(kScanId, 1, 0);
}

void RoWndTrack::Show() {
  if (m_pParentMCD) {
    g_DuMenuMng.OpenDrawMenu(m_pParentMCD);
    g_DuMenuMng.ActiveDrawMenu(m_pParentMCD, 0);
  }
}

// Keeps the radius squared so that MakeList needs no square root. The largest short, 32767,
// squares to 1073676289 and still fits s32. An r of 0 makes a filter that no entry passes.
void RoWndTrack::SetRange(short x, short y, short r) {
  m_rx = x;
  m_ry = y;
  m_rr = static_cast<s32>(r) * r;
  m_reload = 1;
}

// A request goes out only while no list has arrived yet (m_opened is 0). Later openings rebuild
// from the stored table and keep the old m_px and m_pz.
void RoWndTrack::OnCreate() {
  if (!m_opened) {
    if (VmActor* a = VmActor::control_actor) {
      if (gcTrackingListReqSet()) {
        helpLoading(true);
        m_loading = 1;
        m_timeout = kTrackTimeout;
        m_timeoutReported = 0;
        // MakeList adds each entry's coordinates to this position, so it is saved with the
        // request. Reading it later, after the actor had moved, would shift the marks.
        const float* p = a->GetPos();
        m_px = static_cast<s16>(static_cast<int>(p[0]));
        m_pz = static_cast<s16>(static_cast<int>(p[2]));
      }
    }
    m_rr = -1;
  }
  m_reload = 1;
  if (g_pRoWndMapMain && !g_pRoWndMapMain->m_event && m_pParentMCD)
    m_pParentMCD->m_MenuExclusion &= static_cast<u8>(~0x04);
}

void RoWndTrack::OnDestroy() {
  m_cur = nullptr;
  SetItem(nullptr, 0);
  m_defstr = nullptr;
  m_defx = kDefX;
  m_defy = kDefY;
  m_rr = -1;
  m_reload = 1;
  freeArrays();
  // The map window borrows m_mark, which has just been freed, so its pointer and count must go
  // too.
  if (g_pRoWndMapMain) {
    g_pRoWndMapMain->m_item = nullptr;
    g_pRoWndMapMain->m_itemmax = 0;
  }
  // m_item is already null here, so if the action menu's teardown runs from this call, trackCursor
  // finds no entry and no freed mark is touched.
  g_DuMenuMng.DestroyDrawMenu(kScanMenuId);
  if (CDuMenuCtrlData* menu = g_DuMenuMng.GetMenuCtrlData(kMenuId)) g_DuMenuMng.ActiveDrawMenu(menu, 0);
  helpLoading(false);
}

void RoWndTrack::OnCalc(char) {
  if (m_reload) MakeList();
  if (m_loading && m_timeout >= 0) {
    // Counts down by neck, not by calls: with neck 2, 1800 reaches 0 after 900 calls and turns
    // negative on the next. A negative value then stops the countdown.
    m_timeout = static_cast<s16>(m_timeout - qedb.neck);
    if (m_timeout < 0) {
      helpLoading(false);
      // Nothing arrived in time: say so once instead of leaving an empty list silent.
      if (m_idx == 0 && !m_timeoutReported && g_pMsgZurData) {
        g_pMsgZurData->AddErr(kTrackErrTimeout);
        m_timeoutReported = 1;
      }
    }
  }
}

char RoWndTrack::RecvListEnd(GC_ZONE* zone, GP_GAME_PACKET_HEAD*, GP_GAME*) {
  // The game state's own handler has stored the state already (table 2 runs first).
  if (!g_pRoWndTrack || !zone || zone->TrackingSys.State != GP_TRACKING_STATE_LIST_END) return 1;
  // The rows are not built here: m_reload leaves that to the next OnCalc. Setting m_opened keeps
  // later openings from sending another request.
  helpLoading(false);
  g_pRoWndTrack->m_reload = 1;
  g_pRoWndTrack->m_loading = 0;
  g_pRoWndTrack->m_opened = 1;
  return 1;
}

_RO_TRACK_DATA* RoWndTrack::cursorData() {
  // Checked against m_idx, the filled rows, and not m_max, the allocated ones: rows past m_idx
  // have no entry behind them.
  const int cur = GetCurPos();
  if (cur < 0 || cur >= m_idx || !m_item) return nullptr;
  return static_cast<_RO_TRACK_DATA*>(m_item[cur].m_user);
}

// Rebuilds everything from the table, so pointers to earlier entries or marks die here. Code that
// needs the current entry must look it up again through the cursor.
void RoWndTrack::MakeList() {
  freeArrays();
  if (g_pRoWndMapMain) {
    g_pRoWndMapMain->m_item = nullptr;
    g_pRoWndMapMain->m_itemmax = 0;
  }
  const int end = tableWalkEnd();
  m_max = static_cast<s16>(end);
  m_item = new (std::nothrow) RoWndListItem[m_max];
  m_user = new (std::nothrow) _RO_TRACK_DATA[m_max];
  m_mark = new (std::nothrow) _RO_WNDITEM[m_max];
  m_idx = 0;
  // One failed allocation drops all three arrays, so a partly built set is not shown. The map's
  // pointer was cleared above.
  if (!m_item || !m_user || !m_mark) {
    freeArrays();
    SetItem(nullptr, 0);
    return;
  }
  const bool gm = isGm();
  const _RO_MAPTBL_DATA* row = g_pRoWndMapMain ? g_pRoWndMapMain->Row() : nullptr;
  for (int i = 0; i < end; ++i) {
    GP_TRACKING* e = gcTrackingList(i);
    if (!e) continue;
    const int type = static_cast<int>(e->Type);
    if (!Listed(type, gm)) continue;
    const char* name = GetMonsterName(static_cast<u16>(e->ActIndex));
    if (!name || !*name) continue;
    if (!g_pRoWndMapMain || !row) continue;
    // m_idx advances only at the end of the loop body, so an entry that fails the range test
    // leaves its slot to be overwritten by the next one.
    _RO_WNDITEM& it = m_mark[m_idx];
    it = _RO_WNDITEM{};
    it.stat = static_cast<char>(0x99);
    it.alpha = 0x80;
    it.icon = static_cast<char>(IconOf(type));
    it.str = const_cast<char*>(name);
    // With m_px 300 and e->x 20 the world x is 320, which on a type 4 map becomes 256 map units.
    const MapUnits mu = RoMapUnits(row->type, static_cast<float>(m_px + e->x), static_cast<float>(m_pz + e->z));
    it.x = mu.u;
    it.y = mu.v;
    if (m_rr >= 0) {
      // Squared distance in 32 bits: map units differ by at most 65535 a side.
      const s32 du = mu.u - m_rx, dv = mu.v - m_ry;
      // 65535 squared is 4294836225, past s32, hence the s64 sum. With a radius of 100, m_rr is
      // 10000, and an entry at du 60, dv 80 lies exactly on the edge and is dropped.
      const s64 d2 = static_cast<s64>(du) * du + static_cast<s64>(dv) * dv;
      if (d2 >= m_rr) continue;
    }
    RoWndListItem& r = m_item[m_idx];
    r = RoWndListItem{};
    if (gm) {
      r.Set(0, 2, reinterpret_cast<void*>(static_cast<uintptr_t>(type)), kPlayerColour);
      r.Set(1, 1, e->sName, ColourOf(type, true));
      r.Set(2, 3, reinterpret_cast<void*>(static_cast<uintptr_t>(e->ActIndex)), kPlayerColour);
    } else {
      r.Set(1, 1, const_cast<char*>(name), kPlayerColour);
    }
    m_user[m_idx].mark = &it;
    m_user[m_idx].idx = static_cast<int>(e->ActIndex);
    r.m_user = &m_user[m_idx];
    ++m_idx;
  }
  SetItem(m_item, m_idx);
  if (IsDrawWindow()) {
    if (_RO_TRACK_DATA* d = cursorData()) {
      if (gm && g_pDuHelp) {
        if (GP_TRACKING* e = gcTrackingList(d->idx)) {
          static char help[96];
          std::snprintf(help, sizeof help, "%s (%d,%d)[Type:%d,Lv:%d]", e->sName, e->x, e->z,
                        static_cast<int>(e->Type), static_cast<int>(e->Level));
          g_pDuHelp->SetHelpString(help, 2);
        }
      }
      // Done after the loop because it replaces the icon that IconOf chose; the next rebuild
      // starts from IconOf again.
      d->mark->icon = 11;
    }
  }
  if (g_pRoWndMapMain) {
    g_pRoWndMapMain->m_item = m_mark;
    g_pRoWndMapMain->m_itemmax = m_idx;
  }
}

char RoWndTrack::OnKey(short key, short) {
  _RO_TRACK_DATA* d = cursorData();
  if (key == 5) {
    if (d && d->mark && g_pRoWndMapMain) {
      g_pRoWndMapMain->SetPosAuto(d->mark->x, d->mark->y);
      g_DuMenuMng.CreateDrawMenu(kScanMenuId, 1, 0);
      QeSePlayClick();
    }
  } else if (key == 7) {
    if (d && g_pRoWndYesno) {
      const char* name = GetMonsterName(static_cast<u16>(d->idx));
      std::snprintf(GotoYesnoStr, sizeof GotoYesnoStr, "DEBUG: go to %s(%d)", name ? name : "", d->idx);
      // The index travels inside the pointer argument itself, so nothing is allocated, and
      // GotoCallBack casts it back.
      g_pRoWndYesno->Open(GotoCallBack, reinterpret_cast<void*>(static_cast<intptr_t>(d->idx)), GotoYesnoStr, 1,
                          nullptr, 1);
    }
  }
  return 1;
}

void GotoCallBack(void* actorIndex, char yes) {
  // The jump is a game-master command: nobody else gets to send it.
  if (!yes || gcConfGmLevelGet() == 0) return;
  const int idx = static_cast<int>(reinterpret_cast<intptr_t>(actorIndex));
  char line[48];
  std::snprintf(line, sizeof line, "DEBUG: go to %d", idx);
  if (g_pMsgZurData) g_pMsgZurData->AddSystemString(line);
  std::snprintf(line, sizeof line, "//gm goto actindex %d", idx);
  CommandCalc(line, 0);
}

// Undoes the cursor mode that RoWndTrackMenu::OnKeyDown set up, mouse moves included. With set 0
// the list returns unfiltered, since starting the choice had put m_rr back to -1.
void RoTrackEndRange(char set) {
  RoWndMapMain* m = g_pRoWndMapMain;
  if (!m) return;
  m->m_stat = static_cast<s16>(m->m_stat & ~RoWndImage::kCursorMode);
  if (CDuMouse* mouse = DuGetMouse()) mouse->m_isEnableMoveMode = 1;
  m->m_cur = 0;
  m->SetAnimeCursor(nullptr);
  if (set && g_pRoWndTrack) {
    // Screen cursor to map units, which needs a nonzero m_scale: m_zx 20, m_cx 200 and scale 2
    // give 120.
    const int x = static_cast<int>(0.5f + m->m_zx + m->m_cx / m->m_scale);
    const int y = static_cast<int>(0.5f + m->m_zy + m->m_cy / m->m_scale);
    const int w = m->m_icon[7] ? m->m_icon[7]->GetWidth() : 0;
    // The radius follows the drawn cursor: an icon 64 wide at scale 2 gives 0.65 * 64 / 2 = 20.8,
    // rounded to 21.
    const int r = static_cast<int>(0.5f + 0.65f * static_cast<float>(w) * (1.0f / m->m_scale));
    g_pRoWndTrack->SetRange(static_cast<short>(x), static_cast<short>(y), static_cast<short>(r));
  }
  if (g_pRoWndTrack) g_pRoWndTrack->Show();
}

// ---- the entry's action menu ----------------------------------------------------------------

namespace {
// The same lookup as RoWndTrack::cursorData, which is private, with a test for a missing list
// added.
_RO_TRACK_DATA* trackCursor() {
  if (!g_pRoWndTrack || !g_pRoWndTrack->m_item) return nullptr;
  const int cur = g_pRoWndTrack->GetCurPos();
  if (cur < 0 || cur >= g_pRoWndTrack->m_idx) return nullptr;
  return static_cast<_RO_TRACK_DATA*>(g_pRoWndTrack->m_item[cur].m_user);
}
}  // namespace

void RoWndTrackMenu::OnInitialUpdatePrimitive() {
  // Bit 0x04 marks the entry while its menu exists: MakeList's 0x99 becomes 0x9D.
  // OnDestroyPrimitive clears the bit and puts back MakeList's alpha.
  if (_RO_TRACK_DATA* d = trackCursor(); d && d->mark) d->mark->stat = static_cast<char>(d->mark->stat | 0x04);
  if (g_pRoWndMapMain && !g_pRoWndMapMain->m_event && m_pParentMCD)
    m_pParentMCD->m_MenuExclusion &= static_cast<u8>(~0x04);
}

void RoWndTrackMenu::OnDestroyPrimitive() {
  if (_RO_TRACK_DATA* d = trackCursor(); d && d->mark) {
    d->mark->stat = static_cast<char>(d->mark->stat & ~0x04);
    d->mark->alpha = 0x80;
  }
}

void RoWndTrackMenu::OnKeyDown(short key, short button) {
  if (key != 5) return;
  _RO_TRACK_DATA* d = trackCursor();
  RoWndMapMain* map = g_pRoWndMapMain;
  if (button == 1 && d) {
    // A refused request only beeps; the action menu still closes below, but the scan list and the
    // map stay.
    if (!gcTrackingStartSet(static_cast<u32>(d->idx))) {
      QeSePlayBeep();
    } else {
      g_DuMenuMng.DestroyDrawMenu(kMenuId);
      g_DuMenuMng.DestroyDrawMenu(kScanId);
      if (map) map->Close();
    }
  } else if (button == 2 && g_pRoWndTrack && map) {
    // The old filter is dropped before the new choice, so cancelling leaves the whole list.
    g_pRoWndTrack->m_rr = -1;
    g_pRoWndTrack->m_reload = 1;
    if (g_pRoWndTrack->m_pParentMCD) g_DuMenuMng.CloseDrawMenu(g_pRoWndTrack->m_pParentMCD, 1, 1, 0, 0);
    // Start position and lower limits were laid out for a screen 512 wide: at a width of 1024, k
    // is 2 and the cursor starts at x 400.
    const float k = static_cast<float>(qedb.disp_width) / 512.0f;
    map->m_cx = static_cast<s16>(200.0f * k);
    map->m_cy = static_cast<s16>(160.0f * k);
    map->m_mincx = 40.0f * k;
    map->m_mincy = 65.0f * k;
    map->m_maxcx = static_cast<float>(qedb.disp_width - 150);
    map->m_maxcy = static_cast<float>(qedb.disp_height - 180);
    map->m_stat = static_cast<s16>(map->m_stat | RoWndImage::kCursorMode);
    map->m_actcurspeed = 8.0f;
    if (CDuMouse* mouse = DuGetMouse()) mouse->m_isEnableMoveMode = 0;
    map->m_cur = 7;
    map->SetAnimeCursor(GetMenuRes(9));
    if (map->m_pParentMCD) g_DuMenuMng.ActiveDrawMenu(map->m_pParentMCD, 0);
  }
  g_DuMenuMng.DestroyDrawMenu(kScanMenuId);
}
