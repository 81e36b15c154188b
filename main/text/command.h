// Text commands: every line the player types and every line the game issues as if typed ends in
// CommandCalc. The interpreter itself (main/commandcalc) stands above everything it dispatches
// to, so the components below it reach it through CommandHooks, which start-up installs.
#pragma once

#include "console/ee/types.h"
#include "main/core/char_id.h"

// Where the slots start: nothing is interpreted, no step runs, no message of the day is asked
// for.
namespace command_default {
inline int noInterpreter(char*, unsigned char) { return 0; }
inline void noStep() {}
inline void noServmes() {}
inline void noFilter(bool) {}
inline void noBrowser() {}
inline int noTalk(CHAR_ID*) { return 0; }
inline void noBoard(char) {}
inline void noBoardClear() {}
}  // namespace command_default

// What the commands ask of the components above them; start-up installs it (VmInstallHooks),
// and its check names a slot still at its start value.
struct CommandHooks {
  // The interpreter: runs one line (CommandCalc's arguments) and gives its result.
  int (*calc)(char* line, unsigned char origin) = command_default::noInterpreter;
  // The interpreter's per-frame step.
  void (*main_loop)() = command_default::noStep;
  // "/servmes": fetch and print the zone server's message of the day.
  void (*servmes)() = command_default::noServmes;
  // The interpreter's knocked-out filter on or off (CommandFilteringOnDown, ...OffDown).
  void (*filter_down)(bool on) = command_default::noFilter;
  // "//oblexit": control to the platform's browser (LaunchOblBrowser).
  void (*obl_browser)() = command_default::noBrowser;
  // The talk with a non-player character (servtalk2NPC).
  int (*talk)(CHAR_ID* id) = command_default::noTalk;
  // The chat group's message board: the automatic read (GetClMotdFromSystem; force 1 shows a
  // board seen before) and the log-in's reset of the last board shown (ClearClMotdFromSystem).
  void (*board_read)(char force) = command_default::noBoard;
  void (*board_clear)() = command_default::noBoardClear;
};
void CommandSetHooks(const CommandHooks& hooks);
const CommandHooks& CommandGetHooks();

// Interprets one text-command line. `origin` is who issued it: 0 the program (menus, windows,
// shortcuts, callbacks), 1 the player's chat line, 2 a macro, 3 to 5 a line re-issued after a
// target choice. The handler's result (negative: the command failed), or 0 when nothing ran.
int CommandCalc(char* line, unsigned char origin);
// The commands' per-frame step (the zone session runs it once a frame).
void CommandMainLoop();
// The knocked-out window turns the commands' knocked-out filter on as it opens and off as it
// closes.
void CommandFilterDown(bool on);

// Asks the server to talk with a non-player character after the state, target and distance
// checks (CommandHooks::talk): 1 when the request was sent or the player was told why not,
// 0 when nothing was done.
int servtalk2NPC(CHAR_ID* id);
// The zone session's calls of the chat group's message board (CommandHooks::board_read,
// board_clear).
void CommandBoardRead(char force);
void CommandBoardClear();
