// The UDP transport: the system record, socket creation and close, the two rings and the
// per-frame receive and send steps over the platform's asynchronous DMA transfers.
#include "main/net/sys_ps2/nt_udp.h"

#include <cstdint>
#include <cstring>

#include "console/ee/ee.h"
#include "main/core/compact.h"
#include "main/core/mcb.h"
#include "main/net/sys_ps2/sys_ps2.h"

// Errors (and the progress notes of the error channel) carry the source "ntudp".
#define NTUDP_ERR(...) (ErrNoSet("ntudp", __LINE__), err_print(__VA_ARGS__))

NT_UDP_SYS* pUdpSys = nullptr;

namespace {

// pUdpSys may point some bytes into this block because of the alignment, so the block's own
// address is kept for QeFreeMem.
void* g_sysBlock = nullptr;  // the work-heap block that holds the system record

constexpr int kRecvSlowTicks = 51, kSendSlowTicks = 51, kIdleSlowTicks = 101;

// Copying the characters keeps them in this order in memory whatever the byte order, so the marks
// can be read in a memory dump.
u32 sentry() {
  u32 v;
  std::memcpy(&v, "TZVM", 4);
  return v;
}

// Timer 0 ticks since t (the count the display swap resets).
s32 ticksSince(u32 t) { return static_cast<s32>(QeReadT0() - t); }

// A host pointer for a report's %08x (the low 32 bits: the value only tells places apart).
u32 placeOf(const void* p) {
  const u32 a = ee::addr(p);
  return a != ee::kBadAddress ? a : static_cast<u32>(reinterpret_cast<std::uintptr_t>(p));
}

bool ringEmpty(const NT_UDP_CUE& c) { return c.ReadPacketNo == c.WritePacketNo; }
// One slot stays unused, because equal indexes already mean empty. With ReadPacketNo 3 and
// WritePacketNo 2 the ring holds seven datagrams and counts as full.
bool ringFull(const NT_UDP_CUE& c) { return (c.WritePacketNo + 1) % kNtUdpCueSlots == c.ReadPacketNo; }
u8 ringNext(u8 i) { return static_cast<u8>((i + 1) % kNtUdpCueSlots); }

// The platform's four address bytes are read as a host-order integer and its port is in host
// order, so both are swapped to network order here. toPlatform is the exact reverse.
sockaddr_in toSockAddr(const kvInternetAddress& a) {
  u32 ip;
  std::memcpy(&ip, a.Addr, 4);
  sockaddr_in s{};
  s.sin_family = 2;
  s.sin_port = htons(a.Port);
  s.sin_addr = htonl(ip);
  return s;
}
kvInternetAddress toPlatform(const sockaddr_in& s) {
  kvInternetAddress a{1, ntohs(s.sin_port), {}};
  const u32 ip = ntohl(s.sin_addr);
  std::memcpy(a.Addr, &ip, 4);
  return a;
}

// The socket records that belong to the running system.
bool ownRecord(const NT_UDP* p) {
  // Compares addresses only, so ntUdpClose can turn down a foreign pointer before reading through
  // it.
  return pUdpSys && p && (p == &pUdpSys->Udp[0] || p == &pUdpSys->Udp[1]);
}

void releaseBlock() {
  if (g_sysBlock) QeFreeMem(g_sysBlock);
  g_sysBlock = nullptr;
}

}  // namespace

void UdpCueInit(NT_UDP_CUE* cue) {
  std::memset(cue, 0, sizeof *cue);
  cue->ReadPacketNo = 0;
  cue->WritePacketNo = 0;
  for (NT_UDP_PACKET& p : cue->UdpPacket) {
    p.Size = 0;
    p.sentry_fw = p.sentry_mid = p.sentry_backs = sentry();
  }
  cue->sentry_fw = cue->sentry_mid = cue->sentry_backs = sentry();
}

