#include "main/actor/atelnet/atel_battle.h"

void PutBattleMessage(CVmSchStatus*, int, RESULT_MES_TYPE) {}

char RecvMapSchedulor(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME*) { return 0; }
char RecvMagicSchedulor(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME*) { return 0; }
char RecvSchedulor(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME*) { return 0; }
char RecvBattleCalc2(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME*) { return 0; }
char RecvBattleMessage(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME*) { return 0; }
char RecvBattleMessage2(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME*) { return 0; }
