// The zone peer's scenario at play: the triggers of a session (`at`, `every`, `on`) and their
// actions; the actions of a module's records go to the module (docs/zone-peer.md).
#include "peers/zone/zone_core.h"

namespace peers {

using zonepeer::Session;

void ZonePeer::Impl::fireOn(Session& s, u32 command) {
  for (std::size_t i = 0; i < scenario.triggers.size(); ++i) {
    const ZoneTrigger& t = scenario.triggers[i];
    if (t.kind != ZoneTrigger::on || t.command != command || !s.inSession(t.session)) continue;
    // The request's action kind (the word at byte 10 of an ACTION) when the trigger names one.
    if (t.actionKind >= 0 && (s.firing.size() < 12 || le::load16(&s.firing[10]) != t.actionKind)) continue;
    // And its target's unique number (the word at byte 4).
    if (t.actionTarget >= 0 && (s.firing.size() < 8 || le::load32(&s.firing[4]) != static_cast<u32>(t.actionTarget)))
      continue;
    if (t.fromMs && elapsed(s) < t.fromMs) continue;
    fire(s, t, "on " + zoneClientCommandName(command));
  }
}

void ZonePeer::Impl::fire(Session& s, const ZoneTrigger& t, const std::string& why) {
  const std::string saved = s.trigger;
  s.trigger = why;
  const ZoneAction& a = t.action;
  if (a.kind == ZoneAction::fault) {
    arm(a.faultSpec, &s);
    note(s, why + " fault " + zoneFaultName(a.faultSpec.kind) + (a.faultSpec.value ? " " + std::to_string(a.faultSpec.value) : "") +
                (a.faultSpec.times ? " times " + std::to_string(a.faultSpec.times) : ""));
  } else if (auto it = actions_.find(a.kind); it != actions_.end()) {
    it->second(s, a, why);
  } else {
    std::vector<u8> r = a.record;
    if (a.ownCasterAt >= 0) le::store32(&r[static_cast<std::size_t>(a.ownCasterAt)], s.stats.uniqueNo);
    heldGameState(s, r);
    const std::string name = recordName(r);
    queue(s, std::move(r), name);
  }
  s.trigger = saved;
}

void ZonePeer::Impl::fireTimes(Session& s) {
  const u64 t = elapsed(s);
  for (std::size_t i = 0; i < scenario.triggers.size(); ++i) {
    const ZoneTrigger& z = scenario.triggers[i];
    if (!s.inSession(z.session)) continue;
    if (z.kind == ZoneTrigger::at && !s.atFired[i] && t >= z.ms) {
      s.atFired[i] = true;
      fire(s, z, "at " + std::to_string(z.ms));
    } else if (z.kind == ZoneTrigger::every && t >= s.everyNext[i]) {
      while (s.everyNext[i] <= t) s.everyNext[i] += z.ms;
      fire(s, z, "every " + std::to_string(z.ms));
    }
  }
}

}  // namespace peers
