// The macros in the running sample zone: L2 opens palette one (the picture) and OK on its first button runs
// the sample's macro "hello" ("/p hi", "/wait 1", "/say done"): the party line shows at once (no
// party: it is not sent), the say line reaches the zone server a second later. Holding Ctrl and
// pressing 1 runs it again from the keyboard. After Walker02's tell, Ctrl+R opens the chat line
// on "/tell Walker02 ". In the editor, a line of macro 14 is changed (the picture of the macro
// window) and moving to set 2 saves set 1 with it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/capture.h"
#include "tests/e2e/peers.h"
#include "tests/e2e/sample_run.h"
#include "tests/e2e/sample_timing.h"
#include "tests/e2e/window_notes.h"
#include "tests/temp_dir.h"
#include "tools/datapack/macros.h"
#include "tools/datapack/user_files.h"
#include "tools/mkdata/sample.h"

namespace e2e_macro {

constexpr char kPartyEcho[] = "message [5]: (Sample01) hi";
constexpr char kSayEcho[] = "message [1]: Sample01 : done";
constexpr char kSaid[] = "<- CHAT_STD Kind=0 Str=\"done\"";

// The field of the frame a log position lies in: that of the last step line before it.
int fieldAt(const std::string& log, std::size_t pos) {
  const std::size_t at = log.rfind("(field ", pos);
  return at == std::string::npos ? -1 : std::stoi(log.substr(at + 7));
}

std::vector<std::size_t> all(const std::string& text, const std::string& what) {
  std::vector<std::size_t> out;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) out.push_back(at);
  return out;
}

TEST(Macro, ThePaletteAndCtrlWithADigitRunTheSampleMacroWithItsWait) {
  const int palette = 320, ctrl = 620;
  const std::string script = "at " + e2e::zoneAt(palette) + " tap l2\n" +
                             "at +30 tap cross\n"
                             "at " + e2e::zoneAt(ctrl) + " key down 224\n" +
                             "at +90 key tap 30\n"
                             "at +20 key up 224\n";
  const int shot = palette + 20;
  const e2e::SampleRun r = e2e::runSample("e2e_macro", script, "", e2e::kZoneField + ctrl + 300, e2e::kZoneField + shot);
  const std::string transcript = e2e::readText(r.dir / "transcript.txt");
  const std::size_t zone = r.log.find("step: zone");
  ASSERT_NE(zone, std::string::npos) << r.log.substr(0, 4000);

  // The pad: L2 showed palette one, OK ran its first macro and closed it.
  const std::size_t open = r.log.find("window open: menu    mcr1pall", zone);
  ASSERT_NE(open, std::string::npos) << e2e::windowNotes(r.log);
  EXPECT_NE(r.log.find("window close: menu    mcr1pall", open), std::string::npos) << e2e::windowNotes(r.log);

  // Each run: the party line first, the say line at least a second (60 fields) later; twice.
  const std::vector<std::size_t> party = all(r.log, kPartyEcho), say = all(r.log, kSayEcho);
  ASSERT_EQ(party.size(), 2u) << r.log.substr(open, 20000);
  ASSERT_EQ(say.size(), 2u) << r.log.substr(open, 20000);
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run == 0 ? "from the palette" : "from Ctrl+1");
    const int partyField = fieldAt(r.log, party[static_cast<std::size_t>(run)]);
    const int sayField = fieldAt(r.log, say[static_cast<std::size_t>(run)]);
    EXPECT_GT(partyField, std::stoi(e2e::zoneAt(run == 0 ? palette : ctrl)));
    EXPECT_GE(sayField - partyField, 60) << "the wait of one second";
    EXPECT_LT(sayField - partyField, 80) << "and not much more";
  }
  EXPECT_GT(party[1], say[0]) << "the second run after the first";
  EXPECT_EQ(all(transcript, kSaid).size(), 2u) << transcript;

  // Palette one: the names of row one in small glyphs, the set's number in the help line.
  const e2e::Shot picture = e2e::readShot(r.dir / "shots", e2e::kZoneField + shot, r.log);
  ASSERT_TRUE(picture.image.valid());
  e2e::expectGolden(picture, "macro_palette_one.png");
}

