/*
 * Shows the area map in the picture window, with the player, the tracked target, marks and group
 * members on it. Open turns zone and floor into a romaptbl row, then runs Load for the marks,
 * LoadMap for picture and zoom, and creates the windows by id. Marks live twice: m_data holds the
 * stored form and m_marker the drawable items, whose text points into m_data, so both must change
 * together. Pages 0 and 1 are user and event marks and go to the file; pages 2 and 3 hold members,
 * rebuilt through MapGroupCallBack from nearby actors or a group-position request. Close saves
 * marks and zoom before it takes the windows down, and a new picture can open once
 * OnDestroyPrimitive has released the old one.
 */
#include "main/windows/map/map_main.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "main/actor/actor.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/atelnet/atel_mission.h"
#include "main/core/diag.h"
#include "main/core/resource.h"
#include "main/core/util.h"
#include "main/files/file_manager.h"
#include "main/net/game_cli/gc_conf.h"
#include "main/net/game_cli/gc_group.h"
#include "main/net/game_cli/gc_tracking.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/render/db.h"
#include "main/render/lu_vect_collision.h"
#include "main/render/menu_shape.h"
#include "main/sound/sound.h"
#include "main/text/config.h"
#include "main/text/msg_zur.h"
#include "main/text/strings.h"
#include "main/ui/du_help.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/du_mouse.h"
#include "main/ui/game_status.h"
#include "main/ui/keys.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ob_gra.h"
#include "main/ui/ro_common.h"
#include "main/ui/ro_debug.h"
#include "main/ui/yesno.h"
#include "main/windows/item/menu_wind.h"
#include "main/windows/map/map_windows.h"
#include "main/windows/social/party.h"

RoWndMapMain* g_pRoWndMapMain = nullptr;
RoWndMapMenu* g_pRoWndMapMenu = nullptr;
RoWndMapList* g_pRoWndMapList = nullptr;
RoWndMap3* g_pRoWndMap3 = nullptr;

// The position here is the icon number an item carries: 2 the player's arrow, 3 and 4 the marks of
// pages 0 and 1, 5 and 6 the members, 11 the tracked target. Reordering the values changes those
// pictures.
const s16 romapiconidx[kMapIconCount] = {0, 151, 159, 150, 152, 154, 155, 0, 326, 326, 327, 105};

namespace {

// Each id is 16 characters, two blank-padded halves of eight; keep the padding when adding one.
constexpr const char* kFrameId = "menu    mapframe";
constexpr const char* kMenuId = "menu    map0    ";
constexpr const char* kListId = "menu    mapv3   ";
constexpr const char* kMap3Id = "menu    mapv2   ";
constexpr const char* kScanId = "menu    scanlist";
constexpr const char* kScanMenuId = "menu    mapscan ";
// The windows that go down with the map. The frame is left out because Close ends it separately
// through CloseImageSet.
constexpr const char* kCompanions[] = {kMenuId, kListId, kMap3Id, kScanId, kScanMenuId};
// Help line loading animation of the group-position request.
constexpr unsigned kGroupLoading = 4;
// Jobs that may scan for trackable targets.
constexpr u8 kTrackJobA = 9, kTrackJobB = 11;
// Indices into m_marker, ten to a page: 20 to 29 are page 2 and 30 to 39 page 3, so 27 is page 2,
// slot 7.
constexpr int kMemberFirst = 20, kMemberLast = 39;

// A text returned by GetMapPositionStr lasts until the next call overwrites it.
char romapposstr[16];

VmActor* player() { return VmActor::control_actor; }

bool isOpen(const char* id) { return g_DuMenuMng.IsDrawWindow(id) != 0; }

void clearExclusion4(CDuMenuPrimitive* w) {
  if (w && w->m_pParentMCD) w->m_pParentMCD->m_MenuExclusion &= static_cast<u8>(~0x04);
}

void helpLoading(bool on, unsigned bit) {
  if (!g_pDuHelp) return;
  if (on)
    g_pDuHelp->m_helpMes.SetLoadMes(bit);
  else
    g_pDuHelp->m_helpMes.ResetLoadMes(bit);
}

// The map lets go of its picture.
void releasePicture(QeResourceFile*& res) {
  // The null matters as much as the release: Open refuses to run while m_res is set.
  if (res) res->Release();
  res = nullptr;
}

CShape* menuShape(int file, int n) {
  QeMenuShapeFile* f = GetMenuRes(file);
  return f ? static_cast<CShape*>((*f)[static_cast<u32>(n)]) : nullptr;
}

// k of the layouts: display pixels per design pixel.
float dispK() { return static_cast<float>(qedb.disp_width) / 512.0f; }

// The group table's entry with the unique number, or null.
GC_GROUP_MEMBER* memberOf(u32 unique, GC_GROUP_MEMBER** own) {
  // The start call rewinds a walk that the whole group table shares and yields the player's own
  // entry. Do not call this from inside another such walk, or the outer loop loses its place.
  GC_GROUP_MEMBER* self = gcGroupLookStart(2);
  if (own) *own = self;
  for (GC_GROUP_MEMBER* m = gcGroupLookNext(); m; m = gcGroupLookNext()) {
    if (m->UniequeNo == unique) return m;
  }
  return nullptr;
}

}  // namespace

