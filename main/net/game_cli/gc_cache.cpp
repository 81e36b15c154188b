// The search and cache driver (docs/search.md, "Driver").
#include "main/net/game_cli/gc_cache.h"

#include <cstdio>
#include <cstring>

#include "console/bytes/bytes.h"
#include "main/files/file_manager.h"
#include "main/net/game_cli/gc_friend.h"
#include "main/net/game_cli/gc_group.h"
#include "main/net/game_cli/gc_login.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/game_cli/tz_wca_parse.h"
#include "main/net/sys_ps2/nt_game.h"
#include "main/net/sys_ps2/nt_sys.h"
#include "main/net/sys_ps2/nt_time.h"

namespace le = console::le;

// Carries search and cache queries from submission to their callbacks over one network object, all
// in this one client block. The submit functions copy a query into a free slot of queryTable and
// return at once. gcCacheProc, called repeatedly, connects while queries wait, runs each slot's
// short list of steps (wait, send, receive) and closes the link when none is left. A slot is in
// use exactly while its cbProc is set, and a callback given a null descriptor has had its last
// call for that query. gcCacheInit must run first, and submissions are refused until a server
// address and port are set.
_wca_Cache_Client CacheClient;

namespace {

// Counted in vmGetTime units from submission, so the time a query spends waiting for the
// connection or behind other queries counts too.
constexpr u32 kQueryLimitSec = 30;
GcCacheQueryNote g_note;

// Null until gcCacheInit has stored the block in pGcMainSys; the steps take null as failure,
// gcCacheProc and the work-area calls do nothing.
_wca_Cache_Client* client() {
  return pGcMainSys && pGcMainSys->pCacheClient ? static_cast<_wca_Cache_Client*>(pGcMainSys->pCacheClient) : nullptr;
}

// curStat 2 means not sent yet and 1, set by stepSend, means sent; gcCacheProc tells waiting
// queries from running ones by it.
void resetList(TzWCaCacheCommStep* l) {
  l->curStep = 0;
  l->curStat = 2;
}
// The table is zeroed first because runStep takes a null entry as the end of the list; it holds at
// most eight steps.
void buildList(TzWCaCacheCommStep* l, std::initializer_list<TzWCaCacheStepFunc> f) {
  std::memset(l, 0, sizeof *l);
  resetList(l);
  int i = 0;
  for (TzWCaCacheStepFunc s : f) l->funcs[i++] = s;
}
// Frees the slot without telling anyone. Clearing funcs[0] makes a list at step 0 count as ended.
void resetSlot(TzWCaCacheQueryComm* q) {
  q->submitTime = 0;
  q->cbProc = nullptr;
  q->cbData = nullptr;
  q->cbLoopLimit = 0;
  q->rplPktCount = q->rplEntIndex = 0;
  q->rplEntCount = 0;
  q->commStep.curStep = 0;
  q->commStep.curStat = 2;
  q->commStep.funcs[0] = nullptr;
}
// The null descriptor tells the owner that nothing more will come, whether the query finished,
// failed or timed out. The slot stays taken during that call, so a query submitted from the
// callback goes into another slot.
void endQuery(TzWCaCacheQueryComm* q) {
  if (q->cbProc) q->cbProc(q->cbData, nullptr);
  resetSlot(q);
}
void endAll(_wca_Cache_Client* c) {
  for (TzWCaCacheQueryComm& q : c->queryTable)
    if (q.cbProc) endQuery(&q);
}

// Fail means the link needs recovery, Going means call again on a later pass, Ended means no step
// is left at curStep.
enum class Step { Fail, Going, Ended };
// Runs at most one step per call. A step moves the list on by raising curStep itself; one that
// returns 1 without doing so is simply run again next time. The second test reports the end in the
// same call that finished the last step, and a list already at its end keeps answering Ended
// without running anything.
Step runStep(TzWCaCacheCommStep* l, TzWCaCacheQueryComm* q) {
  if (l->curStep >= 8 || !l->funcs[l->curStep]) return Step::Ended;
  if (!l->funcs[l->curStep](l, q, pGcMainSys)) return Step::Fail;
  return (l->curStep >= 8 || !l->funcs[l->curStep]) ? Step::Ended : Step::Going;
}
// The limit itself is still in time: a query submitted at 1000 is late from 1031 on.
bool late(const TzWCaCacheQueryComm* q) { return vmGetTime() > q->submitTime + kQueryLimitSec; }

void report(TzWCaCacheQueryComm* q, CgCachReplyType type, int sub, const void* data) {
  if (!q->cbProc) return;
  GcCacheCallbackDesc d{type, sub, data};
  q->cbProc(q->cbData, &d);
}
// Carries a number in the descriptor's data pointer. The callback must read the pointer's value
// and never follow it.
const void* word(u32 v) { return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(v)); }

// Shared by the send steps. The state changes only after a successful send, and curStat 1 then
// makes gcCacheProc treat this query as the one holding the connection. A new query starts with no
// keep-alive owed.
char stepSend(TzWCaCacheCommStep* l, TzWCaCacheQueryComm* q, int (*send)(NT_CACHE_OBJECT*, TzWCaCacheQueryComm*)) {
  _wca_Cache_Client* c = client();
  if (!c || !send(c->netModule, q)) return 0;
  ++l->curStep;
  l->curStat = 1;
  q->doKeepAlive = 0;
  return 1;
}

// Submitters call this before any test, so a refused request is noted as well; the fresh note has
// taken unset until taken() fills it in.
void note(const char* kind, const char* text, int a, int b, int replyType, GcCacheCallback cb, void* data) {
  g_note = GcCacheQueryNote{};
  g_note.kind = kind;
  std::snprintf(g_note.text, sizeof g_note.text, "%s", text ? text : "");
  g_note.a = a;
  g_note.b = b;
  g_note.replyType = replyType;
  g_note.cb = cb;
  g_note.clientData = data;
}
char taken(TzWCaCacheQueryComm* q) {
  g_note.taken = q != nullptr;
  return q ? 1 : 0;
}

}  // namespace

