// The zone connection's per-frame exchange: the time-out, the module step, one datagram out
// when the send interval has run out and one datagram in, the ping figure, the overlay's state
// characters, the traffic statistics and the overlay text.
#include <cstdio>
#include <cstring>

#include "main/net/engine_net/en_acv.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/game_cli/gc_zone_local.h"
#include "main/net/game_cli/gc_zone_records.h"
#include "main/net/sys_ps2/nt_game.h"
#include "main/net/sys_ps2/nt_ip.h"
#include "main/net/sys_ps2/nt_print.h"
#include "main/net/sys_ps2/nt_time.h"
#include "main/net/sys_ps2/nt_udp.h"
#include "main/text/msg_zur.h"

namespace {

constexpr u32 kBufSize = 10000;
constexpr u32 kDefaultTimeOut = 30000;
constexpr u32 kPacketCntMin = 16;
constexpr u32 kPacketCntMax = 60000;
// The scale is a character code times 100: 9700 / 100 is 'a' and 12200 / 100 is 'z'. A value
// moving one step per frame therefore needs about 100 frames to change the letter shown.
constexpr int kStateMin = 9700;
constexpr int kStateMax = 12200;

// The plain datagrams, built and decoded in place (one of each; the exchange is not re-entered).
u8 g_sendBuf[kBufSize];
// Handlers receive pointers into this buffer, so a record is valid only until the next datagram is
// decoded over it.
u8 g_recvBuf[kBufSize];

// The overlay's two state values.
int g_netstate = kStateMin;
int g_questate = kStateMin;

void fail(int line) {
  ErrNoSet(kGcZoneFile, static_cast<u32>(line));
  err_print("ERR_GOTO\n");
}

u32 absDiff(u32 a, u32 b) { return a > b ? a - b : b - a; }

// A configured value of 0 counts as unset and gives the default of 30000 ms.
u32 netWorkTimeOut() { return pGame && pGame->NetWorkTimeOut ? pGame->NetWorkTimeOut : kDefaultTimeOut; }
u32 packetCnt() { return pGcMainSys ? pGcMainSys->PacketCnt : 0; }

void countRecvErr(GC_ZONE* z, int kind) {
  if (kind < 0) kind = 0;
  if (kind > kGcZoneRecvErrKinds - 1) kind = kGcZoneRecvErrKinds - 1;
  ++z->RecvErrCountTbl[kind];
}

// RecvTime0 holds the receive time seen by an earlier call. When a new datagram has arrived, the
// figure is the time from that earlier receive to now: RecvTime0 5000 and a clock of 5185 give
// 185. With no new datagram it is refreshed once a second from the last receive, so it grows
// during silence.
void pingUpdate() {
  GC_ZONE& z = pZoneSys->ZoneTbl[0];
  if (pZoneSys->RecvTime0 != z.RecvTime) {
    z.PingTime = absDiff(ntTimeGet(), pZoneSys->RecvTime0);
    pZoneSys->RecvTime0 = z.RecvTime;
  } else if (z.RecvTime != 0 && ntTimeSync(6, 1000)) {
    z.PingTime = absDiff(ntTimeGet(), pZoneSys->RecvTime0);
  }
}

void overlayStates() {
  const GC_ZONE& z = pZoneSys->ZoneTbl[0];
  // The letter is taken before g_netstate is adjusted below, so it shows the value left by the
  // previous call. The 'A' stays only when the ping is 10000 ms or more.
  char net[3] = {static_cast<char>(g_netstate / 100), 'A', 0};
  if (z.PingTime / 100 >= 100) {
    if (g_netstate < kStateMax) ++g_netstate;
  } else {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%u", static_cast<unsigned>(z.PingTime / 100));
    // Only the leading digit fits the display: 250 ms gives "2", and 1234 ms gives 12 and so "1".
    net[1] = digits[0];
    // The letter climbs at 10000 ms or more and recovers only below 500 ms; in between it holds.
    if (z.PingTime < 500 && g_netstate > kStateMin) --g_netstate;
  }
  gcMainDivisionNetStateSet(net);
  const int freeNum = enQueFreeNum(&z.SendQueSys);
  // Fewer than 10 free queue entries raise the value, 16 or more lower it, and 10 to 15 leave it
  // alone, so it does not flicker around one threshold.
  if (freeNum < 10) ++g_questate;
  else if (freeNum >= 16) --g_questate;
  if (g_questate < kStateMin) g_questate = kStateMin;
  if (g_questate > kStateMax) g_questate = kStateMax;
  const char que[2] = {static_cast<char>(g_questate / 100), 0};
  gcMainDivisionSubStateSet(que);
}

void statistics() {
  if (!ntTimeSync(1, 3000) || !pGame) return;
  GC_ZONE& z = pZoneSys->ZoneTbl[0];
  // The totals cover a 3000 ms period, so dividing by 3 gives bytes per second. They are cleared
  // afterwards to start the next period.
  pGame->RecvSecSize = static_cast<u32>(Debug.CliRecvSize / 3);
  pGame->SendSecSize = static_cast<u32>(Debug.CliSendSize / 3);
  Debug.CliRecvSize = 0;
  Debug.CliSendSize = 0;
  // Recovery is twice as fast as decline: from 0, seventeen bad periods reach 100, while from 100,
  // nine good ones return to 0.
  pGame->CliNetParcent += z.PingTime >= 10000 ? 6 : -12;
  if (pGame->CliNetParcent < 0) pGame->CliNetParcent = 0;
  if (pGame->CliNetParcent > 100) pGame->CliNetParcent = 100;
}

// The send interval follows the server's acknowledgements.
void adaptSendTimer(GC_ZONE* z) {
  const u32 base = packetCnt();
  // MyCnt is the number of the next datagram, since SendProc advances it after sending, and
  // CheckCnt is the last one the server acknowledged. With MyCnt 41 and CheckCnt 40 the difference
  // is 1, meaning nothing is outstanding; 2 or more means the server lags behind.
  const int d = static_cast<int>(z->MyCnt) - static_cast<int>(z->CheckCnt);
  if (d < -1 || d >= 2) {
    const u32 cap = base > 0xFFFFFFFFu - 3000 ? 0xFFFFFFFFu : base + 3000;
    // Comparing with cap - 50 avoids overflow in the addition. The cap is at least 3000, so the
    // subtraction cannot wrap either.
    z->SendTimer = z->SendTimer > cap - 50 ? cap : z->SendTimer + 50;
    if (z->SendTimer > cap) z->SendTimer = cap;
    mojiPrint("slow SendTimer=%d PacketCnt=%d\n", static_cast<int>(z->SendTimer), static_cast<int>(base));
  } else if (z->SendTimer > base) {
    // The interval shrinks by a whole base each time and stops at the base: with base 200, a timer
    // of 900 goes 700, 500, 300, 200.
    z->SendTimer -= base;
    if (z->SendTimer < base) z->SendTimer = base;
  }
}

// Hands a new sub-packet to its handlers: table 2, then table 1 unless it is held back.
// Whether any handler ran.
bool dispatch(GC_ZONE* z, GP_GAME_PACKET_HEAD* head, GP_GAME* g) {
  // The ID comes from the datagram and indexes both tables, so it is bounded before either lookup.
  const unsigned id = g->ID();
  if (id >= GP_SERV_COMMAND_END) return false;
  bool ran = false;
  if (GC_ZONE_RECV_FUNC f = pZoneSys->pCommandRunTbl2[id]) {
    f(z, head, g);
    ran = true;
  }
  if (!pZoneSys) return ran;  // a handler ended the connection
  // Flg is read after the table 2 handler has run, so a flag that handler sets already counts
  // here. A sub-packet held back with no table 2 handler returns false.
  if (GC_ZONE_RECV_FUNC f = pZoneSys->pCommandRunTbl[id]; f && !gcZoneTable1Held(z->Flg)) {
    f(z, head, g);
    ran = true;
  }
  return ran;
}

// pZoneSys must be tested first: z points into its zone table and may not be read once the system
// is gone.
bool stillOpen(const GC_ZONE* z) { return pZoneSys && z->step != 0 && z->pUdp; }

// Names each request of the logged-in session that this datagram carries for the first time
// (a repeat keeps the counter of the datagram that first carried it).
void noteFirstSent(u16 myCnt, unsigned len) {
  // The loop condition guarantees a whole sub-packet head, so len - off cannot wrap below. A size
  // of 0 has to end the walk, as off would stop advancing.
  for (unsigned off = GP_GAME_PACKET_HEAD::kSize; off + GP_GAME::kHeadSize <= len;) {
    const GP_GAME* g = GP_GAME::at(g_sendBuf + off);
    const unsigned size = g->Size();
    if (size == 0 || size > len - off) break;
    if (g->SendCnt() == myCnt) {
      wng_print("send: command %u, %u bytes\n", static_cast<unsigned>(g->ID()), size);
    }
    off += size;
  }
}

}  // namespace

