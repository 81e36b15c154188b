// Text copies of the IP configuration's records.
#pragma once

#include <cstddef>

// Copies at most max characters of the text and terminates (out holds max + 1).
void ntIPCopyText(char* out, const char* in, std::size_t max);
