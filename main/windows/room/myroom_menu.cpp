#include "main/windows/room/myroom_menu.h"

int g_MyroomMenuMode = -1;

void OpenMyroomMenu(int mode) { g_MyroomMenuMode = mode; }
