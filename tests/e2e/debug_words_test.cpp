// The help and developer words in the running program: "/?" lists the player commands into the
// log window from the command table and "/? say" reads its text from the sample's help files;
// with the developer setting on "//pos" prints the own position and "//setuser 3 5" reaches the
// zone server, and with it off both are unknown words that print and send nothing.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/capture.h"
#include "tests/e2e/sample_run.h"
#include "tests/e2e/sample_timing.h"

namespace e2e_debug_words {

std::string typedLines() {
  return "typed-lines = " + e2e::zoneAt(150) + " /?;" + e2e::zoneAt(200) + " /? say;" + e2e::zoneAt(260) + " //pos;" +
         e2e::zoneAt(300) + " //setuser 3 5\n";
}

TEST(DebugWords, HelpListsAndDeveloperWordsRunWhenSwitchedOn) {
  constexpr int kShot = e2e::kZoneField + 240;
  const e2e::SampleRun r =
      e2e::runSample("e2e_debug_words_on", "", "developer-commands = on\n" + typedLines(), e2e::kZoneField + 360, kShot);
  const std::string transcript = e2e::readText(r.dir / "transcript.txt");

  // The listing: player words by the table, no developer word.
  for (const char* word : {"/sit", "/wave", "/bank", "/?"}) {
    SCOPED_TRACE(word);
    EXPECT_NE(r.log.find(std::string("message [157]: ") + word + "\n"), std::string::npos) << r.log.substr(0, 4000);
  }
  EXPECT_EQ(r.log.find("message [157]: //pos\n"), std::string::npos);
  // The help text of "/say" from the sample's files.
  EXPECT_NE(r.log.find("message [157]: /say /s: Says a line to the characters nearby."), std::string::npos);
  // The own position, and the debug request as the server took it.
  EXPECT_NE(r.log.find("Sample01 "), std::string::npos);
  EXPECT_NE(r.log.find("Cli Pos ("), std::string::npos) << r.log.substr(r.log.find("typed line at field"), 4000);
  EXPECT_NE(r.log.find("Serv Pos("), std::string::npos);
  EXPECT_NE(transcript.find(" data=5 debugNo=4 Para=3"), std::string::npos) << transcript.substr(0, 4000);

  const e2e::Shot shot = e2e::readShot(r.dir / "shots", kShot, r.log);
  ASSERT_TRUE(shot.image.valid());
  e2e::expectGolden(shot, "help_listing.png");
}

TEST(DebugWords, DeveloperWordsAreInertWhenSwitchedOff) {
  const e2e::SampleRun r = e2e::runSample("e2e_debug_words_off", "", typedLines(), e2e::kZoneField + 360, 0);
  const std::string transcript = e2e::readText(r.dir / "transcript.txt");
  EXPECT_NE(r.log.find("typed line at field"), std::string::npos);
  EXPECT_NE(r.log.find("//pos : command not found"), std::string::npos) << r.log.substr(r.log.find("typed line at field"), 4000);
  EXPECT_EQ(r.log.find("Cli Pos ("), std::string::npos);
  EXPECT_EQ(r.log.find("message [157]: //pos"), std::string::npos) << "nothing echoed";
  EXPECT_EQ(transcript.find("<- DEBUG"), std::string::npos);
  // The player's help still works.
  EXPECT_NE(r.log.find("message [157]: /say /s: Says a line to the characters nearby."), std::string::npos);
}

}  // namespace e2e_debug_words
