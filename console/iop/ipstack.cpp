// The IP stack modules over host non-blocking sockets: channels, the RPC servers of
// SCE000.ERX and SCE001.ERX, the resolver and the scripted DHCP and dial-up. Lockstep with a
// peer host is in ipstack_lockstep.cpp.
#include "console/iop/ipstack_impl.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "console/bytes/bytes.h"
#include "console/ee/ee.h"

namespace console::iop {

namespace {

// A word of a request; one past its end reads as 0.
u32 rd32(const std::vector<u8>& d, std::size_t off) { return le::read32(d, off).value_or(0); }

// A word of a reply, which grows to hold it.
void wr32(std::vector<u8>& d, std::size_t off, u32 v) {
  // The new bytes are zero-filled, so writing at offset 12 of a 4-byte reply makes it 16 long with
  // bytes 4-11 zero.
  if (off + 4 > d.size()) d.resize(off + 4, 0);
  le::store32(&d[off], v);
}

// Takes plain decimal digits from 0 to 65535. Empty text, a sign, a space or trailing characters
// ("80x") fail, and `out` is then left alone.
bool parsePort(std::string_view s, u16* out) {
  unsigned v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The range test has to come before the narrowing: 65536 cast to u16 would pass as port 0.
  if (ec != std::errc() || p != s.data() + s.size() || v > 65535) return false;
  *out = static_cast<u16>(v);
  return true;
}

// The payload of a request, as text of at most `size` bytes ending at its zero.
std::string payloadText(const std::vector<u8>& d, std::size_t off, std::size_t size) {
  std::string s;
  // Three things end the text: the request's own end, the field's size, or a zero byte. A short
  // request therefore gives shorter text, not an error.
  for (std::size_t i = off; i < d.size() && i < off + size && d[i]; ++i) s.push_back(static_cast<char>(d[i]));
  return s;
}

// Reduces a host errno to the few codes the game is given. An errno not listed becomes
// kIpErrReset, so no host failure passes without a code. Pass errno on at once, before another
// system call can change it.
int hostError(int e) {
  switch (e) {
    case ECONNREFUSED: return kIpErrRefused;
    case ETIMEDOUT: return kIpErrTimedOut;
    case ENETUNREACH:
    case EHOSTUNREACH: return kIpErrUnreachable;
    default: return kIpErrReset;
  }
}

// Waits up to `ms` for the file to become ready for `events`; true when it did.
bool waitFd(int fd, short events, int ms) {
  // poll() also reports errors and hang-ups, whether or not they were asked for, so a refused
  // connect counts as ready too. That is why progressConnect() reads SO_ERROR after a true result.
  pollfd p{fd, events, 0};
  int r;
  // A signal restarts the wait with the full `ms`, so the total can run longer than asked.
  do {
    r = ::poll(&p, 1, ms);
  } while (r < 0 && errno == EINTR);
  return r > 0;
}

}  // namespace

// ---- addresses --------------------------------------------------------------------------

bool parseDotted(std::string_view s, u32* out) {
  u32 v = 0;
  int parts = 0;
  std::size_t i = 0;
  while (parts < 4) {
    std::size_t j = i;
    while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j;
    // One to three digits per octet. The limit also keeps the number far from overflow before the
    // 255 test; leading zeros are still decimal, so "010" is 10.
    if (j == i || j - i > 3) return false;
    unsigned octet = 0;
    std::from_chars(s.data() + i, s.data() + j, octet);
    if (octet > 255) return false;
    v = v << 8 | octet;
    ++parts;
    // The first three octets need a dot after them and the fourth must end the text, which refuses
    // both "1.2.3" and "1.2.3.4.5".
    if (parts < 4) {
      if (j >= s.size() || s[j] != '.') return false;
      i = j + 1;
    } else if (j != s.size()) {
      return false;
    }
  }
  *out = v;
  return true;
}

std::string dotted(u32 a) {
  char b[20];
  std::snprintf(b, sizeof b, "%u.%u.%u.%u", a >> 24, (a >> 16) & 255, (a >> 8) & 255, a & 255);
  return b;
}

// Turns configured host text into an address without asking the host's resolver: other names fail.
// The match on "localhost" is case-sensitive here; lookUp() lowers its names first.
bool resolveHostText(const std::string& host, u32* out) {
  if (host == "localhost") {
    *out = 0x7F000001u;
    return true;
  }
  return parseDotted(host, out);
}

// Reads the kind at 0, the port at 2 and the address at 4. A record that would run past the
// request gives a default IpAddress and no error, so callers must judge the fields they get.
IpAddress readAddress(const std::vector<u8>& d, std::size_t off) {
  IpAddress a;
  if (off + kIpAddressSize > d.size()) return a;
  a.type = le::loadS16(&d[off]);
  a.port = le::load16(&d[off + 2]);
  a.ip = le::load32(&d[off + 4]);
  return a;
}

void writeAddress(std::vector<u8>& d, std::size_t off, const IpAddress& a) {
  if (off + kIpAddressSize > d.size()) d.resize(off + kIpAddressSize, 0);
  le::store16(&d[off], static_cast<u16>(a.type));
  le::store16(&d[off + 2], a.port);
  le::store32(&d[off + 4], a.ip);
  // The tail is cleared because the record may be written over bytes already in the reply.
  for (u32 i = 8; i < kIpAddressSize; ++i) d[off + i] = 0;
}

// Reads the outcome that the scripted DHCP or dial-up will play. A number from 0 to 255 is
// accepted for dial-up alone and becomes the state reported at the end: "7" gives kind `state`
// with dialState 7. `out` changes on success only.
bool parseIpScript(const std::string& text, bool dial, IpScript* out) {
  IpScript s;
  if (text == "ok") {
    s.kind = IpScript::ok;
  } else if (text == "fail") {
    s.kind = IpScript::fail;
  } else if (text == "silent") {
    s.kind = IpScript::silent;
  } else {
    unsigned v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (!dial || text.empty() || ec != std::errc() || p != text.data() + text.size() || v > 255)
      return false;
    s.kind = IpScript::state;
    s.dialState = static_cast<int>(v);
  }
  *out = s;
  return true;
}

// Reads "console=host": "3000=40000" ties console port 3000 to host port 40000. Console port 0 is
// refused since it means "no port asked for"; host port 0 is accepted and lets the host choose
// when the socket is bound.
bool parseBindPort(const std::string& text, u16* console, u16* host) {
  auto eq = text.find('=');
  if (eq == std::string::npos) return false;
  u16 c = 0, h = 0;
  if (!parsePort(std::string_view(text).substr(0, eq), &c) ||
      !parsePort(std::string_view(text).substr(eq + 1), &h) || c == 0)
    return false;
  *console = c;
  *host = h;
  return true;
}

// Splits at the last colon and refuses port 0. The host is resolved merely to prove that it can
// be; its text is what gets stored, and reachable() and lookUp() resolve such text again when they
// need the address.
bool parseHostPort(const std::string& text, std::string* host, u16* port) {
  auto colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  std::string h = text.substr(0, colon);
  u32 ip = 0;
  u16 p = 0;
  if (!resolveHostText(h, &ip) || !parsePort(std::string_view(text).substr(colon + 1), &p) || p == 0)
    return false;
  *host = h;
  *port = p;
  return true;
}

// ---- the stack ----------------------------------------------------------------------------

IpStack::IpStack(IpStackOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}
// Defined here because unique_ptr can destroy Impl only where it is a complete type.
IpStack::~IpStack() = default;

// A copy taken under the lock, so the fields agree with one another even while the socket server
// is working. A number outside the channel table gives a default view.
IpChannelView IpStack::channel(int socket) const {
  IpChannelView v;
  if (socket < 0 || socket >= kIpChannels) return v;
  std::lock_guard lk(impl_->mu);
  const Channel& c = impl_->channels[static_cast<std::size_t>(socket)];
  v.open = c.open;
  v.tcp = c.tcp;
  v.consolePort = c.consolePort;
  v.hostPort = c.hostPort;
  v.synchronised = c.synchronised;
  return v;
}

bool IpStack::lockstepActive() const {
  std::lock_guard lk(impl_->mu);
  return impl_->lockstep.active;
}

u64 IpStack::settles() const {
  std::lock_guard lk(impl_->mu);
  return impl_->lockstep.settles;
}

IpStack::Impl::Impl(IpStackOptions o) : options(std::move(o)) {
  // log() calls this without testing it, and an empty std::function would throw, so a default is
  // put in place at construction.
  if (!options.log) options.log = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
}

IpStack::Impl::~Impl() {
  stopSockets();
  stopLockstep();
}

void IpStack::Impl::log(const std::string& line) { options.log(line); }

// The gate for outgoing traffic, used by stream creation and by datagram sends. It admits
// 127.x.x.x (0x7F000001 >> 24 is 127) and the addresses of the configured servers; a server whose
// host text does not resolve is skipped.
bool IpStack::Impl::reachable(u32 ip) const {
  if ((ip >> 24) == 127) return true;
  for (auto& [name, s] : options.servers) {
    u32 a = 0;
    if (resolveHostText(s.host, &a) && a == ip) return true;
  }
  return false;
}

// Call with mu held. Closes the host socket if there is one and empties the slot, so it also works
// on a slot that was never opened.
void IpStack::Impl::closeChannel(Channel& c) {
  if (c.fd >= 0) {
    // The flows must be copied out before the reset at the end of this function, which discards
    // them with the channel. The protocol is 1 for TCP and 2 for UDP, and the client port is the
    // host's, not the console's.
    if (c.synchronised && lockstep.active) {
      // The peer host hears of the close at the next settle.
      for (auto& [key, f] : c.flows) {
        Flow closed = f;
        closed.clientClosed = true;
        closed.proto = c.tcp ? 1 : 2;
        closed.clientPort = c.hostPort;
        closedFlows.push_back(closed);
      }
    }
    ::close(c.fd);
  }
  // One assignment drops the queued data, the counters, the flows and any running transfer
  // together, so the next user of the slot inherits nothing.
  c = Channel{};
}

// Takes mu itself, so call it without the lock.
void IpStack::Impl::stopSockets() {
  std::lock_guard lk(mu);
  for (auto& c : channels) closeChannel(c);
  // The loop above may just have queued close records; they are dropped so that none outlives the
  // sockets.
  closedFlows.clear();
  for (auto& t : tickets) t = Ticket{};
}

// Returns 0 when the socket can be used, else the error to reply with. The tests run in order:
// range, open, kind. A stream number used in a datagram call is thus a bad descriptor, while an
// unused slot is a closed one.
int IpStack::Impl::checkSocket(int s, bool wantTcp, bool* tcpOut) {
  if (s < 0 || s >= kIpChannels) return kIpErrDescriptor;
  Channel& c = channels[static_cast<std::size_t>(s)];
  if (!c.open) return kIpErrClosed;
  if (tcpOut) *tcpOut = c.tcp;
  if (c.tcp != wantTcp) return kIpErrDescriptor;
  return 0;
}

// The lowest free slot, so a number can come back right after its socket is closed. Keep mu held
// from here until the slot is marked open, or two callers could get the same one.
int IpStack::Impl::freeChannel() const {
  for (int i = 0; i < kIpChannels; ++i)
    if (!channels[static_cast<std::size_t>(i)].open) return i;
  return -1;
}

// True once Ethernet configuration, DHCP or dial-up has set an address. It is asked when sockets
// are created and look-ups started; sockets already open are not stopped when the interface goes
// down.
bool IpStack::Impl::networkUp() const { return iface.up; }

// The stream's connect state, advanced without waiting.
void IpStack::Impl::progressConnect(Channel& c, int waitMs) {
  // Does nothing for datagram channels and for streams whose outcome is known, so callers may run
  // it before each use of a channel.
  if (!c.tcp || c.state != Channel::connecting) return;
  if (!waitFd(c.fd, POLLOUT, waitMs)) return;
  // Writable means the attempt is over, not that it worked; SO_ERROR holds the outcome, and 0 is
  // success.
  int err = 0;
  socklen_t len = sizeof err;
  ::getsockopt(c.fd, SOL_SOCKET, SO_ERROR, &err, &len);
  if (err != 0) {
    c.state = Channel::failed;
    c.error = hostError(err);
    return;
  }
  c.state = Channel::connected;
  sockaddr_in local{};
  socklen_t ll = sizeof local;
  // The host's port is known for certain only now. If the game asked for no local port, it is
  // shown the same number as the host's.
  if (::getsockname(c.fd, reinterpret_cast<sockaddr*>(&local), &ll) == 0) {
    c.hostPort = ntohs(local.sin_port);
    if (c.consolePort == 0) c.consolePort = c.hostPort;
  }
  c.synchronised = lockstep.active;
  // The flow is entered with nothing sent yet. countSent() later finds it under the same key and
  // adds to it.
  if (c.synchronised) c.flows[flowKey(c.remoteIp, c.remotePort)] = Flow{1, 0, c.hostPort, c.remoteIp, c.remotePort};
}

// Unsynchronised channels take what the host socket holds now.
void IpStack::Impl::drain(Channel& c) {
  // A synchronised channel's queues are not filled from here, so its data does not depend on when
  // the host happened to receive it.
  if (c.fd < 0 || c.synchronised) return;
  // Larger than the biggest UDP datagram, so none is cut short by the read.
  u8 buf[65536];
  if (c.tcp) {
    if (c.state != Channel::connected) return;
    for (;;) {
      ssize_t n = ::recv(c.fd, buf, sizeof buf, MSG_DONTWAIT);
      if (n > 0) {
        c.rx.insert(c.rx.end(), buf, buf + n);
        c.received += static_cast<u64>(n);
        continue;
      }
      // The peer's close is only noted. Bytes already in rx remain, and readers must take those
      // before they act on eof.
      if (n == 0) c.eof = true;
      else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        // A host error also sets eof, so a waiting receive ends; `error` tells it apart from an
        // ordinary close.
        c.eof = true;
        c.error = hostError(errno);
      }
      return;
    }
  }
  for (;;) {
    sockaddr_in from{};
    socklen_t fl = sizeof from;
    ssize_t n = ::recvfrom(c.fd, buf, sizeof buf, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &fl);
    // Nothing waiting, or an error, ends the loop. A return of 0 is different from the stream
    // case: it is an empty datagram, and it is queued.
    if (n < 0) return;
    Datagram d;
    d.bytes.assign(buf, buf + n);
    d.fromIp = ntohl(from.sin_addr.s_addr);
    d.fromPort = ntohs(from.sin_port);
    c.datagrams.push_back(std::move(d));
    c.received += static_cast<u64>(n);
  }
}

