#include "main/menus/menus.h"

void* ObPkt_pPacketBuf = nullptr;

void ObInit() {}
void ObPktCreatePacket() {}
void ObPktOpenPacket() {}
void ObPktClosePacket() {}
