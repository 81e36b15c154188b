// The event machine's password, weather-table, room and map-mark opcodes.
#include "main/actor/event/event_ops.h"

void EventFillServerOps(EventExecFn* fn) { (void)fn; }
