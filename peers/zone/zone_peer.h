// The zone peer: the server side of the zone protocol on loopback (docs/zone-peer.md). It
// checks a client's plain log-in datagram (the digest, LoginPacketCheck and the ticket against
// the key the lobby registered for the character, else its configured key), answers with the
// log-in record and the entered zones, and then exchanges enciphered datagrams with it: its own
// counters, acknowledgements, every record repeated until the client acknowledges it, the
// client's sub-packets passed on once, the certificate checked, one datagram for each datagram
// taken. It answers the connection's requests (log-out and zone change, NETEND, GAMEOK,
// character requests, client status, message-of-the-day fragments, zone lines, event ends),
// plays its scenario's triggers and faults, and writes every sub-packet to the transcript.
// It codes with the client's own codec (main/net/engine_net, main/net/game_prot).
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "peers/common/peer_host.h"
#include "peers/zone/scenario.h"

namespace peers {

// What the peer can tell of a session (any thread).
struct ZoneSessionStats {
  enum State { loggingIn, answered, active, ended };
  int number = 0;          // zone#N: the N-th log-in the peer answered; 0 before one
  u16 clientPort = 0;
  State state = loggingIn;
  u32 uniqueNo = 0;
  u64 datagramsIn = 0;     // datagrams taken (whole, newer than the last)
  u64 datagramsOut = 0;    // datagrams sent (a duplicate counts twice)
  u64 refused = 0;         // datagrams refused (length, digest, certificate, order, session)
  u64 subPackets = 0;      // client sub-packets passed on
  u64 repeats = 0;         // client sub-packets already passed on, skipped
  u16 myCnt = 0;           // the number of the peer's next datagram
  u16 youCnt = 0;          // the last client datagram taken
  u16 checkCnt = 0;        // the last datagram of the peer's the client acknowledged
  std::size_t pending = 0; // records not acknowledged yet
};

// A client sub-packet the peer passed on: the session it came in (zone#N; 0 for a log-in the
// peer did not answer), its command and its bytes as they came, header included.
struct ZoneRequest {
  int session = 0;
  u16 command = 0;
  std::vector<u8> bytes;
};

// The requests the peer keeps for requests(): the newest ones, older ones go.
inline constexpr std::size_t kZoneRequestsKept = 10000;

// The preference record a character keeps on the server, in segments of 50 bytes.
inline constexpr std::size_t kZonePreferenceSize = 64;
inline constexpr std::size_t kZonePreferenceSegment = 50;
inline constexpr std::size_t kZonePreferenceSegments = 2;

// A black-list entry as the peer holds it for a character.
struct ZoneBlackEntry {
  u32 id = 0;
  std::string name;
  bool operator==(const ZoneBlackEntry&) const = default;
};

class ZonePeer : public DatagramService {
 public:
  // Call listen() before the host starts.
  ZonePeer(PeerHost& host, ZoneScenario scenario);
  ~ZonePeer() override;
  ZonePeer(const ZonePeer&) = delete;
  ZonePeer& operator=(const ZonePeer&) = delete;

  // Listens on 127.0.0.1:port (0: ephemeral), and on a second, ephemeral port the
  // foreign-sender fault sends from. The bound zone port, or 0 with `error`.
  u16 listen(u16 port, std::string* error);
  u16 port() const;

  // Every session the peer has had, the ended ones too (any thread).
  std::vector<ZoneSessionStats> sessions() const;
  // The client sub-packets passed on, oldest first: every session's, or the N-th session's
  // alone (any thread; at most the newest kZoneRequestsKept).
  std::vector<ZoneRequest> requests(int session = 0) const;
  // The ignore list the peer holds for the character (what its BLACK_LIST records told and the
  // client's edits made it), in order (any thread).
  std::vector<ZoneBlackEntry> blackList(u32 uniqueNo) const;
  // The preference record the peer holds for the character: the scenario's `preferences`
  // until the client saves segments of its own (any thread).
  std::array<u8, kZonePreferenceSize> preferences(u32 uniqueNo) const;

  void onDatagram(u16 clientPort, const u8* data, std::size_t size,
                  const std::function<void(std::vector<u8>)>& reply) override;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// Reads a scenario file; nothing and `error` (naming the file and the line) when it does not.
std::optional<ZoneScenario> readZoneScenario(const std::string& path, std::string* error);

// The peer on a host of its own: the in-process server of tests and of tzvm_zone_peer.
struct ZoneServerOptions {
  u16 port = 0;                  // 0: ephemeral
  ZoneScenario scenario;
  std::string transcriptFile;    // also written there when given
  bool lockstep = true;          // a lockstep control port (docs/network.md)
  u16 lockstepPort = 0;          // 0: ephemeral
  u32 settleTimeoutMs = 5000;
};

class ZoneServer {
 public:
  static std::unique_ptr<ZoneServer> start(const ZoneServerOptions& options, std::string* error);
  ~ZoneServer();

  u16 port() const { return port_; }
  u16 lockstepPort() const { return lockstepPort_; }
  ZonePeer& peer() { return *peer_; }
  std::vector<ZoneRequest> requests(int session = 0) const { return peer_->requests(session); }
  PeerHost& host() { return *host_; }
  Transcript& transcript() { return host_->transcript(); }
  // Stops the host; the peer answers no more.
  void stop();

 private:
  ZoneServer() = default;
  std::unique_ptr<PeerHost> host_;
  std::unique_ptr<ZonePeer> peer_;
  u16 port_ = 0, lockstepPort_ = 0;
};

}  // namespace peers
