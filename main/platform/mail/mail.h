// The platform mail library: its set-up and the received-mail counters the platform's notices
// move. Minimal until the mail client itself (POP3, SMTP, MIME, signatures) is built:
// kvInitMail, kvUnInitMail and kvMailSetAllocator are entry points that keep no state.
#pragma once

#include "console/ee/types.h"

int kvInitMail();
int kvUnInitMail();
int kvMailSetAllocator(void* allocate, void* release, void* reallocate);

// Counters (lock 1; the first reads without a lock). All return 0.
int kvOrbilaneMailGetOBLReceivedNumber(s32* out);
int kvMailSetOBLReceivedNumber(const s32* value);
int kvMailAddOBLReceivedNumber();  // adds 1 while bit 0 of the mail status flag is set
int kvMailGetMailStatusFlag();
int kvMailSetMailStatusFlag(s32 value);
int kvMailSetOBLServerNewMailNumber(const s32* value);
int kvMailGetOBLServerNewMailNumber(s32* out);

// Forgets the counters (tests).
void kvMailResetCounters();
