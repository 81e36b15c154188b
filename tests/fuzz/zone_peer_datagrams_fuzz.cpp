// The zone peer's reading of raw datagrams (`datagram`, `plainDatagram`, `codedDatagram`,
// peers/zone/zone_peer.cpp): after the log-in, datagrams of any bytes. Input: items until it
// ends or 300 have gone, each a selector byte (modulo 5):
//   0  raw bytes from the session's port: a u16 length (at most 1,500) and the bytes;
//   1  the same from another client port (the next byte picks one of three);
//   2  a head and sub-packets of any bytes, enciphered with the session's key: a flag byte
//      (bit 0: the target writes the session's certificate and the next datagram number into
//      the head), a u16 length (at most 1,300) and the text, head included (zeros past it);
//   3  the same in the plain form (its digest right), from the session's port;
//   4  a datagram of the client's own (a GAMEOK), 100 ms later.
// Whatever the datagrams say, the peer answers only with datagrams of 1,400 bytes or less.
#include <cstring>
#include <string>

#include "main/net/game_prot/game_prot.h"
#include "peers/zone/zone_peer.h"
#include "tests/fuzz/fuzz.h"
#include "tests/fuzz/zone_peer_client.h"

namespace {

using Bytes = fuzz::ZoneBytes;

constexpr const char* kScenario =
    "motd \"The message of the day.\"\n"
    "on GAMEOK char-npc ActIndex=16 UniqueNo=0x01000010 Grap=0 name=\"Guide\"\n";

Bytes take(fuzz::Input& in, std::size_t max) {
  const std::size_t n = in.u16le() % (max + 1);
  const auto b = in.bytes(n);
  return Bytes(b.begin(), b.end());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const peers::ZoneScenario scenario = [] {
    std::string error;
    auto s = peers::parseZoneScenario(kScenario, &error);
    if (!s) fuzz::fail("the target's scenario: %s", error.c_str());
    return *s;
  }();
  fuzz::Input in(data, size);
  peers::PeerHost host;  // not started: the target calls the peer itself
  peers::ZonePeer peer(host, scenario);
  fuzz::ZoneClient client(peer, scenario);
  std::uint32_t t = 0;
  for (; t <= 2000 && !client.in(); t += 100) client.step(t, {});
  if (!client.in()) fuzz::fail("the log-in was not answered");
  for (int items = 0; !in.empty() && items < 300; ++items) {
    const u8 selector = in.byte() % 5;
    switch (selector) {
      case 0: {
        const Bytes d = take(in, 1500);
        if (!d.empty()) peer.onDatagram(fuzz::ZoneClient::kPort, d.data(), d.size(), [](Bytes b) {
          if (b.size() > 1400) fuzz::fail("a datagram of %zu bytes from the peer", b.size());
        });
        break;
      }
      case 1: {
        const std::uint16_t port = static_cast<std::uint16_t>(fuzz::ZoneClient::kPort + 1 + in.byte() % 3);
        const Bytes d = take(in, 1500);
        if (!d.empty()) client.send(port, d);
        break;
      }
      case 2:
      case 3: {
        const bool coded = selector == 2;
        const u8 flags = in.byte();
        Bytes text = take(in, 1300);
        if (text.size() < 28) text.resize(28, 0);
        if (flags & 1) {
          const Bytes h = client.head(t);
          std::memcpy(text.data(), h.data(), h.size());
        }
        const Bytes d = client.seal(text, coded);
        if (!d.empty()) client.send(fuzz::ZoneClient::kPort, d);
        break;
      }
      default:
        t += 100;
        client.step(t, {});
        break;
    }
  }
  return 0;
}
