// Sockets, the resolver and the interface: the client of the IP stack's two servers (records
// in docs/iop.md). Calls wait for their answer under the socket lock; DMA sends stage the
// caller's bytes in the library's buffer and move them to the channel's IOP buffer by SIF DMA.
#include <cstring>
#include <vector>

#include "console/bytes/bytes.h"
#include "console/ee/ee.h"
#include "console/sif/sif.h"
#include "main/platform/inet/inet.h"
#include "main/platform/inet/inet_internal.h"
#include "main/platform/sys/sys.h"

namespace {

// Turns library functions into remote calls to two servers on the I/O processor, one for sockets
// and names, one for the interface. A function checks its arguments, then call() takes the socket
// lock and rawCall() binds if needed, fills a fixed send buffer and copies the reply out. DMA
// sends hold the lock themselves across stage() and rawCall(), because the buffers and the cached
// DMA base are shared. kvinet::reset() returns this state to its beginning.
constexpr u32 kSocketServer = 0x4D00;
constexpr u32 kInterfaceServer = 0x4D01;
// Requests and replies start with 16 words of 4 bytes; the payload follows at offset 64.
constexpr u32 kHead = 64;
constexpr int kChannels = 12;
// Size of one channel's slot, 10368 bytes, a multiple of 16 so that a rounded-up transfer stays
// within it.
constexpr u32 kDmaSize = 0x2880;
// Rounded up to 16 this is 10352 bytes, which still fits a channel's slot.
constexpr int kDatagramMax = 10351;
// With the 64-byte head this makes 10304 bytes, below the 10496 of a socket buffer.
constexpr int kChunk = 10240;

// The library's buffers in the program image (EE main memory: they travel by SIF).
constexpr u32 kArea = 0x00380000u;
// The areas follow one another without gaps; the staging slots end at kArea + 0x24000. A change of
// one size moves all that come after it.
constexpr u32 kSockSend = kArea;               // 0x2900
constexpr u32 kSockRecv = kArea + 0x2900;      // 0x2900
constexpr u32 kIfSend = kArea + 0x5200;        // 0x400
constexpr u32 kIfRecv = kArea + 0x5600;        // 0x400
constexpr u32 kStaging = kArea + 0x5A00;       // 12 x 0x2880
constexpr u32 kSockBufSize = 0x2900;
constexpr u32 kIfBufSize = 0x400;

enum : u32 {
  kIpBuffers = 0, kIpTcpCreate = 1, kIpTcpCreateCheck = 2, kIpUdpCreate = 3, kIpClose = 4, kIpSend = 5,
  kIpRecv = 6, kIpSendDma = 7, kIpSendDmaCheck = 8, kIpRecvDma = 9, kIpRecvDmaCheck = 10,
  kIpUdpSendDma = 11, kIpUdpSendDmaCheck = 12, kIpUdpRecvDma = 13, kIpUdpRecvDmaCheck = 14,
  kIpSockName = 15, kIpControl = 16, kIpStat = 17, kIpResolve = 18, kIpResolveCheck = 19,
  kIpResolverInit = 20,
};
// These numbers overlap those of the socket server, so a function number means something only
// together with the `sockets` flag given to call() or rawCall().
enum : u32 {
  kIfSocketApi = 1, kIfEtherConfig = 2, kIfGetConfig = 3, kIfAddRoute = 4, kIfDhcpInit = 5,
  kIfDhcpRequest = 6, kIfDhcpCheck = 7, kIfDhcpUnInit = 8, kIfDialStart = 9, kIfDialState = 10,
  kIfDialDisconnect = 11, kIfInfo = 12,
};

constexpr int kErrDown = -35;
constexpr int kErrSize = -2054;
constexpr int kErrArgument = -2056;
constexpr int kErrDatagramSize = -2058;
constexpr int kErrDescriptor = -2070;

sceSifClientData g_sockets{}, g_iface{};
// Zero means not known yet; dmaBase() then asks the server.
u32 g_dmaBase = 0;
kvLockObject_t g_socketLock{};
int g_platformSocket = -1;
int g_safeUdpPort = 0;

// One RPC to the socket (true) or interface (false) server: the result word, the reply's words
// r1..r15 in `words`, its payload in `payload` (up to `want` bytes).
struct Reply {
  s32 result = 0;
  u32 words[16] = {};
  std::vector<u8> payload;
};

// Holds the lock for a scope. call() takes it itself, so code that already holds it uses rawCall()
// instead.
struct SocketLock {
  SocketLock() {
    // Initialised on first use, which also covers the cleared lock that reset() leaves.
    if (!g_socketLock.initialised) kvInitLockObject(&g_socketLock);
    kvLockObject(&g_socketLock);
  }
  ~SocketLock() { kvUnLockObject(&g_socketLock); }
};

// Binds a client to its server, again after a reboot of the I/O processor; false while the
// module is not loaded.
bool bound(sceSifClientData& c, u32 server) {
  // A non-zero server field marks a live binding; rawCall() clears the record to force a new bind.
  if (c.server) return true;
  c = sceSifClientData{};
  if (sceSifBindRpc(&c, server, 0) < 0 || !c.server) return false;
  return true;
}

// The caller must hold the socket lock, as the send and receive buffers are shared by all calls to
// the same server. Returns 0 once a reply is in, with the server's own result in reply->result; a
// negative return means there is no reply.
int rawCall(bool sockets, u32 function, std::initializer_list<u32> args, const void* payload, std::size_t size,
            std::size_t want, Reply* reply) {
  sceSifClientData& c = sockets ? g_sockets : g_iface;
  const u32 sendAt = sockets ? kSockSend : kIfSend;
  const u32 recvAt = sockets ? kSockRecv : kIfRecv;
  const u32 cap = sockets ? kSockBufSize : kIfBufSize;
  // Leaves 10432 payload bytes for the socket server and 960 for the interface server, in either
  // direction.
  if (size > cap - kHead || want > cap - kHead) return kErrArgument;
  u8* send = ee::ptr<u8>(sendAt, cap);
  u8* recv = ee::ptr<u8>(recvAt, cap);
  // The second attempt is for a binding that proved stale: the first clears it, the next binds
  // anew. Other errors end the call at once.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!bound(c, sockets ? kSocketServer : kInterfaceServer)) return kErrDown;
    // Argument words that the caller does not give are sent as 0. The head has room for 16 of
    // them.
    std::memset(send, 0, kHead);
    int i = 0;
    for (u32 a : args) le::store32(send + 4 * i++, a);
    if (size) std::memcpy(send + kHead, payload, size);
    // Clears what the last reply left, so that bytes the server does not write read as 0.
    std::memset(recv, 0, kHead + want);
    int r = sceSifCallRpc(&c, function, 0, send, static_cast<int>(kHead + size), recv,
                          static_cast<int>(kHead + want), nullptr, nullptr);
    if (r == console::sif::kErrStale || r == console::sif::kErrUnbound) {
      c = sceSifClientData{};  // the I/O processor was rebooted: bind again
      // The channel buffers' address came from the I/O processor before its reboot and has to be
      // asked for again.
      if (sockets) g_dmaBase = 0;
      continue;
    }
    if (r < 0) return kErrDown;
    reply->result = static_cast<s32>(le::load32(recv));
    for (int w = 1; w < 16; ++w) reply->words[w] = le::load32(recv + 4 * w);
    // The payload is copied out because the next call reuses the receive buffer; the caller can
    // read it after the lock is gone.
    reply->payload.assign(recv + kHead, recv + kHead + want);
    return 0;
  }
  return kErrDown;
}

