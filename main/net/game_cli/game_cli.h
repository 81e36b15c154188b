// The game's glue to the platform services: the calls of the phase machine (minimal until
// built).
#pragma once

#include <cstdint>

#include "console/ee/types.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/game_cli/gc_modules.h"

void gcOblMessageInit();
// The platform message console of the developers ("//oblmsg"), with the words of the line.
// Minimal until the console is built: notes its call and its first word on the host log.
void gcPMsgDebug(int argc, char** argv);
// Stops the platform message service step by step; 1 when stopped, 0 while stopping.
int gcOblMessageTerm(int force);
// The platform command runner (minimal until built: one command at a time). A created command
// handed over with OBL_ComRepeatAuto runs in the runner's passes: its start, then its end
// polled until it answers nonzero, then the callback, if any, gets the answer.
struct tagOblComWorkType;
using OblComStartFunc = int (*)(void* pArg);
using OblComEndFunc = int (*)(int SessionId);
using OblComCallBack = int (*)(int Response, void* pResult);
// A command of the type (0 to 11), or null while the runner holds one.
tagOblComWorkType* OBL_ComIdleCreateFunc(int type, OblComStartFunc start, OblComEndFunc end);
// 0, or -1 when the command is null or not the runner's.
int OBL_ComRepeatAuto(tagOblComWorkType* com, void* pArg, void* pResult, OblComCallBack CallBack);
// One pass of the runner: how many automatic commands it visited, 0 when none is pending.
int OblSysComAllRepeat();
// The status command's start (the active character only; pArg is the character index, -1 none)
// and its check.
int OBL_STATUS_ActiveCharacterStoreComRepeatStart(void* pArg);
int OBL_STATUS_AllStoreComRepeatEnd(int SessionId);
// The active handle's name and its id text, each into a 16-byte buffer; a negative result
// (the buffer untouched) when there is none. Minimal until the handle names are built: none (-1).
int OBL_ActiveHandleNameStrGet(char* out);
int OBL_ActiveHandleNameIdStrGet(char* out);

// The friend list's world and its sweep over the friends' characters (minimal until built:
// the world is kept, a sweep is complete at once).
void gcFriendWorldNoSet(unsigned short world);
int gcFriendChrUpdateAll();
int gcFriendChrUpdateAllCheck();
unsigned short gcFriendWorldNoGet();




// Set once the zone session's start-up data is complete; minimal until the zone session is
// built (the stand-in and the tests set it).
extern std::uint8_t RecvKingCounterFlag;
// How many sub-map changes were asked for (gcZoneSubMapChangeSet), and when the pointers are
// not null the latest kind and number.
int gcZoneSubMapChangeQueued(int* kind, std::uint16_t* no);


// Sends one formatted line, cut to 149 characters, back to the GM who last sent a GM command
// (the GM module, gc_gm.h). 1 when queued; 0, silently, while the zone send queue has fewer
// than 10 free entries (or there is no zone connection), and 0 without a slot (reported).
char gcGmPrintSend(const char* format, ...) __attribute__((format(printf, 1, 2)));


