// Battle results of the zone session: the messages of a playing action.
#pragma once

#include "main/core/effect/sch_status.h"

struct GC_ZONE;
class GP_GAME_PACKET_HEAD;
class GP_GAME;

// Shows the message of result iR of a battle action status: the result's own message
// (NOR_MES), its added effect's (PROC_MES) or its reaction's (REACT_MES), with the number
// schedules over the characters. Called by the status's message steps while the action
// plays. Minimal until the zone session's battle handlers and the message decoder are
// built: nothing is shown.
void PutBattleMessage(CVmSchStatus* pSch, int iR, RESULT_MES_TYPE type);

// Handler table 1 (registered by the zone set-up): the server's schedules and battle results.
// Minimal until they are built: the records are not taken (0).
char RecvMapSchedulor(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvMagicSchedulor(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvSchedulor(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvBattleCalc2(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvBattleMessage(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvBattleMessage2(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
