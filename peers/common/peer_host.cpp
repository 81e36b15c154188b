// The peer host's loop: one thread polls the listeners, the connections, the UDP sockets and
// the lockstep control link, runs the peers' timers, and answers settles once the input they
// name has been consumed (docs/network.md).
#include "peers/common/peer_host.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <thread>

#include "console/bytes/bytes.h"

namespace peers {

namespace {

using Clock = std::chrono::steady_clock;
constexpr u32 kLoopback = 0x7F000001u;
constexpr u32 kSettleKind = 1;
// A request's head is length, kind, sequence and count of four bytes each and an eight-byte field,
// 24 in all; with two flow records a request is 24 + 64 = 88 bytes.
constexpr std::size_t kRequestHead = 24;
constexpr std::size_t kFlowRecord = 32;
constexpr u32 kControlMax = 1u << 20;

// Makes a non-blocking socket on the loopback address, listening if it is a stream, and hands its
// descriptor to the caller. Port 0 lets the kernel pick, and bound then carries the real number;
// on failure the result is -1 with the reason in error, and no descriptor stays open.
int loopbackSocket(int type, u16 port, u16* bound, std::string* error) {
  int fd = ::socket(AF_INET, type | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    *error = std::string("socket: ") + std::strerror(errno);
    return -1;
  }
  // A stream port is taken again at once after a run (its old connections may linger); a
  // datagram port is not shared: two datagram sockets with this option could bind one port.
  int one = 1;
  if (type == SOCK_STREAM) ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(kLoopback);  // loopback only, never a wildcard address
  a.sin_port = htons(port);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      (type == SOCK_STREAM && ::listen(fd, 16) != 0)) {
    *error = "127.0.0.1:" + std::to_string(port) + ": " + std::strerror(errno);
    ::close(fd);
    return -1;
  }
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  *bound = ntohs(a.sin_port);
  return fd;
}

}  // namespace

// ---- faults ---------------------------------------------------------------------------------

namespace {

struct ActionInfo {
  Fault::Action action;
  const char* name;
  int needs;  // 0 no value, 1 a value, 2 milliseconds
};
// Read in both directions, text to action in parseFault and action to text in faultActionName, so
// an action without a row can be neither parsed nor named.
constexpr ActionInfo kActions[] = {
    {Fault::code, "code", 1},
    {Fault::drop, "drop", 0},
    {Fault::silent, "silent", 0},
    {Fault::delay, "delay", 2},
    {Fault::split, "split", 2},
    {Fault::oversize, "oversize", 0},
    {Fault::unknown, "unknown", 0},
    {Fault::wrongKey, "wrong-key", 0},
    {Fault::badIdentifier, "bad-identifier", 0},
    {Fault::wrongReply, "wrong-reply", 0},
    {Fault::keepOpen, "keep-open", 0},
    {Fault::oversizeRecord, "oversize-record", 0},
    {Fault::oversizeCount, "oversize-count", 0},
    {Fault::ehloRefused, "ehlo-refused", 0},
    {Fault::byteAtATime, "byte-at-a-time", 0},
    {Fault::closeAfter, "close-after", 1},
    {Fault::longUidl, "long-uidl", 0},
    {Fault::longLine, "long-line", 0},
    {Fault::badMagic, "bad-magic", 0},
    {Fault::overrunEntry, "overrun-entry", 0},
    {Fault::repeatCategory, "repeat-category", 0},
    {Fault::perPacket, "per-packet", 1},
    {Fault::noLast, "no-last", 0},
    {Fault::transient, "transient", 1},
};

// Empty parts are kept: a::b gives a, an empty part and b. Even an empty text gives one part,
// which is why parseFault may read parts[0] unchecked.
std::vector<std::string> splitColons(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t pos = 0;
  for (;;) {
    std::size_t c = text.find(':', pos);
    parts.push_back(text.substr(pos, c == std::string::npos ? std::string::npos : c - pos));
    if (c == std::string::npos) break;
    pos = c + 1;
  }
  return parts;
}

// The lobby's short forms, as KIND:ACTION[:VALUE]; empty when `spec` is none of them.
std::string lobbyShortForm(const std::string& spec) {
  const std::size_t eq = spec.find('=');
  const std::string name = spec.substr(0, eq);
  const std::string value = eq == std::string::npos ? std::string() : spec.substr(eq + 1);
  // A missing value is kept apart from an empty one: refuse-login becomes login:code:302, while
  // refuse-login= becomes login:code: and parseFault refuses its empty value.
  const bool has = eq != std::string::npos;
  if (name == "refuse-login") return "login:code:" + (has ? value : std::string("302"));
  if (!has && (name == "wrong-key" || name == "bad-identifier" || name == "wrong-reply")) return "any:" + name;
  if (!has && name == "keep-open") return "select:keep-open";
  if (has && name == "drop") return value + ":drop";
  if (has && name == "silence") return value + ":silent";
  if (has && name == "error") {  // error=REQ:CODE
    const std::size_t colon = value.find(':');
    if (colon == std::string::npos) return value + ":code";
    return value.substr(0, colon) + ":code:" + value.substr(colon + 1);
  }
  if (has && name == "oversize") {
    if (value == "size") return "any:oversize";
    if (value == "record") return "any:oversize-record";
    if (value == "count") return "any:oversize-count";
  }
  return {};
}

}  // namespace

