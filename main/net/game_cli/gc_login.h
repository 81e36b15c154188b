// The lobby client as the network mode machine and the lobby screens reach it: the mode
// handlers, the character list and world list, the creation record, the errors and the
// platform services of the client main work (minimal until the lobby client is built: every
// mode ends at once, the lists are empty).
#pragma once

#include "console/ee/types.h"

struct GC_MAIN_SYS;

// Mode handlers: one frame's work with the mode's phase counter; -1 failed, 1 complete, 0 going
// on. The zone-side handlers keep answering 1 while their mode stays current.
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

char gcLoginGetIsZoneChange();
char gcLoginGetIsLogout();
const char* gcLoginGetInfoMationString();
int gcLoginProcBreak();

// The character list, world list and creation record.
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
int gcLoginGetVmError();
int gcLoginSafeError();
int gcLoginIsConnect();
void gcChrMakeSetMonsNo(void* record, int value);
void gcChrMakeSetJob(void* record, int value);
void gcChrMakeSetFaceNo(void* record, int value);
void gcChrMakeSetTownNo(void* record, int value);
void gcChrMakeSetHairNo(void* record, int value);
void gcChrMakeSetSize(void* record, int value);

// The platform services of the client main work.
int gcOblLoginProcLoop(const char* server, const char* dhcp, const char* nameServer, const char* account);
int gcOblLoginProcLoopConsole(const char* server, const char* dhcp, const char* nameServer,
                              const char* account);
void OblSysInit();
void OBLSTAT_Init();
void OBLSTAT_Reset();
void gcCacheInit(GC_MAIN_SYS* work);
void gcCacheProc(GC_MAIN_SYS* work);
void gcCacheTerminate(GC_MAIN_SYS* work);
void gcFriendInit(int cycle);
void gcOblMessageProc();
