// Japanese entry in the running sample zone with the input method: Space opens the chat line, the Kanji key switches the input method on,
// "nihongo" typed in romaji,
// Space converts it over the sample's system dictionary, Enter commits the conversion and a
// second Enter says the line; the chat log shows it. The picture of the log is compared with a
// committed one, and the log holds no line of the engine's failing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/capture.h"
#include "tools/datapack/atok_dic.h"
#include "tools/mkdata/sample.h"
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

// The user dictionary is the player's "AtokUser.dic" (the platform's directory type 17, below
// the developer's platform root): the first start copies it there from the platform's own
// (type 19), and a word in it converts first in the next run on the same installation.
TEST(InputMethod, TheUserDictionaryLivesInThePlayersHomeAcrossRuns) {
  namespace fs = std::filesystem;
  const int openAt = 306, kanjiAt = 312, typeAt = 320, spaceAt = typeAt + 20, commitAt = spaceAt + 10;
  const int sayAt = commitAt + 10, end = sayAt + 50;
  auto at = [](int field, const char* what) { return "at " + e2e::zoneAt(field) + " key " + what + "\n"; };
  const std::string script = at(openAt, "press space") + at(kanjiAt, "press kanji") + at(typeAt, "text nihongo") +
                             at(spaceAt, "press space") + at(commitAt, "press enter") + at(sayAt, "press enter");
  const char* name = "e2e_input_method_user_dic";
  const int frames = std::stoi(e2e::zoneAt(end));
  const e2e::SampleRun first = e2e::runSample(name, script, "language = japanese\n", frames, std::string());
  ASSERT_NE(first.log.find("step: zone"), std::string::npos) << first.log.substr(0, 4000);
  EXPECT_EQ(first.log.find("kvAtokInit:"), std::string::npos);
  const fs::path root = first.dir / "root";
  const fs::path home = root / mkdata::kPlatformRoot / "pub/home00/AtokUser.dic";
  const fs::path platform = root / mkdata::kPlatformRoot / "data/dic/AtokUser.dic";
  ASSERT_TRUE(fs::exists(home)) << "copied to the player's home at the first start";
  EXPECT_EQ(e2e::readText(home), e2e::readText(platform));
  EXPECT_EQ(e2e::readText(root / "hdd0/__sysconf/pfs/atok/atokpyou.dic"), e2e::readText(platform))
      << "the partition's default dictionary is not the one in use";
  // A word for "にほんご" of the player's own, as a registration leaves it: "二本語".
  const std::string word = "\x93\xF1\x96\x7B\x8C\xEA";
  const std::vector<std::uint8_t> dic = datapack::atokUserDictionary({{"\x82\xC9\x82\xD9\x82\xF1\x82\xB2", word, 1}});
  std::ofstream(home, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(dic.data()),
                                                                static_cast<std::streamsize>(dic.size()));
  const e2e::SampleRun second = e2e::runSample(name, script, "language = japanese\n", frames, std::string(), {}, true);
  ASSERT_NE(second.log.find("step: zone"), std::string::npos) << second.log.substr(0, 4000);
  EXPECT_EQ(second.log.find("kvAtokInit:"), std::string::npos);
  const std::string transcript = e2e::readText(second.dir / "transcript.txt");
  EXPECT_NE(transcript.find("<- CHAT_STD Kind=0 Str=\"\\x93\\xF1\\x96{\\x8C\\xEA\""), std::string::npos)
      << "the player's word first: " << transcript.substr(0, 6000);
  EXPECT_EQ(e2e::readText(home), std::string(dic.begin(), dic.end())) << "the word stays in the player's dictionary";
}

}  // namespace e2e_input_method
