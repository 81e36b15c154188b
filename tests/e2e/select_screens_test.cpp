// The select and delete screens and the handle-name screens in the running program against the
// peers, in one scripted visit: the lobby menu's delete removes the character free to delete
// (two confirmations, then the notice); play shows the select screen, whose held user-file keys
// back the first character's files up into slot A and restore them; the cursor glides the
// camera down to the character no handle name holds yet, and OK on it leads to the handle-name
// list, where an empty slot names a new handle name, which the character is then attached to
// before it logs in. The screens are compared with pictures at fixed fields. And a handle name
// the platform does not store, which leaves its slot empty. And the plain way in: the
// handle-name confirmation answered, the zone entered, alike in two runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "console/host/host.h"
#include "tests/e2e/capture.h"
#include "tests/e2e/sample_run.h"
#include "tests/e2e/window_notes.h"

namespace e2e_select_screens {

namespace fs = std::filesystem;

// What the user presses (English: cross is OK, circle cancel), field by field. The yes/no
// dialogs and the confirmation start on "no": left, then OK.
constexpr char kInput[] = R"(at 0 plug
at 90 tap cross
at 110 tap cross
at 300 tap down
at 310 tap down
at 320 tap cross
at 470 tap down
at 490 tap cross
at 525 tap left
at 535 tap cross
at 575 tap left
at 585 tap cross
at 700 tap cross
at 730 tap circle
at 900 tap up
at 910 tap up
at 920 tap cross
at 1080 tap l1 l3 4
at 1120 tap left
at 1130 tap cross
at 1180 tap cross
at 1220 tap r1 r3 4
at 1260 tap left
at 1270 tap cross
at 1320 tap cross
at 1360 tap down
at 1420 tap down
at 1430 tap down
at 1440 tap down
at 1450 tap down
at 1520 tap cross
at 1660 tap down
at 1670 tap cross
at 1720 tap right
at 1730 tap cross
at 1770 tap cross
at 1850 tap cross
at 1890 tap cross
)";
// The select screen at rest on Sample01 after the restore; the camera halfway to the second
// figure (the glide takes 38 fields from 1360); the slot chooser of the backup; the handle-name
// list for Tarn; the naming window with Tarn's name proposed. The visit has logged in by 2047.
constexpr int kAtRest = 1350, kMidMove = 1380, kSlotChooser = 1110, kHandleList = 1640, kNaming = 1700, kEnd = 2060;

std::size_t after(const std::string& text, const std::string& what, std::size_t from) {
  return from == std::string::npos ? from : text.find(what, from);
}

TEST(SelectScreensRun, DeleteBackUpRestoreAndANewHandleNameAgainstThePeers) {
  const fs::path dir = testtemp::path("e2e_select_screens");
  fs::remove_all(dir);
  const fs::path root = dir / "root";
  std::string error;
  ASSERT_TRUE(mkdata::writeInstallation(root, {}, &error)) << error;
  std::ofstream(dir / "input.txt") << kInput;
  const e2e::Outcome o = e2e::runOnSample(
      root, {"--log", (dir / "log.txt").string(), "--input", (dir / "input.txt").string(), "--frames", std::to_string(kEnd),
             "--screenshots", (dir / "shots").string(), "--shots",
             std::to_string(kSlotChooser) + "," + std::to_string(kAtRest) + "," + std::to_string(kMidMove) + "," +
                 std::to_string(kHandleList) + "," + std::to_string(kNaming)},
      dir / "transcript.txt", e2e::ZoneScript::stay);
  ASSERT_EQ(o.status, 0) << o.output;
  const std::string log = e2e::readText(dir / "log.txt");
  const std::string transcript = e2e::readText(dir / "transcript.txt");

  // The requests in the order the user caused them: the deletion of Bryn alone, then the new
  // handle name stored, the attachment stored, and Tarn chosen for play.
  std::size_t at = transcript.find("delete user-id=11 id=11 name=\"Bryn\" -> ack");
  EXPECT_NE(at, std::string::npos) << transcript;
  EXPECT_EQ(after(transcript, " delete ", at + 1), std::string::npos) << "one deletion";
  at = after(transcript, "store-handles", at);
  EXPECT_NE(at, std::string::npos) << transcript;
  at = after(transcript, "store-characters", at);
  EXPECT_NE(at, std::string::npos) << transcript;
  at = after(transcript, "select user-id=16 id=16 name=\"Tarn\"", at);
  EXPECT_NE(at, std::string::npos) << transcript;
  EXPECT_NE(after(transcript, "own status handle=1 character=1", at), std::string::npos)
      << "Tarn plays under the new handle name in slot 1\n"
      << transcript;

  // The screen's own notices: the deletion's text 129, the backup's 211 and the restore's 213,
  // with the deletion's two records between the request and the notice.
  std::size_t n = log.find("0:0,Bryn\n");
  n = after(log, "1:11,Bryn\n", n);
  n = after(log, "lobby: notice \"The character was deleted.\"", n);
  n = after(log, "lobby: notice \"The user files were backed up.\"", n);
  n = after(log, "lobby: notice \"The user files were restored.\"", n);
  n = after(log, "window open: menu    hnnaming", n);
  EXPECT_NE(n, std::string::npos) << e2e::windowNotes(log);

  // Slot A's save-data file: the comment (the character's name, a dash and the time) padded to
  // 255 bytes, then the archive.
  std::vector<std::uint8_t> saved;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file() && e.path().filename() == "TZVM0.DAT") saved = e2e::readFileBytes(e.path());
  ASSERT_GT(saved.size(), 255u + 4u);
  EXPECT_EQ(std::string(saved.begin(), saved.begin() + 9), "Sample01-");
  EXPECT_EQ(saved[254], 0);
  EXPECT_EQ(std::string(saved.begin() + 255, saved.begin() + 259), std::string("PK\x03\x04", 4));

  for (const auto& [field, golden] :
       {std::pair{kSlotChooser, "select_slot_chooser.png"}, std::pair{kAtRest, "select_at_rest.png"},
        std::pair{kMidMove, "select_camera_move.png"}, std::pair{kHandleList, "handle_name_list.png"},
        std::pair{kNaming, "handle_name_naming.png"}}) {
    SCOPED_TRACE(golden);
    const e2e::Shot shot = e2e::readShot(dir / "shots", field, log);
    ASSERT_TRUE(shot.image.valid());
    e2e::expectGolden(shot, golden);
  }
}

}  // namespace e2e_select_screens