// A running DMA receive takes what the channel holds; the bytes go to EE memory first, then
// the check that reports them.
void IpStack::Impl::fulfil(Channel& c) {
  // Call with mu held. Runs when a receive starts and again at each check, and does nothing unless
  // one is outstanding.
  if (!c.recv.running) return;
  drain(c);
  if (c.tcp) {
    // Completes with whatever is there and does not wait for the full size: 100 bytes held against
    // 4096 asked gives a result of 100. With nothing held it waits, unless the peer has closed.
    if (c.rx.empty() && !c.eof) return;
    std::size_t n = std::min<std::size_t>(c.rx.size(), static_cast<std::size_t>(c.recv.size));
    std::vector<u8> bytes(c.rx.begin(), c.rx.begin() + static_cast<long>(n));
    c.rx.erase(c.rx.begin(), c.rx.begin() + static_cast<long>(n));
    if (n && iop) iop->writeEe(c.recv.ee, std::move(bytes));
    c.recv.result = static_cast<int>(n);  // 0 after the peer closed
  } else {
    if (c.datagrams.empty()) return;
    // One receive takes exactly one datagram, and what does not fit is dropped with it: 1400 bytes
    // into a 1000-byte receive gives 1000, and the other 400 are gone.
    Datagram d = std::move(c.datagrams.front());
    c.datagrams.pop_front();
    std::size_t n = std::min<std::size_t>(d.bytes.size(), static_cast<std::size_t>(c.recv.size));
    d.bytes.resize(n);
    if (n && iop) iop->writeEe(c.recv.ee, std::move(d.bytes));
    c.recv.result = static_cast<int>(n);
    c.recv.fromIp = d.fromIp;
    c.recv.fromPort = d.fromPort;
  }
  c.recv.running = false;
  c.recv.done = true;
}

