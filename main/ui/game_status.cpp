#include "main/ui/game_status.h"

#include "main/ui/menu_mng.h"

int IsEnemy(VmAtelBuff*) { return 0; }

char IsGameStatus(int gstat) {
  const int status = DuControlGameStatus();
  return status != kDuNoGameStatus && status == gstat ? 1 : 0;
}
