// The base of the platform online library, which the mail library shares: sockets, the
// resolver and the interface over the IP stack modules; MD5, SHA-1 and big numbers over the
// console's crypto library; and the library's small string helpers. It stands below both the
// mail library and the online library; what it needs of the platform connection above it (the
// connection's socket, the UDP port the sign-in gave, the default allocator of the big numbers)
// the online library hands down (docs/platform-online.md).
//
// Every request follows the platform's asynchronous pair: a start call returns at once, its
// Check companion, polled once a frame, gives a negative code, 0 while it runs, or a positive
// result. The library never calls the host; it reaches the network through SIF and the IP stack.
#pragma once

#include <cstddef>

#include "console/ee/types.h"

// ---------------------------------------------------------------------------------------
// Records

// The library's socket address: Port and the IPv4 address (Addr bytes 0-3, a host-order u32)
// are host-order numbers.
struct kvInternetAddress {
  s16 Type;  // 1: IPv4
  u16 Port;
  u8 Addr[16];
};
static_assert(sizeof(kvInternetAddress) == 20);

// Interface statistics: blocks of 32 bytes (data link, IP, TCP, UDP, PPP, Ethernet, DHCP),
// then 8 reserved words (docs/iop.md).
struct kvInetInterfaceInfo {
  u32 DataLink[8];
  u32 Ip[8];
  u32 Tcp[8];
  u32 Udp[8];
  u32 Ppp[8];
  u32 Ethernet[8];
  u32 Dhcp[8];
  u32 Reserved[8];
};
static_assert(sizeof(kvInetInterfaceInfo) == 256);

// Multiple-precision numbers: little-endian 32-bit words.
struct kvMPINumber {
  u32 BitLength;    // bits of the value
  u32 ByteCapacity;
  u32 BitCapacity;
  u32* pValue;
};

struct kvMd5Context {
  u8 State[128];
};
struct kvSHA1Context {
  u8 State[128];
};

using kvOblAllocFunc = void* (*)(std::size_t);
using kvOblFreeFunc = void (*)(void*);
using kvOblReallocFunc = void* (*)(void*, std::size_t);

// ---------------------------------------------------------------------------------------
// Sockets, the resolver and the interface

int kvInitSocketAPI(int interfaceType);  // 0 PPP, 1 Ethernet
int kvCreateSocket(unsigned short port, const void* address);
int kvCreateSocketCheck(int socket);
int kvCreateDatagramSocket(u16 port, kvInternetAddress* address);
int kvCloseSocket(int socket);
int kvCloseDatagramSocket(int socket);
int kvSocketSend(int socket, const void* buffer, int size);
int kvSocketRecv(int socket, void* buffer, int size);
int kvSocketSendAsyncDma(int socket, const void* data, int length);
int kvSocketSendAsyncDmaCheck(int socket, int* count);
int kvSocketRecvAsyncDma(int socket, void* buffer, int length);
int kvSocketRecvAsyncDmaCheck(int socket, int* count);
int kvDatagramSocketSendAsyncDma(int socket, kvInternetAddress* to, const void* buffer, int size);
int kvDatagramSocketSendAsyncDmaCheck(int socket);
int kvDatagramSocketRecvAsyncDma(int socket, void* buffer, int size);
int kvDatagramSocketRecvAsyncDmaCheck(int socket, kvInternetAddress* from, int* length);
int kvGetSockName(int socket, kvInternetAddress* address);
int kvSocketControl(int socket, int request, void* record);
int kvGetSocketStat2(int socket, void* record);  // 76 bytes
int kvGetHostByName(const char* name);
int kvGetHostByNameCheck(int ticket, void* address);
int kvInitDnsResolver(const char* domain, const kvInternetAddress* primary, const kvInternetAddress* secondary);
void kvInternetAddressToStr(const kvInternetAddress* address, char* text);  // 40 bytes
int kvInetGetSafeUdpPort(int);
int kvInetGetInterfaceInfo(kvInetInterfaceInfo* info);

