// The lobby in the running program: the scripted lobby task signs in, lists the characters and
// selects one through the network's modes, and the zone loop follows; with the specified answer
// to an empty list (the sample's setting removed) the lobby ends the program instead. The
// account window's password never reaches the log.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/sample_run.h"

namespace e2e_lobby {

std::size_t at(const std::string& log, const std::string& text) { return log.find(text); }

TEST(LobbyRun, TheScriptedLobbySelectsACharacterAndTheZoneFollowsOrItEndsTheProgram) {
  struct Case {
    const char* name;
    const char* settings;  // added to the sample's
    bool zone;             // the zone loop is reached
    const char* last;      // the lobby's last line
  };
  const Case cases[] = {
      {"e2e_lobby_select", "dbaccount-password = Zq9-secret\n", true,
       "lobby: the lobby client is a stand-in: entry 0\nlobby: select 0\n"},
      {"e2e_lobby_empty", "lobby-empty-list = end\n", false, "lobby: no character\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const e2e::SampleRun r = e2e::runSample(c.name, "", c.settings, 300, 0);
    const std::size_t lobby = at(r.log, "step: lobby");
    const std::size_t count = at(r.log, "lobby: 0 characters\n");
    const std::size_t last = at(r.log, c.last);
    const std::size_t zone = at(r.log, "step: zone");
    ASSERT_NE(lobby, std::string::npos) << r.log.substr(0, 6000);
    EXPECT_LT(lobby, count);
    EXPECT_LT(count, last);
    EXPECT_NE(last, std::string::npos) << r.log.substr(lobby, 4000);
    if (c.zone) {
      EXPECT_LT(last, zone);
      EXPECT_NE(zone, std::string::npos);
      EXPECT_EQ(at(r.log, "Zq9-secret"), std::string::npos);
    } else {
      // The main flow's lobby end: no zone, the power-off way out.
      EXPECT_EQ(zone, std::string::npos) << r.log.substr(lobby, 4000);
      EXPECT_NE(at(r.log, "step: power-off exit"), std::string::npos) << r.log.substr(lobby, 4000);
    }
  }
}

}  // namespace e2e_lobby
