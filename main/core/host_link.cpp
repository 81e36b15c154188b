#include "main/core/host_link.h"

void QeInitProtocol() {}
void QeIdleDeci2() {}
