#include "main/windows/room/myroom.h"

#include "main/core/diag.h"
#include "main/render/db.h"

RoMyroom* g_pRoMyroom = nullptr;

RoMyroom::RoMyroom(int mapNo) { QeHostNote("RoMyroom(%d): no room view yet\n", mapNo); }
void RoMyroom::SysMove() {
  m_exit.SysMove();
  CheckPufTimer();
}
void RoMyroom::CheckPufTimer() { m_exit.CheckPufTimer(IsRent(), qedb.neck); }