int ntUdpInit() {
  // Ending the running system first closes its sockets and frees its block before both pointers
  // are overwritten.
  if (pUdpSys) ntUdpEnd();
  // The platform's receive writes only main memory: the record lives in a work-heap block.
  g_sysBlock = QeGetMem(sizeof(NT_UDP_SYS) + alignof(NT_UDP_SYS), MEM_WORK, "ntUdpSys");
  if (!g_sysBlock) {
    NTUDP_ERR("Error in ntUdpInit\n");
    return 0;
  }
  // Rounds up to the record's 64-byte alignment: a block at 0x1010 gives 0x1040. The extra alignof
  // bytes requested above make room for the up to 63 bytes skipped.
  const std::uintptr_t at = (reinterpret_cast<std::uintptr_t>(g_sysBlock) + alignof(NT_UDP_SYS) - 1) &
                            ~static_cast<std::uintptr_t>(alignof(NT_UDP_SYS) - 1);
  NT_UDP_SYS* sys = reinterpret_cast<NT_UDP_SYS*>(at);
  std::memset(sys, 0, sizeof *sys);
  // Set before the host lookup, so that ntUdpEnd can release the block if the lookup fails.
  pUdpSys = sys;
  sys->iUdp = -1;
  sys->countInUse = 0;
  sys->MibGetDurationInit = sys->MibGetDuration = -1;
  sys->MibPrintFlag = 34;
  sys->pMibNow = ee::addr(&sys->Mib[0]);
  sys->pMibBefore = ee::addr(&sys->Mib[1]);
  sys->IpEdgePrintFlag = 0;
  // The cleared value 0 would pass the Socket >= 0 tests as a real descriptor.
  for (NT_UDP& u : sys->Udp) u.Socket = -1;

  char name[64] = {};
  // Passing 63 for a zeroed 64-byte buffer leaves the last byte as terminator.
  if (ntIPgethostname(name, 63) != 0) std::strcpy(name, "localhost");
  hostent* h = ntIPgethostbyname(name);
  if (!h) {
    NTUDP_ERR("Error in ntUdpInit\n");
    ntUdpEnd();
    return 0;
  }
  sys->UdpSysSockAddr = sockaddr_in{};
  sys->UdpSysSockAddr.sin_family = 2;
  sys->UdpSysSockAddr.sin_port = 0;
  std::memcpy(&sys->UdpSysSockAddr.sin_addr, h->h_addr_list[0], 4);
  sys->sentry_fw = sys->sentry_mid = sys->sentry_backs = sentry();
  return 1;
}

int ntUdpEnd() {
  if (!pUdpSys) return 0;
  NTUDP_ERR("ntUdpEnd(), trying to close all\n");
  // ntUdpClose does nothing once pUdpSys is null, so the sockets are closed before the pointer is
  // cleared. A free record only produces its warning.
  for (NT_UDP& u : pUdpSys->Udp) ntUdpClose(&u);
  pUdpSys = nullptr;
  releaseBlock();
  NTUDP_ERR("ntUdpEnd(), all end\n");
  return 1;
}