std::string faultActionName(Fault::Action a) {
  for (auto& i : kActions)
    if (i.action == a) return i.name;
  return "?";
}

// Splits the text, rewrites a lobby short form to the long one, finds the action's row and then
// checks the value against the action and the peer. Each refusal goes through fail, which puts the
// whole text before the reason. For example lobby:error=select:310 becomes lobby:select:code:310.
std::optional<Fault> parseFault(const std::string& text, std::string* error) {
  std::vector<std::string> parts = splitColons(text);
  auto fail = [&](const std::string& why) -> std::optional<Fault> {
    *error = "--fault " + text + ": " + why;
    return std::nullopt;
  };
  // Two parts are taken as a short form; with more, only an = in the second part marks one, since
  // error=REQ:CODE holds a colon of its own. The substr(6) then drops the leading "lobby:".
  if (parts[0] == "lobby" && parts.size() >= 2 && (parts.size() == 2 || parts[1].find('=') != std::string::npos)) {
    std::string longForm = lobbyShortForm(text.substr(6));
    if (longForm.empty()) return fail("unknown lobby fault " + text.substr(6));
    parts = splitColons("lobby:" + longForm);
  }
  if (parts.size() < 3 || parts[0].empty() || parts[1].empty()) return fail("expected PEER:KIND:ACTION[:VALUE]");
  const ActionInfo* info = nullptr;
  for (auto& i : kActions)
    if (parts[2] == i.name) info = &i;
  if (!info) return fail("unknown action " + parts[2]);
  Fault f;
  f.peer = parts[0];
  f.kind = parts[1];
  f.action = info->action;
  if (info->needs == 0) {
    if (parts.size() != 3) return fail(parts[2] + " takes no value");
    return f;
  }
  if (parts.size() != 4 || parts[3].empty()) return fail(parts[2] + " needs a value");
  char* end = nullptr;
  // strtol reports overflow only through errno, which it does not reset, so it has to be zero
  // beforehand. The bounds also keep the later cast to int exact where long is wider.
  errno = 0;
  long v = std::strtol(parts[3].c_str(), &end, 10);
  if (*end != '\0' || errno != 0 || v < -2147483647L || v > 2147483647L) return fail("bad value " + parts[3]);
  if (info->needs == 2 && (v <= 0 || v > 60000)) return fail(parts[2] + " needs 1-60000 milliseconds");
  // The lobby's error replies carry positive codes, the mail peer's SMTP reply codes; the
  // platform answers negative statuses.
  if (f.action == Fault::code && f.peer == "lobby" && v <= 0) return fail("code needs a positive lobby error code");
  if (f.action == Fault::code && f.peer == "mail" && (v < 400 || v > 599))
    return fail("code needs an SMTP reply code 400-599");
  if (f.action == Fault::code && f.peer != "lobby" && f.peer != "mail" && v >= 0) return fail("code needs a negative status");
  if (f.action == Fault::closeAfter && v < 0) return fail("close-after needs a byte count");
  if (f.action == Fault::perPacket && (v < 1 || v > 100)) return fail("per-packet needs 1-100 entries");
  if (f.action == Fault::transient && (v < 1 || v > 1000)) return fail("transient needs 1-1000 requests");
  f.value = static_cast<int>(v);
  return f;
}

// ---- transcript and registry ------------------------------------------------------------------

void Transcript::open(const std::string& path) {
  std::lock_guard lk(mu_);
  path_ = path;
  if (FILE* f = std::fopen(path.c_str(), "w")) std::fclose(f);
}

// Quotes a byte string in plain ASCII: quotes, backslashes and bytes outside 0x20-0x7E become \x
// and two hex digits, so a line feed shows as \x0A and the result stays on one line.
std::string shown(const std::string& s) {
  std::string q = "\"";
  for (unsigned char ch : s) {
    if (ch < 0x20 || ch >= 0x7F || ch == '"' || ch == '\\') {
      char b[5];
      std::snprintf(b, sizeof b, "\\x%02X", ch);
      q += b;
    } else {
      q += static_cast<char>(ch);
    }
  }
  return q + "\"";
}

