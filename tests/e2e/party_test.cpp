// The party windows in the running program against the party scenario's zone server
// (peers/zone/scenarios/party.zs, its directives after the staying sample's): the party of
// three grows to four, the alliance window opens with a member in another zone, the three
// invitations arm the invitation and print their lines (the kind-1 one none).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/e2e/capture.h"
#include "tests/e2e/sample_run.h"
#include "tests/e2e/sample_timing.h"

namespace e2e_party {

// The party scenario's directives without its log-in record settings (the sample's stand).
std::string partyDirectives() {
  std::ifstream in(TZVM_ZONE_PARTY);
  std::string line, out;
  while (std::getline(in, line))
    if (line.rfind("set ", 0) != 0) out += line + '\n';
  return out;
}

TEST(Party, TheScenariosPartyAllianceAndInvitationsShow) {
  constexpr int kShot = e2e::kZoneField + 420;
  const e2e::SampleRun r = e2e::runSample("e2e_party", "", "", kShot + 10, std::to_string(kShot), {}, false, {},
                                          partyDirectives());
  for (const char* line : {"Wayfarer invites you to a party.", "Racer invites your party to an alliance."}) {
    EXPECT_NE(r.log.find(line), std::string::npos) << line << "\n" << r.log.substr(0, 4000);
  }
  EXPECT_EQ(r.log.find("Kind1 invites"), std::string::npos) << "kind 1 prints nothing";
  const e2e::Shot shot = e2e::readShot(r.dir / "shots", kShot, r.log);
  ASSERT_TRUE(shot.image.valid());
  e2e::expectGolden(shot, "party_alliance.png");
}

}  // namespace e2e_party
