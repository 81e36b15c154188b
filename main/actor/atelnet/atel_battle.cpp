#include "main/actor/atelnet/atel_battle.h"

void PutBattleMessage(CVmSchStatus*, int, RESULT_MES_TYPE) {}
