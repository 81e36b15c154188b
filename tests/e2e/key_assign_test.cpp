// The keyboard assignment menu in the running sample zone: the main menu, over to the social
// menu, down to the settings, the option menu's first button (the language menu of the
// English client), its third button (keyboard keys); down to the auto-run item and the F key
// of the keyboard: auto-run takes F from the target item. The picture shows the list with the
// new key; cancel closes the menu, which writes the assignment.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/capture.h"
#include "tests/e2e/sample_run.h"
#include "tests/e2e/sample_timing.h"
#include "tests/e2e/window_notes.h"

namespace e2e_key_assign {

TEST(KeyAssign, TheKeyPressedInTheKeyboardMenuBecomesTheItemsKey) {
  const int open = 320;
  std::string script = "at " + e2e::zoneAt(open) + " tap square\n" + "at +30 tap right\n";
  for (int i = 0; i < 6; ++i) script += "at +20 tap down\n";
  script += "at +30 tap cross\n"            // the option menu
            "at +30 tap cross\n"            // the language menu
            "at +30 tap down\nat +20 tap down\n"
            "at +30 tap cross\n";           // keyboard keys
  for (int i = 0; i < 21; ++i) script += "at +12 tap down\n";  // item 21: auto-run
  script += "at +30 key text f\n";
  const int shot = open + 30 + 6 * 20 + 30 + 30 + 30 + 20 + 30 + 21 * 12 + 30 + 40;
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

}  // namespace e2e_key_assign