// Returns 0 when the datagram is refused whole, -1 when a handler ended the connection, and 1
// otherwise. A walk cut short by a malformed sub-packet still returns 1, so RecvProc adopts that
// datagram's counters.
int gcZoneRecvWalk(GC_ZONE* pZone, u8* buf, u32 len) {
  // A datagram shorter than its head carries no counters to trust.
  if (len < GP_GAME_PACKET_HEAD::kSize) {
    countRecvErr(pZone, kRecvErrMalformed);
    wng_print("gczone: datagram of %u bytes has no head\n", static_cast<unsigned>(len));
    return 0;
  }
  GP_GAME_PACKET_HEAD* head = GP_GAME_PACKET_HEAD::at(buf);
  const u16 cnt = head->MyCnt();
  // The 16-bit difference orders counters across the wrap. With YouCnt 100, a cnt of 100 gives 0
  // and 98 gives 2, both dropped as old; 101 gives 65535 and passes. YouCnt 65535 followed by 1
  // gives 65534 and also passes.
  if (pZone->step == 2 && static_cast<u16>(pZone->YouCnt - cnt) < 0x8000) {
    wng_print("old pZone->YouCnt=%d YouCnt=%d\n", static_cast<int>(pZone->YouCnt), static_cast<int>(cnt));
    countRecvErr(pZone, 2);
    return 0;
  }

  // Every sub-packet is compared with the counter as it stood before this datagram. RecvProc moves
  // YouCnt on only after the walk, otherwise new sub-packets would look like repeats.
  const u16 youBefore = pZone->YouCnt;
  for (u32 off = GP_GAME_PACKET_HEAD::kSize; off < len;) {
    if (len - off < GP_GAME::kHeadSize) {
      countRecvErr(pZone, kRecvErrMalformed);
      wng_print("gczone: %u bytes after the last sub-packet ignored\n", static_cast<unsigned>(len) - off);
      break;
    }
    GP_GAME* g = GP_GAME::at(buf + off);
    const u32 size = g->Size();
    if (size == 0) {
      wng_print("pProt=%x pProt->ID=%d pProt->Size2=%d  \x83`\x81[\x83g\x8ds\x88\xd7\x82\xf0\x8e\xf3\x82\xaf\x82\xbd"
                "\x81I\x81I\x81I\x81I\x81I\x81I\n",
                off, static_cast<int>(g->ID()), static_cast<int>(g->Size2()));
      countRecvErr(pZone, 3);
      break;
    }
    // A sub-packet longer than any record, that runs past its datagram, or that is shorter
    // than its command's record reaches no handler, and nothing after it is trusted.
    if (size > GP_GAME::kSizeMax || size > len - off) {
      countRecvErr(pZone, kRecvErrMalformed);
      wng_print("gczone: sub-packet ID=%d Size=%u runs past the datagram (%u bytes)\n", static_cast<int>(g->ID()),
                static_cast<unsigned>(size), len);
      break;
    }
    // Advancing before the checks lets the continue below step over a repeat.
    off += size;
    // Unacknowledged sub-packets come again in later datagrams. With youBefore 50, one stamped 49
    // was already handled and is skipped, while one stamped 51 gives 65535 and is dispatched.
    if (static_cast<u16>(youBefore - g->SendCnt()) < 0x8000) {
      countRecvErr(pZone, 4);
      continue;
    }
    // The minimum applies only to known commands. An unknown ID goes on to dispatch, which refuses
    // it, and the walk continues with the next sub-packet.
    if (g->ID() < GP_SERV_COMMAND_END && size < gpServCommandMinSize(g->ID())) {
      countRecvErr(pZone, kRecvErrMalformed);
      wng_print("gczone: sub-packet ID=%d Size=%u shorter than its record (%u)\n", static_cast<int>(g->ID()),
                static_cast<unsigned>(size), gpServCommandMinSize(g->ID()));
      break;
    }
    if (!dispatch(pZone, head, g)) countRecvErr(pZone, 5);
    // After a handler has closed the connection, neither pZone nor its counters may be touched, so
    // the rest of the datagram is abandoned.
    if (!stillOpen(pZone)) return -1;
  }

  return 1;
}

