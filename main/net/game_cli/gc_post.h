// The game-state client's replies of the delivery box and the auction house, as the zone
// session's routing hands them on (main/actor/atelnet/atel_post.h). Minimal until the delivery
// box and the auction house are built: each records that it was called, with the sub-command
// of the record it was given.
#pragma once

#include <string>
#include <vector>

struct GC_ZONE;
class GP_GAME;

char ReplyReqPost_work(GC_ZONE* pZone, GP_GAME* pRecv);
char ReplyReqPost_set(GC_ZONE* pZone, GP_GAME* pRecv);
char ReplyReqPost_send(GC_ZONE* pZone, GP_GAME* pRecv);
char ReplyReqPost_cancel(GC_ZONE* pZone, GP_GAME* pRecv);
char ReplyReqPost_check(GC_ZONE* pZone, GP_GAME* pRecv);
char ReplyReqPost_recv(GC_ZONE* pZone, GP_GAME* pRecv);
char ReplyReqPost_confirm(GC_ZONE* pZone, GP_GAME* pRecv);
char ReplyReqPost_accept(GC_ZONE* pZone, GP_GAME* pRecv);
char ReplyReqPost_reject(GC_ZONE* pZone, GP_GAME* pRecv);
char ReplyReqPost_get(GC_ZONE* pZone, GP_GAME* pRecv);
char ReplyReqPost_clear(GC_ZONE* pZone, GP_GAME* pRecv);
char ReplyReqPost_query(GC_ZONE* pZone, GP_GAME* pRecv);

char RecvAuction_MenuControl(GC_ZONE* pZone, GP_GAME* pRecv);
char RecvAuction_AskCommit(GC_ZONE* pZone, GP_GAME* pRecv);
char RecvAuction_Info(GC_ZONE* pZone, GP_GAME* pRecv);
char RecvAuction_work(GC_ZONE* pZone, GP_GAME* pRecv);
char RecvAuction_LotIn(GC_ZONE* pZone, GP_GAME* pRecv);
char RecvAuction_LotCancel(GC_ZONE* pZone, GP_GAME* pRecv);
char RecvAuction_LotCheck(GC_ZONE* pZone, GP_GAME* pRecv);
char RecvAuction_Bid(GC_ZONE* pZone, GP_GAME* pRecv);
char RecvAuction_Get(GC_ZONE* pZone, GP_GAME* pRecv);
char RecvAuction_Clear(GC_ZONE* pZone, GP_GAME* pRecv);
void RecvAuctionResult(GP_GAME* pRecv);
void RecvAuctionFee(GP_GAME* pRecv);

// The calls of the entry points above since the last clear, oldest first: "name command".
const std::vector<std::string>& gcPostCalls();
void gcPostCallsClear();
