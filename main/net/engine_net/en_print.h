// The codec's reports, formatted here and handed to the installed hooks.
#pragma once

// ErrNoSet(source, line), then err_print of the formatted text.
void enErr(const char* source, int line, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// wng_print of the formatted text.
void enWng(const char* format, ...) __attribute__((format(printf, 1, 2)));
