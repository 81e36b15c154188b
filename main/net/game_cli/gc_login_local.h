// What the log-in, character, hand-over and accessor files of the lobby client share: the
// lobby object's state, the frame budget, the progress texts and the wait on the lobby object.
#pragma once

#include "console/ee/types.h"
#include "main/net/lobby_clt/ntlogin.h"
#include "main/net/sys_ps2/nt_game.h"

namespace gclogin {

// 0 no lobby object; 2 the object holds the lobby session; 1 the object exists but holds no
// session or its delete is pending.
extern s32 dllsw;
// Frames counted by the lobby and character modes; a mode fails when it reaches kTimeOut.
extern s32 timer;
inline constexpr s32 kTimeOut = 3600;

// The records of the main work: GC_MAIN_SYS::input and GC_MAIN_SYS::work are blocks of the
// lobby client's records' sizes.
lpkt_work* work();
lpkt_input* input();

// The lobby object of the main work (null when there is none).
inline void* object() { return pGcMainSys ? pGcMainSys->pTcpObject : nullptr; }

// Whether the platform owns the network connection (NT_SYS::getOBLCON).
bool withPlatform();

// Progress text n of string page 8 as the log-in progress text.
void progress(int n);

// One poll of the lobby object into GC_MAIN_SYS::stts: 1 done (the caller advances), 0 busy,
// -1 failed. Without an object the wait fails: there is nothing to wait for.
int wait();

// The client version text sent at log-in (gcLoginSetVersionString).
extern char versionstring[16];

}  // namespace gclogin
