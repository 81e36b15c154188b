#include "main/ui/key_emu.h"

u64 GetEmuKeydata() { return 0; }
