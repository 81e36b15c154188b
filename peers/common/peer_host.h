// The peer host: loopback listeners for the stand-in servers, the lockstep control port, a
// session registry shared by the peers of one host, transcripts and faults. Every peer runs on
// the host's one loop thread, so a peer needs no lock of its own. See docs/peers.md and
// docs/network.md (lockstep).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace peers {

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;
using u64 = std::uint64_t;
using s32 = std::int32_t;

// ---- faults -------------------------------------------------------------------------------
// "--fault PEER:KIND:ACTION[:VALUE]": what a peer does to every request of a kind ("any" for
// all kinds). Actions: code:N (answer status N: negative for the platform, a positive error
// code for the lobby), drop (close the link instead of answering), silent (never answer),
// delay:MS (answer MS milliseconds late), split:MS (answer in two writes MS apart), oversize
// (answer with a frame over the protocol's bound), unknown (answer with a frame of a kind the
// client does not know). The lobby's own: wrong-key (its key slips by one), bad-identifier (a
// reply whose identifier does not check), wrong-reply (a reply of another command), keep-open
// (no close after the selection's reply), oversize-record (a record over the client's 5,840
// bytes), oversize-count (a list count over the client's table). The lobby also takes the
// short forms of docs/peers.md ("lobby:refuse-login=302", "lobby:error=select:316", ...). The
// mail peer's own: ehlo-refused (EHLO answered 502), byte-at-a-time (an answer one byte a
// settle), close-after:N (the first N bytes of an answer, then the close), long-uidl (UIDL
// identifiers of 100 characters), long-line (an answer line over the client's buffers); its
// code:N takes an SMTP reply code 400-599. The search peer's own: bad-magic (a reply record
// without the record magic), overrun-entry (a block whose length runs past the packet),
// repeat-category (a block that names a category twice), per-packet:N (N entries a packet),
// no-last (no packet marked last). The platform's own: transient:N (the first N requests of the
// kind answered with the transient status kPfTransientStatus, the later ones served).
struct Fault {
  std::string peer;
  std::string kind;
  enum Action {
    code, drop, silent, delay, split, oversize, unknown,
    wrongKey, badIdentifier, wrongReply, keepOpen, oversizeRecord, oversizeCount,
    ehloRefused, byteAtATime, closeAfter, longUidl, longLine,
    badMagic, overrunEntry, repeatCategory, perPacket, noLast,
    transient
  } action = code;
  int value = 0;
};
// The action's name as the command line writes it ("code", "wrong-key", ...).
std::string faultActionName(Fault::Action a);
std::optional<Fault> parseFault(const std::string& text, std::string* error);

// ---- the transcript -------------------------------------------------------------------------
// One line an event: what passed, never what it carried (no account secrets reach it).
class Transcript {
 public:
  void open(const std::string& path);  // also write to a file (appended as it comes)
  void add(const std::string& line);
  std::vector<std::string> lines() const;
  void clear();

 private:
  mutable std::mutex mu_;
  std::vector<std::string> lines_;
  std::string path_;
};

// A text as the transcript writes it: quoted, bytes outside printable ASCII as \xNN.
std::string shown(const std::string& s);
// A number as the transcript writes it in hexadecimal ("0x1f").
std::string hex32(u32 v);

// ---- the session registry -------------------------------------------------------------------
// What one peer hands to another: the platform's signed-in sessions, and the zone log-in keys
// the lobby handed characters over with.
struct PlatformSession {
  std::string account;
  u64 userId = 0;
  int userIndex = 0;
  std::array<u8, 16> random{};
  std::array<u8, 52> authCode{};
  u16 clientPort = 0;  // the host port of its connection (the console's own address record shows it)
};

// A character the lobby handed over to the zone: the key its client will sign in to the zone
// with (the lobby's password digest two key steps past the selection, docs/peers.md), and the
// keys of its later entries (each zone change derives the key two steps further on).
struct ZoneTicket {
  static constexpr int kLaterEntries = 15;
  u32 uniqueNo = 0;  // the character's id within its world: the zone log-in's UniqueNo
  std::string account;
  std::string character;
  u32 userId = 0;    // the character's content id
  int world = 0;
  std::array<u8, 16> key{};
  std::vector<std::array<u8, 16>> later;  // the second entry's key first
  int entry = 0;  // the newest entry a log-in took: keys of earlier entries are refused

  // The key of entry `n` (0: `key`); null past the keys handed over.
  const std::array<u8, 16>* entryKey(int n) const {
    if (n == 0) return &key;
    if (n < 0 || static_cast<std::size_t>(n) > later.size()) return nullptr;
    return &later[static_cast<std::size_t>(n - 1)];
  }
};

// A character the lobby created, for the platform to list: the platform's character of the
// same content id, world and id (docs/peers.md "Created characters").
struct CreatedCharacter {
  std::string name;
  int world = 0, id = 0;
  u32 userId = 0;  // the content id
};

class SessionRegistry {
 public:
  void putPlatform(const PlatformSession& s);
  std::optional<PlatformSession> platformByAccount(const std::string& account) const;
  std::optional<PlatformSession> platformByAuthCode(const std::array<u8, 52>& code) const;
  std::optional<PlatformSession> platformByClientPort(u16 port) const;
  void removePlatform(const std::string& account);

  // The latest hand-over of a UniqueNo replaces an earlier one.
  void putZoneTicket(const ZoneTicket& t);
  std::optional<ZoneTicket> zoneTicket(u32 uniqueNo) const;
  void removeZoneTicket(u32 uniqueNo);
  // Marks entry `n` of a UniqueNo's ticket taken (never moves back).
  void takeZoneEntry(u32 uniqueNo, int n);

