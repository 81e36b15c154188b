// The disc drive's state of a previous console.
#include "console/cdvd/cdvd.h"
#include "tests/support/reset.h"

namespace {

void resetCdvd() { console::cdvd::reset(); }

const tzvmtest::ResetRegistrar cdvdReset("console/cdvd", 5, resetCdvd);

}  // namespace
