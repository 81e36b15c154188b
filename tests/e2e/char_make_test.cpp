// Character creation in the running program against the lobby peer: from the lobby menu the
// user walks the steps with the pad, has a name proposed with the random-name key, leaves the
// world empty, chooses a nation and confirms; the peer checks and stores the character, text 128
// follows and the world is entered. The proposed name is the same in two runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/capture.h"
#include "tests/e2e/sample_run.h"
#include "tests/e2e/window_notes.h"

namespace e2e_char_make {

namespace fs = std::filesystem;

struct CreationRun {
  fs::path dir;
  std::string log, transcript;
};

CreationRun runCreation(const char* name, int frames, const std::string& shots) {
  CreationRun r;
  r.dir = testtemp::path(name);
  fs::remove_all(r.dir);
  const fs::path root = r.dir / "root";
  std::string error;
  EXPECT_TRUE(mkdata::writeInstallation(root, {}, &error)) << error;
  // The sample's creation script (tools/mkdata): one input a step.
  std::ofstream(r.dir / "input.txt") << mkdata::sampleCreationInput();
  std::vector<std::string> args = {"--log", (r.dir / "log.txt").string(), "--input", (r.dir / "input.txt").string(),
                                   "--frames", std::to_string(frames)};
  if (!shots.empty()) args.insert(args.end(), {"--screenshots", (r.dir / "shots").string(), "--shots", shots});
  const e2e::Outcome o = e2e::runOnSample(root, args, r.dir / "transcript.txt");
  EXPECT_EQ(o.status, 0) << o.output;
  r.log = e2e::readText(r.dir / "log.txt");
  r.transcript = e2e::readText(r.dir / "transcript.txt");
  return r;
}

// The name the peer was asked to reserve ("create-pre name=\"...\"").
std::string reserved(const std::string& transcript) {
  const std::size_t at = transcript.find("create-pre name=\"");
  if (at == std::string::npos) return {};
  const std::size_t from = at + 17;
  return transcript.substr(from, transcript.find('"', from) - from);
}

TEST(CharMakeRun, TheUserCreatesACharacterWithAProposedNameAndEntersTheWorld) {
  constexpr int kFrames = 2300;  // the handle-name list attaches the new character first
  // The race step with the figure and the summary, the name step with the proposed name, the
  // nation step over its demo.
  constexpr int kRace = 490, kName = 910, kNation = 1330;
  std::vector<std::string> names;
  for (const char* name : {"e2e_char_make_a", "e2e_char_make_b"}) {
    SCOPED_TRACE(name);
    const bool first = names.empty();
    const CreationRun r = runCreation(name, kFrames, first ? "490,910,1330" : "");
    if (first) {
      for (const auto& [field, golden] : {std::pair{kRace, "char_make_race.png"}, std::pair{kName, "char_make_name.png"},
                                          std::pair{kNation, "char_make_nation.png"}}) {
        SCOPED_TRACE(golden);
        const e2e::Shot shot = e2e::readShot(r.dir / "shots", field, r.log);
        ASSERT_TRUE(shot.image.valid());
        e2e::expectGolden(shot, golden);
      }
    }
    const std::size_t race = r.log.find("window open: menu    chmkrace");
    ASSERT_NE(race, std::string::npos) << e2e::windowNotes(r.log);
    EXPECT_NE(r.log.find("window open: menu    chmkname", race), std::string::npos) << e2e::windowNotes(r.log);
    EXPECT_NE(r.log.find("window open: menu    chmktown", race), std::string::npos) << e2e::windowNotes(r.log);
    const std::string n = reserved(r.transcript);
    ASSERT_FALSE(n.empty()) << r.transcript;
    // A proposed name, capitalised: a list word of 1-15 letters.
    EXPECT_TRUE(n.size() >= 3 && n.size() <= 15 && n[0] >= 'A' && n[0] <= 'Z') << n;
    EXPECT_NE(r.transcript.find("create name=\"" + n + "\""), std::string::npos) << r.transcript;
    EXPECT_NE(r.log.find("lobby: notice \"Your character has been created.\""), std::string::npos) << e2e::windowNotes(r.log);
    EXPECT_NE(r.log.find("gcZoneInit("), std::string::npos) << "the world follows";
    names.push_back(n);
  }
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0], names[1]) << "the stepped clock makes the same name";
}

}  // namespace e2e_char_make
