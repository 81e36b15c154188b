// The text-input engine of a previous console (it lived in that console's heap), the driver's
// thread flag, the completion's saved selection and the text-input thread's objects of that
// console; no developer software-keyboard choice.
#include "main/text/config.h"
#include "main/text/text_input.h"
#include "main/text/text_input_thread.h"
#include "tests/support/reset.h"

namespace {

void resetText() {
  g_nuTextInput = nullptr;
  g_atok = false;
  g_lastselection = 0;
  NuTextInputThreadForget();
  NuConfigSetDeveloperSoftKey(-1);
}

const tzvmtest::ResetRegistrar textReset("main/text", 17, resetText);

}  // namespace
