// The zone peer's map group and tracking: the members of the asked zone (`mapmember`), the
// tracking list of the trackable characters (`trackable`) and the tracked one's position
// (docs/zone-peer.md).
#include <optional>

#include "peers/zone/zone_modules.h"

namespace peers::zonepeer {

namespace {

// The tracking list's progress and the tracked position's state.
constexpr u32 kTrackingListStart = 1, kTrackingListEnd = 2;
constexpr u32 kTrackingPosStart = 1, kTrackingPosLose = 2, kTrackingPosEnd = 3;

// The character the session tracks.
struct Tracked : SessionState {
  std::optional<u16> actIndex;
};

class Tracking : public ZoneModuleBase {
 public:
  explicit Tracking(ZoneCore& c) : ZoneModuleBase(c) {
    c.onLogin([](Session& s) { s.state<Tracked>().actIndex.reset(); });
    c.onRequest(GP_CLI_COMMAND_MAP_GROUP, 8, [this](Request& r) {
      r.line(" ZoneNo=" + std::to_string(le::load32(r.p + 4)));
      answerMapGroup(r.s, le::load32(r.p + 4));
    });
    c.onRequest(GP_CLI_COMMAND_TRACKING_LIST, 8, [this](Request& r) {
      r.line(" SendFlg=" + std::to_string(le::load32(r.p + 4)));
      answerTrackingList(r.s);
    });
    c.onRequest(GP_CLI_COMMAND_TRACKING_START, 8, [this](Request& r) {
      r.line(" ActIndex=" + std::to_string(le::load32(r.p + 4)));
      answerTrackingStart(r.s, le::load32(r.p + 4));
    });
    c.onRequest(GP_CLI_COMMAND_TRACKING_END, 8, [this](Request& r) {
      r.line("");
      answerTrackingEnd(r.s);
    });
  }

 private:
  // The members in the asked zone (its low 16 bits, as the answer's zone), one answer each.
  void answerMapGroup(Session& s, u32 zoneNo) {
    const auto zone = static_cast<std::int16_t>(zoneNo & 0xFFFFu);
    int n = 0;
    for (const ZoneScenario::MapMember& m : scenario.mapMembers) {
      if (m.zone != zone) continue;
      std::vector<u8> r = record(GP_SERV_COMMAND_MAP_GROUP, 24);
      le::store32(&r[4], m.uniqueNo);
      le::store16(&r[8], static_cast<u16>(m.zone));
      le::storeF32(&r[12], m.x);
      le::storeF32(&r[16], m.y);
      le::storeF32(&r[20], m.z);
      queue(s, std::move(r), "MAP_GROUP uniqueID=" + hex32(m.uniqueNo) + " zone=" + std::to_string(m.zone));
      ++n;
    }
    if (n == 0) note(s, "   no member in zone " + std::to_string(zone) + ": nothing to send");
  }

  std::vector<u8> trackingState(u32 state) {
    std::vector<u8> r = record(GP_SERV_COMMAND_TRACKING_STATE, 8);
    le::store32(&r[4], state);
    return r;
  }

  // The list: LIST_START, one entry a trackable character (its map position the whole units of
  // x and z), LIST_END.
  void answerTrackingList(Session& s) {
    queue(s, trackingState(kTrackingListStart), "TRACKING_STATE LIST_START");
    for (const ZoneScenario::Trackable& t : scenario.trackables) {
      std::vector<u8> r = record(GP_SERV_COMMAND_TRACKING_LIST, 28);
      le::store32(&r[4], u32{t.actIndex} | u32{t.level} << 16 | u32{t.type} << 24);
      le::store16(&r[8], static_cast<u16>(static_cast<std::int16_t>(t.x)));
      le::store16(&r[10], static_cast<u16>(static_cast<std::int16_t>(t.z)));
      putName(r, 12, t.name);
      queue(s, std::move(r), "TRACKING_LIST ActIndex=" + std::to_string(t.actIndex) + " Level=" + std::to_string(t.level));
    }
    queue(s, trackingState(kTrackingListEnd),
          "TRACKING_STATE LIST_END (" + std::to_string(scenario.trackables.size()) + " characters)");
  }

  const ZoneScenario::Trackable* trackable(u16 actIndex) const {
    for (const ZoneScenario::Trackable& t : scenario.trackables)
      if (t.actIndex == actIndex) return &t;
    return nullptr;
  }

  void queueTrackingPos(Session& s, const ZoneScenario::Trackable* t, u32 state, const char* name) {
    std::vector<u8> r = record(GP_SERV_COMMAND_TRACKING_POS, 24);
    if (t) {
      le::storeF32(&r[4], t->x);
      le::storeF32(&r[8], t->y);
      le::storeF32(&r[12], t->z);
      r[16] = t->level;
    }
    le::store32(&r[20], state);
    queue(s, std::move(r), std::string("TRACKING_POS ") + name + (t ? " ActIndex=" + std::to_string(t->actIndex) : ""));
  }

  // Tracking starts with the target's position (START), or LOSE for an index the list does not
  // name; its end answers END with the position last sent.
  void answerTrackingStart(Session& s, u32 actIndex) {
    const ZoneScenario::Trackable* t = trackable(static_cast<u16>(actIndex));
    std::optional<u16>& tracked = s.state<Tracked>().actIndex;
    if (t) tracked = t->actIndex;
    else tracked.reset();
    queueTrackingPos(s, t, t ? kTrackingPosStart : kTrackingPosLose, t ? "START" : "LOSE");
  }
  void answerTrackingEnd(Session& s) {
    std::optional<u16>& tracked = s.state<Tracked>().actIndex;
    const ZoneScenario::Trackable* t = tracked ? trackable(*tracked) : nullptr;
    tracked.reset();
    queueTrackingPos(s, t, kTrackingPosEnd, "END");
  }
};

}  // namespace

void attachTracking(ZoneCore& core) { core.add(std::make_unique<Tracking>(core)); }

}  // namespace peers::zonepeer
