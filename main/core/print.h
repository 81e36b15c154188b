// The core's printing hook: where the heaps and other core code send their messages until
// the diagnostics printer takes over (it reroutes the hooks).
#pragma once

using QeMessageFunc = void (*)(const char* text);

// Ordinary messages (double free, exhaustion, ...). The hook may do anything, including
// allocating from the heaps. nullptr restores the default (the console's TTY).
void QeSetMessageHook(QeMessageFunc hook);
// Printf-style; formats into a fixed buffer (no heap memory) and hands the text to the hook.
void QeMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Alerts raised from inside the heap's lock path, where nothing may allocate or re-enter
// the heaps. The hook must not allocate. nullptr restores the default (the console's TTY).
void QeSetAlertHook(QeMessageFunc hook);
void QeAlert(const char* text);
