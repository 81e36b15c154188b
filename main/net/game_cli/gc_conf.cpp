#include "main/net/game_cli/gc_conf.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/nt_print.h"

char gcConfInit() { return 1; }
char gcConfProc() { return 1; }
char gcConfEnd() { return 1; }

int gcConfGmLevelGet() { return 0; }
int gcConfInvisGet() { return 0; }

char gcConfGet(SAVE_CONF** conf) {
  if (!pGlobalNowZone) {
    ErrNoSet("gcconf", __LINE__);
    err_print("ERR_GOTO\n");
    return 0;
  }
  if (conf) *conf = &pGlobalNowZone->ConfSys.ConfData;
  return 1;
}

void gcConfSet(const SAVE_CONF* conf) {
  if (pGlobalNowZone) pGlobalNowZone->ConfSys.ConfData = conf ? *conf : SAVE_CONF{};
}
