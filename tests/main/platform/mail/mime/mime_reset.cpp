// The MIME library's pool, allocator hooks, configuration and character-set tables.
#include "main/platform/mail/mime/mime.h"
#include "tests/support/reset.h"

namespace {

const tzvmtest::ResetRegistrar platformMimeReset("main/platform/mail/mime", 14, kvMimeReset);

}  // namespace
