// The host debug link of the development tool (minimal until built: there is no link).
#pragma once

void QeInitProtocol();  // opens the link at start-up
void QeIdleDeci2();     // the link's per-frame step
