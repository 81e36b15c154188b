#include "main/net/game_cli/gc_black.h"

#include <cstring>

#include "console/bytes/bytes.h"
#include "main/net/game_cli/gc_record_view.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/nt_print.h"
#include "main/net/sys_ps2/nt_time.h"

namespace {

constexpr const char* kSource = "gcblklist";
constexpr u32 kReaskSeconds = 60;

// An entry from its 20 wire bytes; the name bounded by its field.
SAVE_BLACK fromWire(const unsigned char* b) {
  SAVE_BLACK e{};
  e.ID = le::load32(b);
  for (int i = 0; i < kGcBlackNameSize && b[4 + i] != 0; ++i) e.Name[i] = static_cast<char>(b[4 + i]);
  return e;
}
void toWire(const SAVE_BLACK& e, unsigned char* b) {
  le::store32(b, e.ID);
  for (int i = 0; i < kGcBlackNameSize && e.Name[i] != 0; ++i) b[4 + i] = static_cast<unsigned char>(e.Name[i]);
}

// The edit record of both directions (28 bytes): Data (an entry) at 4, Mode at 24.
class GP_BLACK_EDIT {
  GC_REC_VIEW(GP_BLACK_EDIT, 28)
  SAVE_BLACK Data() const { return fromWire(b_ + 4); }
  void SetData(const SAVE_BLACK& e) { toWire(e, b_ + 4); }
  GC_REC_S8(Mode, 24)
};
static_assert(sizeof(GP_BLACK_EDIT) == 28);

// The server's list record (248 bytes): List[12] at 4, Stat at 244 (bit 0 first record, bit 1
// last record), Num at 245 (the entries used).
class GP_BLACK_LIST {
  GC_REC_VIEW(GP_BLACK_LIST, 248)
  SAVE_BLACK List(int i) const { return fromWire(b_ + 4 + sizeof(SAVE_BLACK) * (i % kGcBlackListNum)); }
  GC_REC_S8(Stat, 244)
  GC_REC_S8(Num, 245)
};
static_assert(sizeof(GP_BLACK_LIST) == 248);

void fail(int line, const char* text) {
  ErrNoSet(kSource, static_cast<u32>(line));
  err_print("%s", text);
}

bool sameName(const SAVE_BLACK& e, const char* name) {
  return std::strncmp(e.Name, name, kGcBlackNameSize) == 0;
}

void reset(GC_BLACK& b) {
  for (GC_BLK_PTRDATA& p : b.List) {
    p = {};
    p.next = p.before = -1;
    p.count = -1;
  }
  b.Root = b.Tail = -1;
  b.Ptr = -1;
}

// The entry's index, walking from Root; -1 when none.
int find(const GC_BLACK& b, const char* name) {
  int i = b.Root;
  for (int n = 0; i >= 0 && i < kGcBlackMax && n < kGcBlackMax; ++n, i = b.List[i].next)
    if (sameName(b.List[i].data, name)) return i;
  return -1;
}

// Links a new entry after the tail; dropped when all entries are used.
void add(GC_BLACK& b, const SAVE_BLACK& e) {
  for (int i = 0; i < kGcBlackMax; ++i) {
    GC_BLK_PTRDATA& p = b.List[i];
    if (p.count != -1) continue;
    p.count = 0;
    p.next = -1;
    p.before = b.Tail;
    p.data = e;
    p.data.Dammy = 0;
    if (b.Root < 0)
      b.Root = static_cast<s8>(i);
    else
      b.List[b.Tail].next = static_cast<s8>(i);
    b.Tail = static_cast<s8>(i);
    return;
  }
}

// Unlinks the entry with that name: true, or false when it is not listed.
bool remove(GC_BLACK& b, const char* name) {
  const int i = find(b, name);
  if (i < 0) return false;
  GC_BLK_PTRDATA& p = b.List[i];
  if (p.before >= 0)
    b.List[p.before].next = p.next;
  else
    b.Root = p.next;
  if (p.next >= 0)
    b.List[p.next].before = p.before;
  else
    b.Tail = p.before;
  p.next = p.before = -1;
  p.count = -1;
  return true;
}

// Asks for the whole list (keys 1, 1: a request still queued is taken over).
void requestList() {
  GP_GAME* g = gcZoneSendQueSearch(GP_CLI_COMMAND_BLACK_LIST, 1, 1);
  if (!g) {
    fail(__LINE__, "pSend = (GP_BLACK_EDIT*)gcZoneSendQueSearch( GP_CLI_COMMAND_BLACK_LIST , 1 , 1 )\n");
    return;
  }
  gcZoneSendQueSet(g, GP_BLACK_EDIT::kSize, 0);
}

// The answer of a query while the list is not ready, re-asking once a minute.
char notReady(GC_BLACK& b) {
  const u32 now = ntTimeGetSec();
  if (now - b.LastReqTime > kReaskSeconds) {
    requestList();
    b.LastReqTime = now;
  }
  return 2;
}

GC_BLACK* block() { return pGlobalNowZone ? &pGlobalNowZone->GcBlack : nullptr; }

}  // namespace

