// The idle codes of links, animation and the world.
#include "main/core/effect/elem_code.h"

void QeFillIdleLinkCodes(QeElemCodeTables&) {}