namespace e2e_select_screens {

// The platform refuses to store the new handle name (`--fault platform:store-handles:code:-5`):
// its error is shown, the name is taken out of the library's list again, and the slot is still
// empty, so OK on it names again instead of attaching.
TEST(SelectScreensRun, AHandleNameTheServerDoesNotStoreLeavesItsSlotEmpty) {
  constexpr char kFaultInput[] = R"(at 0 plug
at 90 tap cross
at 110 tap cross
at 300 tap cross
at 480 tap down
at 490 tap down
at 500 tap down
at 510 tap down
at 520 tap down
at 530 tap down
at 580 tap cross
at 720 tap down
at 730 tap cross
at 780 tap right
at 790 tap cross
at 830 tap cross
at 890 tap cross
at 960 tap cross
)";
  const fs::path dir = testtemp::path("e2e_select_screens_store_fault");
  fs::remove_all(dir);
  const fs::path root = dir / "root";
  std::string error;
  ASSERT_TRUE(mkdata::writeInstallation(root, {}, &error)) << error;
  std::ofstream(dir / "input.txt") << kFaultInput;
  const e2e::Outcome o = e2e::runOnSample(
      root, {"--log", (dir / "log.txt").string(), "--input", (dir / "input.txt").string(), "--frames", "990"},
      dir / "transcript.txt", e2e::ZoneScript::stay, {}, {"--fault", "platform:store-handles:code:-5"});
  ASSERT_EQ(o.status, 0) << o.output;
  const std::string log = e2e::readText(dir / "log.txt");
  const std::string transcript = e2e::readText(dir / "transcript.txt");
  const std::size_t store = transcript.find("store-handles");
  EXPECT_NE(after(transcript, "status=-5 (fault)", store), std::string::npos) << transcript;
  // The naming, its refused store, the list again, and the same slot naming anew.
  std::size_t at = log.find("lobby: select 6 Tarn");
  at = after(log, "window open: menu    hnnaming", at);
  at = after(log, "lobby: error -5 ", at);
  at = after(log, "window open: menu    hn2blank", at);
  at = after(log, "window open: menu    hnnaming", at);
  EXPECT_NE(at, std::string::npos) << "the slot is empty again: OK on it names anew\n" << e2e::windowNotes(log);
}

}  // namespace e2e_select_screens

