/*
 * Turns command-line words into PeersOptions, then PeersOptions into one host with its listeners
 * bound. The parser keeps file names as text, so the accounts and the zone scenario are read in
 * PeerSet::start. The start overload without accounts loads them and passes on to the other, which
 * builds a peer per served name, binds it, tells the lobby the resulting ports, binds the control
 * port and starts the host last. Failures come back as an empty result with the reason in `error`,
 * and a half-built set is torn down by its destructor.
 */
#include "peers/tzvm_peers/peer_set.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "console/launcher/launcher.h"
#include "peers/lobby/lobby_peer.h"
#include "peers/platform/platform_peer.h"
#include "peers/search/search_peer.h"

namespace peers {

namespace {

// The servers a peer exists for so far.
const char* const kBuilt[] = {"platform", "lobby", "zone", "mail", "pop", "search"};

// Decides whether a name lands in `servers` or `unserved`, and whether --fault accepts it as a
// peer. A name added to kBuilt also needs a branch in PeerSet::start, which otherwise skips it
// without listening.
bool isBuilt(const std::string& name) {
  for (const char* b : kBuilt)
    if (name == b) return true;
  return false;
}

// Accepts plain decimal only: from_chars takes no sign or leading space, and `p` must reach the
// end, so "80x" fails. `zero` says whether 0, the ephemeral port, is allowed. `*out` keeps its old
// value on failure.
bool port(const std::string& s, u16* out, bool zero) {
  unsigned v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || p != s.data() + s.size() || v > 65535 || (!zero && v == 0)) return false;
  *out = static_cast<u16>(v);
  return true;
}

}  // namespace

std::string peersUsage() {
  return "usage: tzvm_peers [--server NAME=HOST:PORT]... --accounts FILE [--zone-scenario FILE]\n"
         "                  [--fault PEER:KIND:ACTION[:VALUE]]... [--mail-origin K1:K2] [--lockstep-port PORT]\n"
         "                  [--settle-timeout MS] [--transcript FILE]\n"
         "  HOST is 127.0.0.1 or localhost; PORT 0 takes an ephemeral port. The zone peer's faults\n"
         "  are its scenario's (docs/zone-peer.md).\n";
}

