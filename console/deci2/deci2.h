// The DECI2 debug transport of a development console: protocol sockets the program opens,
// whose packets to and from a tool on the host computer travel as events on the core.
//
// A packet is framed by its 8-byte header (u16 length of the whole packet, u16 reserved, u16
// protocol, u8 source node, u8 destination node; little-endian). The events of a socket
// (its handler runs as an interrupt handler on the core):
//
//   1 DECI2_READ       `param` bytes of an incoming packet wait: the handler takes them with
//                      sceDeci2ExRecv (a packet may come in several)
//   2 DECI2_READDONE   the packet is complete
//   3 DECI2_WRITE      after sceDeci2ReqSend: the handler hands over up to `param` bytes
//                      with sceDeci2ExSend (again until the packet is whole)
//   4 DECI2_WRITEDONE  the send is over (bytes the handler still holds were not sent)
//   5 DECI2_CHSTATUS   a tool came (param 1) or went (param 0)
//   6 DECI2_ERROR
//
// The transport is there only when the launcher starts it (`--devkit --debug-link PATH`): then a
// tool reaches it through a Unix-domain socket (SocketLink), and tests through a Feed. Without
// it every open fails and nothing is ever delivered, as on a retail console. See
// docs/debug-link.md.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "console/ee/types.h"

enum : int {
  DECI2_READ = 1,
  DECI2_READDONE = 2,
  DECI2_WRITE = 3,
  DECI2_WRITEDONE = 4,
  DECI2_CHSTATUS = 5,
  DECI2_ERROR = 6,
};

// Results: a socket number (1 and up) or a count, else one of these.
enum : int {
  DECI2_ERR_NOTRANSPORT = -1,  // no transport (a retail console), or the protocol is taken
  DECI2_ERR_INVALSOCK = -2,    // not an open socket, or not its turn
  DECI2_ERR_NOHOST = -3,       // no tool connected, or the link broke
  DECI2_ERR_BUSY = -4,         // a send is running
};

using sceDeci2Handler = void (*)(int event, int param, void* opt);

int sceDeci2Open(u16 protocol, void* opt, sceDeci2Handler handler);
int sceDeci2Close(int socket);
// Asks to send a packet to node `dest`: the handler then gets DECI2_WRITE events.
int sceDeci2ReqSend(int socket, char dest);
// Inside the handler only: the bytes taken or handed over, or a negative code.
int sceDeci2ExRecv(int socket, void* buffer, u16 length);
int sceDeci2ExSend(int socket, void* buffer, u16 length);

namespace console::deci2 {

constexpr std::size_t kHeaderSize = 8;
constexpr u8 kConsoleNode = 0x45;  // 'E'
constexpr u8 kHostNode = 0x48;     // 'H'
constexpr std::size_t kChunk = 4096;  // bytes a READ or WRITE event offers at most

// The host side of the link: where the console's packets go.
class HostSide {
 public:
  virtual ~HostSide() = default;
  // Bytes the host side takes now (0: full; a send waits for hostReady()).
  virtual std::size_t room() = 0;
  // A whole packet; false when the link broke.
  virtual bool send(std::vector<u8> packet) = 0;
};

// The transport of the running console (at most one at a time). Thread-safe where marked.
class Transport {
 public:
  Transport();
  ~Transport();
  Transport(const Transport&) = delete;
  Transport& operator=(const Transport&) = delete;

  // Thread-safe: bytes from the tool, in any pieces. Whole packets are delivered in order;
  // one for another destination than the console, of another protocol than an open
  // socket's, or shorter than 16 bytes is dropped with a log line.
  void receive(std::span<const u8> bytes);
  // Thread-safe: a tool came (its side) or went; a send that runs then fails.
  void connect(HostSide* host);
  void disconnect();
  // Thread-safe: the host side has room again.
  void hostReady();
  // Packets dropped so far (tests).
  int dropped() const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

// A tool's connection through a Unix-domain socket at `path`, made with mode 0600 (refused
// when the path exists or does not fit), accepting one tool at a time; the socket is removed
// when the link ends, if it is still the one made.
class SocketLink {
 public:
  explicit SocketLink(Transport& transport);
  ~SocketLink();
  SocketLink(const SocketLink&) = delete;
  SocketLink& operator=(const SocketLink&) = delete;
  bool listen(const std::string& path, std::string* error);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// A test's host side: bytes pushed as the tool's, the console's packets kept.
class Feed : public HostSide {
 public:
  explicit Feed(Transport& transport);
  ~Feed() override;
  void push(std::span<const u8> bytes) { transport_.receive(bytes); }
  // The packets the console sent, oldest first (taken).
  std::vector<std::vector<u8>> take();
  // Room the host side offers (default: unlimited); 0 stalls every send.
  void setRoom(std::size_t bytes);
  // The tool goes: sends fail from now on.
  void breakLink();
  // The tool goes as the console sends the packet after the next `packets`.
  void breakAfter(std::size_t packets);
  std::size_t room() override;
  bool send(std::vector<u8> packet) override;

 private:
  Transport& transport_;
  struct Inner;
  std::unique_ptr<Inner> inner_;
};

}  // namespace console::deci2
