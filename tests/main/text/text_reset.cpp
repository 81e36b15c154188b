// The text-input engine of a previous console (it lived in that console's heap), the driver's
// thread flag and the completion's saved selection.
#include "main/text/text_input.h"
#include "tests/support/reset.h"

namespace {

void resetText() {
  g_nuTextInput = nullptr;
  g_atok = false;
  g_lastselection = 0;
}

const tzvmtest::ResetRegistrar textReset("main/text", 17, resetText);

}  // namespace