// ---- steps --------------------------------------------------------------------------------
char gcStepWaitingCommProc(TzWCaCacheCommStep* l, TzWCaCacheQueryComm*, GC_MAIN_SYS*) {
  // Status 0 is idle and moves the list on, a negative status is an error, and a positive one
  // keeps the step waiting.
  _wca_Cache_Client* c = client();
  int stat = 0;
  if (!c || !ntCacheCheckStatus(c->netModule, &stat) || stat < 0) return 0;
  if (stat == 0) ++l->curStep;
  return 1;
}
namespace {
char gcStepResetError(TzWCaCacheCommStep* l, TzWCaCacheQueryComm*, GC_MAIN_SYS*) {
  _wca_Cache_Client* c = client();
  if (!c || !ntCacheResetError(c->netModule)) return 0;
  ++l->curStep;
  return 1;
}
char gcStepConnection(TzWCaCacheCommStep* l, TzWCaCacheQueryComm*, GC_MAIN_SYS* s) {
  _wca_Cache_Client* c = client();
  if (!c || !s || !ntCacheCallServer(c->netModule, s->cacheServ, s->cachePort)) return 0;
  ++l->curStep;
  return 1;
}
char gcStepShutdown(TzWCaCacheCommStep* l, TzWCaCacheQueryComm*, GC_MAIN_SYS*) {
  _wca_Cache_Client* c = client();
  if (!c || !ntCacheShutdown(c->netModule)) return 0;
  ++l->curStep;
  return 1;
}
char gcStepSendQuery(TzWCaCacheCommStep* l, TzWCaCacheQueryComm* q, GC_MAIN_SYS*) {
  return stepSend(l, q, [](NT_CACHE_OBJECT* o, TzWCaCacheQueryComm* c) {
    return ntCacheSendQuery(o, &c->pktBuf.query.qInfo);
  });
}
char gcStepSendIdQuery(TzWCaCacheCommStep* l, TzWCaCacheQueryComm* q, GC_MAIN_SYS*) {
  return stepSend(l, q, [](NT_CACHE_OBJECT* o, TzWCaCacheQueryComm* c) {
    return ntCacheSendIdQuery(o, &c->pktBuf.query.idInfo);
  });
}
char gcStepSendGrpQuery(TzWCaCacheCommStep* l, TzWCaCacheQueryComm* q, GC_MAIN_SYS*) {
  return stepSend(l, q, [](NT_CACHE_OBJECT* o, TzWCaCacheQueryComm* c) {
    return ntCacheSendGrpQuery(o, &c->pktBuf.query.grpInfo);
  });
}
char gcStepSendItemQuery(TzWCaCacheCommStep* l, TzWCaCacheQueryComm* q, GC_MAIN_SYS*) {
  return stepSend(l, q, [](NT_CACHE_OBJECT* o, TzWCaCacheQueryComm* c) {
    return ntCacheSendItemQuery(o, &c->pktBuf.query.itemInfo);
  });
}
char gcStepSendMsgQuery(TzWCaCacheCommStep* l, TzWCaCacheQueryComm* q, GC_MAIN_SYS*) {
  return stepSend(l, q, [](NT_CACHE_OBJECT* o, TzWCaCacheQueryComm* c) {
    return ntCacheSendMsgQuery(o, &c->pktBuf.query.idInfo);
  });
}

bool isItemType(u8 t) { return t == 4 || t == TZWCA_QTYPE_ITEMLIST; }
bool isHistType(u8 t) { return t == TZWCA_QTYPE_HIST || t == TZWCA_QTYPE_STACKHIST; }
}  // namespace

