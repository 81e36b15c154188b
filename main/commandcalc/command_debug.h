// The developer words' own state, forgotten on a new console (CommandCalcReset).
#pragma once

// "//targnpc"'s last find.
void CommandPositionReset();
// The platform error-text walk and "//dbmode"'s boot language.
void CommandSystemReset();
