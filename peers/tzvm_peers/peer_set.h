// The peers one host runs, from tzvm_peers' command line: listeners on 127.0.0.1 for each
// server built so far, the lockstep control port, the accounts and the faults.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "peers/common/accounts.h"
#include "peers/common/peer_host.h"
#include "peers/lobby/lobby_peer.h"
#include "peers/mail/mail_peer.h"
#include "peers/search/search_peer.h"
#include "peers/zone/zone_peer.h"

namespace peers {

struct PeersOptions {
  std::map<std::string, u16> servers;  // name -> port (0: ephemeral); the launcher's by default
  // Servers no peer serves yet: the ports the lobby's selection reply names,
  // the launcher's by default.
  std::map<std::string, u16> unserved;
  std::string accountsFile;
  // The zone peer's scenario (docs/zone-peer.md): given whole, else read from the file, else
  // the empty scenario (the log-in record's defaults).
  std::optional<ZoneScenario> zoneScenario;
  std::string zoneScenarioFile;
  std::vector<Fault> faults;
  // The mail peer: where relative message files are (the accounts file's directory without
  // it) and the origin token's constants from the command line.
  std::string mailDirectory;
  bool hasMailOrigin = false;
  u32 mailOriginK1 = 0, mailOriginK2 = 0;
  u16 lockstepPort = 0;
  u32 settleTimeoutMs = 5000;
  std::string transcriptFile;
};

// tzvm_peers [--server NAME=HOST:PORT]... --accounts FILE [--zone-scenario FILE]
//            [--fault PEER:SPEC]... [--mail-origin K1:K2] [--lockstep-port PORT] [--settle-timeout MS]
//            [--transcript FILE]
// HOST must be 127.0.0.1 or localhost: the peers listen on loopback only.
std::optional<PeersOptions> parsePeersOptions(const std::vector<std::string>& args, std::string* error);
std::string peersUsage();

class PeerSet {
 public:
  // Reads the accounts and listens; nothing and `error` when that fails.
  static std::unique_ptr<PeerSet> start(const PeersOptions& options, const Accounts& accounts, std::string* error);
  static std::unique_ptr<PeerSet> start(const PeersOptions& options, std::string* error);
  ~PeerSet();

  // Each server's port as bound, and the control port.
  const std::map<std::string, u16>& ports() const { return ports_; }
  u16 lockstepPort() const { return lockstepPort_; }
  // The lines tzvm_peers prints: "listening NAME 127.0.0.1:PORT" each, then "lockstep PORT".
  std::vector<std::string> banner() const;
  PeerHost& host() { return *host_; }
  // The lobby peer when "lobby" is served (its store: LobbyPeer::characters), else null.
  LobbyPeer* lobby() { return lobby_; }
  // The zone peer when "zone" is served (its sessions: ZonePeer::sessions), else null.
  ZonePeer* zone() { return zone_.get(); }
  // The mail peer when "mail" or "pop" is served (its store: MailPeer::mailbox), else null.
  MailPeer* mail() { return mail_.get(); }
  // The search peer when "search" is served, else null.
  SearchPeer* search() { return search_; }

 private:
  PeerSet() = default;
  std::unique_ptr<PeerHost> host_;
  std::vector<std::unique_ptr<StreamService>> streams_;
  std::map<std::string, u16> ports_;
  LobbyPeer* lobby_ = nullptr;
  SearchPeer* search_ = nullptr;
  std::unique_ptr<ZonePeer> zone_;
  std::unique_ptr<MailPeer> mail_;
  u16 lockstepPort_ = 0;
};

}  // namespace peers