// ---- free functions -------------------------------------------------------------------------

char* GetMapPositionStr() {
  VmActor* a = player();
  if (!pGlobalNowZone || !a) return nullptr;
  const float* p = a->GetPos();
  const int row = GetMapIdx(static_cast<int>(pGlobalNowZone->ZoneNo), CheckFloorNumber(p[0], p[1], p[2]));
  // The negative test has to come first, since it keeps -1 from indexing the table. A row whose
  // bit is 0 has no grid and gets the question marks too.
  if (row < 0 || romaptbl[row].bit == 0) {
    std::snprintf(romapposstr, sizeof romapposstr, "(?-?)");
    return romapposstr;
  }
  const _RO_MAPTBL_DATA& r = romaptbl[row];
  const MapUnits m = RoMapUnits(r.type, p[0], p[2]);
  // Grid cells count from the row's offset, not from the map origin: u 40 with offx 8 is looked up
  // as 32.
  RoMapGridText(romapposstr, static_cast<s16>(m.u - r.offx), static_cast<s16>(m.v - r.offy));
  return romapposstr;
}

void OpenMap(int mode) {
  VmActor* a = player();
  if (!pGlobalNowZone || !a || !g_pRoWndMapMain) return;
  const float* p = a->GetPos();
  // Modes 1 and 3 start on the event marks (page 1), the others on the members (page 2); in mode 0
  // SetKind then moves on if that page is empty.
  const int kind = (mode == 1 || mode == 3) ? 1 : 2;
  g_pRoWndMapMain->Open(static_cast<int>(pGlobalNowZone->ZoneNo), CheckFloorNumber(p[0], p[1], p[2]), mode, kind, 0);
}

void OpenMap2(int mode, int zone, int floor) {
  // This precedes the choice of page, so a zone below 10 opens on page 2 even if the script asked
  // for mode 1.
  if (zone < 10) mode = 2;
  const int kind = (mode == 1 || mode == 3) ? 1 : 2;
  if (floor < 0) floor = CheckFloorNumber(0.0f, 0.0f, 0.0f);
  if (g_pRoWndMapMain) g_pRoWndMapMain->Open(zone, floor, mode, kind, 1);
}

void MapGroupCallBack(short zone, short floor, unsigned int uniqueNo, float x, float y, float z) {
  // Runs before the early returns, so that an answer which is then rejected still ends the loading
  // line.
  helpLoading(false, kGroupLoading);
  GC_ZONE* zc = pGlobalNowZone;
  if (!zc || !g_pRoWndMapMain) return;
  // The player is already drawn as the arrow and gets no member mark.
  if (uniqueNo == zc->UniqueNo) return;
  // The step through u16 stops sign extension: a zone passed as 0x8001 would otherwise become
  // 0xFFFF8001 and not match the low 16 bits of ZoneNo.
  if (static_cast<u32>(static_cast<u16>(zone)) != (zc->ZoneNo & 0xFFFF)) return;
  // The floor is worked out again from the position, which drops members who are in the zone but
  // on another storey.
  if (CheckFloorNumber(x, y, z) != floor) return;
  GC_GROUP_MEMBER* own = nullptr;
  GC_GROUP_MEMBER* m = memberOf(uniqueNo, &own);
  if (!m) return;
  const char same = (own && m->GAttr.PartyNo() == own->GAttr.PartyNo()) ? 1 : 0;
  const int row = GetMapIdx(zone, floor);
  if (row < 0) return;
  const MapUnits mu = RoMapUnits(romaptbl[row].type, x, z);
  char name[kMarkNameSize] = {};
  // One byte less than the buffer is copied, so the zero from the initialiser remains as
  // terminator.
  std::memcpy(name, m->sName, kMarkNameSize - 1);
  g_pRoWndMapMain->AddGroup(mu.u, mu.v, name, same);
}

void MapMenuCallBack(void*, char yes) {
  if (!yes) return;
  gcTrackingEndSet();
  // Cuts the extra items back to the arrow, which takes the target's icon off the map before the
  // list opens.
  if (g_pRoWndMapMain) g_pRoWndMapMain->SetPlayer(0);
  if (g_pRoWndTrack) g_pRoWndTrack->Open();
}

int MapCallBackInit() {
  return gcZoneRecvCallBack(GP_SERV_COMMAND_TRACKING_STATE, RoWndTrack::RecvListEnd) ? 1 : 0;
}

// ---- RoWndMapMain ---------------------------------------------------------------------------

RoWndMapMain::RoWndMapMain() : RoWndImage(nullptr, 0, 0, 0, 1.0f) {
  // The map owns these five objects and its destructor deletes them. Each is made only while its
  // global is null, so an existing one is kept.
  if (!g_pRoWndMapMenu) g_pRoWndMapMenu = new RoWndMapMenu;
  if (!g_pRoWndMapList) g_pRoWndMapList = new RoWndMapList;
  if (!g_pRoWndMap3) g_pRoWndMap3 = new RoWndMap3;
  if (!g_pRoWndTrack) g_pRoWndTrack = new RoWndTrack;
  if (!g_pRoWndTrackMenu) g_pRoWndTrackMenu = new RoWndTrackMenu;
}