NT_UDP* ntUdpCreate(u16* pMyPort) {
  NT_UDP* u = nullptr;
  // Captures u by reference: before a record is chosen it is null and nothing is closed;
  // afterwards the half-opened record is closed again.
  auto fail = [&u]() -> NT_UDP* {
    NTUDP_ERR("udpCreate() ERR\n");
    if (u) {
      NTUDP_ERR(" Try to close (wether success or fail) one...\n");
      ntUdpClose(u);
    }
    return nullptr;
  };
  if (!pUdpSys) return fail();
  int index = -1;
  for (int i = 0; i < kNtUdpSockets; ++i) {
    if (pUdpSys->Udp[i].Use == 0) {
      index = i;
      break;
    }
  }
  if (index < 0) {
    NTUDP_ERR("NO ROOM FOR new UDP socket!!!\n");
    return fail();
  }
  u = &pUdpSys->Udp[index];
  std::memset(u, 0, sizeof *u);
  const u16 port = static_cast<u16>(kvInetGetSafeUdpPort(0) & 0xFFFF);
  // A provisional answer, replaced at the end by the port kvGetSockName reports. After a later
  // failure the caller's variable still holds this one.
  if (pMyPort) *pMyPort = htons(port);

  kvInternetAddress addr{1, 0, {}};
  const int sock = kvCreateDatagramSocket(port, &addr);
  u->Socket = sock;
  // Marked open and counted before the result is tested, because ntUdpClose accepts only a record
  // with Use 2 and takes one off countInUse. The failure path therefore leaves the count balanced
  // even when sock is negative.
  u->Use = 2;
  pUdpSys->countInUse += 1;
  if (sock < 0) {
    NTUDP_ERR("cannot get socket for port=%d\n", port);
    return fail();
  }
  const int r = kvGetSockName(sock, &addr);
  if (r < 0) {
    NTUDP_ERR("kvGetSockName() = %d, failed\n", r);
    return fail();
  }
  u->UdpSockAddr = toSockAddr(addr);

  u->RecvKicked = u->SendKicked = 0;
  u->RecvWaitLimit = u->SendWaitLimit = kNtUdpWaitLimit;
  u->RecvProcTime = u->RecvCounter = u->RecvCounterTotal = u->RecvCounterBufferFull = u->RecvCounterZeroPacket = 0;
  u->SendProcTime = u->SendCounter = u->SendCounterTotal = u->SendCounterBufferFull = u->SendCounterZeroPacket = 0;
  u->RecvAddr_before = u->RecvAddr_last = u->SendAddr_before = u->SendAddr_last = sockaddr_in{};
  u->sentry_fw = u->sentry_mid_fw = u->sentry_mid_backs = u->sentry_backs = sentry();
  UdpCueInit(&u->UdpCueSend);
  UdpCueInit(&u->UdpCueRecv);

  pUdpSys->iUdp = index;
  if (pMyPort) *pMyPort = htons(addr.Port);
  NTUDP_ERR("ntUdpCreate( MyPort=%d )\n", addr.Port);
  return u;
}

// The return value does not tell whether a socket was closed: a record that is foreign or not open
// gets a warning and still returns 1.
int ntUdpClose(NT_UDP* pUdp) {
  if (!pUdpSys) return 0;
  if (ownRecord(pUdp) && pUdp->Use == 2) {
    NTUDP_ERR("ntUdpClose(), closing\n");
    pUdp->Use = 3;
    if (pUdp->Socket >= 0) {
      const int socket = pUdp->Socket;
      const int r = kvCloseDatagramSocket(socket);
      if (r < 0) NTUDP_ERR("kvCloseDatagramSocket( %d ) = %d, fail.\n", socket, r);
    }
    // This also empties both rings, so datagrams still queued are lost and slot pointers handed
    // out earlier no longer hold their data. A failed platform close does not stop the record from
    // being freed.
    std::memset(pUdp, 0, sizeof *pUdp);
    pUdp->Use = 0;
    pUdp->Socket = -1;
    pUdpSys->countInUse -= 1;
    NTUDP_ERR("ntUdpClose(), closed\n");
  } else {
    NTUDP_ERR("ntUdpClose(),warning. attempt to close that NOT using one.\n");
  }
  return 1;
}

// ---- The rings -------------------------------------------------------------------------

NT_UDP_PACKET* ntUdpRecvGet(NT_UDP* pUdp) {
  if (!pUdp) return nullptr;
  NT_UDP_CUE& c = pUdp->UdpCueRecv;
  if (ringEmpty(c)) return nullptr;
  return &c.UdpPacket[c.ReadPacketNo % kNtUdpCueSlots];
}

// Advances the read index, which hands the slot back for a later receive. The caller must be done
// with the pointer from ntUdpRecvGet by then.
int ntUdpRecvLose(NT_UDP* pUdp) {
  if (!pUdp) return 0;
  NT_UDP_CUE& c = pUdp->UdpCueRecv;
  if (ringEmpty(c)) {
    NTUDP_ERR(" ntUdpRecvLose(), too many LOSE packet??\n");
    return 0;
  }
  c.ReadPacketNo = ringNext(c.ReadPacketNo);
  return 1;
}

