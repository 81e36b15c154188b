/*
 * Sorts each delivery-box or auction answer by the command byte at offset 4 of its record and
 * sends it on to the matching reply handler. Result codes that matter for every command are looked
 * at first; the switch then adds the messages, logs and window changes of the single command. A
 * null record, a short one or an unknown command is dropped without complaint, and both routers
 * return 1 in every case. The only state kept here is the pair of call counters for the auction
 * readers.
 */
#include "main/actor/atelnet/atel_post.h"

#include "main/net/game_cli/gc_auction.h"
#include "main/net/game_cli/gc_post.h"
#include "main/net/game_prot/game_prot.h"
#include "main/net/sys_ps2/nt_print.h"
#include "main/sound/sound.h"
#include "main/text/msg_zur.h"
#include "main/ui/menu_mng.h"
#include "main/ui/window_hooks.h"

namespace {

constexpr int kMesBusy = 45, kMesAucRefused = 62, kMesLotIn = 54, kMesLotInFailed = 55, kErrLotCancel = 110;

// Without the message data the text is dropped, so callers need no check of their own.
void message(int n) {
  if (g_pMsgZurData) g_pMsgZurData->AddMsg(n);
}

void postLog(GP_GAME* r) {
  DuWindows().post_log(r);
}
void deliveryLog(GP_GAME* r) {
  DuWindows().delivery_log(r);
}

// The routing reads two bytes of the record; the dispatcher hands on only records at least
// as long as the record's fixed part, which holds both.
s8 signedAt(const GP_GAME* r, u32 off) { return r->Size() > off ? static_cast<s8>(r->bytes()[off]) : 0; }
// A record that ends at or before the offset reads as 0. No case in either switch is 0, so a
// cut-off answer ends in the default branch: size 4 fails for offset 4, size 5 passes.
u8 byteAt(const GP_GAME* r, u32 off) { return r->Size() > off ? r->bytes()[off] : 0; }

int g_feeCalls = 0, g_resultCalls = 0;

// The auction windows' readers of the commission and bid answers (RecvAuctionFee and
// RecvAuctionResult of the shop windows, through the window hooks).
void routeAuctionFee(GP_GAME* pRecv) {
  // Counted before the hook is looked up, so the number rises even when no window has installed a
  // reader.
  ++g_feeCalls;
  if (auto f = DuWindows().auction_fee) f(pRecv);
}
void routeAuctionResult(GP_GAME* pRecv) {
  ++g_resultCalls;
  if (auto f = DuWindows().auction_result) f(pRecv);
}

}  // namespace

int RecvAuctionFeeCalls() { return g_feeCalls; }
int RecvAuctionResultCalls() { return g_resultCalls; }

char RecvReqPostReplyCommon(GC_ZONE* pZone, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  if (!pRecv) return 1;
  const u8 command = byteAt(pRecv, pbx_rec::kCommand);
  const s8 result = signedAt(pRecv, pbx_rec::kResult);
  // This message comes on top of the routing: the switch below still runs, so the command's own
  // handler sees the -6 as well.
  if (result == -6) message(kMesBusy);
  switch (command) {
    case 1: ReplyReqPost_work(pZone, pRecv); break;
    case 2: ReplyReqPost_set(pZone, pRecv); break;
    case 3: ReplyReqPost_send(pZone, pRecv); break;
    case 4: ReplyReqPost_cancel(pZone, pRecv); break;
    case 5: ReplyReqPost_check(pZone, pRecv); break;
    case 6: ReplyReqPost_recv(pZone, pRecv); break;
    case 7: ReplyReqPost_confirm(pZone, pRecv); break;
    case 8: ReplyReqPost_accept(pZone, pRecv); break;
    case 9:
      // For commands 9, 10 and 11 the log hooks get the record before the reply handler does.
      postLog(pRecv);
      ReplyReqPost_reject(pZone, pRecv);
      break;
    case 10:
      postLog(pRecv);
      deliveryLog(pRecv);
      ReplyReqPost_get(pZone, pRecv);
      break;
    case 11:
      postLog(pRecv);
      ReplyReqPost_clear(pZone, pRecv);
      break;
    case 12: ReplyReqPost_query(pZone, pRecv); break;
    case 13:
      if (result == 1) {
        // Commands 13 to 15 touch windows alone and reach no reply handler; 13 and 14 open on
        // result 1 and otherwise leave a console note.
        DuWindows().delivery_enter();
      } else {
        wng_print("<you cant oepn Delivery menu now>\n");
      }
      break;
    case 14:
      if (result == 1) {
        DuWindows().post_enter();
      } else {
        wng_print("<you cant oepn Post menu now>\n");
      }
      break;
    case 15:
      if (result == 1) {
        // One answer closes both windows, the post window first, whichever of them was open.
        DuWindows().post_exit();
        DuWindows().delivery_exit();
        wng_print("<get Postal menu CLOSE>\n");
      }
      break;
    default: break;
  }
  return 1;
}

char RecvAucCommon(GC_ZONE* pZone, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  if (!pRecv) return 1;
  const u8 command = byteAt(pRecv, auc_rec::kCommand);
  const s8 result = signedAt(pRecv, auc_rec::kResult);
  if (result == -1) {
    // Result -1 tears the auction menu down whatever the command was. The command's case still
    // follows, so the handler learns of the refusal too.
    message(kMesAucRefused);
    g_DuMenuMng.DestroyDrawMenu(kAucMenuId);
  }
  switch (command) {
    case 2:
      RecvAuction_MenuControl(pZone, pRecv);
      if (result == 1) {
        DuWindows().auction_main_open();
      } else if (result == -10) {
        message(kMesBusy);
      } else {
        message(kMesAucRefused);
      }
      break;
    case 3:
      RecvAuction_MenuControl(pZone, pRecv);
      DuWindows().auction_main_close();
      break;
    case 4:
      routeAuctionFee(pRecv);
      RecvAuction_AskCommit(pZone, pRecv);
      break;
    case 5:
      if (result == 1) {
        // The item window is opened before RecvAuction_Info gets the record. Results other than 1
        // and -10 pass without window or message, but the handler runs for them as well.
        DuWindows().auction_item_open(1, 0);
      } else if (result == -10) {
        message(kMesBusy);
      }
      RecvAuction_Info(pZone, pRecv);
      break;
    case 10: RecvAuction_work(pZone, pRecv); break;
    case 11:
      // Three outcomes: 1 reports success, 2 stays silent, anything else reports failure.
      if (result == 1) message(kMesLotIn);
      else if (result != 2) message(kMesLotInFailed);
      RecvAuction_LotIn(pZone, pRecv);
      break;
    case 12:
      if (result == -28 || result == -27) {
        // These two results go out through AddErr, not through the AddMsg path of message(), hence
        // the separate null check.
        if (g_pMsgZurData) g_pMsgZurData->AddErr(kErrLotCancel);
      }
      RecvAuction_LotCancel(pZone, pRecv);
      break;
    case 13:
      if (result == -10) QeSePlayBeep();
      RecvAuction_LotCheck(pZone, pRecv);
      break;
    case 14:
      routeAuctionResult(pRecv);
      RecvAuction_Bid(pZone, pRecv);
      break;
    case 15: RecvAuction_Get(pZone, pRecv); break;
    case 16: RecvAuction_Clear(pZone, pRecv); break;
    default: break;
  }
  return 1;
}
