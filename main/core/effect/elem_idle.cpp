// The idle pass of an element: the frame step, the key time, integration and keyframe codes.
#include "main/core/effect/elem_code.h"

void QeFillIdleCodes(QeElemCodeTables&) {}

void QeGenerater::ElemIdle(QeElem*) {}
