// The questionnaire engine's descriptor forgotten (it lay in a previous console's heap).
#include "main/faq/libfdt/fdt_dataset.h"
#include "tests/support/reset.h"

namespace {

void resetLibFdt() { FDtDataSet::pSystemGlobalDesc = nullptr; }

const tzvmtest::ResetRegistrar libfdtReset("main/faq/libfdt", 16, resetLibFdt);

}  // namespace