// Works through a reply a few entries per call, keeping the packet in the network object between
// calls. rplEntIndex counts the entries of the current packet already handled, so each call starts
// at the packet's head, steps over that many and goes on from there. rplPktCount and rplEntCount
// run over the whole reply. The step ends only with the packet whose sequence byte has bit 0x80
// set.
char gcStepRecvReply(TzWCaCacheCommStep* l, TzWCaCacheQueryComm* q, GC_MAIN_SYS*) {
  _wca_Cache_Client* c = client();
  if (!c) return 0;
  NT_CACHE_OBJECT* o = c->netModule;
  int stat = 0;
  if (!ntCacheCheckStatus(o, &stat)) return 0;
  u32 recSize = 0;
  const u8* pkt = ntCacheGetPacket(o, &recSize);
  // No packet yet: an error status fails the query, otherwise the step waits. A keep-alive owed
  // since the last packet is sent once the link is idle, and the mark stays set until one goes
  // out.
  if (!pkt) {
    if (!ntCacheCheckStatus(o, &stat) || stat < 0) return 0;
    if (stat == 0 && q->doKeepAlive && ntCacheKeepAlive(o)) q->doKeepAlive = 0;
    return 1;
  }
  // The packet's own size bounds every read; one outside the header and the record is cut to
  // what was received.
  u32 pktSize = recSize >= NT_CACHE_HEAD_SIZE ? le::load16(pkt + 8) : 0;
  if (pktSize < NT_CACHE_HEAD_SIZE || pktSize > recSize) pktSize = recSize < NT_CACHE_HEAD_SIZE ? 0 : recSize;
  // Without a full header the sequence byte is taken as 0x80, the last packet, so such a reply
  // closes the query instead of leaving it waiting for more.
  const u8 seq = pktSize ? pkt[10] : 0x80, type = pktSize ? static_cast<u8>(pkt[11] & 0x1F) : 0;
  const u16 hitCount = pktSize ? le::load16(pkt + 14) : 0;
  const u8* end = pkt + pktSize;
  const u8* pos = pktSize ? pkt + NT_CACHE_HEAD_SIZE : end;
  const bool form = q->cbType == GCCACHE_REPLYSTRUCT, text = q->cbType == GCCACHE_REPLYSTRING;

  // Index 0 means this packet is seen for the first time, so the packet count and the opening
  // reports happen once and not on each resumed call.
  if (q->rplEntIndex == 0) {
    ++q->rplPktCount;
    if (q->rplPktCount == 1 && q->cbProc && !text) {
      // Both zones travel in one word, the first in the low 16 bits: zones 100 and 101 give 101 x
      // 65536 + 100 = 6619236. This comes before the hit count.
      if (q->qryType == 0) report(q, GCCACHE_QUERYZONE, GCCACHE_REPLYSTRUCT_NONE, word(q->qryZone | (u32{q->mltZone} << 16)));
      report(q, GCCACHE_REPLYCOUNT, GCCACHE_REPLYSTRUCT_NONE, word(hitCount));
    }
    // Auction entries gather in riInfo across calls and packets, so it is emptied at the first
    // packet only.
    if (q->rplPktCount == 1 && q->qryType == 3) std::memset(&q->pktBuf.riInfo, 0, sizeof q->pktBuf.riInfo);
    if (!(seq & 0x80)) q->doKeepAlive = 1;
  }

  bool giveUp = false;
  // Finds the place where the previous call stopped. Nothing is reported here, as these entries
  // have been delivered already.
  switch (q->qryType) {
    case 0: case 1: case 2:
      // A block is a length byte followed by that many bytes, so a length of 9 moves on 10 bytes.
      // Running out of data before the counted blocks are passed gives the packet up.
      for (int i = 0; i < q->rplEntIndex && !giveUp; ++i) {
        if (pos >= end) giveUp = true;
        else pos += 1 + *pos;
      }
      break;
    // A message packet is not resumed: what the first call did not take is dropped with the
    // packet.
    case 4: giveUp = q->rplEntIndex > 0; break;
    case 3:
      for (int i = 0; i < q->rplEntIndex && pos < end; ++i) {
        if (isItemType(type)) {
          TzWCaReplyItemInfo scratch{};
          pos = TzWCaDecodeReplyItemBlock2(pos, end, &scratch);
        } else if (isHistType(type)) {
          TzWCaReplyItemHistInfo scratch{};
          pos = TzWCaDecodeReplyItemHistBlock2(pos, end, &scratch);
        } else {
          pos = end;  // an entry of no known kind cannot be stepped over
        }
      }
      break;
    default: giveUp = true; break;
  }
  // A length byte can carry pos past the end, so it is pulled back before the loop and the later
  // test compare or read it.
  if (pos > end) pos = end;

  const bool blocks = q->qryType <= 2;
  // At most cbLoopLimit entries are handled per call, to spread a long reply over several passes.
  // With a limit of 20, a packet of 50 blocks takes three calls: 20, 20 and 10. Blocks also stop
  // at a zero length byte; auction and message entries run to the packet's end.
  for (int n = 0; !giveUp && pos < end && (!blocks || *pos != 0) && n < q->cbLoopLimit; ++n) {
    ++q->rplEntIndex;
    if (blocks) {
      const u8* next = pos + 1 + *pos;
      // A block reaching past the packet is neither counted as an entry nor decoded, and the rest
      // of the packet is given up.
      if (next > end) {
        giveUp = true;
        break;
      }
      ++q->rplEntCount;
      if (q->cbProc && form) {
        TzWCaDecodeReplyBlock_V100(pos, next, &q->pktBuf.rInfo, 1);
        report(q, GCCACHE_REPLYSTRUCT, GCCACHE_REPLYSTRUCT_RPLINFO, &q->pktBuf.rInfo);
      } else if (q->cbProc && text) {
        TzWCaReplyInfo scratch;
        TzWCaDecodeReplyBlock_V100(pos, next, &scratch, 0);
        TzWCaBuildFormatedString(q->pktBuf.strBuffer, &scratch);
        report(q, GCCACHE_REPLYSTRING, GCCACHE_REPLYSTRUCT_NONE, q->pktBuf.strBuffer);
      }
      pos = next;
    } else if (q->qryType == 4) {
      ++q->rplEntCount;
      TzWCaReplyUserMessageInfo scratch{};
      const u8* next = TzWCaDecodeReplyUserMessageInfo(pos, end, &scratch);
      if (q->cbProc && form) {
        q->pktBuf.rmInfo = scratch;
        report(q, GCCACHE_REPLYSTRUCT, GCCACHE_REPLYSTRUCT_USERMSG, &q->pktBuf.rmInfo);
      } else if (q->cbProc && text) {
        std::snprintf(q->pktBuf.strBuffer, sizeof q->pktBuf.strBuffer, "MSG:%u - %.127s", scratch.id, scratch.message);
        report(q, GCCACHE_REPLYSTRING, GCCACHE_REPLYSTRUCT_USERMSG, q->pktBuf.strBuffer);
      }
      // A decoder that did not move forward ends the packet; otherwise the same bytes would be
      // decoded again on each turn.
      pos = next > pos ? next : end;
    } else {
      ++q->rplEntCount;
      if (isHistType(type)) {
        TzWCaReplyItemHistInfo h{};
        const u8* next = TzWCaDecodeReplyItemHistBlock2(pos, end, &h);
        if (q->cbProc && form) {
          q->pktBuf.rhInfo = h;
          report(q, GCCACHE_REPLYSTRUCT, GCCACHE_REPLYSTRUCT_HISTINFO, &q->pktBuf.rhInfo);
        } else if (q->cbProc && text) {
          // One history entry holds several sales, and each gives its own line of text although
          // rplEntCount rises by one.
          for (int e = 0; e < h.nelem; ++e) {
            std::snprintf(q->pktBuf.strBuffer, sizeof q->pktBuf.strBuffer, "PRICE:%u %.15s -> %.15s", h.hist[e].price,
                          h.hist[e].seller, h.hist[e].buyer);
            report(q, GCCACHE_REPLYSTRING, GCCACHE_REPLYSTRUCT_NONE, q->pktBuf.strBuffer);
          }
        }
        std::memset(&q->pktBuf.rhInfo, 0, sizeof q->pktBuf.rhInfo);
        pos = next > pos ? next : end;
      } else if (isItemType(type)) {
        if (form) {
          // A full block is handed over and emptied just before the next entry is decoded into it.
          // The callback therefore gets full groups while the reply runs, and the remainder at the
          // very end. It must take what it needs during the call, since the same block is filled
          // again.
          if (q->pktBuf.riInfo.nelem >= TZWCA_REPLY_ITEM_MAX) {
            report(q, GCCACHE_REPLYSTRUCT, GCCACHE_REPLYSTRUCT_ITEMINFO, &q->pktBuf.riInfo);
            std::memset(&q->pktBuf.riInfo, 0, sizeof q->pktBuf.riInfo);
          }
          const u8* next = TzWCaDecodeReplyItemBlock2(pos, end, &q->pktBuf.riInfo);
          pos = next ? next : end;
        } else {
          TzWCaReplyItemInfo it{};
          const u8* next = TzWCaDecodeReplyItemBlock2(pos, end, &it);
          if (q->cbProc && text) {
            std::snprintf(q->pktBuf.strBuffer, sizeof q->pktBuf.strBuffer, "ITEM:%u - %u/%u", it.itemInfo[0].itemNo,
                          static_cast<u32>(it.itemInfo[0].count), static_cast<u32>(it.itemInfo[0].countStack));
            report(q, GCCACHE_REPLYSTRING, GCCACHE_REPLYSTRUCT_NONE, q->pktBuf.strBuffer);
          }
          pos = next ? next : end;
        }
      } else {
        pos = end;
      }
    }
    if (pos > end) pos = end;
  }

  // Returning before the release keeps the packet for the next call, where rplEntIndex leads back
  // to this place. Auction entries have no zero terminator, so a zero byte does not end them.
  if (!giveUp && pos < end && (q->qryType == 3 || *pos != 0)) return 1;  // the rest next frame

  ntCacheReleasePacket(o);
  // More packets follow: the index restarts for the next one while curStep stays, so this same
  // step receives it.
  if (!(seq & 0x80)) {
    q->rplEntIndex = 0;
    return 1;
  }
  if (q->cbProc) {
    if (text) {
      char done[64];
      // Entries delivered, hits announced by the last packet's header, and queries in use. This
      // query still counts, so 12 entries of 57 hits with nothing else waiting reads "DONE(12/57):
      // 1".
      std::snprintf(done, sizeof done, "DONE(%d/%d): %d", q->rplEntCount, hitCount, gcCacheIsBusy());
      std::memcpy(q->pktBuf.strBuffer, done, sizeof done);
      report(q, GCCACHE_REPLYSTRING, GCCACHE_REPLYSTRUCT_NONE, q->pktBuf.strBuffer);
    } else if (form && q->qryType == 3 && isItemType(type) && q->pktBuf.riInfo.nelem > 0) {
      report(q, GCCACHE_REPLYSTRUCT, GCCACHE_REPLYSTRUCT_ITEMINFO, &q->pktBuf.riInfo);
    }
    // The callback is cleared before its closing call so that endQuery, run when the list ends,
    // does not close the query a second time. gcCacheProc also skips the time limit once cbProc is
    // null.
    const GcCacheCallback cb = q->cbProc;
    q->cbProc = nullptr;
    cb(q->cbData, nullptr);
  }
  ++l->curStep;
  return 1;
}

