// Lockstep with a peer host (docs/network.md). At the start of every video field, while a
// synchronised flow exists, the stack holds the kernel's external-work bracket (the stepped
// clock stands still and no game thread runs on), tells the host how much it has sent on each
// flow, and takes exactly the bytes the host says its peers sent back. So a reply lands at the
// same field in every run, however long the host took.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "console/bytes/bytes.h"
#include "console/ee/ee.h"
#include "console/iop/ipstack_impl.h"

namespace console::iop {

namespace {

using Clock = std::chrono::steady_clock;

constexpr u32 kSettleKind = 1;
constexpr std::size_t kRequestHead = 24;  // length, kind, sequence, flows, field
// One record size serves both directions: settle() builds its request with it and
// settleReplyRecords() steps through the reply by it, and the two use the same field offsets
// within a record.
constexpr std::size_t kFlowRecord = kSettleRecord;

enum : u8 { kClientClosed = 1 };
// Bits of a reply record's second byte. settle() tests each one separately, so they may be
// combined.
enum : u8 { kPeerClosed = 1, kUnknownFlow = 2, kIncomplete = 4 };


// Clamped at 0 because poll() takes a negative timeout as "wait for ever". A deadline already past
// therefore turns the wait into a single check.
int msLeft(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left < 0 ? 0 : static_cast<int>(left);
}

// True means poll() reported something, which includes an error or hang-up as well as readiness;
// the caller's next socket call finds out which. A signal restarts the wait with the time that is
// left, not the full timeout.
bool waitReady(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    pollfd p{fd, events, 0};
    int r = ::poll(&p, 1, msLeft(deadline));
    if (r > 0) return true;
    if (r == 0 || errno != EINTR) return false;
  }
}

// Tries the socket first and waits only when it would block. The one deadline covers the whole
// buffer. On false, part of the request may already have gone out, so the connection can't carry
// another one; settle() gives it up.
bool sendAll(int fd, const std::vector<u8>& bytes, Clock::time_point deadline) {
  std::size_t off = 0;
  while (off < bytes.size()) {
    ssize_t n = ::send(fd, bytes.data() + off, bytes.size() - off, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n > 0) {
      off += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return false;
    if (!waitReady(fd, POLLOUT, deadline)) return false;
  }
  return true;
}

// Asking for 0 bytes succeeds without touching the socket, which is how a reply with no records
// passes. A close by the other side before `n` bytes are in counts as failure.
bool readExact(int fd, u8* out, std::size_t n, Clock::time_point deadline) {
  std::size_t got = 0;
  while (got < n) {
    ssize_t r = ::recv(fd, out + got, n - got, MSG_DONTWAIT);
    if (r > 0) {
      got += static_cast<std::size_t>(r);
      continue;
    }
    if (r == 0) return false;
    if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return false;
    if (!waitReady(fd, POLLIN, deadline)) return false;
  }
  return true;
}

std::string flowName(const Flow& f) {
  return std::string(f.proto == 1 ? "tcp " : "udp ") + dotted(f.serverIp) + ":" + std::to_string(f.serverPort);
}

}  // namespace

// Returns the number of record bytes that follow the head, or -1. The sequence check rejects an
// answer to another settle, and the length must both stay within the limit and agree with the
// record count, so the caller can size its buffer from the result.
long settleReplyBodyLength(const u8 (&head)[kSettleReplyHead], u32 sequence) {
  const u32 length = le::load32(head), count = le::load32(head + 12);
  if (le::load32(head + 4) != kSettleKind || le::load32(head + 8) != sequence || length > kSettleReplyMax ||
      length != kSettleReplyHead + kFlowRecord * count)
    return -1;
  return static_cast<long>(length - kSettleReplyHead);
}

std::vector<SettleRecord> settleReplyRecords(const std::vector<u8>& body) {
  std::vector<SettleRecord> out;
  for (std::size_t at = 0; at + kFlowRecord <= body.size(); at += kFlowRecord) {
    const u8* r = body.data() + at;
    out.push_back({r[0], r[1], le::load16(r + 2), le::load32(r + 4), le::load16(r + 8), le::load32(r + 12),
                   le::load64(r + 16)});
  }
  return out;
}

void IpStack::Impl::startLockstep() {
  if (options.lockstepHost.empty()) return;
  const std::string where = options.lockstepHost + ":" + std::to_string(options.lockstepPort);
  if (!options.stepped) {
    log("lockstep: the clock runs in real time; the network runs unsynchronised");
    return;
  }
  ee::Kernel* kernel = ee::Kernel::current();
  u32 ip = 0;
  if (!kernel || !resolveHostText(options.lockstepHost, &ip)) {
    log("lockstep: no peer host at " + where + "; the network runs unsynchronised");
    return;
  }
  // Non-blocking, so that an unreachable host costs at most the configured timeout: connect()
  // returns EINPROGRESS and waitReady() bounds the rest.
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(ip);
  a.sin_port = htons(options.lockstepPort);
  bool ok = fd >= 0;
  if (ok && ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ok = errno == EINPROGRESS &&
         waitReady(fd, POLLOUT, Clock::now() + std::chrono::milliseconds(options.lockstepTimeoutMs));
    int err = 0;
    socklen_t len = sizeof err;
    // A failed connect also makes the socket writable, so the outcome has to be read from
    // SO_ERROR.
    if (ok) ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
    ok = ok && err == 0;
  }
  if (!ok) {
    if (fd >= 0) ::close(fd);
    log("lockstep: no peer host at " + where + "; the network runs unsynchronised");
    return;
  }
  // Each field sends one short request and waits for its answer; without this the kernel could
  // hold a small segment back and stall the field.
  int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  // Held until the handler id is stored: the new thread has to wait for `mu` in settleLoop(), so
  // it can't see half-filled state.
  std::lock_guard lk(mu);
  lockstep.fd = fd;
  lockstep.active = true;
  lockstep.stopping = false;
  lockstep.pending = false;
  lockstep.kernel = kernel;
  lockstep.thread = std::thread([this] { settleLoop(); });
  lockstep.vsync = kernel->addVSyncHandler([this](u64 field) { onField(field); });
}

void IpStack::Impl::stopLockstep() {
  std::thread t;
  ee::Kernel* kernel = nullptr;
  int vsync = -1;
  {
    std::lock_guard lk(mu);
    lockstep.stopping = true;
    // The thread is moved out so that it can be joined without `mu`, which settleLoop() needs in
    // order to wake and see `stopping`. If a settle is running, the lock above is not granted
    // until it ends.
    t = std::move(lockstep.thread);
    kernel = lockstep.kernel;
    vsync = lockstep.vsync;
    lockstep.vsync = -1;
  }
  lockstep.cv.notify_all();
  if (t.joinable()) t.join();
  if (kernel && kernel == ee::Kernel::current() && vsync >= 0) kernel->removeVSyncHandler(vsync);
  std::lock_guard lk(mu);
  // A field may have opened the bracket just before `stopping` was set; the loop then returns
  // without settling and leaves `pending` true. The bracket is closed here instead. After a
  // finished settle `pending` is already false, so it isn't closed twice.
  if (lockstep.pending && kernel && kernel == ee::Kernel::current()) kernel->endExternalWork();
  if (lockstep.fd >= 0) ::close(lockstep.fd);
  lockstep.fd = -1;
  lockstep.active = false;
  lockstep.pending = false;
  lockstep.kernel = nullptr;
  for (auto& c : channels) c.synchronised = false;
}

// Interrupt context, at the start of a field: the clock cannot move on until the settle is done.
void IpStack::Impl::onField(u64 field) {
  std::lock_guard lk(mu);
  // After abandonLockstep() the handler stays registered, and `active` is what turns it into a
  // no-op.
  if (!lockstep.active || lockstep.pending || lockstep.stopping) return;
  // A closed flow is enough to ask for a settle, so the host hears of the close even when no
  // synchronised channel is left open.
  bool any = !closedFlows.empty();
  for (auto& c : channels)
    if (c.open && c.synchronised) any = true;
  if (!any) return;
  lockstep.pending = true;
  lockstep.field = field;
  // Opened while `mu` is held, so the settle thread can't reach the matching endExternalWork()
  // first.
  lockstep.kernel->beginExternalWork();
  lockstep.cv.notify_all();
}

void IpStack::Impl::settleLoop() {
  for (;;) {
    ee::Kernel* kernel = nullptr;
    {
      std::unique_lock lk(mu);
      lockstep.cv.wait(lk, [&] { return lockstep.pending || lockstep.stopping; });
      // Tested before settling, so a stop wins over a pending field; stopLockstep() then ends that
      // field's bracket.
      if (lockstep.stopping) return;
      settle();
      lockstep.pending = false;
      kernel = lockstep.kernel;
    }
    // Runs whether the settle succeeded or was abandoned, since the clock stands still until then.
    // `mu` is already released, so whatever runs next can take it.
    if (kernel) kernel->endExternalWork();
  }
}

// Gives up lockstep for good: the flows named are logged, everything runs unsynchronised.
void IpStack::Impl::abandonLockstep(const std::vector<std::string>& flows) {
  // The list is empty when the synchronised channels had no flows yet: such a settle sends a
  // request with zero records and can still fail.
  if (flows.empty()) log("lockstep: no settle from the peer host");
  for (auto& f : flows) log("lockstep: no settle for " + f);
  lockstep.active = false;
  if (lockstep.fd >= 0) ::close(lockstep.fd);
  lockstep.fd = -1;
  closedFlows.clear();
  for (auto& c : channels) c.synchronised = false;
}

// Runs under the stack's lock: no call reaches the stack until the settle is done.
void IpStack::Impl::settle() {
  // One deadline is shared by the request, the reply and all the socket reads below, so the waits
  // don't add up channel by channel.
  const auto deadline = Clock::now() + std::chrono::milliseconds(options.lockstepTimeoutMs);
  struct Entry {
    Flow flow;
    int channel = -1;  // -1: closed by the console, only reported
  };
  std::vector<Entry> entries;
  for (int i = 0; i < kIpChannels; ++i) {
    Channel& c = channels[static_cast<std::size_t>(i)];
    if (!c.open || !c.synchronised) continue;
    for (auto& [key, f] : c.flows) {
      // Filled in before the flow is copied into its entry, because both the request and
      // flowName() read these values from the copy.
      f.clientPort = c.hostPort;
      f.proto = c.tcp ? 1 : 2;
      entries.push_back({f, i});
    }
  }
  for (auto& f : closedFlows) entries.push_back({f, -1});
  // Each closed flow is reported in one request, then forgotten.
  closedFlows.clear();
  std::vector<std::string> names;
  for (auto& e : entries) names.push_back(flowName(e.flow));

  const u32 sequence = ++lockstep.sequence;
  // Zero-filled, so the two bytes at offset 10 of each record, which nothing below writes, go out
  // as 0.
  std::vector<u8> req(kRequestHead + kFlowRecord * entries.size(), 0);
  le::store32(&req[0], static_cast<u32>(req.size()));
  le::store32(&req[4], kSettleKind);
  le::store32(&req[8], sequence);
  le::store32(&req[12], static_cast<u32>(entries.size()));
  le::store64(&req[16], lockstep.field);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Flow& f = entries[i].flow;
    std::size_t o = kRequestHead + kFlowRecord * i;
    req[o] = f.proto;
    req[o + 1] = f.clientClosed ? kClientClosed : 0;
    le::store16(&req[o + 2], f.clientPort);
    le::store32(&req[o + 4], f.serverIp);
    le::store16(&req[o + 8], f.serverPort);
    le::store32(&req[o + 12], f.sentDatagrams);
    le::store64(&req[o + 16], f.sentBytes);
  }
  u8 head[kSettleReplyHead];
  if (!sendAll(lockstep.fd, req, deadline) || !readExact(lockstep.fd, head, sizeof head, deadline)) {
    abandonLockstep(names);
    return;
  }
  const long length = settleReplyBodyLength(head, sequence);
  // Where the next reply would begin is unknown after a bad head, so the whole connection is given
  // up, not just one flow.
  if (length < 0) {
    log("lockstep: the peer host answered out of turn");
    abandonLockstep(names);
    return;
  }
  std::vector<u8> body(static_cast<std::size_t>(length));
  if (!readExact(lockstep.fd, body.data(), body.size(), deadline)) {
    abandonLockstep(names);
    return;
  }

