// A zone client of the tests' own for the zone peer: datagrams built and taken with the codec
// (main/net/engine_net) by the client's rules, over a loopback socket, each exchange settled on
// the peer host's lockstep port so that exactly the datagrams the peer sent back are read.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/bytes/bytes.h"
#include "main/net/engine_net/engine_net.h"
#include "main/net/game_prot/game_prot.h"
#include "peers/zone/zone_peer.h"

namespace zonetest {

using peers::s32;
using peers::u16;
using peers::u32;
using peers::u64;
using peers::u8;
using Bytes = std::vector<u8>;

constexpr u32 kLoopback = 0x7F000001u;
constexpr u32 kStartSec = 1021550400;  // the stepped console's battery clock at its start

inline std::unique_ptr<peers::ZoneServer> startServer(const std::string& scenario, std::string* error = nullptr) {
  std::string e;
  auto s = peers::parseZoneScenario(scenario, &e);
  if (!s) {
    ADD_FAILURE() << e;
    if (error) *error = e;
    return nullptr;
  }
  peers::ZoneServerOptions o;
  o.scenario = std::move(*s);
  o.settleTimeoutMs = 2000;
  auto server = peers::ZoneServer::start(o, &e);
  if (!server) ADD_FAILURE() << e;
  return server;
}

inline u16 subId(const Bytes& b) { return static_cast<u16>(le::load16(b.data()) & 0x1FF); }

// A sub-packet: the header {command, Size2, SendCnt 0} and `data`, padded to whole words.
inline Bytes subPacket(u16 command, Bytes data) {
  Bytes b(4, 0);
  b.insert(b.end(), data.begin(), data.end());
  b.resize((b.size() + 3) & ~std::size_t{3}, 0);
  le::store16(b.data(), static_cast<u16>(command | (b.size() / 4) << 9));
  return b;
}

inline std::vector<std::string> lines(peers::ZoneServer& s) { return s.transcript().lines(); }
inline int count(peers::ZoneServer& s, const std::string& what) {
  int n = 0;
  for (auto& l : lines(s)) n += l.find(what) != std::string::npos;
  return n;
}
inline std::string joined(peers::ZoneServer& s) {
  std::string all;
  for (auto& l : lines(s)) all += l + "\n";
  return all;
}

class Client {
 public:
  // The client's own side of the log-in.
  std::array<u8, 16> key{};  // client mode 1: 16 zero bytes
  std::string account = "Sample01";
  std::string name = "Sample01";
  u32 unique = 1;
  u32 sec = kStartSec, ms = 0;  // its network clock

  // What the exchange left.
  bool loggedIn = false;
  std::array<s32, 2> certificate{};
  u16 myCnt = 1, youCnt = 0, checkCnt = 0;
  Bytes login;                      // the last log-in record taken
  std::vector<Bytes> got;           // server sub-packets passed on, in order
  int errDigest = 0, errDecode = 0, errStale = 0, errZero = 0, errShort = 0, foreign = 0, refusedLogin = 0;
  bool acknowledge = true;          // false: heads keep the acknowledgement they had, the queue its requests
  std::optional<Bytes> loginOverride;  // sent in place of loginRequest()

  Client(u16 zonePort, u16 controlPort) : zonePort_(zonePort) {
    fd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(kLoopback);
    EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    control_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in c{};
    c.sin_family = AF_INET;
    c.sin_addr.s_addr = htonl(kLoopback);
    c.sin_port = htons(controlPort);
    EXPECT_EQ(::connect(control_, reinterpret_cast<sockaddr*>(&c), sizeof c), 0);
    newHuffmanTable(&table_, sizeof table_);
    newHuffmanTree(tree_.get(), sizeof *tree_);
    rekey();
  }
  Client(peers::ZoneServer& s) : Client(s.port(), s.lockstepPort()) {}
  ~Client() {
    ::close(fd_);
    ::close(control_);
  }
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  u16 port() const { return port_; }
  // A new connection from the same port, as after a zone change: the counters from the start.
  void restart() {
    loggedIn = false;
    myCnt = 1;
    youCnt = 0;
    ackCnt_ = 0;
    checkCnt = 0;
    queue_.clear();
  }
  void rekey() {
    u8 text[17] = {};
    std::memcpy(text, key.data(), 16);
    enAcvCreate(&acv_, text, EnNetHooks{});
  }
  void advance(u32 step) {
    ms += step;
    sec += ms / 1000;
    ms %= 1000;
  }

