#include "main/ui/du_spool_msg.h"

CDuSpoolMsgBase* g_pDuEventMsg = nullptr;
CDuSpoolMsg* g_pDuSpoolMsg = nullptr;

void CDuSpoolMsgBase::PresetEventMessageMode(char, short, short) {}