  // What the host announced, per channel.
  std::vector<bool> touched(kIpChannels, false);
  for (const SettleRecord& rec : settleReplyRecords(body)) {
    const u8 proto = rec.proto, flags = rec.flags;
    const u16 clientPort = rec.clientPort, serverPort = rec.serverPort;
    const u32 serverIp = rec.serverIp;
    for (int ch = 0; ch < kIpChannels; ++ch) {
      Channel& c = channels[static_cast<std::size_t>(ch)];
      if (!c.open || !c.synchronised || c.hostPort != clientPort || (c.tcp ? 1 : 2) != proto) continue;
      auto it = c.flows.find(flowKey(serverIp, serverPort));
      if (it == c.flows.end()) continue;
      if (flags & kUnknownFlow) {
        c.synchronised = false;  // not one of the host's peers: its input comes as it comes
        continue;
      }
      Flow& f = it->second;
      const u64 backBytes = rec.bytes;
      const u32 backDatagrams = rec.datagrams;
      // The totals count from the start of the flow, not from the last field; a smaller number
      // than before is ignored.
      if (backBytes >= f.backBytes) f.backBytes = backBytes;
      if (backDatagrams >= f.backDatagrams) f.backDatagrams = backDatagrams;
      f.peerClosed = (flags & kPeerClosed) != 0;
      // The channel leaves lockstep but is still marked touched, so what was announced is taken
      // below in this field.
      if (flags & kIncomplete) {
        log("lockstep: no settle for " + flowName(f));
        c.synchronised = false;
      }
      touched[static_cast<std::size_t>(ch)] = true;
    }
  }