RoWndMapMain::~RoWndMapMain() {
  // Has to come first: it saves the marks and destroys the companion windows by id while the
  // objects deleted below still exist.
  Close();
  delete g_pRoWndMapMenu;
  g_pRoWndMapMenu = nullptr;
  delete g_pRoWndMapList;
  g_pRoWndMapList = nullptr;
  delete g_pRoWndMap3;
  g_pRoWndMap3 = nullptr;
  delete g_pRoWndTrack;
  g_pRoWndTrack = nullptr;
  delete g_pRoWndTrackMenu;
  g_pRoWndTrackMenu = nullptr;
  releasePicture(m_res);
  if (g_pRoWndMapMain == this) g_pRoWndMapMain = nullptr;
}

float RoWndMapMain::dispScale() const { return dispK(); }

// Copies a stored mark into its drawable item; page 1, slot 3 is item 13. The item's text points
// at the name in m_data, so a rename shows without another call. The stat bits are left to the
// caller.
void RoWndMapMain::setMarkItem(int page, int slot) {
  _RO_WNDITEM& it = m_marker[page * kMarkSlots + slot];
  _RO_MARK_DATA& d = m_data.data[page][slot];
  it.icon = static_cast<char>(page == 0 ? 3 : 4);
  it.x = d.x;
  it.y = d.y;
  it.dx = 16;
  it.dy = 1;
  it.str = d.name;
  it.anmmax = 2;
}

// Replaces the user's stored zoom with one display pixel per design pixel, so it must follow
// LoadMap, which sets the stored one.
void RoWndMapMain::resetZoom() {
  m_scale = m_defscale = dispScale();
  m_tscale = m_scale;
  CalcLimit();
}

void RoWndMapMain::closeMainMenu() {
  if (g_pDuMenuWind && g_pDuMenuWind->m_pParentMCD)
    g_DuMenuMng.CloseDrawMenu(g_pDuMenuWind->m_pParentMCD, 1, 1, 0, 0);
}

void RoWndMapMain::destroyCompanions() {
  for (const char* id : kCompanions) g_DuMenuMng.DestroyDrawMenu(id);
}

void RoWndMapMain::Open(int zone, int floor, int mode, int kind, char event) {
  VmActor* a = player();
  // A set m_res means a map picture is still loaded; the call is then ignored rather than
  // replacing it.
  if (kind < 0 || kind > 3 || m_res || !ScenarioData.RdyFlag || !a) return;
  if (a->IsOnLift()) {
    if (g_pMsgZurData) g_pMsgZurData->AddErrMsg(kMapErrLift);
    return;
  }
  int row = GetMapIdx(zone, floor);
  // A storey without a row of its own borrows the picture of floor 0. m_floor keeps the requested
  // number, so its marks still have their own file.
  if (row < 0) row = GetMapIdx(zone, 0);
  if (row < 0) {
    if (g_pMsgZurData) g_pMsgZurData->AddErrMsg(kMapErrNoMap);
    return;
  }
  m_mapno = row;
  m_zone = static_cast<s16>(zone);
  m_floor = static_cast<s16>(floor);
  m_kind = kind;
  m_event = event;
  m_mode = mode;
  // The object is reused from one opening to the next, so leftovers of the last map are cleared
  // here.
  m_modify = 0;
  m_have = 0;
  m_item = nullptr;
  m_itemmax = 0;
  m_extitem = nullptr;
  m_extitemmax = 0;
  const _RO_MAPTBL_DATA& r = romaptbl[row];
  switch (mode) {
    case 0:
      Load(zone, floor);
      // Bit 0 means that ownership is not tracked for this map: it is shown as owned, at the
      // default zoom and without the map menu.
      if (r.bit == 0) {
        LoadMap(row, zone, 1);
        resetZoom();
        closeMainMenu();
        g_DuMenuMng.CreateDrawMenu(kFrameId, 1, 0);
      } else {
        m_have = RoEventFlag(kMapOwnFlagBase + r.bit) ? 1 : 0;
        LoadMap(row, zone, m_have);
        // The order counts. Load empties the member slots, so it runs earlier, and SetKind needs
        // m_have and the member counts to pick a page. With kind 2 and no members it passes 2 and
        // 3 and lands on 0 if the map is owned, else on 1.
        ActorGroup();
        SetKind(0);
        SetPlayer(1);
        closeMainMenu();
        g_DuMenuMng.CreateDrawMenu(kFrameId, 1, 0);
        g_DuMenuMng.CreateDrawMenu(kMenuId, 1, 0);
      }
      break;
    case 1:
      Load(zone, floor);
      LoadMap(row, zone, 1);
      g_DuMenuMng.CreateDrawMenu(kFrameId, 1, 0);
      if (r.bit != 0)
        g_DuMenuMng.CreateDrawMenu(kListId, 1, 0);
      else
        resetZoom();
      if (g_pRoWndMapList && g_pRoWndMapList->m_pParentMCD && isOpen(kListId))
        g_pRoWndMapList->m_pParentMCD->m_MenuProperty |= 1u;
      break;
    case 2:
      Load(zone, floor);
      LoadMap(row, zone, 1);
      resetZoom();
      g_DuMenuMng.CreateDrawMenu(kFrameId, 1, 0);
      break;
    default:
      // Mode 3 loads marks alone. m_res stays null, so a script can add a mark and Close can save
      // it with no window on screen.
      Load(zone, floor);
      break;
  }
  if (isOpen(kFrameId)) {
    SetPosAuto(m_rx, m_ry);
    if (m_pParentMCD) {
      // The reopening callback is set only when there is a main menu window to return to.
      if (mode == 0 && g_pDuMenuWind && g_pDuMenuWind->m_pParentMCD) {
        m_pParentMCD->m_func = ReopenCB;
        m_pParentMCD->m_closeCallbackParam = nullptr;
      }
      if (mode == 1) m_pParentMCD->m_EnableSeOk = 0;
    }
  }
}

