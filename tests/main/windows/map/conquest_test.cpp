// The region-control map over the window manager with test layouts, a served map picture and
// a detached zone record: the refresh rule, the icons of the controllers, where the map opens
// and what it shows for the region under the cursor, the detail panel's values (own region
// and another), the ranking lines, and the panels that need data.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/nt_time.h"
#include "main/render/db.h"
#include "main/render/menu_shape.h"
#include "main/text/msg_zur.h"
#include "main/text/strings.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ro_common.h"
#include "main/windows/map/map_windows.h"
#include "tests/main/core/res_fixture.h"
#include "tests/main/text/chat_log.h"
#include "tests/main/ui/menu_fixture.h"
#include "tests/main/ui/served_files.h"
#include "tools/datapack/string_page.h"

namespace conquest_test {
namespace {

constexpr const char* kFrame = "menu    cnqframe";
constexpr const char* kData = "menu    conquer1";
constexpr const char* kPow = "menu    conq6sta";
constexpr const char* kPoint = "menu    conq3pts";
constexpr int kSampleZone = 101;  // the second zone of region 5
constexpr int kCityZone = 230;    // the first nation's own zone

// The row of a zone, or -1.
int zoneRow(int zone) {
  for (int r = kRoCqZoneFirst; r < kRoCqRows; ++r)
    if (rocq_extra[r].zone == zone) return r;
  return -1;
}

class Region {
 public:
  Region() {
    saved_.main = g_pRoWndConquestMain;
    saved_.data = g_pRoWndConquestData;
    saved_.pow = g_pRoWndConquestPow;
    saved_.point = g_pRoWndConquestPoint;
    saved_.net = g_net;
    std::copy(std::begin(rocq_tbl), std::end(rocq_tbl), savedRows_.begin());
    saved_.time = TimeSys;
    saved_.store = g_pMsgZurData;
    saved_.width = qedb.disp_width;
    saved_.height = qedb.disp_height;
    saved_.reqFlag = ConquestReqFlag;
    saved_.call = ConquestCallPtr;
    saved_.file = QeYshRes::file;
    qedb.disp_width = 512;
    qedb.disp_height = 448;
    TimeSys.TimeSec = 10000;
    ConquestReqFlag = 0;
    QeMenuShapeInstall();
    QeYshRes::file = nullptr;
    uitest::servedFiles() = {{kRoCqPicture, uitest::shapeImage({picture()})}};
    QeResSetDataFileAccess(uitest::servedAccess());
    gcZoneSendQueOpen(30);
    pGlobalNowZone->ZoneNo = kSampleZone;
    g_pMsgZurData = DuNewMsgZurData();
    load(7, "122: T122\n");
    load(9, "2: T2\n3: T3\n4: T4\n5: T5\n6: T6\n");
    load(10, "8: held by {str 0}\n");
    load(20, "0: N0\n1: N1\n2: N2\n3: N3\n4: R4\n5: R5\n");
    g_pRoWndConquestMain = nullptr;
    g_pRoWndConquestData = nullptr;
    g_pRoWndConquestPow = nullptr;
    g_pRoWndConquestPoint = nullptr;
    map_.emplace();
    g_pRoWndConquestMain = &*map_;
    auto row = [](const char* id, DuPrimitiveRef w, u32 property, s8 priority, u16 area) {
      return uitest::MenuRow{id, w, property, 0x1, priority, area, 0, std::nullopt, true};
    };
    // The detail panel in the right half, where it stays while the cursor is in the left one.
    uitest::MenuRow data = row(kData, DuPrimitiveOf(&g_pRoWndConquestData), 0x1, 1, 0x81);
    data.layout = uitest::columnLayout(kData, 0);
    data.layout->frame.x = 372;
    fixture_.emplace(std::vector<uitest::MenuRow>{
        row(kFrame, DuPrimitiveOf(&g_pRoWndConquestMain), 0x20042, 0, 0x5E), data,
        row(kPow, DuPrimitiveOf(&g_pRoWndConquestPow), 0x1, 1, 0x81),
        row(kPoint, DuPrimitiveOf(&g_pRoWndConquestPoint), 0x2001, 1, 0)});
  }
  ~Region() {
    fixture_.reset();
    map_.reset();  // deletes the panels it made
    g_pRoWndConquestMain = saved_.main;
    g_pRoWndConquestData = saved_.data;
    g_pRoWndConquestPow = saved_.pow;
    g_pRoWndConquestPoint = saved_.point;
    for (int p : {7, 9, 10, 20}) StringPageDestroy(p);
    g_pMsgZurData = saved_.store;
    gcZoneSendQueClose();
    QeResSetDataFileAccess({});
    uitest::servedFiles().clear();
    QeYshRes::file = saved_.file;
    g_net = saved_.net;
    std::copy(savedRows_.begin(), savedRows_.end(), std::begin(rocq_tbl));
    TimeSys = saved_.time;
    qedb.disp_width = saved_.width;
    qedb.disp_height = saved_.height;
    ConquestReqFlag = saved_.reqFlag;
    ConquestCallPtr = saved_.call;
  }
  Region(const Region&) = delete;
  Region& operator=(const Region&) = delete;

