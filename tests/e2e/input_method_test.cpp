// Japanese entry in the running sample zone with the input method: Space opens the chat line, the Kanji key switches the input method on,
// "nihongo" typed in romaji,
// Space converts it over the sample's system dictionary, Enter commits the conversion and a
// second Enter says the line; the chat log shows it. The picture of the log is compared with a
// committed one, and the log holds no line of the engine's failing.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/capture.h"
#include "tests/e2e/sample_run.h"
#include "tests/e2e/sample_timing.h"

namespace e2e_input_method {

TEST(InputMethod, NihongoConvertsInTheZoneAndTheLogShowsIt) {
  const int openAt = 306, kanjiAt = 312, typeAt = 320, spaceAt = typeAt + 20, commitAt = spaceAt + 10;
  const int sayAt = commitAt + 10, shot = sayAt + 40;
  auto at = [](int field, const char* what) { return "at " + e2e::zoneAt(field) + " key " + what + "\n"; };
  const std::string script = at(openAt, "press space") + at(kanjiAt, "press kanji") + at(typeAt, "text nihongo") +
                             at(spaceAt, "press space") + at(commitAt, "press enter") + at(sayAt, "press enter");
  const e2e::SampleRun r =
      e2e::runSample("e2e_input_method", script, "language = japanese\n", std::stoi(e2e::zoneAt(shot + 10)),
                     std::stoi(e2e::zoneAt(shot)));
  ASSERT_NE(r.log.find("step: zone"), std::string::npos) << r.log.substr(0, 4000);
  EXPECT_EQ(r.log.find("kvAtokInit:"), std::string::npos) << "the engine started without an error";
  const std::string transcript = e2e::readText(r.dir / "transcript.txt");
  // The zone server hears the converted line (the transcript writes bytes from 0x80 escaped).
  EXPECT_NE(transcript.find("<- CHAT_STD Kind=0 Str=\"\\x93\\xFA\\x96{\\x8C\\xEA\""), std::string::npos)
      << transcript.substr(0, 6000);
  const e2e::Shot picture = e2e::readShot(r.dir / "shots", std::stoi(e2e::zoneAt(shot)), r.log);
  ASSERT_TRUE(picture.image.valid());
  e2e::expectGolden(picture, "input_method_nihongo.png");
}

}  // namespace e2e_input_method
