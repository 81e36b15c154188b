#include <new>

#include "main/ui/db_account.h"
#include "main/ui/input_ctrl.h"
#include "main/ui/menu_mng.h"
#include "main/ui/msg_zur.h"
#include "main/ui/persona_job.h"
#include "main/ui/query_window.h"
#include "main/ui/setup/du_setup.h"
#include "main/ui/title.h"
#include "main/windows/auction.h"
#include "main/windows/item_info.h"

namespace {

CDuSpoolMsgBase g_eventMsg;

// TEMPORARY: the rows of the window table that the running program uses now, with the values
// of the full table that replaces this one. Rows whose window has no window object yet
// (chdummy, targetwi, partywin, jobchang) name none.
const PRIMITIVE_INFO kTemporaryTable[] = {
    {"menu    ok      ", DuPrimitiveOf(&g_pEfOkMenu), 0x30042, 0xFF, 7, 0x0, 0},
    {"menu    dbaccwin", DuPrimitiveOf(&g_pDuDbAccount), 0xE, 0xFF, 1, 0x0, 0},
    {"menu    chdummy ", {}, 0x10067, 0xFF, 1, 0x0, 0},
    {"menu    query   ", DuPrimitiveOf(&g_pDuQueryWindow), 0x11012, 0x5, 1, 0xC, 0},
    {"menu    gmtell  ", DuPrimitiveOf(&g_pDuGMTellWindow), 0x11012, 0xFF, 3, 0x0, 0},
    {"menu    iteminfo", DuPrimitiveOf(&g_pDuItemInfo), 0x400003, 0x5, 1, 0x8, 0},
    {"menu    auc1    ", DuPrimitiveOf(&g_pRoWndAuctionMain), 0x220000, 0x1, 1, 0x81, 0},
    {"menu    targetwi", {}, 0x2401, 0x21, 1, 0x2, 0},
    {"menu    partywin", {}, 0x83, 0x5, 2, 0x0, 0},
    {"menu    joblevel", DuPrimitiveOf(&g_pDuPersonaJob), 0x10001, 0x41, 1, 0x0, 0},
    {"menu    jobchang", {}, 0x21002, 0x1, 1, 0x4, 0},
    {"", {}, 0, 0, 0, 0, 0},
};

}  // namespace

void DuInit() {
  g_pDuDbAccount = new (std::nothrow) CDuDbAccount;
  g_pDuInputCtrl = new (std::nothrow) CDuInputCtrl;
  g_pDuTarget = new (std::nothrow) CDuTarget;
  // The message window's start-up made the store; a start-up without it gets one here.
  if (!g_pMsgZurData) g_pMsgZurData = DuNewMsgZurData();
  g_pDuEventMsg = &g_eventMsg;
  g_DuMenuMng.m_pPrimitiveTBL = kTemporaryTable;
  g_DuMenuMng.Init();
  g_DuMenuMng.SetMenuPhase(1, 1);
}

void DuEnd() {
  g_DuMenuMng.DeleteMenuAll();
  delete g_pDuDbAccount;
  g_pDuDbAccount = nullptr;
  delete g_pDuInputCtrl;
  g_pDuInputCtrl = nullptr;
  delete g_pDuTarget;
  g_pDuTarget = nullptr;
  g_pMsgZurData = nullptr;
  g_pDuEventMsg = nullptr;
}
