#include "main/windows/lobby/char_make.h"

#include "main/core/diag.h"

CEfRaceMenu* g_pEfRaceMenu = nullptr;
CEfFaceMenu* g_pEfFaceMenu = nullptr;
CEfHairMenu* g_pEfHairMenu = nullptr;
CEfSizeMenu* g_pEfSizeMenu = nullptr;
CEfJobsMenu* g_pEfJobsMenu = nullptr;
CEfNameMenu* g_pEfNameMenu = nullptr;
CEfServMenu* g_pEfServMenu = nullptr;
CEfTownMenu* g_pEfTownMenu = nullptr;
CEfPassMenu* g_pEfPassMenu = nullptr;

int CharMakeProcess() {
  QeHostNote("lobby: character creation is not built yet\n");
  return -1;
}