void RoWndMapMain::LoadMap(int row, int zone, char have) {
  if (row < 0 || row >= kRoMapTblRows) return;
  const _RO_MAPTBL_DATA& r = romaptbl[row];
  releasePicture(m_res);
  QeMenuShapeFile* file = nullptr;
  // The row's offset goes into exactly one of two pairs: m_idiffx and m_idiffy with the
  // placeholder, m_diffx and m_diffy with the map's own picture. The other pair is zeroed, because
  // the last map may have filled it.
  if (!have) {
    if (g_pMsgZurData) {
      char line[128];
      const char* fmt = VmStrGet(kMapUnownedPage, kMapUnownedText);
      const char* name = RoGetZoneName(zone, 1);
      // The format comes from the string table and must take exactly one string; a plain one
      // stands in when the entry is missing.
      std::snprintf(line, sizeof line, fmt ? fmt : "%s", name ? name : "");
      g_pMsgZurData->AddSystemString(line);
    }
    file = RoLoadShape(kMapUnowned, &m_res);
    m_diffx = 0.0f;
    m_diffy = 0.0f;
    m_idiffx = r.offx;
    m_idiffy = r.offy;
  } else {
    file = RoLoadShape(kMapPictureBase + r.file, &m_res);
    m_diffx = r.offx;
    m_diffy = r.offy;
    m_idiffx = 0;
    m_idiffy = 0;
  }
  if (!file) return;
  m_map[0] = static_cast<CShape*>((*file)[0u]);
  m_image = m_map;
  m_imagemax = 1;
  m_filter = nullptr;
  m_filtermax = 0;
  m_stat |= kInput | kZoomKeys;
  m_reverse = 1;
  // The setting is in thousandths of the design scale, which makes it independent of the display.
  // At 1024 pixels wide k is 2, so a setting of 1500 gives a scale of 3, within the limits 2 and
  // 8.
  const float k = dispScale();
  m_minscale = k;
  m_maxscale = 4.0f * k;
  m_scale = m_defscale = static_cast<float>(GetConfig(NU_CONFIG_MAPSCALE)) * 0.001f * k;
  m_tscale = m_scale;
  CalcLimit();
  for (int i = 0; i < kMapIconCount; ++i) m_icon[i] = menuShape(2, romapiconidx[i]);
  // The member array hides the base class pointer of the same name, so the base has to be named to
  // receive it.
  RoWndImage::m_icon = m_icon;
  m_iconmax = kMapIconCount;
  m_cur = 0;
  if (const char* name = RoGetZoneName(zone, 1); name && *name) {
    m_help = const_cast<char*>(name);
    m_title = nullptr;
  }
}

void RoWndMapMain::Close() {
  // Calling Close again does no harm to the marks: they are written only if m_modify is set, and
  // SaveMarker clears it.
  SaveMarker();
  // A mark stored without a map (mode 3) has no zoom: the setting stays as it is.
  const float k = dispScale();
  // Reverses the sum in LoadMap: a scale of 3 with k 2 is stored as 1500.
  if (k > 0.0f && m_mode != 3) SetConfig(NU_CONFIG_MAPSCALE, static_cast<int>(1000.0f * m_scale / k));
  destroyCompanions();
  if (isOpen(kFrameId)) CloseImageSet();
}

void RoWndMapMain::CloseImage() {
  if (m_pParentMCD) g_DuMenuMng.DestroyDrawMenu(m_pParentMCD, 1);
}

void RoWndMapMain::ReopenCB(short, void*) {
  if (g_pDuMenuWind && g_pDuMenuWind->m_pParentMCD) g_DuMenuMng.OpenDrawMenu(g_pDuMenuWind->m_pParentMCD);
}

