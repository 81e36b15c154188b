// Battle results of the zone session: the messages of a playing action.
#pragma once

#include "main/core/effect/sch_status.h"

// Shows the message of result iR of a battle action status: the result's own message
// (NOR_MES), its added effect's (PROC_MES) or its reaction's (REACT_MES), with the number
// schedules over the characters. Called by the status's message steps while the action
// plays. Minimal until the zone session's battle handlers and the message decoder are
// built: nothing is shown.
void PutBattleMessage(CVmSchStatus* pSch, int iR, RESULT_MES_TYPE type);
