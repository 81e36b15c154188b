// The game's entry point. Start-up, the phase machine and shutdown join here.
#include "main/boot/boot.h"

int ee_main(int, char**) { return 0; }
