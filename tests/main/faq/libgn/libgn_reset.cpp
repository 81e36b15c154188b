// The help desk's pool: the worlds forgotten (their pages lay in a previous console's memory).
#include "main/faq/libgn/gn_mem.h"
#include "tests/support/reset.h"

namespace {

const tzvmtest::ResetRegistrar libgnReset("main/faq/libgn", 15, GnPoolForget);

}  // namespace