// Returns 0 when there is no zone system or the connection has timed out, and 1 otherwise,
// including when detached or when a handler ended the connection during this call.
char gcZoneProc() {
  if (!pZoneSys) return 0;
  if (gcZoneDetached()) return 1;
  gcMainDivisionProcSet("Z");
  const s32 second = static_cast<s32>(ntTimeGet() / 1000);
  if (Debug.CliSecTime != second) {
    Debug.CliSecTime0 = Debug.CliSecTime;
    Debug.CliSecTime = second;
    Debug.CliSendSecSize = 0;
    Debug.CliRecvSecSize = 0;
  }
  // The send decision is taken once, before the module step, using zone 0's current interval.
  const char SyncFlg = ntTimeSync(0, pZoneSys->ZoneTbl[0].SendTimer);
  for (u32 i = 0; pZoneSys && i < pZoneSys->ZoneNum && i < 1; ++i) {
    GC_ZONE* z = &pZoneSys->ZoneTbl[i];
    const u32 Time = ntTimeNowGet();
    if (z->step == 0) continue;
    pGlobalNowZone = z;
    if (z->RecvTime != 0) {
      const u32 timeOut = netWorkTimeOut();
      // The limit is twice the configured time-out, so the default allows 60 seconds: a RecvTime
      // of 100000 expires at 160000. The signed difference stays correct when the millisecond
      // clock wraps. A RecvTime of 0 means nothing has arrived yet, and no limit applies.
      if (static_cast<s32>(Time - (z->RecvTime + 2 * timeOut)) >= 0) {
        // The flag limits the report and the hook to the first expiry; later calls only log the
        // failure and return 0.
        if (!(z->Flg & GC_ZONE_FLG_T)) {
          ErrNoSet(kGcZoneFile, __LINE__);
          err_print("TIME OUT! --------\n RecvTime%u\n ZONE_TIME_OUT%u\n ntTimeGet%u\n LoopCounter%d\n",
                    static_cast<unsigned>(z->RecvTime), static_cast<unsigned>(timeOut),
                    static_cast<unsigned>(Time), static_cast<int>(pZoneSys->LoopCounter));
          gcZoneFlgOrSet(GC_ZONE_FLG_T);
          gcZoneGetHooks().VmErrDispose(kGcZoneTimeOutCode);
        }
        gcZoneFlgOrSet(GC_ZONE_FLG_T);
        fail(__LINE__);
        pGlobalNowZone = &pZoneSys->ZoneTbl[0];
        return 0;
      }
    }
    gcZoneSysProc(z);
    // The module step, the send and the receive can each end the connection, so the state is
    // tested again before every step.
    if (SyncFlg && stillOpen(z)) SendProc(z);
    if (stillOpen(z)) RecvProc(z);
  }
  if (!pZoneSys) return 1;  // a handler ended the connection
  pGlobalNowZone = &pZoneSys->ZoneTbl[0];
  pingUpdate();
  overlayStates();
  statistics();
  ++pZoneSys->LoopCounter;
  return 1;
}

