#include <new>

#include "main/ui/db_account.h"
#include "main/ui/input_ctrl.h"
#include "main/ui/menu_mng.h"
#include "main/ui/msg_zur.h"
#include "main/ui/setup/du_setup.h"

namespace {
constexpr char kMenuAccount[] = "menu    dbaccoun";
CDuSpoolMsgBase g_eventMsg;
}  // namespace

void DuInit() {
  g_pDuDbAccount = new (std::nothrow) CDuDbAccount;
  if (g_pDuDbAccount) g_DuMenuMng.RegisterPrimitive(kMenuAccount, g_pDuDbAccount);
  g_pDuInputCtrl = new (std::nothrow) CDuInputCtrl;
  g_pDuTarget = new (std::nothrow) CDuTarget;
  // The message window's start-up made the store; a start-up without it gets one here.
  if (!g_pMsgZurData) g_pMsgZurData = DuNewMsgZurData();
  g_pDuEventMsg = &g_eventMsg;
}

void DuEnd() {
  g_DuMenuMng.RegisterPrimitive(kMenuAccount, nullptr);
  delete g_pDuDbAccount;
  g_pDuDbAccount = nullptr;
  delete g_pDuInputCtrl;
  g_pDuInputCtrl = nullptr;
  delete g_pDuTarget;
  g_pDuTarget = nullptr;
  g_pMsgZurData = nullptr;
  g_pDuEventMsg = nullptr;
}