// ---- life cycle -----------------------------------------------------------------------------
int gcCacheInit(GC_MAIN_SYS* sys) {
  _wca_Cache_Client& c = CacheClient;
  sys->pCacheClient = &c;
  sys->cacheServ = 0;
  sys->cachePort = 0;
  c.commStepIdx = 0;
  // List 0 connects. It shuts the link down first and waits for idle on both sides, so the call to
  // the server starts from a closed link.
  buildList(&c.commStepTable[0], {gcStepWaitingCommProc, gcStepShutdown, gcStepWaitingCommProc, gcStepConnection});
  buildList(&c.commStepTable[1], {gcStepWaitingCommProc, gcStepShutdown, gcStepWaitingCommProc});
  // List 2 recovers. The error is reset before the first wait, because the waiting step fails on
  // an error status and the list would never get past it.
  buildList(&c.commStepTable[2], {gcStepResetError, gcStepWaitingCommProc, gcStepShutdown, gcStepWaitingCommProc});
  for (TzWCaCacheQueryComm& q : c.queryTable) endQuery(&q);
  for (auto& w : c.localWork) w.lock = 0;
  c.localBufIdx = 0;
  if (c.netModule) ntCacheDeleteObject(c.netModule);
  c.netModule = nullptr;
  ntCacheCreateObject(&c.netModule);
  return 1;
}

// The pointer is cleared so that a later gcCacheInit does not delete the same object again.
int gcCacheTerminate(GC_MAIN_SYS*) {
  if (CacheClient.netModule) ntCacheDeleteObject(CacheClient.netModule);
  CacheClient.netModule = nullptr;
  return 1;
}