// The write index does not move here, so a second call without ntUdpSendLose returns the same
// slot. The caller fills in Size, YouSockAddr and Buf before committing.
NT_UDP_PACKET* ntUdpSendGet(NT_UDP* pUdp) {
  if (!pUdp) return nullptr;
  NT_UDP_CUE& c = pUdp->UdpCueSend;
  if (ringFull(c)) {
    pUdp->SendCounterBufferFull += 1;
    NTUDP_ERR(" ntUdpSendGet(), SendBufferFull\n");
    return nullptr;
  }
  return &c.UdpPacket[c.WritePacketNo % kNtUdpCueSlots];
}

int ntUdpSendLose(NT_UDP* pUdp) {
  if (!pUdp) return 0;
  NT_UDP_CUE& c = pUdp->UdpCueSend;
  // Stepping a full ring would make it look empty: with ReadPacketNo 0 and WritePacketNo 7 the
  // next index is 0, and all seven waiting datagrams would vanish.
  if (ringFull(c)) {
    NTUDP_ERR(" ntUdpSendLose(), too many LOSE packet??\n");
    NTUDP_ERR(" prob SendBufferFull!!\n");
    return 0;
  }
  c.WritePacketNo = ringNext(c.WritePacketNo);
  return 1;
}

// ---- Receive ---------------------------------------------------------------------------

int ntUdpRecv_CheckDMAresult(NT_UDP* pUdp) {
  kvInternetAddress addr{1, 0, {}};
  int len = 0;
  const int r = kvDatagramSocketRecvAsyncDmaCheck(pUdp->Socket, &addr, &len);
  // Zero means the transfer is still under way, so RecvKicked stays set and the slot still belongs
  // to the platform.
  if (r == 0) return -1;
  // Cleared for every finished transfer, including one that is dropped or reports an error, so
  // ntUdpRecvThread can start the next in the same frame.
  pUdp->RecvKicked = 0;
  if (pUdp->RecvWaitLimit < kNtUdpWaitLimit)
    wng_print(" [UDP recvDMA] waited %d times.\n", kNtUdpWaitLimit - pUdp->RecvWaitLimit);
  pUdp->RecvWaitLimit = kNtUdpWaitLimit;
  if (len > kNtUdpRecvMax) return 0;  // dropped; the slot takes the next one
  if (len >= 1) {
    NT_UDP_CUE& c = pUdp->UdpCueRecv;
    // The slot whose buffer ntUdpRecv_TryKickDMA handed over: the write index of this ring moves
    // only below, after a datagram is stored, so it has not changed since the kick.
    NT_UDP_PACKET& slot = c.UdpPacket[c.WritePacketNo % kNtUdpCueSlots];
    slot.Size = len;
    slot.YouSockAddr = toSockAddr(addr);
    pUdp->RecvCounter += 1;
    pUdp->RecvCounterTotal += 1;
    pUdp->RecvCounterZeroPacket = 0;
    // Moved last, once Size and sender are filled in; from here on ntUdpRecvGet can return the
    // slot.
    c.WritePacketNo = ringNext(c.WritePacketNo);
    return 1;
  }
  if (len == 0) return 0;
  NTUDP_ERR("%d = kvDatagramSocketRecvAsyncDmaCheck(%d, %08x, %08x)\n", r, pUdp->Socket, placeOf(&addr),
            placeOf(&len));
  NTUDP_ERR("(UDP recv) ~DmaCheck(), result=%d\n", len);
  return len;
}