std::optional<PeersOptions> parsePeersOptions(const std::vector<std::string>& args, std::string* error) {
  PeersOptions o;
  // Seeds both maps from the launcher's table, so every built server is served even with no
  // --server given; the option only replaces a port, and the last one for a name wins.
  for (auto& [name, a] : console::launcher::defaultServers())
    (isBuilt(name) ? o.servers : o.unserved)[name] = a.port;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument and moves `i` past it, so the loop doesn't read the value as an
    // option. `a` still refers to the option itself, which is why the message can name it.
    auto value = [&](std::string* v) {
      if (i + 1 >= args.size()) {
        *error = a + " needs a value";
        return false;
      }
      *v = args[++i];
      return true;
    };
    std::string v;
    if (a == "--server") {
      if (!value(&v)) return std::nullopt;
      auto eq = v.find('='), colon = v.rfind(':');
      u16 p = 0;
      if (eq == std::string::npos || colon == std::string::npos || colon < eq || !port(v.substr(colon + 1), &p, true)) {
        *error = "--server needs NAME=HOST:PORT: " + v;
        return std::nullopt;
      }
      std::string name = v.substr(0, eq), host = v.substr(eq + 1, colon - eq - 1);
      if (!console::launcher::defaultServers().count(name)) {
        *error = "unknown server: " + name;
        return std::nullopt;
      }
      if (host != "127.0.0.1" && host != "localhost") {
        *error = "--server " + name + ": the peers listen on 127.0.0.1 only, not " + host;
        return std::nullopt;
      }
      // A server without its peer yet is not served; the lobby still hands its port out.
      (isBuilt(name) ? o.servers : o.unserved)[name] = p;
    } else if (a == "--accounts") {
      if (!value(&o.accountsFile)) return std::nullopt;
    } else if (a == "--zone-scenario") {
      if (!value(&o.zoneScenarioFile)) return std::nullopt;
    } else if (a == "--fault") {
      if (!value(&v)) return std::nullopt;
      auto f = parseFault(v, error);
      if (!f) return std::nullopt;
      if (!isBuilt(f->peer)) {
        *error = "--fault " + v + ": no peer " + f->peer;
        return std::nullopt;
      }
      // Collects the reason from whichever branch applies, so that a single check below adds the
      // --fault prefix and refuses the option.
      std::string problem;
      if (f->peer == "zone") {
        problem = "the zone peer's faults are lines of its scenario (--zone-scenario)";
      } else if (f->peer == "lobby") {
        problem = lobbyFaultProblem(*f);
      } else if (f->peer == "mail") {
        problem = mailFaultProblem(*f);
      } else if (f->peer == "pop") {
        problem = "the mail peer's faults are mail:KIND:ACTION (it serves both mail and pop)";
      } else {
        // The kind "any" passes at once; another kind has to equal one of the names
        // platformKindName gives for 1 to 16.
        bool known = f->kind == "any";
        for (u32 k = 1; k <= 16 && !known; ++k) known = platformKindName(k) == f->kind;
        if (!known) problem = "the platform has no request " + f->kind;
        // Depends on the order of Fault::Action: values up to `unknown` pass, and of the later
        // ones only `transient`. Inserting or moving an enumerator changes what is accepted here.
        if (f->action > Fault::unknown && f->action != Fault::transient) problem = faultActionName(f->action) + " is not a platform fault";
      }
      if (!problem.empty()) {
        *error = "--fault " + v + ": " + problem;
        return std::nullopt;
      }
      o.faults.push_back(*f);
    } else if (a == "--mail-origin") {
      if (!value(&v)) return std::nullopt;
      const std::size_t colon = v.find(':');
      auto word = [](const std::string& t, u32* out) {
        // Ten characters are enough for both 4294967295 and 0xFFFFFFFF. Base 0 lets the prefix
        // choose the radix, so "0x10" is 16 and "010" is 8. The '-' test is needed because
        // strtoull accepts a minus sign and wraps the value.
        if (t.empty() || t.size() > 10) return false;
        char* end = nullptr;
        const unsigned long long n = std::strtoull(t.c_str(), &end, 0);
        if (*end || n > 0xFFFFFFFFull || t[0] == '-') return false;
        *out = static_cast<u32>(n);
        return true;
      };
      if (colon == std::string::npos || !word(v.substr(0, colon), &o.mailOriginK1) ||
          !word(v.substr(colon + 1), &o.mailOriginK2)) {
        *error = "--mail-origin needs K1:K2 (32-bit numbers): " + v;
        return std::nullopt;
      }
      o.hasMailOrigin = true;
    } else if (a == "--lockstep-port") {
      if (!value(&v)) return std::nullopt;
      if (!port(v, &o.lockstepPort, true)) {
        *error = "--lockstep-port needs a port: " + v;
        return std::nullopt;
      }
    } else if (a == "--settle-timeout") {
      if (!value(&v)) return std::nullopt;
      unsigned ms = 0;
      auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), ms);
      if (v.empty() || ec != std::errc() || p != v.data() + v.size() || ms == 0 || ms > 600000) {
        *error = "--settle-timeout needs milliseconds (1-600000): " + v;
        return std::nullopt;
      }
      o.settleTimeoutMs = ms;
    } else if (a == "--transcript") {
      if (!value(&o.transcriptFile)) return std::nullopt;
    } else {
      *error = "unknown option: " + a;
      return std::nullopt;
    }
  }
  // Checked after the loop so that --accounts may stand anywhere among the options.
  if (o.accountsFile.empty()) {
    *error = "--accounts FILE is needed";
    return std::nullopt;
  }
  return o;
}

