// The TCP record client: rings of descriptors, connect and shutdown requests, and the poll that
// opens and watches each link, sends what is queued and gathers received bytes into records.
#include "main/net/sys_ps2/nt_tcp.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "console/bytes/bytes.h"
#include "main/net/sys_ps2/sys_ps2.h"
#include "main/platform/online/online.h"

namespace le = console::le;

namespace {

// Indexed by link state, with the ninth entry for values outside 0 to 7. Request codes go through
// the same table: a shutdown request, 5, prints as INSHUTDOWN.
const char* const kStatusNames[9] = {
    "NON", "INITIALIZE", "CONNECTING", "CONNECTWAIT", "ACTIVE", "INSHUTDOWN", "ERROR", "ERRORWAIT", "(unknown)",
};

// Gates tcp_print only; warnings go straight to wng_print and appear whatever this holds.
int g_trace = 0;
// The last state the state trace printed, one for all links.
u32 g_lastTraced = TCPLISTNON;

u8* blockOf(const NT_TCP_QUE* q) { return reinterpret_cast<u8*>(q->bufptr); }

// Only the trace depends on the comparison; the link's own status is stored in either case.
void setStatus(NT_TCP_LIST* l, u32 status) {
  if (status != g_lastTraced) {
    tcp_print("TCP: %s->%s\n", ntTcpStatusName(g_lastTraced), ntTcpStatusName(status));
    g_lastTraced = status;
  }
  l->status = status;
}

// A failure of an active link: socket closed, ERROR, the cause kept.
void fail(NT_TCP_LIST* l, s32 cause) {
  // Closing first leaves s at -1, so an ERROR link holds no socket. The cause is the platform's
  // negative code, or 0 when one of this client's own checks (idle limit, record size, check code)
  // ended the link.
  tcpCloseList(l);
  setStatus(l, TCPLISTERROR);
  l->sqstatus = cause;
}

// A new connection starts its byte stream afresh: a record left half received by the last one
// is dropped (its descriptor stays free at the head of the receive ring).
void discardPartialRecord(NT_TCP_LIST* l) {
  // A totalwrite of 0 is what makes receive read a fresh length word. Without this, the next
  // connection's first bytes would be appended to the old record.
  for (u32 i = l->recvQ.popix; i != l->recvQ.pushix; i = (i + 1) % NT_TCP_QUE_MAX) l->recvQ.que[i].totalwrite = 0;
}

// Takes a free send descriptor for a request; false when none.
bool requestDescriptor(NT_TCP_LIST* l, NT_TCP_QUE* q) { return ntTcpPopFromQue(&l->sendEndQ, q) == 0; }

// Queues a request; a refused push gives the descriptor back to the free ring.
int queueRequest(NT_TCP_LIST* l, NT_TCP_QUE* q, u32 command) {
  q->command = command;
  if (ntTcpPushToQue(&l->sendQ, q) != 0) {
    // Free descriptors must carry DATA: a sender fills the block without touching the command, and
    // a leftover CONNECT would make the poll read the record as an address.
    q->command = NT_TCP_COM_DATA;
    ntTcpPushToQue(&l->sendEndQ, q);
    return -1;
  }
  return 0;
}

// Writes the connect request's address into the first 16 bytes of its block.
void writeAddress(NT_TCP_QUE* q, u32 ip, int port) {
  // The port is converted to network order here, while ip must already be in that order. Building
  // the address locally and copying it puts no alignment demand on the block.
  sockaddr_in a{};
  a.sin_family = 2;
  a.sin_port = htons(static_cast<u16>(port));
  a.sin_addr = ip;
  std::memcpy(q->bufptr, &a, sizeof a);
}

// The request at the head of sendQ (step a of the poll); false when the link is done for this
// poll.
bool takeRequest(NT_TCP_LIST* l) {
  // Gives -1 for an empty ring and 0 for a record, and both fall through to the normal state step.
  // A request is noticed only at the head, so records queued before it must leave first.
  const int head = ntTcpIsQEmpty(&l->sendQ);
  if (head == static_cast<int>(NT_TCP_COM_SHUTDOWN)) {
    tcp_print("TCP(com): %s\n", ntTcpStatusName(NT_TCP_COM_SHUTDOWN));
    tcpCloseList(l);
    NT_TCP_QUE q;
    // Only the request itself is removed. Anything queued behind it stays in sendQ, and the false
    // result keeps it from being looked at in this poll.
    ntTcpPopFromQue(&l->sendQ, &q);
    setStatus(l, TCPLISTNON);
    q.command = NT_TCP_COM_DATA;
    ntTcpPushToQue(&l->sendEndQ, &q);
    return false;
  }
  if (head == static_cast<int>(NT_TCP_COM_CONNECT)) {
    tcp_print("TCP(com): %s\n", ntTcpStatusName(NT_TCP_COM_CONNECT));
    // The link's old socket would otherwise be left open and its channel lost.
    if (l->s != -1) tcpCloseList(l);
    discardPartialRecord(l);
    // INITIALIZE together with the true result lets the caller create the socket in this same
    // poll.
    setStatus(l, TCPLISTINITIALIZE);
    l->intervalTimer = 0;
    NT_TCP_QUE q;
    ntTcpPopFromQue(&l->sendQ, &q);
    // The address must be copied out before the descriptor returns to the free ring, because its
    // block may then be refilled by the next sender.
    std::memcpy(&l->addr, q.bufptr, sizeof l->addr);
    q.command = NT_TCP_COM_DATA;
    ntTcpPushToQue(&l->sendEndQ, &q);
  }
  return true;
}

void createSocket(NT_TCP_LIST* l) {
  l->intervalTimer = 0;
  kvInternetAddress dst{};
  dst.Type = 1;
  dst.Port = ntohs(l->addr.sin_port);
  // The stored address is in network order, and the platform record takes the host-order value as
  // a little-endian word: a.b.c.d ends up as the bytes d, c, b, a.
  const u32 ip = ntohl(l->addr.sin_addr);
  le::store32(dst.Addr, ip);
  l->s = kvCreateSocket(0, &dst);
  tcp_print("kvCreateSocket(0,%08x:%d) = %d\n", ip, dst.Port, l->s);
  if (l->s < 0) {
    wng_print("KVINET ERROR (%d):At kvCreateSocket\n", l->s);
    setStatus(l, TCPLISTERROR);
    // The error code is in s itself, so it is saved before s is set back to -1, the mark for no
    // socket.
    l->sqstatus = l->s;
    l->s = -1;
    return;
  }
  // CONNECTING exists only for the trace; CONNECTWAIT is what the next poll acts on.
  setStatus(l, TCPLISTCONNECTING);
  setStatus(l, TCPLISTCONNECTWAIT);
}

// True when the link became ACTIVE in this poll.
bool waitConnect(NT_TCP_LIST* l) {
  // Negative means refused, 0 still pending, positive connected.
  const int r = kvCreateSocketCheck(l->s);
  if (r < 0) {
    wng_print("KVINET ERROR, kvCreateSocketCheck( %d ) = %d\n", l->s, r);
    wng_print("connection refused\n");
    tcpCloseList(l);
    // intervalTimer is deliberately not cleared here: the wait after a refusal goes on from the
    // polls already spent connecting.
    setStatus(l, TCPLISTERRORWAIT);
    l->sqstatus = r;
    return false;
  }
  if (r == 0) {
    // The timer was 0 when the socket was created, so 600 pending answers are tolerated and the
    // 601st gives up.
    if (++l->intervalTimer < NT_TCP_CONNECT_TIMEOUT) return false;
    wng_print("client connection timeout\n");
    tcpCloseList(l);
    setStatus(l, TCPLISTERROR);
    l->sqstatus = 0;
    l->intervalTimer = 0;
    return false;
  }
  tcp_print("connection succeed\n");
  setStatus(l, TCPLISTACTIVE);
  // From here on the timer counts idle polls, so the time spent connecting must not be charged to
  // the idle limit.
  l->intervalTimer = 0;
  return true;
}

void waitAfterRefusal(NT_TCP_LIST* l) {
  // A link refused after 10 pending polls enters with the timer at 10 and turns to ERROR on the
  // 21st poll here, when it reaches 31. One refused at 30 or later turns on the first.
  if (++l->intervalTimer < NT_TCP_ERRORWAIT_POLLS) return;
  wng_print("nttcp: error wait timeout\n");
  wng_print("nttcp: (status) TCPLISTERRORWAIT -> TCPLISTERROR\n");
  setStatus(l, TCPLISTERROR);
}

// Receives while whole records arrive.
void receive(NT_TCP_LIST* l) {
  for (;;) {
    NT_TCP_QUE* q = nullptr;
    // The descriptor is only looked at, not removed, so a record that arrives over several polls
    // keeps its place and its count at the head of recvQ. With no free descriptor nothing is read
    // from the socket.
    if (ntTcpTryPopFromQue(&l->recvQ, &q) != 0) {
      wng_print("(tcp recv) not enough que\n");
      return;
    }
    u8* block = blockOf(q);
    u32 in, remaining;
    if (q->totalwrite == 0) {
      u8 word[4];
      const int r = kvSocketRecv(l->s, word, 4);
      if (r < 0) {
        wng_print("KVINET ERROR (%d):At kvSocketRecv1\n", r);
        wng_print("(client link dead?)\n");
        fail(l, r);
        return;
      }
      if (r == 0) return;
      if (r < 4) {
        wng_print("Illigal pktsize error, %d < %d\n", r, 4);
        fail(l, 0);
        return;
      }
      const u32 size = le::load32(word);
      // The block bounds the record too: the size check alone admits more than a block holds.
      if (size < NT_TCP_RECORD_MIN || size > NT_TCP_RECORD_MAX || size > q->bufsize) {
        wng_print("Illigal pktsize error, realbufsz = %d\n", static_cast<s32>(size));
        fail(l, 0);
        return;
      }
      // The length goes into the block because a later poll works out the rest from there. For a
      // 100-byte record, totalwrite is 4 and 96 bytes remain; if 60 arrive, totalwrite becomes 64
      // and the next poll asks for 36.
      le::store32(block, size);
      q->totalwrite = 4;
      in = 4;
      remaining = size - 4;
    } else {
      in = q->totalwrite;
      remaining = le::load32(block) - q->totalwrite;
    }
    int r = 1;
    while (remaining > 0) {
      r = kvSocketRecv(l->s, block + in, static_cast<int>(remaining));
      if (r < 0) {
        wng_print("KVINET ERROR (%d):At kvSocketRecv2\n", r);
        break;
      }
      if (r == 0) break;
      in += static_cast<u32>(r);
      remaining -= static_cast<u32>(r);
    }
    if (remaining == 0) {
      // The check code can be tested only now that the whole record is in. On a mismatch the
      // descriptor stays at the head of recvQ, perhaps with a count, which the next connect or
      // ntTcpListResetError clears.
      if (std::memcmp(block + 4, "MVZT", 4) != 0) {
        wng_print("Illigal pkt, checkcode doesnot match.\n");
        fail(l, 0);
        return;
      }
      // Only a complete record, received or sent, restarts the idle count; a partial one does not.
      l->intervalTimer = 0;
      NT_TCP_QUE done;
      ntTcpPopFromQue(&l->recvQ, &done);
      // The push sets totalwrite to 0, which is how the reader tells a complete record from one
      // cut short.
      ntTcpPushToQue(&l->recvEndQ, &done);
      continue;
    }
    if (r == 0) {
      wng_print("(recv remain not reach total:%d)\n", static_cast<int>(in));
      // No more bytes for now: q points into the ring, so this count is still there when the next
      // poll resumes.
      q->totalwrite = in;
      return;
    }
    wng_print("(recv fail)\n");
    NT_TCP_QUE partial;
    ntTcpPopFromQue(&l->recvQ, &partial);
    // Handed over as far as it got, and marked so: its size word promises bytes the block
    // holds only from an earlier record.
    if (ntTcpPushToQue(&l->recvEndQ, &partial) == 0)
      l->recvEndQ.que[(l->recvEndQ.pushix + NT_TCP_QUE_MAX - 1) % NT_TCP_QUE_MAX].totalwrite = in;
    fail(l, r);
    return;
  }
}

// Sends while whole records leave.
void send(NT_TCP_LIST* l) {
  for (;;) {
    // The status test matters because active calls this even when receive has just failed and
    // closed the socket. A connect or shutdown at the head also stops the loop and is left for
    // takeRequest in the next poll.
    if (l->status == TCPLISTERROR || ntTcpIsQEmpty(&l->sendQ) != static_cast<int>(NT_TCP_COM_DATA)) return;
    NT_TCP_QUE* q = nullptr;
    ntTcpTryPopFromQue(&l->sendQ, &q);
    const u8* block = blockOf(q);
    u32 sent = q->totalwrite;
    // The length comes from the size word in the block, so the sender must write it before
    // queuing. totalwrite is what earlier polls already sent.
    u32 remaining = le::load32(block) - q->totalwrite;
    int r = 1;
    while (remaining > 0) {
      r = kvSocketSend(l->s, block + sent, static_cast<int>(remaining));
      if (r < 0) {
        wng_print("KVINET ERROR (%d):At kvSocketSend1\n", r);
        break;
      }
      if (r == 0) break;
      sent += static_cast<u32>(r);
      remaining -= static_cast<u32>(r);
    }
    if (remaining == 0) {
      l->intervalTimer = 0;
      NT_TCP_QUE done;
      ntTcpPopFromQue(&l->sendQ, &done);
      ntTcpPushToQue(&l->sendEndQ, &done);
      continue;
    }
    if (r == 0) {
      wng_print("(send buffer over flow %d)\n", static_cast<int>(sent));
      // The platform takes no more at present. The record stays at the head with its count, and
      // the next poll goes on from that byte, which keeps the stream in order.
      q->totalwrite = sent;
      return;
    }
    wng_print("KVINET ERROR (%d):At kvSocketSend2\n", r);
    wng_print("(send fail)\n");
    NT_TCP_QUE dropped;
    // The record that failed is given up and its block freed. Those behind it stay in sendQ and
    // would hold back a new connect request until ntTcpListResetError empties the ring.
    ntTcpPopFromQue(&l->sendQ, &dropped);
    ntTcpPushToQue(&l->sendEndQ, &dropped);
    fail(l, r);
    return;
  }
}

void active(NT_TCP_LIST* l) {
  // Tested before this poll's traffic. With a limit of 5, a poll that completes a record leaves
  // the timer at 1, and the sixth idle poll after it finds 6 and fails the link.
  if (l->correctInterval != 0 && l->intervalTimer > static_cast<u32>(l->correctInterval)) {
    wng_print("correctInterval timeout\n");
    fail(l, 0);
    return;
  }
  receive(l);
  send(l);
  ++l->intervalTimer;
}

}  // namespace

