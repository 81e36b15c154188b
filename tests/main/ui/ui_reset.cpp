// The item definition cache's globals of the window framework: the compact records' ring, the
// converter's object and the offset table of the language.
#include "main/ui/item_data.h"
#include "tests/support/reset.h"

namespace {

const tzvmtest::ResetRegistrar uiReset("main/ui", 24, DuItemDataReset);

}  // namespace