std::string hex32(u32 v) {
  char b[11];
  std::snprintf(b, sizeof b, "0x%x", v);
  return b;
}

void Transcript::add(const std::string& line) {
  std::lock_guard lk(mu_);
  // Memory keeps the first 100000 lines only; the file, when there is one, goes on growing. It is
  // opened and closed for each line, so a finished line is already handed to the system if the
  // process dies.
  if (lines_.size() < 100000) lines_.push_back(line);
  if (!path_.empty())
    if (FILE* f = std::fopen(path_.c_str(), "a")) {
      std::fprintf(f, "%s\n", line.c_str());
      std::fclose(f);
    }
}

std::vector<std::string> Transcript::lines() const {
  std::lock_guard lk(mu_);
  return lines_;
}

void Transcript::clear() {
  std::lock_guard lk(mu_);
  lines_.clear();
}

// A session put again under the same account replaces the earlier one. The registry's methods hold
// the lock for their whole body and hand out copies, so a caller's result stays valid when another
// thread replaces or removes the entry.
void SessionRegistry::putPlatform(const PlatformSession& s) {
  std::lock_guard lk(mu_);
  platform_[s.account] = s;
}

std::optional<PlatformSession> SessionRegistry::platformByAccount(const std::string& account) const {
  std::lock_guard lk(mu_);
  auto it = platform_.find(account);
  if (it == platform_.end()) return std::nullopt;
  return it->second;
}

std::optional<PlatformSession> SessionRegistry::platformByAuthCode(const std::array<u8, 52>& code) const {
  std::lock_guard lk(mu_);
  for (auto& [k, s] : platform_)
    if (s.authCode == code) return s;
  return std::nullopt;
}

std::optional<PlatformSession> SessionRegistry::platformByClientPort(u16 port) const {
  std::lock_guard lk(mu_);
  for (auto& [k, s] : platform_)
    if (s.clientPort == port) return s;
  return std::nullopt;
}

void SessionRegistry::removePlatform(const std::string& account) {
  std::lock_guard lk(mu_);
  platform_.erase(account);
}

void SessionRegistry::putCreatedCharacter(const std::string& account, const CreatedCharacter& c) {
  std::lock_guard lk(mu_);
  created_[account].push_back(c);
}

// Moves the list out and erases the entry under one lock, so a created character is handed out
// once and a second call returns an empty list until more are put.
std::vector<CreatedCharacter> SessionRegistry::takeCreatedCharacters(const std::string& account) {
  std::lock_guard lk(mu_);
  auto it = created_.find(account);
  if (it == created_.end()) return {};
  std::vector<CreatedCharacter> out = std::move(it->second);
  created_.erase(it);
  return out;
}

void SessionRegistry::putZoneTicket(const ZoneTicket& t) {
  std::lock_guard lk(mu_);
  zone_[t.uniqueNo] = t;
}

std::optional<ZoneTicket> SessionRegistry::zoneTicket(u32 uniqueNo) const {
  std::lock_guard lk(mu_);
  auto it = zone_.find(uniqueNo);
  if (it == zone_.end()) return std::nullopt;
  return it->second;
}

void SessionRegistry::takeZoneEntry(u32 uniqueNo, int n) {
  std::lock_guard lk(mu_);
  auto it = zone_.find(uniqueNo);
  if (it != zone_.end() && n > it->second.entry) it->second.entry = n;
}

void SessionRegistry::removeZoneTicket(u32 uniqueNo) {
  std::lock_guard lk(mu_);
  zone_.erase(uniqueNo);
}

// ---- the host -----------------------------------------------------------------------------------

struct PeerHost::Impl {
  struct Listener {
    std::string name;
    int fd = -1;
    u16 port = 0;
    bool stream = true;
    StreamService* streamService = nullptr;
    DatagramService* datagramService = nullptr;
  };
  struct UdpFlow {
    u64 datagramsIn = 0, bytesIn = 0, datagramsOut = 0, bytesOut = 0;
  };
  struct Timer {
    Clock::time_point due;
    u64 order;
    // The id and not a pointer: a connection may be erased while its timers still wait, and loop
    // then finds nothing under the id and drops the timer.
    u64 connection;
    std::function<void()> f;
  };
  struct Settle : SettleRequest {
    Clock::time_point deadline;
  };

  explicit Impl(PeerHost* h, HostOptions o) : host(h), options(o) {}

