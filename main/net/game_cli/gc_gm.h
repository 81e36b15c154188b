// The GM command module: GM command lines, printed GM lines and the server's GM messages (source
// "gcgm"). Minimal until built: gcGmCommandSet keeps the latest line, gcGmCommandLast reads it
// back (null without one); the set-up, step and end do nothing.
#pragma once

#include "console/ee/types.h"

char gcGmInit(const char* text);
char gcGmProc();
char gcGmEnd();
char gcGmCommandSet(const char* text);
const char* gcGmCommandLast();