const char* ntTcpStatusName(u32 status) { return kStatusNames[status < 8 ? status : 8]; }

void ntTcpSetTrace(int on) { g_trace = on; }
int ntTcpGetTrace() { return g_trace; }

void tcp_print(const char* format, ...) {
  if (!g_trace) return;
  char text[256];
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(text, sizeof text, format, ap);
  va_end(ap);
  // Longer text is cut to 255 characters. Passing it through "%s" keeps any percent sign in it
  // from being read as a format again.
  wng_print("%s", text);
}

// ---- rings ------------------------------------------------------------------------------

int ntTcpPopFromQue(NT_TCPQUELIST* pQL, NT_TCP_QUE* pQ) {
  // Only the descriptor is copied; the block it points to changes hands without being moved.
  if (pQL->pushix == pQL->popix) return -1;
  *pQ = pQL->que[pQL->popix];
  pQL->popix = (pQL->popix + 1) % NT_TCP_QUE_MAX;
  return 0;
}

// Writes through the returned pointer change the queued entry itself, which receive and send use
// to keep totalwrite between polls.
int ntTcpTryPopFromQue(NT_TCPQUELIST* pQL, NT_TCP_QUE** ppQ) {
  if (pQL->pushix == pQL->popix) return -1;
  *ppQ = &pQL->que[pQL->popix];
  return 0;
}

