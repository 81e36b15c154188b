// The lobby task: everything between start-up and the world runs in one cooperative task on
// the task switcher (main/text/sa_task.h), started by _EfLobbyInit and run a frame at a time
// by _EfLobbyMain until it leaves its result in lobby_result. The task chains the lobby's
// screens: the patch start, the title demo and the help line, the lobby menu, and character
// select, creation and delete with the handle-name screens (docs/lobby-screens.md).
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
// While the platform owns the network connection it first keeps its message service's state
// in polircstts (negative once the link is lost, else 0).
int _EfLobbyMain();
int _EfLobbyInitSetCursor(int pos);
// The lobby task gives up the frame: task_wait(1).
void _EfSaMainIdle();
// Yields frame after frame until *flag is 1 (at least one frame); with a null flag one frame.
int _EfIdleLoop(int* flag);
// Yields n frames.
void EfWaitFrames(int n);
// Opens the window (menu id) and yields until *flag is 1, then closes it; true when it opened.
// A window the manager refuses (its layout is missing from the installation, which the
// manager logs) is not waited for: the lobby goes on as if it had been confirmed at once.
bool EfOpenAndWait(const char* id, int* flag);
// The switcher's blocks: the bottom of the data heap, no owner name.
void* _tmpmalloc(int size);
void _tmpfree(void* p);

// The lobby task itself.
void _LobbyMainTask(s32 arg0, s32 arg1, s32 arg2, s32 arg3);

// The frames a wait for the platform's text of an error may take before the lobby shows the
// error without it.
inline constexpr int kEfPlatformTextFrames = 600;

// What the lobby asks of the layers above it: one frame of the game (MainIdle), for the error
// texts raised from outside the lobby task. Installed by start-up (VmInstallHooks).
struct EfLobbyHooks {
  void (*main_idle)() = nullptr;
};
void EfSetLobbyHooks(const EfLobbyHooks& hooks);
const EfLobbyHooks& EfGetLobbyHooks();
// One frame of the game through the hook; nothing while it is not installed.
void EfMainIdle();

// Test seam: the screens the task chains; a null slot keeps the screen's own procedure
// (LobbyMenuProc, SelectMenuProc, CharMakeProcess, DeleteMenuProc, HnMenuProc).
struct EfScreenProcs {
  int (*lobby_menu)() = nullptr;
  int (*select)() = nullptr;
  int (*char_make)() = nullptr;
  int (*delete_menu)() = nullptr;
  int (*hn_menu)(int from) = nullptr;
};
void EfSetScreenProcs(const EfScreenProcs& procs);
const EfScreenProcs& EfGetScreenProcs();

