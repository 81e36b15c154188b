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
#include "tests/fuzz/zone_peer_client.h"

namespace {

using peers::u8;
using Bytes = std::vector<u8>;

void checkRecord(const Bytes& r, const char* what) {
  if (r.size() < 4 || r.size() > 260 || r.size() % 4) fuzz::fail("a %s record of %zu bytes", what, r.size());
  if (4u * (r[1] >> 1) != r.size()) fuzz::fail("a %s record whose Size2 is not its length", what);
}

void play(const peers::ZoneScenario& s) {
  peers::PeerHost host;  // not started: the target calls the peer itself
  peers::ZonePeer peer(host, s);
  fuzz::playZoneClient(peer, s, 4000, [](u16) { return Bytes(); });  // a GAMEOK a datagram, so that its triggers run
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
    if ((t.session < 0 && t.session != peers::kZoneHomeSession) || t.session > 1000) fuzz::fail("session %d", t.session);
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