// One pass of a state machine kept in commStepIdx: 0 idle or connecting, 3 serving queries, 1
// closing, 2 recovering. The usual round is 0, 3, 1, 0. A failed or late query ends all queries
// and goes to 2, which leads back to 0. Each pass works in one state and returns.
int gcCacheProc(GC_MAIN_SYS*) {
  _wca_Cache_Client* c = client();
  if (!c) return 1;
  // The link is shared, so one failure ends all pending queries, including those not sent yet;
  // their owners get the closing call and may submit again.
  auto toRecover = [&] {
    endAll(c);
    c->commStepIdx = 2;
  };
  // A query past its time has no reply coming: the connection gives up waiting for it, or it
  // would stay in the query and every later step would wait for it too (the recover list then
  // closes the link and the next query connects anew).
  auto timedOut = [&] {
    ntCacheAbandon(c->netModule);
    toRecover();
  };
  switch (c->commStepIdx) {
    case 0: {
      TzWCaCacheCommStep* l = &c->commStepTable[0];
      // Nothing waits: an idle client stays here, while a connection already begun is dropped
      // through the closing state.
      if (gcCacheIsBusy() == 0) {
        if (l->curStep > 0) {
          resetList(l);
          c->commStepIdx = 1;
        }
        return 1;
      }
      const Step r = runStep(l, nullptr);
      if (r == Step::Fail) {
        resetList(l);
        toRecover();
      } else if (r == Step::Ended) {
        // The list is rewound when left, because runStep would answer Ended at once the next time
        // this state needs it.
        resetList(l);
        c->commStepIdx = 3;
      }
      return 1;
    }
    case 3: {
      bool busy = false;
      for (TzWCaCacheQueryComm& q : c->queryTable) {
        // Sent queries come first; those still at curStat 2 wait for the link to be free.
        if (!q.cbProc || q.commStep.curStat != 1) continue;
        const Step r = runStep(&q.commStep, &q);
        // A reply completed in this very step has cleared cbProc and so is not judged late, even
        // if it arrived past the limit.
        if (r == Step::Fail || (q.cbProc && late(&q))) {
          resetList(&q.commStep);
          if (r == Step::Fail) toRecover();
          else timedOut();
          return 1;
        }
        if (r == Step::Ended) endQuery(&q);
        else busy = true;
      }
      // A new query starts only when none is under way, so the connection carries one at a time.
      // The oldest submission wins, and on equal times the lower slot.
      if (!busy) {
        TzWCaCacheQueryComm* next = nullptr;
        for (TzWCaCacheQueryComm& q : c->queryTable)
          if (q.cbProc && q.commStep.curStat != 1 && (!next || q.submitTime < next->submitTime)) next = &q;
        if (next) {
          const Step r = runStep(&next->commStep, next);
          if (r == Step::Fail) {
            resetList(&next->commStep);
            toRecover();
            return 1;
          }
          if (r == Step::Ended) endQuery(next);
          else if (late(next)) {
            // This also catches a query whose time ran out while the client was still connecting,
            // since the connecting state checks no limits.
            timedOut();
            return 1;
          }
        }
      }
      // The link is not kept open for later queries: once the last slot is free the next pass
      // begins to close it.
      if (gcCacheIsBusy() == 0) c->commStepIdx = 1;
      return 1;
    }
    case 1: {
      bool unfinished = false;
      for (TzWCaCacheQueryComm& q : c->queryTable) {
        // Queries already begun are still carried to their end. One submitted during closing is at
        // step 0 and is left alone; state 0 connects again for it.
        if (!q.cbProc || q.commStep.curStep == 0) continue;
        const Step r = runStep(&q.commStep, &q);
        if (r == Step::Fail || (q.cbProc && late(&q))) {
          resetList(&q.commStep);
          if (r == Step::Fail) toRecover();
          else timedOut();
          return 1;
        }
        if (r == Step::Ended) endQuery(&q);
        else unfinished = true;
      }
      TzWCaCacheCommStep* l = &c->commStepTable[1];
      const Step r = runStep(l, nullptr);
      if (r == Step::Fail) {
        resetList(l);
        toRecover();
      } else if (r == Step::Ended && !unfinished) {
        // The closing list may finish first; it then keeps answering Ended until the begun queries
        // are done.
        resetList(l);
        c->commStepIdx = 0;
      }
      return 1;
    }
    case 2: {
      TzWCaCacheCommStep* l = &c->commStepTable[2];
      const Step r = runStep(l, nullptr);
      // Failure and success both return to state 0, so a recovery that cannot finish is not
      // repeated by itself.
      if (r != Step::Going) {
        resetList(l);
        c->commStepIdx = 0;
      }
      return 1;
    }
    default: toRecover(); return 1;
  }
}