// A call under the socket lock: negative when it could not be made (the stack is not loaded:
// -35), else the server's result.
int call(bool sockets, u32 function, std::initializer_list<u32> args, const void* payload = nullptr,
         std::size_t size = 0, std::size_t want = 0, Reply* out = nullptr) {
  Reply local;
  Reply* r = out ? out : &local;
  SocketLock lock;
  int e = rawCall(sockets, function, args, payload, size, want, r);
  // Transport errors and the server's negative results share one return value, so callers cannot
  // always tell them apart.
  return e < 0 ? e : r->result;
}

// Fills a 20-byte wire field; a null address goes out as zeros.
void writeAddress(u8* p, const kvInternetAddress* a) {
  std::memset(p, 0, 20);
  if (a) std::memcpy(p, a, sizeof *a);
}

// A null target is skipped, which lets callers leave out results they do not need.
void readAddress(const u8* p, kvInternetAddress* a) {
  if (a) std::memcpy(a, p, sizeof *a);
}

// A socket number also selects the staging slot, so only 0 to 11 may pass.
bool socketNumber(int s) { return s >= 0 && s < kChannels; }

// The channel buffers' IOP address, asked for once after each bind.
u32 dmaBase() {
  if (g_dmaBase) return g_dmaBase;
  Reply r;
  // Uses rawCall() because stage() runs with the lock already held. A failure is not cached: the
  // next send asks again.
  if (rawCall(true, kIpBuffers, {}, nullptr, 0, 0, &r) < 0) return 0;
  g_dmaBase = r.words[1];
  return g_dmaBase;
}