  // Take exactly the announced input from each channel's host socket.
  u8 buf[65536];
  for (int ch = 0; ch < kIpChannels; ++ch) {
    Channel& c = channels[static_cast<std::size_t>(ch)];
    if (!touched[static_cast<std::size_t>(ch)] || !c.open) continue;
    bool complete = true;
    if (c.tcp) {
      // A touched channel had a record match one of its flows, so the map isn't empty.
      Flow& f = c.flows.begin()->second;
      while (f.readBytes < f.backBytes) {
        // Never asks for more than was announced; later bytes stay in the socket for a later
        // field. With 70000 bytes outstanding the first read asks for 65536, and if that is filled
        // the next asks for 4464.
        std::size_t want = static_cast<std::size_t>(std::min<u64>(f.backBytes - f.readBytes, sizeof buf));
        ssize_t n = ::recv(c.fd, buf, want, MSG_DONTWAIT);
        if (n > 0) {
          c.rx.insert(c.rx.end(), buf, buf + n);
          f.readBytes += static_cast<u64>(n);
          c.received += static_cast<u64>(n);
          continue;
        }
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) ||
            !waitReady(c.fd, POLLIN, deadline)) {
          complete = false;
          break;
        }
      }
      // End of stream is shown only once every announced byte is in `rx`, so the close too lands
      // at a fixed field.
      if (complete && f.peerClosed) c.eof = true;
      if (!complete) log("lockstep: no settle for " + flowName(f));
    } else {
      u64 want = 0;
      // The counters are unsigned, so min() keeps a flow with more read than announced from
      // wrapping: 3 announced and 5 read adds 0.
      for (auto& [k, f] : c.flows) want += f.backDatagrams - std::min(f.backDatagrams, f.readDatagrams);
      std::map<u64, std::vector<Datagram>> byFlow;
      std::vector<Datagram> strangers;
      while (want > 0) {
        sockaddr_in from{};
        socklen_t fl = sizeof from;
        ssize_t n = ::recvfrom(c.fd, buf, sizeof buf, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &fl);
        // Only a negative result is a failure; an empty datagram returns 0 and is counted like the
        // others.
        if (n < 0) {
          if ((errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) || !waitReady(c.fd, POLLIN, deadline)) {
            complete = false;
            break;
          }
          continue;
        }
        Datagram g;
        g.bytes.assign(buf, buf + n);
        g.fromIp = ntohl(from.sin_addr.s_addr);
        g.fromPort = ntohs(from.sin_port);
        c.received += static_cast<u64>(n);
        auto it = c.flows.find(flowKey(g.fromIp, g.fromPort));
        // A datagram beyond its flow's announced count is treated as a stranger and leaves `want`
        // alone. With one each announced for A and B and arrivals A1, A2, B1, the queue gets A1
        // and B1 in key order, then A2.
        if (it != c.flows.end() && it->second.readDatagrams < it->second.backDatagrams) {
          ++it->second.readDatagrams;
          --want;
          byFlow[it->first].push_back(std::move(g));
        } else {
          strangers.push_back(std::move(g));
        }
      }
      // In the order of the flows, each flow's datagrams in the order they came.
      for (auto& [k, list] : byFlow)
        for (auto& g : list) c.datagrams.push_back(std::move(g));
      // These have already left the socket, so they are queued last rather than lost.
      for (auto& g : strangers) c.datagrams.push_back(std::move(g));
      if (!complete)
        for (auto& [k, f] : c.flows)
          if (f.readDatagrams < f.backDatagrams) log("lockstep: no settle for " + flowName(f));
    }
    // Only this channel falls out of lockstep; the host connection and the other channels carry
    // on.
    if (!complete) c.synchronised = false;
  }
  // Abandoned settles return earlier and aren't counted; one with an incomplete channel is.
  ++lockstep.settles;
}

}  // namespace console::iop
