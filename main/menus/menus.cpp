#include "main/menus/menus.h"

void* ObPkt_pPacketBuf = nullptr;

void ObInit() {}
void ObPktCreatePacket() {}
void ObPktOpenPacket() {}
void ObPktClosePacket() {}
void* ObPktGetPacket(u32) { return nullptr; }