  // The map picture: one 1024 x 1024 shape, so that every row can be scrolled to.
  static datapack::YshFile picture() {
    datapack::YshFile f = uitest::shapeFile("menu    cqmap   ");
    f.shapes[0].cells = {datapack::yshRectCell(0, 0, 0, 1024, 1024, 0, 0)};
    return f;
  }
  static void load(int page, const std::string& texts) {
    std::vector<u8> b;
    std::string error;
    ASSERT_TRUE(datapack::buildStringPage(".version 2\n.date 1\n" + texts, &b, &error)) << error;
    ASSERT_EQ(StringPageLoadImage(page, b.data(), static_cast<u32>(b.size())), 1);
  }
  void frame(int n = 1) {
    for (int i = 0; i < n; ++i) fixture_->frame();
  }
  static bool open(const char* id) { return g_DuMenuMng.IsDrawWindow(id) != 0; }
  // The zone connection sends a command at most once in its wait time: each case starts after it.
  static void sendable() { pGlobalNowZone->SendCommandTime[GP_CLI_COMMAND_REQCONQUEST] = 0; }
  // REQCONQUEST records queued since the last take.
  static int requests() {
    int n = 0;
    gcZoneSendQueFlush([](const GP_GAME&, void* user) { ++*static_cast<int*>(user); }, &n);
    return n;
  }
  // A reply as the zone session hands it over; the request it answers is no longer pending.
  static void reply(const CONQUESTDATA& d) {
    ConquestReqFlag = 0;
    CONQUESTDATA copy = d;
    ConquestCB(&copy);
  }
  // Puts the cursor at the top left of its box over a picture point (the picture scrolled).
  void cursorAt(float x, float y) {
    RoWndConquestMain& w = *map_;
    w.m_stat = static_cast<s16>(w.m_stat & ~RoWndImage::kAutoPos);
    w.m_cx = 40;
    w.m_cy = 65;
    w.m_zx = x - 40.0f / w.m_scale;
    w.m_zy = y - 65.0f / w.m_scale;
  }
  void cursorOn(int row) { cursorAt(rocq_tbl[row].x, rocq_tbl[row].y); }

  std::optional<RoWndConquestMain> map_;
  uitest::ChatLog log_;

