// The zone connection's reliable sub-packet send queue: a ring of slots, each a request as it
// goes on the wire, repeated in every datagram until the server acknowledges the datagram
// that first carried it. The slots from ReadNo up to WriteNo are the window: handed out and
// not yet acknowledged. Rules: docs/zone-protocol.md.
#pragma once

#include <cstddef>

#include "main/net/engine_net/en_hooks.h"
#include "main/net/engine_net/huffman.h"
#include "main/net/game_prot/game_prot.h"

struct EN_QUE_SYS;

// One slot: the sub-packet (header {ID, Size2, SendCnt} and 256 data bytes) and the queue's
// own fields. ID 0: nothing to send; Size2 0: not committed; SendCnt 0: not sent yet.
struct EN_QUE {
  GP_GAME Game;
  unsigned int Sub;       // the key later searches compare
  unsigned int User;      // shown in the commit error report
  EN_QUE_SYS* pQueSys;    // the owning queue

  unsigned int ID() const { return Game.ID(); }
  unsigned int Size2() const { return Game.Size2(); }
  unsigned short SendCnt() const { return Game.SendCnt(); }
  // The slot of a sub-packet handed out by gcZoneSendQueSearch.
  static EN_QUE* of(GP_GAME* game) { return reinterpret_cast<EN_QUE*>(game); }
};
static_assert(offsetof(EN_QUE, Game) == 0);

constexpr int EN_QUE_SPECIAL_MAX = 10;

struct EN_QUE_SYS {
  EN_QUE* pQue;
  int QueNum;      // slots in the ring
  int WriteNo;     // next slot to hand out
  int ReadNo;      // oldest slot not yet acknowledged
  int FreeNum;     // free slots, for the connection's load measure
  int SpecialNum;  // slots kept for the special commands
  unsigned short SpecialCommand[EN_QUE_SPECIAL_MAX];  // 0: an empty entry
  unsigned short QueOldUse;  // 1 after a search reused a waiting slot, until the commit
};

// Zeroes the control record and takes the slot table (which must be all zero); 1 when
// QueNum - SpecialNum is positive, else 0.
char enQueInit(EN_QUE_SYS* pQueSys, EN_QUE* pQue, unsigned int QueNum, unsigned int SpecialNum);
// Adds a command that may use the reserve: 1, or 0 when all ten entries are taken.
char enQueSpecialSet(EN_QUE_SYS* pQueSys, unsigned short SpecialCommand);
// A slot for a request of command ID, or null (counted in enQueOverFlowCount). A non-zero
// SearchSub takes back a waiting slot of the same command and key, else an acknowledged slot
// still in the window; a new slot is refused to ordinary commands below SpecialNum free.
// The slot gets Sub = SetSub.
EN_QUE* enQueSearch2(EN_QUE_SYS* pQueSys, unsigned int ID, unsigned int SearchSub,
                     unsigned int SetSub);
// Commits a filled slot of Size fixed bytes (header included) and AddSize variable ones. A
// total of 0 or less or above 260 is reported (through hooks) and leaves the slot uncommitted
// (Size2 0).
void enQueSet(EN_QUE* pQue, int Size, int AddSize, const EnNetHooks& hooks);
// (ReadNo - WriteNo) mod QueNum, QueNum for an empty queue.
int enQueFreeNum(const EN_QUE_SYS* pQueSys);
// Writes the head (MyCnt, YouCnt, the network clock of hooks; the rest of the head zero) and
// the waiting sub-packets in queue order into pSend, up to the largest datagram hooks names,
// frees the slots CheckCnt acknowledges and stamps SendCnt = MyCnt on those sent for the first
// time. The plain datagram's length, or 0 (reported) on a slot of more than 260 bytes. pSend
// holds at least 28 + 4000 bytes.
unsigned int gpGamePacketSet(unsigned char* pSend, EN_QUE_SYS* pQueSys, unsigned short MyCnt,
                             unsigned short YouCnt, unsigned short CheckCnt,
                             const HuffmanTable* table, const EnNetHooks& hooks);
// 4 x PacketSize - StructSize: the bytes of a received record beyond its fixed part.
int enQueAddSizeGet(int StructSize, int PacketSize);
// Copies the text field at q (ProtSize bytes into a received record of Size2 4-byte units)
// into p of plen bytes: at most the record's bytes after ProtSize and plen - 1, stopping after
// the text's zero and padding with zeros, then terminated. The text's length in p.
unsigned int enQueStrCpy(unsigned char* p, unsigned int plen, const unsigned char* q,
                         unsigned int ProtSize, unsigned int Size2);

// Searches refused since the program started.
unsigned int enQueOverFlowCount();