// Stages bytes and moves them into the channel's IOP buffer; false when the DMA is refused.
bool stage(int s, const void* data, std::size_t n) {
  // The caller holds the lock and has checked that s is a valid channel and that n is at most
  // kDmaSize; neither is checked here.
  u32 base = dmaBase();
  if (!base) return false;
  // The slot has the same offset on both sides: channel 2 lies 0x5100 bytes after the start of the
  // staging area and of the IOP buffers.
  u32 at = kStaging + static_cast<u32>(s) * kDmaSize;
  std::memcpy(ee::ptr<u8>(at, kDmaSize), data, n);
  // The transfer length is rounded up to 16 bytes: 100 becomes 112. The server learns the true
  // length from the request that follows.
  sceSifDmaData t{at, base + static_cast<u32>(s) * kDmaSize, static_cast<u32>((n + 15) & ~15u), 0};
  u32 id = sceSifSetDma(&t, 1);
  if (!id) return false;
  // Waits until the transfer is over (a negative status), so that the server is not told of bytes
  // still on their way.
  while (sceSifDmaStat(id) >= 0) {
  }
  return true;
}

}  // namespace

namespace kvinet {

void setPlatformSocket(int socket) { g_platformSocket = socket; }
void setSafeUdpPort(int port) { g_safeUdpPort = port; }

// Sends nothing to the servers: sockets still open there are merely forgotten. The lock must not
// be held, since its record is cleared too.
void reset() {
  g_sockets = sceSifClientData{};
  g_iface = sceSifClientData{};
  g_dmaBase = 0;
  g_socketLock = kvLockObject_t{};
  g_platformSocket = -1;
  g_safeUdpPort = 0;
  resetDigests();
}

}  // namespace kvinet

// ---- sockets --------------------------------------------------------------------------------

int kvInitSocketAPI(int interfaceType) { return call(false, kIfSocketApi, {static_cast<u32>(interfaceType)}); }

int kvCreateSocket(unsigned short port, const void* address) {
  if (!address) return kErrArgument;
  u8 a[20];
  // Reads exactly 20 bytes, so the address must be a full kvInternetAddress-sized record.
  std::memcpy(a, address, 20);
  return call(true, kIpTcpCreate, {0, port}, a, 20);
}

int kvCreateSocketCheck(int socket) {
  if (!socketNumber(socket)) return kErrDescriptor;
  return call(true, kIpTcpCreateCheck, {static_cast<u32>(socket)});
}

int kvCreateDatagramSocket(u16 port, kvInternetAddress*) {
  // The platform's default port stands for the one the sign-in gave: after setSafeUdpPort(6000) a
  // request for 54090 opens 6000. Other ports pass unchanged.
  if (port == 54090) port = static_cast<u16>(kvInetGetSafeUdpPort(0));
  return call(true, kIpUdpCreate, {port});
}

int kvCloseSocket(int socket) {
  if (!socketNumber(socket)) return kErrDescriptor;
  // The second word tells the server the kind of socket: 0 here, 1 for a datagram socket.
  return call(true, kIpClose, {static_cast<u32>(socket), 0});
}

int kvCloseDatagramSocket(int socket) {
  if (!socketNumber(socket)) return kErrDescriptor;
  return call(true, kIpClose, {static_cast<u32>(socket), 1});
}

int kvSocketSend(int socket, const void* buffer, int size) {
  if (size <= 0) return kErrSize;
  if (!buffer) return kErrArgument;
  if (!socketNumber(socket)) return kErrDescriptor;
  // Sends at most 10240 bytes at a time: of 20000 the caller must send the rest again, going by
  // the returned count.
  int n = size > kChunk ? kChunk : size;
  int sent = call(true, kIpSend, {static_cast<u32>(socket), static_cast<u32>(n)}, buffer, static_cast<std::size_t>(n));
  // More than it was given is no answer the stack can make: the caller's count of what is left
  // would run past its record.
  return sent > n ? kErrDown : sent;
}

