#include "main/ui/input_ctrl.h"

CDuInputCtrl* g_pDuInputCtrl = nullptr;

void CDuInputCtrl::Loop() {}
void ResetVirtualKey() {}
u64 GetEmuKeydata() { return 0; }
