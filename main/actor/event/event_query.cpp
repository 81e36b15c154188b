// The event machine's messages and questions.
#include "main/actor/event/event_ops.h"

void EventFillQueryOps(EventExecFn* fn) { (void)fn; }
