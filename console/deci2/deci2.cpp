// The DECI2 transport: sockets, framing of the tool's bytes, and the read and write events,
// which run as interrupts on the core.
#include "console/deci2/deci2.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "console/bytes/bytes.h"
#include "console/ee/ee.h"

namespace console::deci2 {

namespace {
// Carries packets between a host-side tool and the program's protocol handlers. Incoming bytes
// gather in pending until receive can cut whole packets, which deliver passes to the handler in
// chunks that it fetches with sceDeci2ExRecv. Outgoing, sceDeci2ReqSend claims the single send
// slot and writeStep raises WRITE events, in which the handler supplies bytes with sceDeci2ExSend
// until the packet is complete. Both directions share one locked State, and their events are
// posted to the kernel as interrupts. Feed is a host side that records the packets sent and can
// limit room or break the link.
constexpr int kSockets = 8;
constexpr std::size_t kSmallest = 16;  // a DECI2 header and the protocol's own 8 bytes
}  // namespace

// Handlers call back into functions that take mu, and std::mutex is not recursive, so code here
// copies the socket, releases the lock and then calls the handler.
struct Transport::State {
  std::mutex mu;  // everything below; never held while a handler runs
  struct Socket {
    bool open = false;
    u16 protocol = 0;
    sceDeci2Handler handler = nullptr;
    void* opt = nullptr;
  };
  Socket sockets[kSockets];
  HostSide* host = nullptr;
  bool connected = false;
  std::vector<u8> pending;  // the tool's bytes not yet framed
  int dropped = 0;
  // The packet being delivered: its bytes, the socket, the piece the handler may take.
  std::shared_ptr<const std::vector<u8>> in;
  int inSocket = 0;
  std::size_t inOffset = 0, inEnd = 0;
  // The send that runs.
  bool sending = false;
  // Socket numbers start at 1 and index sockets[n - 1]; 0 stands for no socket.
  int sendSocket = 0;
  bool linkBad = false;     // the tool went while it ran
  bool waitingRoom = false;
  std::size_t offered = 0;  // bytes this WRITE event takes
  std::vector<u8> out;
};

namespace {

std::shared_ptr<Transport::State> g_current;
std::mutex g_currentMu;

// Returns a shared owner, so the state outlives a Transport destroyed while a call or a posted
// step still uses it.
std::shared_ptr<Transport::State> current() {
  std::lock_guard<std::mutex> lk(g_currentMu);
  return g_current;
}

// Without a current kernel, f is discarded and does not run.
void post(std::function<void()> f) {
  if (ee::Kernel* k = ee::Kernel::current()) k->postInterrupt(std::move(f));
}

using State = Transport::State;
using Lock = std::unique_lock<std::mutex>;

bool valid(const State& s, int socket) { return socket >= 1 && socket <= kSockets && s.sockets[socket - 1].open; }

void writeStep(const std::shared_ptr<State>& s);
void statusToAll(const std::shared_ptr<State>& s, int param);

void finishSend(const std::shared_ptr<State>& s, const State::Socket& sock) {
  {
    Lock lk(s->mu);
    // The slot is freed before WRITEDONE, so the handler can request its next send from inside
    // that event.
    s->sending = false;
    s->out.clear();
    s->offered = 0;
  }
  sock.handler(DECI2_WRITEDONE, 0, sock.opt);
}

// Runs one WRITE event and decides what follows. A full packet goes to the host and ends the send,
// as do a missing link and a handler that adds nothing; otherwise another step is posted. With
// room for 1000 bytes each time, a packet of 2500 takes three steps.
void writeStep(const std::shared_ptr<State>& s) {
  State::Socket sock;
  std::size_t room = 0;
  bool ok = false;
  {
    Lock lk(s->mu);
    if (!s->sending || !valid(*s, s->sendSocket)) return;
    sock = s->sockets[s->sendSocket - 1];
    ok = s->connected && s->host && !s->linkBad;
    // The host is called with mu held, so a host side must not call back into the transport from
    // room or send.
    room = ok ? std::min(s->host->room(), kChunk) : 0;
    if (ok && room == 0) {
      // The send stays open without a posted step; hostReady or disconnect posts the next one.
      s->waitingRoom = true;
      return;
    }
    s->offered = room;
  }
  // The handler hands over what it can; with the link gone its sceDeci2ExSend fails.
  sock.handler(DECI2_WRITE, static_cast<int>(room), sock.opt);
  bool done = false, progress = false, lost = false;
  {
    Lock lk(s->mu);
    // sceDeci2ExSend lowers offered by what it takes, so an unchanged value means the handler gave
    // nothing.
    progress = s->offered < room;
    s->offered = 0;
    // The first two bytes hold the packet's length, read once a whole header is there. A smaller
    // value counts as kHeaderSize.
    if (s->out.size() >= kHeaderSize && s->out.size() >= std::max<std::size_t>(le::load16(s->out.data()), kHeaderSize)) {
      done = true;
      // A host side that cannot take the packet has lost its tool.
      if (!(s->connected && s->host && s->host->send(std::move(s->out)))) {
        lost = s->connected;
        s->connected = false;
        s->host = nullptr;
      }
      s->out.clear();
    }
  }
  if (lost) statusToAll(s, 0);
  if (done || !ok || !progress) {
    finishSend(s, sock);
    return;
  }
  post([s] { writeStep(s); });
}

void deliver(const std::shared_ptr<State>& s, std::shared_ptr<const std::vector<u8>> packet, int socket) {
  State::Socket sock;
  {
    Lock lk(s->mu);
    if (!valid(*s, socket)) return;
    sock = s->sockets[socket - 1];
    // sceDeci2ExRecv copies out of this packet and moves inOffset, which is how the loop below
    // learns what the handler took.
    s->in = packet;
    s->inSocket = socket;
  }
  for (std::size_t at = 0; at < packet->size();) {
    const std::size_t end = std::min(packet->size(), at + kChunk);
    {
      Lock lk(s->mu);
      s->inOffset = at;
      s->inEnd = end;
    }
    sock.handler(DECI2_READ, static_cast<int>(end - at), sock.opt);
    Lock lk(s->mu);
    if (s->inOffset != end) break;  // not taken whole: the rest of the packet is dropped
    at = end;
  }
  {
    Lock lk(s->mu);
    // Cleared before READDONE, so a sceDeci2ExRecv made from that event is refused.
    s->in.reset();
    s->inSocket = 0;
  }
  sock.handler(DECI2_READDONE, 0, sock.opt);
}

void statusToAll(const std::shared_ptr<State>& s, int param) {
  // The table is copied when the interrupt runs, so a socket opened after the post is told too.
  post([s, param] {
    State::Socket all[kSockets];
    {
      Lock lk(s->mu);
      std::copy(std::begin(s->sockets), std::end(s->sockets), all);
    }
    for (const auto& sock : all)
      if (sock.open) sock.handler(DECI2_CHSTATUS, param, sock.opt);
  });
}

void note(const char* format, unsigned a, unsigned b, unsigned c) {
  char line[160];
  std::snprintf(line, sizeof line, format, a, b, c);
  ee::logLine(line);
}

}  // namespace

Transport::Transport() : state_(std::make_shared<State>()) {
  std::lock_guard<std::mutex> lk(g_currentMu);
  g_current = state_;
}

Transport::~Transport() {
  std::lock_guard<std::mutex> lk(g_currentMu);
  // A newer Transport may have replaced this one as current; it must stay.
  if (g_current == state_) g_current.reset();
}

// Bytes may arrive split anywhere: an incomplete packet stays in pending for the next call.
// Packets are posted in arrival order after the lock is released, and deliver checks again that
// the socket is open.
void Transport::receive(std::span<const u8> bytes) {
  std::vector<std::pair<std::shared_ptr<const std::vector<u8>>, int>> whole;
  {
    Lock lk(state_->mu);
    State& s = *state_;
    s.pending.insert(s.pending.end(), bytes.begin(), bytes.end());
    std::size_t at = 0;
    while (s.pending.size() - at >= kHeaderSize) {
      const u8* h = s.pending.data() + at;
      const std::size_t length = le::load16(h);
      // A length of 0 still advances by a header; without this minimum the loop would stay on the
      // same bytes.
      const std::size_t span = std::max(length, kHeaderSize);
      if (s.pending.size() - at < span) break;
      const u16 protocol = le::load16(h + 4);
      const u8 destination = h[7];
      int socket = 0;
      for (int i = 0; i < kSockets && !socket; ++i)
        if (s.sockets[i].open && s.sockets[i].protocol == protocol) socket = i + 1;
      if (length < kSmallest || destination != kConsoleNode || !socket) {
        ++s.dropped;
        note("deci2: dropped a packet of %u bytes (protocol 0x%04X, destination 0x%02X)\n", static_cast<unsigned>(length),
             protocol, destination);
      } else {
        whole.emplace_back(std::make_shared<const std::vector<u8>>(h, h + length), socket);
      }
      at += span;
    }
    s.pending.erase(s.pending.begin(), s.pending.begin() + static_cast<std::ptrdiff_t>(at));
  }
  for (auto& w : whole) {
    auto packet = w.first;
    const int socket = w.second;
    post([s = state_, packet, socket] { deliver(s, packet, socket); });
  }
}

void Transport::connect(HostSide* host) {
  {
    Lock lk(state_->mu);
    state_->host = host;
    state_->connected = host != nullptr;
    state_->linkBad = false;
  }
  if (host) statusToAll(state_, 1);
}

void Transport::disconnect() {
  bool retry = false;
  {
    Lock lk(state_->mu);
    // A loss that writeStep has already reported ends here, so handlers do not hear of it twice.
    if (!state_->connected) return;
    state_->connected = false;
    state_->host = nullptr;
    // Part of a packet from the old link would shift the framing of the next one.
    state_->pending.clear();
    if (state_->sending) state_->linkBad = true;
    // A send waiting for room has no host left to wake it. The posted step finds no link, offers 0
    // bytes and ends with WRITEDONE.
    retry = state_->waitingRoom;
    state_->waitingRoom = false;
  }
  if (retry) post([s = state_] { writeStep(s); });
  statusToAll(state_, 0);
}

void Transport::hostReady() {
  {
    Lock lk(state_->mu);
    if (!state_->waitingRoom) return;
    // Cleared before posting, so repeated calls queue one step.
    state_->waitingRoom = false;
  }
  post([s = state_] { writeStep(s); });
}

int Transport::dropped() const {
  Lock lk(state_->mu);
  return state_->dropped;
}

// ---- Feed ----------------------------------------------------------------------------------

struct Feed::Inner {
  std::mutex mu;
  std::vector<std::vector<u8>> sent;
  // The largest size_t means no limit of the feed's own; writeStep still caps each event at
  // kChunk.
  std::size_t room = static_cast<std::size_t>(-1);
  bool broken = false;
  std::size_t breakAfter = static_cast<std::size_t>(-1);
};

Feed::Feed(Transport& transport) : transport_(transport), inner_(std::make_unique<Inner>()) { transport_.connect(this); }
// The transport uses its host pointer under its lock, so once disconnect returns no call into this
// feed is running. The transport must outlive the feed.
Feed::~Feed() { transport_.disconnect(); }

std::vector<std::vector<u8>> Feed::take() {
  std::lock_guard<std::mutex> lk(inner_->mu);
  return std::exchange(inner_->sent, {});
}

void Feed::setRoom(std::size_t bytes) {
  {
    std::lock_guard<std::mutex> lk(inner_->mu);
    inner_->room = bytes;
  }
  // Called after the feed's lock is released. writeStep takes the transport's lock and then the
  // feed's, so the reverse order here could deadlock.
  if (bytes) transport_.hostReady();
}

void Feed::breakLink() {
  {
    std::lock_guard<std::mutex> lk(inner_->mu);
    inner_->broken = true;
  }
  transport_.disconnect();
}

std::size_t Feed::room() {
  std::lock_guard<std::mutex> lk(inner_->mu);
  return inner_->broken ? 0 : inner_->room;
}

void Feed::breakAfter(std::size_t packets) {
  std::lock_guard<std::mutex> lk(inner_->mu);
  inner_->breakAfter = packets;
}

bool Feed::send(std::vector<u8> packet) {
  std::lock_guard<std::mutex> lk(inner_->mu);
  // With breakAfter at 2, two packets pass and the third breaks the link. writeStep does the
  // disconnecting on false, since it holds the transport's lock during this call.
  if (inner_->broken || inner_->breakAfter == 0) {
    inner_->broken = true;
    return false;
  }
  --inner_->breakAfter;
  inner_->sent.push_back(std::move(packet));
  return true;
}

}  // namespace console::deci2