// Adds to the channel's total and, on a synchronised channel, to the flow for this destination. A
// stream has one destination; a datagram socket gets a flow for each address and port it sends to,
// made at the first send. Datagrams are counted for UDP alone.
void IpStack::Impl::countSent(Channel& c, u32 ip, u16 port, std::size_t n) {
  c.sent += n;
  if (!c.synchronised) return;
  auto key = flowKey(ip, port);
  auto it = c.flows.find(key);
  if (it == c.flows.end())
    it = c.flows.emplace(key, Flow{static_cast<u8>(c.tcp ? 1 : 2), 0, c.hostPort, ip, port}).first;
  it->second.sentBytes += n;
  it->second.sentDatagrams += c.tcp ? 0 : 1;
}

// One non-blocking host send of a stream's bytes: the count taken, or an error.
int IpStack::Impl::streamSend(Channel& c, const u8* p, std::size_t n) {
  // A return of 0 covers both "still connecting" and "host buffer full", so callers must read it
  // as "try again later". A failed connect gives its stored error.
  progressConnect(c, 0);
  if (c.state == Channel::connecting) return 0;
  if (c.state == Channel::failed) return c.error;
  // eof without an error means the peer has merely finished sending; bytes may still go the other
  // way.
  if (c.eof && c.error) return c.error;
  // Without MSG_NOSIGNAL, writing to a broken connection would raise SIGPIPE, which by default
  // ends the whole process.
  ssize_t r = ::send(c.fd, p, n, MSG_DONTWAIT | MSG_NOSIGNAL);
  if (r < 0) {
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return 0;
    return hostError(errno);
  }
  // The host may take fewer than `n` bytes, and just those it took are counted.
  countSent(c, c.remoteIp, c.remotePort, static_cast<std::size_t>(r));
  return static_cast<int>(r);
}

// ---- the socket server --------------------------------------------------------------------

