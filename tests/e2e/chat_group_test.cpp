// The chat-group windows in the running program against the party scenario's zone server
// (peers/zone/scenarios/party.zs after the staying sample's lines): the main menu's chat-group
// entry opens the item list with the scenario's items (the rank-1 item equipped, the broken one
// grey, slot 0's money and the item locked with flag 25 absent); equipping the rank-2 item asks
// first, its request reaches the server (the transcript) and the server's answer moves the
// equipped row. With nothing equipped a new item opens the naming window.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/e2e/capture.h"
#include "tests/e2e/sample_run.h"
#include "tests/e2e/sample_timing.h"

namespace e2e_chat_group {

std::string partyDirectives() {
  std::ifstream in(TZVM_ZONE_PARTY);
  std::string line, out;
  while (std::getline(in, line))
    if (line.rfind("set ", 0) != 0) out += line + '\n';
  return out;
}

TEST(ChatGroup, TheListEquipsAnItemThroughTheServer) {
  // After the scenario's invitations (7 s): the main menu, its ninth button (the chat groups).
  const int open = 600;
  std::string script = "at " + e2e::zoneAt(open) + " tap square\n";
  for (int i = 0; i < 8; ++i) script += "at +12 tap up\n";
  for (int i = 0; i < 8; ++i) script += "at +12 tap down\n";
  script += "at +20 tap cross\n";
  const int listShot = e2e::kZoneField + open + 12 * 16 + 20 + 40;
  // Down to the fourth row (the rank-2 item), its menu, the equip glyph, yes.
  const int equipAt = open + 12 * 16 + 20 + 60;
  script += "at " + e2e::zoneAt(equipAt) + " tap down\n"
            "at +12 tap down\n"
            "at +12 tap down\n"
            "at +20 tap cross\n"
            "at +20 tap cross\n"
            "at +20 tap left\n"
            "at +20 tap cross\n";
  const int equippedShot = e2e::kZoneField + equipAt + 36 + 60 + 60;
  const e2e::SampleRun r = e2e::runSample("e2e_chat_group", script, "", equippedShot + 10,
                                          std::to_string(listShot) + "," + std::to_string(equippedShot), {}, false, {},
                                          partyDirectives());
  EXPECT_NE(r.log.find("window open: menu    link5   "), std::string::npos) << r.log.substr(0, 4000);
  EXPECT_NE(r.log.find("window open: menu    link13  "), std::string::npos);
  std::ifstream t(r.dir / "transcript.txt");
  std::stringstream transcript;
  transcript << t.rdbuf();
  EXPECT_NE(transcript.str().find("GROUP_COMLINK_ACTIVE"), std::string::npos) << transcript.str().substr(0, 4000);
  const e2e::Shot list = e2e::readShot(r.dir / "shots", listShot, r.log);
  ASSERT_TRUE(list.image.valid());
  e2e::expectGolden(list, "chat_group_list.png");
  const e2e::Shot equipped = e2e::readShot(r.dir / "shots", equippedShot, r.log);
  ASSERT_TRUE(equipped.image.valid());
  e2e::expectGolden(equipped, "chat_group_equipped.png");
}

// With nothing equipped (the log-in's last record clears the equipped slot), the first row's new
// item opens its menu, whose first button opens the naming window over the list.
TEST(ChatGroup, ANewItemOpensTheNamingWindow) {
  const int open = 600;
  std::string script = "at " + e2e::zoneAt(open) + " tap square\n";
  for (int i = 0; i < 8; ++i) script += "at +12 tap up\n";
  for (int i = 0; i < 8; ++i) script += "at +12 tap down\n";
  script += "at +20 tap cross\n"
            "at +40 tap cross\n"
            "at +20 tap cross\n";
  const int shot = e2e::kZoneField + open + 12 * 16 + 20 + 40 + 20 + 40;
  const e2e::SampleRun r = e2e::runSample("e2e_chat_group_name", script, "", shot + 10, std::to_string(shot), {}, false,
                                          {}, partyDirectives() + "on LOGIN raw 224 0000\n");
  EXPECT_NE(r.log.find("window open: menu    link1   "), std::string::npos) << r.log.substr(0, 4000);
  EXPECT_NE(r.log.find("window open: menu    link11  "), std::string::npos);
  const e2e::Shot s = e2e::readShot(r.dir / "shots", shot, r.log);
  ASSERT_TRUE(s.image.valid());
  e2e::expectGolden(s, "chat_group_naming.png");
}

}  // namespace e2e_chat_group
