// The zone peer as its users see it: the datagram service on the peer host, its accessors,
// the scenario file and the server on a host of its own. Its sessions and the exchange are the
// core's (zone_core.h), the answers its modules' (zone_modules.h); docs/zone-peer.md.
#include "peers/zone/zone_peer.h"

#include <fstream>

#include "peers/zone/zone_core.h"
#include "peers/zone/zone_modules.h"

namespace peers {

// ---- the peer ---------------------------------------------------------------------------------

ZonePeer::ZonePeer(PeerHost& host, ZoneScenario scenario)
    : impl_(std::make_unique<Impl>(host, std::move(scenario))) {}

// Defaulted here rather than in the header, where Impl is only declared: unique_ptr needs the
// complete type to delete it.
ZonePeer::~ZonePeer() = default;

// Binds two sockets, and succeeds only when both are bound; a failure of either gives 0.
u16 ZonePeer::listen(u16 port, std::string* error) {
  impl_->zonePort = impl_->host.listenDatagram("zone", port, this, error);
  if (!impl_->zonePort) return 0;
  impl_->foreignPort = impl_->host.listenDatagram("zone-foreign", 0, &impl_->sink, error);
  return impl_->foreignPort ? impl_->zonePort : 0;
}

u16 ZonePeer::port() const { return impl_->zonePort; }

std::vector<ZoneSessionStats> ZonePeer::sessions() const {
  // The return value is copied before the lock is released, so the caller's list is its own.
  std::lock_guard lk(impl_->statsMu);
  return impl_->snapshot;
}

// Session 0 selects everything, so requests of unanswered log-ins, which also carry 0, cannot be
// picked out alone.
std::vector<ZoneRequest> ZonePeer::requests(int session) const {
  std::lock_guard lk(impl_->statsMu);
  std::vector<ZoneRequest> out;
  for (const ZoneRequest& r : impl_->requestLog)
    if (!session || r.session == session) out.push_back(r);
  return out;
}

std::vector<ZoneBlackEntry> ZonePeer::blackList(u32 uniqueNo) const {
  return zonepeer::heldBlackList(*impl_, uniqueNo);
}

// Takes no lock here: recordOf locks statsMu itself, and a std::mutex locked twice by one thread
// would deadlock.
std::array<u8, kZonePreferenceSize> ZonePeer::preferences(u32 uniqueNo) const {
  return zonepeer::heldPreferences(*impl_, uniqueNo);
}

void ZonePeer::onDatagram(u16 clientPort, const u8* data, std::size_t size,
                          const std::function<void(std::vector<u8>)>& reply) {
  impl_->datagram(clientPort, data, size, reply);
}

// `error` must not be null, as both failure paths write through it.
std::optional<ZoneScenario> readZoneScenario(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot read the scenario " + path;
    return std::nullopt;
  }
  std::string text;
  char buf[65536];
  // A short last read fails but still leaves bytes: for 70000 bytes, the second read fails with
  // gcount 4464, and the third gets 0 and ends the loop.
  while (in.read(buf, sizeof buf) || in.gcount() > 0) {
    text.append(buf, static_cast<std::size_t>(in.gcount()));
    if (text.size() > kZoneScenarioMaxBytes) break;
  }
  auto s = parseZoneScenario(text, error);
  if (!s) *error = path + ": " + *error;
  return s;
}

// ---- the server on a host of its own ----------------------------------------------------------

std::unique_ptr<ZoneServer> ZoneServer::start(const ZoneServerOptions& options, std::string* error) {
  // The constructor is private, so make_unique cannot reach it.
  std::unique_ptr<ZoneServer> z(new ZoneServer());
  HostOptions ho;
  ho.settleTimeoutMs = options.settleTimeoutMs;
  z->host_ = std::make_unique<PeerHost>(ho);
  if (!options.transcriptFile.empty()) z->host_->transcript().open(options.transcriptFile);
  z->peer_ = std::make_unique<ZonePeer>(*z->host_, options.scenario);
  z->port_ = z->peer_->listen(options.port, error);
  if (!z->port_) return nullptr;
  if (options.lockstep) {
    z->lockstepPort_ = z->host_->listenControl(options.lockstepPort, error);
    if (!z->lockstepPort_) return nullptr;
  }
  // Started last, since listen() has to come before the host starts.
  z->host_->start();
  return z;
}

// Stops the host first, because peer_ is destroyed before host_, which holds it as a listener.
ZoneServer::~ZoneServer() { stop(); }

void ZoneServer::stop() {
  if (host_) host_->stop();
}

}  // namespace peers
