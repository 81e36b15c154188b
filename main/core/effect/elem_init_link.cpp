// The init codes that link an element to keyframes, its parent, child generators and its kind's parameters.
#include "main/core/effect/elem_code.h"

void QeFillInitLinkCodes(QeElemCodeTables&) {}
