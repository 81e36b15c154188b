// The zone peer's scenario (peers/zone/scenario.cpp), then the peer playing it. Input: the
// scenario's text. A refusal must name its line; an accepted scenario keeps every bound of
// docs/zone-peer.md (triggers, faults, records of whole words within a sub-packet, times,
// commands, sessions, the message of the day), and a peer playing it for a log-in and a few
// seconds of the client's clock sends only datagrams of 1,400 bytes or less.
#include <cstring>
#include <string>

#include "console/bytes/bytes.h"
#include "main/net/engine_net/engine_net.h"
#include "main/net/game_prot/game_prot.h"
#include "peers/zone/zone_peer.h"
#include "tests/fuzz/fuzz.h"

namespace {

using peers::u8;
using Bytes = std::vector<u8>;

void checkRecord(const Bytes& r, const char* what) {
  if (r.size() < 4 || r.size() > 260 || r.size() % 4) fuzz::fail("a %s record of %zu bytes", what, r.size());
  if (4u * (r[1] >> 1) != r.size()) fuzz::fail("a %s record whose Size2 is not its length", what);
}

// The client's side of one datagram: plain with the log-in request before it is answered,
// else enciphered with the session's certificate.
Bytes datagram(u16 cnt, u16 ack, std::uint32_t ms, const Bytes& login, const EN_ACV* acv, const std::int32_t* cert,
               const HuffmanTable& table) {
  Bytes plain(28, 0);
  GP_GAME_PACKET_HEAD* h = GP_GAME_PACKET_HEAD::at(plain.data());
  h->SetMyCnt(cnt);
  h->SetYouCnt(ack);
  h->SetntTime(ms % 1000);
  h->SetGameTime(1000000 + ms / 1000);
  Bytes sub = login;
  if (acv) {
    h->SetPacketFlag(1);
    h->SetMyCertificate(0, cert[0]);
    h->SetMyCertificate(1, cert[1]);
    sub.assign(12, 0);  // a GAMEOK, so that the triggers on it run too
    le::store16(sub.data(), static_cast<u16>(GP_CLI_COMMAND_GAMEOK | 3u << 9));
  }
  le::store16(&sub[2], cnt);
  plain.insert(plain.end(), sub.begin(), sub.end());
  Bytes out(1400);
  const int n = enAcvSet(out.data(), 1400, acv, plain.data(), static_cast<unsigned>(plain.size()), &table);
  out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return out;
}

void play(const peers::ZoneScenario& s) {
  static HuffmanTable table;
  static HuffmanTree tree;
  static bool made = [] {
    newHuffmanTable(&table, sizeof table);
    newHuffmanTree(&tree, sizeof tree);
    return true;
  }();
  (void)made;
  peers::PeerHost host;  // not started: the target calls the peer itself
  peers::ZonePeer peer(host, s);
  EN_ACV acv;
  u8 key[17] = {};
  std::memcpy(key, s.key.data(), 16);
  enAcvCreate(&acv, key);
  Bytes login(92, 0);
  le::store16(login.data(), static_cast<u16>(GP_CLI_COMMAND_LOGIN | 23u << 9));
  le::store32(&login[12], 1);
  std::memcpy(&login[49], "Sample01", 8);
  createLoginTicket(&login[64], 16, &login[49], 15, acv.sPass, 16);
  unsigned sum = 0;
  for (int i = 8; i < 92; ++i) sum += login[i];
  login[4] = static_cast<u8>(sum);

  bool in = false;
  std::int32_t cert[2] = {};
  u16 cnt = 1, you = 0;
  for (std::uint32_t ms = 0; ms <= 4000; ms += 100, ++cnt) {
    const Bytes d = datagram(cnt, you, ms, login, in ? &acv : nullptr, cert, table);
    if (d.empty()) fuzz::fail("the target's own datagram does not code");
    peer.onDatagram(40000, d.data(), d.size(), [&](std::vector<u8> b) {
      if (b.size() > 1400) fuzz::fail("a datagram of %zu bytes from the peer", b.size());
      std::vector<u8> text(10000);
      const int n = enAcvGet(text.data(), 10000, &acv, &tree, b.data(), static_cast<unsigned>(b.size()));
      if (n < 28) return;  // a fault spoilt it
      you = GP_GAME_PACKET_HEAD::at(text.data())->MyCnt();
      for (std::size_t at = 28; at + 4 <= static_cast<std::size_t>(n);) {
        const unsigned size = 4u * (text[at + 1] >> 1);
        if (size == 0 || at + size > static_cast<std::size_t>(n)) break;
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto s = peers::parseZoneScenario(text, &error);
  if (!s) {
    if (error.rfind("scenario line ", 0) != 0 && error != "scenario: more than 1 MiB")
      fuzz::fail("a refusal without its line: %s", error.c_str());
    return 0;
  }
  if (s->triggers.size() > peers::kZoneScenarioMaxTriggers) fuzz::fail("%zu triggers", s->triggers.size());
  if (s->faults.size() > peers::kZoneScenarioMaxFaults) fuzz::fail("%zu faults", s->faults.size());
  if (s->motd && s->motd->size() > peers::kZoneMotdMax) fuzz::fail("a message of the day of %zu bytes", s->motd->size());
  if (s->login.size() != 260 || s->loginSet.size() != 260) fuzz::fail("a log-in record of %zu bytes", s->login.size());
  checkRecord(s->login, "log-in");
  if (le::load16(&s->login[8]) > 1791) fuzz::fail("a log-in ActIndex of %u", le::load16(&s->login[8]));
  for (const peers::ZoneTrigger& t : s->triggers) {
    if (t.ms > peers::kZoneScenarioMaxMs) fuzz::fail("a time of %u ms", t.ms);
    if (t.kind == peers::ZoneTrigger::every && t.ms < peers::kZoneScenarioMinEvery) fuzz::fail("every %u ms", t.ms);
    if (t.kind == peers::ZoneTrigger::on && t.command >= GP_CLI_COMMAND_END) fuzz::fail("on command %u", t.command);
    if (t.session < 0 || t.session > 1000) fuzz::fail("session %d", t.session);
    const peers::ZoneAction& a = t.action;
    switch (a.kind) {
      case peers::ZoneAction::move:
      case peers::ZoneAction::remove:
        if (a.actIndex > 1791) fuzz::fail("a character index of %u", a.actIndex);
        break;
      case peers::ZoneAction::logout:
        if (a.logoutAddress && (a.logoutIp[0] != 127 || a.logoutPort == 0)) fuzz::fail("a log-out to no loopback port");
        break;
      case peers::ZoneAction::motd:
        if (a.motdText.size() > peers::kZoneMotdMax) fuzz::fail("a message of the day of %zu bytes", a.motdText.size());
        break;
      case peers::ZoneAction::fault:
        break;
      case peers::ZoneAction::charPc:
      case peers::ZoneAction::charNpc:
        checkRecord(a.record, "character");
        if (le::load16(&a.record[8]) > 1791) fuzz::fail("a character index of %u", le::load16(&a.record[8]));
        break;
      default:
        checkRecord(a.record, "trigger's");
        break;
    }
  }
  play(*s);
  return 0;
}
