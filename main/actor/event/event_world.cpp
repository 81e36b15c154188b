// The event machine's bit work, camera, fade, emote, mount and load-wait opcodes.
#include "main/actor/event/event_ops.h"

void EventFillWorldOps(EventExecFn* fn) { (void)fn; }
