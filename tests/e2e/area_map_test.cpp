// The area map in the running program. The zone server's lines after the sample's: the map of
// the sample zone owned (key item 386), a party of Walker01 and Walker03 with Walker05 of
// another party in the alliance (its position only through the group-position answer), and at
// 5 s the guide's event 4, which marks its post on the map while no map is shown (the mark
// file is written at once). "/map" then shows the sample zone's picture with the arrow and the
// members; the mark list, turned back to the user's page, places a mark at the map's cursor
// and names it in the text field; closing the map writes the character's mark file, and the
// next "/map" reads both marks back from it. A GM opens the tracking list from the map menu
// and tracks the crab, which closes the map.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/capture.h"
#include "tests/e2e/sample_run.h"
#include "tests/e2e/sample_timing.h"
#include "tests/e2e/window_notes.h"
#include "tools/datapack/map_marks.h"
#include "tools/mkdata/sample.h"

namespace e2e_area_map {

namespace fs = std::filesystem;

// The map owned (bit 386 of the key items: word 12, bit 2), the party and the alliance.
constexpr const char* kOwnedMapAndParty =
    "on GAMEOK scenarioitem GetItemFlag=0x210,0,0,0,0,0,0,0,0,0,0,0,0x4 LookItemFlag=0x200\n"
    "on LOGIN grouptbl Kind=0 ZoneNo0=101 PartyLeaderFlg0=1 UniqueNo1=0x1001 ActIndex1=0x401 ZoneNo1=101 "
    "UniqueNo2=0x1003 ActIndex2=0x403 ZoneNo2=101 UniqueNo3=0x1005 ActIndex3=0x405 PartyNo3=1 ZoneNo3=101\n"
    "on LOGIN grouplist2 UniqueNo=0x1001 ActIndex=0x401 Kind=0 ZoneNo=101 Name=\"Walker01\"\n"
    "on LOGIN grouplist2 UniqueNo=0x1003 ActIndex=0x403 Kind=0 ZoneNo=101 Name=\"Walker03\"\n"
    "on LOGIN grouplist2 UniqueNo=0x1005 ActIndex=0x405 Kind=0 ZoneNo=101 PartyNo=1 Name=\"Walker05\"\n"
    "mapmember 0x1005 101 -30 0 -40\n";

std::string tap(int after, const char* what) { return "at " + e2e::zoneAt(after) + " tap " + what + "\n"; }

// The 20 marks of a mark file, or an empty list when its magic or check word is wrong.
struct Mark {
  std::int16_t x, y;
  std::string name;
  bool used;
};
std::vector<Mark> marksOf(const std::vector<std::uint8_t>& f) {
  if (f.size() != 456) return {};
  const std::uint8_t magic[8] = {0x4B, 0x4D, 0x4D, 0x56, 0, 0, 0, 0};
  if (std::memcmp(f.data(), magic, 8) != 0) return {};
  const std::uint32_t crc = datapack::MapMarkCrc(f);
  for (int i = 0; i < 4; ++i)
    if (f[8 + i] != ((crc >> (8 * i)) & 0xFF) || f[12 + i] != 0xFF) return {};
  std::vector<Mark> out;
  for (int m = 0; m < 20; ++m) {
    const std::uint8_t* r = f.data() + 16 + 22 * m;
    Mark k{static_cast<std::int16_t>(r[0] | r[1] << 8), static_cast<std::int16_t>(r[2] | r[3] << 8),
           std::string(reinterpret_cast<const char*>(r + 4), strnlen(reinterpret_cast<const char*>(r + 4), 16)), r[20] == 1};
    out.push_back(k);
  }
  return out;
}

TEST(AreaMap, MarksArePlacedNamedSavedAndReadBack) {
  constexpr int kOpen = 420, kReopen = kOpen + 360;
  constexpr int kMembers = kOpen + 90, kUserMark = kOpen + 270;
  std::string keys;
  keys += tap(kOpen + 50, "cross");   // the map menu's marks: the list on the members' page
  keys += tap(kOpen + 100, "left");   // the event marks' page
  keys += tap(kOpen + 110, "left");   // the user's page
  keys += tap(kOpen + 120, "cross");  // row 1, free: the mark menu
  keys += tap(kOpen + 150, "down");   // place
  keys += tap(kOpen + 160, "cross");  // the cursor over the map
  keys += tap(kOpen + 190, "cross");  // placed: the name field opens
  keys += "at " + e2e::zoneAt(kOpen + 200) + " key text \"Home\"\n";
  keys += "at " + e2e::zoneAt(kOpen + 240) + " key press enter\n";
  keys += tap(kOpen + 280, "circle");  // closes the list
  keys += tap(kOpen + 300, "circle");  // closes the map: the marks are saved
  const std::string typed = "typed-lines = " + e2e::zoneAt(kOpen) + " /map;" + e2e::zoneAt(kReopen) + " /map\n";
  const std::string zone = std::string(kOwnedMapAndParty) +
                           "at 5000 event UniqueNo=0x01000010 ActIndex=0x10 EventNum=1 EventPara=4\n";
  const e2e::SampleRun r =
      e2e::runSample("e2e_area_map_marks", keys, typed, e2e::kZoneField + kReopen + 60,
                     e2e::zoneAt(kMembers) + "," + e2e::zoneAt(kUserMark), {}, false, {}, zone);
  const std::string notes = e2e::windowNotes(r.log);

  // The event's mark, stored while no map was shown: the file is written at once.
  const std::size_t event = r.log.find("map marks of 101/0: written to M10100.MRK");
  ASSERT_NE(event, std::string::npos) << notes;
  const std::size_t open = r.log.find("window open: menu    mapframe", event);
  ASSERT_NE(open, std::string::npos) << notes;
  EXPECT_NE(r.log.find("map marks of 101/0: 0 user, 1 event from M10100.MRK", event), std::string::npos) << notes;
  EXPECT_NE(r.log.find("window open: menu    mapv2   ", open), std::string::npos) << notes;
  const std::size_t saved = r.log.find("map marks of 101/0: written to M10100.MRK", open);
  ASSERT_NE(saved, std::string::npos) << "closing the map saves the placed mark\n" << notes;
  EXPECT_NE(r.log.find("map marks of 101/0: 1 user, 1 event from M10100.MRK", saved), std::string::npos)
      << "the next map reads both back\n" << notes;
  const std::string transcript = e2e::readText(r.dir / "transcript.txt");
  EXPECT_NE(transcript.find("MAP_GROUP"), std::string::npos) << "the members' page asks for their positions";

  const fs::path file = r.dir / "root" / mkdata::kSampleUserDir / "M10100.MRK";
  const std::vector<Mark> marks = marksOf(e2e::readFileBytes(file));
  ASSERT_EQ(marks.size(), 20u) << "a valid mark file at " << file;
  EXPECT_TRUE(marks[0].used);
  EXPECT_EQ(marks[0].name, "Home");
  for (int m = 1; m < 10; ++m) EXPECT_FALSE(marks[static_cast<std::size_t>(m)].used) << "user mark " << m;
  // The guide's post at world (18, -8) on the type-4 map: map units (14, 5).
  EXPECT_TRUE(marks[10].used);
  EXPECT_EQ(marks[10].name, "Guide's post");
  EXPECT_EQ(marks[10].x, 14);
  EXPECT_EQ(marks[10].y, 5);

  e2e::expectGolden(e2e::readShot(r.dir / "shots", e2e::kZoneField + kMembers, r.log), "area_map_members.png");
  e2e::expectGolden(e2e::readShot(r.dir / "shots", e2e::kZoneField + kUserMark, r.log), "area_map_user_mark.png");
}

// A character of job 9 may scan from the map menu: the list request goes out, the zone
// server's trackable characters of the kinds players see are listed with their icons on the
// map, and tracking the first closes the whole map.
TEST(AreaMap, JobNineOpensTheTrackingListFromTheMapMenuAndTracks) {
  constexpr int kOpen = 420, kList = kOpen + 130;
  std::string keys;
  keys += tap(kOpen + 40, "down");    // the map menu's scan
  keys += tap(kOpen + 50, "cross");   // the tracking list
  keys += tap(kOpen + 140, "cross");  // the first entry: its menu
  keys += tap(kOpen + 170, "cross");  // track
  const std::string typed = "typed-lines = " + e2e::zoneAt(kOpen) + " /map\n";
  // The sample's client status with main job 9 (byte 8) instead of job 1.
  const std::string zone = std::string(kOwnedMapAndParty) +
                           "on CLISTATUS raw 97 6400000032000000090102017800F4010C000B000A0009000A0008000B0002000000FFFF000001"
                           "00000000000C0008000100000000000200000000000000000001000100000465000000000000010000\n";
  const e2e::SampleRun r = e2e::runSample("e2e_area_map_tracking", keys, typed, e2e::kZoneField + kOpen + 220,
                                          e2e::zoneAt(kList), {}, false, {}, zone);
  const std::string notes = e2e::windowNotes(r.log);
  const std::size_t list = r.log.find("window open: menu    scanlist");
  ASSERT_NE(list, std::string::npos) << notes;
  const std::string transcript = e2e::readText(r.dir / "transcript.txt");
  const std::size_t request = transcript.find("<- TRACKING_LIST");
  ASSERT_NE(request, std::string::npos) << transcript.substr(transcript.size() > 6000 ? transcript.size() - 6000 : 0);
  EXPECT_NE(transcript.find("<- TRACKING_START", request), std::string::npos);
  EXPECT_NE(r.log.find("window close: menu    mapframe", list), std::string::npos) << "tracking closes the map\n" << notes;
  e2e::expectGolden(e2e::readShot(r.dir / "shots", e2e::kZoneField + kList, r.log), "area_map_tracking.png");
}

}  // namespace e2e_area_map