// ---- The calls the program makes -------------------------------------------------------------

namespace cd = console::deci2;

// A protocol can have one open socket, because receive picks the socket by protocol. A duplicate,
// a null handler and a full table give the same error.
int sceDeci2Open(u16 protocol, void* opt, sceDeci2Handler handler) {
  auto s = cd::current();
  if (!s || !handler) return DECI2_ERR_NOTRANSPORT;
  std::lock_guard<std::mutex> lk(s->mu);
  for (const auto& sock : s->sockets)
    if (sock.open && sock.protocol == protocol) return DECI2_ERR_NOTRANSPORT;
  for (int i = 0; i < cd::kSockets; ++i) {
    if (s->sockets[i].open) continue;
    s->sockets[i] = {true, protocol, handler, opt};
    return i + 1;
  }
  return DECI2_ERR_NOTRANSPORT;
}

int sceDeci2Close(int socket) {
  auto s = cd::current();
  if (!s) return DECI2_ERR_NOTRANSPORT;
  std::lock_guard<std::mutex> lk(s->mu);
  if (!cd::valid(*s, socket)) return DECI2_ERR_INVALSOCK;
  s->sockets[socket - 1] = {};
  // Frees the send slot for the other sockets.
  if (s->sendSocket == socket) s->sending = false;
  return 0;
}