int kvEthernetIfConfig(kvInternetAddress* address, kvInternetAddress* mask, kvInternetAddress* broadcast);
int kvGetIfConfig(kvInternetAddress* address, kvInternetAddress* mask, kvInternetAddress* broadcast);
int kvAddRoutingTable(int destination, kvInternetAddress* gateway);
int kvDhcpInit();
int kvDhcpRequest();
int kvDhcpRequestCheck(kvInternetAddress* address, kvInternetAddress* mask, kvInternetAddress* broadcast,
                       kvInternetAddress* gateway, kvInternetAddress* primary, kvInternetAddress* secondary,
                       char* domain);
int kvDhcpUnInit();
int kvStartDialup(int pulse, const char* dialUp, const char* authId, const char* authPassword);
int kvGetDialupState();
int kvDisconnectDial();

// The console's own address record of the platform connection: 20 bytes, the port at offset 2,
// the IPv4 address at offset 4.
void __kvOblGetMyIpAddr(void* record);

// ---------------------------------------------------------------------------------------
// What the platform connection hands down (ours)

namespace kvinet {
// The platform connection's socket while it is on line, else -1 (`__kvOblGetMyIpAddr`).
void setPlatformSocket(int socket);
// The UDP port the sign-in gave (`kvInetGetSafeUdpPort`); 0 for the platform's default, 54,090.
void setSafeUdpPort(int port);
// The allocator of the big numbers until `kvMPISetAllocator` names another.
void setDefaultAllocator(kvOblAllocFunc allocate, kvOblFreeFunc release, kvOblReallocFunc reallocate);
// Forgets every binding and setting (tests; consoles come and go).
void reset();
}  // namespace kvinet

// ---------------------------------------------------------------------------------------
// Digests and big numbers

void kvMd5Init(kvMd5Context* context);
void kvMd5Update(kvMd5Context* context, const void* data, int length);
void kvMd5Final(u8* digest, kvMd5Context* context);  // 16 bytes
void kvSHA1Init(kvSHA1Context* context);
void kvSHA1Update(kvSHA1Context* context, const void* data, int length);
void kvSHA1Final(u8* digest, kvSHA1Context* context);  // 20 bytes

int kvMPIMakeNumber(kvMPINumber* number, int bits);
int kvMPISetNumber(kvMPINumber* number, const u32* words, int count);
int kvMPIDestoryNumber(kvMPINumber* number);
int kvMPIZeroClear(kvMPINumber* number);
int kvMPICopy(kvMPINumber* destination, const kvMPINumber* source);
int kvMPIMult(kvMPINumber* a, const kvMPINumber* b);
int kvMPIDiv(const kvMPINumber* a, const kvMPINumber* m, kvMPINumber* quotient, kvMPINumber* remainder);
int kvMPIIsBigger(const kvMPINumber* a, const kvMPINumber* b);
int kvMPIExtendedEucleidesAlg(const kvMPINumber* a, const kvMPINumber* m, kvMPINumber* inverse);
int kvMPIlimitedmontgomeryexp(const kvMPINumber* base, const kvMPINumber* exponent, const kvMPINumber* modulus,
                              kvMPINumber* result);
void kvMPISetAllocator(kvOblAllocFunc allocate, kvOblFreeFunc release, kvOblReallocFunc reallocate);

// ---------------------------------------------------------------------------------------
// String helpers

// The library's bounded formatter: %c %d %s %x %X and %%, with an optional one-digit width
// and '0' fill; a null %s prints nothing. Always terminates within `size` (nothing at all for a
// size below 1); returns the characters written.
int kvSprintf(char* buffer, int size, const char* format, ...);
int kvStrLength(const char* text);
char* kvStrNCopy(char* destination, const char* source, int n);
void kvByteZero(void* p, int n);
void kvMemCopy(void* destination, const void* source, int n);