 private:
  struct {
    RoWndConquestMain* main;
    RoWndConquestData* data;
    RoWndConquestPow* pow;
    RoWndConquestPoint* point;
    _RO_CONQUEST_DATA net;
    NT_TIME_SYS time;
    CDuMsgZurData* store;
    s16 width, height;
    s32 reqFlag;
    char (*call)(CONQUESTDATA*);
    QeResourceFile* file;
  } saved_{};
  std::array<_RO_WNDITEM, kRoCqRows> savedRows_{};
  std::optional<uitest::MenuFixture> fixture_;
};

// Standings with region n's controller d.
CONQUESTDATA controlled(std::initializer_list<std::pair<int, int>> regions) {
  CONQUESTDATA d{};
  for (auto [n, c] : regions) d.local_infos[n].dictator = static_cast<s8>(c);
  return d;
}

TEST(RegionMap, TheStandingsAreAskedForAnotherZoneOrAfterTwoMinutes) {
  restest::run([] {
    Region m;
    struct Case {
      const char* what;
      int lastZone;
      u32 age;  // seconds since the last reply
      int zone;
      bool pending;  // a request of another window is still out
      bool asks;
    };
    const Case cases[] = {
        {"the same zone within 120 s", kSampleZone, 120, kSampleZone, false, false},
        {"the same zone after 121 s", kSampleZone, 121, kSampleZone, false, true},
        {"another zone at once", kCityZone, 0, kSampleZone, false, true},
        {"a refused request", kCityZone, 0, kSampleZone, true, false},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      g_net.zone = c.lastZone;
      g_net.time = TimeSys.TimeSec - c.age;
      g_net.read = 1;
      ConquestReqFlag = c.pending ? 1 : 0;
      rocq_tbl[4].icon = 3;
      pGlobalNowZone->ZoneNo = static_cast<u32>(c.zone);
      Region::sendable();
      m.map_->OnZoneChange(0, 0);
      EXPECT_EQ(Region::requests(), c.asks ? 1 : 0);
      EXPECT_EQ(g_net.read, c.asks ? 0 : 1) << "a refused request is not retried: the old data stays";
      EXPECT_EQ(g_net.zone, c.asks ? c.zone : c.lastZone);
      EXPECT_EQ(rocq_tbl[4].icon, c.asks ? kRoCqNoData : 3);
    }
    // Leaving a zone asks nothing.
    g_net.zone = kCityZone;
    ConquestReqFlag = 0;
    m.map_->OnZoneChange(1, 0);
    EXPECT_EQ(Region::requests(), 0);
  });
}

TEST(RegionMap, ControllersSelectTheIconsOfARegionAndItsZones) {
  restest::run([] {
    Region m;
    const int first = zoneRow(100), second = zoneRow(kSampleZone);  // region 5: rows 38, 39
    ASSERT_EQ(first, 38);
    ASSERT_EQ(second, 39);
    struct Case {
      int dictator;
      int region, firstZone, otherZone;
    };
    const Case cases[] = {
        {1, 4, 15, 10}, {3, 6, 17, 12}, {0, 3, 9, 9},   {-3, 0, 6, 6},
        {-4, 8, 5, 5},  {9, 12, 8, 8},  {14, 17, 8, 8}, {15, 8, 8, 8},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.dictator);
      Region::reply(controlled({{5, c.dictator}}));
      EXPECT_EQ(rocq_tbl[4].icon, c.region);
      EXPECT_EQ(rocq_tbl[first].icon, c.firstZone);
      EXPECT_EQ(rocq_tbl[second].icon, c.otherZone);
    }
    EXPECT_EQ(rocq_tbl[0].icon, 4) << "the nations keep their marks";
    EXPECT_EQ(rocq_tbl[3].icon, 2);
    // While the server recalculates nothing is recoloured, but the reply counts as read.
    CONQUESTDATA calc = controlled({{5, 1}});
    calc.isCalcing = 1;
    Region::reply(calc);
    EXPECT_EQ(rocq_tbl[4].icon, 8);
    EXPECT_EQ(g_net.read, 1);
    EXPECT_FALSE(RoConquestUsable());
  });
}

TEST(RegionMap, OpensWhereItAppliesAndCentresOnTheRegion) {
  restest::run([] {
    Region m;
    RoWndConquestMain& w = *m.map_;
    // Refused in a zone of the table, without a window.
    w.Open(226);
    m.frame();
    EXPECT_FALSE(Region::open(kFrame));
    ASSERT_FALSE(m.log_.texts().empty());
    EXPECT_EQ(m.log_.texts().back(), "T122");

    struct Case {
      const char* what;
      int zone;
      int exist;
      int focusRow;
      int shownZones;  // zone rows shown
    };
    const Case cases[] = {
        {"a nation's city", kCityZone, 1, 0, 0},
        {"a contested region's zone", kSampleZone, 5, 4, 8},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      g_net.zone = -1;
      Region::sendable();
      w.Open(c.zone);
      m.frame(60);  // the cursor glides onto the region's mark
      ASSERT_TRUE(Region::open(kFrame));
      EXPECT_EQ(Region::requests(), 1) << "another zone than the last request's";
      EXPECT_EQ(w.m_exist, c.exist);
      EXPECT_EQ(w.m_rx, rocq_tbl[c.focusRow].x);
      EXPECT_EQ(w.m_ry, rocq_tbl[c.focusRow].y);
      int shown = 0;
      for (int r = kRoCqZoneFirst; r < kRoCqRows; ++r) shown += (rocq_tbl[r].stat & _RO_WNDITEM::kShown) ? 1 : 0;
      EXPECT_EQ(shown, c.shownZones);
      w.Open(c.zone);
      EXPECT_EQ(Region::requests(), 0) << "already open: nothing more";
      w.OnKeyDown(6, 0);
      m.frame(300);
      EXPECT_FALSE(Region::open(kFrame));
      EXPECT_EQ(w.m_res, nullptr) << "the picture is given back";
    }
    // A zone on no row leaves the view where it was.
    w.m_rx = 7;
    w.ForcusZone(999);
    EXPECT_EQ(w.m_exist, -1);
    EXPECT_EQ(w.m_rx, 7);
  });
}

TEST(RegionMap, TheCursorOnARegionShowsItsZonesAndItsPanel) {
  restest::run([] {
    Region m;
    RoWndConquestMain& w = *m.map_;
    w.Open(kSampleZone);
    m.frame();
    ASSERT_TRUE(Region::open(kFrame));
    // Without data: the help text of no reply, no panel that needs data.
    m.cursorOn(4);
    m.frame(30);
    EXPECT_FALSE(Region::open(kData));
    EXPECT_FALSE(Region::open(kPoint)) << "the point panel closes itself without data";
    CONQUESTDATA d = controlled({{5, 2}, {6, 1}});
    d.prPoint = 77;
    Region::reply(d);
    m.cursorOn(4);
    m.frame();
    EXPECT_EQ(w.m_area, 5);
    EXPECT_TRUE(Region::open(kData)) << "a contested region with data";
    EXPECT_TRUE(Region::open(kPoint));
    EXPECT_FALSE(Region::open(kPow));
    const int own = zoneRow(kSampleZone), other = zoneRow(100);
    EXPECT_NE(rocq_tbl[own].stat & _RO_WNDITEM::kBlink, 0) << "the player's zone blinks in the own region";
    EXPECT_EQ(rocq_tbl[other].stat & _RO_WNDITEM::kBlink, 0);
    EXPECT_NE(rocq_tbl[other].stat & _RO_WNDITEM::kShown, 0);
    EXPECT_EQ(g_pRoWndConquestData->m_place, 1) << "the own region's bars";
    // Another region straight after: its zones only, nothing blinks, the open panel follows.
    m.cursorOn(5);
    m.frame();
    EXPECT_EQ(w.m_area, 6);
    EXPECT_TRUE(Region::open(kData));
    EXPECT_EQ(g_pRoWndConquestData->m_place, 0) << "another region's trends";
    EXPECT_EQ(g_pRoWndConquestData->m_land, 0) << "region 6's controller";
    EXPECT_EQ(rocq_tbl[own].stat & (_RO_WNDITEM::kShown | _RO_WNDITEM::kBlink), 0);
    EXPECT_NE(rocq_tbl[zoneRow(108)].stat & _RO_WNDITEM::kShown, 0) << "region 6's first zone";
    // A nation's row: no detail panel.
    m.cursorOn(1);
    m.frame();
    EXPECT_EQ(w.m_area, 2);
    EXPECT_FALSE(Region::open(kData));
    // No item: the ranking panel, every zone hidden.
    m.cursorAt(17.0f, 28.0f);
    m.frame();
    EXPECT_EQ(w.m_area, -1);
    EXPECT_TRUE(Region::open(kPow));
    EXPECT_EQ(rocq_tbl[zoneRow(108)].stat & _RO_WNDITEM::kShown, 0);
    w.OnKeyDown(6, 0);
    m.frame(300);
    EXPECT_FALSE(Region::open(kFrame));
    EXPECT_FALSE(Region::open(kPow)) << "the panels go with the map";
    EXPECT_FALSE(Region::open(kPoint));
  });
}

TEST(RegionMap, TheDetailPanelsValues) {
  restest::run([] {
    Region m;
    RoWndConquestMain& w = *m.map_;
    RoWndConquestData& p = *g_pRoWndConquestData;
    w.m_exist = 5;
    struct Case {
      const char* what;
      int area;
      u8 rankPoint, status;
      s8 dictator;
      std::array<s8, 3> points;
      u32 ajin;
      char place;
      s8 top, land;
      std::array<float, 3> values;
      float ajinShare;
    };
    const Case cases[] = {
        {"own region, one leader", 5, 0x04, 0, 2, {6, 2, 0}, 2, 1, 1, 1, {0.6f, 0.2f, 0.0f}, 0.2f},
        {"own region, two leaders", 5, 0x05, 0, 1, {5, 5, 0}, 0, 1, 4, 0, {0.5f, 0.5f, 0.0f}, 0.0f},
        {"own region, the non-nation party", 5, 0x01, 0x40, 0, {1, 0, 0}, 3, 1, 3, 4, {0.25f, 0.0f, 0.0f}, 0.75f},
        {"own region, no leader", 5, 0x00, 0, 3, {0, 0, 0}, 0, 1, 4, 2, {0.0f, 0.0f, 0.0f}, 0.0f},
        {"own region, points that cancel", 5, 0x00, 0, 3, {-5, 5, 0}, 0, 1, 4, 2, {0.0f, 0.0f, 0.0f}, 0.0f},
        {"another region's trends", 6, 0x00, 0x1B, 15, {9, 9, 9}, 9, 0, 4, 14, {3.0f, 2.0f, 1.0f}, 0.0f},
        {"another region, every nation mark 4", 6, 0x00, 0x80, -2, {}, 0, 0, 4, 4, {4.0f, 4.0f, 4.0f}, 0.0f},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      CONQUESTDATA d{};
      CONQUEST_LOCALINFO& l = d.local_infos[c.area];
      l.rankPOINT = static_cast<s8>(c.rankPoint);
      l.status = static_cast<s8>(c.status);
      l.dictator = c.dictator;
      for (int i = 0; i < 3; ++i) d.own_info.point[i] = c.points[static_cast<std::size_t>(i)];
      d.areapoint_ajin = c.ajin;
      d.own_info.death_rate = 3;
      Region::reply(d);
      w.m_area = c.area;
      p.m_top = 0;  // a value left by an earlier opening
      p.Compute();
      EXPECT_EQ(p.m_place, c.place);
      if (c.place) EXPECT_EQ(p.m_top, c.top);
      EXPECT_EQ(p.m_land, c.land);
      EXPECT_EQ(p.m_days, 3);
      EXPECT_EQ(p.m_death, (c.status & 0x40) ? 1 : 0);
      for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(p.m_point[i], c.values[static_cast<std::size_t>(i)]) << i;
      EXPECT_FLOAT_EQ(p.m_ajin, c.ajinShare);
    }
  });
}

TEST(RegionMap, WorldRanksTakeTheirLineOrTheNextFreeOne) {
  struct Case {
    const char* what;
    std::array<int, 3> ranks;
    std::array<int, 3> lines;
  };
  const Case cases[] = {
      {"1, 2, 3", {1, 2, 3}, {0, 1, 2}},
      {"1, 1, 3", {1, 1, 3}, {0, 1, 2}},
      {"2, 2, 2", {2, 2, 2}, {1, 2, -1}},
      {"3, 3, 1", {3, 3, 1}, {2, -1, 0}},
      {"none, 1, none", {0, 1, 0}, {-1, 0, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const u8 rank = static_cast<u8>(c.ranks[0] | c.ranks[1] << 2 | c.ranks[2] << 4);
    int line[3];
    RoWndConquestPow::RankLines(rank, line);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(line[i], c.lines[static_cast<std::size_t>(i)]) << i;
  }
}

}  // namespace
}  // namespace conquest_test
