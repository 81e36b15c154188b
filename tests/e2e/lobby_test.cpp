// The lobby in the running program: the scripted lobby task signs in (through the platform with
// "-OBLCON", as the sample does, or straight to the lobby with the account window's password),
// lists the characters and selects one through the network's modes, and the zone loop follows;
// a character the list does not hold ends the program through the lobby's end instead. The
// lobby password never reaches the log.
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/sample_run.h"

namespace e2e_lobby {

std::size_t at(const std::string& log, const std::string& text) { return log.find(text); }

// The log without the frame loop's step lines, for a failure's message.
std::string notes(const std::string& log) {
  std::istringstream in(log);
  std::string out, line;
  while (std::getline(in, line))
    if (line.rfind("step: ", 0) != 0 || line.find(" (field ") == std::string::npos || !std::isdigit(static_cast<unsigned char>(line[6])))
      out += line + "\n";
  return out.size() > 8000 ? out.substr(out.size() - 8000) : out;
}

TEST(LobbyRun, TheScriptedLobbySelectsACharacterAndTheZoneFollowsOrItEndsTheProgram) {
  struct Case {
    const char* name;
    const char* settings;  // added to the sample's (a later line replaces an earlier one)
    bool zone;             // the zone loop is reached
    const char* last;      // the lobby's last lines
  };
  const Case cases[] = {
      {"e2e_lobby_platform", "", true, "lobby: 0 Sample01 Sample\nlobby: select 0\n"},
      {"e2e_lobby_direct", "dbaccount-account = Sample01\ndbaccount-password = sample01\n", true,
       "lobby: 0 Sample01 Sample\nlobby: select 0\n"},
      {"e2e_lobby_unknown", "lobby-character = Nobody\n", false, "lobby: no character \"Nobody\"\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const e2e::SampleRun r = e2e::runSample(c.name, "", c.settings, e2e::kZoneField + 20, "");
    const std::size_t lobby = at(r.log, "step: lobby");
    const std::size_t count = at(r.log, "lobby: 1 characters\n");
    const std::size_t last = at(r.log, c.last);
    const std::size_t zone = at(r.log, "gcZoneInit(");
    ASSERT_NE(lobby, std::string::npos) << r.log.substr(0, 6000);
    EXPECT_LT(lobby, count);
    EXPECT_NE(last, std::string::npos) << r.log.substr(lobby, 4000);
    EXPECT_LT(count, last);
    EXPECT_EQ(at(r.log, "sample01"), std::string::npos);
    if (c.zone) {
      EXPECT_LT(last, zone);
      EXPECT_NE(zone, std::string::npos);
    } else {
      // The main flow's lobby end: no zone, the power-off way out.
      EXPECT_EQ(zone, std::string::npos) << r.log.substr(lobby, 4000);
      EXPECT_NE(at(r.log, "step: power-off exit"), std::string::npos) << r.log.substr(lobby, 4000);
    }
  }
}

}  // namespace e2e_lobby

namespace e2e_lobby {

// The lobby's failures in the running program, each shown in its dialog (a note of the log)
// before the lobby's end: a log-in the lobby server refuses, an account without a usable slot,
// and the platform's link lost after the sign-in, in the middle of the lobby's log-in (the main
// flow's 2001 for the same loss is a report only, checked by the flow's own tests).
TEST(LobbyRun, EveryFailureShowsItsDialogAndEndsTheLobby) {
  struct Case {
    const char* name;
    const char* settings;
    std::vector<std::string> faults;  // tzvm_peers' --fault options
    const char* note;                 // the dialog's note in the log
  };
  const Case cases[] = {
      {"e2e_lobby_refused", "", {"--fault", "lobby:refuse-login=302"}, "lobby: error 3302 "},
      {"e2e_lobby_no_slot", "dbaccount-account = Sample02\ndbaccount-password = sample02\n", {}, "lobby: notice "},
      {"e2e_lobby_link_lost", "", {"--fault", "platform:change-status:drop"}, "lobby: error -5315 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const e2e::SampleRun r = e2e::runSample(c.name, "", c.settings, e2e::kZoneField + 20, "", c.faults);
    const std::size_t lobby = at(r.log, "step: lobby");
    ASSERT_NE(lobby, std::string::npos) << r.log.substr(0, 6000);
    const std::size_t note = r.log.find(c.note, lobby);
    EXPECT_NE(note, std::string::npos) << notes(r.log.substr(lobby)) << e2e::readText(r.dir / "transcript.txt");
    EXPECT_EQ(at(r.log, "gcZoneInit("), std::string::npos) << "no zone after a failed lobby";
    EXPECT_LT(note, r.log.find("step: power-off exit", lobby)) << "the lobby's end follows";
    EXPECT_EQ(at(r.log, "sample02"), std::string::npos) << "the lobby password stays out of the log";
  }
}

}  // namespace e2e_lobby
