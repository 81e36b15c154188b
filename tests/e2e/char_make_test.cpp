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

CreationRun runCreation(const char* name, int frames, const std::string& shots, const std::string& input = {},
                        const std::vector<std::string>& peerArgs = {}, const std::string& accounts = {}) {
  CreationRun r;
  r.dir = testtemp::path(name);
  fs::remove_all(r.dir);
  const fs::path root = r.dir / "root";
  std::string error;
  EXPECT_TRUE(mkdata::writeInstallation(root, {}, &error)) << error;
  // Records added to the accounts file (they belong to its last account).
  if (!accounts.empty()) std::ofstream(root / mkdata::kAccountsFile, std::ios::app) << accounts;
  // The sample's creation script (tools/mkdata): one input a step.
  std::ofstream(r.dir / "input.txt") << (input.empty() ? mkdata::sampleCreationInput() : input);
  std::vector<std::string> args = {"--log", (r.dir / "log.txt").string(), "--input", (r.dir / "input.txt").string(),
                                   "--frames", std::to_string(frames)};
  if (!shots.empty()) args.insert(args.end(), {"--screenshots", (r.dir / "shots").string(), "--shots", shots});
  const e2e::Outcome o = e2e::runOnSample(root, args, r.dir / "transcript.txt", e2e::ZoneScript::stay, {}, peerArgs);
  EXPECT_EQ(o.status, 0) << o.output;
  r.log = e2e::readText(r.dir / "log.txt");
  r.transcript = e2e::readText(r.dir / "transcript.txt");
  return r;
}

// The help desk's lobby snapshot file `name` anywhere below root; empty when there is none.
std::vector<std::uint8_t> snapshot(const fs::path& root, const std::string& name) {
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file() && e.path().filename() == name) return e2e::readFileBytes(e.path());
  return {};
}

// The ones'-complement sum of RFC 1071 over little-endian words.
std::uint16_t onesComplementSum(const std::vector<std::uint8_t>& b) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i + 1 < b.size(); i += 2) {
    sum += b[i] | b[i + 1] << 8;
    if (sum > 0xFFFF) sum = (sum & 0xFFFF) + 1;
  }
  return static_cast<std::uint16_t>(sum);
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
    // The help desk keeps the creation as a lobby operation: the request and its outcome one
    // entry, saved in a snapshot with a valid sum.
    const std::vector<std::uint8_t> lb = snapshot(r.dir / "root", "lb000.bin");
    ASSERT_EQ(lb.size(), 232u);
    EXPECT_EQ(onesComplementSum(lb), 0xFFFF);
    bool found = false;
    for (std::size_t at = 8; at < lb.size(); at += 28)
      found = found || (lb[at] == 1 && std::string(reinterpret_cast<const char*>(&lb[at + 12])) == n);
    EXPECT_TRUE(found) << "a creation entry naming " << n;
    names.push_back(n);
  }
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0], names[1]) << "the stepped clock makes the same name";
}

// A lobby character of the first world with a name the name field can take (the sample
// character's "Sample01" has digits, which the field does not take).
constexpr char kRival[] = "lobby-character name=Rival user-id=0x7701 world=1 id=77\n";

// The sample's creation script with the name typed instead of proposed: the world is left
// empty (the first world, the lobby characters' own), and the error dialog confirmed.
std::string typedNameInput(const std::string& name) {
  std::string s = mkdata::sampleCreationInput();
  const std::string proposal = "at 860 key tap 0x57\n";
  const std::size_t at = s.find(proposal);
  if (at == std::string::npos) return {};
  s.replace(at, proposal.size(), "at 860 key text " + name + "\n");
  // Everything after the world's OK (the nation step's inputs) is dropped: the check refuses.
  const std::size_t nation = s.find("at 1340 ");
  if (nation != std::string::npos) s.erase(nation);
  return s + "at 1150 tap cross\n";
}

TEST(CharMakeRun, TheLobbyPeersRefusalsOfTheNameSendTheUserBackToTheirStep) {
  struct Case {
    const char* run;
    std::vector<std::string> peerArgs;
    const char* request;     // the peer's transcript of the check
    const char* error;       // the error dialog's note
    const char* backTo;      // the window that opens again after it, or null: the lobby ends
  };
  const Case cases[] = {
      // The name of a character in that world: in use, back to the world step.
      {"e2e_char_make_in_use", {}, "create-pre name=\"Rival\"", "lobby: error 3316", "window open: menu    chmkserv"},
      // The server refuses the name itself: back to the name step.
      {"e2e_char_make_refused", {"--fault", "lobby:error=create-pre:313"}, "create-pre -> error 313", "lobby: error 3313", "window open: menu    chmkname"},
      // A fatal refusal ends the creation and the lobby.
      {"e2e_char_make_fatal", {"--fault", "lobby:error=create-pre:331"}, "create-pre -> error 331", "lobby: error 3331",
       nullptr},
  };
  const std::string input = typedNameInput("rival");
  ASSERT_FALSE(input.empty()) << "the sample's creation script changed";
  for (const Case& k : cases) {
    SCOPED_TRACE(k.run);
    const CreationRun r = runCreation(k.run, 1300, "", input, k.peerArgs, kRival);
    EXPECT_NE(r.transcript.find(k.request), std::string::npos) << r.transcript;
    const std::size_t error = r.log.find(k.error);
    ASSERT_NE(error, std::string::npos) << e2e::windowNotes(r.log);
    if (k.backTo) {
      EXPECT_NE(r.log.find(k.backTo, error), std::string::npos) << e2e::windowNotes(r.log);
    } else {
      EXPECT_EQ(r.log.find("window open: menu    chmk", error), std::string::npos) << e2e::windowNotes(r.log);
    }
    EXPECT_EQ(r.transcript.find("create name="), std::string::npos) << "nothing is stored";
    EXPECT_EQ(r.log.find("gcZoneInit("), std::string::npos) << "the world is not entered";
  }
}

}  // namespace e2e_char_make
