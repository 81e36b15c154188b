// The zone peer's server-kept preferences: the record a character keeps on the server (the
// scenario's `preferences` until the client saves its own), read in two segments and saved
// segment by segment (docs/zone-peer.md).
#include <algorithm>

#include "peers/zone/zone_modules.h"

namespace peers::zonepeer {

namespace {

class Preferences : public ZoneModuleBase {
 public:
  explicit Preferences(ZoneCore& c) : ZoneModuleBase(c) {
    c.onRequest(GP_CLI_COMMAND_PREFERENCE_READ, 0, [this](Request& r) {
      r.line("");
      answerPreferenceRead(r.s);
    });
    c.onRequest(GP_CLI_COMMAND_PREFERENCE_SAVE, 64, [this](Request& r) {
      r.line(" ContentLen=" + std::to_string(static_cast<s32>(le::load32(r.p + 4))) +
             " SegmentIndex=" + std::to_string(static_cast<s32>(le::load32(r.p + 8))) +
             " SendDone=" + std::to_string(r.p[62]));
      keepPreferenceSave(r.s, r.p);
    });
  }

  std::array<u8, kZonePreferenceSize> recordOf(u32 uniqueNo) {
    std::lock_guard lk(statsMu);
    const auto it = kept.find(uniqueNo);
    return it == kept.end() ? scenario.preferences : it->second;
  }

 private:
  // The record held for the session's character: the scenario's until the client saves.
  std::array<u8, kZonePreferenceSize> heldPreferences(const Session& s) { return recordOf(s.stats.uniqueNo); }

  // The read: the held record in its two segments, the last marked.
  void answerPreferenceRead(Session& s) {
    const std::array<u8, kZonePreferenceSize> held = heldPreferences(s);
    for (std::size_t k = 0; k < kZonePreferenceSegments; ++k) {
      const std::size_t from = k * kZonePreferenceSegment;
      const std::size_t n = std::min(kZonePreferenceSegment, held.size() - from);
      std::vector<u8> r = record(GP_SERV_COMMAND_PREFERENCE_DATA, 64);
      le::store32(&r[4], static_cast<u32>(n));
      le::store32(&r[8], static_cast<u32>(k));
      std::memcpy(&r[12], held.data() + from, n);
      const u8 done = k + 1 == kZonePreferenceSegments ? 1 : 0;
      r[62] = done;
      // The note is made before the record is handed over (it reads the record's flag no more).
      std::string what = "PREFERENCE_DATA SegmentIndex=" + std::to_string(k) + " SendDone=" + std::to_string(done);
      queue(s, std::move(r), std::move(what));
    }
  }

  // A save: segment 0 or 1 replaces its bytes of the held record (as many as ContentLen says,
  // at most the segment's); another segment is not kept. No answer.
  void keepPreferenceSave(Session& s, const u8* p) {
    const s32 len = static_cast<s32>(le::load32(p + 4));
    const s32 segment = static_cast<s32>(le::load32(p + 8));
    if (segment < 0 || segment >= static_cast<s32>(kZonePreferenceSegments)) {
      note(s, "   no such segment: not kept");
      return;
    }
    const std::size_t from = static_cast<std::size_t>(segment) * kZonePreferenceSegment;
    const std::size_t n = std::min<std::size_t>(len < 0 ? 0 : static_cast<std::size_t>(len),
                                                std::min(kZonePreferenceSegment, kZonePreferenceSize - from));
    std::array<u8, kZonePreferenceSize> held = heldPreferences(s);
    std::memcpy(held.data() + from, p + 12, n);
    std::lock_guard lk(statsMu);
    kept[s.stats.uniqueNo] = held;
  }

  std::map<u32, std::array<u8, kZonePreferenceSize>> kept;  // by unique number (statsMu)
};

}  // namespace

void attachPreferences(ZoneCore& core) { core.add(std::make_unique<Preferences>(core)); }

std::array<u8, kZonePreferenceSize> heldPreferences(ZoneCore& core, u32 uniqueNo) {
  return core.module<Preferences>().recordOf(uniqueNo);
}

}  // namespace peers::zonepeer