void IpStack::Impl::serveSockets(const CallPtr& call) {
  std::vector<u8>& d = call->data();
  // The reply is built in the buffer that holds the request, so the request is copied before the
  // next line wipes it. From here on read from `in` and write to `d`.
  std::vector<u8> in = d;
  d.assign(std::max<u32>(call->receiveSize(), kIpHeadSize), 0);
  s32 result = 0;
  // Held to the end of the request; the helpers called below rely on it and do not lock for
  // themselves. Views such as IpStack::channel() wait meanwhile.
  std::lock_guard lk(mu);
  // Word 0 is the socket in most calls, but a port in kIpUdpCreate and a ticket in
  // kIpResolveCheck. A word of 0xFFFFFFFF becomes -1 and fails the range tests.
  const int s = static_cast<int>(rd32(in, 0));
  auto reply = [&](s32 r) { result = r; };
  switch (call->function()) {
    case kIpBuffers:
      // One area serves all channels, cut into equal buffers: socket 2 uses the bytes from dmaBase
      // + 2 * kIpDmaBufferSize.
      wr32(d, 4, dmaBase);
      wr32(d, 8, kIpDmaBufferSize);
      wr32(d, 12, kIpChannels);
      break;
    case kIpTcpCreate: {
      if (!networkUp()) { reply(kIpErrDown); break; }
      IpAddress to = readAddress(in, kIpHeadSize);
      u16 localPort = static_cast<u16>(rd32(in, 4));
      reply(createStream(to, localPort));
      break;
    }
    case kIpTcpCreateCheck: {
      bool tcp = false;
      int e = checkSocket(s, true, &tcp);
      if (e) { reply(e); break; }
      Channel& c = channels[static_cast<std::size_t>(s)];
      progressConnect(c, 0);
      // 1 when connected, 0 while still trying, otherwise the error that ended the attempt.
      reply(c.state == Channel::connected ? 1 : c.state == Channel::failed ? c.error : 0);
      break;
    }
    case kIpUdpCreate: {
      if (!networkUp()) { reply(kIpErrDown); break; }
      reply(createDatagram(static_cast<u16>(rd32(in, 0))));
      break;
    }
    case kIpClose: {
      // The caller says which kind it is closing, nonzero for a datagram socket; the wrong kind is
      // refused and the socket stays open.
      bool dgram = rd32(in, 4) != 0;
      int e = checkSocket(s, !dgram, nullptr);
      if (e) { reply(e); break; }
      closeChannel(channels[static_cast<std::size_t>(s)]);
      reply(0);
      break;
    }
    case kIpSend: {
      int e = checkSocket(s, true, nullptr);
      if (e) { reply(e); break; }
      int size = static_cast<int>(rd32(in, 4));
      if (size <= 0) { reply(kIpErrSize); break; }
      // Limited by the size asked, the largest chunk, and the bytes that really follow the head.
      // The comparison keeps the unsigned subtraction from wrapping on a short request. The reply
      // is the count the host took, which can be smaller still.
      std::size_t n = std::min<std::size_t>({static_cast<std::size_t>(size),
                                             static_cast<std::size_t>(kIpStreamChunk),
                                             in.size() > kIpHeadSize ? in.size() - kIpHeadSize : 0});
      reply(streamSend(channels[static_cast<std::size_t>(s)], in.data() + kIpHeadSize, n));
      break;
    }
    case kIpRecv: {
      int e = checkSocket(s, true, nullptr);
      if (e) { reply(e); break; }
      int size = static_cast<int>(rd32(in, 4));
      if (size <= 0) { reply(kIpErrSize); break; }
      Channel& c = channels[static_cast<std::size_t>(s)];
      if (c.recv.running) { reply(0); break; }  // a DMA receive owns the stream's bytes
      progressConnect(c, 0);
      if (c.state == Channel::failed) { reply(c.error); break; }
      drain(c);
      std::size_t n = std::min<std::size_t>({c.rx.size(), static_cast<std::size_t>(size),
                                             static_cast<std::size_t>(kIpStreamChunk)});
      if (n == 0) {
        // Reached once the buffered bytes are used up. Since 0 already means "nothing yet", an
        // ordinary close by the peer is reported as kIpErrReset.
        reply(c.eof ? (c.error ? c.error : kIpErrReset) : 0);
        break;
      }
      d.resize(kIpHeadSize + n);
      std::copy(c.rx.begin(), c.rx.begin() + static_cast<long>(n), d.begin() + kIpHeadSize);
      c.rx.erase(c.rx.begin(), c.rx.begin() + static_cast<long>(n));
      reply(static_cast<s32>(n));
      break;
    }
    case kIpSendDma:
    case kIpUdpSendDma: {
      const bool udp = call->function() == kIpUdpSendDma;
      int e = checkSocket(s, !udp, nullptr);
      if (e) { reply(e); break; }
      Channel& c = channels[static_cast<std::size_t>(s)];
      int size = static_cast<int>(rd32(in, 4));
      // An oversized datagram is refused, because it cannot be split, while an oversized stream
      // send is cut to the DMA buffer below.
      if (udp ? (size < 1 || size > kIpDatagramMax) : size < 1) {
        reply(udp ? kIpErrDatagramSize : kIpErrSize);
        break;
      }
      // One DMA send at a time per channel; 0 tells the game that the earlier one has not
      // finished.
      if (c.send.running) { reply(0); break; }
      std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(size), kIpDmaBufferSize);
      c.send = SendState{};
      c.send.bytes.resize(n);
      // The bytes are copied out of IOP memory now, so a send that has to be retried does not
      // depend on the buffer staying unchanged.
      if (!iop || !iop->memory().read(dmaBase + static_cast<u32>(s) * kIpDmaBufferSize, c.send.bytes.data(),
                                      static_cast<u32>(n))) {
        reply(kIpErrArgument);
        break;
      }
      c.send.running = true;
      if (udp) {
        IpAddress to = readAddress(in, kIpHeadSize);
        if (!reachable(to.ip)) {
          // Undoes the running mark set above; otherwise the refused send would block the next
          // one.
          c.send = SendState{};
          reply(kIpErrUnreachable);
          break;
        }
        c.send.toIp = to.ip;
        c.send.toPort = to.port;
      }
      // The first attempt is made at once, but its outcome is not in this reply: even an error
      // waits for the matching check call.
      progressSend(c);
      reply(udp ? size : 1);
      break;
    }
    case kIpSendDmaCheck:
    case kIpUdpSendDmaCheck: {
      const bool udp = call->function() == kIpUdpSendDmaCheck;
      int e = checkSocket(s, !udp, nullptr);
      if (e) { reply(1); break; }  // nothing to wait for on a socket that is not there
      Channel& c = channels[static_cast<std::size_t>(s)];
      progressSend(c);
      if (c.send.running) { reply(0); break; }
      // A result is handed out once. The reset that follows frees the channel for another send,
      // and a further check would report 0.
      wr32(d, 4, static_cast<u32>(c.send.done ? c.send.result : 0));
      c.send = SendState{};
      reply(1);
      break;
    }
    case kIpRecvDma:
    case kIpUdpRecvDma: {
      const bool udp = call->function() == kIpUdpRecvDma;
      int e = checkSocket(s, !udp, nullptr);
      if (e) { reply(e); break; }
      Channel& c = channels[static_cast<std::size_t>(s)];
      u32 ee = rd32(in, 4);
      int size = static_cast<int>(rd32(in, 8));
      if (udp ? (size < 1 || size > kIpDatagramMax) : size < 1) {
        reply(udp ? kIpErrDatagramSize : kIpErrSize);
        break;
      }
      // The whole target range is checked before the receive is accepted, since the bytes may
      // arrive much later.
      if (!ee::resolve(ee, static_cast<std::size_t>(size))) { reply(kIpErrArgument); break; }
      if (c.recv.running) { reply(0); break; }
      c.recv = RecvState{};
      c.recv.running = true;
      c.recv.ee = ee;
      c.recv.size = size;
      // Data already waiting completes the receive here; the game still learns of it through the
      // check call.
      fulfil(c);
      reply(1);
      break;
    }
    case kIpRecvDmaCheck:
    case kIpUdpRecvDmaCheck: {
      const bool udp = call->function() == kIpUdpRecvDmaCheck;
      int e = checkSocket(s, !udp, nullptr);
      if (e) {
        wr32(d, 8, 2);  // bad or closed descriptor: the caller's length stays as it was
        reply(1);
        break;
      }
      Channel& c = channels[static_cast<std::size_t>(s)];
      progressConnect(c, 0);
      // A stream that failed to connect can never deliver bytes, as drain() passes it by. Its
      // receive is ended here with the connect error, or the game would poll forever.
      if (c.recv.running && c.tcp && c.state == Channel::failed) {
        c.recv = RecvState{};
        c.recv.done = true;
        c.recv.result = c.error;
      }
      fulfil(c);
      if (c.recv.running) { reply(0); break; }
      if (!c.recv.done) {
        wr32(d, 4, 0);
        wr32(d, 8, 0);  // nothing was outstanding
        reply(1);
        break;
      }
      wr32(d, 4, static_cast<u32>(c.recv.result));
      // Word 8 separates the replies of 1: 0 when nothing was outstanding, 1 for a finished
      // receive, 2 for a bad descriptor.
      wr32(d, 8, 1);
      writeAddress(d, kIpHeadSize, IpAddress{1, c.recv.fromPort, c.recv.fromIp});
      c.recv = RecvState{};
      reply(1);
      break;
    }
    case kIpSockName: {
      // Works on both kinds of socket, so the range and open tests are made here and not through
      // checkSocket(), which insists on one kind.
      if (s < 0 || s >= kIpChannels) { reply(kIpErrDescriptor); break; }
      Channel& c = channels[static_cast<std::size_t>(s)];
      if (!c.open) { reply(kIpErrClosed); break; }
      progressConnect(c, 0);
      // The game sees its own interface address and console port, not the host's loopback address
      // and port.
      writeAddress(d, kIpHeadSize, IpAddress{1, c.consolePort, iface.address});
      reply(0);
      break;
    }
    case kIpControl: {
      if (s < 0 || s >= kIpChannels) { reply(kIpErrDescriptor); break; }
      Channel& c = channels[static_cast<std::size_t>(s)];
      if (!c.open) { reply(kIpErrClosed); break; }
      u32 request = rd32(in, 4);
      // Request 1 reads the channel's eight option bytes and request 0 replaces them; a write with
      // fewer than eight bytes after the head is refused.
      if (request == 1) {
        d.resize(kIpHeadSize + 8);
        std::copy(c.option.begin(), c.option.end(), d.begin() + kIpHeadSize);
        reply(0);
      } else if (request == 0 && in.size() >= kIpHeadSize + 8) {
        std::copy(in.begin() + kIpHeadSize, in.begin() + kIpHeadSize + 8, c.option.begin());
        reply(0);
      } else {
        reply(kIpErrArgument);
      }
      break;
    }
    case kIpStat: {
      if (s < 0 || s >= kIpChannels) { reply(kIpErrDescriptor); break; }
      Channel& c = channels[static_cast<std::size_t>(s)];
      if (!c.open) { reply(kIpErrClosed); break; }
      progressConnect(c, 0);
      drain(c);
      d.resize(kIpHeadSize + kIpSocketStatSize, 0);
      // 1 is connecting, 2 open, 3 closed by the peer and 4 failed; a datagram socket is always 2.
      // Connect progress and draining come first so that the state and the waiting count are
      // current.
      u32 state = !c.tcp ? 2 : c.state == Channel::connecting ? 1 : c.state == Channel::failed ? 4 : c.eof ? 3 : 2;
      std::size_t waiting = c.rx.size();
      for (auto& g : c.datagrams) waiting += g.bytes.size();
      const u32 words[9] = {state,
                            static_cast<u32>(c.error),
                            static_cast<u32>(waiting),
                            static_cast<u32>(c.sent),
                            static_cast<u32>(c.received),
                            c.consolePort,
                            c.remotePort,
                            c.remoteIp,
                            c.tcp ? 1u : 2u};
      for (int i = 0; i < 9; ++i) wr32(d, kIpHeadSize + 4 * static_cast<std::size_t>(i), words[i]);
      reply(0);
      break;
    }
    case kIpResolve:
      reply(startResolve(payloadText(in, kIpHeadSize, kIpNameSize + 1)));
      break;
    case kIpResolveCheck: {
      int t = s;
      // A ticket answers once: both outcomes below reset it, so checking the same number again is
      // an error unless a new look-up has taken it.
      if (t < 0 || t >= kIpResolverTickets || !tickets[static_cast<std::size_t>(t)].open) {
        reply(kIpErrArgument);
        break;
      }
      Ticket& k = tickets[static_cast<std::size_t>(t)];
      // Answered at the first check: the look-up never leaves the console.
      if (k.found) {
        d.resize(kIpHeadSize + kIpAddressSize, 0);
        // Only the kind and the address: the caller's port field stays as it was.
        d[kIpHeadSize] = 1;
        wr32(d, kIpHeadSize + 4, k.ip);
        cache[k.name] = k.ip;
        k = Ticket{};
        reply(1);
      } else {
        k = Ticket{};
        reply(kIpErrNotFound);
      }
      break;
    }
    case kIpResolverInit:
      // A new set-up forgets earlier answers. The payload is the domain text in a field of fixed
      // size, followed by two address records.
      cache.clear();
      dnsDomain = payloadText(in, kIpHeadSize, kIpNameSize);
      dnsPrimary = readAddress(in, kIpHeadSize + kIpNameSize).ip;
      dnsSecondary = readAddress(in, kIpHeadSize + kIpNameSize + kIpAddressSize).ip;
      reply(1);
      break;
    default:
      reply(kIpErrArgument);
      break;
  }
  // Written after the switch, so that the cases are free to resize the reply and fill its other
  // words first.
  wr32(d, 0, static_cast<u32>(result));
}

