// Player commands typed in the running sample zone (the developer setting `typed-lines`): the
// wave at a target goes to the zone server as the motion request and the server's emote of the
// own character makes it wave; an invitation of the main target goes out and the server's
// group table makes it a party member; the dice roll's line comes back; the log-out ends the
// session through the zone server's log-out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <string>

#include "tests/e2e/capture.h"
#include "tests/e2e/peers.h"
#include "tests/e2e/sample_run.h"
#include "tests/e2e/sample_timing.h"
#include "tests/temp_dir.h"
#include "tools/mkdata/sample.h"

namespace e2e_player_commands {

namespace fs = std::filesystem;

std::size_t after(const std::string& text, const std::string& what, std::size_t from = 0) {
  return from == std::string::npos ? std::string::npos : text.find(what, from);
}

// The log's lines about the typed lines and the commands, for a failure's report.
std::string typedLines(const std::string& log) {
  std::string out;
  std::size_t at = 0;
  while (at < log.size()) {
    const std::size_t end = std::min(log.find('\n', at), log.size());
    const std::string line = log.substr(at, end - at);
    if (line.find("typed") != std::string::npos || line.find("command") != std::string::npos ||
        line.find("message [") != std::string::npos)
      out += line + "\n";
    at = end + 1;
  }
  return out;
}

std::string groupLines(const std::string& log) {
  std::string out;
  std::size_t at = 0;
  while (at < log.size()) {
    const std::size_t end = std::min(log.find('\n', at), log.size());
    const std::string line = log.substr(at, end - at);
    if (line.find("roup") != std::string::npos || line.find("arty") != std::string::npos ||
        line.find("GROUP") != std::string::npos || line.find("waves") != std::string::npos)
      out += line + "\n";
    at = end + 1;
  }
  return out;
}

// The triggers a staying run leaves out of the sample (it drops every log-out line).
constexpr char kLogout[] = "on REQLOGOUT logout logout\n";

TEST(PlayerCommands, TypedCommandsReachTheZoneServerAndItsAnswersShow) {
  constexpr int kWaveShot = e2e::kZoneField + 300;
  const fs::path dir = testtemp::path("e2e_player_commands");
  fs::remove_all(dir);
  const fs::path root = dir / "root";
  std::string error;
  ASSERT_TRUE(mkdata::writeInstallation(root, {}, &error)) << error;
  {
    std::ofstream settings(root / mkdata::kSettingsFile, std::ios::app);
    settings << "typed-lines = " << e2e::zoneAt(200) << " /target Walker01;" << e2e::zoneAt(210) << " /wave;"
             << e2e::zoneAt(320) << " /pcmd add;" << e2e::zoneAt(340) << " /random;" << e2e::zoneAt(360) << " /p all here;" << e2e::zoneAt(400)
             << " /logout\n";
  }
  std::ofstream(dir / "input.txt") << e2e::lobbyScript();
  const e2e::Outcome o = e2e::runOnSample(root,
                                          {"--log", (dir / "log.txt").string(), "--frames", e2e::zoneAt(480), "--input",
                                           (dir / "input.txt").string(), "--screenshots", (dir / "shots").string(),
                                           "--shots", std::to_string(kWaveShot)},
                                          dir / "transcript.txt", e2e::ZoneScript::stay, kLogout);
  ASSERT_EQ(o.status, 0) << o.output;
  const std::string log = e2e::readText(dir / "log.txt");
  const std::string transcript = e2e::readText(dir / "transcript.txt");

  // What left the client, in order: the wave at Walker01 (0x1001 at 0x401, emote 8, both), the
  // invitation of the same player to the party, the dice roll (0) and the log-out (mode 0).
  const std::size_t wave = after(transcript, "<- MOTION UniqueNo=0x1001 ActIndex=1025 Number=8 Mode=0");
  const std::size_t invite = after(transcript, "<- GROUP_SOLICIT_REQ UniqueNo=0x1001 ActIndex=1025 Kind=0", wave);
  const std::size_t dice = after(transcript, "<- DICE Value=0", invite);
  // The party line after the group table: the player is in a party now, so it goes out.
  const std::size_t party = after(transcript, "<- CHAT_STD Kind=4 Str=\"all here\"", dice);
  EXPECT_NE(party, std::string::npos) << groupLines(log);
  const std::size_t logout = after(transcript, "<- REQLOGOUT Mode=0", dice);
  EXPECT_NE(wave, std::string::npos) << transcript.substr(0, 6000);
  EXPECT_NE(invite, std::string::npos) << typedLines(log);
  EXPECT_NE(dice, std::string::npos);
  ASSERT_NE(logout, std::string::npos);
  EXPECT_NE(after(transcript, "-> LOGOUT logout", logout), std::string::npos) << transcript.substr(logout, 2000);

  // What the player saw: the own wave, the party, the roll, then the end of the session.
  const std::size_t zone = log.find("step: zone");
  ASSERT_NE(zone, std::string::npos) << log.substr(0, 4000);
  const std::size_t waved = after(log, "Sample01 waves.", zone);
  EXPECT_NE(waved, std::string::npos) << log.substr(zone, 8000);
  const std::size_t rolled = after(log, "Sample01 rolls 42.", zone);
  EXPECT_NE(rolled, std::string::npos) << log.substr(zone, 8000);
  EXPECT_EQ(after(log, "You are not in a party.", zone), std::string::npos) << groupLines(log);

  const e2e::Shot shot = e2e::readShot(dir / "shots", kWaveShot, log);
  ASSERT_TRUE(shot.image.valid());
  e2e::expectGolden(shot, "player_wave.png");
}

}  // namespace e2e_player_commands
