// Text commands: the lines the user types that start with "/" (and the lines the game issues
// as if typed). Minimal until the command interpreter is built: each line is recorded, and
// "/servmes" asks for the server's message of the day.
#pragma once

#include "console/ee/types.h"
#include "main/core/char_id.h"

// What the commands ask of the components above them; start-up installs it (a hook table).
struct CommandHooks {
  // "/servmes": fetch and print the zone server's message of the day.
  void (*servmes)() = nullptr;
};
void CommandSetHooks(const CommandHooks& hooks);

// Interprets one text-command line exactly as if the user had typed it; `flag` is passed on
// by the caller's kind of input.
void CommandCalc(char* line, u8 flag);
// The last line CommandCalc was given (empty before any), and how many it was given.
const char* CommandCalcLastLine();
u32 CommandCalcCount();
// Asks the server to talk with a non-player character (after the target, distance and state
// checks); non-zero when the request was sent. Minimal until the command interpreter is built:
// nothing is sent (0); the id is recorded (Servtalk2NPCLast, Servtalk2NPCCount).
int servtalk2NPC(CHAR_ID* id);
const CHAR_ID* Servtalk2NPCLast();
u32 Servtalk2NPCCount();
// The commands' per-frame step (the zone session runs it once a frame). Minimal until the
// command interpreter is built: no command waits for a later frame.
void CommandMainLoop();
// The commands' filter bits (CommandFilterBits): 0x20 while the character is knocked out (the
// knocked-out window sets it as it opens and clears it as it closes), 0x40 while it rides.
// Minimal until the command interpreter is built: the bits are kept; no command is refused by
// them yet.
u16 getCommandCalcFilter();
void setCommandCalcFilter(u16 filterbit);
void CommandFilteringOnDown();
void CommandFilteringOffDown();
// Forgets the record (a new console).
void CommandCalcReset();