// Returns a socket number, or an error when no channel could be set up. A number does not mean
// connected: the outcome is kept on the channel for kIpTcpCreateCheck.
int IpStack::Impl::createStream(const IpAddress& to, u16 localPort) {
  if (to.type != 1) return kIpErrArgument;
  if (!reachable(to.ip)) return kIpErrUnreachable;
  int s = freeChannel();
  if (s < 0) return kIpErrNoChannel;
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return kIpErrNoChannel;
  int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  if (localPort != 0) {
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(0x7F000001u);
    auto it = options.bindPorts.find(localPort);
    // The console's port is replaced by the host port it is tied to. With 3000 tied to 40000, a
    // game asking for 3000 is bound to 40000; a port with no tie gets 0, the host's choice.
    local.sin_port = htons(it == options.bindPorts.end() ? 0 : it->second);
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
      ::close(fd);
      return kIpErrRefused;
    }
  }
  sockaddr_in dst{};
  dst.sin_family = AF_INET;
  dst.sin_addr.s_addr = htonl(to.ip);
  dst.sin_port = htons(to.port);
  Channel& c = channels[static_cast<std::size_t>(s)];
  c = Channel{};
  c.open = true;
  c.tcp = true;
  c.fd = fd;
  c.consolePort = localPort;
  c.remoteIp = to.ip;
  c.remotePort = to.port;
  c.state = Channel::connecting;
  // EINPROGRESS is the normal answer of a non-blocking connect. An immediate failure is stored and
  // the number still returned, so the game must close that socket like any other.
  if (::connect(fd, reinterpret_cast<sockaddr*>(&dst), sizeof dst) != 0 && errno != EINPROGRESS) {
    c.state = Channel::failed;
    c.error = hostError(errno);
  }
  // On a stepped clock the connect completes (or fails) before the clock can move, so its
  // outcome shows at the same check in every run.
  if (options.stepped) progressConnect(c, static_cast<int>(options.lockstepTimeoutMs));
  return s;
}

