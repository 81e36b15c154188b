/*
 * Shows the conquest map: a picture with marks for nations, regions and zones, and three small
 * panels for a region's standing, the nations' ranking and the points. ReqConquest asks for the
 * data; ConquestCB copies the answer into g_net, which the windows read, and sets the icons in
 * rocq_tbl. RoWndConquestMain fills that table, makes the panel objects and, from the item under
 * the cursor, opens and ends the panels in OnDrawCalc. Table rows run nations, regions, zones, and
 * rocq_extra gives each row's region, zone and text number.
 */
#include "main/windows/map/conquest.h"

#include <cstdio>
#include <cstring>

#include "main/core/app.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/nt_time.h"
#include "main/render/db.h"
#include "main/render/menu_shape.h"
#include "main/text/kvcode.h"
#include "main/text/msg_zur.h"
#include "main/text/strings.h"
#include "main/ui/du_help.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/du_mouse.h"
#include "main/ui/keys.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ro_common.h"
#include "main/ui/ro_debug.h"
#include "main/windows/item/menu_wind.h"
#include "main/windows/map/map_windows.h"
#include "main/windows/social/social_menu.h"

// read is 0 from a request until its answer. data may be used for standings only while read is set
// and isCalcing is 0, which RoConquestUsable tests.
_RO_CONQUEST_DATA g_net;

// Extras steps over these zones when it numbers the rows, and Open refuses them.
const s16 rocq_notbl[kRoCqNoZones] = {223, 224, 225, 220, 221, 227, 228, 183, 131, 134, 135, 185, 186, 187, 188, 226};
// Indexed by the icon number kept in rocq_tbl; the value is a shape number in resource 2. Icon 4,
// for example, is shape 110.
const s16 rocquesticonidx[kRoCqIcons] = {63, 63, 307, 113, 110, 111, 112, 114, 115, 113, 118, 117, 116, 114, 115, 180, 179, 178};
// Indexed by the level Compute puts into m_point for other regions: 0 to 3 from the status bits, 4
// when status has 0x80.
const s16 rocquestgrowidx[5] = {81, 80, 78, 77, 79};
// Entries 0 to 2 are the three ranked nations, 3 is the fourth side and 4 is used when a region
// has no controller.
const s16 rocquestcountryidx[5] = {73, 75, 74, 94, 93};