// Despite the name this is no yes-or-no answer: -1 means empty, and 0 means a data descriptor is
// waiting.
int ntTcpIsQEmpty(const NT_TCPQUELIST* pQL) {
  if (pQL->pushix == pQL->popix) return -1;
  return static_cast<int>(pQL->que[pQL->popix].command);
}

int ntTcpPushToQue(NT_TCPQUELIST* pQL, NT_TCP_QUE* pQ) {
  pQ->totalwrite = 0;
  // One place stays unused so that full and empty differ: with popix 0 and pushix 255, the next
  // index wraps to 0 and the push is refused. The caller's totalwrite has been cleared even then.
  if ((pQL->pushix + 1) % NT_TCP_QUE_MAX == pQL->popix) {
    wng_print("ntTcpPushToQue(), cannot push to que\n");
    return -1;
  }
  pQL->que[pQL->pushix] = *pQ;
  pQL->pushix = (pQL->pushix + 1) % NT_TCP_QUE_MAX;
  return 0;
}

// ---- links ------------------------------------------------------------------------------

int ntTcpListInit(NT_TCP_LIST* ptcpList, u32 timeout) {
  std::memset(ptcpList, 0, sizeof *ptcpList);
  // Zero would count as a valid socket, so the cleared field is set to -1. Clearing also forgets
  // the descriptors in the rings, so the link has no blocks until some are pushed again.
  ptcpList->s = -1;
  ptcpList->correctInterval = static_cast<s32>(timeout);
  ptcpList->status = TCPLISTNON;
  return 0;
}

