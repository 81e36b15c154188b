#include "main/ui/du_target.h"

CDuTarget* g_pDuTarget = nullptr;
