// Auto-offline in the running sample zone: the main menu, over to the social menu, down to the
// settings, the option menu's seventh button (the global settings) and its 10 minutes button;
// then nothing is touched. The platform connection's idle timer runs on the stepped clock: a
// minute before its end the warning goes to the log window, at its end the player is taken
// offline and the OK dialog asks for confirmation, and OK ends the program the way a power-off
// does, long before the run's last field. Ten minutes are some 36,000 fields; the menu offers
// nothing shorter.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/sample_run.h"
#include "tests/e2e/sample_timing.h"
#include "tests/e2e/step_log.h"
#include "tests/e2e/window_notes.h"

namespace e2e_auto_offline {

constexpr int kOpen = 320;
constexpr int kTenMinutes = 35965;  // fields, 59.94 a second

TEST(AutoOffline, TenIdleMinutesTakeThePlayerOfflineAndOkEndsTheProgram) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "ten minutes of the sample zone take the sanitizer build close to an hour";
#endif
  std::string script = "at " + e2e::zoneAt(kOpen) + " tap square\n" + "at +30 tap right\n";
  for (int i = 0; i < 6; ++i) script += "at +20 tap down\n";
  script += "at +30 tap cross\n";  // the option menu
  for (int i = 0; i < 6; ++i) script += "at +20 tap down\n";
  script += "at +30 tap cross\n"    // the global settings
            "at +30 tap down\n"
            "at +30 tap cross\n"    // 10 minutes
            "at +30 tap circle\n"   // closed by the manager
            "at +30 tap circle\n";  // and the option menu
  const int lastInput = kOpen + 30 + 6 * 20 + 30 + 6 * 20 + 30 + 30 + 30 + 30 + 30 + 6;  // its release
  const int confirm = lastInput + kTenMinutes + 120, end = confirm + 600;
  script += "at " + e2e::zoneAt(confirm) + " tap cross\n";  // OK on the dialog
  const e2e::SampleRun r = e2e::runSample("e2e_auto_offline", script, "", e2e::kZoneField + end, 0);
  const e2e::Log log = e2e::readLog(r.dir / "log.txt");

  const std::size_t global = r.log.find("window open: menu    conf4   ");
  ASSERT_NE(global, std::string::npos) << e2e::windowNotes(r.log);
  const std::size_t closed = r.log.find("window close: menu    config  ", global);
  ASSERT_NE(closed, std::string::npos) << e2e::windowNotes(r.log);
  // The warning a minute before, then the player taken offline and the dialog, in that order.
  const std::size_t warned = r.log.find("you will be taken offline in 60 seconds.", closed);
  ASSERT_NE(warned, std::string::npos) << "no warning\n" << e2e::windowNotes(r.log);
  const std::size_t offline = r.log.find("You have been taken offline for idleness.", warned);
  ASSERT_NE(offline, std::string::npos) << "not taken offline";
  const std::size_t dialog = r.log.find("window open: menu    ok      ", offline);
  ASSERT_NE(dialog, std::string::npos) << e2e::windowNotes(r.log.substr(closed));
  // OK on the dialog (which takes every window down with it) leaves by the power-off path, and
  // the program ends well before its last field.
  const long exitField = log.fieldOf("power-off exit");
  EXPECT_GE(exitField, e2e::kZoneField + confirm);
  EXPECT_LT(exitField, e2e::kZoneField + confirm + 120);
  EXPECT_GE(log.fieldOf("VmExit"), exitField);
  EXPECT_LT(log.fieldOf("VmExit"), e2e::kZoneField + end);
}

}  // namespace e2e_auto_offline
