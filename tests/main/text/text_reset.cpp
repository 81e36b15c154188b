// The text-input engine of a previous console (it lived in that console's heap), the driver's
// thread flag, the completion's saved selection and the commands' record and filter bits.
#include "main/text/command.h"
#include "main/text/text_input.h"
#include "tests/support/reset.h"

namespace {

void resetText() {
  g_nuTextInput = nullptr;
  g_atok = false;
  g_lastselection = 0;
  CommandCalcReset();
}

const tzvmtest::ResetRegistrar textReset("main/text", 17, resetText);

}  // namespace