// With on set, places the arrow from the controlled actor and adds the tracked target if tracking
// runs. With 0 it leaves the arrow as it was and drops the target from the list.
void RoWndMapMain::SetPlayer(char on) {
  if (on) {
    _RO_WNDITEM& arrow = m_player[0];
    arrow.stat = static_cast<char>(0x9F);
    arrow.icon = 2;
    VmActor* a = player();
    const _RO_MAPTBL_DATA* r = Row();
    MapUnits mu{0, 0};
    if (a) {
      arrow.dir = a->GetDir()[1];
      if (r) mu = RoMapUnits(r->type, a->GetPos()[0], a->GetPos()[2]);
    }
    arrow.x = mu.u;
    arrow.y = mu.v;
    m_rx = mu.u;
    m_ry = mu.v;
    // The view origin is the player's position less the cursor point: u 50 with m_cx 200 gives
    // -150.
    m_zx = static_cast<float>(m_rx - m_cx);
    m_zy = static_cast<float>(m_ry - m_cy);
    m_extitem = m_player;
    m_extitemmax = 1;
    const GC_TRACKING_NOW* t = gcTrackingPosGet();
    // The target is the second extra item, so a count of 1 hides it and 2 shows both. It is
    // converted with the same row type as the arrow, which keeps the two comparable.
    if (t && t->State == GP_TRACKING_POS_STATE_START && r) {
      _RO_WNDITEM& target = m_player[1];
      target.stat = static_cast<char>(0x99);
      target.icon = 11;
      target.alpha = 0x80;
      const MapUnits tu = RoMapUnits(r->type, t->x, t->z);
      target.x = tu.u;
      target.y = tu.v;
      m_extitemmax = 2;
    }
    return;
  }
  m_extitem = m_player;
  m_extitemmax = 1;
}

// Fills the member pages from actors already present on the client, without a server request. Each
// one goes through MapGroupCallBack, so the zone, floor and party rules are the same as for an
// answer from the server.
void RoWndMapMain::ActorGroup() {
  GC_ZONE* z = pGlobalNowZone;
  if (!z) return;
  ClearGroup();
  VmActor* a = player();
  if (!a) return;
  const float* p = a->GetPos();
  const int floor = CheckFloorNumber(p[0], p[1], p[2]);
  // The members are gathered first: the callback walks the group table itself.
  struct Pos {
    u32 unique;
    float x, y, z;
  } found[kGcGroupMemberNum * 3];
  int n = 0;
  gcGroupLookStart(2);
  for (GC_GROUP_MEMBER* m = gcGroupLookNext(); m && n < static_cast<int>(sizeof found / sizeof found[0]);
       m = gcGroupLookNext()) {
    // Members without a live actor here have no position to read and are passed over; LoadGroup
    // can still bring them in.
    if (m->ActIndex >= kActerBuffNum) continue;
    VmAtelBuff* b = ActerBuffPtr[m->ActIndex];
    if (!b || !b->actp) continue;
    found[n++] = {m->UniequeNo, b->pos[0], b->pos[1], b->pos[2]};
  }
  for (int i = 0; i < n; ++i)
    MapGroupCallBack(static_cast<short>(z->ZoneNo), static_cast<short>(floor), found[i].unique, found[i].x,
                     found[i].y, found[i].z);
}

void RoWndMapMain::LoadGroup() {
  // One request per filling of the pages: m_call blocks repeats until ClearGroup resets it.
  if (m_call) return;
  helpLoading(true, kGroupLoading);
  gcMapGroup(static_cast<u32>(m_zone), m_floor, MapGroupCallBack);
  m_call = 1;
}

void RoWndMapMain::ClearGroup() {
  // Both copies are cleared: the stat in m_data is what AddGroup reads to find a free slot, the
  // one in m_marker is what gets drawn.
  for (int i = kMemberFirst; i <= kMemberLast; ++i) {
    m_marker[i].stat = 0;
    m_data.data[i / kMarkSlots][i % kMarkSlots].stat = 0;
  }
  m_ptycnt = 0;
  m_grpcnt = 0;
  m_call = 0;
}

void RoWndMapMain::AddGroup(short u, short v, const char* name, char sameParty) {
  if (!name) return;
  int start = kMemberFirst;
  if (!sameParty) {
    const _RO_PARTY_INFO* info = RoPartyListBase::GetPartyInfo();
    // Other parties start behind the places of the player's own party, which needs one less than
    // its size because the player is not listed. A party of 6 gives 20 + 6 - 1 = 25, the same as
    // without party data; a size of 0 would give 19 and is raised to 20.
    start = info ? kMemberFirst + info->Members[0] - 1 : 25;
    if (start < kMemberFirst) start = kMemberFirst;
  }
  for (int i = start; i <= kMemberLast; ++i) {
    _RO_MARK_DATA& d = m_data.data[i / kMarkSlots][i % kMarkSlots];
    if (d.stat == 1) {
      // A member already listed keeps the first position, so a server answer adds to what
      // ActorGroup found instead of doubling it. If no slot is free the loop runs out and the
      // member is not shown.
      if (std::strncmp(d.name, name, kMarkNameSize) == 0) return;
      continue;
    }
    std::memset(d.name, 0, sizeof d.name);
    std::strncpy(d.name, name, kMarkNameSize - 1);
    d.x = u;
    d.y = v;
    d.stat = 1;
    _RO_WNDITEM& it = m_marker[i];
    it.stat = static_cast<char>(it.stat | 0x88);
    if (sameParty) {
      it.icon = 5;
      ++m_ptycnt;
    } else {
      it.icon = 6;
      ++m_grpcnt;
    }
    it.x = u;
    it.y = v;
    it.dx = 16;
    it.dy = 1;
    it.str = d.name;
    it.anmmax = 2;
    // While a member page is on show, choosing it again makes the new item visible at once.
    if (m_kind == 2 || m_kind == 3) SetKind(0);
    return;
  }
}

