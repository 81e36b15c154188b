// The lobby in the running program: its patch start signs in (through the platform with
// "-OBLCON", as the sample does, or straight to the lobby with the account window's password),
// the select screen plays the character under its cursor, the handle-name confirmation lets it
// in through the network's modes, and the zone loop follows. Each failure ends in its dialog; the screens are compared with
// pictures at fixed fields. The lobby password never reaches the log.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "console/host/host.h"
#include "tests/e2e/capture.h"
#include "tests/e2e/sample_run.h"
#include "tests/e2e/window_notes.h"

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

TEST(LobbyRun, TheScriptedLobbySelectsACharacterAndTheZoneFollows) {
  struct Case {
    const char* name;
    const char* settings;  // added to the sample's (a later line replaces an earlier one)
    bool zone;             // the zone loop is reached
    const char* last;      // the lobby's last lines
  };
  const Case cases[] = {
      {"e2e_lobby_platform", "", true, "lobby: select 0 Sample01\n"},
      {"e2e_lobby_direct", "dbaccount-account = Sample01\ndbaccount-password = sample01\n", true,
       "lobby: select 0 Sample01\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const e2e::SampleRun r = e2e::runSample(c.name, "", c.settings, e2e::kZoneField + 20, "");
    const std::size_t lobby = at(r.log, "step: lobby");
    const std::size_t count = at(r.log, "window open: dudebug dbnamese");
    const std::size_t last = at(r.log, c.last);
    const std::size_t zone = at(r.log, "gcZoneInit(");
    ASSERT_NE(lobby, std::string::npos) << r.log.substr(0, 6000);
    EXPECT_LT(lobby, count);
    EXPECT_NE(last, std::string::npos) << r.log.substr(lobby, 4000);
    EXPECT_LT(count, last);
    EXPECT_EQ(at(r.log, "sample01"), std::string::npos);
    // The title menu and the patch start's pages are never opened on the way.
    for (const char* id : {"loby1   ", "ptc2warn", "ptc8lice", "ptc7vup ", "ptc1prog", "ptc10che", "ptc3bar1", "ptc4bar2"})
      EXPECT_EQ(at(r.log, std::string("window open: menu    ") + id), std::string::npos) << id;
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
// and the platform's link lost after the sign-in, in the middle of the lobby's log-in, which the
// main flow also raises as error 2001 while the lobby runs (in the lobby a report only).
TEST(LobbyRun, EveryFailureShowsItsDialogAndEndsTheLobby) {
  struct Case {
    const char* name;
    const char* settings;
    std::vector<std::string> faults;  // tzvm_peers' --fault options
    const char* note;                 // the dialog's note in the log (the sample's texts)
    bool linkLost;                    // the flow raises 2001 before the lobby's end
  };
  const Case cases[] = {
      {"e2e_lobby_refused", "", {"--fault", "lobby:refuse-login=302"}, "lobby: error 3302 ", false},
      {"e2e_lobby_no_slot", "dbaccount-account = Sample02\ndbaccount-password = sample02\n", {},
       "lobby: notice \"This account has no character slots.|", false},
      {"e2e_lobby_link_lost", "", {"--fault", "platform:change-status:drop"}, "lobby: error -5315 ", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const e2e::SampleRun r = e2e::runSample(c.name, "", c.settings, e2e::kZoneField + 20, "", c.faults);
    const std::size_t lobby = at(r.log, "step: lobby");
    ASSERT_NE(lobby, std::string::npos) << r.log.substr(0, 6000);
    const std::size_t note = r.log.find(c.note, lobby);
    EXPECT_NE(note, std::string::npos) << notes(r.log.substr(lobby)) << e2e::readText(r.dir / "transcript.txt");
    EXPECT_EQ(at(r.log, "gcZoneInit("), std::string::npos) << "no zone after a failed lobby";
    const std::size_t end = r.log.find("step: power-off exit", lobby);
    EXPECT_LT(note, end) << "the lobby's end follows";
    const std::size_t raised = r.log.find("error disposition: 2001\n", lobby);
    if (c.linkLost) {
      EXPECT_LT(raised, end) << notes(r.log.substr(lobby));
    } else {
      EXPECT_EQ(raised, std::string::npos);
    }
    EXPECT_EQ(at(r.log, "sample02"), std::string::npos) << "the lobby password stays out of the log";
  }
}

}  // namespace e2e_lobby

namespace e2e_lobby {

// The lobby's screens as a user sees them, at fixed fields of one run: the patch question open
// with its text, the log-in with its text and bar, and the lobby menu over the title demo with
// the help line on "play", then on "create" once the cursor moved down. A second run of the same
// input draws every field alike.
TEST(LobbyRun, TheScreensAtFixedFieldsAndTwoRunsDrawTheSame) {
  namespace fs = std::filesystem;
  // The question opens at field 75 and is answered at 130 (the cursor starts on "no"); the
  // log-in follows to about field 207; the lobby menu has faded in by about field 325.
  constexpr int kQuestion = 120, kSignIn = 170, kMenuPlay = 330, kDown = 340, kMenuCreate = 350, kEnd = 355;
  const std::string input = "at 0 plug\nat 130 tap cross\nat " + std::to_string(kDown) + " tap down\n";
  std::vector<fs::path> shots;
  std::string log;
  for (const char* name : {"e2e_lobby_screens_a", "e2e_lobby_screens_b"}) {
    const fs::path dir = testtemp::path(name);
    fs::remove_all(dir);
    const fs::path root = dir / "root";
    std::string error;
    ASSERT_TRUE(mkdata::writeInstallation(root, {}, &error)) << error;
    std::ofstream(dir / "input.txt") << input;
    const e2e::Outcome o = e2e::runOnSample(
        root, {"--log", (dir / "log.txt").string(), "--input", (dir / "input.txt").string(), "--frames",
               std::to_string(kEnd), "--screenshots", (dir / "shots").string(), "--shots", "every:10"});
    ASSERT_EQ(o.status, 0) << o.output;
    shots.push_back(dir / "shots");
    if (log.empty()) log = e2e::readText(dir / "log.txt");
  }
  // The windows in the order the user meets them.
  const std::size_t question = at(log, "window open: menu    ptc6yesn"),
                    answered = at(log, "window close: menu    ptc6yesn"),
                    signIn = at(log, "window open: menu    netbar  "), menu = at(log, "window open: menu    loby2   ");
  ASSERT_NE(menu, std::string::npos) << e2e::windowNotes(log);
  EXPECT_LT(question, answered);
  EXPECT_LT(answered, signIn);
  EXPECT_LT(signIn, menu);

  for (const auto& [field, golden] : {std::pair{kQuestion, "lobby_patch_question.png"}, std::pair{kSignIn, "lobby_sign_in.png"},
                                      std::pair{kMenuPlay, "lobby_menu_play.png"}, std::pair{kMenuCreate, "lobby_menu_create.png"}}) {
    SCOPED_TRACE(golden);
    const e2e::Shot shot = e2e::readShot(shots[0], field, log);
    ASSERT_TRUE(shot.image.valid());
    e2e::expectGolden(shot, golden);
  }

  int compared = 0;
  for (const auto& entry : fs::directory_iterator(shots[0])) {
    SCOPED_TRACE(entry.path().filename().string());
    std::string error;
    const auto a = console::host::readPng(entry.path().string(), error);
    const auto b = console::host::readPng((shots[1] / entry.path().filename()).string(), error);
    ASSERT_TRUE(a && b) << error;
    const console::host::ImageComparison cmp = console::host::compareImages(*a, *b);
    EXPECT_TRUE(cmp.same) << cmp.message;
    ++compared;
  }
  EXPECT_GE(compared, kEnd / 10) << "every tenth field of the run";
}

}  // namespace e2e_lobby