std::unique_ptr<PeerSet> PeerSet::start(const PeersOptions& options, std::string* error) {
  std::ifstream in(options.accountsFile, std::ios::binary);
  if (!in) {
    *error = "cannot read the accounts file " + options.accountsFile;
    return nullptr;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto accounts = parseAccounts(text, error);
  // parseAccounts has put its reason in `*error`; the file name is set in front of it.
  if (!accounts) {
    *error = options.accountsFile + ": " + *error;
    return nullptr;
  }
  return start(options, *accounts, error);
}

std::unique_ptr<PeerSet> PeerSet::start(const PeersOptions& options, const Accounts& accounts, std::string* error) {
  // The constructor is private, so make_unique can't call it. Holding the set in a unique_ptr from
  // here on means each early return below also runs ~PeerSet.
  std::unique_ptr<PeerSet> set(new PeerSet());
  HostOptions ho;
  ho.settleTimeoutMs = options.settleTimeoutMs;
  set->host_ = std::make_unique<PeerHost>(ho);
  if (!options.transcriptFile.empty()) set->host_->transcript().open(options.transcriptFile);
  // The map walks names in alphabetical order, so the lobby is bound before search and zone. Their
  // ports aren't known yet at that point, hence the hand-over after the loop.
  for (auto& [name, p] : options.servers) {
    if (name == "zone") {
      // A scenario given in the options wins and the file is then not read. `options` is const, so
      // this copy is what gets moved into the peer.
      std::optional<ZoneScenario> scenario = options.zoneScenario;
      if (!scenario && !options.zoneScenarioFile.empty()) {
        scenario = readZoneScenario(options.zoneScenarioFile, error);
        if (!scenario) return nullptr;
      }
      set->zone_ = std::make_unique<ZonePeer>(*set->host_, scenario ? std::move(*scenario) : ZoneScenario());
      const u16 bound = set->zone_->listen(p, error);
      if (!bound) return nullptr;
      set->ports_[name] = bound;
      continue;
    }
    if (name == "mail" || name == "pop") {
      // Mail and pop share one MailPeer: the first of the two names builds it, the second only
      // adds a listener for its own service.
      if (!set->mail_) {
        MailPeerOptions mo;
        mo.directory = options.mailDirectory;
        // The command line never sets mailDirectory, so there the accounts file decides:
        // "data/accounts.txt" gives "data", and a bare file name gives an empty directory.
        if (mo.directory.empty() && !options.accountsFile.empty())
          mo.directory = std::filesystem::path(options.accountsFile).parent_path().string();
        mo.hasOrigin = options.hasMailOrigin;
        mo.originK1 = options.mailOriginK1;
        mo.originK2 = options.mailOriginK2;
        set->mail_ = MailPeer::make(*set->host_, accounts, options.faults, mo, error);
        if (!set->mail_) return nullptr;
      }
      const u16 bound = set->host_->listenStream(name, p, name == "mail" ? set->mail_->smtp() : set->mail_->pop(), error);
      if (!bound) return nullptr;
      set->ports_[name] = bound;
      continue;
    }
    std::unique_ptr<StreamService> peer;
    if (name == "platform") {
      peer = std::make_unique<PlatformPeer>(*set->host_, accounts, options.faults);
    } else if (name == "search") {
      auto search = std::make_unique<SearchPeer>(*set->host_, accounts, options.faults);
      // `search_` and `lobby_` are plain views; ownership goes through `peer` into `streams_`,
      // which keeps the object alive as long as the set.
      set->search_ = search.get();
      peer = std::move(search);
    } else if (name == "lobby") {
      auto lobby = std::make_unique<LobbyPeer>(*set->host_, accounts, options.faults);
      set->lobby_ = lobby.get();
      peer = std::move(lobby);
    }
    if (!peer) continue;
    u16 bound = set->host_->listenStream(name, p, peer.get(), error);
    // A bound port of 0 means failure, even when port 0 was asked for, since success reports the
    // real port.
    if (!bound) return nullptr;
    set->ports_[name] = bound;
    set->streams_.push_back(std::move(peer));
  }
  if (set->lobby_) {
    // Reply 11 names the zone and search servers: a peer's bound port, else the port given.
    auto portOf = [&](const std::string& name) -> u16 {
      // The bound port comes first because the requested one may be 0. The launcher's default is
      // reached only when options filled in by hand name the server in neither map.
      if (auto it = set->ports_.find(name); it != set->ports_.end()) return it->second;
      if (auto it = options.unserved.find(name); it != options.unserved.end()) return it->second;
      return console::launcher::defaultServers().at(name).port;
    };
    LobbyHandOver h;
    h.zonePort = portOf("zone");
    h.searchPort = portOf("search");
    set->lobby_->setHandOver(h);
  }
  set->lockstepPort_ = set->host_->listenControl(options.lockstepPort, error);
  if (!set->lockstepPort_) return nullptr;
  // Started only after every listener is bound and the lobby has its hand-over.
  set->host_->start();
  return set;
}

PeerSet::~PeerSet() {
  // Stops the host before any member is destroyed, while the peers it serves still exist. `host_`
  // is declared first and so destroyed last, outliving the peers built on it.
  if (host_) host_->stop();
}

std::vector<std::string> PeerSet::banner() const {
  std::vector<std::string> lines;
  // Lines follow the map's alphabetical order, not the order of the --server options.
  for (auto& [name, p] : ports_) lines.push_back("listening " + name + " 127.0.0.1:" + std::to_string(p));
  lines.push_back("lockstep " + std::to_string(lockstepPort_));
  return lines;
}

}  // namespace peers
