#include "main/menus/menus.h"

void* ObPkt_pPacketBuf = nullptr;
char Activate_ObPkt = 0;

void ObInit() {}
void ObPktCreatePacket() {}
void ObPktOpenPacket() { Activate_ObPkt = 1; }
void ObPktClosePacket() { Activate_ObPkt = 0; }
void* ObPktGetPacket(u32) { return nullptr; }
