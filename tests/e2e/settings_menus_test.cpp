// The settings menus in the running sample zone: the main menu, over to the social menu, down to
// the settings and OK opens the main option menu. Its fifth button opens the window settings,
// where the maximum of 6 lines is chosen, and cancel closes them; its seventh opens the global
// settings, where the chat filter is switched off, and cancel closes them and then the option
// menu. The pictures show the option menu as it opens, the window settings with their marks
// after the choice, and the log window at its new, smaller height once every menu is closed.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/capture.h"
#include "tests/e2e/sample_run.h"
#include "tests/e2e/sample_timing.h"
#include "tests/e2e/window_notes.h"

namespace e2e_settings_menus {

constexpr int kOpen = 320;

// The field at which the option menu stands open with its cursor moved down to its fifth button
// (the window settings).
constexpr int kMainMenuShown = kOpen + 30 + 6 * 20 + 30 + 4 * 20 + 25;

// The script up to the choice of 6 lines in the window settings, and the field it ends at.
std::string toSixLines(int& at) {
  std::string script = "at " + e2e::zoneAt(kOpen) + " tap square\n" + "at +30 tap right\n";
  for (int i = 0; i < 6; ++i) script += "at +20 tap down\n";
  script += "at +30 tap cross\n";  // the option menu, on its first button
  for (int i = 0; i < 4; ++i) script += "at +20 tap down\n";
  script += "at +30 tap cross\n"  // the window settings
            "at +30 tap down\nat +20 tap right\nat +20 tap right\n"
            "at +30 tap cross\n";  // at most 6 lines
  at = kOpen + 30 + 6 * 20 + 30 + 4 * 20 + 30 + 30 + 20 + 20 + 30;
  return script;
}

// The option menu over the social menu, its seven buttons and the cursor on the fifth, then the
// window settings with their marks after the choice.
TEST(SettingsMenus, TheOptionMenuAndTheWindowSettingsMarkTheChosenLineCounts) {
  int at = 0;
  const std::string script = toSixLines(at);
  const int shot = at + 40;
  const e2e::SampleRun r =
      e2e::runSample("e2e_settings_window", script, "", e2e::kZoneField + shot + 20,
                     std::to_string(e2e::kZoneField + kMainMenuShown) + "," + std::to_string(e2e::kZoneField + shot));
  const std::size_t option = r.log.find("window open: menu    config  ");
  ASSERT_NE(option, std::string::npos) << e2e::windowNotes(r.log);
  ASSERT_NE(r.log.find("window open: menu    conf5   ", option), std::string::npos) << e2e::windowNotes(r.log);
  const e2e::Shot main = e2e::readShot(r.dir / "shots", e2e::kZoneField + kMainMenuShown, r.log);
  ASSERT_TRUE(main.image.valid());
  e2e::expectGolden(main, "settings_menus_main.png");
  const e2e::Shot picture = e2e::readShot(r.dir / "shots", e2e::kZoneField + shot, r.log);
  ASSERT_TRUE(picture.image.valid());
  e2e::expectGolden(picture, "settings_menus_window.png");
}

TEST(SettingsMenus, TheWindowAndGlobalSettingsTakeEffectInTheZone) {
  int at = 0;
  std::string script = toSixLines(at);
  script += "at +30 tap circle\n"  // closed by the menu itself
            "at +30 tap down\nat +20 tap down\n"
            "at +30 tap cross\n"  // the global settings
            "at +30 tap right\n"
            "at +30 tap cross\n"    // the chat filter off
            "at +30 tap circle\n"   // closed by the manager
            "at +30 tap circle\n";  // and the option menu
  const int shot = at + 30 + 30 + 20 + 30 + 30 + 30 + 30 + 30 + 60;
  const e2e::SampleRun r = e2e::runSample("e2e_settings_menus", script, "", e2e::kZoneField + shot + 20,
                                          e2e::kZoneField + shot);
  for (const char* id : {"menu    conf5   ", "menu    conf4   ", "menu    config  "}) {
    const std::size_t opened = r.log.find(std::string("window open: ") + id);
    ASSERT_NE(opened, std::string::npos) << id << "\n" << e2e::windowNotes(r.log);
    EXPECT_NE(r.log.find(std::string("window close: ") + id, opened), std::string::npos) << id << "\n"
                                                                                           << e2e::windowNotes(r.log);
  }
  const e2e::Shot picture = e2e::readShot(r.dir / "shots", e2e::kZoneField + shot, r.log);
  ASSERT_TRUE(picture.image.valid());
  e2e::expectGolden(picture, "settings_menus_six_lines.png");
}

}  // namespace e2e_settings_menus