namespace {

constexpr const char* kFrameId = "menu    cnqframe";
constexpr const char* kDataId = "menu    conquer1";
constexpr const char* kPowId = "menu    conq6sta";
constexpr const char* kPointId = "menu    conq3pts";
constexpr int kFlagShapes[3] = {74, 75, 76};
constexpr int kMonsterShape = 95, kAllianceShape = 119;
constexpr u32 kNeutral = 0x80808080u;
constexpr int kRegionTextPage = 20, kZoneTextPage = 22;
// Row of the first zone of each region's group (regions 1-21).
constexpr int kGroupFirst[kRoCqRegions] = {21, 25, 29, 34, 38, 46, 52, 57, 64, 69, 77,
                                           82, 87, 92, 96, 102, 108, 114, 119, 123, 130};

// Scale from a 512-wide layout to the display: a width of 640 gives 1.25.
float dispK() { return static_cast<float>(qedb.disp_width) / 512.0f; }

CShape* shapeOf(int file, int n) {
  QeMenuShapeFile* f = GetMenuRes(file);
  // Null while the resource is not there. drawShape passes over a null shape, so callers can chain
  // the two without a test.
  return f ? static_cast<CShape*>((*f)[static_cast<u32>(n)]) : nullptr;
}

void drawShape(CShape* s, int x, int y, u32 colour) {
  if (s) s->Draw(static_cast<short>(x), static_cast<short>(y), colour, 0, 0);
}

void setHelp(const char* text) {
  if (g_pDuHelp) g_pDuHelp->SetHelpString(text, 2);
}

void loading(bool on) {
  if (!g_pDuHelp) return;
  if (on) g_pDuHelp->m_helpMes.SetLoadMes(kRoCqLoading);
  else g_pDuHelp->m_helpMes.ResetLoadMes(kRoCqLoading);
}

bool isOpen(const char* id) { return g_DuMenuMng.IsDrawWindow(id) != 0; }

const _RO_CONQUEST_EXTRA& extra(int row) { return rocq_extra[row]; }
bool isZoneRow(int row) { return extra(row).zone >= 0; }

// The help text while there is nothing to show, or null with usable data.
const char* noDataHelp() {
  // read is tested first: while it is 0, data may still hold the previous answer, whose isCalcing
  // says nothing about the present one.
  if (!g_net.read) return VmStrGet(9, 6);
  if (g_net.data.isCalcing) return VmStrGet(9, 5);
  return nullptr;
}

void destroyPanels() {
  g_DuMenuMng.DestroyDrawMenu(kDataId);
  g_DuMenuMng.DestroyDrawMenu(kPowId);
  g_DuMenuMng.DestroyDrawMenu(kPointId);
}

// The refresh rule: ask again for another zone, or when the last answer is over two minutes old.
void refresh(int zone) {
  const u32 now = ntTimeNowGetSec();
  // Both times are widened to signed 64 bits before the subtraction, so a clock that went back
  // gives a negative age, not a huge unsigned one.
  const bool due = static_cast<s64>(now) - static_cast<s64>(g_net.time) > kRoCqRefreshSeconds;
  if (!due && zone == g_net.zone) return;
  // Nothing in g_net changes unless the request went out, so a refused one is tried again at the
  // next call.
  if (!ReqConquest(ConquestCB)) return;
  g_net.read = 0;
  g_net.zone = zone;
  loading(true);
  // The nations' marks keep their icons because these do not depend on the answer; regions and
  // zones show no data until ConquestCB sets them.
  for (int r = kRoCqNationRows; r < kRoCqRows; ++r) rocq_tbl[r].icon = kRoCqNoData;
}

// The value is built from received data and later picks one of kRoCqIcons shapes, so anything out
// of range becomes the no-data icon.
char iconOrNoData(int v) { return static_cast<char>(v >= 0 && v < kRoCqIcons ? v : kRoCqNoData); }

// ---- the table --------------------------------------------------------------------------
//
// The sample picture is 512 x 384: the four nations' capitals at fixed points, the 17 contested
// regions on a loose grid, each region's zones on a small ring around its mark. The zones of the
// contested regions are numbered from 100 upward, skipping the zones the map does not apply to.

constexpr int kGroupSize(int region) {
  // Region 1 has rows 21 to 24, so 25 - 21 = 4. The last region has no successor in the table and
  // ends at kRoCqRows.
  return (region < kRoCqRegions ? kGroupFirst[region] : kRoCqRows) - kGroupFirst[region - 1];
}

struct Pt {
  s16 x, y;
};
constexpr Pt kNationAt[4] = {{177, 162}, {330, 92}, {84, 292}, {430, 300}};

constexpr Pt regionAt(int region) {
  if (region == 5) return {177, 182};
  const int i = region - 6;  // 0-15
  // Region 11 has i = 5, column 1 of row 1: x = 60 + 120 + 40 = 220 and y = 48 + 88 = 136. Odd
  // rows are shifted right by 40.
  return {static_cast<s16>(60 + (i % 4) * 120 + (i / 4 % 2) * 40), static_cast<s16>(48 + (i / 4) * 88)};
}

constexpr bool notbl(int zone) {
  for (s16 z : rocq_notbl)
    if (z == zone) return true;
  return false;
}

// Built at compile time. A nation or region row r has region r + 1, zone -1 and text r. The zone
// rows follow in the order of kGroupFirst, and those of regions 1 to 4 get text -1, so fillLabels
// gives them no label.
struct Extras {
  _RO_CONQUEST_EXTRA e[kRoCqRows] = {};
  constexpr Extras() {
    for (int r = 0; r < kRoCqRegionRows; ++r) e[r] = {static_cast<s16>(r + 1), -1, static_cast<s16>(r)};
    int zone = 230;
    for (int region = 1; region <= 4; ++region)
      for (int k = 0; k < kGroupSize(region); ++k) e[kGroupFirst[region - 1] + k] = {static_cast<s16>(region), static_cast<s16>(zone++), -1};
    // A skipped zone uses up a number but no row. Row 68 gets zone 130; then 131 is stepped over,
    // and row 69, the first of region 10, gets zone 132 with text 32.
    zone = 100;
    for (int region = 5; region <= kRoCqRegions; ++region)
      for (int k = 0; k < kGroupSize(region); ++k) {
        while (notbl(zone)) ++zone;
        e[kGroupFirst[region - 1] + k] = {static_cast<s16>(region), static_cast<s16>(zone), static_cast<s16>(zone - 100)};
        ++zone;
      }
  }
};
constexpr Extras kExtras{};

_RO_WNDITEM makeRow(int r) {
  const _RO_CONQUEST_EXTRA& x = kExtras.e[r];
  _RO_WNDITEM it;
  // Rows 21 to 37 are the zones of regions 1 to 4; without kPlaced they are not marks of their own
  // on the map.
  it.stat = static_cast<char>(r >= 21 && r <= 37 ? 0 : _RO_WNDITEM::kPlaced);
  // Nation rows 0 to 2 get icons 4 to 6 and row 3 gets icon 2. helpByIcon turns these numbers back
  // into names, so both must change together.
  it.icon = static_cast<char>(r < kRoCqNationRows ? (r == 3 ? 2 : 4 + r) : 0);
  it.deficon = 0;
  // deficon marks the first zone of each group; ConquestCB gives that zone a different icon when a
  // nation holds the region.
  for (int f : kGroupFirst)
    if (f == r) it.deficon = 1;
  it.anmmax = static_cast<s16>(r < kRoCqNationRows || (r >= 21 && r <= 37) ? 0 : (x.zone < 0 ? 1 : 2));
  it.user = const_cast<_RO_CONQUEST_EXTRA*>(&rocq_extra[r]);
  if (r < kRoCqNationRows) {
    // Labels centred above the mark.
    it.x = kNationAt[r].x;
    it.y = kNationAt[r].y;
    it.dx = -41;
    it.dy = -17;
    it.anmcnt = 0;
    return it;
  }
  if (r < kRoCqRegionRows) {
    const Pt p = regionAt(r + 1);
    it.x = p.x;
    it.y = p.y;
    it.dx = 21;
    it.dy = -1;
    it.anmcnt = 0x0303;
    return it;
  }
  if (r <= 37) {
    const Pt p = kNationAt[x.region - 1];
    it.x = static_cast<s16>(p.x + 2);
    it.y = static_cast<s16>(p.y + 11);
    return it;
  }
  // A zone: on a ring of 18 picture pixels around its region's mark, labels outward.
  const Pt c = regionAt(x.region);
  const int k = r - kGroupFirst[x.region - 1], n = kGroupSize(x.region);
  static const s8 ringX[8] = {-15, 0, 15, 18, 15, 0, -15, -18}, ringY[8] = {-20, -22, -20, 0, 20, 22, 20, 0};
  static const s16 place[8] = {0x0202, 0x0000, 0x0303, 0x0303, 0x0303, 0x0101, 0x0202, 0x0202};
  // Spreads the zones over eight places, clockwise from the upper left. A group of six takes slots
  // 0, 1, 2, 4, 5 and 6; a group of four takes 0, 2, 4 and 6.
  const int slot = (k * 8 / (n > 8 ? 8 : n)) % 8;
  it.x = static_cast<s16>(c.x + ringX[slot]);
  it.y = static_cast<s16>(c.y + ringY[slot]);
  it.dx = -101;
  it.dy = -1;
  it.anmcnt = place[slot];
  return it;
}

}  // namespace

