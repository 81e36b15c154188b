/*
 * Fills one hook table with captureless lambdas and hands it over, so that the message store's
 * calls end in the window objects.
 */
#include "main/ui/msg_windows.h"

#include "main/text/msg_zur.h"
#include "main/ui/du_event_ctrl.h"
#include "main/ui/du_log_window.h"
#include "main/ui/du_spool_msg.h"
#include "main/ui/menu_mng.h"

void DuInstallMsgZurWindows() {
  DuMsgZurWindowHooks h;
  h.event_text = [](const char* text, const DU_LOGDATAHEDDER* hdr, char indentRest) {
    // The pointer is read at each call, not at installation, so the hooks may go in before the
    // event control exists; until then texts are dropped.
    if (g_pDuEventCtrl) g_pDuEventCtrl->AddData(text, hdr, indentRest);
  };
  h.remove_event_texts = [] {
    if (g_pDuEventCtrl) g_pDuEventCtrl->RemoveAllData();
  };
  h.close_event_window = [] { g_DuMenuMng.DestroyDrawMenu("menu    rem4line"); };
  h.chat_popup_line = [](const char* text, const DU_LOGDATAHEDDER& hdr) { CDuSpoolMsg::CreateSpoolMsg(text, hdr); };
  h.log_window_open = [] { return g_pDrawMessageWindow && g_pDrawMessageWindow->IsDrawWindow(); };
  h.log_line_added = [] {
    if (g_pDrawMessageWindow) g_pDrawMessageWindow->AddLine();
  };
  DuMsgZurSetWindowHooks(h);
}