  PeerHost* host;
  HostOptions options;
  std::vector<Listener> listeners;
  int controlListen = -1;
  u16 controlPort = 0;
  int control = -1;
  std::vector<u8> controlIn;
  std::vector<u8> controlOut;
  // A closed connection stays here with its byte counts, which a later settle still reads;
  // trySettle erases it once a settle says the client's side is closed.
  std::map<u64, std::unique_ptr<Connection>> connections;  // live and closed
  std::map<std::pair<u16, u16>, UdpFlow> udpFlows;         // (listener port, client port)
  std::vector<Timer> timers;
  u64 timerOrder = 0;
  std::deque<Settle> settles;
  u64 settled = 0;
  u64 nextId = 1;
  int wake = -1;
  std::thread thread;
  bool running = false;
  mutable std::mutex mu;  // settled count, for other threads

  Connection* find(u16 serverPort, u16 clientPort) {
    // Ids rise with each accept and the map walks them in order, so the last match is the newest.
    // A client port can come round again while its earlier, closed connection is still in the map.
    Connection* best = nullptr;
    for (auto& [id, c] : connections)
      if (c->serverPort_ == serverPort && c->clientPort_ == clientPort) best = c.get();  // the newest
    return best;
  }
  const Listener* listener(u16 port, bool stream) const {
    for (auto& l : listeners)
      if (l.port == port && l.stream == stream) return &l;
    return nullptr;
  }

  void loop();
  void acceptStream(Listener& l);
  void readConnection(Connection& c);
  void writeConnection(Connection& c);
  void finishClose(Connection& c);
  void readDatagrams(Listener& l);
  void readControl();
  void releasePaced(Connection& c);
  bool trySettle(bool force);
  void flushControl();
};

// Cuts whole messages off the front of the buffer and leaves a partial one for the next call. A
// length below 24 or above 1 MiB gives false, since the start of the next message can then no
// longer be found; requests read before it are still in out.
bool readControlMessages(std::vector<u8>& in, std::vector<SettleRequest>* out) {
  std::size_t at = 0;
  bool whole = true;
  while (in.size() - at >= 8) {
    const u8* m = in.data() + at;
    const u32 length = le::load32(m);
    if (length < kRequestHead || length > kControlMax) {
      whole = false;
      break;
    }
    if (in.size() - at < length) break;
    const u32 count = le::load32(m + 12);
    // A message of another kind, or one whose count does not fit its length, is stepped over by
    // its length without an answer.
    if (le::load32(m + 4) == kSettleKind && length == kRequestHead + kFlowRecord * count) {
      SettleRequest s;
      s.sequence = le::load32(m + 8);
      s.field = le::load64(m + 16);
      for (u32 i = 0; i < count; ++i) {
        const u8* r = m + kRequestHead + kFlowRecord * i;
        // The braces fill SettleFlow in the order of its declaration, so a change of order there
        // has to be matched here.
        s.flows.push_back({r[0], r[1], le::load16(r + 2), le::load32(r + 4), le::load16(r + 8), le::load32(r + 12),
                           le::load64(r + 16)});
      }
      out->push_back(std::move(s));
    }
    at += length;
  }
  in.erase(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(at));
  return whole;
}