// An array cannot be initialised from another array, so the macros list the elements one by one.
// Their steps must cover rows 0 to 134 in order without a gap.
const _RO_CONQUEST_EXTRA rocq_extra[kRoCqRows] = {
#define R(i) kExtras.e[i]
#define R5(i) R(i), R(i + 1), R(i + 2), R(i + 3), R(i + 4)
#define R25(i) R5(i), R5(i + 5), R5(i + 10), R5(i + 15), R5(i + 20)
    R25(0), R25(25), R25(50), R25(75), R25(100), R5(125), R5(130),
#undef R25
#undef R5
#undef R
};
static_assert(sizeof rocq_extra / sizeof rocq_extra[0] == kRoCqRows);

_RO_WNDITEM rocq_tbl[kRoCqRows] = {};

bool RoConquestUsable() { return g_net.read && g_net.data.isCalcing == 0; }

char ConquestCB(CONQUESTDATA* data) {
  if (!data) return 0;
  g_net.data = *data;
  g_net.time = ntTimeNowGetSec();
  g_net.read = 1;
  setHelp(nullptr);
  loading(false);
  // The copy is kept so that noDataHelp can tell this state, but the icons stay at no data as
  // refresh left them.
  if (g_net.data.isCalcing) return 0;
  for (int r = kRoCqNationRows; r < kRoCqRegionRows; ++r) {
    const int n = r + 1;
    // local_infos is indexed by region number, which is row + 1. With a dictator of 2 the region
    // gets icon 5, its zones icon 11 and its first zone icon 16; with 0 they get 3, 9 and 9.
    const int d = g_net.data.local_infos[n].dictator;
    rocq_tbl[r].icon = iconOrNoData(d + 3);
    for (int z = kRoCqZoneFirst; z < kRoCqRows; ++z) {
      if (rocq_extra[z].region != n) continue;
      const bool own = d >= 1 && d <= 3 && rocq_tbl[z].deficon;
      rocq_tbl[z].icon = iconOrNoData(own ? d + 14 : d + 9);
    }
  }
  return 1;
}

// ---- RoWndConquestMain --------------------------------------------------------------------

// The labels from the string pages (null where a page has no text).
static void fillLabels() {
  for (int r = 0; r < kRoCqRows; ++r) {
    const _RO_CONQUEST_EXTRA& x = rocq_extra[r];
    if (x.text < 0) continue;
    const char* s = VmStrGet(x.zone < 0 ? kRegionTextPage : kZoneTextPage, x.text);
    rocq_tbl[r].str = const_cast<char*>(s && *s ? s : nullptr);
  }
}

RoWndConquestMain::RoWndConquestMain() : RoWndImage(nullptr, 0, 0, 0, 1.0f) {
  // A zero time makes the last answer look old, so the first refresh sends a request whatever the
  // zone.
  g_net.time = 0;
  for (int r = 0; r < kRoCqRows; ++r) rocq_tbl[r] = makeRow(r);
  fillLabels();
  if (!g_pRoWndConquestData) g_pRoWndConquestData = new RoWndConquestData;
  if (!g_pRoWndConquestPow) g_pRoWndConquestPow = new RoWndConquestPow;
  if (!g_pRoWndConquestPoint) g_pRoWndConquestPoint = new RoWndConquestPoint;
}