// ---- submission -------------------------------------------------------------------------------
TzWCaCacheQueryComm* gcCacheQuery(GC_MAIN_SYS* sys, TzWCaQueryInfo* query, TzWCaQueryIdInfo* idList,
                                  TzWCaQueryGrpInfo* group, TzWCaAuctionQInfo* auction, TzWCaQueryIdInfo* commentIds,
                                  u16, int replyType, GcCacheCallback cb, void* clientData, u16 cbLoop) {
  // Copies the first non-null of query, idList, group, auction and commentIds into a free slot.
  // Null comes back when there is no client, no server address or no free slot, and the callback
  // is then never called.
  _wca_Cache_Client* c = client();
  if (!c || !sys || sys->cachePort == 0 || sys->cacheServ == 0) return nullptr;
  TzWCaCacheQueryComm* q = nullptr;
  for (TzWCaCacheQueryComm& s : c->queryTable)
    if (!s.cbProc) {
      q = &s;
      break;
    }
  if (!q) return nullptr;
  resetSlot(q);
  q->qryZone = q->mltZone = 0;
  TzWCaCacheCommStep* l = &q->commStep;
  std::memset(l->funcs, 0, sizeof l->funcs);
  TzWCaCacheStepFunc send = nullptr;
  if (query) {
    // With the friend bit set the query must be the base of a TzWCaQueryExInfo, because the larger
    // record around it is copied.
    if (query->defs & tzWCaBit(TZWCA_CAT_FRIEND))
      q->pktBuf.query.exQInfo = *reinterpret_cast<TzWCaQueryExInfo*>(query);
    else
      q->pktBuf.query.qInfo = *query;
    send = gcStepSendQuery;
    q->qryType = 0;
    if ((query->defs & tzWCaBit(TZWCA_CAT_AREA)) && query->zone > 0) q->qryZone = static_cast<u16>(query->zone);
    // The second zone is kept only beside a valid first one, since the two are reported together.
    if (q->qryZone > 0 && query->zoneAry[1] > 0) q->mltZone = static_cast<u16>(query->zoneAry[1]);
  } else if (idList) {
    q->pktBuf.query.idInfo = *idList;
    send = gcStepSendIdQuery;
    q->qryType = 1;
  } else if (group) {
    q->pktBuf.query.grpInfo = *group;
    send = gcStepSendGrpQuery;
    q->qryType = 2;
  } else if (auction) {
    q->pktBuf.query.itemInfo = *auction;
    send = gcStepSendItemQuery;
    q->qryType = 3;
  } else if (commentIds) {
    q->pktBuf.query.idInfo = *commentIds;
    send = gcStepSendMsgQuery;
    q->qryType = 4;
  }
  // With all five inputs null the list stays empty, so the query ends on its first run and its
  // callback gets just the closing call.
  if (send) {
    l->funcs[0] = gcStepWaitingCommProc;
    l->funcs[1] = send;
    l->funcs[2] = gcStepRecvReply;
  }
  q->cbData = clientData;
  // cbProc also marks the slot as used, so a caller without a callback gets an empty one; a null
  // here would leave the slot looking free.
  q->cbProc = cb ? cb : [](void*, GcCacheCallbackDesc*) {};
  q->cbType = static_cast<CgCachReplyType>(replyType);
  // A limit of 0 would let the receive loop handle nothing and hold the packet for ever, so it
  // becomes 1.
  q->cbLoopLimit = cbLoop ? cbLoop : 1;
  q->doKeepAlive = 0;
  q->submitTime = vmGetTime();
  return q;
}

namespace {
// The query has been copied into its slot by now, so the area goes back whether or not it was
// accepted. Callers must not use it after submitting, even when the answer is 0.
char submitArea(void* area, TzWCaCacheQueryComm* q) {
  gcCacheReleaseLocalWorkArea(area);
  return taken(q);
}
}  // namespace

char gcCacheSubmitQueryByQInfo2(TzWCaQueryInfo* qi, int, int replyType, GcCacheCallback cb, void* data, u16 loop) {
  note("qinfo", qi ? reinterpret_cast<const char*>(qi->name) : nullptr, qi ? qi->zone : 0, 0, replyType, cb, data);
  if (!qi) return taken(nullptr);
  return submitArea(qi, gcCacheQuery(pGcMainSys, qi, nullptr, nullptr, nullptr, nullptr, 0, replyType, cb, data, loop));
}
char gcCacheSubmitQueryByQInfo(TzWCaQueryInfo* qi, int lang, int replyType, GcCacheCallback cb, void* data) {
  return gcCacheSubmitQueryByQInfo2(qi, lang, replyType, cb, data, 20);
}
char gcCacheSubmitQueryByQExInfo2(TzWCaQueryExInfo* x, int, int replyType, GcCacheCallback cb, void* data, u16 loop) {
  note("qinfo", x ? reinterpret_cast<const char*>(x->base.name) : nullptr, x ? x->base.zone : 0, 0, replyType, cb, data);
  if (!x) return taken(nullptr);
  // The friend ids are collected at submission and overwrite whatever the caller had put in the
  // table.
  if (x->base.defs & tzWCaBit(TZWCA_CAT_FRIEND)) {
    const int n = gcCacheCollectFriendID(nullptr, x->idAry, TZWCA_FRIEND_ID_MAX);
    x->idCount = static_cast<u16>(n);
  }
  return submitArea(x, gcCacheQuery(pGcMainSys, &x->base, nullptr, nullptr, nullptr, nullptr, 0, replyType, cb, data, loop));
}
char gcCacheSubmitQueryByString2(const char* text, int, int replyType, GcCacheCallback cb, void* data, u16 loop) {
  note("string", text, 0, 0, replyType, cb, data);
  if (!client()) return taken(nullptr);
  auto* x = static_cast<TzWCaQueryExInfo*>(gcCacheGetLocalWorkArea());
  if (!x) return taken(nullptr);
  // Zone -1 stands for no zone connection, and group 0 for no active group item; both are defaults
  // handed to the text parser.
  const s16 defZone = pGlobalNowZone ? static_cast<s16>(pGlobalNowZone->ZoneNo) : -1;
  const std::uint8_t* item = nullptr;
  const u32 group = gcGroupComlinkActiveGet(&item, nullptr) && item ? le::load32(item) : 0;
  TzWCaBuildQueryExInfo(x, text ? text : "", defZone, group, nullptr, gcCacheCollectFriendID);
  // A limit of 0 means 20 here, whereas the submitters that pass it straight on end up with 1.
  return submitArea(x, gcCacheQuery(pGcMainSys, &x->base, nullptr, nullptr, nullptr, nullptr, 0, replyType, cb, data,
                                    loop ? loop : 20));
}
char gcCacheSubmitQueryByString(const char* text, int lang, int replyType, GcCacheCallback cb, void* data) {
  return gcCacheSubmitQueryByString2(text, lang, replyType, cb, data, 20);
}
char gcCacheSubmitQueryByIdList(TzWCaQueryIdInfo* i, u16, int replyType, GcCacheCallback cb, void* data) {
  note("idlist", nullptr, i ? i->count : 0, 0, replyType, cb, data);
  if (!i) return taken(nullptr);
  return submitArea(i, gcCacheQuery(pGcMainSys, nullptr, i, nullptr, nullptr, nullptr, 0, replyType, cb, data, 1));
}
char gcCacheSubmitQueryByGroupId(TzWCaQueryGrpInfo* g, u16, int replyType, GcCacheCallback cb, void* data) {
  note("group", nullptr, g ? static_cast<int>(g->GroupPartyID) : 0, 0, replyType, cb, data);
  if (!g) return taken(nullptr);
  return submitArea(g, gcCacheQuery(pGcMainSys, nullptr, nullptr, g, nullptr, nullptr, 0, replyType, cb, data, 1));
}
char gcCacheSubmitQueryByAuctionItem2(TzWCaAuctionQInfo* a, int, int replyType, GcCacheCallback cb, void* data,
                                      u16 loop) {
  note("auction", nullptr, a ? a->market : 0, a ? a->baseCategory : 0, replyType, cb, data);
  if (!a) return taken(nullptr);
  return submitArea(a, gcCacheQuery(pGcMainSys, nullptr, nullptr, nullptr, a, nullptr, 0, replyType, cb, data, loop));
}
char gcCacheSubmitQueryByAuctionItem(TzWCaAuctionQInfo* a, int lang, int replyType, GcCacheCallback cb, void* data) {
  return gcCacheSubmitQueryByAuctionItem2(a, lang, replyType, cb, data, 20);
}
namespace {
char histQuery(int itemNo, int marketNo, bool stack, int replyType, GcCacheCallback cb, void* data, u16 loop) {
  note("hist", nullptr, itemNo, marketNo, replyType, cb, data);
  // The query may live on the stack because gcCacheQuery copies it; no work area is borrowed, so
  // none is released.
  TzWCaAuctionQInfo a;
  TzWCaInitItemQuery(&a);
  TzWCaSetAuctionMarket(&a, static_cast<u8>(marketNo));
  if (stack) TzWCaSetStackItemHistTarget(&a, static_cast<u16>(itemNo));
  else TzWCaSetItemHistTarget(&a, static_cast<u16>(itemNo));
  return taken(gcCacheQuery(pGcMainSys, nullptr, nullptr, nullptr, &a, nullptr, 0, replyType, cb, data, loop));
}
}  // namespace
char gcCacheSubmitQueryForAuctionHist2(int itemNo, int marketNo, int replyType, GcCacheCallback cb, void* data,
                                       u16 loop) {
  return histQuery(itemNo, marketNo, false, replyType, cb, data, loop);
}
char gcCacheSubmitQueryForAuctionHist(int itemNo, int marketNo, int replyType, GcCacheCallback cb, void* data) {
  return histQuery(itemNo, marketNo, false, replyType, cb, data, 20);
}
char gcCacheSubmitQueryForAuctionStackItemHist2(int itemNo, int marketNo, int replyType, GcCacheCallback cb,
                                                void* data, u16 loop) {
  return histQuery(itemNo, marketNo, true, replyType, cb, data, loop);
}
char gcCacheSubmitQueryForUserMsg(u32 id, u16, int replyType, GcCacheCallback cb, void* data) {
  note("usermsg", nullptr, static_cast<int>(id), 0, replyType, cb, data);
  TzWCaQueryIdInfo i{};
  i.count = 1;
  i.idAry[0] = static_cast<u16>(id);
  i.idAry[1] = 0;
  return taken(gcCacheQuery(pGcMainSys, nullptr, nullptr, nullptr, nullptr, &i, 0, replyType, cb, data, 1));
}