// A reduced exchange without the time-out, module step, overlay states or statistics. It uses the
// same timer slot 0 as gcZoneProc, so both share one send interval.
char gcZoneOBLProc() {
  if (!pZoneSys) return 0;
  if (gcZoneDetached()) return 1;
  GC_ZONE* z = &pZoneSys->ZoneTbl[0];
  const char SyncFlg = ntTimeSync(0, z->SendTimer);
  ntTimeNowGet();
  pGlobalNowZone = z;
  if (SyncFlg && stillOpen(z)) SendProc(z);
  if (stillOpen(z)) RecvProc(z);
  if (!pZoneSys) return 1;
  pGlobalNowZone = &pZoneSys->ZoneTbl[0];
  pingUpdate();
  ++pZoneSys->LoopCounter;
  return 1;
}

bool SendProc(GC_ZONE* pZone) {
  if (!pZone || !pGcMainSys) return false;
  if (pZone->step == 2) adaptSendTimer(pZone);
  if (pZone->Flg & GC_ZONE_FLG_O) gcZoneFlgOrSet(GC_ZONE_FLG_E);
  // The slot is passed on only by ntUdpSendLose below. The failure paths return before that and
  // before MyCnt advances, so the next attempt uses the same number.
  NT_UDP_PACKET* slot = ntUdpSendGet(pZone->pUdp);
  if (!slot) {
    ErrNoSet(kGcZoneFile, __LINE__);
    err_print("gczone.c:SendProc(); Send\x83o\x83" "b\x83t\x83@\x82\xaa\x82\xa2\x82\xc1\x82\xcf\x82\xa2\x82\xc5\x82\xa0\x82\xc1\x82\xbd\x81" "B\n");
    fail(__LINE__);
    return false;
  }
  // ZonePort is kept in network byte order, as the ntohs calls where it is printed show, so it is
  // stored here unconverted.
  slot->YouSockAddr = sockaddr_in{2, pZone->ZonePort, pZone->ZoneIP, {}};
  const unsigned len = gpGamePacketSet(g_sendBuf, &pZone->SendQueSys, pZone->MyCnt, pZone->YouCnt, pZone->CheckCnt,
                                       &pGcMainSys->m_huffmanTable, pZone->NetHooks);
  // Staying at -1 sends a datagram too short for its head down the same failure path as a failed
  // enAcvSet.
  int size = -1;
  if (len >= GP_GAME_PACKET_HEAD::kSize) {
    GP_GAME_PACKET_HEAD* head = GP_GAME_PACKET_HEAD::at(g_sendBuf);
    if (pZone->step == 2) noteFirstSent(pZone->MyCnt, len);
    // Before step 2 the datagram goes out without Acv state and with flag 0. From step 2 it
    // carries flag 1 and both certificate words, which must be in the head before enAcvSet reads
    // the buffer.
    if (pZone->step < 2) {
      head->SetPacketFlag(0);
      size = enAcvSet(slot->Buf, EN_ACV_MAX_LEN, nullptr, g_sendBuf, len, &pGcMainSys->m_huffmanTable, pZone->NetHooks);
    } else {
      head->SetPacketFlag(1);
      head->SetMyCertificate(0, pZone->certificate[0]);
      head->SetMyCertificate(1, pZone->certificate[1]);
      size = enAcvSet(slot->Buf, EN_ACV_MAX_LEN, &pZone->Acv[1], g_sendBuf, len, &pGcMainSys->m_huffmanTable, pZone->NetHooks);
    }
  }
  if (size <= 0) {
    ErrNoSet(kGcZoneFile, __LINE__);
    err_print("\x88\xb3\x8fk\x83T\x83" "C\x83Y\x82\xaa\x91\xab\x82\xe7\x82\xc8\x82\xa9\x82\xc1\x82\xbd\x81I\n");
    fail(__LINE__);
    return false;
  }
  ++Debug.CliSendCounter;
  Debug.CliSendSize += size;
  Debug.CliSendSecSize += size;
  slot->Size = size;
  ntUdpSendLose(pZone->pUdp);
  ++pZone->MyCnt;
  // The counter skips 0 when it wraps: 65535 is followed by 1.
  if (pZone->MyCnt == 0) pZone->MyCnt = 1;
  ++Debug.CliCalcCounter;

  // Unreachable accounting: silent send time while datagrams go unanswered.
  if (pZone->acvcnt[0] == pZone->acvcnt[1]) {
    enAcvChange(&pZone->Acv[0]);
    ++pZone->acvcnt[0];
    pZone->LastNetSendTime = ntTimeNowGet();
    pZone->PacketResendCount = 0;
  } else {
    const u32 now = ntTimeNowGet();
    // The first five unanswered repeats are free; from the next one, the time since the previous
    // send is added to the silent total. An UpperNetworkMark of 0 disables the unreachable flag.
    if (pZone->PacketResendCount >= 5 && pZone->LastNetSendTime < now) {
      pZone->CurrentNetIoTime += now - pZone->LastNetSendTime;
      if (pZone->UpperNetworkMark != 0 && pZone->CurrentNetIoTime > pZone->UpperNetworkMark) pZone->IsNetworkUnreach = 1;
    }
    pZone->LastNetSendTime = now;
    ++pZone->PacketResendCount;
  }
  return true;
}