RoWndConquestMain::~RoWndConquestMain() {
  Close();
  // The panels' menus are ended before their objects are deleted; a menu still being drawn would
  // otherwise call into a deleted object.
  destroyPanels();
  delete g_pRoWndConquestData;
  g_pRoWndConquestData = nullptr;
  delete g_pRoWndConquestPow;
  g_pRoWndConquestPow = nullptr;
  delete g_pRoWndConquestPoint;
  g_pRoWndConquestPoint = nullptr;
  if (m_res) m_res->Release();
  m_res = nullptr;
  if (g_pRoWndConquestMain == this) g_pRoWndConquestMain = nullptr;
}

void RoWndConquestMain::Open(int zone) {
  for (s16 z : rocq_notbl) {
    if (z == zone) {
      if (g_pMsgZurData) g_pMsgZurData->AddErr(kRoCqErrNoMap);
      return;
    }
  }
  // A held picture means the map is already open, so a second Open changes nothing.
  if (m_res) return;
  QeMenuShapeFile* file = RoLoadShape(kRoCqPicture, &m_res);
  if (!file) {
    // A failed load can still have set m_res, and leaving it set would make the next Open return
    // at once.
    if (m_res) m_res->Release();
    m_res = nullptr;
    return;
  }
  // The string pages are loaded after the windows are made, and again on a language change.
  fillLabels();
  m_map[0] = static_cast<CShape*>((*file)[0u]);
  m_image = m_map;
  m_imagemax = 1;
  for (int i = 0; i < kRoCqIcons; ++i) m_icon[i] = shapeOf(2, rocquesticonidx[i]);
  // The base class has a pointer with the same name as this class's array; without the
  // qualification the array itself would be named.
  RoWndImage::m_icon = m_icon;
  m_iconmax = kRoCqIcons;
  m_zone = rocq_tbl;
  m_item = rocq_tbl;
  m_itemmax = kRoCqRows;
  // Only nations and regions show at first. This must run before ForcusZone, which may bring up
  // one region's zones that this loop would hide again.
  for (int r = 0; r < kRoCqRows; ++r) {
    if (!isZoneRow(r) || rocq_extra[r].region == 0) rocq_tbl[r].stat = static_cast<char>(rocq_tbl[r].stat | _RO_WNDITEM::kShown);
    else rocq_tbl[r].stat = static_cast<char>(rocq_tbl[r].stat & ~_RO_WNDITEM::kShown);
  }
  // No region has this number, so the first region mark under the cursor counts as a change in
  // OnDrawCalc.
  m_area = -1;
  m_zoneno = zone;
  ForcusZone(zone);

  const float k = dispK();
  const float w = qedb.disp_width, h = qedb.disp_height;
  m_curdx = -8;
  m_curdy = -8;
  m_scale = m_tscale = m_defscale = 2.3f * k;
  // Equal limits fix the zoom at 2.3 times the display scale; only the debug branch below opens a
  // range.
  m_minscale = m_maxscale = m_scale;
  CalcLimit();
  m_stat |= kInput;
  m_reverse = 1;
  if (RoIsDebug(1)) {
    m_stat |= kZoomKeys;
    m_minscale = k;
    m_maxscale = 2.3f * k;
  }
  m_stat |= kMagnet | kCursorMode;
  m_actcurspeed = 15.0f;
  m_mincx = 40.0f * k;
  m_maxcx = w - 60.0f;
  m_mincy = 65.0f * k;
  m_maxcy = h - 180.0f;
  // OnDestroyPrimitive sets this back to 1 when the window ends.
  if (CDuMouse* mouse = DuGetMouse()) mouse->m_isEnableMoveMode = 0;
  m_help = nullptr;
  m_title = const_cast<char*>(VmStrGet(13, 1));

  // These two menus are closed, not destroyed. ReopenCB, set as the frame's m_func below, opens
  // them again if they still have their m_pParentMCD.
  if (g_pDuMenuWind && g_pDuMenuWind->m_pParentMCD) g_DuMenuMng.CloseDrawMenu(g_pDuMenuWind->m_pParentMCD, 1, 1, 0, 0);
  if (g_pDuSocial && g_pDuSocial->m_pParentMCD) g_DuMenuMng.CloseDrawMenu(g_pDuSocial->m_pParentMCD, 1, 1, 0, 0);
  g_DuMenuMng.CreateDrawMenu(kFrameId, 1, 0);
  // The frame can be missing or can lack this object as its instance. Without m_pParentMCD, Close
  // has no window to end and only gives the picture back.
  if (!isOpen(kFrameId) || !m_pParentMCD) {
    Close();
    return;
  }
  SetAnimeCursor(GetMenuRes(10));
  SetPosAuto(m_rx, m_ry);
  m_pParentMCD->m_func = ReopenCB;
  m_pParentMCD->m_closeCallbackParam = nullptr;
  g_DuMenuMng.CreateDrawMenu(kPointId, 1, 0);
  setHelp(nullptr);
}

