// The mail windows: the mailbox and its messages over the mail client (main/platform/mail). The
// window table names none yet; each is made here as its window is built.
#pragma once
