// The synthesis module: the request with its sorted ingredients and check byte, the wait for the
// answer and the pause after it, and other characters' results as system messages.
#include "main/net/game_cli/gc_combine.h"

#include <cstring>

#include "main/net/game_cli/gc_chat.h"
#include "main/net/game_cli/gc_conf.h"
#include "main/net/game_cli/gc_record_view.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/nt_print.h"
#include "main/net/sys_ps2/nt_time.h"

namespace {

constexpr const char* kSource = "gccombine";

// Each caller passes its own source line, which becomes the error number under the module's name.
// The text goes through "%s" so that a percent sign in it is not read as a format.
void fail(int line, const char* text) {
  ErrNoSet(kSource, static_cast<u32>(line));
  err_print("%s", text);
}

// Another character's result (command 112, 46 bytes): as the answer, then the synthesizer.
class GP_COMBINE_INF {
  GC_REC_VIEW(GP_COMBINE_INF, 46)
  GC_REC_U8(Result, 4)
  GC_REC_S8(Grade, 5)
  GC_REC_U8(Count, 6)
  GC_REC_U16(ItemNo, 8)
  GC_REC_U16N(BreakNo, 10, kGcCombineItemMax)
  GC_REC_U16(UniqueNo, 26)
  GC_REC_U16(ActIndex, 28)
  GC_REC_BYTES(name, 30, 16)
};
// The fields are read at fixed offsets, so the view must have exactly the record's size. The eight
// broken-item numbers, for instance, fill bytes 10 to 25, right up to UniqueNo at 26.
static_assert(sizeof(GP_COMBINE_INF) == 46);

// Results of GP_COMBINE_INF that give messages.
constexpr u8 kResultMade = 0;
constexpr u8 kResultBroken = 1;
constexpr u8 kResultMade12 = 12;
// Grades 0 to 3 give messages 200 to 203, just below the message for broken items.
constexpr u16 kMesMade = 200;  // plus the grade
constexpr u16 kMesBroken = 204;
constexpr u16 kMesMade12 = 205;

// Null while there is no current zone, so each user tests it before touching the state.
GC_COMBINE* block() { return pGlobalNowZone ? &pGlobalNowZone->GcCombine : nullptr; }

constexpr GcRecordShort kShort = gcShortWarning(kSource);

// A system message about the synthesizer, the name bounded by its 16-byte field.
void putMessage(const GP_COMBINE_INF& r, u16 mesNo, s32 para0, s32 para1) {
  SYSMES s;
  std::memset(&s, 0, sizeof s);
  s.MesNo = mesNo;
  s.Para[0] = para0;
  s.Para[1] = para1;
  // A name may fill all 16 bytes without a terminating zero; the loop then stops at the field's
  // end and the zero goes to index 16. gcChatScrub relies on that zero.
  std::size_t n = 0;
  for (; n < GP_COMBINE_INF::knameSize && r.name()[n]; ++n) s.String2[n] = static_cast<char>(r.name()[n]);
  s.String2[n] = '\0';
  gcChatScrub(s.String2);
  gcZoneGetHooks().PutSystemMessage(&s);
}

}  // namespace

// The current zone must exist first, since the state lives in it. The state is cleared before the
// handlers are registered, and a failed registration makes the whole set-up fail.
char gcInitCombine() {
  GC_COMBINE* c = block();
  if (!c) {
    fail(__LINE__, "pGlobalNowZone\n");
    return 0;
  }
  *c = {};
  if (!gcZoneRecvCallBack2(GP_SERV_COMMAND_COMBINE_ANS, gcRecvCombine)) {
    fail(__LINE__, "gcZoneRecvCallBack2( GP_SERV_COMMAND_COMBINE_ANS , (COMMAND_FUNC)gcRecvCombine )\n");
    return 0;
  }
  if (!gcZoneRecvCallBack2(GP_SERV_COMMAND_COMBINE_INF, gcRecvCombineInfo)) {
    fail(__LINE__, "gcZoneRecvCallBack2( GP_SERV_COMMAND_COMBINE_INF , (COMMAND_FUNC)gcRecvCombineInfo )\n");
    return 0;
  }
  return 1;
}

char gcEndCombine() { return 1; }

char gcProcCombine() {
  GC_COMBINE* c = block();
  if (!c) return 1;
  const u32 now = ntTimeGetSec();
  if (c->Status == GC_COMBINE_STATUS_WAIT) {
    // KeyTime2 is the time of the request, KeyTime that of the answer. The unsigned difference
    // stays right even if the seconds counter wraps.
    if (now - c->KeyTime2 >= kGcCombineWaitSec) {
      wng_print("gccombine: no answer in %u seconds; given up\n", static_cast<unsigned>(kGcCombineWaitSec));
      // The callback is dropped with the wait, so an answer that comes later calls nobody, though
      // it still starts a pause.
      c->user = nullptr;
      c->Status = GC_COMBINE_STATUS_IDLE;
    }
  } else if (c->Status == GC_COMBINE_STATUS_PAUSE) {
    const u32 pause = gcConfGmLevelGet() ? kGcCombinePauseGmSec : kGcCombinePauseSec;
    if (now - c->KeyTime > pause) {
      c->user = nullptr;
      c->Status = GC_COMBINE_STATUS_IDLE;
    }
  }
  return 1;
}

