// The event machine's action schedule opcodes.
#include "main/actor/event/event_ops.h"

void EventFillSchedOps(EventExecFn* fn) { (void)fn; }