// Starts a transfer into the slot at the write index, which readers cannot see yet. With a full
// ring that index has no slot to spare, so nothing starts until the consumer frees one.
int ntUdpRecv_TryKickDMA(NT_UDP* pUdp) {
  NT_UDP_CUE& c = pUdp->UdpCueRecv;
  if (ringFull(c)) {
    pUdp->RecvCounterBufferFull += 1;
    NTUDP_ERR("(UDP recv) R.Rx=%d Wx=%d, Full %d time(s)\n", c.ReadPacketNo, c.WritePacketNo,
              pUdp->RecvCounterBufferFull);
    return -1;
  }
  u8* buf = c.UdpPacket[c.WritePacketNo % kNtUdpCueSlots].Buf;
  FlushCache(0);  // the data cache over the buffer goes before the transfer writes it
  const int r = kvDatagramSocketRecvAsyncDma(pUdp->Socket, buf, kNtUdpBufSize);
  // On any other result RecvKicked stays 0, and the next frame tries again with the same slot.
  if (r == 1) {
    pUdp->RecvKicked = 1;
    pUdp->RecvWaitLimit = kNtUdpWaitLimit;
    return 1;
  }
  if (r == 0) {
    wng_print("(UDP recv) %d = kv~RecvAsyncDma()\n", r);
    return 0;
  }
  NTUDP_ERR(" %d = kv~RecvAsyncDma(%d, %08x, %d)\n", r, pUdp->Socket, placeOf(buf), kNtUdpBufSize);
  return r;
}

// Collects a finished transfer, then starts the next, so a datagram is picked up one call after
// its kick at the earliest and RecvCounter is 0 or 1.
int ntUdpRecvThread(NT_UDP* pUdp) {
  if (!pUdp || pUdp->Use != 2 || pUdp->Socket < 0) return 0;
  const u32 t = QeReadT0();
  pUdp->RecvCounter = 0;
  if (pUdp->RecvKicked && ntUdpRecv_CheckDMAresult(pUdp) == -1) {
    // Only the report is paced by this count: after 30 polls without a result it is printed and
    // the count restarts, while the transfer itself stays pending.
    if (--pUdp->RecvWaitLimit <= 0) {
      NTUDP_ERR(" [UDP recvDMA] waiting!!! (pUdp->Socket : %d)\n", pUdp->Socket);
      pUdp->RecvWaitLimit = kNtUdpWaitLimit;
    }
  }
  // Tests the flag again instead of using an else, so a transfer that has just completed is
  // followed by a new one without losing a frame.
  if (!pUdp->RecvKicked) ntUdpRecv_TryKickDMA(pUdp);
  pUdp->RecvProcTime = ticksSince(t);
  if (pUdp->RecvProcTime >= kRecvSlowTicks) wng_print(" (UDP recv) recvT:%3d\n", pUdp->RecvProcTime);
  return 0;
}

// ---- Send ------------------------------------------------------------------------------