// Opens a datagram socket bound to loopback. It uses the tied host port when there is one, else a
// port the host picks.
int IpStack::Impl::createDatagram(u16 port) {
  int s = freeChannel();
  if (s < 0) return kIpErrNoChannel;
  int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return kIpErrNoChannel;
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = htonl(0x7F000001u);
  auto it = options.bindPorts.find(port);
  local.sin_port = htons(port != 0 && it != options.bindPorts.end() ? it->second : 0);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
    ::close(fd);
    return kIpErrRefused;  // the pinned host port is taken
  }
  // When port 0 was bound, the real number can only be learned by asking afterwards.
  socklen_t ll = sizeof local;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &ll);
  Channel& c = channels[static_cast<std::size_t>(s)];
  c = Channel{};
  c.open = true;
  c.tcp = false;
  c.fd = fd;
  c.hostPort = ntohs(local.sin_port);
  // A game that asked for no particular port is shown the host's; otherwise it keeps seeing the
  // number it asked for.
  c.consolePort = port != 0 ? port : c.hostPort;
  // Fixed when the socket is made, whereas a stream settles this when its connect completes.
  c.synchronised = lockstep.active;
  return s;
}

// Moves a running send forward and is harmless to call when there is none. Runs once at the start
// and again at each check, so a blocked send is retried as the game polls.
void IpStack::Impl::progressSend(Channel& c) {
  if (!c.send.running) return;
  if (c.tcp) {
    int r = streamSend(c, c.send.bytes.data(), c.send.bytes.size());
    if (r == 0 && c.state == Channel::connecting) return;
    if (r == 0 && !c.send.bytes.empty()) {
      // The host's buffer is full: the transfer stays running until some bytes go.
      return;
    }
    // The first send that takes any bytes ends the transfer. If 1000 of 4096 bytes were taken, the
    // result is 1000 and the game has to send the rest itself. An error ends it the same way.
    c.send.result = r;
  } else {
    sockaddr_in dst{};
    dst.sin_family = AF_INET;
    dst.sin_addr.s_addr = htonl(c.send.toIp);
    dst.sin_port = htons(c.send.toPort);
    ssize_t r = ::sendto(c.fd, c.send.bytes.data(), c.send.bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL,
                         reinterpret_cast<sockaddr*>(&dst), sizeof dst);
    // A full host buffer leaves the datagram pending for the next check; other errors become the
    // result.
    if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (r >= 0) countSent(c, c.send.toIp, c.send.toPort, static_cast<std::size_t>(r));
    c.send.result = r < 0 ? hostError(errno) : static_cast<int>(r);
  }
  c.send.running = false;
  c.send.done = true;
}

// Returns a ticket, not an address. The look-up is done here at once and its outcome kept for
// kIpResolveCheck, so an unknown name still gets a ticket and fails at the check.
int IpStack::Impl::startResolve(const std::string& name) {
  if (!networkUp()) return kIpErrDown;
  if (name.size() > 255) return kIpErrSize;
  int t = -1;
  for (int i = 0; i < kIpResolverTickets; ++i)
    if (!tickets[static_cast<std::size_t>(i)].open) {
      t = i;
      break;
    }
  if (t < 0) return kIpErrNoChannel;
  Ticket& k = tickets[static_cast<std::size_t>(t)];
  k = Ticket{};
  k.open = true;
  k.name = name;
  k.found = lookUp(name, &k.ip);
  return t;
}