// With 2 links, 3 receive and 2 send blocks of 1000 bytes, link 0 receives in bytes 0 to 2999 and
// sends from 3000 to 4999, and link 1 starts at 5000. The links start with no idle limit.
int ntTcpClientInit_(NT_TCP_LIST* ptcpList, const NT_TCP_ADDRESSLIST* pAdr, char* totalbufptr, int lists,
                     int blocksz, int recvblocks, int sendblocks) {
  char* block = totalbufptr;
  for (int i = 0; i < lists; ++i) {
    NT_TCP_LIST* l = &ptcpList[i];
    ntTcpListInit(l, 0);
    for (int n = 0; n < recvblocks + sendblocks; ++n) {
      NT_TCP_QUE q{reinterpret_cast<NT_TCP_BUF*>(block), static_cast<u32>(blocksz), NT_TCP_COM_DATA, 0};
      ntTcpPushToQue(n < recvblocks ? &l->recvQ : &l->sendEndQ, &q);
      block += blocksz;
    }
    // Must follow the loop above, since the request borrows one of the free send blocks just
    // handed out. The socket itself is created by the first poll.
    if (pAdr && pAdr[i].port != 0) ntTcpSetAdr(l, pAdr[i].ip, pAdr[i].port);
  }
  return 1;
}

