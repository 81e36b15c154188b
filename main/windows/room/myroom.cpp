#include "main/windows/room/myroom.h"

#include "main/core/diag.h"

RoMyroom* g_pRoMyroom = nullptr;
RoMyroom2* g_pRoMyroom2 = nullptr;

RoMyroom::RoMyroom(int mapNo) { QeHostNote("RoMyroom(%d): no room view yet\n", mapNo); }
void RoMyroom::SysMove() {}
void RoMyroom2::SysMove() {}