int kvSocketRecv(int socket, void* buffer, int size) {
  if (size <= 0) return kErrSize;
  if (!buffer) return kErrArgument;
  if (!socketNumber(socket)) return kErrDescriptor;
  int n = size > kChunk ? kChunk : size;
  Reply r;
  int got = call(true, kIpRecv, {static_cast<u32>(socket), static_cast<u32>(n)}, nullptr, 0,
                 static_cast<std::size_t>(n), &r);
  // More than asked for never reached the caller's buffer: a reply that says so is refused
  // rather than taken as bytes the caller would read past its buffer.
  if (got > n) return kErrDown;
  if (got > 0) std::memcpy(buffer, r.payload.data(), static_cast<std::size_t>(got));
  return got;
}

int kvSocketSendAsyncDma(int socket, const void* data, int length) {
  if (length < 1) return kErrSize;
  if (!data) return kErrArgument;
  if (!socketNumber(socket)) return kErrDescriptor;
  // Longer data is cut to one slot of 10368 bytes without an error; the count from the check call
  // tells what was sent.
  std::size_t n = static_cast<std::size_t>(length) > kDmaSize ? kDmaSize : static_cast<std::size_t>(length);
  // Held from staging to request, so that no other call comes between the two steps.
  SocketLock lock;
  if (!stage(socket, data, n)) return kErrDown;
  Reply r;
  int e = rawCall(true, kIpSendDma, {static_cast<u32>(socket), static_cast<u32>(n)}, nullptr, 0, 0, &r);
  return e < 0 ? e : r.result;
}

int kvSocketSendAsyncDmaCheck(int socket, int* count) {
  Reply r;
  int res = call(true, kIpSendDmaCheck, {static_cast<u32>(socket)}, nullptr, 0, 0, &r);
  // The count is written only when the server reports 1; for 0 or an error the caller's value
  // stays.
  if (res == 1 && count) *count = static_cast<s32>(r.words[1]);
  return res;
}

int kvSocketRecvAsyncDma(int socket, void* buffer, int length) {
  if (length < 1) return kErrSize;
  if (!socketNumber(socket)) return kErrDescriptor;
  u32 at = ee::addr(buffer);
  // Only the address goes to the server, which fills the buffer later. It must therefore lie
  // wholly in EE main memory and stay in place until the check call reports the end.
  if (!buffer || at == ee::kBadAddress || !ee::resolve(at, static_cast<std::size_t>(length))) return kErrArgument;
  return call(true, kIpRecvDma, {static_cast<u32>(socket), at, static_cast<u32>(length)});
}

int kvSocketRecvAsyncDmaCheck(int socket, int* count) {
  Reply r;
  int res = call(true, kIpRecvDmaCheck, {static_cast<u32>(socket)}, nullptr, 0, 0, &r);
  if (res == 1 && count) *count = static_cast<s32>(r.words[1]);
  return res;
}

int kvDatagramSocketSendAsyncDma(int socket, kvInternetAddress* to, const void* buffer, int size) {
  // A datagram cannot be sent in parts, so a size of 10352 is refused, not cut short as in the
  // stream send.
  if (size < 1 || size > kDatagramMax) return kErrDatagramSize;
  if (!to || !buffer) return kErrArgument;
  if (!socketNumber(socket)) return kErrDescriptor;
  SocketLock lock;
  if (!stage(socket, buffer, static_cast<std::size_t>(size))) return kErrDown;
  // The data travels by DMA, the destination as the request's 20-byte payload.
  u8 a[20];
  writeAddress(a, to);
  Reply r;
  int e = rawCall(true, kIpUdpSendDma, {static_cast<u32>(socket), static_cast<u32>(size)}, a, 20, 0, &r);
  return e < 0 ? e : r.result;
}

int kvDatagramSocketSendAsyncDmaCheck(int socket) {
  return call(true, kIpUdpSendDmaCheck, {static_cast<u32>(socket)});
}

int kvDatagramSocketRecvAsyncDma(int socket, void* buffer, int size) {
  if (size < 1 || size > kDatagramMax) return kErrDatagramSize;
  if (!socketNumber(socket)) return kErrDescriptor;
  u32 at = ee::addr(buffer);
  if (!buffer || at == ee::kBadAddress || !ee::resolve(at, static_cast<std::size_t>(size))) return kErrArgument;
  return call(true, kIpUdpRecvDma, {static_cast<u32>(socket), at, static_cast<u32>(size)});
}