int ntTcpSetAdr(NT_TCP_LIST* ptcpList, const char* ip, int port) {
  NT_TCP_QUE q;
  if (!requestDescriptor(ptcpList, &q)) {
    tcp_print("ntTcpSetAdr( , %s, %d ), fail\n", ip ? ip : "", port);
    return -1;
  }
  // The request travels in an ordinary send block, so a connect fails while all of them are queued
  // or held by senders.
  writeAddress(&q, StrToIP(ip), port);
  if (queueRequest(ptcpList, &q, NT_TCP_COM_CONNECT) != 0) return -1;
  tcp_print("ntTcpSetAdr( , %s, %d ), set\n", ip ? ip : "", port);
  return 0;
}

int ntTcpSetAdrByInt(NT_TCP_LIST* ptcpList, int ip, int port) {
  NT_TCP_QUE q;
  if (!requestDescriptor(ptcpList, &q)) {
    tcp_print("ntTcpSetAdrByInt( , %08x, %d ), fail\n", static_cast<u32>(ip), port);
    return -1;
  }
  writeAddress(&q, static_cast<u32>(ip), port);
  if (queueRequest(ptcpList, &q, NT_TCP_COM_CONNECT) != 0) return -1;
  tcp_print("ntTcpSetAdrByInt( , %08x, %d ), set\n", static_cast<u32>(ip), port);
  return 0;
}

int ntTcpShutDown(NT_TCP_LIST* ptcpList) {
  tcp_print("ntTcpShutDown()\n");
  NT_TCP_QUE q;
  // Records queued earlier go out first, which needs an active link; on a failed link they keep
  // the request from reaching the head.
  if (!requestDescriptor(ptcpList, &q)) return -1;
  return queueRequest(ptcpList, &q, NT_TCP_COM_SHUTDOWN);
}

// Closes no socket, as a link in ERROR has none left. Pending connect requests are dropped with
// the records, so the link stays idle until a new address is set.
void ntTcpListResetError(NT_TCP_LIST* ptcpList) {
  NT_TCP_QUE q;
  while (ntTcpPopFromQue(&ptcpList->recvEndQ, &q) == 0) ntTcpPushToQue(&ptcpList->recvQ, &q);
  // A request goes back as a free descriptor, so a record later written into it is not taken
  // for a connect or a shutdown.
  while (ntTcpPopFromQue(&ptcpList->sendQ, &q) == 0) {
    q.command = NT_TCP_COM_DATA;
    ntTcpPushToQue(&ptcpList->sendEndQ, &q);
  }
  discardPartialRecord(ptcpList);
  setStatus(ptcpList, TCPLISTNON);
  ptcpList->sqstatus = 0;
}

