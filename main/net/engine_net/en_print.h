// The codec's reports, formatted here and handed to the caller's context.
#pragma once

#include "main/net/engine_net/en_hooks.h"

// ErrNoSet(source, line), then err_print of the formatted text.
void enErr(const EnNetHooks& hooks, const char* source, int line, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
// wng_print of the formatted text.
void enWng(const EnNetHooks& hooks, const char* format, ...) __attribute__((format(printf, 2, 3)));
