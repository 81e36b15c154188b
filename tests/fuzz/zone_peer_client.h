// The client side a fuzz target plays against the zone peer, called directly (no host, no
// sockets): the log-in with a ticket of the scenario's key, then enciphered datagrams carrying
// the sub-packets the target gives. Every answer must be a datagram of 1,400 bytes or less.
#pragma once

#include <cstring>
#include <functional>
#include <vector>

#include "console/bytes/bytes.h"
#include "main/net/engine_net/engine_net.h"
#include "main/net/game_prot/game_prot.h"
#include "peers/zone/zone_peer.h"
#include "tests/fuzz/fuzz.h"

namespace fuzz {

using ZoneBytes = std::vector<std::uint8_t>;

// A client sub-packet: `command`, then `body` (padded to whole words), SendCnt `cnt`.
inline ZoneBytes zoneSubPacket(unsigned command, ZoneBytes body, std::uint16_t cnt) {
  body.resize((body.size() + 3) & ~std::size_t{3}, 0);
  ZoneBytes sub(4, 0);
  const unsigned size2 = static_cast<unsigned>((body.size() + 4) / 4);
  console::le::store16(sub.data(), static_cast<std::uint16_t>((command & 0x1FF) | (size2 & 0x7F) << 9));
  console::le::store16(&sub[2], cnt);
  sub.insert(sub.end(), body.begin(), body.end());
  return sub;
}

// A client of the zone peer: the log-in with a ticket of the scenario's key until the peer
// answers it, then enciphered datagrams with the session's certificate. Every answer must be a
// datagram of 1,400 bytes or less.
class ZoneClient {
 public:
  static constexpr std::uint16_t kPort = 40000;

  ZoneClient(peers::ZonePeer& peer, const peers::ZoneScenario& s) : peer_(peer) {
    namespace le = console::le;
    static const bool made = [] {
      newHuffmanTable(&table(), sizeof(HuffmanTable));
      newHuffmanTree(&tree(), sizeof(HuffmanTree));
      return true;
    }();
    (void)made;
    std::uint8_t key[17] = {};
    std::memcpy(key, s.key.data(), 16);
    enAcvCreate(&acv_, key, EnNetHooks{});
    login_.assign(92, 0);
    le::store16(login_.data(), static_cast<std::uint16_t>(GP_CLI_COMMAND_LOGIN | 23u << 9));
    le::store32(&login_[12], 1);
    std::memcpy(&login_[49], "Sample01", 8);
    createLoginTicket(&login_[64], 16, &login_[49], 15, acv_.sPass, 16);
    unsigned sum = 0;
    for (int i = 8; i < 92; ++i) sum += login_[i];
    login_[4] = static_cast<std::uint8_t>(sum);
  }

  bool in() const { return in_; }
  std::uint16_t cnt() const { return cnt_; }

  // Datagram number cnt() at client time t: the plain log-in while the peer has not answered
  // it, afterwards the sub-packets `subs` (a GAMEOK when empty) enciphered. The next datagram
  // gets the next number.
  void step(std::uint32_t t, ZoneBytes subs) {
    ZoneBytes plain = head(t);
    if (in_) {
      if (subs.empty()) subs = zoneSubPacket(GP_CLI_COMMAND_GAMEOK, ZoneBytes(8, 0), cnt_);
    } else {
      subs = login_;
      console::le::store16(&subs[2], cnt_);
    }
    plain.insert(plain.end(), subs.begin(), subs.end());
    send(kPort, seal(plain, in_));
    ++cnt_;
  }

  // The 28-byte head of datagram cnt() at client time t (the session's certificate once in).
  ZoneBytes head(std::uint32_t t) const {
    ZoneBytes plain(28, 0);
    GP_GAME_PACKET_HEAD* h = GP_GAME_PACKET_HEAD::at(plain.data());
    h->SetMyCnt(cnt_);
    h->SetYouCnt(you_);
    h->SetntTime(t % 1000);
    h->SetGameTime(1000000 + t / 1000);
    if (in_) {
      h->SetPacketFlag(1);
      h->SetMyCertificate(0, cert_[0]);
      h->SetMyCertificate(1, cert_[1]);
    }
    return plain;
  }

  // Codes a head and its sub-packets as the client does: enciphered with the session's key, or
  // in the plain form; empty when it does not fit a datagram.
  ZoneBytes seal(const ZoneBytes& plain, bool coded) {
    ZoneBytes d(1400);
    const int n = enAcvSet(d.data(), 1400, coded ? &acv_ : nullptr, plain.data(), static_cast<unsigned>(plain.size()),
                           &table(), EnNetHooks{});
    if (n <= 0) return {};
    d.resize(static_cast<std::size_t>(n));
    return d;
  }

  // Hands bytes to the peer as a datagram from client port `port`; the answers to kPort are
  // read for the log-in's certificate and the last datagram number.
  void send(std::uint16_t port, const ZoneBytes& d) {
    namespace le = console::le;
    if (d.empty()) fail("the target's own datagram does not code");
    peer_.onDatagram(port, d.data(), d.size(), [&](ZoneBytes b) {
      if (b.size() > 1400) fail("a datagram of %zu bytes from the peer", b.size());
      if (port != kPort) return;
      ZoneBytes text(10000);
      const int got = enAcvGet(text.data(), 10000, &acv_, &tree(), b.data(), static_cast<unsigned>(b.size()), EnNetHooks{});
      if (got < 28) return;  // a fault spoilt it
      you_ = GP_GAME_PACKET_HEAD::at(text.data())->MyCnt();
      for (std::size_t at = 28; at + 4 <= static_cast<std::size_t>(got);) {
        const unsigned size = 4u * (text[at + 1] >> 1);
        if (size == 0 || at + size > static_cast<std::size_t>(got)) break;
        if ((le::load16(&text[at]) & 0x1FF) == GP_SERV_COMMAND_LOGIN && !in_ && le::load16(&text[at + 8]) < 1792) {
          in_ = true;
          cert_[0] = static_cast<std::int32_t>(le::load32(&text[at + 148]));
          cert_[1] = static_cast<std::int32_t>(le::load32(&text[at + 152]));
        }
        at += size;
      }
    });
  }

 private:
  static HuffmanTable& table() {
    static HuffmanTable t;
    return t;
  }
  static HuffmanTree& tree() {
    static HuffmanTree t;
    return t;
  }

  peers::ZonePeer& peer_;
  EN_ACV acv_;
  ZoneBytes login_;
  bool in_ = false;
  std::int32_t cert_[2] = {};
  std::uint16_t cnt_ = 1, you_ = 0;
};

// Plays `ms` milliseconds of a session against `peer` whose scenario is `s`, a datagram every
// 100 ms: before the log-in is answered each is the plain log-in request; afterwards `next(cnt)`
// gives the sub-packets of datagram `cnt` (a GAMEOK when it gives none).
inline void playZoneClient(peers::ZonePeer& peer, const peers::ZoneScenario& s, std::uint32_t ms,
                           const std::function<ZoneBytes(std::uint16_t cnt)>& next) {
  ZoneClient c(peer, s);
  for (std::uint32_t t = 0; t <= ms; t += 100) c.step(t, c.in() ? next(c.cnt()) : ZoneBytes());
}

}  // namespace fuzz