// Claims the slot without taking data; the bytes are asked for later by WRITE events. One send
// runs at a time across all sockets, so a second request gets DECI2_ERR_BUSY.
int sceDeci2ReqSend(int socket, char) {
  auto s = cd::current();
  if (!s) return DECI2_ERR_NOTRANSPORT;
  {
    std::lock_guard<std::mutex> lk(s->mu);
    if (!cd::valid(*s, socket)) return DECI2_ERR_INVALSOCK;
    if (s->sending) return DECI2_ERR_BUSY;
    if (!s->connected) return DECI2_ERR_NOHOST;
    s->sending = true;
    s->sendSocket = socket;
    s->linkBad = false;
    s->waitingRoom = false;
    s->out.clear();
  }
  cd::post([s] { cd::writeStep(s); });
  return 0;
}

int sceDeci2ExRecv(int socket, void* buffer, u16 length) {
  auto s = cd::current();
  if (!s) return DECI2_ERR_NOTRANSPORT;
  std::lock_guard<std::mutex> lk(s->mu);
  if (!s->in || socket != s->inSocket || !buffer) return DECI2_ERR_INVALSOCK;
  // Reads stop at the current chunk's end: with 1000 bytes announced, two calls for 600 return 600
  // and then 400.
  const std::size_t n = std::min<std::size_t>(length, s->inEnd - s->inOffset);
  std::memcpy(buffer, s->in->data() + s->inOffset, n);
  s->inOffset += n;
  return static_cast<int>(n);
}

int sceDeci2ExSend(int socket, void* buffer, u16 length) {
  auto s = cd::current();
  if (!s) return DECI2_ERR_NOTRANSPORT;
  std::lock_guard<std::mutex> lk(s->mu);
  if (!s->sending || socket != s->sendSocket || !buffer) return DECI2_ERR_INVALSOCK;
  if (s->linkBad || !s->connected) return DECI2_ERR_NOHOST;
  // offered is 0 outside a WRITE event, so a call then takes nothing.
  std::size_t take = std::min<std::size_t>(length, s->offered);
  const u8* b = static_cast<const u8*>(buffer);
  s->out.insert(s->out.end(), b, b + take);
  if (s->out.size() >= 2) {
    const std::size_t total = std::max<std::size_t>(le::load16(s->out.data()), cd::kHeaderSize);
    // Bytes beyond the packet are handed back: with a length of 20 and 16 bytes held, a call that
    // adds 10 makes 26, so out is cut to 20 and 4 is returned.
    if (s->out.size() > total) {
      take -= s->out.size() - total;
      s->out.resize(total);
    }
  }
  s->offered -= take;
  return static_cast<int>(take);
}