// ---- work areas --------------------------------------------------------------------------------
void* gcCacheGetLocalWorkArea() {
  _wca_Cache_Client* c = client();
  if (!c) return nullptr;
  auto stamp = [&]() {
    // Stamp 0 means free, so the counter skips it when it wraps.
    if (++c->localBufIdx == 0) c->localBufIdx = 1;
    return c->localBufIdx;
  };
  for (auto& w : c->localWork)
    if (w.lock == 0) {
      w.lock = stamp();
      return &w.data;
    }
  // All lent: the oldest. Stamps above the counter were issued before it last wrapped.
  const u16 now = c->localBufIdx;
  // The smaller the result, the older the stamp. With the counter at 5, stamp 65534 gives 65529,
  // stamp 3 gives 65534 and stamp 5 gives 65536, so 65534 is the oldest although it is the largest
  // number.
  auto age = [&](u16 s) { return s > now ? static_cast<u32>(s) - now : static_cast<u32>(s) + 65536u - now; };
  auto* oldest = &c->localWork[0];
  for (auto& w : c->localWork)
    if (age(w.lock) < age(oldest->lock)) oldest = &w;
  oldest->lock = stamp();
  return &oldest->data;
}
TzWCaQueryIdInfo* gcCacheGetQueryIdInfoArea() { return static_cast<TzWCaQueryIdInfo*>(gcCacheGetLocalWorkArea()); }
TzWCaQueryGrpInfo* gcCacheGetQueryGrpInfoArea() {
  return static_cast<TzWCaQueryGrpInfo*>(gcCacheGetLocalWorkArea());
}
void gcCacheReleaseLocalWorkArea(void* area) {
  _wca_Cache_Client* c = client();
  if (!c) return;
  // An address that is not one of the areas matches nothing, so queries the caller keeps elsewhere
  // can pass through submitArea too.
  for (auto& w : c->localWork)
    if (static_cast<void*>(&w.data) == area) w.lock = 0;
}
// The number of slots in use, sent or waiting, not just a flag; gcCacheProc opens and closes the
// connection by it.
u16 gcCacheIsBusy() {
  _wca_Cache_Client* c = client();
  if (!c) return 0;
  u16 n = 0;
  for (const TzWCaCacheQueryComm& q : c->queryTable)
    if (q.cbProc) ++n;
  return n;
}

