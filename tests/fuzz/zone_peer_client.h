// The client side a fuzz target plays against the zone peer, called directly (no host, no
// sockets): the log-in with a ticket of the scenario's key, then one enciphered datagram every
// 100 ms of the client's clock carrying the sub-packets `next` gives for it. Every answer must
// be a datagram of 1,400 bytes or less.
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

// Plays `ms` milliseconds of a session against `peer` whose scenario is `s`. Before the log-in is
// answered each datagram is the plain log-in request; afterwards `next(cnt)` gives the
// sub-packets of datagram `cnt` (a GAMEOK when it gives none).
inline void playZoneClient(peers::ZonePeer& peer, const peers::ZoneScenario& s, std::uint32_t ms,
                           const std::function<ZoneBytes(std::uint16_t cnt)>& next) {
  namespace le = console::le;
  static HuffmanTable table;
  static HuffmanTree tree;
  static const bool made = [] {
    newHuffmanTable(&table, sizeof table);
    newHuffmanTree(&tree, sizeof tree);
    return true;
  }();
  (void)made;
  EN_ACV acv;
  std::uint8_t key[17] = {};
  std::memcpy(key, s.key.data(), 16);
  enAcvCreate(&acv, key, EnNetHooks{});
  ZoneBytes login(92, 0);
  le::store16(login.data(), static_cast<std::uint16_t>(GP_CLI_COMMAND_LOGIN | 23u << 9));
  le::store32(&login[12], 1);
  std::memcpy(&login[49], "Sample01", 8);
  createLoginTicket(&login[64], 16, &login[49], 15, acv.sPass, 16);
  unsigned sum = 0;
  for (int i = 8; i < 92; ++i) sum += login[i];
  login[4] = static_cast<std::uint8_t>(sum);

  bool in = false;
  std::int32_t cert[2] = {};
  std::uint16_t cnt = 1, you = 0;
  for (std::uint32_t t = 0; t <= ms; t += 100, ++cnt) {
    ZoneBytes plain(28, 0);
    GP_GAME_PACKET_HEAD* h = GP_GAME_PACKET_HEAD::at(plain.data());
    h->SetMyCnt(cnt);
    h->SetYouCnt(you);
    h->SetntTime(t % 1000);
    h->SetGameTime(1000000 + t / 1000);
    ZoneBytes subs = login;
    if (in) {
      h->SetPacketFlag(1);
      h->SetMyCertificate(0, cert[0]);
      h->SetMyCertificate(1, cert[1]);
      subs = next(cnt);
      if (subs.empty()) subs = zoneSubPacket(GP_CLI_COMMAND_GAMEOK, ZoneBytes(8, 0), cnt);
    } else {
      le::store16(&subs[2], cnt);
    }
    plain.insert(plain.end(), subs.begin(), subs.end());
    ZoneBytes d(1400);
    const int n = enAcvSet(d.data(), 1400, in ? &acv : nullptr, plain.data(), static_cast<unsigned>(plain.size()), &table,
                               EnNetHooks{});
    if (n <= 0) fail("the target's own datagram does not code");
    d.resize(static_cast<std::size_t>(n));
    peer.onDatagram(40000, d.data(), d.size(), [&](ZoneBytes b) {
      if (b.size() > 1400) fail("a datagram of %zu bytes from the peer", b.size());
      ZoneBytes text(10000);
      const int got = enAcvGet(text.data(), 10000, &acv, &tree, b.data(), static_cast<unsigned>(b.size()), EnNetHooks{});
      if (got < 28) return;  // a fault spoilt it
      you = GP_GAME_PACKET_HEAD::at(text.data())->MyCnt();
      for (std::size_t at = 28; at + 4 <= static_cast<std::size_t>(got);) {
        const unsigned size = 4u * (text[at + 1] >> 1);
        if (size == 0 || at + size > static_cast<std::size_t>(got)) break;
        if ((le::load16(&text[at]) & 0x1FF) == GP_SERV_COMMAND_LOGIN && !in && le::load16(&text[at + 8]) < 1792) {
          in = true;
          cert[0] = static_cast<std::int32_t>(le::load32(&text[at + 148]));
          cert[1] = static_cast<std::int32_t>(le::load32(&text[at + 152]));
        }
        at += size;
      }
    });
  }
}

}  // namespace fuzz
