// The lobby client as the network mode machine and the lobby screens reach it: the platform
// and lobby log-ins, the character modes, the zone hand-over modes, the character list and
// world list, the creation record, the errors, and the platform services of the client main
// work (docs/lobby-protocol.md, "Log-in and modes").
#pragma once

#include "console/ee/types.h"

struct GC_MAIN_SYS;

// Mode handlers: one frame's work with the mode's phase counter (and the list index of the
// character modes); -1 failed, 1 complete, 0 going on. The zone mode keeps answering 1 while it
// stays current.
int gcLoginProc(s32* phase);
int gcLoginCharLoadProc(s32* phase);
int gcLoginChrListProc(s32* phase);
int gcLoginChrSelectProc(s32* phase, s32 select);
int gcLoginChrCreatePreProc(s32* phase, s32 select);
int gcLoginChrCreateProc(s32* phase, s32 select);
int gcLoginRenameChrProc(s32* phase, s32 select);
int gcLoginMoveGMChrProc(s32* phase, s32 select);
int gcLoginChrDeleteProc(s32* phase, s32 select);
int gcHnCreateProc(s32* phase);
int gcChrBindProc(s32* phase);
int gcLoginCliinitProc(s32* phase);
int gcLoginDataloadProc(s32* phase);
int gcLoginDatareloadProc(s32* phase);
int gcLoginZoneProc(s32* phase);
int gcLoginZonechangeProc(s32* phase);
int gcLoginTZVMoutProc(s32* phase);
int gcLoginRagoutProc(s32* phase);

// 1 once for a pending zone change (respectively log-out) of the zone session, which is then
// marked reported; 0 otherwise and without a zone session.
char gcLoginGetIsZoneChange();
char gcLoginGetIsLogout();
// The log-in progress text (a text of string page 8 the modes set).
const char* gcLoginGetInfoMationString();
int gcLoginSetInfoMationString(const char* text);
// Ends the lobby object synchronously; 1.
int gcLoginProcBreak();
// The lobby object: 0 none, 1 one without a session (or being deleted), 2 the lobby session.
int gcLoginObjectState();

// Look-ups between the lobby list and the platform's records; each clears oblError first and,
// where it fails with -1, records -1 in it (gcOblAttachedHandleGet2 records nothing).
int gcOblValiHandleGet();
int gcOblChrIndexGet(unsigned int tzvm_id, unsigned short world_id, unsigned short tzvm_id_world);
int gcOblChrIndexGetByIx(unsigned int index);
int gcOblChrDetach(int ZerUvoRodud);
int gcOblAttachedHandleGet(unsigned int dovIviDi);
int gcOblAttachedHandleGet2(unsigned int dovIviDi);

// The character list, world list and creation record of GC_MAIN_SYS::work. An index of 16 or
// more (or no main work) reads "" or 0 and writes nothing (the writers then answer 0).
int gcLoginGetTotalCharacters();
char* gcLoginGetChrName(u32 chrno);
int gcLoginGetChrStatus(u32 chrno);
int gcLoginGetRenameFlag(u32 chrno);
int gcLoginGetMonsNo(u32 chrno);
int gcLoginGetJob(u32 chrno);
int gcLoginGetFaceNo(u32 chrno);
int gcLoginGetTownNo(u32 chrno);
int gcLoginGetHair(u32 chrno);
int gcLoginGetSize(u32 chrno);
u16* gcLoginGetEuip(u32 chrno);
int gcLoginGetWorld(u32 chrno);
u32 gcLoginGetTZVMID(u32 chrno);
char* gcLoginGetWorldName(u32 chrno);
int gcLoginGetArea(u32 chrno);
int gcLoginGetLv(u32 chrno);
int gcLoginSetChrInfo(u32 chrno, void* info);
int gcLoginSetChrName(u32 chrno, char* name);
int gcLoginSetFriendPasswd(u32 chrno, char* passwd);
int gcLoginSetWorldName(u32 chrno, char* worldname);
int gcLoginSetVersionString(char* version);
int gcLoginSetGMWorldNo(int worldno);
char* gcLoginGetWorldNameByNo(int worldno);
// The lobby object's failure code, 0 without an object.
int gcLoginGetError();
// The code for the screens: 101 without the main work, else the lobby code, else the platform
// code, else 113.
int gcLoginGetVmError();
int gcLoginSafeError();
int gcLoginIsConnect();
void gcChrMakeSetMonsNo(void* record, int value);
void gcChrMakeSetJob(void* record, int value);
void gcChrMakeSetFaceNo(void* record, int value);
void gcChrMakeSetTownNo(void* record, int value);
void gcChrMakeSetHairNo(void* record, int value);
void gcChrMakeSetSize(void* record, int value);

// The start-up log-ins: with the platform (blocking; 0, or -1 on any failure), and the console
// form, which only enables the expansions (its arguments are the hook's and unused).
int gcOblLoginProcLoop(const char* server, const char* dhcp, const char* nameServer, const char* account);
int gcOblLoginProcLoopConsole(const char* server, const char* dhcp, const char* nameServer,
                              const char* account);

// The platform services of the client main work: the command runner's and the online
// status's start (game_cli.h), the search driver (gc_cache.h), the friend list (gc_friend.h).
void OblSysInit();
char OBLSTAT_Init();
void OBLSTAT_Reset();
// The player's platform online status number (a plain zone log-in puts 1 back to 0).
int OBLSTAT_OnlineStatGet();
void OBLSTAT_OnlineStatSet(int stat);
// The platform message service's frame step: gc_pmsg.h.
int gcOblMessageProc();