// Writes at most size ids and returns how many. Friends of another world than the one selected at
// login are left out, along with entries failing any of the friend checks. The first parameter is
// not used.
int gcCacheCollectFriendID(void*, u16* idAry, u16 size) {
  const u16 world = g_pNtSys ? static_cast<u16>(gcLoginGetWorld(static_cast<u32>(g_pNtSys->m_select))) : 0;
  int n = 0;
  for (short i = 0; i < 300 && n < size; ++i) {
    tagFriendInfo* f = gcFriendGet(i);
    if (!f || !gcFriendValidCheck(f) || !gcFriendRealCheck(f) || !gcFriendActiveCheck(f) ||
        !gcFriendActiveCharContentsCheckTzvm(f) || gcFriendTzvmWorldNoGet(f) != world)
      continue;
    idAry[n++] = gcFriendTzvmIdWorldGet(f);
  }
  return n;
}

void gcCacheParseSearchString2(TzWCaQueryExInfo* x, const char* text, s16 defZone, const s16* regionZones,
                               u32 activeChatGroup) {
  TzWCaBuildQueryExInfo2(x, text ? text : "", defZone, regionZones, activeChatGroup, nullptr, gcCacheCollectFriendID);
}

const GcCacheQueryNote& gcCacheLastQuery() { return g_note; }
void gcCacheReset() { g_note = GcCacheQueryNote{}; }

// ---- the client's files ---------------------------------------------------------------------
namespace {
u32 gcCacheClientInstallTime = 0;
u8 gcCacheClientInstallTimeSize = 0;
// The install-time record: the file manager writes it after the call that queues the write, so
// it lives here rather than on that call's stack.
u8 gcCacheClientInstallRecord[8] = {};
constexpr char kInstallFile[] = "tzvmusr.sys";
constexpr char kMessageFile[] = "tzvmusr.msg";
constexpr int kMessageFileSize = 144;
}  // namespace

// A valid record has at least 8 bytes: the time in the first four and a non-zero mark in the next
// four. The mark tells a written record from a zeroed buffer. On failure the time is set to 0.
bool gcCacheInstallRecordTime(const u8* rec, int size, u32* time) {
  *time = 0;
  if (!rec || size < 8 || le::load32(rec + 4) == 0) return false;
  *time = le::load32(rec);
  return true;
}

u32 gcCacheGetInstallTime() {
  // Once known, a non-zero time is answered from memory and the file is not touched again until
  // gcCacheForgetInstallTime.
  if (gcCacheClientInstallTime != 0) return gcCacheClientInstallTime;
  // Stays 1 when there is no file to read, which is then the size kept for
  // gcCacheGetInstallTimeSize.
  int size = 1;
  u8* const rec = gcCacheClientInstallRecord;
  std::memset(rec, 0, sizeof gcCacheClientInstallRecord);
  VmFileManager* fm = g_vmFileManager;
  if (fm && fm->getTempFileSize(kInstallFile) > 0) size = fm->readTempFileNow(kInstallFile, reinterpret_cast<char*>(rec), 8, 0);
  u32 time = 0;
  if (!gcCacheInstallRecordTime(rec, size, &time)) {
    // No usable record: the present time becomes the install time and is written with its mark, so
    // the next run reads the same value back.
    time = vmGetTime();
    le::store32(rec, time);
    le::store32(rec + 4, 0xFFFFFFFFu);
    if (fm) fm->writeTempFile(kInstallFile, reinterpret_cast<char*>(rec), 8, VM_WRITEMODE_TRUNCATE);
  }
  gcCacheClientInstallTime = time;
  gcCacheClientInstallTimeSize = static_cast<u8>(size >= 0 ? size : 0);
  return time;
}
u8 gcCacheGetInstallTimeSize() { return gcCacheClientInstallTimeSize; }
void gcCacheForgetInstallTime() {
  gcCacheClientInstallTime = 0;
  gcCacheClientInstallTimeSize = 0;
}

void gcCacheSaveUserMessage(u32 msgType, const char* message) {
  VmFileManager* fm = g_vmFileManager;
  if (!fm) return;
  // The record is 12 zero bytes, the text at 12 to 139 and the type at 140. Zeroing it first pads
  // a short text, and a longer one is cut at 128 bytes.
  u8 rec[kMessageFileSize] = {};
  if (message) std::memcpy(rec + 12, message, strnlen(message, TZWCA_USERMSG_MAX));
  le::store32(rec + 140, msgType);
  fm->writeUserFileNow(kMessageFile, reinterpret_cast<char*>(rec), kMessageFileSize, VM_WRITEMODE_TRUNCATE, 0);
}

void gcCacheLoadUserMessage(u32* msgType, char* message, int bufsiz) {
  // The outputs are emptied before any test, so a missing file manager or an unusable file leaves
  // type 0 and an empty text.
  if (msgType) *msgType = 0;
  if (message && bufsiz >= 4) std::memset(message, 0, 4);
  else if (message && bufsiz > 0) message[0] = 0;
  VmFileManager* fm = g_vmFileManager;
  if (!fm || !message || bufsiz <= 0) return;
  u8 rec[kMessageFileSize] = {};
  const int got = fm->readUserFileNow(kMessageFile, reinterpret_cast<char*>(rec), kMessageFileSize, 0, 0);
  gcCacheUserMessageFromRecord(rec, got, msgType, message, bufsiz);
}

void gcCacheUserMessageFromRecord(const u8* rec, int size, u32* msgType, char* message, int bufsiz) {
  // A record of any other length is refused whole, with the outputs left as the caller set them.
  if (!rec || size != kMessageFileSize || !message || bufsiz <= 0) return;
  if (msgType) *msgType = le::load32(rec + 140);
  // The text may fill all 128 bytes without a terminator: copied within both sizes.
  const int n = bufsiz < TZWCA_USERMSG_MAX ? bufsiz : TZWCA_USERMSG_MAX;
  std::memset(message, 0, static_cast<std::size_t>(bufsiz));
  std::memcpy(message, rec + 12, static_cast<std::size_t>(n));
}
