// The mail library's context, counters, locks and socket layer set-up.
#include "main/platform/mail/mail.h"
#include "tests/support/reset.h"

namespace {

const tzvmtest::ResetRegistrar platformMailReset("main/platform/mail", 15, kvMailReset);

}  // namespace