namespace e2e_select_screens {

// A transcript's lines by the peer that wrote them (the word before the first space, as
// "platform#1" or "zone#1"). Each peer writes its own lines in order, but the peers run side by
// side: how one's lines fall among another's depends on the host's load, not on the program.
std::map<std::string, std::vector<std::string>> linesByPeer(const std::string& transcript) {
  std::map<std::string, std::vector<std::string>> peers;
  std::istringstream in(transcript);
  for (std::string line; std::getline(in, line);) peers[line.substr(0, line.find(' '))].push_back(line);
  return peers;
}

// The way a user takes most often: play shows the select screen with the first character's
// figure, the cursor goes down and back up (the camera glides there and back), OK on the first
// character opens the handle-name confirmation, whose first button logs it in under the handle
// name it has, and the zone follows. The confirmation is compared with a picture; a second run
// of the same input tells the peers the same and draws every tenth field alike.
TEST(SelectScreensRun, TheConfirmedHandleNameEntersTheZoneAndTwoRunsAreIdentical) {
  constexpr char kFirstInput[] = R"(at 0 plug
at 90 tap cross
at 110 tap cross
at 300 tap cross
at 480 tap down
at 540 tap up
at 600 tap cross
at 740 tap cross
)";
  // The screen at rest before the move down at 480, the glide halfway (38 fields), the
  // confirmation up from about field 680 and answered at 740; the zone follows.
  constexpr int kAtRest = 470, kGliding = 500, kConfirmation = 720, kFirstEnd = 1100;
  std::vector<fs::path> shots;
  std::vector<std::string> transcripts;
  std::string log;
  for (const char* name : {"e2e_select_first_a", "e2e_select_first_b"}) {
    const fs::path dir = testtemp::path(name);
    fs::remove_all(dir);
    const fs::path root = dir / "root";
    std::string error;
    ASSERT_TRUE(mkdata::writeInstallation(root, {}, &error)) << error;
    std::ofstream(dir / "input.txt") << kFirstInput;
    const e2e::Outcome o = e2e::runOnSample(
        root, {"--log", (dir / "log.txt").string(), "--input", (dir / "input.txt").string(), "--frames",
               std::to_string(kFirstEnd), "--screenshots", (dir / "shots").string(), "--shots", "every:10"},
        dir / "transcript.txt", e2e::ZoneScript::stay);
    ASSERT_EQ(o.status, 0) << o.output;
    shots.push_back(dir / "shots");
    // The zone's and the search server's ports are ephemeral: the lobby's hand-over names them.
    transcripts.push_back(
        std::regex_replace(e2e::readText(dir / "transcript.txt"), std::regex("127\\.0\\.0\\.1:[0-9]+"), "127.0.0.1:PORT"));
    if (log.empty()) log = e2e::readText(dir / "log.txt");
  }

  // The select screen, its choice, the confirmation without the list's own windows, the zone.
  std::size_t at = log.find("window open: dudebug dbnamese");
  at = after(log, "lobby: select 0 Sample01", at);
  at = after(log, "window open: menu    hnyesno", at);
  EXPECT_EQ(log.find("window open: menu    hnnaming"), std::string::npos) << "no handle name is made";
  EXPECT_EQ(log.find("window open: menu    hncansel"), std::string::npos) << "no change of handle name";
  at = after(log, "gcZoneInit(", at);
  EXPECT_NE(at, std::string::npos) << e2e::windowNotes(log);
  const std::string& transcript = transcripts[0];
  EXPECT_EQ(transcript.find("store-handles"), std::string::npos) << "nothing to store";
  EXPECT_EQ(transcript.find("store-characters"), std::string::npos) << "nothing to store";
  EXPECT_NE(after(transcript, "own status handle=0 character=0", transcript.find("select user-id=")), std::string::npos)
      << "Sample01 plays under its handle name in slot 0\n"
      << transcript;

  // The cursor's move glides the camera: halfway, the whole stage has moved, while at rest only
  // the figures' idle motion and the overlay's counters change from one shot to the next.
  {
    std::string error;
    const auto before = console::host::readPng((shots[0] / e2e::shotFile(kAtRest - 10)).string(), error);
    const auto rest = console::host::readPng((shots[0] / e2e::shotFile(kAtRest)).string(), error);
    const auto gliding = console::host::readPng((shots[0] / e2e::shotFile(kGliding)).string(), error);
    ASSERT_TRUE(before && rest && gliding) << error;
    const u64 still = console::host::compareImages(*before, *rest).differing;
    const u64 moved = console::host::compareImages(*rest, *gliding).differing;
    EXPECT_GT(moved, 4 * still) << "the camera moves: " << moved << " pixels against " << still << " at rest";
  }
  const e2e::Shot confirmation = e2e::readShot(shots[0], kConfirmation, log);
  ASSERT_TRUE(confirmation.image.valid());
  e2e::expectGolden(confirmation, "handle_name_confirmation.png");

  EXPECT_EQ(linesByPeer(transcripts[1]), linesByPeer(transcripts[0])) << "the peers heard the same";
  int compared = 0;
  for (const auto& entry : fs::directory_iterator(shots[0])) {
    SCOPED_TRACE(entry.path().filename().string());
    std::string error;
    const auto a = console::host::readPng(entry.path().string(), error);
    const auto b = console::host::readPng((shots[1] / entry.path().filename()).string(), error);
    ASSERT_TRUE(a && b) << error;
    const console::host::ImageComparison cmp = e2e::compareZoneShot(*a, *b);  // the overlay's port left out
    EXPECT_TRUE(cmp.same) << cmp.message;
    ++compared;
  }
  EXPECT_GE(compared, kFirstEnd / 10) << "every tenth field of the run";
}

}  // namespace e2e_select_screens