void RoWndConquestMain::Close() {
  // With a window the picture is released in OnDestroyPrimitive, so it is not released here as
  // well.
  if (m_pParentMCD) g_DuMenuMng.DestroyDrawMenu(kFrameId);
  else if (m_res) {
    // Never opened: only the picture to give back.
    m_res->Release();
    m_res = nullptr;
  }
}

void RoWndConquestMain::CloseImage() { Close(); }

void RoWndConquestMain::ReopenCB(short, void*) {
  if (g_pDuMenuWind && g_pDuMenuWind->m_pParentMCD) g_DuMenuMng.OpenDrawMenu(g_pDuMenuWind->m_pParentMCD);
  if (g_pDuSocial && g_pDuSocial->m_pParentMCD) g_DuMenuMng.OpenDrawMenu(g_pDuSocial->m_pParentMCD);
}

void RoWndConquestMain::ShowZones(int region) {
  for (int r = kRoCqZoneFirst; r < kRoCqRows; ++r) {
    const int rg = rocq_extra[r].region;
    if (rg == region || rg == 0) rocq_tbl[r].stat = static_cast<char>(rocq_tbl[r].stat | _RO_WNDITEM::kShown);
    else rocq_tbl[r].stat = static_cast<char>(rocq_tbl[r].stat & ~_RO_WNDITEM::kShown);
  }
}

void RoWndConquestMain::ForcusZone(int zone) {
  refresh(zone);
  if (zone < 0) return;
  // A zone that is not in the table leaves m_exist at -1, and then no region counts as the one the
  // map was opened for.
  m_exist = -1;
  for (int r = kRoCqZoneFirst; r < kRoCqRows; ++r) {
    if (rocq_extra[r].zone == zone) {
      m_exist = rocq_extra[r].region;
      break;
    }
  }
  if (m_exist < 1 || m_exist > kRoCqRegions) return;
  for (int r = 0; r < kRoCqRegionRows; ++r) {
    if (rocq_extra[r].region != m_exist) continue;
    // Zone 100 is row 38 in region 5, so its zones are shown and m_rx, m_ry become that region's
    // mark at 177, 182. Regions 1 to 4 are left out because their zones are not placed.
    if (m_exist >= 5) ShowZones(m_exist);
    m_rx = rocq_tbl[r].x;
    m_ry = rocq_tbl[r].y;
    m_zx = static_cast<float>(m_rx - m_cx);
    m_zy = static_cast<float>(m_ry - m_cy);
    return;
  }
}

void RoWndConquestMain::OnZoneChange(char isExit, char) {
  if (isExit || !pGlobalNowZone) return;
  // Only the data is asked for again; m_zoneno and m_exist keep the values from Open.
  refresh(static_cast<int>(pGlobalNowZone->ZoneNo));
}

void RoWndConquestMain::OnInitialUpdatePrimitive() {
  if (m_pParentMCD) m_pParentMCD->m_EnableSeOk = 0;
  RoWndImage::OnInitialUpdatePrimitive();
}

void RoWndConquestMain::OnDestroyPrimitive() {
  m_stat = static_cast<s16>(m_stat & ~kCursorMode);
  if (CDuMouse* mouse = DuGetMouse()) mouse->m_isEnableMoveMode = 1;
  // The lists go before the picture is released, since m_map[0] is a shape out of that file.
  ForgetLists();
  destroyPanels();
  if (m_res) m_res->Release();
  m_res = nullptr;
  loading(false);
  RoWndImage::OnDestroyPrimitive();
}

void RoWndConquestMain::OnKeyDown(short key, short) {
  if (m_stat & kClosing) return;
  if (key != 6) return;
  CloseImageSet();
  destroyPanels();
}

void RoWndConquestMain::OnActive(unsigned char) {}

void RoWndConquestMain::helpByIcon(int icon) {
  // The nations' marks name their nation (icon 2: the fourth).
  if ((icon >= 4 && icon <= 6) || icon == 2) {
    char line[256] = {};
    // Icons 4 to 6 are texts 0 to 2 and icon 2 is text 3. Region marks use icon dictator + 3, so a
    // region held by a nation shows that nation's name.
    const char* name = VmStrGet(kRegionTextPage, icon == 2 ? 3 : icon - 4);
    if (VmStrSnprintfStr(line, sizeof line, 10, 8, 1, name ? name : "") <= 0) std::snprintf(line, sizeof line, "%s", name ? name : "");
    setHelp(line);
    return;
  }
  switch (icon) {
    case 7: setHelp(VmStrGet(9, 3)); break;
    case 3: setHelp(VmStrGet(9, 2)); break;
    case 9: setHelp(VmStrGet(9, 4)); break;
    default: setHelp(nullptr); break;
  }
}

