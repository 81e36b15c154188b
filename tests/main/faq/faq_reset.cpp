// The help desk's error dispositions switched on and the error ring's mark moved past what a
// previous case reported (tests/main/faq/error_ring.h).
#include "tests/main/faq/error_ring.h"
#include "tests/support/reset.h"

namespace {

const tzvmtest::ResetRegistrar faqReset("main/faq", 13, faqtest::resetErrors);

}  // namespace
