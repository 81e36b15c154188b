// The search driver's reply step (gcStepRecvReply) over a fake connection: the first bytes
// choose the query kind (0 search, 1 ids, 2 group, 3 auction, 4 comment), the callback's form
// (count, text, record, none) and the entries a frame (1-40); the rest is a series of records,
// each a 16-bit length and that many bytes, handed to the step one at a time as the link would
// hold them (the size word first, then the packet's header and data; the size word, `pktSize`
// and every length byte may lie). The step runs until its query ends or the records run out.
// Nothing may read past a record, a text line stays terminated within its 256 bytes, reply
// records keep their counts within their arrays, and a packet is released before the next.
#include <cstdint>
#include <cstring>
#include <vector>

#include "main/net/game_cli/gc_cache.h"
#include "main/net/sys_ps2/nt_game.h"
#include "tests/fuzz/fuzz.h"

namespace {

void check(void*, GcCacheCallbackDesc* d) {
  if (!d) return;
  if (d->type == GCCACHE_REPLYSTRING) {
    const char* s = static_cast<const char*>(d->data);
    if (!s || !std::memchr(s, 0, TZWCA_FORMATED_STRING_SIZE)) fuzz::fail("a text line without its end");
  } else if (d->type == GCCACHE_REPLYSTRUCT) {
    if (!d->data) fuzz::fail("a null record");
    if (d->subType == GCCACHE_REPLYSTRUCT_ITEMINFO &&
        static_cast<const TzWCaReplyItemInfo*>(d->data)->nelem > TZWCA_REPLY_ITEM_MAX)
      fuzz::fail("%u items", static_cast<const TzWCaReplyItemInfo*>(d->data)->nelem);
  }
}

NT_CACHE_OBJECT g_object;
_wcaCliQueryWorkArea g_work;
GC_MAIN_SYS g_sys;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  static TzWCaCacheQueryComm q;
  std::memset(static_cast<void*>(&q), 0, sizeof q);
  q.qryType = static_cast<u16>(in.byte() % 5);
  static const CgCachReplyType kForms[] = {GCCACHE_REPLYCOUNT, GCCACHE_REPLYSTRING, GCCACHE_REPLYSTRUCT,
                                           GCCACHE_REPLYNONE};
  q.cbType = kForms[in.byte() % 4];
  q.cbLoopLimit = static_cast<u16>(1 + in.byte() % 40);
  q.cbProc = check;
  q.commStep.curStep = 0;
  q.commStep.curStat = 1;
  q.commStep.funcs[0] = gcStepRecvReply;

  std::memset(static_cast<void*>(&g_object), 0, sizeof g_object);
  g_work = {};
  g_object.pPktWork = &g_work;
  g_object.inProgress = NT_CACHE_IDLE;  // every status poll: idle, nothing under way
  std::memset(static_cast<void*>(&g_sys), 0, sizeof g_sys);
  g_sys.pCacheClient = &CacheClient;
  GC_MAIN_SYS* const savedSys = pGcMainSys;
  NT_CACHE_OBJECT* const savedObject = CacheClient.netModule;
  pGcMainSys = &g_sys;
  CacheClient.netModule = &g_object;

  std::vector<u8> record;
  for (int steps = 0; steps < 2000 && q.commStep.funcs[q.commStep.curStep] && q.commStep.curStep < 8; ++steps) {
    if (g_work.areaStatus == 0) {
      if (in.empty()) break;
      const auto bytes = in.bytes(in.u16le() % 1200);
      if (bytes.size() < 4) break;
      record.assign(bytes.begin(), bytes.end());  // exactly the record: the sanitizer sees any read past it
      g_work.activeQue.bufptr = reinterpret_cast<NT_TCP_BUF*>(record.data());
      g_work.activeQue.bufsize = static_cast<u32>(record.size());
      g_work.areaStatus = 1;
      g_object.tcpList.recvQ.pushix = g_object.tcpList.recvQ.popix = 0;
    }
    if (!gcStepRecvReply(&q.commStep, &q, &g_sys)) break;
  }
  pGcMainSys = savedSys;
  CacheClient.netModule = savedObject;
  return 0;
}