// Takes at most one datagram per call and returns 1 only if it was accepted. Every path that took
// one releases it with ntUdpRecvLose, except when a handler ended the connection, since the socket
// may be gone too.
char RecvProc(GC_ZONE* pZone) {
  if (!pZone || !pGcMainSys) return 0;
  NT_UDP* udp = pZone->pUdp;
  NT_UDP_PACKET* p = ntUdpRecvGet(udp);
  if (!p) return 0;

  // Only the zone server's datagrams count: anything else is dropped undecoded and keeps no
  // session alive.
  if (p->YouSockAddr.sin_addr != pZone->ZoneIP || p->YouSockAddr.sin_port != pZone->ZonePort) {
    countRecvErr(pZone, kRecvErrForeign);
    wng_print("gczone: datagram from %s:%d dropped (not the zone server)\n", IPToStr(p->YouSockAddr.sin_addr),
              static_cast<int>(ntohs(p->YouSockAddr.sin_port)));
    ntUdpRecvLose(udp);
    return 0;
  }

  const int len = (p->Size > 0) ? enAcvGet(g_recvBuf, kBufSize, &pZone->Acv[0], &pGcMainSys->m_huffmanTree, p->Buf,
                                           static_cast<unsigned>(p->Size), pZone->NetHooks)
                                : -1;
  if (len <= 0) {
    countRecvErr(pZone, len == 0 ? 0 : 1);
    fail(__LINE__);
    ntUdpRecvLose(udp);
    return 0;
  }
  ++Debug.CliRecvCounter;
  Debug.CliRecvSize += p->Size;
  Debug.CliRecvSecSize += p->Size;

  // The draw runs from 1 to 100, so a setting of 30 drops 30 values in 100. The dropped datagram
  // has already been counted as traffic, but its counters are not adopted, as with a real loss.
  if (Debug.PakcetLostPercent != 0 && Debug.PakcetLostPercent >= static_cast<u32>(enRnd(pZone->NetHooks) % 100 + 1)) {
    wng_print("debug RecvPacketLost\n");
    ntUdpRecvLose(udp);
    return 0;
  }

  const int walked = gcZoneRecvWalk(pZone, g_recvBuf, static_cast<u32>(len));
  if (walked == 0) {
    ntUdpRecvLose(udp);
    return 0;
  }
  if (walked < 0) return 1;  // a handler ended the connection

  const GP_GAME_PACKET_HEAD* head = GP_GAME_PACKET_HEAD::at(g_recvBuf);
  const u16 cnt = head->MyCnt();
  const u16 ack = head->YouCnt();
  pZone->YouCnt = cnt;
  pZone->CheckCnt = ack;
  // The sending state changes once per accepted datagram, so SendProc uses the new one from its
  // next send.
  enAcvChange(&pZone->Acv[1]);
  ++pZone->acvcnt[1];
  if (cnt % 30 == 0) gcZoneTimeSet(pZone, head->ntTime(), head->GameTime());

  ntUdpRecvLose(udp);
  // Only an accepted datagram gets this far, so refused or undecodable ones do not hold off the
  // time-out.
  pZone->RecvTime = ntTimeNowGet();
  if (pZone->PacketResendCount < 5 && pZone->LastNetRecvTime < pZone->RecvTime) {
    const u32 gap = pZone->RecvTime - pZone->LastNetRecvTime;
    // A prompt answer pays back silent time by the gap since the last receive, stopping at 0: a
    // total of 900 and a gap of 200 leave 700. The flag clears at the lower mark and rises above
    // the upper one, so it holds in between.
    pZone->CurrentNetIoTime = gap < pZone->CurrentNetIoTime ? pZone->CurrentNetIoTime - gap : 0;
    if (pZone->CurrentNetIoTime <= pZone->LowerNetworkMark) pZone->IsNetworkUnreach = 0;
  }
  pZone->PacketResendCount = 0;
  pZone->LastNetRecvTime = pZone->RecvTime;
  return 1;
}

