// The IP stack modules: "SCE000.ERX" serves sockets and the resolver (server 0x4D00),
// "SCE001.ERX" the interface, routes, DHCP and dial-up (server 0x4D01). Twelve channels carry
// TCP and UDP over host non-blocking sockets; data moves between the channels and EE buffers
// by SIF DMA. DHCP and dial-up are scripted. In stepped mode the stack can run in lockstep with
// a peer host (docs/network.md). The RPC records are ours (docs/iop.md).
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "console/ee/types.h"
#include "console/iop/iop.h"

namespace console::iop {

inline constexpr const char* kIpSocketModulePath = "cdrom0:\\MODULES\\SCE000.ERX";
inline constexpr const char* kIpInterfaceModulePath = "cdrom0:\\MODULES\\SCE001.ERX";
inline constexpr u32 kIpSocketServer = 0x4D00;
inline constexpr u32 kIpInterfaceServer = 0x4D01;

// ---- the RPC records (both directions) --------------------------------------------------
// A request is 16 little-endian words (a0..a15) and a payload from byte 64; a reply is a
// signed result word, 15 words (r1..r15) and a payload from byte 64.
inline constexpr u32 kIpHeadSize = 64;
inline constexpr int kIpChannels = 12;
inline constexpr int kIpResolverTickets = 4;
inline constexpr u32 kIpDmaBufferSize = 0x2880;  // a channel's IOP buffer: 10,368 bytes
inline constexpr int kIpDatagramMax = 10351;     // the largest datagram receive
inline constexpr int kIpStreamChunk = 10240;     // the most one plain TCP call moves
inline constexpr u32 kIpAddressSize = 20;        // kvInternetAddress: i16 type, u16 port, 16 bytes
inline constexpr u32 kIpSocketStatSize = 76;
inline constexpr u32 kIpInterfaceInfoSize = 256;
inline constexpr u32 kIpNameSize = 256;          // resolver names and DHCP's domain, with the zero

enum IpSocketFunction : u32 {
  kIpBuffers = 0,           // r1 IOP address of channel 0's DMA buffer, r2 stride, r3 channels
  kIpTcpCreate = 1,         // payload: destination address -> descriptor
  kIpTcpCreateCheck = 2,    // a0 socket
  kIpUdpCreate = 3,         // a0 console port; payload: local address (may be zero)
  kIpClose = 4,             // a0 socket, a1 1 for a datagram socket
  kIpSend = 5,              // a0 socket, a1 size; payload: the bytes -> bytes taken
  kIpRecv = 6,              // a0 socket, a1 size -> count; payload: the bytes
  kIpSendDma = 7,           // a0 socket, a1 size: the bytes are in the channel's DMA buffer
  kIpSendDmaCheck = 8,      // -> result, r1 bytes sent
  kIpRecvDma = 9,           // a0 socket, a1 EE address, a2 size
  kIpRecvDmaCheck = 10,     // -> result, r1 bytes received
  kIpUdpSendDma = 11,       // a0 socket, a1 size; payload: destination; bytes in the DMA buffer
  kIpUdpSendDmaCheck = 12,
  kIpUdpRecvDma = 13,       // a0 socket, a1 EE address, a2 size
  kIpUdpRecvDmaCheck = 14,  // -> result, r1 length, r2 1 when a receive was outstanding; payload: sender
  kIpSockName = 15,         // -> payload: local address (console port)
  kIpControl = 16,          // a0 socket, a1 request (1 read, 0 write); payload: 8-byte option record
  kIpStat = 17,             // -> payload: 76-byte status record
  kIpResolve = 18,          // payload: name -> ticket
  kIpResolveCheck = 19,     // a0 ticket -> result; payload: address (kind and IPv4 only)
  kIpResolverInit = 20,     // payload: domain (256), primary and secondary addresses
};

enum IpInterfaceFunction : u32 {
  kIfSocketApi = 1,    // a0 interface type (0 PPP, 1 Ethernet)
  kIfEtherConfig = 2,  // payload: address, mask, broadcast
  kIfGetConfig = 3,    // -> payload: address, mask, broadcast
  kIfAddRoute = 4,     // a0 destination; payload: gateway
  kIfDhcpInit = 5,
  kIfDhcpRequest = 6,
  kIfDhcpCheck = 7,    // -> served bits; payload: 6 addresses, then the domain (256)
  kIfDhcpUnInit = 8,
  kIfDialStart = 9,    // a0 pulse; payload: dial text, id, password (64 bytes each)
  kIfDialState = 10,
  kIfDialDisconnect = 11,
  kIfInfo = 12,        // -> payload: 256-byte interface statistics
};

// ---- error codes ----------------------------------------------------------------------
enum : int {
  kIpErrClosed = -10,         // the socket is not open
  kIpErrDown = -35,           // the network is not up
  kIpErrNotFound = -2,        // the resolver does not know the name
  kIpErrSize = -2054,         // a size below 1, or a name too long
  kIpErrArgument = -2056,     // a missing argument
  kIpErrDatagramSize = -2058, // a datagram receive size outside 1..10,351
  kIpErrDescriptor = -2070,   // not a descriptor
  // Ours.
  kIpErrRefused = -2060,      // the connection was refused
  kIpErrReset = -2061,        // the connection was reset or closed by the peer
  kIpErrTimedOut = -2062,     // no answer in time (connect, DHCP)
  kIpErrNoChannel = -2063,    // no channel or resolver ticket free
  kIpErrUnreachable = -2064,  // an address outside loopback and the configured servers
  kIpErrDhcpRefused = -2065,  // no DHCP server offered an address
};

// ---- options --------------------------------------------------------------------------
struct IpServer {
  std::string host;  // dotted IPv4 or "localhost"
  u16 port = 0;
};

// What DHCP or dial-up answers after 3 polls: ok, a failure, never (failure after 600
// polls), or for dial-up a dial state of its own.
struct IpScript {
  enum Kind { ok, fail, silent, state } kind = ok;
  int dialState = 5;
};
// "ok", "fail", "silent", or (dial-up only) a number 0-255. False for anything else.
bool parseIpScript(const std::string& text, bool dial, IpScript* out);

struct IpStackOptions {
  bool stepped = true;                      // the EE clock is stepped (lockstep only then)
  std::map<std::string, IpServer> servers;  // NAME.tzvm.test -> host of --server NAME
  std::map<u16, u16> bindPorts;             // console port -> host port (0: ephemeral)
  std::string lockstepHost;                 // empty: no lockstep
  u16 lockstepPort = 0;
  u32 lockstepTimeoutMs = 5000;
  IpScript dhcp, dial{IpScript::ok, 5};
  // Lines for the host log ("lockstep: ..."); default: standard error.
  std::function<void(const std::string&)> log;
};

// Parses "CONSOLE=HOST" (two ports 1-65535, host 0 meaning ephemeral).
bool parseBindPort(const std::string& text, u16* console, u16* host);
// Parses "HOST:PORT" (an IPv4 address or localhost, port 1-65535).
bool parseHostPort(const std::string& text, std::string* host, u16* port);

// ---- the lockstep link's settle replies (docs/network.md) ---------------------------------
// One flow of a settle reply: what the peer host says its peer sent back, cumulative.
struct SettleRecord {
  u8 proto = 0, flags = 0;
  u16 clientPort = 0;
  u32 serverIp = 0;
  u16 serverPort = 0;
  u32 datagrams = 0;
  u64 bytes = 0;
};
constexpr std::size_t kSettleReplyHead = 16;  // length, kind, sequence, flows
constexpr std::size_t kSettleRecord = 32;
constexpr u32 kSettleReplyMax = 1u << 20;
// The length of the body a reply's head announces, when the head answers request `sequence`
// in turn (kind 1, at most 1 MiB, 32 bytes a flow); -1 for a reply that is no answer to it.
long settleReplyBodyLength(const u8 (&head)[kSettleReplyHead], u32 sequence);
// The flow records of a body of the length its head announced.
std::vector<SettleRecord> settleReplyRecords(const std::vector<u8>& body);

// What a test can see of the stack.
struct IpChannelView {
  bool open = false;
  bool tcp = false;
  u16 consolePort = 0;  // what kvGetSockName shows
  u16 hostPort = 0;     // the host socket's own port
  bool synchronised = false;
};

class IpStack {
 public:
  explicit IpStack(IpStackOptions options);
  ~IpStack();
  IpStack(const IpStack&) = delete;
  IpStack& operator=(const IpStack&) = delete;

  IpChannelView channel(int socket) const;
  bool lockstepActive() const;  // connected to a peer host and settling
  u64 settles() const;          // settles completed

  struct Impl;
  Impl& impl() { return *impl_; }  // for the two modules

 private:
  std::unique_ptr<Impl> impl_;
};

// Registers SCE000.ERX and SCE001.ERX over one stack; the stack lives as long as the Iop's
// catalogue holds the modules (and the returned pointer).
std::shared_ptr<IpStack> registerIpStack(Iop& iop, IpStackOptions options);

}  // namespace console::iop
