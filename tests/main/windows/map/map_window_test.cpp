// The area map window over the window manager with test layouts, a detached zone record and
// a controlled character: opening by mode and its errors, the member pages, the page rule of
// SetKind, the stored zoom, the event marks' map units and saving, and the tracking list
// (player and GM rules, the strict range, one request a showing, the GM-only jump).
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "main/actor/actor.h"
#include "main/actor/atelnet/atel_mission.h"
#include "main/actor/atelnet/atel_tables.h"
#include "main/net/game_cli/gc_conf.h"
#include "main/net/game_cli/gc_tracking.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/render/db.h"
#include "main/text/config.h"
#include "main/text/msg_zur.h"
#include "main/text/vm_text_field.h"
#include "main/ui/menu_mng.h"
#include "main/windows/map/map_windows.h"
#include "tests/main/ui/heap_fixture.h"
#include "tests/main/ui/menu_fixture.h"

namespace map_window_test {
namespace {

constexpr u32 kOwnUnique = 0x100;

// The controlled character: a position, a heading, on a lift or not.
class Walker : public VmActor {
 public:
  float* GetPos() override { return where; }
  float* GetDir() override { return dir; }
  int IsOnLift() override { return lift; }
  float where[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float dir[4] = {0.0f, 0.5f, 0.0f, 0.0f};
  int lift = 0;
};

// Replaces the globals the map windows work on for the life of one test and puts the old values
// back at the end. It can't be copied, as a second destructor would restore and delete everything
// twice.
class Map {
 public:
  Map() {
    savedMain_ = g_pRoWndMapMain;
    savedActor_ = VmActor::control_actor;
    savedRdy_ = ScenarioData.RdyFlag;
    savedStore_ = g_pMsgZurData;
    savedMonName_ = MonName;
    savedMonCount_ = MonNameCount;
    savedWidth_ = qedb.disp_width;
    savedConfig_ = g_pNuConfig;
    // SetConfig and GetConfig in the tests then work on this object's own settings, not on those
    // of the program.
    g_pNuConfig = &config_;
    qedb.disp_width = 512;
    g_pRoWndMapMain = nullptr;
    // Has to come before the record is filled in: the next lines write through pGlobalNowZone, and
    // the destructor closes the queue only while that pointer is set.
    gcZoneSendQueOpen(30);
    pGlobalNowZone->UniqueNo = kOwnUnique;
    pGlobalNowZone->ZoneNo = 101;
    ScenarioData.RdyFlag = 1;
    actor_ = new Walker;
    VmActor::control_actor = actor_;
    // Built after the zone record and the character are in place, and in an optional so that the
    // destructor can choose the moment it goes.
    map_.emplace();
    g_pRoWndMapMain = &*map_;
    auto row = [](const char* id, DuPrimitiveRef w, u32 property, u16 area, int buttons) {
      return uitest::MenuRow{id, w, property, 0x5, 1, area, buttons, std::nullopt, true};
    };
    // Each row ties a menu id to the address of the global that holds its window. Ids are padded
    // with spaces to 16 characters, and the tests must spell them the same way.
    fixture_.emplace(std::vector<uitest::MenuRow>{
        row("menu    map0    ", DuPrimitiveOf(&g_pRoWndMapMenu), 0x220002, 0x81, 2),
        row("menu    mapframe", DuPrimitiveOf(&g_pRoWndMapMain), 0x20042, 0x5E, 0),
        row("menu    mapv3   ", DuPrimitiveOf(&g_pRoWndMapList), 0x200002, 0x81, 12),
        row("menu    mapv2   ", DuPrimitiveOf(&g_pRoWndMap3), 0x200000, 0, 3),
        row("menu    scanlist", DuPrimitiveOf(&g_pRoWndTrack), 0x10000, 0, 10),
        row("menu    mapscan ", DuPrimitiveOf(&g_pRoWndTrackMenu), 0x200000, 0x81, 2)});
  }
  ~Map() {
    // Teardown order matters: the menus go first because their rows refer to the windows, then the
    // map, and only then the character and the old globals.
    fixture_.reset();
    map_->m_modify = 0;  // nothing to save: there is no file manager here
    map_.reset();        // deletes the companion windows it made
    g_pRoWndMapMain = savedMain_;
    delete actor_;
    VmActor::control_actor = savedActor_;
    if (pGlobalNowZone) gcZoneSendQueClose();
    ScenarioData.RdyFlag = savedRdy_;
    g_pMsgZurData = savedStore_;
    MonName = savedMonName_;
    MonNameCount = savedMonCount_;
    g_pNuConfig = savedConfig_;
    qedb.disp_width = savedWidth_;
  }
  Map(const Map&) = delete;
  Map& operator=(const Map&) = delete;