PeerHost::PeerHost(HostOptions options) : impl_(std::make_unique<Impl>(this, options)) {
  // An eventfd that stop writes to, so a poll in progress wakes at once instead of running to its
  // timeout.
  impl_->wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

PeerHost::~PeerHost() { stop(); }

u16 PeerHost::listenStream(const std::string& name, u16 port, StreamService* service, std::string* error) {
  u16 bound = 0;
  int fd = loopbackSocket(SOCK_STREAM, port, &bound, error);
  if (fd < 0) return 0;
  impl_->listeners.push_back({name, fd, bound, true, service, nullptr});
  return bound;
}

u16 PeerHost::listenDatagram(const std::string& name, u16 port, DatagramService* service, std::string* error) {
  u16 bound = 0;
  int fd = loopbackSocket(SOCK_DGRAM, port, &bound, error);
  if (fd < 0) return 0;
  impl_->listeners.push_back({name, fd, bound, false, nullptr, service});
  return bound;
}

u16 PeerHost::listenControl(u16 port, std::string* error) {
  u16 bound = 0;
  int fd = loopbackSocket(SOCK_STREAM, port, &bound, error);
  if (fd < 0) return 0;
  impl_->controlListen = fd;
  impl_->controlPort = bound;
  return bound;
}

// Sends from the listener's own socket, so the client sees fromPort as the source. The flow
// counters change without a lock, which makes this a call for the host's thread while it runs.
// False for a port without a datagram listener or for a failed send, and a failed send is not
// counted.
bool PeerHost::sendDatagram(u16 fromPort, u16 toPort, const std::vector<u8>& bytes) {
  const Impl::Listener* l = impl_->listener(fromPort, false);
  if (!l) return false;
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(kLoopback);
  to.sin_port = htons(toPort);
  const ssize_t r = ::sendto(l->fd, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL,
                             reinterpret_cast<const sockaddr*>(&to), sizeof to);
  if (r < 0) return false;
  Impl::UdpFlow& f = impl_->udpFlows[{fromPort, toPort}];
  ++f.datagramsOut;
  f.bytesOut += static_cast<u64>(r);
  return true;
}

// The listeners have to be in place first: loop walks the vector without a lock, and its handlers
// hold references that a growing vector would leave dangling.
void PeerHost::start() {
  if (impl_->running) return;
  impl_->running = true;
  impl_->thread = std::thread([this] { impl_->loop(); });
}

// The thread is woken and joined before anything is closed, as the loop uses these descriptors and
// maps until it returns. Services get no onClose for connections closed here. Cleared containers
// and -1 descriptors leave nothing to do for a second call, such as the destructor's.
void PeerHost::stop() {
  if (impl_->running) {
    impl_->running = false;
    u64 one = 1;
    [[maybe_unused]] auto n = ::write(impl_->wake, &one, sizeof one);
    impl_->thread.join();
  }
  for (auto& l : impl_->listeners)
    if (l.fd >= 0) ::close(l.fd);
  impl_->listeners.clear();
  for (auto& [id, c] : impl_->connections)
    if (c->fd_ >= 0) ::close(c->fd_);
  impl_->connections.clear();
  if (impl_->controlListen >= 0) ::close(impl_->controlListen);
  if (impl_->control >= 0) ::close(impl_->control);
  impl_->controlListen = impl_->control = -1;
  if (impl_->wake >= 0) ::close(impl_->wake);
  impl_->wake = -1;
}

u64 PeerHost::settles() const {
  std::lock_guard lk(impl_->mu);
  return impl_->settled;
}

// Only queues; writeConnection does the sending from the loop. The count rises here, so a settle's
// total includes bytes still queued. Once a close is asked for, new bytes are dropped.
void Connection::send(std::vector<u8> bytes) {
  if (closing_ || closed_) return;
  bytesOut_ += bytes.size();
  out_.insert(out_.end(), bytes.begin(), bytes.end());
}

void Connection::after(u32 ms, std::function<void()> f) {
  // A pending timer holds up both an asked-for close of the connection and the settles that name
  // it, until loop takes the timer up.
  ++pendingTimers_;
  host_->impl_->timers.push_back({Clock::now() + std::chrono::milliseconds(ms), host_->impl_->timerOrder++, id_, std::move(f)});
}

// Queues the first piece at once and holds back the rest. With a control link, each answered
// settle naming the connection releases one; without it the clock does, so three pieces at 50 ms
// go at about 0, 50 and 100 ms. A gap of 0 counts as 1.
void Connection::sendPaced(std::vector<std::vector<u8>> pieces, u32 ms) {
  if (closing_ || closed_ || pieces.empty()) return;
  pacedMs_ = ms ? ms : 1;
  auto first = std::move(pieces.front());
  pieces.erase(pieces.begin());
  for (auto& p : pieces) paced_.push_back(std::move(p));
  pacedDueMs_ = static_cast<u64>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count()) +
                pacedMs_;
  send(std::move(first));
}

// Only marks the wish: writeConnection closes once the queue, the held-back pieces and the timers
// are all used up.
void Connection::close() { closing_ = true; }

