// Text entry in the running sample zone from the USB keyboard: typing opens the chat line in
// the inline window and shows the typed text with its chat-mode tag; Enter hands the line to the
// text commands and closes the window. Then the guide asks for a password: the event's password
// window takes the keyboard through its field, Enter decides it and the password goes to the
// server, never to the log. The picture of the open line is compared with a committed one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/capture.h"
#include "tests/e2e/peers.h"
#include "tests/e2e/sample_run.h"
#include "tests/e2e/sample_timing.h"
#include "tests/e2e/window_notes.h"
#include "tests/temp_dir.h"
#include "tools/mkdata/sample.h"

namespace e2e_text_entry {

namespace fs = std::filesystem;

constexpr char kLineOpen[] = "window open: menu    inline  ";
constexpr char kLineClose[] = "window close: menu    inline  ";
constexpr char kPasswordOpen[] = "window open: menu    passinpu";
constexpr char kPasswordClose[] = "window close: menu    passinpu";
constexpr char kSaid[] = "<- CHAT_STD Kind=0 Str=\"hello\"";

std::size_t after(const std::string& text, const std::string& what, std::size_t from) {
  return from == std::string::npos ? std::string::npos : text.find(what, from);
}

TEST(TextEntry, TheKeyboardTypesAndDecidesTheChatLineAndThePasswordWindowsField) {
  const fs::path dir = testtemp::path("e2e_text_entry");
  fs::remove_all(dir);
  const fs::path root = dir / "root", shots = dir / "shots";
  std::string error;
  ASSERT_TRUE(mkdata::writeInstallation(root, {}, &error)) << error;
  // Once the opening event is over: "hello" typed (one key every 2 fields) opens the line; the
  // picture shows it; Enter decides it. Then the server starts the guide's password question
  // (6 s into the session), and "sesame" and Enter answer it.
  const int typeAt = 320, shot = typeAt + 30, enterAt = typeAt + 40;
  const int passwordAt = 470, passwordEnter = passwordAt + 30;
  const std::string input = e2e::lobbyScript() + "at " + e2e::zoneAt(typeAt) + " key text \"hello\"\n" +
                            "at " + e2e::zoneAt(enterAt) + " key press enter\n" +
                            "at " + e2e::zoneAt(passwordAt) + " key text \"sesame\"\n" +
                            "at " + e2e::zoneAt(passwordEnter) + " key press enter\n";
  std::ofstream(dir / "input.txt") << input;
  const std::string question = "session 1 at 6000 event UniqueNo=0x01000010 ActIndex=0x10 EventNum=1 EventPara=3\n";
  const e2e::Outcome o = e2e::runOnSample(
      root,
      {"--log", (dir / "log.txt").string(), "--frames", e2e::zoneAt(passwordEnter + 60), "--input",
       (dir / "input.txt").string(), "--screenshots", shots.string(), "--shots", e2e::zoneAt(shot)},
      dir / "transcript.txt", e2e::ZoneScript::stay, question);
  ASSERT_EQ(o.status, 0) << o.output;
  const std::string log = e2e::readText(dir / "log.txt");
  const std::string transcript = e2e::readText(dir / "transcript.txt");
  const std::size_t zone = log.find("step: zone");
  ASSERT_NE(zone, std::string::npos) << log.substr(0, 4000);

  // The chat line: opened by the first letter, decided by Enter (the text commands say it to
  // the zone server), closed.
  const std::size_t open = after(log, kLineOpen, zone);
  ASSERT_NE(open, std::string::npos) << e2e::windowNotes(log);
  const std::size_t typed = after(log, kLineClose, open);
  EXPECT_NE(typed, std::string::npos) << e2e::windowNotes(log);
  EXPECT_NE(transcript.find(kSaid), std::string::npos) << "Enter hands the line to the text commands\n"
                                                       << transcript.substr(0, 4000);

  // The password: the event's window opens, takes the keyboard, and closes once decided; the
  // password reaches the server and never the log.
  const std::size_t passwordOpen = after(log, kPasswordOpen, typed);
  ASSERT_NE(passwordOpen, std::string::npos) << e2e::windowNotes(log);
  EXPECT_NE(after(log, kPasswordClose, passwordOpen), std::string::npos) << e2e::windowNotes(log);
  EXPECT_EQ(after(log, kLineOpen, passwordOpen), std::string::npos) << "the keys went to the password's field";
  EXPECT_NE(transcript.find("<- PASSWARDS String=********"), std::string::npos) << transcript.substr(0, 4000);
  EXPECT_EQ(log.find("sesame"), std::string::npos);
  EXPECT_EQ(transcript.find("sesame"), std::string::npos);

  // The open line with its text, the cursor bar and the say tag.
  const e2e::Shot picture = e2e::readShot(shots, std::stoi(e2e::zoneAt(shot)), log);
  ASSERT_TRUE(picture.image.valid());
  e2e::expectGolden(picture, "text_entry_line.png");
}

}  // namespace e2e_text_entry
