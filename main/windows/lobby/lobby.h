// The lobby task: everything between start-up and the world runs in one cooperative task on
// the task switcher (main/text/sa_task.h), started by _EfLobbyInit and run a frame at a time
// by _EfLobbyMain until it leaves its result in lobby_result.
//
// Minimal until the lobby screens are built: the task is a scripted one (docs/tasks.md). It
// signs in through the network's log-in mode, logs the character list and selects one
// character, each step through the network mode machine, one frame at a time.
#pragma once

#include "console/ee/types.h"
#include "main/text/sa_task.h"

// 0 while the lobby runs, 1 when a character was chosen and the world is to be entered, -1 when
// the lobby ended (a step failed, or the user left).
extern s32 lobby_result;
// Nonzero when the task must not run the patch screens (every entry after the first).
extern s32 patch_skip;
extern s32 topmenucursorpos;
// The lobby's switcher; null while none runs.
extern SA_TASK* task_buff;

// Starts the lobby task: the switcher's memory hooks (_tmpmalloc, _tmpfree), a cleared switcher
// table, a switcher of one task, the task (arguments 0, 0, priority 0); lobby_result 0.
int _EfLobbyInit(int patchSkip);
// Runs the task until it yields; once lobby_result is nonzero ends the switcher. Returns
// lobby_result. Without a switcher (its block could not be had) the lobby ends at once (-1).
int _EfLobbyMain();
int _EfLobbyInitSetCursor(int pos);
// The lobby task gives up the frame: task_wait(1).
void _EfSaMainIdle();
// Yields frame after frame until *flag is 1 (at least one frame); with a null flag one frame.
int _EfIdleLoop(int* flag);
// The switcher's blocks: the bottom of the data heap, no owner name.
void* _tmpmalloc(int size);
void _tmpfree(void* p);

// The lobby task itself (scripted until the screens exist).
void _LobbyMainTask(s32 arg0, s32 arg1, s32 arg2, s32 arg3);

// The scripted task's settings (docs/tasks.md): which character it selects (`lobby-character`:
// a name of the list, or an index; empty for entry 0).
struct EfLobbySettings {
  char character[64] = {};
};
void EfSetLobbySettings(const EfLobbySettings& settings);
const EfLobbySettings& EfGetLobbySettings();
