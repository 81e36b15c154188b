// The keyboard assignment menu in the running sample zone: the main menu, over to the social
// menu, down to the settings, the option menu's first button (the language menu of the
// English client), where the compact keyboard is chosen (the keyboard then works the pad's
// buttons in the field), and its third button (keyboard keys); down to the auto-run item and
// the F key of the keyboard: auto-run takes F from the target item. The picture shows the list
// with the new key; cancel closes the menu, which writes the assignment.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/capture.h"
#include "tests/e2e/sample_run.h"
#include "tests/e2e/sample_timing.h"
#include "tests/e2e/window_notes.h"

namespace e2e_key_assign {

constexpr int kOpen = 320;

// The script up to F pressed on the auto-run item, and the field (into the zone) it ends at.
std::string toAutoRunOnF(int& at) {
  std::string script = "at " + e2e::zoneAt(kOpen) + " tap square\n" + "at +30 tap right\n";
  for (int i = 0; i < 6; ++i) script += "at +20 tap down\n";
  script += "at +30 tap cross\n"            // the option menu
            "at +30 tap cross\n"            // the language menu
            "at +30 tap down\n"
            "at +20 tap cross\n"            // the compact keyboard
            "at +30 tap down\n"
            "at +30 tap cross\n";           // keyboard keys
  for (int i = 0; i < 21; ++i) script += "at +12 tap down\n";  // item 21: auto-run
  script += "at +30 key text f\n";
  at = kOpen + 30 + 6 * 20 + 30 + 30 + 30 + 20 + 30 + 30 + 21 * 12 + 30;
  return script;
}

TEST(KeyAssign, TheKeyPressedInTheKeyboardMenuBecomesTheItemsKey) {
  int at = 0;
  std::string script = toAutoRunOnF(at);
  const int shot = at + 40;
  script += "at +60 tap circle\n";          // closed: written
  const e2e::SampleRun r = e2e::runSample("e2e_key_assign", script, "", e2e::kZoneField + shot + 120,
                                          e2e::kZoneField + shot);
  EXPECT_NE(r.log.find("window open: menu    conf1us "), std::string::npos) << e2e::windowNotes(r.log);
  const std::size_t opened = r.log.find("window open: menu    k1assign");
  ASSERT_NE(opened, std::string::npos) << e2e::windowNotes(r.log);
  EXPECT_NE(r.log.find("window close: menu    k1assign", opened), std::string::npos) << e2e::windowNotes(r.log);

  const e2e::Shot picture = e2e::readShot(r.dir / "shots", e2e::kZoneField + shot, r.log);
  ASSERT_TRUE(picture.image.valid());
  e2e::expectGolden(picture, "key_assign_keyboard.png");
}

// Once every menu is closed, F is the auto-run key in the field: pressed while the left stick
// runs the character forward, the character runs on after the stick is let go. Without it the
// character stops where the stick is released (ActorWalk), so the notes after the release tell
// the two apart.
TEST(KeyAssign, AfterTheMenusCloseTheAssignedKeyStartsAutoRun) {
  int at = 0;
  std::string script = toAutoRunOnF(at);
  script += "at +60 tap circle\n"   // the keyboard keys, written
            "at +30 tap circle\n"   // the language menu
            "at +30 tap circle\n";  // the option menu
  at += 60 + 30 + 30;
  const int run = at + 60, release = run + 90;
  script += "at " + e2e::zoneAt(run) + " stick left 128 0\n" +
            "at " + e2e::zoneAt(run + 40) + " key text f\n" +
            "at " + e2e::zoneAt(release) + " stick left 128 128\n";
  const int end = release + 360;
  const e2e::SampleRun r = e2e::runSample("e2e_key_assign_run", script, "", e2e::kZoneField + end, 0);
  const std::size_t closed = r.log.find("window close: menu    k1assign");
  ASSERT_NE(closed, std::string::npos) << e2e::windowNotes(r.log);
  for (const char* id : {"menu    conf1us ", "menu    config  "})
    ASSERT_NE(r.log.find(std::string("window close: ") + id, closed), std::string::npos) << id << "\n"
                                                                                        << e2e::windowNotes(r.log);
  const std::vector<e2e::OwnLine> own = e2e::ownLines(r.log);
  ASSERT_GE(own.size(), 10u) << r.log.substr(0, 3000);
  // The once-a-second notes: the last ones fall well after the release (the note of second n
  // comes in field kZoneField + 60 n or so), and they still find the character moving on.
  const e2e::OwnLine& a = own[own.size() - 3];
  const e2e::OwnLine& b = own.back();
  EXPECT_GT(b.z - a.z, 1.0f) << "the character stopped with the stick: F did not start auto-run\n"
                             << e2e::windowNotes(r.log);
}

}  // namespace e2e_key_assign