// Dotted numbers, "localhost" and NAME.tzvm.test (the host of --server NAME); nothing else,
// and never the host's resolver.
bool IpStack::Impl::lookUp(const std::string& name, u32* ip) const {
  std::string lower;
  // Lowered by hand for A-Z alone, so the host's locale cannot change the result.
  for (char ch : name) lower.push_back(ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch);
  if (auto it = cache.find(lower); it != cache.end()) {
    *ip = it->second;
    return true;
  }
  if (parseDotted(lower, ip)) return true;
  if (lower == "localhost") {
    *ip = 0x7F000001u;
    return true;
  }
  static constexpr std::string_view kSuffix = ".tzvm.test";
  // The name must be longer than the suffix, so ".tzvm.test" by itself finds nothing.
  // "Game.tzvm.test" becomes "game", and the host text of that server is then resolved.
  if (lower.size() > kSuffix.size() && lower.compare(lower.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0) {
    std::string server = lower.substr(0, lower.size() - kSuffix.size());
    auto it = options.servers.find(server);
    if (it != options.servers.end()) return resolveHostText(it->second.host, ip);
  }
  return false;
}

// ---- the interface server -----------------------------------------------------------------

namespace {
constexpr u32 kDhcpAddress = 0x0A00020Fu;   // 10.0.2.15
constexpr u32 kDhcpMask = 0xFFFFFF00u;
constexpr u32 kDhcpGateway = 0x0A000202u;   // 10.0.2.2
constexpr u32 kDhcpDns = 0x0A000203u;       // 10.0.2.3
constexpr const char* kDhcpDomain = "tzvm.test";
constexpr u32 kDialAddress = 0x0A400002u;   // 10.64.0.2
// Delays are counted in status checks, not in time, so a script plays out the same way on a fast
// or slow host: the first two checks report waiting and the third gives the outcome.
constexpr int kScriptPolls = 3;
constexpr int kSilentPolls = 600;
}  // namespace

// Plays the network interface: nothing here touches the host's own network set-up. DHCP and
// dial-up follow the scripts in the options, and what they decide lands in `iface`, where
// networkUp() and kIpSockName read it.
void IpStack::Impl::serveInterface(const CallPtr& call) {
  std::vector<u8>& d = call->data();
  std::vector<u8> in = d;
  d.assign(std::max<u32>(call->receiveSize(), kIpHeadSize), 0);
  s32 result = 0;
  std::lock_guard lk(mu);
  switch (call->function()) {
    case kIfSocketApi: {
      u32 type = rd32(in, 0);
      if (type > 1) { result = kIpErrArgument; break; }
      iface.socketApi = static_cast<int>(type);
      result = 0;
      break;
    }
    case kIfEtherConfig: {
      // Needs kIfSocketApi to have chosen type 1 beforehand.
      if (iface.socketApi != 1) { result = kIpErrDown; break; }
      iface.address = readAddress(in, kIpHeadSize).ip;
      iface.mask = readAddress(in, kIpHeadSize + kIpAddressSize).ip;
      iface.broadcast = readAddress(in, kIpHeadSize + 2 * kIpAddressSize).ip;
      // Configuring address 0 takes the interface down.
      iface.up = iface.address != 0;
      result = 0;
      break;
    }
    case kIfGetConfig:
      writeAddress(d, kIpHeadSize, IpAddress{1, 0, iface.address});
      writeAddress(d, kIpHeadSize + kIpAddressSize, IpAddress{1, 0, iface.mask});
      writeAddress(d, kIpHeadSize + 2 * kIpAddressSize, IpAddress{1, 0, iface.broadcast});
      result = 0;
      break;
    case kIfAddRoute:
      iface.routes.emplace_back(rd32(in, 0), readAddress(in, kIpHeadSize).ip);
      result = 0;
      break;
    case kIfDhcpInit:
      dhcp = DhcpState{};
      dhcp.initialised = true;
      result = 0;
      break;
    case kIfDhcpRequest:
      // Init must come before a request. Asking again is allowed and restarts the count of checks.
      if (!dhcp.initialised) { result = kIpErrArgument; break; }
      dhcp.requested = true;
      dhcp.polls = 0;
      dhcp.result = 0;
      result = 0;
      break;
    case kIfDhcpCheck: {
      if (!dhcp.requested) { result = kIpErrArgument; break; }
      // Once there is a result it stays: later checks repeat it without counting or touching the
      // interface again.
      if (dhcp.result == 0) {
        ++dhcp.polls;
        const IpScript& sc = options.dhcp;
        if (sc.kind == IpScript::silent) {
          if (dhcp.polls >= kSilentPolls) dhcp.result = kIpErrTimedOut;
        } else if (dhcp.polls >= kScriptPolls) {
          if (sc.kind == IpScript::ok) {
            dhcp.result = 1 | 2 | 4 | 16;
            iface.address = kDhcpAddress;
            iface.mask = kDhcpMask;
            iface.broadcast = kDhcpAddress | ~kDhcpMask;
            iface.up = true;
          } else {
            dhcp.result = kIpErrDhcpRefused;
          }
        }
      }
      // Filled in on each successful check, including repeats. The order of the six records is
      // address, mask, broadcast, gateway, name server and an empty one, with the domain text
      // after them.
      if (dhcp.result > 0) {
        const u32 served[6] = {kDhcpAddress, kDhcpMask, kDhcpAddress | ~kDhcpMask, kDhcpGateway, kDhcpDns, 0};
        for (int i = 0; i < 6; ++i)
          writeAddress(d, kIpHeadSize + kIpAddressSize * static_cast<std::size_t>(i),
                       IpAddress{1, 0, served[i]});
        d.resize(kIpHeadSize + 6 * kIpAddressSize + kIpNameSize, 0);
        std::memcpy(d.data() + kIpHeadSize + 6 * kIpAddressSize, kDhcpDomain, std::strlen(kDhcpDomain));
      }
      result = dhcp.result;
      break;
    }
    case kIfDhcpUnInit:
      // Forgets the exchange but leaves `iface` alone, so an address obtained by DHCP stays in
      // use.
      dhcp = DhcpState{};
      result = 0;
      break;
    case kIfDialStart:
      // The dial text and the account are not kept: nothing here dials.
      dial.dialling = true;
      dial.polls = 0;
      dial.state = 2;
      result = 0;
      break;
    case kIfDialState: {
      // When the script has ended, further checks just repeat the last state.
      if (dial.dialling) {
        ++dial.polls;
        const IpScript& sc = options.dial;
        int next = 3;
        if (sc.kind == IpScript::silent) {
          next = dial.polls >= kSilentPolls ? 9 : 3;
        } else if (dial.polls >= kScriptPolls) {
          // "ok" ends in 5, "fail" in 9, and a numbered script in its own number. Until the third
          // check the state is 3.
          next = sc.kind == IpScript::ok ? 5 : sc.kind == IpScript::fail ? 9 : sc.dialState;
        }
        dial.state = next;
        // Tests the state, not the script's kind, so a numbered script of 5 brings the interface
        // up just as "ok" does.
        if (next == 5) {
          iface.address = kDialAddress;
          iface.mask = 0xFFFFFFFFu;
          iface.broadcast = kDialAddress;
          iface.up = true;
        }
        if (dial.polls >= kSilentPolls || (sc.kind != IpScript::silent && dial.polls >= kScriptPolls))
          dial.dialling = false;
      }
      result = dial.state;
      break;
    }
    case kIfDialDisconnect:
      // The interface is taken down only if it still has the dial-up address; one configured since
      // by other means is kept.
      if (dial.state == 5 && iface.address == kDialAddress) {
        iface.up = false;
        iface.address = iface.mask = iface.broadcast = 0;
      }
      dial = DialState{};
      result = 0;
      break;
    case kIfInfo: {
      d.resize(kIpHeadSize + kIpInterfaceInfoSize, 0);
      u64 sent = 0, received = 0;
      u32 tcpOpen = 0, udpOpen = 0;
      for (auto& c : channels) {
        // Closing a socket clears its counters, so these totals cover the sockets open now and can
        // fall between calls.
        if (!c.open) continue;
        sent += c.sent;
        received += c.received;
        (c.tcp ? tcpOpen : udpOpen)++;
      }
      // Blocks of 32 bytes: data link, IP, TCP, UDP, PPP, Ethernet, DHCP.
      std::size_t b = kIpHeadSize;
      wr32(d, b + 0, static_cast<u32>(received));
      wr32(d, b + 4, static_cast<u32>(sent));
      wr32(d, b + 32, iface.address);
      wr32(d, b + 36, iface.up ? 1 : 0);
      wr32(d, b + 64, tcpOpen);
      wr32(d, b + 96, udpOpen);
      wr32(d, b + 128, static_cast<u32>(dial.state));
      wr32(d, b + 160, iface.socketApi == 1 ? 1 : 0);
      wr32(d, b + 192, static_cast<u32>(dhcp.result));
      result = 0;
      break;
    }
    default:
      result = kIpErrArgument;
      break;
  }
  wr32(d, 0, static_cast<u32>(result));
}

// Returns the interface to its state before any configuration and empties the name cache. Open
// sockets and tickets are not touched; stopSockets() deals with those.
void IpStack::Impl::resetInterface() {
  std::lock_guard lk(mu);
  iface = Interface{};
  dhcp = DhcpState{};
  dial = DialState{};
  cache.clear();
}

// ---- the modules --------------------------------------------------------------------------

namespace {

class SocketModule : public Module {
 public:
  explicit SocketModule(std::shared_ptr<IpStack> stack) : stack_(std::move(stack)) {}
  int start(Iop& iop, const std::vector<std::string>&) override {
    IpStack::Impl& s = stack_->impl();
    if (iop.serverUp(kIpSocketServer)) return 0;  // loaded again: already resident
    // One allocation holds the DMA buffers of all channels, which lets a buffer be found from the
    // socket number alone.
    u32 base = iop.memory().allocate(kIpDmaBufferSize * kIpChannels);
    if (base == 0) return -1;
    {
      // The pointer and base must be in place before the server is registered, as its own thread
      // can start taking calls at once.
      std::lock_guard lk(s.mu);
      s.iop = &iop;
      s.dmaBase = base;
    }
    if (!iop.registerServer(kIpSocketServer, [&s](const CallPtr& c) { s.serveSockets(c); })) return -1;
    s.startLockstep();
    return 0;
  }
  // Runs after the servers have stopped, so no request can arrive midway. The lock is taken last
  // because stopSockets() takes it itself.
  void stop() override {
    IpStack::Impl& s = stack_->impl();
    s.stopLockstep();
    s.stopSockets();
    std::lock_guard lk(s.mu);
    s.iop = nullptr;
    s.dmaBase = 0;
  }

 private:
  std::shared_ptr<IpStack> stack_;
};

class InterfaceModule : public Module {
 public:
  explicit InterfaceModule(std::shared_ptr<IpStack> stack) : stack_(std::move(stack)) {}
  int start(Iop& iop, const std::vector<std::string>&) override {
    IpStack::Impl& s = stack_->impl();
    // A second load leaves the running server and its state as they are.
    if (iop.serverUp(kIpInterfaceServer)) return 0;
    return iop.registerServer(kIpInterfaceServer, [&s](const CallPtr& c) { s.serveInterface(c); }) ? 0 : -1;
  }
  void stop() override { stack_->impl().resetInterface(); }

 private:
  std::shared_ptr<IpStack> stack_;
};

}  // namespace

// Both modules hold the same stack, which is how an address set through the interface server lets
// the socket server open channels. The shared pointer keeps the stack alive across reboots, when
// modules are destroyed and made again.
std::shared_ptr<IpStack> registerIpStack(Iop& iop, IpStackOptions options) {
  auto stack = std::make_shared<IpStack>(std::move(options));
  iop.registerModule(kIpSocketModulePath, [stack] { return std::make_unique<SocketModule>(stack); });
  iop.registerModule(kIpInterfaceModulePath, [stack] { return std::make_unique<InterfaceModule>(stack); });
  return stack;
}

}  // namespace console::iop
