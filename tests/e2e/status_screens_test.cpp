// The status, equipment and inspect screens in the running sample zone. From the main menu the
// status opens with its command list and level panel and asks the zone server for the status,
// whose levels, jobs and values it draws; the equipment shows the peer's equipped sword, cap
// and gloves with the status values, and putting the sample vest on sends the change, which
// the grid follows once the server answers. Targeting "Walker01" and checking it opens the
// inspect window with that player's equipment, and its bazaar comment reaches the help line
// with the colour and line codes turned into blanks. The pictures are compared with committed
// ones.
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

namespace e2e_status_screens {

namespace fs = std::filesystem;

std::size_t after(const std::string& text, const std::string& what, std::size_t from = 0) {
  return from == std::string::npos ? std::string::npos : text.find(what, from);
}

// The window notes and the inventory's list lines of the log, for a failure's report.
std::string itemNotes(const std::string& log) {
  std::string out;
  for (std::size_t at = 0; at < log.size();) {
    std::size_t end = log.find('\n', at);
    if (end == std::string::npos) end = log.size();
    const std::string line = log.substr(at, end - at);
    if (line.rfind("window ", 0) == 0 || line.rfind("help [", 0) == 0 || line.rfind("item list", 0) == 0 ||
        line.find("EQUIP") != std::string::npos)
      out += line + "\n";
    at = end + 1;
  }
  return out.substr(0, 6000);
}

TEST(StatusScreens, StatusEquipmentAndInspectionShowThePeersData) {
  const fs::path dir = testtemp::path("e2e_status_screens");
  fs::remove_all(dir);
  const fs::path root = dir / "root", shots = dir / "shots";
  std::string error;
  ASSERT_TRUE(mkdata::writeInstallation(root, {}, &error)) << error;
  // The main menu's first button (status), its picture once the answer is in, cancel (the main
  // menu comes back) and cancel; the second button (equipment), its picture; then the body slot (grid button 3: down twice), OK, the
  // vest (the only body item) in the inventory, OK; the picture after the answer; cancel.
  const int status = 320, statusShot = status + 60;
  const int equip = status + 160, equipShot = equip + 60;
  const int wear = equip + 90, woreShot = wear + 90;
  // Then the typed commands target Walker01 and check it; the cursor goes down to the comment.
  const int check = woreShot + 60, inspectShot = check + 80;
  {
    std::ofstream settings(root / mkdata::kSettingsFile, std::ios::app);
    settings << "typed-lines = " << e2e::zoneAt(check - 20) << " /target Walker01;" << e2e::zoneAt(check) << " /check\n";
  }
  const std::string input = e2e::lobbyScript() +
                            "at " + e2e::zoneAt(status - 20) + " tap square\n"
                            "at " + e2e::zoneAt(status) + " tap cross\n"
                            "at " + e2e::zoneAt(statusShot + 10) + " tap circle\n"
                            "at +20 tap circle\n"
                            "at " + e2e::zoneAt(equip - 40) + " tap square\n"
                            "at +20 tap down\n"
                            "at " + e2e::zoneAt(equip) + " tap cross\n"
                            "at " + e2e::zoneAt(wear - 20) + " tap down\n"
                            "at +10 tap down\n"
                            "at " + e2e::zoneAt(wear) + " tap cross\n"
                            "at +30 tap cross\n"
                            "at " + e2e::zoneAt(woreShot + 10) + " tap circle\n"
                            "at +10 tap circle\n"
                            "at " + e2e::zoneAt(check + 30) + " tap down\n"
                            "at +10 tap down\n"
                            "at +10 tap down\n"
                            "at +10 tap down\n";
  std::ofstream(dir / "input.txt") << input;
  const std::string shotList = e2e::zoneAt(statusShot) + "," + e2e::zoneAt(equipShot) + "," + e2e::zoneAt(woreShot) +
                               "," + e2e::zoneAt(inspectShot);
  const e2e::Outcome o = e2e::runOnSample(
      root,
      {"--log", (dir / "log.txt").string(), "--frames", e2e::zoneAt(inspectShot + 10), "--input",
       (dir / "input.txt").string(), "--screenshots", shots.string(), "--shots", shotList},
      dir / "transcript.txt", e2e::ZoneScript::stay, {});
  ASSERT_EQ(o.status, 0) << o.output;
  const std::string log = e2e::readText(dir / "log.txt");
  const std::string transcript = e2e::readText(dir / "transcript.txt");
  const std::size_t zone = log.find("step: zone");
  ASSERT_NE(zone, std::string::npos) << log.substr(0, 4000);

  // The status: its three windows, and a status request after the log-in's own.
  const std::size_t persona = after(log, "window open: menu    persona ", zone);
  ASSERT_NE(persona, std::string::npos) << e2e::windowNotes(log);
  EXPECT_NE(after(log, "window open: menu    statcom ", zone), std::string::npos) << e2e::windowNotes(log);
  EXPECT_NE(after(log, "window open: menu    level   ", zone), std::string::npos) << e2e::windowNotes(log);
  const std::size_t first = after(transcript, "<- CLISTATUS");
  EXPECT_NE(after(transcript, "<- CLISTATUS", first + 1), std::string::npos) << transcript.substr(0, 4000);
  e2e::Shot picture = e2e::readShot(shots, std::stoi(e2e::zoneAt(statusShot)), log);
  ASSERT_TRUE(picture.image.valid());
  e2e::expectGolden(picture, "status_main.png");

  // The equipment with the peer's three items, then the vest put on: the request, the answer.
  const std::size_t equipment = after(log, "window open: menu    equip   ", persona);
  ASSERT_NE(equipment, std::string::npos) << e2e::windowNotes(log);
  picture = e2e::readShot(shots, std::stoi(e2e::zoneAt(equipShot)), log);
  ASSERT_TRUE(picture.image.valid());
  e2e::expectGolden(picture, "equipment.png");
  const std::size_t set = after(transcript, "<- EQUIP_SET");
  ASSERT_NE(set, std::string::npos) << itemNotes(log.substr(equipment));
  const std::string request = transcript.substr(set, transcript.find('\n', set) - set);
  EXPECT_NE(request.find("8"), std::string::npos) << request;
  EXPECT_NE(after(transcript, "-> EQUIP_LIST", set), std::string::npos) << transcript.substr(set, 2000);
  picture = e2e::readShot(shots, std::stoi(e2e::zoneAt(woreShot)), log);
  ASSERT_TRUE(picture.image.valid());
  e2e::expectGolden(picture, "equipment_vest.png");

  // The inspection: the request for Walker01, the window, and the comment without its codes.
  EXPECT_NE(after(transcript, "<- EQUIP_INSPECT"), std::string::npos) << transcript.substr(0, 4000);
  const std::size_t inspect = after(log, "window open: menu    inspect ", equipment);
  ASSERT_NE(inspect, std::string::npos) << e2e::windowNotes(log);
  const std::size_t comment = after(log, "Stones for sale", inspect);
  ASSERT_NE(comment, std::string::npos) << e2e::windowNotes(log.substr(inspect));
  const std::string line = log.substr(comment, log.find('\n', comment) - comment);
  EXPECT_EQ(line, "Stones for sale   cheap [GM] trust me") << line;
  picture = e2e::readShot(shots, std::stoi(e2e::zoneAt(inspectShot)), log);
  ASSERT_TRUE(picture.image.valid());
  e2e::expectGolden(picture, "inspect.png");
}

}  // namespace e2e_status_screens
