/*
 * Hands out slots of a ring to outgoing requests and packs those still waiting into each datagram.
 * A request passes through three steps: enQueSearch2 picks a slot, the caller fills it, and
 * enQueSet commits its size. gpGamePacketSet then copies it into datagram after datagram until the
 * peer's count covers the first one that carried it. Commit before the next gpGamePacketSet,
 * because an uncommitted slot at the front counts as idle and the window moves past it.
 */
#include "main/net/engine_net/en_que.h"

#include <cstdint>
#include <cstring>

#include "main/net/engine_net/en_hooks.h"
#include "main/net/engine_net/en_print.h"

namespace {

constexpr unsigned int kPlainLimit = 4000;  // plain bytes a datagram may carry
constexpr unsigned int kDefaultMaxSize = 1400;

// One count for all queues of the process, raised on each refused search and not reset here.
unsigned int g_overFlow = 0;

// The double remainder keeps a negative difference in 0..n-1: for n 8, -3 gives -3, then 5, then
// 5.
int wrap(int i, int n) { return ((i % n) + n) % n; }

// Neither waiting nor waited for: acknowledged (ID 0) or never committed (Size2 0).
bool idle(const EN_QUE& q) { return q.ID() == 0 || q.Size2() == 0; }

bool isSpecial(const EN_QUE_SYS& s, unsigned int id) {
  for (unsigned short c : s.SpecialCommand)
    if (c != 0 && c == id) return true;
  return false;
}

}  // namespace

// The record is zeroed before the range test, so a count above 0x7FFF leaves QueNum 0 and later
// searches are refused.
char enQueInit(EN_QUE_SYS* pQueSys, EN_QUE* pQue, unsigned int QueNum, unsigned int SpecialNum) {
  std::memset(pQueSys, 0, sizeof *pQueSys);
  if (QueNum > 0x7FFF || SpecialNum > 0x7FFF) return 0;
  pQueSys->pQue = pQue;
  pQueSys->QueNum = static_cast<int>(QueNum);
  pQueSys->SpecialNum = static_cast<int>(SpecialNum);
  pQueSys->FreeNum = pQueSys->QueNum - pQueSys->SpecialNum;
  return pQueSys->FreeNum > 0 ? 1 : 0;
}

char enQueSpecialSet(EN_QUE_SYS* pQueSys, unsigned short SpecialCommand) {
  for (unsigned short& c : pQueSys->SpecialCommand) {
    if (c == 0) {
      c = SpecialCommand;
      return 1;
    }
  }
  return 0;
}

// Sets only Sub and the owner. The command ID and the data are the caller's to write, and a reused
// slot still holds its old contents.
EN_QUE* enQueSearch2(EN_QUE_SYS* pQueSys, unsigned int ID, unsigned int SearchSub,
                     unsigned int SetSub) {
  if (!pQueSys || pQueSys->QueNum <= 0 || !pQueSys->pQue) {
    ++g_overFlow;
    return nullptr;
  }
  EN_QUE_SYS& s = *pQueSys;
  EN_QUE* taken = nullptr;

  if (SearchSub != 0) {
    EN_QUE* empty = nullptr;
    for (int i = s.ReadNo; i != s.WriteNo; i = wrap(i + 1, s.QueNum)) {
      EN_QUE& q = s.pQue[i];
      // Remembers the acknowledged slot nearest the front, but the scan goes on, since a waiting
      // match further back takes precedence.
      if (!empty && q.ID() == 0) empty = &q;
      if (q.ID() == ID && q.Sub == SearchSub) {
        taken = &q;
        // A matched slot is still counted as used, so the commit must not lower FreeNum a second
        // time. A slot taken through `empty` was given back when it was acknowledged and is
        // counted anew.
        s.QueOldUse = 1;
        break;
      }
    }
    if (!taken) taken = empty;
  }

  if (!taken) {
    // Equal indices mean an empty ring, so one slot must stay unused or a full ring would look
    // empty. With QueNum 8, SpecialNum 3, ReadNo 4 and WriteNo 2, two slots are free: an ordinary
    // command is refused, while a special one gets slot 2 and leaves the ring full for both kinds.
    int free = s.ReadNo == s.WriteNo ? s.QueNum : wrap(s.ReadNo - s.WriteNo, s.QueNum);
    if ((free < s.SpecialNum && !isSpecial(s, ID)) || s.ReadNo == wrap(s.WriteNo + 1, s.QueNum)) {
      ++g_overFlow;
      return nullptr;
    }
    taken = &s.pQue[s.WriteNo];
    s.WriteNo = wrap(s.WriteNo + 1, s.QueNum);
  }
  taken->Sub = SetSub;
  taken->pQueSys = pQueSys;
  return taken;
}

