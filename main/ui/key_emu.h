// The USB keyboard's emulation of the pad and its shortcuts.
#pragma once

#include "console/ee/types.h"

// The pad buttons the USB keyboard's emulation keys hold this frame (none until the key
// layer exists).
u64 GetEmuKeydata();