void RoWndConquestMain::OnDrawCalc(char isActive) {
  // While closing, only the base class's step runs, so the panels ended by OnKeyDown are not made
  // again below.
  if (m_stat & kClosing) {
    RoWndImage::OnDrawCalc(isActive);
    return;
  }
  const char* wait = noDataHelp();
  const bool data = wait == nullptr;
  if (wait) setHelp(wait);
  _RO_WNDITEM* item = GetCurItem();
  // Open set m_item to rocq_tbl, so the distance from its start is the row number.
  const int row = item ? static_cast<int>(item - rocq_tbl) : -1;
  const bool onRow = row >= 0 && row < kRoCqRows;
  if (!item || !onRow) {
    m_area = -1;
    for (int r = kRoCqZoneFirst; r < kRoCqRows; ++r)
      rocq_tbl[r].stat = static_cast<char>(rocq_tbl[r].stat & ~(_RO_WNDITEM::kShown | _RO_WNDITEM::kBlink));
    g_DuMenuMng.DestroyDrawMenu(kDataId);
    if (data) g_DuMenuMng.CreateDrawMenu(kPowId, 1, 0);
    setHelp(nullptr);
  } else if (!isZoneRow(row)) {
    // A zone row reaches neither branch, so m_area, the shown zones and the panel stay as they are
    // while the cursor moves from a region's mark onto its zones.
    const int region = rocq_extra[row].region;
    if (region != m_area) {
      m_area = region;
      if (m_area > 4) ShowZones(m_area);
      for (int r = kRoCqZoneFirst; r < kRoCqRows; ++r) {
        _RO_WNDITEM& it = rocq_tbl[r];
        // Evaluated after ShowZones, because the test needs kShown for the new region. Only the
        // zone the map was opened for blinks, and only within its own region.
        const bool blink = m_area == m_exist && (it.stat & _RO_WNDITEM::kShown) && rocq_extra[r].zone == m_zoneno;
        it.stat = static_cast<char>(blink ? it.stat | _RO_WNDITEM::kBlink : it.stat & ~_RO_WNDITEM::kBlink);
      }
      helpByIcon(static_cast<signed char>(item->icon));
      g_DuMenuMng.DestroyDrawMenu(kPowId);
      // A detail panel still open from another region would show that region's standing.
      if (isOpen(kDataId) && g_pRoWndConquestData) {
        if (m_area >= 5 && data) g_pRoWndConquestData->Compute();
        else g_DuMenuMng.DestroyDrawMenu(kDataId);
      }
    }
    // Outside the change test, so the panel also opens when the data arrives while the cursor
    // already rests on a region.
    if (m_area >= 5 && data && !isOpen(kDataId) && g_pRoWndConquestData) g_pRoWndConquestData->Open();
  }
  if (data) g_DuMenuMng.CreateDrawMenu(kPointId, 1, 0);
  if (item && (GetKey(kKeyLevel, KEY_MAPSCALERESET, JUST, -1) ||
               (GetKey(kKeyLevel, KEY_MAPZOOMIN, KEY, -1) && GetKey(kKeyLevel, KEY_MAPZOOMOUT, KEY, -1)))) {
    // Puts the cursor back at 200, 160 of the 512-wide layout (250, 200 at a width of 640) and
    // brings the current item there.
    const float k = dispK();
    m_cx = static_cast<s16>(200.0f * k);
    m_cy = static_cast<s16>(160.0f * k);
    SetPosAuto(item->x, item->y);
  }
  RoWndImage::OnDrawCalc(isActive);
}

void RoWndConquestMain::DrawStr(short x, short y, char* str, unsigned long col) {
  if (str) mojishadow(x, y, str, static_cast<unsigned int>(col));
}
int RoWndConquestMain::GetStrWidth(char* str) { return str ? RoGetStringWidth16(str) : 0; }
int RoWndConquestMain::GetStrHeight() { return 16; }

// ---- RoWndConquestData --------------------------------------------------------------------

