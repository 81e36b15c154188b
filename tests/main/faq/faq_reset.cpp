// The help desk's error dispositions switched on and the error ring's mark moved past what a
// previous case reported (tests/main/faq/error_ring.h); the window's questionnaire reader
// forgotten (it lay in a previous console's heap).
#include "main/faq/faq_reader.h"
#include "tests/main/faq/error_ring.h"
#include "tests/support/reset.h"

namespace {

void resetFaq() {
  faqtest::resetErrors();
  FDtTzVmBrowser::p_GlobalTzVmBrowser = nullptr;
}

const tzvmtest::ResetRegistrar faqReset("main/faq", 17, resetFaq);

}  // namespace