void RoWndMapMain::SetKind(int step) {
  // Each step moves one page; four steps always reach page 1, which is always usable.
  for (int guard = 0; guard < 8; ++guard) {
    // A step of 0 checks the current page again and moves only if it is unusable. Page 3 needs at
    // least 11 members in all. From page 1, a step of 1 without members passes 2 and 3 and ends on
    // 0 if the map is owned, else back on 1.
    m_kind += step;
    if (m_kind < 0) m_kind = 3;
    if (m_kind >= 4) m_kind = 0;
    const int members = m_ptycnt + m_grpcnt;
    bool usable = true;
    switch (m_kind) {
      case 0: usable = m_have != 0; break;
      case 2: usable = members != 0; break;
      case 3: usable = members >= 11; break;
      default: break;
    }
    if (usable) break;
    // Brings the step to one page in the same direction; 0 becomes 1, without which the loop would
    // test the same page again.
    step = step < 0 ? -1 : 1;
  }
  for (_RO_WNDITEM& it : m_marker) it.stat = static_cast<char>(it.stat & ~_RO_WNDITEM::kShown);
  HideItem(0);
  for (int i = 0; i < kMarkSlots; ++i) {
    _RO_WNDITEM& it = m_marker[m_kind * kMarkSlots + i];
    // Bit 0x80 marks a slot in use, so empty slots of the chosen page stay hidden.
    if (it.stat & static_cast<char>(0x80)) it.stat = static_cast<char>(it.stat | _RO_WNDITEM::kShown);
  }
}

// Takes items off the screen but leaves their in-use bit, so SetKind can bring them back.
void RoWndMapMain::HideItem(char clearAlpha) {
  for (_RO_WNDITEM& it : m_marker) {
    it.stat = static_cast<char>(it.stat & ~_RO_WNDITEM::kShown);
    if (clearAlpha) it.alpha = 0;
  }
}

// ---- hooks ----------------------------------------------------------------------------------

void RoWndMapMain::OnInitialUpdatePrimitive() {
  if (!m_event) clearExclusion4(this);
  RoWndImage::OnInitialUpdatePrimitive();
  if (g_pRoWndTrack) g_pRoWndTrack->m_opened = 0;
  // Paired with the reset in OnDestroyPrimitive; both must stay for the setting to end with the
  // map.
  g_DuMenuMng.m_isAllwayMenuHide = 1;
}

void RoWndMapMain::OnDestroyPrimitive() {
  ClearGroup();
  HideItem(1);
  ForgetLists();
  destroyCompanions();
  releasePicture(m_res);
  // The answer to a group request may still be outstanding when the window goes, so the loading
  // line is ended here too.
  helpLoading(false, kGroupLoading);
  RoWndImage::OnDestroyPrimitive();
  g_DuMenuMng.m_isAllwayMenuHide = 0;
}

void RoWndMapMain::OnRecvRequest(unsigned int req) {
  if (req & (0x20u | 0x800u)) Close();
}

void RoWndMapMain::OnDrawCalc(char isActive) {
  // A mouse click is passed on as key 5, so it places a mark or ends the range choice just as the
  // key does.
  if (GetKey(0x3E, KEY_MOUSEOK, JUSTUP, -1)) OnKeyDown(5, 0);
  RoWndImage::OnDrawCalc(isActive);
}

void RoWndMapMain::OnDrawPrimitive() {
  RoWndImage::OnDrawPrimitive();
  const _RO_MAPTBL_DATA* r = Row();
  // The text hangs under the title window, so nothing is drawn without one. It uses the arrow's
  // position as SetPlayer last stored it.
  if (!r || !m_extitem || !g_pDuTitle || !g_pDuTitle->IsDrawWindow() || !g_pDuTitle->m_pParentMCD) return;
  char text[16];
  RoMapGridText(text, static_cast<s16>(m_player[0].x - r->offx), static_cast<s16>(m_player[0].y - r->offy));
  DURECT t;
  g_pDuTitle->m_pParentMCD->GetWindowLocate(t);
  RoDrawString(static_cast<short>(t.left), static_cast<short>(t.bottom + 3), text, 0x80808080u);
}

void RoWndMapMain::OnActive(unsigned char active) {
  // Losing the focus while a mark is being placed cancels the placement without storing anything.
  if (!active && m_cur == 1) DisableMarkEdit(0);
}

void RoWndMapMain::OnKeyDown(short key, short) {
  if (m_stat & kClosing) return;
  // m_cur is the input state: 1 while a mark is being placed, 7 while the tracking range is
  // chosen, otherwise plain viewing. Key 5 confirms and key 6 cancels, or closes the map when
  // nothing is in progress.
  switch (m_cur) {
    case 1:
      if (key == 5) DisableMarkEdit(1);
      if (key == 6) DisableMarkEdit(0);
      break;
    case 7:
      if (key == 5) RoTrackEndRange(1);
      if (key == 6) RoTrackEndRange(0);
      break;
    default:
      if (key == 6) CloseImageSet();
      break;
  }
}

// ---- marks ----------------------------------------------------------------------------------

