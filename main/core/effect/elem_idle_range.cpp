// The idle codes of ranges, clipping and the screen.
#include "main/core/effect/elem_code.h"

void QeFillIdleRangeCodes(QeElemCodeTables&) {}
