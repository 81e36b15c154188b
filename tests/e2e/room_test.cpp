// The player's room in the running program: the sample's residence door sends the player home
// into room map 253 (the sample scenario's `home` lines), where the room storage's laid-out
// pieces stand as the peer's records put them. "/layout" arranges them, the residence menu's
// storage moves items into the room storage, and the door's exit changes the zone back. Most
// cases go home at 4.5 s (the server sends the player home, as the door's talk does) rather
// than wait for the residence door, which comes at 20 s.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/capture.h"
#include "tests/e2e/peers.h"
#include "tests/e2e/sample_run.h"
#include "tests/e2e/sample_timing.h"
#include "tests/e2e/window_notes.h"
#include "tests/temp_dir.h"
#include "tools/mkdata/sample.h"

namespace e2e_room {

namespace fs = std::filesystem;

std::size_t after(const std::string& text, const std::string& what, std::size_t from) {
  return from == std::string::npos ? std::string::npos : text.find(what, from);
}

struct Visit {
  std::string log, transcript;
  fs::path shots;
};

// The staying sample's first session sent home at 4.5 s.
constexpr const char* kHomeAtOnce = "session 1 at 4500 logout myroom\n";

// The program on the sample installation with the staying sample (the lines `home` after it,
// and `more` scenario files after those), the input `keys` after the lobby's, for `frames`
// fields, with screenshots of `shots` (fields, comma-separated) when not empty.
Visit visit(const char* name, const std::string& keys, const std::string& settings, int frames,
            const std::string& shots, const std::string& more = {}, const std::string& home = kHomeAtOnce) {
  const fs::path dir = testtemp::path(name);
  fs::remove_all(dir);
  const fs::path root = dir / "root";
  Visit r;
  r.shots = dir / "shots";
  std::string error;
  EXPECT_TRUE(mkdata::writeInstallation(root, {}, &error)) << error;
  if (!settings.empty()) std::ofstream(root / mkdata::kSettingsFile, std::ios::app) << settings;
  std::ofstream(dir / "input.txt") << e2e::lobbyScript() + keys;
  std::vector<std::string> args = {"--log", (dir / "log.txt").string(), "--frames", std::to_string(frames), "--input",
                                   (dir / "input.txt").string()};
  if (!shots.empty()) args.insert(args.end(), {"--screenshots", r.shots.string(), "--shots", shots});
  const std::string extra = home + (more.empty() ? std::string() : e2e::readText(more));
  const e2e::Outcome o = e2e::runOnSample(root, args, dir / "transcript.txt", e2e::ZoneScript::stay, extra);
  EXPECT_EQ(o.status, 0) << o.output;
  r.log = e2e::readText(dir / "log.txt");
  r.transcript = e2e::readText(dir / "transcript.txt");
  return r;
}

// The room's zone begins in this field: the sample's first session goes home at 4.5 s.
constexpr int kRoomZone = 1333;
std::string at(int after) { return std::to_string(kRoomZone + after); }

// The entering: the room map's controller is made, the second log-in is the room's, and the
// table, the cup on it and the pot stand at their cells (compared with a committed picture).
TEST(Room, EnteringShowsTheFurnitureWhereThePeersRecordsPutIt) {
  const int shot = kRoomZone + 260;
  const Visit r = visit("e2e_room_enter", "", "", shot + 10, std::to_string(shot));
  const std::size_t room = r.log.find("RoMyroom(253)");
  ASSERT_NE(room, std::string::npos) << e2e::windowNotes(r.log);
  EXPECT_NE(after(r.log, "step: zone (field " + std::to_string(kRoomZone), room), std::string::npos);
  EXPECT_EQ(r.log.find("room: slot"), std::string::npos) << "every piece placed";
  EXPECT_NE(r.transcript.find("zone#2 <- LOGIN unique=1 account=\"Sample01\" ticket=lobby entry 2 -> LOGIN zone=101 map=234"),
            std::string::npos)
      << r.transcript.substr(0, 6000);
  e2e::Shot picture = e2e::readShot(r.shots, shot, r.log);
  ASSERT_TRUE(picture.image.valid());
  e2e::expectGolden(picture, "room_enter.png");
}

// "/layout": the top view with the cursor on the table (compared with a committed picture);
// left moves the cursor to the cup beside the table's centre, OK opens the piece's menu, its
// first button moves the cup, right moves it one cell and OK decides: the layout request with
// the new cell, and the peer's answer.
TEST(Room, LayoutMovesTheCupOneCellAndSendsItsPlace) {
  const int layout = 170, shot = layout + 60;
  const std::string keys = "at " + at(layout + 60) + " tap left\n" +
                           "at +30 tap cross\n"   // the piece's menu
                           "at +30 tap cross\n"   // Move
                           "at +30 tap right\n"
                           "at +30 tap cross\n";  // decided
  const Visit r = visit("e2e_room_layout", keys, "typed-lines = " + at(layout) + " /layout\n",
                        kRoomZone + layout + 300, at(shot - 2));
  const std::size_t typed = r.log.find(": /layout\n", r.log.find("typed line at field "));
  ASSERT_NE(typed, std::string::npos) << e2e::windowNotes(r.log);
  EXPECT_NE(after(r.log, "window open: menu    rmlo2   ", typed), std::string::npos) << e2e::windowNotes(r.log);
  const std::size_t sent = r.transcript.find("zone#2 <- MYROOM_LAYOUT MyroomItemNo=129 MyroomItemIndex=4 x=5 y=7 z=5 v=0");
  ASSERT_NE(sent, std::string::npos) << r.transcript.substr(r.transcript.size() > 6000 ? r.transcript.size() - 6000 : 0);
  const std::size_t answer = after(r.transcript, "zone#2 -> ITEM_ATTR Category=1 ItemIndex=4 laid out", sent);
  EXPECT_NE(after(r.transcript, "zone#2 -> MYROOM_OPERATION Result=0", answer), std::string::npos)
      << r.transcript.substr(sent, 3000);
  EXPECT_EQ(r.transcript.find("MyroomItemIndex=3 x="), std::string::npos) << "the table stays";

  e2e::Shot picture = e2e::readShot(r.shots, std::stoi(at(shot - 2)), r.log);
  ASSERT_TRUE(picture.image.valid());
  e2e::expectGolden(picture, "room_layout_top_view.png");
}

// The window manager reads the room's mode: in layout mode the main menu's key opens nothing;
// cancel leaves layout mode (the room menu opens), cancel closes that, and the same key opens
// the main menu.
TEST(Room, TheMainMenuIsRefusedInLayoutMode) {
  const int layout = 170;
  const std::string keys = "at " + at(layout + 60) + " tap square\n" +  // refused
                           "at +60 tap circle\n"                        // layout mode ends
                           "at +60 tap circle\n"                        // the room menu closes
                           "at +60 tap square\n";                       // the main menu
  const Visit r = visit("e2e_room_layout_menu", keys, "typed-lines = " + at(layout) + " /layout\n",
                        kRoomZone + layout + 300, "");
  const std::size_t typed = r.log.find(": /layout\n", r.log.find("typed line at field "));
  ASSERT_NE(typed, std::string::npos) << e2e::windowNotes(r.log);
  const std::size_t normal = after(r.log, "window open: menu    myroom  ", typed);
  ASSERT_NE(normal, std::string::npos) << "layout mode left" << e2e::windowNotes(r.log);
  const std::size_t menu = after(r.log, "window open: menu    menuwind", typed);
  ASSERT_NE(menu, std::string::npos) << e2e::windowNotes(r.log);
  EXPECT_GT(menu, normal) << "not in layout mode" << e2e::windowNotes(r.log);
}

// The main menu's residence button (the twelfth) opens the residence menu, whose first button
// opens the room storage beside the inventory; right crosses to the inventory, down twice to
// the potions, OK asks how many, up makes it two and OK moves them: ITEM_MOVE to the storage's
// first free place (82), answered with both places, and both lists follow (compared with a
// committed picture).
TEST(Room, TheResidenceStorageTakesTwoPotions) {
  std::string keys = "at " + at(120) + " tap square\n";
  for (int i = 0; i < 11; ++i) keys += "at +10 tap down\n";
  keys += "at +20 tap cross\n"   // Residence
          "at +40 tap cross\n"   // Safe: the room storage
          "at +60 tap right\n"
          "at +20 tap down\n"
          "at +20 tap down\n"
          "at +20 tap cross\n"   // the potions: how many
          "at +30 tap up\n"
          "at +20 tap cross\n";  // two
  const int shot = 120 + 110 + 230 + 60;
  const Visit r = visit("e2e_room_storage", keys, "", kRoomZone + shot + 10, at(shot));
  const std::size_t residence = r.log.find("window open: menu    myroom  ");
  ASSERT_NE(residence, std::string::npos) << e2e::windowNotes(r.log);
  EXPECT_NE(after(r.log, "window open: menu    bank    ", residence), std::string::npos) << e2e::windowNotes(r.log);
  const std::size_t move = r.transcript.find("zone#2 <- ITEM_MOVE Category1=0 ItemIndex1=3 Category2=1 ItemIndex2=82 ItemNum=2");
  ASSERT_NE(move, std::string::npos) << r.transcript.substr(r.transcript.size() > 6000 ? r.transcript.size() - 6000 : 0);
  const std::size_t from = after(r.transcript, "zone#2 -> ITEM_LIST Category=0 ItemIndex=3 ItemNo=4097 ItemNum=10", move);
  EXPECT_NE(after(r.transcript, "zone#2 -> ITEM_LIST Category=1 ItemIndex=1 ItemNo=4097 ItemNum=5", from), std::string::npos)
      << r.transcript.substr(move, 3000);
  EXPECT_NE(after(r.log, " 1001*10:", residence), std::string::npos) << "the inventory's list";

  e2e::Shot picture = e2e::readShot(r.shots, std::stoi(at(shot)), r.log);
  ASSERT_TRUE(picture.image.valid());
  e2e::expectGolden(picture, "room_storage.png");
}

// The residence menu's second button opens the closet (the second storage, container 2) beside
// the inventory; the same keys move two of the potions into it: ITEM_MOVE to its first free
// place after the vest, answered with both places.
TEST(Room, TheResidenceClosetTakesTwoPotions) {
  std::string keys = "at " + at(120) + " tap square\n";
  for (int i = 0; i < 11; ++i) keys += "at +10 tap down\n";
  keys += "at +20 tap cross\n"   // Residence
          "at +40 tap down\n"
          "at +20 tap cross\n"   // Storage: the closet
          "at +60 tap right\n"
          "at +20 tap down\n"
          "at +20 tap down\n"
          "at +20 tap cross\n"   // the potions: how many
          "at +30 tap up\n"
          "at +20 tap cross\n";  // two
  const int end = 120 + 110 + 250 + 60 + 120;
  const Visit r = visit("e2e_room_closet", keys, "", kRoomZone + end, "");
  const std::size_t residence = r.log.find("window open: menu    myroom  ");
  ASSERT_NE(residence, std::string::npos) << e2e::windowNotes(r.log);
  EXPECT_NE(after(r.log, "window open: menu    bank    ", residence), std::string::npos) << e2e::windowNotes(r.log);
  const std::size_t move = r.transcript.find("zone#2 <- ITEM_MOVE Category1=0 ItemIndex1=3 Category2=2 ItemIndex2=82 ItemNum=2");
  ASSERT_NE(move, std::string::npos) << r.transcript.substr(r.transcript.size() > 6000 ? r.transcript.size() - 6000 : 0);
  const std::size_t from = after(r.transcript, "zone#2 -> ITEM_LIST Category=0 ItemIndex=3 ItemNo=4097 ItemNum=10", move);
  EXPECT_NE(after(r.transcript, "zone#2 -> ITEM_LIST Category=2 ItemIndex=2 ItemNo=4097 ItemNum=2", from), std::string::npos)
      << r.transcript.substr(move, 3000);
}

// The residence's job change: the main menu's residence, its fourth button (Job) opens the
// job-change menu, whose first button (the main job) the job list with the levels of the
// room's record (compared with a committed picture: the cursor on job 5, job 1 the current
// main job, job 2 the support job); OK on job 5 plays the Pufkin's scene and sends the change.
TEST(Room, TheResidenceJobChangeSendsTheNewMainJob) {
  std::string keys = "at " + at(120) + " tap square\n";
  for (int i = 0; i < 11; ++i) keys += "at +10 tap down\n";
  keys += "at +20 tap cross\n"   // Residence
          "at +40 tap down\n"
          "at +20 tap down\n"
          "at +20 tap down\n"
          "at +20 tap cross\n"   // Job: the job-change menu
          "at +40 tap cross\n";  // the main job: the job list
  for (int i = 0; i < 4; ++i) keys += "at +20 tap down\n";
  const int list = 120 + 110 + 20 + 40 + 60 + 20 + 40 + 80;
  keys += "at " + at(list + 40) + " tap cross\n";  // job 5
  const Visit r = visit("e2e_room_job", keys, "", kRoomZone + list + 400, at(list + 20));
  const std::size_t menu = r.log.find("window open: menu    jobchang");
  ASSERT_NE(menu, std::string::npos) << e2e::windowNotes(r.log);
  EXPECT_NE(after(r.log, "window open: menu    jobcselu", menu), std::string::npos) << e2e::windowNotes(r.log);
  EXPECT_NE(r.transcript.find("zone#2 <- MYROOM_JOB MainJobIndex=5 SupportJobIndex=0"), std::string::npos)
      << r.transcript.substr(r.transcript.size() > 6000 ? r.transcript.size() - 6000 : 0);
  e2e::Shot picture = e2e::readShot(r.shots, std::stoi(at(list + 20)), r.log);
  ASSERT_TRUE(picture.image.valid());
  e2e::expectGolden(picture, "room_job_list.png");
}

// After the job change the peer sends the client status again with job 5 at its level 3: the
// residence's windows closed, the main menu's status panel shows the new main job beside the
// support job 2 (compared with a committed picture).
TEST(Room, TheStatusShowsTheJobTheChangeSet) {
  std::string keys = "at " + at(120) + " tap square\n";
  for (int i = 0; i < 11; ++i) keys += "at +10 tap down\n";
  keys += "at +20 tap cross\n"   // Residence
          "at +40 tap down\n"
          "at +20 tap down\n"
          "at +20 tap down\n"
          "at +20 tap cross\n"   // Job: the job-change menu
          "at +40 tap cross\n";  // the main job: the job list
  for (int i = 0; i < 4; ++i) keys += "at +20 tap down\n";
  const int list = 120 + 110 + 20 + 40 + 60 + 20 + 40 + 80, status = list + 400;
  keys += "at " + at(list + 40) + " tap cross\n";  // job 5
  for (int i = 0; i < 3; ++i) keys += "at " + at(status - 220 + 30 * i) + " tap circle\n";
  keys += "at " + at(status - 130) + " tap square\n";  // the main menu, its cursor on the residence
  for (int i = 0; i < 11; ++i) keys += "at +10 tap up\n";
  keys += "at " + at(status) + " tap cross\n";  // Status
  const int shot = status + 60;
  const Visit r = visit("e2e_room_job_status", keys, "", kRoomZone + shot + 10, at(shot));
  const std::size_t sent = r.transcript.find("zone#2 <- MYROOM_JOB MainJobIndex=5 SupportJobIndex=0");
  ASSERT_NE(sent, std::string::npos) << r.transcript.substr(r.transcript.size() > 6000 ? r.transcript.size() - 6000 : 0);
  const std::size_t answer = after(r.transcript, "zone#2 -> CLISTATUS mjob_no=5 mjob_lv=3 sjob_no=2 sjob_lv=1", sent);
  EXPECT_NE(after(r.transcript, "zone#2 -> MYROOM_OPERATION", answer), std::string::npos) << r.transcript.substr(sent, 3000);
  const std::size_t persona = r.log.rfind("window open: menu    persona ");
  ASSERT_NE(persona, std::string::npos) << e2e::windowNotes(r.log);
  e2e::Shot picture = e2e::readShot(r.shots, std::stoi(at(shot)), r.log);
  ASSERT_TRUE(picture.image.valid());
  e2e::expectGolden(picture, "room_job_changed_status.png");
}

// The door: "/target" picks it (the door's buffer in the last character entry, unique number
// 0x1000000), OK talks to it, its question asks (the cursor starts on no), left and OK say yes:
// the zone line request, the peer's zone change, and the third log-in is the sample's zone.
TEST(Room, TheDoorsExitChangesTheZoneBack) {
  const int target = 170;
  const std::string keys = "at " + at(target + 30) + " tap cross\n" +
                           "at +50 tap cross\n"   // the question
                           "at +30 tap left\n"
                           "at +30 tap cross\n";  // yes
  const Visit r = visit("e2e_room_door", keys, "typed-lines = " + at(target) + " /target 16777216\n",
                        kRoomZone + target + 800, "");
  const std::size_t room = r.log.find("RoMyroom(253)");
  ASSERT_NE(room, std::string::npos) << e2e::windowNotes(r.log);
  EXPECT_NE(after(r.log, "window open: menu    comyn   ", room), std::string::npos) << e2e::windowNotes(r.log);
  const std::size_t out = r.transcript.find("zone#2 <- MAPRECT");
  ASSERT_NE(out, std::string::npos) << r.transcript.substr(r.transcript.size() > 6000 ? r.transcript.size() - 6000 : 0);
  const std::size_t change = after(r.transcript, "zone#2 -> LOGOUT zonechange", out);
  EXPECT_NE(after(r.transcript, "zone#3 <- LOGIN unique=1 account=\"Sample01\" ticket=lobby entry 3 -> LOGIN zone=101 map=1 ",
                  change),
            std::string::npos)
      << r.transcript.substr(out, 3000);
  // The client entered the third zone, the sample's, without a room controller.
  const std::size_t back = after(r.log, "step: zone (field ", after(r.log, "step: zone (field " + std::to_string(kRoomZone), room) + 1);
  ASSERT_NE(back, std::string::npos) << "a third zone";
  EXPECT_EQ(r.log.find("RoMyroom(", back), std::string::npos);
}

// "/garden": the pot list (the laid-out pot alone), OK on the pot at step 4 opens its menu with
// the crystal (compared with a committed picture); its check asks the peer about the pot.
TEST(Room, TheGardenOpensThePotsMenuAtStepFour) {
  const int garden = 170, shot = garden + 120;
  const std::string keys = "at " + at(garden + 60) + " tap cross\n" +  // the pot
                           "at " + at(shot + 10) + " tap cross\n";      // Check
  const Visit r = visit("e2e_room_garden", keys, "typed-lines = " + at(garden) + " /garden\n", kRoomZone + shot + 120,
                        at(shot));
  const std::size_t menu = r.log.find("window open: menu    plnt3   ");
  ASSERT_NE(menu, std::string::npos) << e2e::windowNotes(r.log);
  EXPECT_NE(r.transcript.find("zone#2 <- MYROOM_PLANT_CHECK MyroomPlantItemNo=131 MyroomPlantItemIndex=5"), std::string::npos)
      << r.transcript.substr(r.transcript.size() > 6000 ? r.transcript.size() - 6000 : 0);
  e2e::Shot picture = e2e::readShot(r.shots, std::stoi(at(shot)), r.log);
  ASSERT_TRUE(picture.image.valid());
  e2e::expectGolden(picture, "room_pot_menu_step4.png");
}

// The rented room (room_rented.zs after the sample): map 10 with the own room's flag clear. The
// room controller is made for it and its pieces stay hidden; "/layout" is refused (the own
// room's only), so no layout request goes out.
TEST(Room, TheRentedRoomRefusesTheLayout) {
  const int layout = 170;
  const Visit r = visit("e2e_room_rented", "", "typed-lines = " + at(layout) + " /layout\n", kRoomZone + layout + 120, "",
                        TZVM_ZONE_ROOM_RENTED);
  const std::size_t room = r.log.find("RoMyroom(10)");
  ASSERT_NE(room, std::string::npos) << e2e::windowNotes(r.log);
  const std::size_t typed = r.log.find(": /layout\n", room);
  ASSERT_NE(typed, std::string::npos) << e2e::windowNotes(r.log);
  EXPECT_EQ(r.log.find("window open: menu    rmlo", typed), std::string::npos) << e2e::windowNotes(r.log);
  EXPECT_EQ(r.transcript.find("MYROOM_LAYOUT"), std::string::npos);
  const std::size_t puf = r.transcript.find("zone#2 on GAMEOK -> CHAR_NPC (");
  EXPECT_NE(after(r.transcript, "bytes) act=14", puf), std::string::npos) << "the rented room's Pufkin";
}

// The rented room's Pufkin (0x0100001E): "/target" picks it and OK talks to it; the peer asks
// for the Pufkin's menu, and the room menu opens with the own room's services (storage and
// layout) disabled (compared with a committed picture).
TEST(Room, TheRentedRoomsPufkinOpensTheRoomMenu) {
  const int target = 170, shot = target + 120;
  const std::string keys = "at " + at(target + 30) + " tap cross\n";
  const Visit r = visit("e2e_room_rented_pufkin", keys, "typed-lines = " + at(target) + " /target 16777246\n",
                        kRoomZone + shot + 10, at(shot), TZVM_ZONE_ROOM_RENTED);
  const std::size_t room = r.log.find("RoMyroom(10)");
  ASSERT_NE(room, std::string::npos) << e2e::windowNotes(r.log);
  const std::size_t talk = r.transcript.find("zone#2 <- ACTION act=14 unique=0x100001e action=0");
  ASSERT_NE(talk, std::string::npos) << r.transcript.substr(r.transcript.size() > 6000 ? r.transcript.size() - 6000 : 0);
  EXPECT_NE(after(r.transcript, "zone#2 on ACTION -> OPENPUFMENU", talk), std::string::npos) << r.transcript.substr(talk, 2000);
  EXPECT_NE(after(r.log, "window open: menu    myroom  ", room), std::string::npos) << e2e::windowNotes(r.log);
  e2e::Shot picture = e2e::readShot(r.shots, std::stoi(at(shot)), r.log);
  ASSERT_TRUE(picture.image.valid());
  e2e::expectGolden(picture, "room_rented_pufkin_menu.png");
}

// The rented room's Pufkin tends the pots: its room menu's garden button (the fifth) sends it
// out (its message 80), the pot list opens with the laid-out pot, and once it is gone (180
// frames) its message 81 follows; the pot list is the rented room's garden.
TEST(Room, TheRentedRoomsPufkinGoesOutToTheGarden) {
  const int target = 170, garden = target + 120;
  std::string keys = "at " + at(target + 30) + " tap cross\n";  // the talk: the room menu
  for (int i = 0; i < 4; ++i) keys += "at " + at(garden - 60 + 10 * i) + " tap down\n";
  keys += "at " + at(garden) + " tap cross\n";  // Garden
  const Visit r = visit("e2e_room_rented_garden", keys, "typed-lines = " + at(target) + " /target 16777246\n",
                        kRoomZone + garden + 300, "", TZVM_ZONE_ROOM_RENTED);
  const std::size_t menu = r.log.find("window open: menu    myroom  ");
  ASSERT_NE(menu, std::string::npos) << e2e::windowNotes(r.log);
  const std::size_t out = after(r.log, "NPC : System message 80", menu);
  ASSERT_NE(out, std::string::npos) << r.log.substr(menu, 6000);
  EXPECT_NE(after(r.log, "window open: menu    item", menu), std::string::npos) << e2e::windowNotes(r.log);
  EXPECT_NE(after(r.log, "NPC : System message 81", out), std::string::npos) << r.log.substr(out, 6000);
}

// The sample as ./run.sh plays it: the residence door comes 20 s into the zone, behind the
// start point; "/target" picks it (unique number 0x01000020) and OK talks to it. The peer sends
// the player home (LOGOUT myroom), and the next log-in is into the room, whose laid-out pieces
// all find their places.
TEST(Room, TheSamplesResidenceDoorTakesThePlayerHome) {
  const int target = 1240;
  const std::string keys = "at " + e2e::zoneAt(target + 30) + " tap cross\n";
  const Visit r = visit("e2e_room_home", keys, "typed-lines = " + e2e::zoneAt(target) + " /target 16777248\n",
                        std::stoi(e2e::zoneAt(target + 400)), "", {}, "");
  const std::size_t talk = r.transcript.find("zone#1 <- ACTION act=26 unique=0x1000020 action=0");
  ASSERT_NE(talk, std::string::npos) << r.transcript.substr(r.transcript.size() > 6000 ? r.transcript.size() - 6000 : 0);
  const std::size_t home = after(r.transcript, "zone#1 on ACTION -> LOGOUT myroom to 127.0.0.1:", talk);
  EXPECT_NE(after(r.transcript, "zone#2 <- LOGIN unique=1 account=\"Sample01\" ticket=lobby entry 2 -> LOGIN zone=101 map=234", home),
            std::string::npos)
      << r.transcript.substr(talk, 3000);
  const std::size_t room = r.log.find("RoMyroom(253)");
  ASSERT_NE(room, std::string::npos) << e2e::windowNotes(r.log);
  EXPECT_EQ(r.log.find("room: slot"), std::string::npos) << "every piece placed";
}

}  // namespace e2e_room