void RoWndMapMain::Load(int zone, int floor) {
  GC_ZONE* z = pGlobalNowZone;
  if (!z) return;
  char name[32];
  u8 bytes[kMarkFileSize];
  bool ok = false;
  if (g_vmFileManager) {
    RoMarkFileName(name, zone, floor);
    int got = g_vmFileManager->readUserFileNow(name, reinterpret_cast<char*>(bytes), kMarkFileSize, 0, 0);
    // The older name, which includes the character's unique number, is tried only if the first
    // read fails. A file that is read but too short does not lead here; it ends in InitMarker.
    if (got < 0) {
      RoMarkFileOldName(name, zone, floor, z->UniqueNo);
      got = g_vmFileManager->readUserFileNow(name, reinterpret_cast<char*>(bytes), kMarkFileSize, 0, 0);
    }
    ok = got >= kMarkFileSize && RoMarkFileRead(bytes, kMarkFileSize, m_data);
  }
  if (!ok) {
    InitMarker();
    QeHostNote("map marks of %d/%d: none read\n", zone, floor);
  } else {
    // Must precede any use of the names as strings, since the file's bytes need not hold a
    // terminator.
    CheckMarker();
    int used[2] = {0, 0};
    for (int page = 0; page < 2; ++page) {
      for (int slot = 0; slot < kMarkSlots; ++slot) {
        const bool on = m_data.data[page][slot].stat == 1;
        // The file's 1 for a used slot becomes bit 0x80 in the drawable item, the one SetKind
        // looks for.
        m_marker[page * kMarkSlots + slot].stat = on ? static_cast<char>(0x80) : 0;
        used[page] += on ? 1 : 0;
        setMarkItem(page, slot);
      }
    }
    QeHostNote("map marks of %d/%d: %d user, %d event from %s\n", zone, floor, used[0], used[1], name);
  }
  ClearGroup();
}

void RoWndMapMain::InitMarker() {
  m_data.magic = kMarkMagic;
  const bool debug = RoIsDebug(kMapDebugMarks) != 0;
  for (int page = 0; page < 2; ++page) {
    for (int slot = 0; slot < kMarkSlots; ++slot) {
      _RO_MARK_DATA& d = m_data.data[page][slot];
      d = _RO_MARK_DATA{};
      m_marker[page * kMarkSlots + slot].stat = 0;
      if (debug) {
        d.stat = 1;
        // The last byte stays zero from the reset above, so the test name is terminated.
        std::memset(d.name, 'x', kMarkNameSize - 1);
        d.x = static_cast<s16>(qe::rand() % 256 - 128);
        d.y = static_cast<s16>(qe::rand() % 256 - 128);
        m_marker[page * kMarkSlots + slot].stat = static_cast<char>(0x80);
      }
      setMarkItem(page, slot);
    }
  }
  // The test marks count as a change, so closing the map writes them to the file.
  if (debug) m_modify = 1;
}

char RoWndMapMain::CheckMarker() {
  for (int page = 0; page < 2; ++page) {
    for (_RO_MARK_DATA& d : m_data.data[page]) {
      if (!std::memchr(d.name, 0, kMarkNameSize)) d.name[kMarkNameSize - 1] = '\0';
    }
  }
  return 1;
}

void RoWndMapMain::SaveMarker() {
  GC_ZONE* z = pGlobalNowZone;
  if (m_modify && z && g_vmFileManager && m_mapno >= 0) {
    u8 bytes[kMarkFileSize];
    RoMarkFileWrite(m_data, bytes);
    // Takes the checksum just written, low byte first, and sets the upper 32 bits to ones: bytes
    // 78 56 34 12 give 0xFFFFFFFF12345678.
    m_data.crc = static_cast<u64>(bytes[8]) | static_cast<u64>(bytes[9]) << 8 | static_cast<u64>(bytes[10]) << 16 |
                 static_cast<u64>(bytes[11]) << 24 | 0xFFFFFFFF00000000ull;
    char name[32];
    RoMarkFileOldName(name, m_zone, m_floor, z->UniqueNo);
    // Marks read under the older name move over with the first changed save: that file goes, and
    // the new name is written.
    g_vmFileManager->removeUserFileNow(name, 0);
    RoMarkFileName(name, m_zone, m_floor);
    g_vmFileManager->writeUserFileNow(name, reinterpret_cast<char*>(bytes), kMarkFileSize, VM_WRITEMODE_TRUNCATE, 0);
    QeHostNote("map marks of %d/%d: written to %s\n", m_zone, m_floor, name);
  }
  m_modify = 0;
}

void RoWndMapMain::AddMark(int page, int slot, short x, short y) {
  // Only the two saved pages are accepted; member slots are filled through AddGroup.
  if (page < 0 || page > 1 || slot < 0 || slot >= kMarkSlots) return;
  _RO_MARK_DATA& d = m_data.data[page][slot];
  d.x = x;
  d.y = y;
  d.stat = 1;
  _RO_WNDITEM& it = m_marker[page * kMarkSlots + slot];
  // Copies the position out of m_data, so the record must be filled first. The name is not
  // touched, and a mark that is placed again keeps it.
  setMarkItem(page, slot);
  it.stat = static_cast<char>(it.stat | 0x80);
  m_modify = 1;
  SetKind(0);
}