  void frame(int n = 1) {
    for (int i = 0; i < n; ++i) fixture_->frame();
  }
  static bool open(const char* id) { return g_DuMenuMng.IsDrawWindow(id) != 0; }
  // Requests queued since the last take.
  static int queued() { return gcZoneSendQueFlush([](const GP_GAME&, void*) {}, nullptr); }

  // The zone's name table: one record a (actor index, name).
  void names(const std::vector<std::pair<u16, const char*>>& rows) {
    // Zero-fills the records, and the copy below stops one byte short of the name field, so a long
    // name still ends in a terminator.
    names_.assign(rows.size() * monster_name_rec::kSize, 0);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      u8* r = names_.data() + i * monster_name_rec::kSize;
      std::strncpy(reinterpret_cast<char*>(r), rows[i].second, monster_name_rec::kNameSize - 1);
      // The actor index is stored low byte first: index 5 becomes the bytes 5, 0.
      r[monster_name_rec::kNum] = static_cast<u8>(rows[i].first);
      r[monster_name_rec::kNum + 1] = static_cast<u8>(rows[i].first >> 8);
    }
    // The global points into names_, so the table lives only as long as this object, and a later
    // call to names replaces it.
    MonName = names_.data();
    MonNameCount = static_cast<s32>(rows.size());
  }
  // One tracking entry at its index (x, z relative to the player).
  static void entry(u16 index, int type, s16 x, s16 z, const char* name) {
    GC_TRACKING_SYS& t = pGlobalNowZone->TrackingSys;
    GP_TRACKING& e = t.TrackingTbl[index];
    e.ActIndex = index;
    e.Type = static_cast<u32>(type);
    e.Level = 10;
    e.x = x;
    e.z = z;
    std::strncpy(e.sName, name, sizeof e.sName - 1);
    // Holds the highest index used, not the number of entries: after indices 3, 4, 5 and 7 it is
    // 7, and slot 6 in between is empty.
    if (t.TrackingNum < index) t.TrackingNum = index;
  }

  Walker* actor_ = nullptr;
  std::optional<RoWndMapMain> map_;

