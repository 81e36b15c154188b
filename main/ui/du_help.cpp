#include "main/ui/du_help.h"

CDuHelp* g_pDuHelp = nullptr;
CDuTitle* g_pDuTitle = nullptr;
CDuTitleHandle* g_pDuTitleHandle = nullptr;
