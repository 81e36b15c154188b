// The developer words' own state, forgotten on a new console (CommandCalcReset).
#pragma once

// "//targnpc"'s last find: forgotten, and its index (0 before the first).
void CommandPositionReset();
int CommandTargnpcLast();
// The platform error-text walk and "//dbmode"'s boot language.
void CommandSystemReset();