// Between SendGet and SendLose, or RecvGet and RecvLose, the descriptor and its block belong to
// the caller. One that is not given back is lost to the link until it is initialised again.
int ntTcpCanSendGet(NT_TCP_LIST* ptcpList) { return ntTcpIsQEmpty(&ptcpList->sendEndQ); }
int ntTcpSendGet(NT_TCP_LIST* ptcpList, NT_TCP_QUE* pQ) { return ntTcpPopFromQue(&ptcpList->sendEndQ, pQ); }
int ntTcpSendLose(NT_TCP_LIST* ptcpList, NT_TCP_QUE* pQ) { return ntTcpPushToQue(&ptcpList->sendQ, pQ); }
int ntTcpCanRecvGet(NT_TCP_LIST* ptcpList) { return ntTcpIsQEmpty(&ptcpList->recvEndQ); }
int ntTcpRecvGet(NT_TCP_LIST* ptcpList, NT_TCP_QUE* pQ) { return ntTcpPopFromQue(&ptcpList->recvEndQ, pQ); }
int ntTcpRecvLose(NT_TCP_LIST* ptcpList, NT_TCP_QUE* pQ) { return ntTcpPushToQue(&ptcpList->recvQ, pQ); }

int tcpCloseList(NT_TCP_LIST* ptcpList) {
  tcp_print("tcpCloseList()\n");
  // Makes a repeated close harmless, which the ending poll relies on when it goes through links
  // that may have no socket.
  if (ptcpList->s == -1) return 0;
  tcp_print("tcpClose( %d )\n", ptcpList->s);
  int result = 0;
  if (ptcpList->s >= 0 && kvCloseSocket(ptcpList->s) < 0) {
    tcp_print("kvCloseSocket(%d)= %d\n", ptcpList->s, -1);
    tcp_print("tcpCloseList(), SOCKET_ERROR\n");
    result = -1;
  }
  ptcpList->s = -1;
  return result;
}

// ---- the client -------------------------------------------------------------------------

void ntTcpClient(NT_TCP_SYS* pSYS) {
  if (*pSYS->use != 2) {
    tcp_print("(END OF TCP CLIENT)\n");
    for (int i = 0; i < pSYS->tcpNum; ++i) tcpCloseList(&pSYS->ptcpList[i]);
    pSYS->endf = 1;
    return;
  }
  for (int i = 0; i < pSYS->tcpNum; ++i) {
    NT_TCP_LIST* l = &pSYS->ptcpList[i];
    // False after a shutdown request, which ends this link's turn. After a connect request the
    // state is already INITIALIZE, and the switch acts on it at once.
    if (!takeRequest(l)) continue;
    switch (l->status) {
      case TCPLISTINITIALIZE:
        createSocket(l);
        break;
      case TCPLISTCONNECTWAIT:
        // A link that has just connected exchanges records in the same poll, so those queued
        // behind the connect need not wait another frame.
        if (waitConnect(l)) active(l);
        break;
      case TCPLISTERRORWAIT:
        waitAfterRefusal(l);
        break;
      case TCPLISTACTIVE:
        active(l);
        break;
      default:  // NON and ERROR wait for their owner
        break;
    }
  }
}

int ntTcpCreateAsClient_(NT_TCP_SYS* pSYS) {
  if (!pSYS) return 0;
  pSYS->port = 0;
  return 1;
}

int ntTcpProcClient_(NT_TCP_SYS* pSYS) {
  if (!pSYS) return 0;
  // Read before the poll, so the call that closes the links already answers 0.
  const bool running = *pSYS->use == 2;
  ntTcpClient(pSYS);
  return running ? 1 : 0;
}

int ntTcpEndClient_(NT_TCP_SYS* pSYS) {
  if (!pSYS) return 0;
  *pSYS->use = 3;
  // With the byte no longer 2, this poll takes the ending branch: it closes the sockets and sets
  // endf, leaving queued records in their rings.
  ntTcpClient(pSYS);
  return 1;
}