void RoWndConquestData::Compute() {
  RoWndConquestMain* map = g_pRoWndConquestMain;
  // m_point holds two kinds of value, told apart by m_place: shares from 0 to 1 in the region the
  // map was opened for, else levels 0 to 4 that index rocquestgrowidx.
  m_point[0] = m_point[1] = m_point[2] = -1.0f;
  m_ajin = 0.0f;
  const int area = map ? map->m_area : -1;
  // Regions outside 1-21 have no standing to show.
  if (area < 1 || area > kRoCqRegions) {
    m_place = 0;
    m_land = 4;
    m_death = 0;
    m_days = 0;
    m_point[0] = m_point[1] = m_point[2] = 0.0f;
    return;
  }
  const CONQUESTDATA& d = g_net.data;
  const CONQUEST_LOCALINFO& l = d.local_infos[area];
  const u8 rank = static_cast<u8>(l.rankPOINT), status = static_cast<u8>(l.status);
  if (area == map->m_exist) {
    // Without exactly one leader no row is highlighted.
    m_top = 4;
    int leaders = 0;
    for (int i = 0; i < 3; ++i) {
      // Two bits hold each nation's rank, the lowest pair being nation 0. A rank byte of 0x39
      // gives ranks 1, 2 and 3, so m_top becomes 0. With two nations at 1, m_top goes back to 4,
      // which matches no row.
      if (((rank >> (2 * i)) & 3) == 1) {
        ++leaders;
        m_top = static_cast<s8>(i);
      }
    }
    if (leaders > 1) m_top = 4;
    // Status bit 0x40 overrides the ranks and highlights the fourth row.
    if (status & 0x40) m_top = 3;
    // Summed as double, so large point counts cannot overflow an integer. Points of 300, 500 and
    // 200 with 1000 for the fourth side give shares of 0.15, 0.25, 0.1 and 0.5.
    const double total = static_cast<double>(d.own_info.point[0]) + d.own_info.point[1] + d.own_info.point[2] +
                         static_cast<double>(d.areapoint_ajin);
    auto share = [total](double v) -> float {
      if (!(total > 0.0)) return 0.0f;
      const double s = v / total;
      return static_cast<float>(s < 0.0 ? 0.0 : s > 1.0 ? 1.0 : s);
    };
    for (int i = 0; i < 3; ++i) m_point[i] = share(d.own_info.point[i]);
    m_ajin = share(static_cast<double>(d.areapoint_ajin));
    m_place = 1;
  } else {
    // A status of 0x24 gives levels 0, 1 and 2; with bit 0x80 set all three are 4.
    for (int i = 0; i < 3; ++i) m_point[i] = static_cast<float>((status & 0x80) ? 4 : (status >> (2 * i)) & 3);
    m_place = 0;
  }
  const int land = l.dictator - 1;
  // Dictator 1 becomes 0, and 0 (none) becomes 4. The cap at 127 keeps a large value from turning
  // negative in the s8.
  m_land = static_cast<s8>(land < 0 ? 4 : land > 127 ? 127 : land);
  m_death = (status & 0x40) ? 1 : 0;
  m_days = static_cast<u8>(d.own_info.death_rate);
}

void RoWndConquestData::Open() {
  if (!g_pRoWndConquestMain || !RoConquestUsable()) return;
  // Must come before the window is made, because OnUpdatePrimitive takes the height from m_place.
  Compute();
  g_DuMenuMng.CreateDrawMenu(kDataId, 1, 0);
}

void RoWndConquestData::OnInitialUpdatePrimitive() {
  m_alpha = 0x80;
  m_alphavec = -8;
  if (!m_pParentMCD) return;
  DURECT r;
  m_pParentMCD->GetWindowLocate(r);
  m_h = static_cast<s16>(r.bottom - r.top);
}

void RoWndConquestData::OnUpdatePrimitive() {
  if (!m_pParentMCD) return;
  DURECT r;
  m_pParentMCD->GetOrignalRect(r);
  // Worked out from the height noted at the start, not the current one, so repeated updates do not
  // shrink the window further. Of 200 pixels, 192 remain with four rows and 170 with three.
  const int h = m_h - (m_place ? 8 : 30);
  m_pParentMCD->ResizeWindow(static_cast<short>(r.left), static_cast<short>(r.top), static_cast<short>(r.right - r.left),
                             static_cast<short>(h > 0 ? h : 0), 1, 1, 0);
}

void RoWndConquestData::OnDrawCalc(char) {
  if (m_pParentMCD) {
    const int w = qedb.disp_width;
    const int cx = g_pRoWndConquestMain ? g_pRoWndConquestMain->m_cx : 0;
    DURECT r;
    m_pParentMCD->GetWindowLocate(r);
    // Keeps the panel on the side away from the cursor: with the cursor in the right half, a panel
    // there moves to the left edge.
    if (cx > w / 2 && r.left > w / 2) {
      tagPOINT p;
      p.x = 16;
      p.y = r.top;
      m_pParentMCD->RePosition(p);
    } else if (cx <= w / 2 && r.left < w / 2) {
      // Back in the left half the panel is ended instead of moved; the map's OnDrawCalc makes it
      // again while a region mark is under the cursor. Nothing of the window may be used after
      // this, hence the return.
      g_DuMenuMng.DestroyDrawMenu(kDataId);
      return;
    }
  }
  // The highlight's alpha swings between 0x80 and 0x20 in 12 steps of 8 each way, and rests one
  // extra frame at a limit while the direction turns.
  int a = m_alpha + m_alphavec;
  if (a < 0x20) {
    a = 0x20;
    m_alphavec = 8;
  } else if (a > 0x80) {
    a = 0x80;
    m_alphavec = -8;
  }
  m_alpha = static_cast<u8>(a);
}