  // The lobby's new characters of an account, handed over once to the platform.
  void putCreatedCharacter(const std::string& account, const CreatedCharacter& c);
  std::vector<CreatedCharacter> takeCreatedCharacters(const std::string& account);

 private:
  mutable std::mutex mu_;
  std::map<std::string, PlatformSession> platform_;
  std::map<u32, ZoneTicket> zone_;
  std::map<std::string, std::vector<CreatedCharacter>> created_;
};

// ---- the lockstep control stream (docs/network.md) -----------------------------------------
// One flow of a settle request, as the IP stack reports it.
struct SettleFlow {
  u8 proto = 0, flags = 0;
  u16 clientPort = 0;
  u32 serverIp = 0;
  u16 serverPort = 0;
  u32 sentDatagrams = 0;
  u64 sentBytes = 0;
};
struct SettleRequest {
  u32 sequence = 0;
  u64 field = 0;
  std::vector<SettleFlow> flows;
};

// Takes every whole message off the front of the control stream `in`, appending its settle
// requests to `out` (a message of another kind, or a settle whose length does not match its
// flow count, is skipped); a message not yet whole stays. False when the stream is broken (a
// length under the request's head or over 1 MiB): nothing after it can be read.
bool readControlMessages(std::vector<u8>& in, std::vector<SettleRequest>* out);

// ---- links --------------------------------------------------------------------------------
class PeerHost;

// One accepted TCP connection as its service sees it.
class Connection {
 public:
  Connection() = default;
  // A connection of no socket and no host, to drive a service directly (the fuzz targets).
  explicit Connection(u64 id) : id_(id) {}
  u64 id() const { return id_; }
  u16 clientPort() const { return clientPort_; }
  u16 serverPort() const { return serverPort_; }
  const std::string& service() const { return service_; }
  // Queues bytes for the client (written as the socket takes them).
  void send(std::vector<u8> bytes);
  // Runs `f` on the loop thread `ms` milliseconds from now; until it has run, a settle that
  // names this connection waits, and so does a close asked for meanwhile (what `f` sends goes
  // before it).
  void after(u32 ms, std::function<void()> f);
  // Queues bytes in pieces: the first at once, each further one after the next settle that
  // names this connection (in lockstep, so every piece lands in a later field and the client
  // reads it apart from the others), or `ms` milliseconds after the one before without a
  // lockstep link.
  void sendPaced(std::vector<std::vector<u8>> pieces, u32 ms = 1);
  // Closes the connection once what is queued has gone.
  void close();
  bool closing() const { return closing_; }
  // What the service sent that the socket has not taken yet (all of it on a connection of no
  // socket).
  const std::vector<u8>& queued() const { return out_; }
  // The service's own state for this connection.
  std::shared_ptr<void> state;

 private:
  friend class PeerHost;
  PeerHost* host_ = nullptr;
  u64 id_ = 0;
  int fd_ = -1;
  u16 clientPort_ = 0, serverPort_ = 0;
  std::string service_;
  std::vector<u8> out_;
  std::vector<std::vector<u8>> paced_;  // pieces still held back, in order
  u32 pacedMs_ = 1;
  u64 pacedDueMs_ = 0;                  // without lockstep: when the next piece goes
  u64 bytesIn_ = 0, bytesOut_ = 0;
  int pendingTimers_ = 0;
  bool closing_ = false;     // the service closed it
  bool closed_ = false;      // the socket is gone
  bool notified_ = false;    // the service heard of the close
  bool clientClosed_ = false;
};

class StreamService {
 public:
  virtual ~StreamService() = default;
  virtual void onOpen(Connection&) {}
  virtual void onData(Connection& c, const u8* data, std::size_t size) = 0;
  // Once, when the connection is gone (closed by either side); send no more.
  virtual void onClose(Connection&) {}
};

// A UDP listener's traffic: `reply` sends a datagram back to the sender.
class DatagramService {
 public:
  virtual ~DatagramService() = default;
  virtual void onDatagram(u16 clientPort, const u8* data, std::size_t size,
                          const std::function<void(std::vector<u8>)>& reply) = 0;
};

struct HostOptions {
  u32 settleTimeoutMs = 5000;  // the longest a settle waits for its input
};

class PeerHost {
 public:
  explicit PeerHost(HostOptions options = {});
  ~PeerHost();
  PeerHost(const PeerHost&) = delete;
  PeerHost& operator=(const PeerHost&) = delete;

  // Listens on 127.0.0.1:port (0: ephemeral); the bound port, or 0 with `error`. Call before
  // start().
  u16 listenStream(const std::string& name, u16 port, StreamService* service, std::string* error);
  u16 listenDatagram(const std::string& name, u16 port, DatagramService* service, std::string* error);
  u16 listenControl(u16 port, std::string* error);

  // Sends a datagram from the datagram listener bound to `fromPort` to 127.0.0.1:`toPort`: a
  // service's datagram from another of its ports (the zone peer's foreign sender). Call on the
  // loop thread, from a service's callback; false when there is no such listener or the send
  // fails. Counted as the flow (fromPort, toPort) sent it.
  bool sendDatagram(u16 fromPort, u16 toPort, const std::vector<u8>& bytes);

  void start();  // the loop thread
  void stop();   // closes everything; services are called no more

  SessionRegistry& sessions() { return sessions_; }
  Transcript& transcript() { return transcript_; }
  u64 settles() const;

  struct Impl;

 private:
  friend class Connection;
  std::unique_ptr<Impl> impl_;
  SessionRegistry sessions_;
  Transcript transcript_;
};

}  // namespace peers