void PeerHost::Impl::acceptStream(Listener& l) {
  for (;;) {
    sockaddr_in from{};
    socklen_t len = sizeof from;
    int fd = ::accept4(l.fd, reinterpret_cast<sockaddr*>(&from), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    auto c = std::make_unique<Connection>();
    c->host_ = host;
    c->id_ = nextId++;
    c->fd_ = fd;
    c->clientPort_ = ntohs(from.sin_port);
    c->serverPort_ = l.port;
    c->service_ = l.name;
    Connection& ref = *c;
    // It is in the map before onOpen runs, so a lookup by id or ports already finds it; the map's
    // nodes do not move and the object is on the heap, so ref stays valid.
    connections[c->id_] = std::move(c);
    l.streamService->onOpen(ref);
  }
}

void PeerHost::Impl::finishClose(Connection& c) {
  if (!c.notified_) {
    c.notified_ = true;
    if (const Listener* l = listener(c.serverPort_, true)) l->streamService->onClose(c);
  }
  if (c.fd_ >= 0) {
    ::shutdown(c.fd_, SHUT_RDWR);
    ::close(c.fd_);
  }
  c.fd_ = -1;
  c.closed_ = true;
}

// Reads until the socket is empty. Bytes that arrive after a close was asked for are counted but
// not passed to the service, so a settle waiting on the byte count while pieces are held back can
// still be met.
void PeerHost::Impl::readConnection(Connection& c) {
  u8 buf[65536];
  for (;;) {
    ssize_t n = ::recv(c.fd_, buf, sizeof buf, MSG_DONTWAIT);
    if (n > 0) {
      c.bytesIn_ += static_cast<u64>(n);
      if (!c.closing_)
        if (const Listener* l = listener(c.serverPort_, true)) l->streamService->onData(c, buf, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
    // The client closed (or the link broke).
    c.clientClosed_ = true;
    // With clientClosed_ set first, trySettle can tell this end from one the host made.
    finishClose(c);
    return;
  }
}

// The loop calls this for each open connection in every pass, even with nothing queued, because
// the last line is where an asked-for close takes place. A partial send keeps the remainder in
// out_ for a later pass.
void PeerHost::Impl::writeConnection(Connection& c) {
  while (!c.out_.empty() && c.fd_ >= 0) {
    ssize_t n = ::send(c.fd_, c.out_.data(), c.out_.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n > 0) {
      c.out_.erase(c.out_.begin(), c.out_.begin() + n);
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
    c.out_.clear();
    finishClose(c);
    return;
  }
  if (c.closing_ && c.out_.empty() && c.paced_.empty() && c.pendingTimers_ == 0 && c.fd_ >= 0) finishClose(c);
}

void PeerHost::Impl::readDatagrams(Listener& l) {
  u8 buf[65536];
  for (;;) {
    sockaddr_in from{};
    socklen_t len = sizeof from;
    ssize_t n = ::recvfrom(l.fd, buf, sizeof buf, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &len);
    // Zero is a real, empty datagram here and is counted and delivered, unlike on a stream, where
    // it means the end.
    if (n < 0) return;
    u16 clientPort = ntohs(from.sin_port);
    UdpFlow& f = udpFlows[{l.port, clientPort}];
    ++f.datagramsIn;
    f.bytesIn += static_cast<u64>(n);
    int fd = l.fd;
    // The sender's address is copied, so a reply still reaches the right client after the next
    // recvfrom; the listener is held by reference and has to outlive the function. What it sends
    // counts under the same port pair that trySettle looks up.
    auto reply = [this, fd, from, &l, clientPort](std::vector<u8> bytes) {
      ssize_t r = ::sendto(fd, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL,
                           reinterpret_cast<const sockaddr*>(&from), sizeof from);
      if (r >= 0) {
        UdpFlow& g = udpFlows[{l.port, clientPort}];
        ++g.datagramsOut;
        g.bytesOut += static_cast<u64>(r);
      }
    };
    l.datagramService->onDatagram(clientPort, buf, static_cast<std::size_t>(n), reply);
  }
}

void PeerHost::Impl::readControl() {
  u8 buf[65536];
  for (;;) {
    ssize_t n = ::recv(control, buf, sizeof buf, MSG_DONTWAIT);
    if (n > 0) {
      controlIn.insert(controlIn.end(), buf, buf + n);
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) break;
    ::close(control);  // the stack went away
    control = -1;
    controlIn.clear();
    controlOut.clear();
    // A settle belongs to the link it came over, so what waits is dropped with that link and not
    // answered to a later stack.
    settles.clear();
    return;
  }
  std::vector<SettleRequest> requests;
  const bool whole = readControlMessages(controlIn, &requests);
  for (SettleRequest& r : requests) {
    Settle s;
    static_cast<SettleRequest&>(s) = std::move(r);
    s.deadline = Clock::now() + std::chrono::milliseconds(options.settleTimeoutMs);
    settles.push_back(std::move(s));
  }
  if (!whole) {
    ::close(control);
    control = -1;
    controlIn.clear();
  }
}

void PeerHost::Impl::flushControl() {
  while (control >= 0 && !controlOut.empty()) {
    ssize_t n = ::send(control, controlOut.data(), controlOut.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n > 0) {
      controlOut.erase(controlOut.begin(), controlOut.begin() + n);
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
    ::close(control);
    control = -1;
    controlOut.clear();
    return;
  }
}

void PeerHost::Impl::releasePaced(Connection& c) {
  if (c.paced_.empty() || c.closed_) return;
  auto piece = std::move(c.paced_.front());
  c.paced_.erase(c.paced_.begin());
  const bool closing = c.closing_;
  c.closing_ = false;  // a close asked for waits behind the held-back pieces
  c.send(std::move(piece));
  c.closing_ = closing;
}

// Answers the oldest settle once every flow it names has been consumed (or at the bound).
bool PeerHost::Impl::trySettle(bool force) {
  if (settles.empty() || control < 0) return false;
  Settle& s = settles.front();
  const bool late = Clock::now() >= s.deadline;
  // The reply is a 16-byte head and one 32-byte record per flow in the request's order, so two
  // flows make 80 bytes.
  std::vector<u8> reply(16 + kFlowRecord * s.flows.size(), 0);
  bool ready = true;
  for (std::size_t i = 0; i < s.flows.size(); ++i) {
    const SettleFlow& f = s.flows[i];
    std::size_t o = 16 + kFlowRecord * i;
    reply[o] = f.proto;
    le::store16(reply.data() + o + 2, f.clientPort);
    le::store32(reply.data() + o + 4, f.serverIp);
    le::store16(reply.data() + o + 8, f.serverPort);
    u8 flags = 0;
    const bool stream = f.proto == 1;
    // A flow to another address or to a port without a listener gets flag 2 and does not hold the
    // settle back.
    if (f.serverIp != kLoopback || !listener(f.serverPort, stream)) {
      flags |= 2;  // not one of ours
    } else if (stream) {
      Connection* c = find(f.serverPort, f.clientPort);
      // Input to a connection its peer has closed goes nowhere: nothing more to wait for.
      // (A close waiting behind held-back pieces is not announced until they have gone.)
      const bool closingNow = c && c->closing_ && c->paced_.empty();
      const bool ended = c && (closingNow || (c->closed_ && !c->clientClosed_));
      // Unless the host ended the stream, the bytes the client says it sent must have arrived,
      // along with its close if flag 1 reports one; 100 sent and 60 read keeps the settle waiting.
      // A pending timer or a connection not yet accepted keeps it waiting too.
      bool done = c && c->pendingTimers_ == 0 &&
                  (ended || (c->bytesIn_ >= f.sentBytes && (!(f.flags & 1) || c->clientClosed_ || c->closed_)));
      if (!done) {
        ready = false;
        flags |= 4;
      }
      if (c) {
        le::store64(reply.data() + o + 16, c->bytesOut_);
        // Flag 1 marks a stream the host has closed, or is closing with no pieces held back.
        if (closingNow || (c->closed_ && !c->clientClosed_)) flags |= 1;
      }
    } else {
      auto it = udpFlows.find({f.serverPort, f.clientPort});
      bool done = f.sentDatagrams == 0 || (it != udpFlows.end() && it->second.datagramsIn >= f.sentDatagrams);
      if (!done) {
        ready = false;
        flags |= 4;
      }
      if (it != udpFlows.end())
        le::store32(reply.data() + o + 12, static_cast<u32>(it->second.datagramsOut));
    }
    reply[o + 1] = flags;
  }
  // Until its flows are consumed the settle stays at the front and holds back those behind it.
  // Past the deadline it is answered all the same, with flag 4 on each flow whose input was not
  // consumed.
  if (!ready && !late && !force) return false;
  if (ready)
    for (std::size_t i = 0; i < s.flows.size(); ++i) reply[16 + kFlowRecord * i + 1] &= static_cast<u8>(~4);
  le::store32(reply.data(), static_cast<u32>(reply.size()));
  le::store32(reply.data() + 4, kSettleKind);
  le::store32(reply.data() + 8, s.sequence);
  le::store32(reply.data() + 12, static_cast<u32>(s.flows.size()));
  // Closed connections the client has said goodbye to are forgotten.
  for (auto& f : s.flows)
    if (f.proto == 1 && (f.flags & 1))
      for (auto it = connections.begin(); it != connections.end();)
        it = it->second->closed_ && it->second->clientPort_ == f.clientPort && it->second->serverPort_ == f.serverPort
                 ? connections.erase(it)
                 : std::next(it);
  controlOut.insert(controlOut.end(), reply.begin(), reply.end());
  // A held-back piece of a connection this settle named goes out now: the next settle counts it.
  for (auto& f : s.flows)
    if (f.proto == 1)
      if (Connection* c = find(f.serverPort, f.clientPort)) releasePaced(*c);
  settles.pop_front();
  {
    std::lock_guard lk(mu);
    ++settled;
  }
  flushControl();
  return true;
}

void PeerHost::Impl::loop() {
  while (running) {
    std::vector<pollfd> fds;
    // The handler at an index belongs to the pollfd at that index, so a push to one needs its push
    // to the other. Both are rebuilt every pass, as the descriptors and the wish for POLLOUT
    // change.
    std::vector<std::function<void(short)>> handlers;
    fds.push_back({wake, POLLIN, 0});
    handlers.push_back([](short) {});
    for (auto& l : listeners) {
      fds.push_back({l.fd, POLLIN, 0});
      handlers.push_back([this, &l](short) {
        if (l.stream) acceptStream(l);
        else readDatagrams(l);
      });
    }
    if (controlListen >= 0) {
      fds.push_back({controlListen, POLLIN, 0});
      handlers.push_back([this](short) {
        int fd = ::accept4(controlListen, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;
        if (control >= 0) ::close(control);  // a new stack replaces the old one
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        control = fd;
        controlIn.clear();
        controlOut.clear();
        settles.clear();
      });
    }
    if (control >= 0) {
      fds.push_back({control, static_cast<short>(POLLIN | (controlOut.empty() ? 0 : POLLOUT)), 0});
      handlers.push_back([this](short ev) {
        if (ev & POLLOUT) flushControl();
        if (control >= 0 && (ev & (POLLIN | POLLHUP | POLLERR))) readControl();
      });
    }
    for (auto& [id, c] : connections) {
      if (c->fd_ < 0) continue;
      // The pointer holds for the pass: accepting only adds map nodes, and the loop erases
      // connections only in trySettle, which runs after the handlers.
      Connection* cp = c.get();
      fds.push_back({c->fd_, static_cast<short>(POLLIN | (c->out_.empty() ? 0 : POLLOUT)), 0});
      handlers.push_back([this, cp](short ev) {
        if (cp->fd_ >= 0 && (ev & POLLOUT)) writeConnection(*cp);
        if (cp->fd_ >= 0 && (ev & (POLLIN | POLLHUP | POLLERR))) readConnection(*cp);
      });
    }
    auto now = Clock::now();
    // The sleep is 200 ms at most, and less when a timer, a paced piece or the front settle's
    // deadline comes first: a timer 30 ms away makes it about 30.
    auto until = now + std::chrono::milliseconds(200);
    for (auto& t : timers) until = std::min(until, t.due);
    if (control < 0)
      for (auto& [id, c] : connections)
        if (!c->paced_.empty()) until = std::min(until, Clock::time_point(std::chrono::milliseconds(c->pacedDueMs_)));
    if (!settles.empty()) until = std::min(until, settles.front().deadline);
    // A time already past gives a negative difference, which poll would take as waiting without
    // end, so it is held at 0.
    int ms = static_cast<int>(std::max<long long>(
        0, std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count()));
    int r = ::poll(fds.data(), fds.size(), ms);
    if (!running) break;
    if (r > 0) {
      if (fds[0].revents) {
        u64 v;
        [[maybe_unused]] auto n = ::read(wake, &v, sizeof v);
      }
      for (std::size_t i = 1; i < fds.size(); ++i)
        if (fds[i].revents) handlers[i](fds[i].revents);
    }
    // Timers due, in the order they were set.
    now = Clock::now();
    std::stable_sort(timers.begin(), timers.end(),
                     [](const Timer& a, const Timer& b) { return a.due < b.due || (a.due == b.due && a.order < b.order); });
    while (!timers.empty() && timers.front().due <= now) {
      // Moved out and erased before it runs, since its function may call after and so add to this
      // very vector.
      Timer t = std::move(timers.front());
      timers.erase(timers.begin());
      auto it = connections.find(t.connection);
      if (it != connections.end()) {
        Connection& c = *it->second;
        --c.pendingTimers_;
        if (!c.closed_) {
          // A close asked for waits for the timers set before it, and what they send still goes
          // (a late answer to the command that ends the session).
          const bool closing = c.closing_;
          c.closing_ = false;
          t.f();
          // A close asked for inside the function survives as well as an earlier one;
          // writeConnection below then carries it out when nothing else is pending.
          c.closing_ = c.closing_ || closing;
        }
      }
    }
    // Without a lockstep link held-back pieces go by the clock.
    if (control < 0) {
      const u64 ms = static_cast<u64>(
          std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count());
      for (auto& [id, c] : connections)
        if (!c->paced_.empty() && ms >= c->pacedDueMs_) {
          releasePaced(*c);
          // Counted from now and not from the previous due time, so a late pass does not make the
          // next pieces bunch together.
          c->pacedDueMs_ = ms + c->pacedMs_;
        }
    }
    // Queued bytes go out before any settle counts them.
    for (auto& [id, c] : connections)
      if (c->fd_ >= 0) writeConnection(*c);
    while (trySettle(false)) {
    }
  }
}

}  // namespace peers
