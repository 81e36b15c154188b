// The UDP transport: up to two datagram sockets over the platform online library, each with a
// send ring and a receive ring of eight 1,536-byte slots. The zone connection fills a send
// slot and commits it, and takes the oldest received slot and frees it; once a frame
// ntUdpProc moves at most one datagram per direction per socket between the rings and the
// platform's asynchronous DMA transfers.
//
// The system record lies in EE main memory (a work-heap block taken by ntUdpInit and given
// back by ntUdpEnd) because the slots' buffers are the platform's DMA areas. Addresses and
// ports in the sockaddr_in fields are in network byte order.
#pragma once

#include <cstddef>

#include "console/ee/types.h"
#include "main/net/sys_ps2/nt_ip.h"
#include "main/platform/online/online.h"

inline constexpr int kNtUdpBufSize = 1408;    // a slot's payload
inline constexpr int kNtUdpRecvMax = 1400;    // the longest datagram stored
inline constexpr int kNtUdpCueSlots = 8;      // a ring holds at most seven datagrams
inline constexpr int kNtUdpSockets = 2;
inline constexpr int kNtUdpWaitLimit = 30;    // polls between two waiting reports
inline constexpr int kNtUdpIdleReport = 150;  // idle send steps between two reports

struct alignas(64) NT_UDP_PACKET {
  u32 sentry_fw;
  s32 Size;                 // payload bytes in Buf
  sockaddr_in YouSockAddr;  // send ring: the destination; receive ring: the sender
  u32 sentry_mid;
  alignas(64) u8 Buf[kNtUdpBufSize];  // the DMA area of the platform's transfers
  u32 sentry_backs;
};
static_assert(sizeof(NT_UDP_PACKET) == 1536);
static_assert(offsetof(NT_UDP_PACKET, Size) == 4 && offsetof(NT_UDP_PACKET, YouSockAddr) == 8 &&
              offsetof(NT_UDP_PACKET, sentry_mid) == 24 && offsetof(NT_UDP_PACKET, Buf) == 64 &&
              offsetof(NT_UDP_PACKET, sentry_backs) == 1472);

struct alignas(64) NT_UDP_CUE {
  u32 sentry_fw;
  u8 ReadPacketNo;
  u8 WritePacketNo;
  u32 sentry_mid;
  NT_UDP_PACKET UdpPacket[kNtUdpCueSlots];
  u32 sentry_backs;
};
static_assert(sizeof(NT_UDP_CUE) == 12416);
static_assert(offsetof(NT_UDP_CUE, ReadPacketNo) == 4 && offsetof(NT_UDP_CUE, WritePacketNo) == 5 &&
              offsetof(NT_UDP_CUE, sentry_mid) == 8 && offsetof(NT_UDP_CUE, UdpPacket) == 64 &&
              offsetof(NT_UDP_CUE, sentry_backs) == 12352);

struct alignas(64) NT_UDP {
  u32 sentry_fw;
  s32 Socket;  // the platform's descriptor; -1 when none
  u8 Use;      // 0 free, 2 open, 3 closing
  sockaddr_in UdpSockAddr;
  s32 RecvKicked;
  s32 RecvWaitLimit;
  s32 RecvProcTime;
  s32 RecvCounter;
  s32 RecvCounterTotal;
  s32 RecvCounterBufferFull;
  s32 RecvCounterZeroPacket;
  sockaddr_in RecvAddr_before;
  sockaddr_in RecvAddr_last;
  s32 SendKicked;
  s32 SendWaitLimit;
  s32 SendProcTime;
  s32 SendCounter;
  s32 SendCounterTotal;
  s32 SendCounterBufferFull;
  s32 SendCounterZeroPacket;
  sockaddr_in SendAddr_before;
  sockaddr_in SendAddr_last;
  u32 sentry_mid_fw;
  NT_UDP_CUE UdpCueSend;
  u32 sentry_mid_backs;
  NT_UDP_CUE UdpCueRecv;
  u32 sentry_backs;
};
static_assert(sizeof(NT_UDP) == 25152);
static_assert(offsetof(NT_UDP, Socket) == 4 && offsetof(NT_UDP, Use) == 8 && offsetof(NT_UDP, UdpSockAddr) == 12 &&
              offsetof(NT_UDP, RecvKicked) == 28 && offsetof(NT_UDP, RecvAddr_before) == 56 &&
              offsetof(NT_UDP, SendKicked) == 88 && offsetof(NT_UDP, SendAddr_last) == 132 &&
              offsetof(NT_UDP, sentry_mid_fw) == 148 && offsetof(NT_UDP, UdpCueSend) == 192 &&
              offsetof(NT_UDP, sentry_mid_backs) == 12608 && offsetof(NT_UDP, UdpCueRecv) == 12672 &&
              offsetof(NT_UDP, sentry_backs) == 25088);