TEST(Macro, TheReplyShortcutOpensTheChatLineOnTheLastTeller) {
  const std::filesystem::path dir = testtemp::path("e2e_macro_reply");
  std::filesystem::remove_all(dir);
  const std::filesystem::path root = dir / "root";
  std::string error;
  ASSERT_TRUE(mkdata::writeInstallation(root, {}, &error)) << error;
  // Walker02 tells 5 s into the session; Ctrl+R then opens the line on him, "hey" and Enter
  // tell him.
  const int reply = 400;
  const std::string input = e2e::lobbyScript() + "at " + e2e::zoneAt(reply) + " key down 224\n" +
                            "at +10 key tap 21\n"
                            "at +10 key up 224\n"
                            "at +20 key text hey\n"
                            "at +20 key press enter\n";
  std::ofstream(dir / "input.txt") << input;
  const std::string tell = "session 1 at 5000 chat Kind=3 sName=\"Walker02\" Mes=\"Over here!\"\n";
  const e2e::Outcome o = e2e::runOnSample(
      root, {"--log", (dir / "log.txt").string(), "--frames", e2e::zoneAt(reply + 200), "--input", (dir / "input.txt").string()},
      dir / "transcript.txt", e2e::ZoneScript::stay, tell);
  ASSERT_EQ(o.status, 0) << o.output;
  const std::string log = e2e::readText(dir / "log.txt");
  const std::size_t told = log.find("Walker02>> Over here!");
  ASSERT_NE(told, std::string::npos) << log.substr(log.find("step: zone"), 6000);
  // The line the shortcut opened, with the typed word after it. The sample's walkers carry
  // digits in their names, which the tell command refuses as a player's name, so the line comes
  // back in the interpreter's echo of a failed command.
  EXPECT_NE(log.find("message [157]: >> /tell Walker02 hey", told), std::string::npos) << e2e::windowNotes(log);
  EXPECT_NE(log.find("window open: menu    inline  ", told), std::string::npos) << e2e::windowNotes(log);
}

TEST(Macro, TheEditorChangesALineAndTheSetChangeSavesIt) {
  // The main menu (square), over to the social menu (right), down to Macros and OK: the editor
  // opens on row one. Right three times and down: row two, its fourth macro (14, "Party"); OK
  // opens the macro window ("Alt 4"). Down twice and OK: line 1 is edited; " now" is typed (the
  // picture), Enter goes on to line 2, cancel leaves the fields, cancel stores them and goes
  // back to the rows, and down in row two moves to set 2, saving set 1.
  const int open = 320, edit = open + 330, shot = edit + 60;
  std::string script = "at " + e2e::zoneAt(open) + " tap square\n" + "at +30 tap right\n";
  for (int i = 0; i < 5; ++i) script += "at +20 tap down\n";
  script += "at +30 tap cross\n";
  for (int i = 0; i < 3; ++i) script += "at +20 tap right\n";
  script += "at +20 tap down\nat +30 tap cross\nat +30 tap down\nat +20 tap down\n";
  script += "at " + e2e::zoneAt(edit) + " tap cross\n" + "at +20 key text _now\n" + "at " + e2e::zoneAt(shot + 10) +
            " key press enter\n" + "at +30 tap circle\nat +30 tap circle\nat +40 tap down\n";
  const e2e::SampleRun r = e2e::runSample("e2e_macro_editor", script, "", e2e::kZoneField + shot + 300, e2e::kZoneField + shot);
  for (const char* id : {"menu    mcrbedit", "menu    mcr1edit", "menu    mcr2edit", "menu    macro   ", "menu    mcrledit"})
    EXPECT_NE(r.log.find(std::string("window open: ") + id), std::string::npos) << id << "\n" << e2e::windowNotes(r.log);

  // The set file holds the edited line at its record's offset, with a matching digest.
  const std::filesystem::path dir = r.dir / "root" / mkdata::kSampleUserDir;
  const std::vector<std::uint8_t> file = e2e::readFileBytes(dir / "mcr.dat");
  ASSERT_EQ(file.size(), 24u + 7840u) << e2e::windowNotes(r.log);
  const std::vector<std::uint8_t> body(file.begin() + 24, file.end());
  EXPECT_EQ(datapack::userFile(1, body), file) << "version 1 and the body's digest";
  const std::size_t line = 13 * 392 + 16;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&body[line])), "/p ready now") << e2e::windowNotes(r.log);
  std::vector<datapack::MacroRecord> want = mkdata::sampleMacroSet(0);
  want[13].lines[0] = "/p ready now";
  EXPECT_EQ(body, datapack::macroSetBody(want)) << "only the line changed";

  const e2e::Shot picture = e2e::readShot(r.dir / "shots", e2e::kZoneField + shot, r.log);
  ASSERT_TRUE(picture.image.valid());
  e2e::expectGolden(picture, "macro_window_alt4.png");
}

}  // namespace e2e_macro
