// The screenshot keys' state and its count of shots within a game minute.
#include "main/windows/settings/screenshot.h"
#include "tests/support/reset.h"

namespace {

void resetSettings() {
  g_screenshot = 0;
  g_screenshot_num = 0;
  g_screenshot_min = 100;
}

const tzvmtest::ResetRegistrar settingsReset("main/windows/settings", 30, resetSettings);

}  // namespace
