// The software keyboards in the running sample zone, from the pad alone: the soft-keyboard key
// (R1) opens the full keyboard of an English application beside the chat line; the cursor walks
// to h and i, OK types each, and the keyboard's Enter hands "hi" to the text commands, which say
// it to the zone server. The picture of the open keyboard is compared with a committed one.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/capture.h"
#include "tests/e2e/sample_run.h"
#include "tests/e2e/sample_timing.h"
#include "tests/e2e/window_notes.h"

namespace e2e_soft_keyboard {

constexpr char kKeyboardOpen[] = "window open: menu    keypadus";
constexpr char kKeyboardClose[] = "window close: menu    keypadus";
constexpr char kSaid[] = "<- CHAT_STD Kind=0 Str=\"hi\"";

// Pad taps, one every 10 fields from `at`; OK (`ok`) waits 30 fields for the pressed key's effect (the
// window takes no key while it plays).
struct Taps {
  int at;
  std::string script;
  std::string ok = "cross";
  Taps& tap(const std::string& button, int count = 1) {
    for (int i = 0; i < count; ++i, at += button == ok ? 30 : 10)
      script += "at " + e2e::zoneAt(at) + " tap " + button + "\n";
    return *this;
  }
};

TEST(SoftKeyboard, ThePadTypesAndSendsALineOnTheFullKeyboard) {
  // The keyboard opens with its cursor on the first key (row 1, column 1). h is row 2, column 8;
  // i the next key; then down to the bottom row, into the function row (Shift), and right to
  // Enter.
  Taps t{320, ""};
  t.tap("r1").tap("down").tap("right", 7).tap("cross").tap("right").tap("cross");
  const int shot = t.at - 10;
  t.tap("down", 4).tap("right", 2).tap("cross");
  const std::string& script = t.script;
  const int at = t.at;
  const e2e::SampleRun r = e2e::runSample("e2e_soft_keyboard", script, "", std::stoi(e2e::zoneAt(at + 60)),
                                          std::stoi(e2e::zoneAt(shot)));
  const std::string transcript = e2e::readText(r.dir / "transcript.txt");
  const std::size_t zone = r.log.find("step: zone");
  ASSERT_NE(zone, std::string::npos) << r.log.substr(0, 4000);
  const std::size_t open = r.log.find(kKeyboardOpen, zone);
  ASSERT_NE(open, std::string::npos) << e2e::windowNotes(r.log);
  EXPECT_NE(r.log.find(kKeyboardClose, open), std::string::npos) << "Enter ends the entry\n" << e2e::windowNotes(r.log);
  EXPECT_NE(transcript.find(kSaid), std::string::npos) << transcript.substr(0, 4000);

  const e2e::Shot picture = e2e::readShot(r.dir / "shots", std::stoi(e2e::zoneAt(shot)), r.log);
  ASSERT_TRUE(picture.image.valid());
  e2e::expectGolden(picture, "soft_keyboard_full.png");
}

TEST(SoftKeyboard, ThePadTypesAKanaOnTheCompactKeyboard) {
  // OK is circle in a Japanese application; the soft-keyboard key (R1) is decide while a keyboard
  // is up: the first commits the working string, the second hands the line over.
  Taps t{320, "", "circle"};
  t.tap("r1").tap("circle").tap("circle").tap("r1").tap("r1");
  const e2e::SampleRun r = e2e::runSample("e2e_soft_keyboard_compact", t.script,
                                          "language = japanese\nsoft-keyboard = compact\n",
                                          std::stoi(e2e::zoneAt(t.at + 60)), 0);
  const std::string transcript = e2e::readText(r.dir / "transcript.txt");
  const std::size_t zone = r.log.find("step: zone");
  ASSERT_NE(zone, std::string::npos) << r.log.substr(0, 4000);
  const std::size_t groups = r.log.find("window open: menu    keypad2 ", zone);
  ASSERT_NE(groups, std::string::npos) << e2e::windowNotes(r.log);
  // The selection window opens from the group window's own start, which leaves no note; the end
  // of the entry closes it with the group window.
  EXPECT_NE(r.log.find("window close: menu    keyselec", groups), std::string::npos) << e2e::windowNotes(r.log);
  EXPECT_EQ(r.log.find("window open: menu    keypad  ", zone), std::string::npos) << "not the full keyboard";
  // The first kana of the first group (the transcript writes bytes from 0x80 escaped).
  EXPECT_NE(transcript.find("<- CHAT_STD Kind=0 Str=\"\\x82\\xA0\""), std::string::npos) << transcript.substr(0, 4000);
}

TEST(SoftKeyboard, TheFullKeyboardChosenInAJapaneseApplication) {
  Taps t{320, ""};
  t.tap("r1");
  const e2e::SampleRun r = e2e::runSample("e2e_soft_keyboard_full_japanese", t.script,
                                          "language = japanese\nsoft-keyboard = full\n",
                                          std::stoi(e2e::zoneAt(t.at + 20)), 0);
  const std::size_t zone = r.log.find("step: zone");
  ASSERT_NE(zone, std::string::npos) << r.log.substr(0, 4000);
  EXPECT_NE(r.log.find("window open: menu    keypad  ", zone), std::string::npos) << e2e::windowNotes(r.log);
  EXPECT_EQ(r.log.find("window open: menu    keypad2 ", zone), std::string::npos) << e2e::windowNotes(r.log);
}

}  // namespace e2e_soft_keyboard
