// The option menus in the running sample zone: the main menu, over to the social menu, down to
// the settings and OK opens the main option menu; its third button opens the chat filter. OK on
// the first row (say) filters it, cancel closes the menu, which writes the setting; OK on the
// option menu's third button again opens the chat filter, which reads it back: the picture
// shows the first row filtered and the others as the sample's settings leave them.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/capture.h"
#include "tests/e2e/sample_run.h"
#include "tests/e2e/sample_timing.h"
#include "tests/e2e/window_notes.h"

namespace e2e_option_menus {

TEST(OptionMenus, TheChatFilterWritesOnCloseAndReadsItBackWhenItOpensAgain) {
  const int open = 320;
  std::string script = "at " + e2e::zoneAt(open) + " tap square\n" + "at +30 tap right\n";
  for (int i = 0; i < 6; ++i) script += "at +20 tap down\n";
  script += "at +30 tap cross\n"          // the option menu
            "at +30 tap down\nat +20 tap down\n"
            "at +30 tap cross\n"          // the chat filter
            "at +30 tap cross\n"          // say: filtered
            "at +30 tap circle\n"         // closed: written
            "at +30 tap cross\n";         // opened again
  const int shot = open + 30 + 6 * 20 + 30 + 30 + 20 + 30 + 30 + 30 + 30 + 40;
  const e2e::SampleRun r = e2e::runSample("e2e_option_menus", script, "", e2e::kZoneField + shot + 60,
                                          e2e::kZoneField + shot);
  const std::string opened = "window open: menu    cfilter ";
  const std::size_t first = r.log.find(opened);
  ASSERT_NE(first, std::string::npos) << e2e::windowNotes(r.log);
  EXPECT_NE(r.log.find("window open: menu    config  "), std::string::npos) << e2e::windowNotes(r.log);
  EXPECT_NE(r.log.find("window close: menu    cfilter ", first), std::string::npos) << e2e::windowNotes(r.log);
  EXPECT_NE(r.log.find(opened, first + 1), std::string::npos) << "opened again\n" << e2e::windowNotes(r.log);

  const e2e::Shot picture = e2e::readShot(r.dir / "shots", e2e::kZoneField + shot, r.log);
  ASSERT_TRUE(picture.image.valid());
  e2e::expectGolden(picture, "option_menus_chat_filter.png");
}

}  // namespace e2e_option_menus
