// The keyboard front end: the common-key test of the logical-key layer.
#include "main/core/mouse.h"
#include "main/platform/sys/kv_services.h"

int qe_kbd_id = 0;

int QeKbd::TestCommonKeyDown(int key) { return kvKbdTestCommonKeyDown(qe_kbd_id, key); }

void QeIdleKbd() {}