void enQueSet(EN_QUE* pQue, int Size, int AddSize, const EnNetHooks& hooks) {
  if (!pQue) return;
  // Tested before the 7-bit store: 513 bytes would otherwise wrap to Size2 1 and go out.
  const long long t = static_cast<long long>(Size) + AddSize;
  if (t <= 0 || t > GP_GAME::kSizeMax) {
    const long long size2 = t > 0 ? (t + 3) / 4 : t / 4;
    char bangs[96];
    std::memset(bangs, '!', 95);
    bangs[95] = 0;
    enErr(hooks, "enque", __LINE__, "%s\n", bangs);
    enErr(hooks, "enque", __LINE__,
          "enQueSet(%p Size=%d AddSize=%d) : pQue->ID=%d pQue->User=%d pQue->Size2=%lld "
          "ERR!!!!!\n",
          static_cast<void*>(pQue), Size, AddSize, static_cast<int>(pQue->ID()),
          static_cast<int>(pQue->User), size2);
    enErr(hooks, "enque", __LINE__, "%s\n", bangs);
    pQue->Game.SetSize2(0);
    pQue->Game.SetSendCnt(0);
    return;
  }
  // Rounds up to 4-byte units, so 13 bytes become 4 units.
  pQue->Game.SetSize2(static_cast<unsigned int>((t + 3) / 4));
  // A reused slot may have been sent with its old contents. Clearing the stamp makes the new
  // contents wait for an acknowledgement of their own.
  pQue->Game.SetSendCnt(0);
  if (EN_QUE_SYS* s = pQue->pQueSys) {
    if (s->QueOldUse == 0) --s->FreeNum;
    s->QueOldUse = 0;
  }
}

int enQueFreeNum(const EN_QUE_SYS* pQueSys) {
  if (!pQueSys || pQueSys->QueNum <= 0) return 0;
  if (pQueSys->ReadNo == pQueSys->WriteNo) return pQueSys->QueNum;
  return wrap(pQueSys->ReadNo - pQueSys->WriteNo, pQueSys->QueNum);
}