 private:
  RoWndMapMain* savedMain_;
  VmActor* savedActor_;
  char savedRdy_;
  CDuMsgZurData* savedStore_;
  u8* savedMonName_;
  s32 savedMonCount_;
  s16 savedWidth_;
  NuConfig* savedConfig_;
  NuConfig config_;
  std::vector<u8> names_;
  std::optional<uitest::MenuFixture> fixture_;
};

TEST(AreaMap, OpenRefusesLiftsAndZonesWithoutAMap) {
  uitest::onElementHeap([] {
    Map m;
    struct Case {
      const char* what;
      int zone, floor, mode, kind;
      bool lift;
      bool opens;
    };
    // The case that opens comes last. The window stays open after it, so a refusal tested later
    // would still find it on screen.
    const Case cases[] = {
        {"zone 140 floor 3: no row, no floor 0", 140, 3, 0, 2, false, false},
        {"on a lift", 101, 0, 0, 2, true, false},
        {"kind outside 0-3", 101, 0, 0, 4, false, false},
        {"the sample zone", 101, 0, 0, 2, false, true},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      m.actor_->lift = c.lift ? 1 : 0;
      m.map_->Open(c.zone, c.floor, c.mode, c.kind, 0);
      m.frame();
      EXPECT_EQ(Map::open("menu    mapframe"), c.opens);
      EXPECT_EQ(m.map_->m_mapno >= 0, c.opens || m.map_->m_mapno >= 0);
    }
    EXPECT_EQ(m.map_->m_mapno, GetMapIdx(101, 0));
    EXPECT_EQ(m.map_->m_have, 0) << "no ownership flag set";
    EXPECT_EQ(m.map_->m_idiffx, romaptbl[m.map_->m_mapno].offx) << "the placeholder picture offsets the items";
    EXPECT_EQ(m.map_->m_kind, 1) << "page 0 needs ownership, page 2 members: page 1";
    m.map_->Close();
    m.frame(200);
    EXPECT_FALSE(Map::open("menu    mapframe"));
    m.actor_->lift = 0;
  });
}

TEST(AreaMap, MembersArePlacedOnceAndPagesFollowThem) {
  uitest::onElementHeap([] {
    Map m;
    RoWndMapMain& w = *m.map_;
    w.m_mapno = GetMapIdx(101, 0);
    w.m_have = 0;
    w.ClearGroup();
    w.m_kind = 2;
    // With 0 the search starts at the current page and goes on in the order 2, 3, 0, 1 until a
    // page is usable.
    w.SetKind(0);
    EXPECT_EQ(w.m_kind, 1) << "no party: page 2, 3 and 0 are passed over";
    w.m_have = 1;
    w.m_kind = 2;
    w.SetKind(0);
    EXPECT_EQ(w.m_kind, 0) << "an owned map: page 0 comes before page 1";
    char name[16] = "Alice";
    // The last argument picks the count that goes up: 1 for m_ptycnt, 0 for m_grpcnt.
    w.AddGroup(10, 20, name, 1);
    w.AddGroup(11, 21, name, 1);
    EXPECT_EQ(w.m_ptycnt, 1) << "the same name is not placed twice";
    // Markers 0 to 19 belong to the two pages of ten marks, so the first member is marker 20.
    EXPECT_EQ(w.m_marker[20].icon, 5);
    EXPECT_EQ(w.m_marker[20].x, 10);
    char other[16] = "Bob";
    w.AddGroup(1, 2, other, 0);
    EXPECT_EQ(w.m_grpcnt, 1);
    w.m_kind = 1;
    // With 1 the search starts one page further on: from page 1 to page 2, which now has members.
    w.SetKind(1);
    EXPECT_EQ(w.m_kind, 2) << "members placed: page 2 is usable";
    EXPECT_NE(w.m_marker[20].stat & _RO_WNDITEM::kShown, 0);
    // Page 3 is passed over with only two members, and m_have is still 1 from above, so the search
    // stops at page 0 and does not reach page 1.
    w.SetKind(1);
    EXPECT_EQ(w.m_kind, 0) << "page 3 needs 11 members";
    w.ClearGroup();
    EXPECT_EQ(w.m_ptycnt + w.m_grpcnt, 0);
  });
}

TEST(AreaMap, ZoomSettingRoundTripsThroughClose) {
  uitest::onElementHeap([] {
    Map m;
    SetConfig(NU_CONFIG_MAPSCALE, 1500);
    ASSERT_EQ(GetConfig(NU_CONFIG_MAPSCALE), 1500);
    // Close stores a zoom only if a picture was loaded. Without this call the setting would simply
    // stay at 1500 and the check below would prove nothing.
    m.map_->LoadMap(GetMapIdx(101, 0), 101, 1);
    // 1500 becomes a scale of 1.5, and Close has to turn it back into 1500, so the two conversions
    // must undo each other without losing a unit.
    m.map_->m_scale = static_cast<float>(GetConfig(NU_CONFIG_MAPSCALE)) * 0.001f;  // the default scale
    m.map_->Close();
    EXPECT_EQ(GetConfig(NU_CONFIG_MAPSCALE), 1500);
  });
}

TEST(AreaMap, EventMarkLandsInMapUnitsAndIsKeptWithItsName) {
  uitest::onElementHeap([] {
    Map m;
    RoWndMapMain& w = *m.map_;
    w.m_mapno = -1;
    w.AddMark(1, 3, 15.0f, -22.5f);
    EXPECT_EQ(w.m_data.data[1][3].stat, 0) << "no row chosen yet: ignored";
    w.m_mapno = GetMapIdx(157, 4);  // a type-4 map
    // The float overload takes world positions and converts them by the map's type, which is why
    // it needs a row. Here 15 gives 12 + 0.5, cut to 12, and -22.5 gives -18 + 0.5, cut to -17 and
    // negated to 17.
    w.AddMark(1, 3, 15.0f, -22.5f);
    EXPECT_EQ(w.m_data.data[1][3].x, 12);
    EXPECT_EQ(w.m_data.data[1][3].y, 17);
    EXPECT_EQ(w.m_data.data[1][3].stat, 1);
    // Marker 13 is page 1 x 10 + slot 3.
    EXPECT_NE(w.m_marker[13].stat & 0x80, 0);
    w.RenameMark(1, 3, "0123456789abcdef");
    EXPECT_STREQ(w.m_data.data[1][3].name, "0123456789abcde");
    EXPECT_EQ(w.m_modify, 1);
    // The casts to short pick the overload that takes map units. Pages and slots out of range have
    // to be ignored, as they would index past the mark arrays.
    w.AddMark(5, 3, static_cast<short>(1), static_cast<short>(1));  // no such page
    w.RenameMark(1, 10, "x");                                        // no such slot
    w.m_modify = 0;
  });
}

TEST(AreaMap, AnEventMarkStoredWithoutAMapKeepsTheZoom) {
  uitest::onElementHeap([] {
    Map m;
    SetConfig(NU_CONFIG_MAPSCALE, 1500);
    RoWndMapMain& w = *m.map_;
    w.Open(101, 0, 3, 1, 1);  // marks only: no window, no picture
    m.frame();
    EXPECT_FALSE(Map::open("menu    mapframe"));
    // 18 gives 14.4 + 0.5 = 14.9, cut to 14; -8 gives -6.4 + 0.5 = -5.9, cut to -5 and negated to
    // 5.
    w.AddMark(1, 0, 18.0f, -8.0f);
    EXPECT_EQ(w.m_data.data[1][0].x, 14) << "type 4: 512 x 18 / 640 + 0.5";
    EXPECT_EQ(w.m_data.data[1][0].y, 5);
    w.Close();
    EXPECT_EQ(GetConfig(NU_CONFIG_MAPSCALE), 1500) << "no picture was shown: no zoom to store";
    EXPECT_EQ(w.m_modify, 0);
    w.m_data.data[1][0] = _RO_MARK_DATA{};
    w.m_marker[10].stat = 0;
  });
}

// A user mark's name is typed in the list's text field: placing a mark opens the field on its
// row; decide, a click and cancel store the text, closing the list drops it.
TEST(Marks, APlacedMarkIsNamedInTheListsField) {
  uitest::onElementHeap([] {
    Map m;
    RoWndMapMain& w = *m.map_;
    // The list is one of the companion windows the map made, so this reference is good only while
    // m lives.
    RoWndMapList& list = *g_pRoWndMapList;
    struct Case {
      const char* what;
      short key;  // 0: the list is closed instead
      const char* name;
    };
    const Case cases[] = {{"decide", 17, "Home"}, {"a click", 9, "Home"}, {"cancel", 6, "Home"}, {"the list closes", 0, ""}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      w.m_mapno = GetMapIdx(101, 0);
      // Page 0, the user's own marks, is usable only on an owned map.
      w.m_have = 1;
      w.m_kind = 0;
      g_DuMenuMng.CreateDrawMenu("menu    mapv3   ", 1, 0);
      m.frame(30);
      ASSERT_TRUE(Map::open("menu    mapv3   "));
      list.m_cur = 2;
      // With no offset and a scale of 1, the cursor position 30, 40 is also the position in map
      // units.
      w.m_zx = w.m_zy = 0.0f;
      w.m_scale = 1.0f;
      w.m_cx = 30;
      w.m_cy = 40;
      w.m_cur = 1;
      // With 1 this places the mark: the page comes from m_kind and the slot from the list's
      // m_cur, here page 0 and slot 2. It also ends placing and opens the name field on that row.
      w.DisableMarkEdit(1);
      EXPECT_EQ(w.m_data.data[0][2].stat, 1);
      EXPECT_EQ(w.m_data.data[0][2].x, 30) << "the cursor's map units";
      EXPECT_EQ(w.m_data.data[0][2].y, 40);
      EXPECT_EQ(w.m_cur, 0) << "placing ends";
      ASSERT_NE(list.m_edit, nullptr) << "the name field opens on the row";
      list.m_edit->setString("Home");
      if (c.key) {
        // Each of the three keys stores the text and closes the field at once, before another
        // frame runs.
        list.OnKeyDown(c.key, 0);
        EXPECT_EQ(list.m_edit, nullptr);
      }
      g_DuMenuMng.DestroyDrawMenu("menu    mapv3   ");
      m.frame(60);
      EXPECT_EQ(list.m_edit, nullptr);
      EXPECT_STREQ(w.m_data.data[0][2].name, c.name);
      // The cases share slot 2. Without this wipe the last one would find "Home" left by the case
      // before it, where it expects an empty name.
      w.m_data.data[0][2] = _RO_MARK_DATA{};
      w.m_marker[2].stat = 0;
      w.m_modify = 0;
    }
  });
}

// Rename in the mark menu opens the field with the mark's name; a typed name is cut to 15
// bytes, and a free slot named stays free.
TEST(Marks, RenameStartsWithTheNameAndCutsItTo15Bytes) {
  uitest::onElementHeap([] {
    Map m;
    RoWndMapMain& w = *m.map_;
    RoWndMapList& list = *g_pRoWndMapList;
    w.m_mapno = GetMapIdx(101, 0);
    w.m_have = 1;
    w.m_kind = 0;
    w.AddMark(0, 4, static_cast<short>(3), static_cast<short>(4));
    w.RenameMark(0, 4, "Old");
    g_DuMenuMng.CreateDrawMenu("menu    mapv3   ", 1, 0);
    m.frame(30);
    list.m_cur = 4;
    // Sends item 3 of the mark menu, Rename, straight to its window; the menu itself is not
    // opened. The mark to rename is the list's current row.
    g_pRoWndMap3->OnKeyDown(5, 3);
    ASSERT_NE(list.m_edit, nullptr);
    EXPECT_STREQ(list.m_edit->getString(0), "Old");
    // 18 characters go into the field, and the cut to 15 shows only in the stored name.
    list.m_edit->setString("0123456789abcdefgh");
    list.OnKeyDown(17, 0);
    EXPECT_STREQ(w.m_data.data[0][4].name, "0123456789abcde");
    list.m_cur = 5;  // a free slot
    g_pRoWndMap3->OnKeyDown(5, 3);
    ASSERT_NE(list.m_edit, nullptr);
    list.m_edit->setString("Later");
    list.OnKeyDown(6, 0);
    EXPECT_STREQ(w.m_data.data[0][5].name, "Later");
    EXPECT_EQ(w.m_data.data[0][5].stat, 0) << "naming places nothing";
    g_DuMenuMng.DestroyDrawMenu("menu    mapv3   ");
    m.frame(60);
    // Slot 5 is wiped too: it was never placed, but it now has a name.
    for (int slot : {4, 5}) {
      w.m_data.data[0][slot] = _RO_MARK_DATA{};
      w.m_marker[slot].stat = 0;
    }
    w.m_modify = 0;
  });
}

TEST(Tracking, PlayersSeeTheirTypesInsideAStrictRange) {
  uitest::onElementHeap([] {
    Map m;
    RoWndMapMain& w = *m.map_;
    w.m_mapno = GetMapIdx(100, 0);  // type 1: 5 world units a map unit
    // Names and entries overlap only in part: 6 has a name but no entry, 7 an entry but no name.
    // Neither may be listed.
    m.names({{3, "Crab"}, {4, "Guard"}, {5, "Hare"}, {6, "Ghost"}});
    Map::entry(3, 1, 0, 0, "crab");
    Map::entry(4, 0, 0, 0, "guard");   // type 0: GMs only
    Map::entry(5, 2, 50, 0, "hare");   // 10 map units east
    Map::entry(7, 1, 0, 0, "nameless");  // no zone name: not listed
    RoWndTrack& t = *g_pRoWndTrack;
    t.m_px = t.m_pz = 0;
    // -1 means no range is set, so distance leaves nobody out.
    t.m_rr = -1;
    t.MakeList();
    EXPECT_EQ(t.m_idx, 2) << "types 1 and 2 with a name";
    EXPECT_EQ(w.m_itemmax, 2);
    // The distance is compared squared: entry 5 is 50 / 5 = 10 map units away, and 100 is not less
    // than 100. With a range of 11 the limit is 121 and it is listed.
    t.SetRange(0, 0, 10);
    t.MakeList();
    EXPECT_EQ(t.m_idx, 1) << "an entry exactly r away is outside";
    t.SetRange(0, 0, 11);
    t.MakeList();
    EXPECT_EQ(t.m_idx, 2);
    t.SetRange(0, 0, 300);  // beyond what 16 bits of r squared hold
    t.MakeList();
    EXPECT_EQ(t.m_idx, 2);
    // MakeList has to cut the count to kGcTrackingNum, or its loop would run far beyond
    // TrackingTbl.
    pGlobalNowZone->TrackingSys.TrackingNum = 0xFFFFFFFFu;  // a count past the table
    t.m_rr = -1;
    t.MakeList();
    EXPECT_EQ(t.m_max, kGcTrackingNum);
    EXPECT_EQ(t.m_idx, 2);
    // Closing the list drops the range and takes its items off the map, so the next showing starts
    // unlimited.
    t.OnDestroy();
    EXPECT_EQ(t.m_rr, -1);
    EXPECT_EQ(w.m_itemmax, 0);
  });
}

TEST(Tracking, OneRequestAShowingAndTheListEndCompletesIt) {
  uitest::onElementHeap([] {
    Map m;
    RoWndTrack& t = *g_pRoWndTrack;
    // Taking the requests empties the queue, so the next count covers only what OnCreate sends.
    Map::queued();
    // 0 means no complete list has arrived yet, which is what makes OnCreate send a request.
    t.m_opened = 0;
    t.OnCreate();
    EXPECT_EQ(Map::queued(), 1) << "the list request";
    EXPECT_EQ(t.m_loading, 1);
    EXPECT_EQ(t.m_timeout, kTrackTimeout);
    // The handler goes by the State in the zone record, not by the mere fact of being called, so a
    // list that has only started leaves the window loading.
    pGlobalNowZone->TrackingSys.State = GP_TRACKING_STATE_LIST_START;
    RoWndTrack::RecvListEnd(pGlobalNowZone, nullptr, nullptr);
    EXPECT_EQ(t.m_opened, 0) << "only the list-end state completes";
    pGlobalNowZone->TrackingSys.State = GP_TRACKING_STATE_LIST_END;
    RoWndTrack::RecvListEnd(pGlobalNowZone, nullptr, nullptr);
    EXPECT_EQ(t.m_opened, 1);
    EXPECT_EQ(t.m_loading, 0);
    // m_opened stays 1 through OnDestroy, so the second OnCreate uses the stored table and sends
    // nothing.
    t.OnDestroy();
    t.OnCreate();
    EXPECT_EQ(Map::queued(), 0) << "the stored table is listed again";
    t.OnDestroy();
    t.m_opened = 0;
  });
}

TEST(Tracking, GotoRunsForGameMastersOnly) {
  uitest::onElementHeap([] {
    Map m;
    // The check below means something only for a player, so the test stops if the GM level is not
    // 0.
    ASSERT_EQ(gcConfGmLevelGet(), 0);
    Map::queued();
    // The pointer argument carries the number 12 itself, not an address, and must not be
    // dereferenced.
    GotoCallBack(reinterpret_cast<void*>(static_cast<intptr_t>(12)), 1);
    EXPECT_EQ(Map::queued(), 0) << "no command for a player";
  });
}

}  // namespace
}  // namespace map_window_test
