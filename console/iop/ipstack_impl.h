// Inside the IP stack: channels, flows, the interface and the lockstep link.
#pragma once

#include <array>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "console/iop/ipstack.h"

namespace console::ee {
class Kernel;
}

namespace console::iop {

struct IpAddress {
  s16 type = 0;
  u16 port = 0;
  u32 ip = 0;  // host order
};

bool parseDotted(std::string_view s, u32* out);
std::string dotted(u32 ip);
bool resolveHostText(const std::string& host, u32* out);
IpAddress readAddress(const std::vector<u8>& d, std::size_t off);
void writeAddress(std::vector<u8>& d, std::size_t off, const IpAddress& a);

// One direction pair between a channel's host socket and one remote address, as the peer host
// sees it: cumulative counts both ways.
struct Flow {
  u8 proto = 1;  // 1 TCP, 2 UDP
  u8 pad = 0;
  u16 clientPort = 0;  // the channel's host port
  u32 serverIp = 0;
  u16 serverPort = 0;
  u64 sentBytes = 0;
  u32 sentDatagrams = 0;
  u64 backBytes = 0;       // announced by the host
  u32 backDatagrams = 0;
  u64 readBytes = 0;       // taken from the host socket
  u32 readDatagrams = 0;
  bool clientClosed = false;
  bool peerClosed = false;
};

inline u64 flowKey(u32 ip, u16 port) { return static_cast<u64>(ip) << 16 | port; }

struct Datagram {
  std::vector<u8> bytes;
  u32 fromIp = 0;
  u16 fromPort = 0;
};

struct SendState {
  bool running = false;
  bool done = false;
  int result = 0;
  std::vector<u8> bytes;
  u32 toIp = 0;
  u16 toPort = 0;
};

struct RecvState {
  bool running = false;
  bool done = false;
  int result = 0;
  u32 ee = 0;
  int size = 0;
  u32 fromIp = 0;
  u16 fromPort = 0;
};

struct Channel {
  enum State { connecting, connected, failed };
  bool open = false;
  bool tcp = false;
  int fd = -1;
  u16 consolePort = 0;
  u16 hostPort = 0;
  u32 remoteIp = 0;
  u16 remotePort = 0;
  State state = connected;
  int error = 0;
  bool eof = false;             // the peer closed the stream (after rx is used up)
  std::deque<u8> rx;            // stream bytes the console may receive
  std::deque<Datagram> datagrams;
  SendState send;
  RecvState recv;
  std::array<u8, 8> option{};
  u64 sent = 0, received = 0;
  bool synchronised = false;    // its input arrives only through settles
  std::map<u64, Flow> flows;    // by remote address
};

struct Ticket {
  bool open = false;
  bool found = false;
  std::string name;
  u32 ip = 0;
};

struct Interface {
  int socketApi = -1;
  bool up = false;
  u32 address = 0, mask = 0, broadcast = 0;
  std::vector<std::pair<u32, u32>> routes;
};

struct DhcpState {
  bool initialised = false;
  bool requested = false;
  int polls = 0;
  int result = 0;
};

struct DialState {
  bool dialling = false;
  int polls = 0;
  int state = 1;  // disconnected
};

struct Lockstep {
  bool active = false;
  int fd = -1;
  u32 sequence = 0;
  u64 settles = 0;
  int vsync = -1;
  ee::Kernel* kernel = nullptr;
  std::thread thread;
  std::condition_variable cv;
  bool pending = false;   // a settle was asked for and has not finished
  bool stopping = false;
  u64 field = 0;
};

struct IpStack::Impl {
  explicit Impl(IpStackOptions options);
  ~Impl();

  void log(const std::string& line);
  bool reachable(u32 ip) const;
  bool networkUp() const;
  int checkSocket(int s, bool wantTcp, bool* tcp);
  int freeChannel() const;
  void closeChannel(Channel& c);
  void progressConnect(Channel& c, int waitMs);
  void drain(Channel& c);
  void fulfil(Channel& c);
  void countSent(Channel& c, u32 ip, u16 port, std::size_t n);
  int streamSend(Channel& c, const u8* p, std::size_t n);
  void progressSend(Channel& c);
  int createStream(const IpAddress& to, u16 localPort);
  int createDatagram(u16 port);
  int startResolve(const std::string& name);
  bool lookUp(const std::string& name, u32* ip) const;

  void serveSockets(const CallPtr& call);
  void serveInterface(const CallPtr& call);
  void stopSockets();
  void resetInterface();

  // Lockstep (ipstack_lockstep.cpp).
  void startLockstep();
  void stopLockstep();
  void onField(u64 field);
  void settleLoop();
  void settle();
  void abandonLockstep(const std::vector<std::string>& flows);

  IpStackOptions options;
  mutable std::mutex mu;
  Iop* iop = nullptr;
  u32 dmaBase = 0;
  std::array<Channel, kIpChannels> channels{};
  std::vector<Flow> closedFlows;  // closed by the console, not yet reported to the host
  std::array<Ticket, kIpResolverTickets> tickets{};
  std::map<std::string, u32> cache;
  std::string dnsDomain;
  u32 dnsPrimary = 0, dnsSecondary = 0;
  Interface iface;
  DhcpState dhcp;
  DialState dial;
  Lockstep lockstep;
};

}  // namespace console::iop
