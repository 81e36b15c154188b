// The byte scramble of event message files (docs/message-tables.md). A file is a name table
// block whose header's fourth byte says how the rest is stored: 0 plain, 16 scrambled (each
// byte from offset 4 on rotated right by 3 bits).
#pragma once

#include "console/ee/ee.h"

// Header byte 3 of a message block: how the bytes from offset 4 on are stored.
inline constexpr int kMesConvFlagOffset = 3;
inline constexpr u8 kMesConvPlain = 0;
inline constexpr u8 kMesConvScrambled = 16;
// The scramble rotates right by this many bits; MesConv rotates back left.
inline constexpr int kMesConvRotate = 3;

// Restores a block of `size` bytes in place: when its byte 3 is 16, every byte from offset 4
// to the end is rotated left by 3 bits and byte 3 becomes 0, so a second call changes nothing.
// A block of any other flag, a null block or one shorter than its 4-byte header is left as it is.
void MesConv(u8* data, s32 size);
