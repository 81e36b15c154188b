#include "main/ui/du_full_log.h"

CDuFullLog::CDuFullLog() = default;
void CDuFullLog::OnInitialUpdatePrimitive() {}
void CDuFullLog::OnDestroyPrimitive() {}
void CDuFullLog::OnDrawPrimitive() {}
void CDuFullLog::OnKeyDown(short, short) {}
void CDuFullLog::OnDrawCalc(char) {}
char CDuFullLog::lineUp() { return 0; }
char CDuFullLog::lineDown() { return 0; }

void CDuChat::OnInitialUpdatePrimitive() {}
void CDuChat::OnDestroyPrimitive() {}
void CDuChat::OnDrawPrimitive() {}
void CDuChat::OnKeyDown(short, short) {}
void CDuChat::OnDrawCalc(char) {}
void CDuChat::SetChatMode(short) {}
void CDuChat::OpenChatCtrl() {}