unsigned int gpGamePacketSet(unsigned char* pSend, EN_QUE_SYS* pQueSys, unsigned short MyCnt,
                             unsigned short YouCnt, unsigned short CheckCnt,
                             const HuffmanTable* table,
                             const EnNetHooks& hooks) {
  GP_GAME_PACKET_HEAD* head = GP_GAME_PACKET_HEAD::at(pSend);
  std::memset(pSend, 0, GP_GAME_PACKET_HEAD::kSize);
  head->SetMyCnt(MyCnt);
  head->SetYouCnt(YouCnt);
  head->SetntTime(hooks.timeNowGetMSec(hooks.user));
  head->SetGameTime(hooks.timeNowGetSec(hooks.user));
  if (!pQueSys || pQueSys->QueNum <= 0 || !pQueSys->pQue) return GP_GAME_PACKET_HEAD::kSize;

  EN_QUE_SYS& s = *pQueSys;
  unsigned int maxSize = hooks.gamePacketMaxSize(hooks.user);
  if (maxSize == 0) maxSize = kDefaultMaxSize;
  // With the default of 1400 the limit is 1351: at 1300 coded bytes, a record coding to 46 still
  // fits (1350) and one of 47 ends the datagram.
  const unsigned int codedLimit = maxSize - 49;  // unsigned, as the sizes it bounds
  unsigned int coded = GP_GAME_PACKET_HEAD::kSize;
  unsigned int plain = GP_GAME_PACKET_HEAD::kSize;

  for (int i = s.ReadNo; i != s.WriteNo; i = wrap(i + 1, s.QueNum)) {
    EN_QUE& q = s.pQue[i];
    if (q.ID() == 0 || q.Size2() == 0) continue;
    const unsigned int size = q.Game.Size();
    if (size > GP_GAME::kSizeMax) {
      enErr(hooks, "gpgame", __LINE__, "ID=%d Size=%d\n", static_cast<int>(q.ID()),
            static_cast<int>(size));
      enErr(hooks, "gpgame", __LINE__, "gpGamePacketSet() ERR!!!!!!!!!!!!!!!!!!!!!!\n");
      return 0;
    }
    const unsigned short sent = q.SendCnt();
    // The counts wrap at 16 bits, so the difference decides which is later. CheckCnt 2 against a
    // stamp of 65534 gives 4, acknowledged; 5 against 6 gives 65535, still waiting.
    if (sent != 0 && static_cast<unsigned short>(CheckCnt - sent) < 0x8000) {
      // Acknowledged: the slot stays in the window until every slot before it is done too.
      q.Game.SetID(0);
      q.Game.SetSendCnt(0);
      ++s.FreeNum;
      continue;
    }
    unsigned int e = static_cast<unsigned int>(huffman_packet_encoded_length(
        reinterpret_cast<const char*>(q.Game.bytes()), size, table));
    // Stops instead of trying smaller records further on, which keeps the queue order. Slots
    // behind this point are not tested for acknowledgement until a later call.
    if (coded + e + 4 >= codedLimit || plain + size >= kPlainLimit) break;
    if (sent == 0) {
      // The length was measured with SendCnt still 0. Stamping changes those two bytes and may
      // lengthen their code words, so 4 more bytes are counted.
      e += 4;
      // Stamped before the copy so that the datagram carries the count, and only once, so that
      // repeats keep the number of the first datagram.
      q.Game.SetSendCnt(MyCnt);
    }
    std::memcpy(pSend + plain, q.Game.bytes(), size);
    coded += e;
    plain += size;
  }

  // The window moves only over slots with nothing left to send or to wait for, so a slot
  // re-keyed behind an acknowledged one is still sent until it is acknowledged itself.
  while (s.ReadNo != s.WriteNo && idle(s.pQue[s.ReadNo])) s.ReadNo = wrap(s.ReadNo + 1, s.QueNum);
  // Recounted from the indices, less the slot that stays unused: an empty ring of 8 gives 7.
  s.FreeNum = wrap(s.ReadNo - s.WriteNo - 1, s.QueNum);
  return plain;
}

int enQueAddSizeGet(int StructSize, int PacketSize) { return 4 * PacketSize - StructSize; }

// With Size2 4 and ProtSize 10, 6 bytes of text remain; a plen of 5 cuts that to 4 and leaves room
// for the terminator.
unsigned int enQueStrCpy(unsigned char* p, unsigned int plen, const unsigned char* q,
                         unsigned int ProtSize, unsigned int Size2) {
  if (!p || plen == 0) return 0;
  const unsigned int record = 4 * Size2;
  // Nothing of the text lies beyond its record: a field that starts past the record is empty.
  unsigned int n = ProtSize < record ? record - ProtSize : 0;
  if (n >= plen) n = plen - 1;
  unsigned int len = 0;
  while (len < n && q[len] != 0) {
    p[len] = q[len];
    ++len;
  }
  std::memset(p + len, 0, n - len + 1);  // the padding and the terminator at p[n]
  return len;
}

unsigned int enQueOverFlowCount() { return g_overFlow; }