  // The 92-byte log-in request as the zone connection builds it.
  Bytes loginRequest() const {
    Bytes b(92, 0);
    le::store16(b.data(), static_cast<u16>(GP_CLI_COMMAND_LOGIN | 23u << 9));
    le::store32(&b[12], unique);
    std::memcpy(&b[34], name.data(), std::min<std::size_t>(name.size(), 15));
    std::memcpy(&b[49], account.data(), std::min<std::size_t>(account.size(), 15));
    createLoginTicket(&b[64], 16, &b[49], 15, acv_.sPass, acv_.PassSize);
    le::store32(&b[80], 0x20040101);
    std::memcpy(&b[84], "PS2", 4);
    unsigned sum = 0;
    for (int i = 8; i < 92; ++i) sum += b[i];
    b[4] = static_cast<u8>(sum);
    return b;
  }

  // Queues a request (it goes in every datagram until the peer acknowledges it).
  void request(u16 command, Bytes data = {}) { queue_.push_back(subPacket(command, std::move(data))); }
  // Queues a sub-packet as it is, header and all.
  void requestRaw(Bytes sub) { queue_.push_back(std::move(sub)); }
  std::size_t waiting() const { return queue_.size(); }

  // The next datagram as the client would send it: the log-in request (stamped anew each time
  // until the log-in record is taken), then the waiting requests.
  Bytes datagram() {
    Bytes plain(28, 0);
    GP_GAME_PACKET_HEAD* h = GP_GAME_PACKET_HEAD::at(plain.data());
    h->SetMyCnt(myCnt);
    h->SetYouCnt(acknowledge ? youCnt : ackCnt_);
    h->SetntTime(ms);
    h->SetGameTime(sec);
    if (!loggedIn) {
      Bytes l = loginOverride ? *loginOverride : loginRequest();
      le::store16(&l[2], myCnt);
      plain.insert(plain.end(), l.begin(), l.end());
    } else {
      h->SetPacketFlag(1);
      h->SetMyCertificate(0, certificate[0]);
      h->SetMyCertificate(1, certificate[1]);
    }
    for (Bytes& q : queue_) {
      if (le::load16(&q[2]) == 0) le::store16(&q[2], myCnt);
      plain.insert(plain.end(), q.begin(), q.end());
    }
    Bytes out(1400);
    const int n = enAcvSet(out.data(), 1400, loggedIn ? &acv_ : nullptr, plain.data(),
                           static_cast<unsigned>(plain.size()), &table_, EnNetHooks{});
    EXPECT_GT(n, 0);
    out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    myCnt = myCnt == 0xFFFF ? 1 : static_cast<u16>(myCnt + 1);
    return out;
  }