int ntUdpSendThread(NT_UDP* pUdp) {
  // Mirrors the receive step: first the running transfer is polled, then the oldest committed slot
  // is started if none is running.
  if (!pUdp || pUdp->Use != 2 || pUdp->Socket < 0) return 0;
  const u32 t = QeReadT0();
  pUdp->SendCounter = 0;
  NT_UDP_CUE& c = pUdp->UdpCueSend;
  if (pUdp->SendKicked) {
    const int r = kvDatagramSocketSendAsyncDmaCheck(pUdp->Socket);
    // Zero means still sending. Any other result ends the transfer and frees its slot.
    if (r == 0) {
      if (--pUdp->SendWaitLimit <= 0) {
        NTUDP_ERR(" [UDP sendDMA] waiting!!! (last kicked size= %d)\n",
                  c.UdpPacket[c.ReadPacketNo % kNtUdpCueSlots].Size);
        pUdp->SendWaitLimit = kNtUdpWaitLimit;
      }
    } else {
      pUdp->SendKicked = 0;
      if (pUdp->SendWaitLimit < kNtUdpWaitLimit)
        wng_print(" [UDP sendDMA] waited %d times\n", kNtUdpWaitLimit - pUdp->SendWaitLimit);
      pUdp->SendWaitLimit = kNtUdpWaitLimit;
      pUdp->SendCounter += 1;
      pUdp->SendCounterTotal += 1;
      c.ReadPacketNo = ringNext(c.ReadPacketNo);  // freed only once its send has completed
    }
  }
  if (!pUdp->SendKicked) {
    if (ringEmpty(c)) {
      // Counts idle steps in a row; a successful kick sets it back to 0.
      if (++pUdp->SendCounterZeroPacket >= kNtUdpIdleReport) {
        NTUDP_ERR(" (send, no packet %d times)\n", kNtUdpIdleReport);
        pUdp->SendCounterZeroPacket = 0;
      }
    } else {
      NT_UDP_PACKET& slot = c.UdpPacket[c.ReadPacketNo % kNtUdpCueSlots];
      kvInternetAddress addr = toPlatform(slot.YouSockAddr);
      if (slot.Size <= 0 || slot.Size > kNtUdpBufSize) {
        // A size no datagram can have: reported and dropped, so the slots behind it go on.
        NTUDP_ERR(" [UDP send] pCueSend->UdpPacket[ %d ].Size = %d, illigal?\n", c.ReadPacketNo, slot.Size);
        // Dropping the slot uses up this step, so the datagram behind it is tried on the next
        // call.
        c.ReadPacketNo = ringNext(c.ReadPacketNo);
      } else {
        FlushCache(0);  // the payload reaches memory before the transfer reads it
        const int r = kvDatagramSocketSendAsyncDma(pUdp->Socket, &addr, slot.Buf, slot.Size);
        // Only a result equal to the full size counts as started. Otherwise SendKicked stays 0 and
        // the read index does not move, so the same datagram is tried again next frame and order
        // is kept.
        if (r == slot.Size) {
          pUdp->SendKicked = 1;
          pUdp->SendWaitLimit = kNtUdpWaitLimit;
          pUdp->SendCounterZeroPacket = 0;
        } else {
          NTUDP_ERR("%d = kvDatagramSocketSendAsyncDma(%d, %08x, %08x, %d)\n", r, pUdp->Socket, placeOf(&addr),
                    placeOf(slot.Buf), slot.Size);
        }
      }
    }
  }
  pUdp->SendProcTime = ticksSince(t);
  if (pUdp->SendProcTime >= kSendSlowTicks) wng_print(" (UDP send) sendT:%3d\n", pUdp->SendProcTime);
  return 0;
}

// ---- The frame -------------------------------------------------------------------------

int ntUdpProc() {
  if (!pUdpSys) return 0;
  const u32 t0 = QeReadT0();
  s32 recvT = 0, sendT = 0;
  int recvC = 0, sendC = 0;
  // The counters add up over the sockets, while recvT and sendT keep the times of the last open
  // one.
  for (NT_UDP& u : pUdpSys->Udp) {
    if (u.Use == 0) continue;
    u32 t = QeReadT0();
    ntUdpRecvThread(&u);
    recvT = ticksSince(t);
    recvC += u.RecvCounter;
    t = QeReadT0();
    ntUdpSendThread(&u);
    sendT = ticksSince(t);
    sendC += u.SendCounter;
  }
  // Despite its name, this is the time spent in this whole pass, in timer 0 ticks.
  pUdpSys->UdpIdleTime = ticksSince(t0);
  // A socket completes at most one datagram per direction in a frame, so a count of 2 means that
  // both sockets did.
  if (pUdpSys->UdpIdleTime >= kIdleSlowTicks || recvC >= 2 || sendC >= 2)
    NTUDP_ERR("UdpIdleTime: %3d InUse=%1d recvT:%3d recvC:%2d sendT:%3d  sendC:%2d\n", pUdpSys->UdpIdleTime,
              pUdpSys->countInUse, recvT, recvC, sendT, sendC);
  return 1;
}

u32 ntUdpMyIP() { return pUdpSys ? pUdpSys->UdpSysSockAddr.sin_addr : 0; }

// Takes effect only on a running system, and the next ntUdpInit puts both values back to -1.
void ntUdpSetMIBduration(int duration) {
  if (!pUdpSys) return;
  pUdpSys->MibGetDurationInit = pUdpSys->MibGetDuration = duration;
}

// Likewise ignored before ntUdpInit, which resets the flag to 0.
void ntUdpSetIpEdgeFlag(int flag) {
  if (pUdpSys) pUdpSys->IpEdgePrintFlag = flag;
}
