// Text commands: the lines the user types that start with "/" (and the lines the game issues
// as if typed). Minimal until the command interpreter is built: each line is recorded.
#pragma once

#include "console/ee/types.h"

// Interprets one text-command line exactly as if the user had typed it; `flag` is passed on
// by the caller's kind of input.
void CommandCalc(char* line, u8 flag);
// The last line CommandCalc was given (empty before any), and how many it was given.
const char* CommandCalcLastLine();
u32 CommandCalcCount();
// The commands' per-frame step (the zone session runs it once a frame). Minimal until the
// command interpreter is built: no command waits for a later frame.
void CommandMainLoop();
// Forgets the record (a new console).
void CommandCalcReset();