void RoWndMapMain::AddMark(int page, int slot, float x, float z) {
  // World coordinates can be converted only with the row's type, so without a current map the mark
  // is not added.
  const _RO_MAPTBL_DATA* r = Row();
  if (!r) return;
  const MapUnits mu = RoMapUnits(r->type, x, z);
  AddMark(page, slot, mu.u, mu.v);
}

void RoWndMapMain::ShowMark(int page, int slot) {
  if (page < 0 || page >= kMarkPages || slot < 0 || slot >= kMarkSlots) return;
  const _RO_WNDITEM& it = m_marker[page * kMarkSlots + slot];
  SetPosAuto(it.x, it.y);
}

void RoWndMapMain::RenameMark(int page, int slot, const char* name) {
  if (page < 0 || page > 1 || slot < 0 || slot >= kMarkSlots || !name) return;
  char* dst = m_data.data[page][slot].name;
  // The callers hand a 16-byte buffer; a shorter text stops at its terminator.
  std::memset(dst, 0, kMarkNameSize);
  for (int i = 0; i < kMarkNameSize - 1 && name[i]; ++i) dst[i] = name[i];
  m_modify = 1;
}

// Ends the placing of a mark. With commit, the point under the cursor becomes the user mark of the
// list's current slot, and naming starts at once.
void RoWndMapMain::DisableMarkEdit(char commit) {
  if (commit) QeSePlayClick();
  if (CDuMouse* mouse = DuGetMouse()) {
    mouse->m_isNoBeep = 0;
    mouse->m_isEnableMoveMode = 1;
  }
  m_stat = static_cast<s16>(m_stat & ~kCursorMode);
  if (commit && g_pRoWndMapList) {
    // Turns the cursor's screen point into map units, rounded by the added half: m_zx -50, m_cx
    // 200 and scale 2 give 50.5, cut to 50.
    int x = static_cast<int>(0.5f + m_zx + m_cx / m_scale);
    int y = static_cast<int>(0.5f + m_zy + m_cy / m_scale);
    const int w = m_icon[1] ? m_icon[1]->GetWidth() : 0;
    // Half the width of icon 1 in map units moves the point from the icon's corner to its middle;
    // the width serves both axes. A width of 16 at scale 2 adds 4.
    const int h = static_cast<int>(0.5f + 0.5f * static_cast<float>(w) / m_scale);
    x += h;
    y += h;
    AddMark(0, g_pRoWndMapList->m_cur, static_cast<short>(x), static_cast<short>(y));
    g_pRoWndMapList->EnableEdit();
  }
  // Reset before other windows are activated, so that an OnActive(0) arriving from that finds no
  // placement left to cancel.
  m_cur = 0;
  if (g_pRoWndMapList && g_pRoWndMapList->m_pParentMCD) g_DuMenuMng.ActiveDrawMenu(g_pRoWndMapList->m_pParentMCD, 0);
  if (g_pRoWndYesno && g_pRoWndYesno->IsDrawWindow() && g_pRoWndYesno->m_pParentMCD)
    g_DuMenuMng.ActiveDrawMenu(g_pRoWndYesno->m_pParentMCD, 0);
  const float k = dispK();
  // Puts the cursor point back to 200, 160 of the 512-wide layout, which is 400, 320 on a display
  // 1024 wide.
  m_cx = static_cast<s16>(200.0f * k);
  m_cy = static_cast<s16>(160.0f * k);
}

// ---- map menu -------------------------------------------------------------------------------

void RoWndMapMenu::OnInitialUpdatePrimitive() {
  const bool job = status_data.mjob_no == kTrackJobA || status_data.mjob_no == kTrackJobB ||
                   status_data.sjob_no == kTrackJobA || status_data.sjob_no == kTrackJobB;
  // Button 2 stays usable if either the main or the support job is a tracking job, or with a GM
  // level above zero. Until the status data has arrived it is disabled for everyone.
  if (m_pParentMCD && (!status_data.RdyFlag || (!job && gcConfGmLevelGet() == 0)))
    m_pParentMCD->SetButtonStatus(DU_MENUCTRL_DISABLE, 2);
}

void RoWndMapMenu::OnKeyDown(short key, short button) {
  if (key == 6) {
    g_DuMenuMng.DestroyDrawMenu(kMenuId);
    if (g_pRoWndMapMain) g_pRoWndMapMain->Close();
    return;
  }
  if (key != 5) return;
  if (button == 1) {
    // The server is asked only when a member page is showing, since the mark pages have no use for
    // the answer.
    if (g_pRoWndMapMain && (g_pRoWndMapMain->m_kind == 2 || g_pRoWndMapMain->m_kind == 3))
      g_pRoWndMapMain->LoadGroup();
    g_DuMenuMng.CreateDrawMenu(kListId, 1, 0);
  } else if (button == 2) {
    const GC_TRACKING_NOW* t = gcTrackingPosGet();
    // If tracking is already running the player is asked first, and MapMenuCallBack opens the list
    // after a yes; otherwise the list opens directly.
    if (t && t->State == GP_TRACKING_POS_STATE_START && g_pRoWndYesno) {
      g_pRoWndYesno->Open(MapMenuCallBack, nullptr, VmStrGet(14, 69), 0, nullptr, 1);
    } else if (g_pRoWndTrack) {
      g_pRoWndTrack->Open();
    }
  }
}
