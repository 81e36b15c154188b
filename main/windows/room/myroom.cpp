#include "main/windows/room/myroom.h"

RoMyroom* g_pRoMyroom = nullptr;
RoMyroom2* g_pRoMyroom2 = nullptr;

void RoMyroom::SysMove() {}
void RoMyroom2::SysMove() {}