char RecvPacketControl(GC_ZONE* pZone, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  u32 v = GP_SERV_PACKETCONTROL::at(pRecv)->PacketCnt();
  // An interval outside 16 ms to 60 s would stall or flood the connection.
  if (v < kPacketCntMin || v > kPacketCntMax) {
    const u32 asked = v;
    v = v < kPacketCntMin ? kPacketCntMin : kPacketCntMax;
    wng_print("gczone: PacketCnt %u taken as %u\n", static_cast<unsigned>(asked), static_cast<unsigned>(v));
  }
  // PacketCnt becomes the floor that adaptSendTimer returns to, and setting SendTimer as well
  // makes the new interval apply at once.
  if (pGcMainSys) pGcMainSys->PacketCnt = v;
  pZone->SendTimer = v;
  return 1;
}

char gcZoneTimeSet(GC_ZONE* pZone, u32 ntTime, u32 GameTime) {
  // Half the ping stands for the one-way trip: with a ping of 400, 200 is added to the server's
  // time.
  ntTimeSetAbsorb(GameTime, ntTime + pZone->PingTime / 2);
  return 1;
}

// The text lives in a static buffer that the next call overwrites. With no zone, or with printing
// turned off, it is an empty string and never null.
char* gcZonePingTime(const char* pMes) {
  static char text[512];
  text[0] = '\0';
  const GC_ZONE* z = pZoneSys ? pGlobalNowZone : nullptr;
  if (!z || z->PingNoPrintFlg) return text;
  int n = 0;
  auto append = [&](const char* format, auto... args) {
    if (n < 0 || n >= static_cast<int>(sizeof text)) return;
    // snprintf returns the length it wanted, not what it wrote, so n is clamped below. At n 500 a
    // 40-character piece is cut to 11 and n becomes 511, leaving later pieces room only for the
    // terminator.
    const int w = std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n), format, args...);
    if (w > 0) n += w;
    if (n >= static_cast<int>(sizeof text)) n = static_cast<int>(sizeof text) - 1;
  };
  if (pMes) append("Ver[%s](%3.0f %3.0f %3.0f)\n", pMes, z->vPos[0], z->vPos[1], z->vPos[2]);
  if (pGcMainSys) {
    const u32 t = ntGameTimeGet();
    // The extra zero byte ends the string even if the source field is filled completely.
    char division[sizeof pGcMainSys->sNetWorkDivision + 1] = {};
    std::memcpy(division, pGcMainSys->sNetWorkDivision, sizeof pGcMainSys->sNetWorkDivision);
    // The game time is split as seconds: 90061 prints as day 1, 01:01:01.
    append("net[%s]%d/%02u:%02u:%02u %dY%dM%dD(%d)%2dh\n %s:%d snd%d rcv%d\n", division, static_cast<int>(t / 86400),
           static_cast<unsigned>((t / 3600) % 24), static_cast<unsigned>((t / 60) % 60), static_cast<unsigned>(t % 60),
           static_cast<int>(ntGameYearGet(t)), static_cast<int>(ntGameMonthGet(t)), static_cast<int>(ntGameDayGet(t)),
           static_cast<int>(ntGameDayWeekGet(t)), static_cast<int>(ntGameHourGet(t)), IPToStr(z->ZoneIP),
           static_cast<int>(ntohs(z->ZonePort)), static_cast<int>(z->MyCnt), static_cast<int>(z->YouCnt));
    append(" %s[%u/%u/%u/%u] btl%u[%u]\n", z->IsNetworkUnreach ? "NG" : "OK", static_cast<unsigned>(z->CurrentNetIoTime),
           static_cast<unsigned>(z->PacketResendCount), static_cast<unsigned>(z->UpperNetworkMark),
           static_cast<unsigned>(z->LowerNetworkMark), static_cast<unsigned>(z->BtlPktRecvNum),
           static_cast<unsigned>(z->BtlPktErrNum));
  } else if (const u32 ip = ntUdpMyIP()) {
    append("net...MyIP[%s]\n", IPToStr(ip));
  } else {
    append("net...no init..\n");
  }
  return text;
}