char gcCheckCombine() {
  const GC_COMBINE* c = block();
  return c && c->Status == GC_COMBINE_STATUS_IDLE ? 1 : 0;
}

char gcCombine(GP_COMBINE_ASK* ask, GC_COMBINE_FUNC callback) {
  GC_COMBINE* c = block();
  if (!c || c->Status != GC_COMBINE_STATUS_IDLE) return 0;
  // The callback and the waiting state are set only once the request is queued, so a refused one
  // leaves the module as it was, ready for another try.
  if (!gcSendCombine(ask)) return 0;
  c->user = callback;
  c->KeyTime2 = ntTimeGetSec();
  c->Status = GC_COMBINE_STATUS_WAIT;
  return 1;
}

void EncodeCombine(GP_COMBINE_ASK* ask) {
  if (!ask) return;
  // At most eight entries are sorted, whatever count the record states.
  const int n = ask->Items() < kGcCombineItemMax ? ask->Items() : kGcCombineItemMax;
  // From the last position down, the largest remaining number into the last unsorted place.
  for (int last = n - 1; last > 0; --last) {
    int big = 0;
    for (int i = 1; i <= last; ++i)
      if (ask->ItemNo(i) > ask->ItemNo(big)) big = i;
    if (ask->ItemNo(big) <= ask->ItemNo(last)) continue;  // equal numbers stay
    const u16 no = ask->ItemNo(big);
    // The table number travels with its item number, or the request would name the wrong slot for
    // an item. Items 30, 10, 20 become 20, 10, 30 and then 10, 20, 30.
    const u8 slot = ask->TableNo(big);
    ask->SetItemNo(big, ask->ItemNo(last));
    ask->SetTableNo(big, ask->TableNo(last));
    ask->SetItemNo(last, no);
    ask->SetTableNo(last, slot);
  }
  // Computed after the sort because it uses the first, now smallest, item number. Crystal 4096,
  // first item 100 and two items give 126976 + 1700 + 14 + 90 = 128780, whose low byte is 12.
  const u32 h = ask->Crystal() * 31u + ask->ItemNo(0) * 17u + ask->Items() * 7u + 0x5Au;
  ask->SetHashNo(static_cast<u8>(h & 0xFFu));
}

char gcSendCombine(GP_COMBINE_ASK* ask) {
  // Eight ingredients fill the record: a count outside 1 to 8 names entries it does not have.
  if (!ask || ask->Items() == 0 || ask->Items() > kGcCombineItemMax) {
    fail(__LINE__, "gcSendCombine: the ingredients must number 1 to 8\n");
    return 0;
  }
  GC_COMBINE* c = block();
  GP_GAME* g = c ? gcZoneSendQueSearch(GP_CLI_COMMAND_COMBINE_ASK, 0, 0) : nullptr;
  if (!g) {
    fail(__LINE__, "pSend = (_GP_COMBINE_ASK*)gcZoneSendQueSearch( GP_CLI_COMMAND_COMBINE_ASK , 0 , 0 )\n");
    return 0;
  }
  // Sorts and stamps the caller's own record, which is then copied field by field into the queued
  // one.
  EncodeCombine(ask);
  GP_COMBINE_ASK* r = GP_COMBINE_ASK::at(g);
  r->SetHashNo(ask->HashNo());
  r->SetCrystal(ask->Crystal());
  r->SetCrystalIdx(ask->CrystalIdx());
  r->SetItems(ask->Items());
  for (int i = 0; i < ask->Items(); ++i) {
    r->SetItemNo(i, ask->ItemNo(i));
    r->SetTableNo(i, ask->TableNo(i));
  }
  c->Status = GC_COMBINE_STATUS_QUEUED;
  gcZoneSendQueSet(g, GP_COMBINE_ASK::kSize, 0);
  return 1;
}

char gcRecvCombine(GC_ZONE* pZone, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  const GP_COMBINE_ANS* r = pZone ? gcRecordAs<GP_COMBINE_ANS>(pRecv, kShort) : nullptr;
  if (!r) return 0;
  GC_COMBINE& c = pZone->GcCombine;
  // While the callback runs the state is neither idle nor waiting, so a gcCombine call from inside
  // it is refused. The pause is timed from after the callback's return.
  c.Status = GC_COMBINE_STATUS_CALL;
  if (GC_COMBINE_FUNC f = c.user) f(r);
  c.KeyTime = ntTimeGetSec();
  c.Status = GC_COMBINE_STATUS_PAUSE;
  return 1;
}

char gcRecvCombineInfo(GC_ZONE* pZone, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  const GP_COMBINE_INF* p = pZone ? gcRecordAs<GP_COMBINE_INF>(pRecv, kShort) : nullptr;
  if (!p) return 0;
  const GP_COMBINE_INF& r = *p;
  switch (r.Result()) {
    case kResultMade:
      putMessage(r, static_cast<u16>(kMesMade + r.Grade()), r.ItemNo(), r.Count());
      break;
    case kResultMade12:
      putMessage(r, kMesMade12, r.ItemNo(), r.Count());
      break;
    case kResultBroken:
      // One message for each non-zero item number; empty places are skipped, so a record with
      // three broken items gives three messages.
      for (int i = 0; i < kGcCombineItemMax; ++i)
        if (r.BreakNo(i)) putMessage(r, kMesBroken, r.BreakNo(i), 0);
      break;
    // Other results are accepted without a message, and the record still counts as handled.
    default:
      break;
  }
  return 1;
}