struct alignas(64) NT_UDP_SYS {
  u32 sentry_fw;
  s32 iUdp;  // the socket created last; -1 when none
  s32 countInUse;
  s32 UdpIdleTime;
  sockaddr_in UdpSysSockAddr;  // the own address: family 2, port 0
  s32 MibGetDurationInit;
  s32 MibGetDuration;
  u32 MibPrintFlag;
  kvInetInterfaceInfo MibPeak;
  u32 pMibNow;     // EE addresses of Mib[0] and Mib[1]
  u32 pMibBefore;
  kvInetInterfaceInfo Mib[2];
  s32 IpEdgePrintFlag;
  u32 sentry_mid;
  NT_UDP Udp[kNtUdpSockets];
  u32 sentry_backs;
};
static_assert(sizeof(NT_UDP_SYS) == 51200);
static_assert(offsetof(NT_UDP_SYS, UdpSysSockAddr) == 16 && offsetof(NT_UDP_SYS, MibPeak) == 44 &&
              offsetof(NT_UDP_SYS, pMibNow) == 300 && offsetof(NT_UDP_SYS, Mib) == 308 &&
              offsetof(NT_UDP_SYS, IpEdgePrintFlag) == 820 && offsetof(NT_UDP_SYS, Udp) == 832 &&
              offsetof(NT_UDP_SYS, sentry_backs) == 51136);

extern NT_UDP_SYS* pUdpSys;  // null while the system is not initialised

// 1 ready (the own address found in the hosts table), 0 failed; ends a running system first.
int ntUdpInit();
// Closes both sockets and forgets the system: 1, or 0 when not initialised.
int ntUdpEnd();
// Opens a socket on the platform's game port; the local port (network order) goes to
// *pMyPort. Null when both records are in use or the platform refuses.
NT_UDP* ntUdpCreate(u16* pMyPort);
// Closes and clears one socket: 1, or 0 when not initialised.
int ntUdpClose(NT_UDP* pUdp);
// One frame of both sockets: 1, or 0 when not initialised.
int ntUdpProc();
// The oldest received datagram, left in place until ntUdpRecvLose; null when none.
NT_UDP_PACKET* ntUdpRecvGet(NT_UDP* pUdp);
int ntUdpRecvLose(NT_UDP* pUdp);
// The next free send slot (null when the ring is full); ntUdpSendLose commits it.
NT_UDP_PACKET* ntUdpSendGet(NT_UDP* pUdp);
int ntUdpSendLose(NT_UDP* pUdp);
// The own IPv4 address, network order; 0 while the system is not initialised.
u32 ntUdpMyIP();
void ntUdpSetMIBduration(int duration);
void ntUdpSetIpEdgeFlag(int flag);

// The steps.
void UdpCueInit(NT_UDP_CUE* cue);
int ntUdpRecvThread(NT_UDP* pUdp);
int ntUdpRecv_CheckDMAresult(NT_UDP* pUdp);
int ntUdpRecv_TryKickDMA(NT_UDP* pUdp);
int ntUdpSendThread(NT_UDP* pUdp);