  // Sends a datagram, settles the flow and takes every datagram the peer sent back for it.
  std::vector<Bytes> send(const Bytes& d) {
    ::sendto(fd_, d.data(), d.size(), 0, reinterpret_cast<const sockaddr*>(&peer()), sizeof(sockaddr_in));
    ++sent_;
    const u32 out = settle();
    std::vector<Bytes> answers;
    while (back_ < out) {
      sockaddr_in from{};
      socklen_t fl = sizeof from;
      Bytes b(2048);
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 2000) <= 0) {
        ADD_FAILURE() << "an announced datagram did not come";
        break;
      }
      const ssize_t n = ::recvfrom(fd_, b.data(), b.size(), 0, reinterpret_cast<sockaddr*>(&from), &fl);
      if (n < 0) break;
      b.resize(static_cast<std::size_t>(n));
      if (ntohs(from.sin_port) != zonePort_) {
        ++foreign;  // not from the zone server's address: dropped, no receipt
        continue;
      }
      ++back_;
      answers.push_back(b);
      take(b);
    }
    return answers;
  }
  std::vector<Bytes> exchange() { return send(datagram()); }
  // Exchanges until the log-in record is taken (at most `tries` datagrams).
  bool logIn(int tries = 5) {
    for (int i = 0; i < tries && !loggedIn; ++i) exchange();
    return loggedIn;
  }

  // Takes one datagram as the zone connection does.
  void take(const Bytes& d) {
    std::vector<u8> text(10000);
    const int n =
        enAcvGet(text.data(), 10000, &acv_, tree_.get(), d.data(), static_cast<unsigned>(d.size()), EnNetHooks{});
    if (n == 0) {
      ++errDigest;
      return;
    }
    if (n < 28) {
      ++errDecode;
      return;
    }
    const GP_GAME_PACKET_HEAD* h = GP_GAME_PACKET_HEAD::at(text.data());
    const u16 cnt = h->MyCnt();
    if (loggedIn && static_cast<u16>(youCnt - cnt) < 0x8000) {
      ++errStale;
      return;
    }
    const u16 before = youCnt;
    std::size_t at = 28;
    while (at + 4 <= static_cast<std::size_t>(n)) {
      const u8* p = &text[at];
      const unsigned size = 4u * (p[1] >> 1);
      const u16 id = static_cast<u16>(le::load16(p) & 0x1FF);
      if (size == 0) {
        ++errZero;
        break;
      }
      if (at + size > static_cast<std::size_t>(n) || size < gpServCommandMinSize(id)) {
        ++errShort;
        break;
      }
      if (static_cast<u16>(before - le::load16(p + 2)) >= 0x8000) {
        Bytes sub(p, p + size);
        if (id == GP_SERV_COMMAND_LOGIN && !loggedIn) {
          if (le::load16(p + 8) >= 1792) {
            ++refusedLogin;  // as the client refuses it
          } else {
            loggedIn = true;
            login = sub;
            certificate = {static_cast<s32>(le::load32(p + 148)), static_cast<s32>(le::load32(p + 152))};
            youCnt = 0;
            checkCnt = 0;
          }
        }
        got.push_back(std::move(sub));
      }
      at += size;
    }
    youCnt = cnt;
    if (acknowledge) {
      ackCnt_ = cnt;
      checkCnt = h->YouCnt();
      while (!queue_.empty()) {
        const u16 s = le::load16(&queue_.front()[2]);
        if (s == 0 || static_cast<u16>(checkCnt - s) >= 0x8000) break;
        queue_.pop_front();
      }
    }
  }

  // The sub-packets of a datagram of the peer's (none when it does not decode).
  std::vector<Bytes> decode(const Bytes& d) const {
    std::vector<u8> text(10000);
    const int n =
        enAcvGet(text.data(), 10000, &acv_, tree_.get(), d.data(), static_cast<unsigned>(d.size()), EnNetHooks{});
    std::vector<Bytes> subs;
    for (std::size_t at = 28; n > 0 && at + 4 <= static_cast<std::size_t>(n);) {
      const unsigned size = 4u * (text[at + 1] >> 1);
      if (size == 0 || at + size > static_cast<std::size_t>(n)) break;
      subs.emplace_back(text.begin() + static_cast<long>(at), text.begin() + static_cast<long>(at + size));
      at += size;
    }
    return subs;
  }
  static u16 head16(const Bytes& d, std::size_t at) { return le::load16(d.data() + at); }

  // Records of a command passed on so far.
  std::vector<Bytes> records(u16 command) const {
    std::vector<Bytes> r;
    for (auto& g : got)
      if (subId(g) == command) r.push_back(g);
    return r;
  }

 private:
  const sockaddr_in& peer() {
    peer_.sin_family = AF_INET;
    peer_.sin_addr.s_addr = htonl(kLoopback);
    peer_.sin_port = htons(zonePort_);
    return peer_;
  }

  // One settle of this client's flow: the datagrams the peer sent back, cumulative.
  u32 settle() {
    Bytes req(24 + 32, 0);
    le::store32(&req[0], static_cast<u32>(req.size()));
    le::store32(&req[4], 1);
    le::store32(&req[8], ++sequence_);
    le::store32(&req[12], 1);
    req[24] = 2;  // UDP
    le::store16(&req[26], port_);
    le::store32(&req[28], kLoopback);
    le::store16(&req[32], zonePort_);
    le::store32(&req[36], sent_);
    EXPECT_EQ(::send(control_, req.data(), req.size(), MSG_NOSIGNAL), static_cast<ssize_t>(req.size()));
    Bytes rep(16 + 32);
    std::size_t got = 0;
    while (got < rep.size()) {
      pollfd p{control_, POLLIN, 0};
      if (::poll(&p, 1, 3000) <= 0) break;
      const ssize_t n = ::recv(control_, rep.data() + got, rep.size() - got, 0);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    EXPECT_EQ(got, rep.size()) << "no settle";
    EXPECT_EQ(le::load32(&rep[8]), sequence_);
    EXPECT_EQ(rep[17] & 6, 0) << "the settle's flow is not the peer's, or its input did not arrive";
    return le::load32(&rep[28]);
  }

  int fd_ = -1, control_ = -1;
  u16 port_ = 0, zonePort_ = 0;
  sockaddr_in peer_{};
  u32 sequence_ = 0, sent_ = 0, back_ = 0;
  u16 ackCnt_ = 0;  // what the heads acknowledge while `acknowledge` is off
  std::deque<Bytes> queue_;
  EN_ACV acv_{};
  HuffmanTable table_{};
  std::unique_ptr<HuffmanTree> tree_ = std::make_unique<HuffmanTree>();
};

}  // namespace zonetest
