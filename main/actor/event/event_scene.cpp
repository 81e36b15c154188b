// The event machine's scene opcodes.
#include "main/actor/event/event_ops.h"

void EventFillSceneOps(EventExecFn* fn) { (void)fn; }
