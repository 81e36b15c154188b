#include "main/net/game_cli/gc_post.h"

#include "main/net/game_prot/game_prot.h"

namespace {

std::vector<std::string> g_calls;

char note(const char* name, const GP_GAME* rec) {
  // The sub-command is byte 4 of both records.
  const unsigned command = rec && rec->Size() > 4 ? rec->bytes()[4] : 0;
  g_calls.push_back(std::string(name) + " " + std::to_string(command));
  if (g_calls.size() > 64) g_calls.erase(g_calls.begin());
  return 1;
}

}  // namespace

char ReplyReqPost_work(GC_ZONE*, GP_GAME* r) { return note("ReplyReqPost_work", r); }
char ReplyReqPost_set(GC_ZONE*, GP_GAME* r) { return note("ReplyReqPost_set", r); }
char ReplyReqPost_send(GC_ZONE*, GP_GAME* r) { return note("ReplyReqPost_send", r); }
char ReplyReqPost_cancel(GC_ZONE*, GP_GAME* r) { return note("ReplyReqPost_cancel", r); }
char ReplyReqPost_check(GC_ZONE*, GP_GAME* r) { return note("ReplyReqPost_check", r); }
char ReplyReqPost_recv(GC_ZONE*, GP_GAME* r) { return note("ReplyReqPost_recv", r); }
char ReplyReqPost_confirm(GC_ZONE*, GP_GAME* r) { return note("ReplyReqPost_confirm", r); }
char ReplyReqPost_accept(GC_ZONE*, GP_GAME* r) { return note("ReplyReqPost_accept", r); }
char ReplyReqPost_reject(GC_ZONE*, GP_GAME* r) { return note("ReplyReqPost_reject", r); }
char ReplyReqPost_get(GC_ZONE*, GP_GAME* r) { return note("ReplyReqPost_get", r); }
char ReplyReqPost_clear(GC_ZONE*, GP_GAME* r) { return note("ReplyReqPost_clear", r); }
char ReplyReqPost_query(GC_ZONE*, GP_GAME* r) { return note("ReplyReqPost_query", r); }

char RecvAuction_MenuControl(GC_ZONE*, GP_GAME* r) { return note("RecvAuction_MenuControl", r); }
char RecvAuction_AskCommit(GC_ZONE*, GP_GAME* r) { return note("RecvAuction_AskCommit", r); }
char RecvAuction_Info(GC_ZONE*, GP_GAME* r) { return note("RecvAuction_Info", r); }
char RecvAuction_work(GC_ZONE*, GP_GAME* r) { return note("RecvAuction_work", r); }
char RecvAuction_LotIn(GC_ZONE*, GP_GAME* r) { return note("RecvAuction_LotIn", r); }
char RecvAuction_LotCancel(GC_ZONE*, GP_GAME* r) { return note("RecvAuction_LotCancel", r); }
char RecvAuction_LotCheck(GC_ZONE*, GP_GAME* r) { return note("RecvAuction_LotCheck", r); }
char RecvAuction_Bid(GC_ZONE*, GP_GAME* r) { return note("RecvAuction_Bid", r); }
char RecvAuction_Get(GC_ZONE*, GP_GAME* r) { return note("RecvAuction_Get", r); }
char RecvAuction_Clear(GC_ZONE*, GP_GAME* r) { return note("RecvAuction_Clear", r); }
void RecvAuctionResult(GP_GAME* r) { note("RecvAuctionResult", r); }
void RecvAuctionFee(GP_GAME* r) { note("RecvAuctionFee", r); }

const std::vector<std::string>& gcPostCalls() { return g_calls; }
void gcPostCallsClear() { g_calls.clear(); }
