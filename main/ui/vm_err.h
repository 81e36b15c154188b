// Error dispositions: what the system does about an error code (minimal until built: a
// disposition in force is not raised again).
#pragma once

void EnableVmErr();
void DisableVmErr();
void VmErrDispose(int code);
void VmErrDisposeDone(int code);
void VmErrDisposeReset();
bool VmErrInForce(int code);