void RoWndConquestData::DrawData(int i, short x, short y) {
  const u32 colour = (i == m_top && m_place) ? (static_cast<u32>(m_alpha) << 24 | 0x808080u) : kNeutral;
  drawShape(shapeOf(4, i < 3 ? rocquestcountryidx[i] : rocquestcountryidx[3]), x, y, colour);
  if (m_place) {
    const float v = i < 3 ? m_point[i] : m_ajin;
    // Compute starts m_point at -1, so a negative value is drawn as an empty bar.
    RoDrawHPBar(static_cast<short>(x + 20), static_cast<short>(y + 13), v < 0.0f ? 0.0f : v, i == m_top ? 0 : 1);
  } else if (i < 3) {
    const int g = static_cast<int>(m_point[i]);
    // The level is checked against the five entries of rocquestgrowidx before it is used as an
    // index.
    if (g >= 0 && g < 5) drawShape(shapeOf(2, rocquestgrowidx[g]), x + 30, y + 11, kNeutral);
  }
}

void RoWndConquestData::OnDrawPrimitive() {
  if (!m_pParentMCD) return;
  DURECT r;
  m_pParentMCD->GetWindowLocate(r);
  const int x = r.left, y = r.top;
  // A controller beyond the five marks has none to show.
  if (m_land >= 0 && m_land <= 2) drawShape(shapeOf(2, kFlagShapes[m_land]), x + 12, y + 19, kNeutral);
  else if (m_land == 3 || m_land == 4) drawShape(shapeOf(4, rocquestcountryidx[m_land]), x + 12, y + 19, kNeutral);
  char text[32];
  if (app.lang_kind == LANGUAGE_JAPANESE) {
    std::snprintf(text, sizeof text, "%d", m_days);
    RoDrawStringReverse(static_cast<short>(x + 95), static_cast<short>(y + 50), text, kNeutral, 0);
  } else {
    std::snprintf(text, sizeof text, m_days == 1 ? "%d day." : "%d days.", m_days);
    RoDrawStringReverse(static_cast<short>(x + 101), static_cast<short>(y + 50), text, kNeutral, 0);
  }
  // The region the map was opened for draws its four bars whatever m_death says. Elsewhere there
  // are three level rows, or one shape in their place when m_death is set.
  if (!m_death || m_place) {
    const int rows = m_place ? 4 : 3;
    for (int i = 0; i < rows; ++i) DrawData(i, static_cast<short>(x + 12), static_cast<short>(y + 84 + 28 * i));
  } else {
    drawShape(shapeOf(4, kMonsterShape), x + 12, y + 84, kNeutral);
  }
}

// ---- RoWndConquestPow ---------------------------------------------------------------------

void RoWndConquestPow::RankLines(u8 rank, int line[3]) {
  bool taken[3] = {};
  for (int i = 0; i < 3; ++i) {
    line[i] = -1;
    const int k = (rank >> (2 * i)) & 3;
    if (k == 0) continue;
    for (int l = k - 1; l < 3; ++l) {
      if (taken[l]) continue;
      taken[l] = true;
      line[i] = l;
      break;
    }
  }
}

void RoWndConquestPow::OnInitialUpdatePrimitive() {}

void RoWndConquestPow::OnDrawPrimitive() {
  if (!RoConquestUsable()) {
    setHelp(noDataHelp());
    return;
  }
  if (!m_pParentMCD) return;
  DURECT r;
  m_pParentMCD->GetWindowLocate(r);
  const int x = r.left, y = r.top;
  const u8 rank = static_cast<u8>(g_net.data.world_info.rank);
  int line[3];
  RankLines(rank, line);
  for (int i = 0; i < 3; ++i) {
    if (line[i] < 0) continue;
    const int ly = y + 20 + 16 * line[i];
    char text[8];
    // Prints the rank, not the line, so two nations tied for first both read 1.
    std::snprintf(text, sizeof text, "%d.", (rank >> (2 * i)) & 3);
    RoDrawString(static_cast<short>(x + 8), static_cast<short>(ly), text, kNeutral);
    drawShape(shapeOf(4, rocquestcountryidx[i]), x + 24, ly, kNeutral);
  }
  if (g_net.data.world_info.alliance) drawShape(shapeOf(2, kAllianceShape), x + 85, y + 36, kNeutral);
}

// ---- RoWndConquestPoint -------------------------------------------------------------------

void RoWndConquestPoint::OnDrawPrimitive() {
  if (!RoConquestUsable() || !g_pRoWndConquestMain || !g_pRoWndConquestMain->m_pParentMCD) {
    // Open makes this panel before the answer may have come, so it ends itself here while there is
    // no usable data; the map's OnDrawCalc makes it again once there is.
    g_DuMenuMng.DestroyDrawMenu(kPointId);
    return;
  }
  if (!m_pParentMCD) return;
  DURECT r;
  m_pParentMCD->GetWindowLocate(r);
  char text[16];
  // The largest u32 has ten digits, so the padded number takes ten characters and fits in text
  // with its terminator.
  std::snprintf(text, sizeof text, "%10u", g_net.data.prPoint);
  RoDrawStringReverse(static_cast<short>(r.left + 95), static_cast<short>(r.top + 22), text, kNeutral, 0);
}
