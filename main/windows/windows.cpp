#include "main/windows/windows.h"

RoMyroom* g_pRoMyroom = nullptr;
RoMyroom2* g_pRoMyroom2 = nullptr;

void RoInit() {}
void RoCommonInit() {}
void RoMyroom::SysMove() {}
void RoMyroom2::SysMove() {}