char gcInitBlack() {
  GC_BLACK* b = block();
  if (!b) {
    fail(__LINE__, "pGlobalNowZone\n");
    return 0;
  }
  *b = {};
  reset(*b);
  if (!gcZoneRecvCallBack(GP_SERV_COMMAND_BLACK_LIST, gcRecvBlackList)) {
    fail(__LINE__, "gcZoneRecvCallBack( GP_SERV_COMMAND_BLACK_LIST , (COMMAND_FUNC)gcRecvBlackList )\n");
    return 0;
  }
  if (!gcZoneRecvCallBack(GP_SERV_COMMAND_BLACK_EDIT, gcRecvBlackEdit)) {
    fail(__LINE__, "gcZoneRecvCallBack( GP_SERV_COMMAND_BLACK_EDIT , (COMMAND_FUNC)gcRecvBlackEdit )\n");
    return 0;
  }
  b->LastReqTime = ntTimeGetSec();
  return 1;
}

char gcEndBlack() {
  if (GC_BLACK* b = block()) b->Status = 0;
  return 1;
}

char gcCheckBlack(const char* name) {
  GC_BLACK* b = block();
  if (!b) return 2;
  if (b->Status != 1) return notReady(*b);
  if (!name) return 0;
  return find(*b, name) >= 0 ? 1 : 0;
}

char gcCheckBlackID(u32 id) {
  GC_BLACK* b = block();
  if (!b) return 2;
  if (b->Status != 1) return notReady(*b);
  int i = b->Root;
  for (int n = 0; i >= 0 && n < kGcBlackMax; ++n, i = b->List[i].next)
    if (b->List[i].data.ID == id) return 1;
  return 0;
}

char gcEditBlack(const SAVE_BLACK* entry, char mode, GC_BLACK_FUNC func, void* user) {
  GC_BLACK* b = block();
  if (!b) return 2;
  if (b->Status != 1) return notReady(*b);
  GP_GAME* g = gcZoneSendQueSearch(GP_CLI_COMMAND_BLACK_EDIT, 0, 0);
  if (!g) {
    fail(__LINE__, "pSend = (GP_BLACK_EDIT*)gcZoneSendQueSearch( GP_CLI_COMMAND_BLACK_EDIT , 0 , 0 )\n");
    return 1;
  }
  GP_BLACK_EDIT* r = GP_BLACK_EDIT::at(g);
  if (entry) r->SetData(*entry);
  r->SetMode(static_cast<s8>(mode));
  gcZoneSendQueSet(g, GP_BLACK_EDIT::kSize, 0);
  b->Func = func;
  b->User = user;
  return 0;
}

char gcGetBlackTop(SAVE_BLACK** out) {
  GC_BLACK* b = block();
  if (!b) return 2;
  if (b->Status != 1) return notReady(*b);
  if (b->Root < 0) return 1;
  if (out) *out = &b->List[b->Root].data;
  b->Status = 2;
  b->Ptr = b->List[b->Root].next;
  return 0;
}

char gcGetBlackNext(SAVE_BLACK** out) {
  GC_BLACK* b = block();
  if (!b) return 2;
  if (b->Status != 2) return b->Status == 1 ? 2 : notReady(*b);
  if (b->Ptr < 0) {
    b->Status = 1;
    return 1;
  }
  if (out) *out = &b->List[b->Ptr].data;
  b->Ptr = b->List[b->Ptr].next;
  return 0;
}

char gcCheckBlackEdited() {
  GC_BLACK* b = block();
  if (!b || b->Edited != 1) return 0;
  b->Edited = 0;
  return 1;
}

int SearchName(const char* name) {
  GC_BLACK* b = block();
  if (!b || !name) return -1;
  return find(*b, name);
}

char DelList(const SAVE_BLACK* entry) {
  GC_BLACK* b = block();
  if (!b || !entry) return 0;
  if (remove(*b, entry->Name)) return 1;
  fail(__LINE__, "DelList: not listed\n");
  return 0;
}

char gcRecvBlackList(GC_ZONE* pZone, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  const GP_BLACK_LIST* p = pZone ? gcRecordAs<GP_BLACK_LIST>(pRecv) : nullptr;
  if (!p) return 1;
  GC_BLACK& b = pZone->GcBlack;
  const GP_BLACK_LIST& r = *p;
  if (r.Stat() & 1) reset(b);
  // Num counts the record's own entries: never more than the twelve it holds.
  const int n = r.Num() < 0 ? 0 : (r.Num() > kGcBlackListNum ? kGcBlackListNum : r.Num());
  for (int i = 0; i < n; ++i) add(b, r.List(i));
  // A complete list is a change its readers must see (their rows point into the list).
  if (r.Stat() & 2) {
    b.Status = 1;
    b.Edited = 1;
  }
  return 1;
}

char gcRecvBlackEdit(GC_ZONE* pZone, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  const GP_BLACK_EDIT* p = pZone ? gcRecordAs<GP_BLACK_EDIT>(pRecv) : nullptr;
  if (!p) return 1;
  GC_BLACK& b = pZone->GcBlack;
  const GP_BLACK_EDIT& r = *p;
  const SAVE_BLACK e = r.Data();
  const s8 mode = r.Mode();
  b.Status = 3;
  if (mode == 0) {
    add(b, e);
  } else if (mode == 1) {
    remove(b, e.Name);
  }
  b.Status = 1;
  b.Edited = 1;
  if (GC_BLACK_FUNC f = b.Func) {
    void* user = b.User;
    b.Func = nullptr;
    b.User = nullptr;
    f(user, mode);
  }
  return 1;
}