int kvDatagramSocketRecvAsyncDmaCheck(int socket, kvInternetAddress* from, int* length) {
  if (!socketNumber(socket)) return 1;  // nothing to wait for; the length stays as it was
  Reply r;
  int res = call(true, kIpUdpRecvDmaCheck, {static_cast<u32>(socket)}, nullptr, 0, 20, &r);
  if (res != 1) return res;
  // Word 2 tells whether a datagram came: 1 gives its length in word 1 and the sender in the
  // payload.
  if (r.words[2] == 1) {
    if (length) *length = static_cast<s32>(r.words[1]);
    readAddress(r.payload.data(), from);
  } else if (r.words[2] == 0 && length) {
    *length = 0;  // no receive was outstanding
  }
  return 1;
}

int kvGetSockName(int socket, kvInternetAddress* address) {
  if (!socketNumber(socket)) return kErrDescriptor;
  Reply r;
  int res = call(true, kIpSockName, {static_cast<u32>(socket)}, nullptr, 0, 20, &r);
  if (res == 0) readAddress(r.payload.data(), address);
  return res;
}

int kvSocketControl(int socket, int request, void* record) {
  if (!record) return kErrArgument;
  if (!socketNumber(socket)) return kErrDescriptor;
  Reply r;
  // The record is read as 8 bytes whatever the request, so it must be at least that long.
  int res = call(true, kIpControl, {static_cast<u32>(socket), static_cast<u32>(request)}, record, 8, 8, &r);
  // Only request 1 copies an answer back; after others the record keeps the caller's bytes.
  if (res == 0 && request == 1) std::memcpy(record, r.payload.data(), 8);
  return res;
}

int kvGetSocketStat2(int socket, void* record) {
  if (!record) return kErrArgument;
  if (!socketNumber(socket)) return kErrDescriptor;
  Reply r;
  int res = call(true, kIpStat, {static_cast<u32>(socket)}, nullptr, 0, 76, &r);
  if (res == 0) std::memcpy(record, r.payload.data(), 76);
  return res;
}

// ---- the resolver ----------------------------------------------------------------------------

int kvGetHostByName(const char* name) {
  if (!name) return kErrArgument;
  // Looking at 257 bytes is enough to see that a name is too long. Up to 255 characters pass and
  // are sent with their terminator.
  std::size_t len = strnlen(name, 257);
  if (len > 255) return kErrSize;
  return call(true, kIpResolve, {}, name, len + 1);
}

int kvGetHostByNameCheck(int ticket, void* address) {
  if (!address) return kErrArgument;
  Reply r;
  int res = call(true, kIpResolveCheck, {static_cast<u32>(ticket)}, nullptr, 0, 20, &r);
  if (res == 1) {
    // The kind and the IPv4 address; the caller's port field stays as it was.
    u8* a = static_cast<u8*>(address);
    // Six bytes are written in all; the address bytes from offset 8 on are not touched.
    std::memcpy(a, r.payload.data(), 2);
    std::memcpy(a + 4, r.payload.data() + 4, 4);
  }
  return res;
}

int kvInitDnsResolver(const char* domain, const kvInternetAddress* primary, const kvInternetAddress* secondary) {
  // 296 bytes: the domain in the first 256, then two 20-byte addresses. The domain is cut to 255
  // characters, and the zero fill ends it.
  u8 p[256 + 40] = {};
  if (domain) std::memcpy(p, domain, strnlen(domain, 255));
  writeAddress(p + 256, primary);
  writeAddress(p + 276, secondary);
  return call(true, kIpResolverInit, {}, p, sizeof p);
}

void kvInternetAddressToStr(const kvInternetAddress* address, char* text) {
  if (!text) return;
  // The address is loaded as a little-endian word, so Addr[3] is printed first and Addr[0] last. A
  // null address prints as four zeros.
  u32 ip = address ? le::load32(address->Addr) : 0;
  kvSprintf(text, 40, "%d.%d.%d.%d", static_cast<int>(ip >> 24), static_cast<int>((ip >> 16) & 255),
            static_cast<int>((ip >> 8) & 255), static_cast<int>(ip & 255));
}

int kvInetGetSafeUdpPort(int) { return g_safeUdpPort ? g_safeUdpPort : 54090; }

int kvInetGetInterfaceInfo(kvInetInterfaceInfo* info) {
  if (!info) return kErrArgument;
  Reply r;
  int res = call(false, kIfInfo, {}, nullptr, 0, 256, &r);
  if (res == 0) std::memcpy(info, r.payload.data(), 256);
  return res;
}

// ---- the interface ---------------------------------------------------------------------------

int kvEthernetIfConfig(kvInternetAddress* address, kvInternetAddress* mask, kvInternetAddress* broadcast) {
  if (!address || !mask || !broadcast) return kErrArgument;
  // Three 20-byte records in the order the server replies with in kvGetIfConfig.
  u8 p[60];
  writeAddress(p, address);
  writeAddress(p + 20, mask);
  writeAddress(p + 40, broadcast);
  return call(false, kIfEtherConfig, {}, p, sizeof p);
}

int kvGetIfConfig(kvInternetAddress* address, kvInternetAddress* mask, kvInternetAddress* broadcast) {
  Reply r;
  int res = call(false, kIfGetConfig, {}, nullptr, 0, 60, &r);
  // The outputs are written only on success, and null ones are skipped.
  if (res == 0) {
    readAddress(r.payload.data(), address);
    readAddress(r.payload.data() + 20, mask);
    readAddress(r.payload.data() + 40, broadcast);
  }
  return res;
}

int kvAddRoutingTable(int destination, kvInternetAddress* gateway) {
  if (!gateway) return kErrArgument;
  u8 p[20];
  writeAddress(p, gateway);
  return call(false, kIfAddRoute, {static_cast<u32>(destination)}, p, 20);
}

int kvDhcpInit() { return call(false, kIfDhcpInit, {}); }
int kvDhcpRequest() { return call(false, kIfDhcpRequest, {}); }
int kvDhcpUnInit() { return call(false, kIfDhcpUnInit, {}); }

int kvDhcpRequestCheck(kvInternetAddress* address, kvInternetAddress* mask, kvInternetAddress* broadcast,
                       kvInternetAddress* gateway, kvInternetAddress* primary, kvInternetAddress* secondary,
                       char* domain) {
  Reply r;
  // The reply holds six 20-byte addresses, then the domain from offset 120: 376 bytes, within the
  // interface buffer's 960.
  int res = call(false, kIfDhcpCheck, {}, nullptr, 0, 6 * 20 + 256, &r);
  if (res <= 0) return res;
  kvInternetAddress* outs[6] = {address, mask, broadcast, gateway, primary, secondary};
  // The positive result is a bit mask of what the reply holds, and bit 1 covers the first three
  // addresses together. A result of 7 fills all but the secondary resolver and the domain, which
  // keep the caller's values.
  const int bits[6] = {1, 1, 1, 2, 4, 8};
  for (int i = 0; i < 6; ++i)
    if (res & bits[i]) readAddress(r.payload.data() + 20 * i, outs[i]);
  if ((res & 16) && domain) {
    // The caller's domain buffer must have 256 bytes: 255 are copied whatever the name's length,
    // and the last one is set to end the text.
    std::memcpy(domain, r.payload.data() + 120, 255);
    domain[255] = 0;
  }
  return res;
}

int kvStartDialup(int pulse, const char* dialUp, const char* authId, const char* authPassword) {
  // Three fields of 64 bytes; cutting the texts at 63 keeps a zero at the end of each.
  u8 p[192] = {};
  if (dialUp) std::memcpy(p, dialUp, strnlen(dialUp, 63));
  if (authId) std::memcpy(p + 64, authId, strnlen(authId, 63));
  if (authPassword) std::memcpy(p + 128, authPassword, strnlen(authPassword, 63));
  int r = call(false, kIfDialStart, {static_cast<u32>(pulse)}, p, sizeof p);
  kvByteZero(p, sizeof p);  // the account's password does not stay behind
  // rawCall() left a second copy in the send buffer, and a later call clears only the 64-byte
  // head, not the payload.
  kvByteZero(ee::ptr<u8>(kIfSend, kIfBufSize), kIfBufSize);
  return r;
}

int kvGetDialupState() { return call(false, kIfDialState, {}); }
int kvDisconnectDial() { return call(false, kIfDialDisconnect, {}); }

void __kvOblGetMyIpAddr(void* record) {
  if (!record) return;
  u8* out = static_cast<u8*>(record);
  // Cleared first, so a record of zeros means there is no platform socket or its name could not be
  // read.
  std::memset(out, 0, 20);
  const int s = g_platformSocket;
  kvInternetAddress a{};
  if (s >= 0 && kvGetSockName(s, &a) == 0) std::memcpy(out, &a, sizeof a);
}
