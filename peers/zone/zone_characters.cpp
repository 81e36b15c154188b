// The zone peer's characters: the records its scenario reports (`char-pc`, `char-npc`, `move`,
// `remove`), the last full report it keeps of each, and the client's character requests
// answered with that report (docs/zone-peer.md).
#include "peers/zone/zone_modules.h"

namespace peers::zonepeer {

namespace {

constexpr u8 kRemoved = 0x20;  // SendFlg: the character leaves

struct Known {
  bool npc = false;
  std::vector<u8> record;  // the last full report
};

// The characters the session reported, by actor index.
struct Characters : SessionState {
  std::map<u16, Known> known;
};

// The update flags that make a character record a full report: every part of a player; the
// position, target and status of a server character, with the model for sub-kind 1.
u8 fullFlags(const std::vector<u8>& r) {
  if (r.size() < 50 || (le::load16(&r[0]) & 0x1FF) != GP_SERV_COMMAND_CHAR_NPC) return 0x1F;
  return (r[48] & 7) == 1 ? 0x17 : 0x07;
}

class CharacterModule : public ZoneModuleBase {
 public:
  explicit CharacterModule(ZoneCore& c) : ZoneModuleBase(c) {
    c.onLogin([](Session& s) { s.state<Characters>().known.clear(); });
    c.onRequest(GP_CLI_COMMAND_CHARREQ, 8, [this](Request& r) { answer(r); });
    c.onRequest(GP_CLI_COMMAND_CHARREQ2, 20, [this](Request& r) { answer(r); });
    for (ZoneAction::Kind k : {ZoneAction::charPc, ZoneAction::charNpc})
      c.onAction(k, [this](Session& s, const ZoneAction& a, const std::string&) { report(s, a); });
    c.onAction(ZoneAction::move, [this](Session& s, const ZoneAction& a, const std::string& why) { move(s, a, why); });
    c.onAction(ZoneAction::remove, [this](Session& s, const ZoneAction& a, const std::string&) { remove(s, a); });
  }

 private:
  void answer(Request& r) {
    Session& s = r.s;
    const u16 act = le::load16(r.p + 4);
    r.line(" act=" + std::to_string(act));
    std::map<u16, Known>& known = s.state<Characters>().known;
    auto it = known.find(act);
    if (it == known.end()) {
      note(s, "   no character at " + std::to_string(act) + ": nothing to send");
    } else {
      // Always a full report, whatever the scenario first sent: the client asks because it
      // refused a part of one, and would refuse a part again.
      std::vector<u8> rec = it->second.record;
      rec[10] = static_cast<u8>((rec[10] & ~kRemoved) | fullFlags(rec));
      queue(s, std::move(rec), recordName(it->second.record) + " act=" + std::to_string(act));
    }
  }

  void report(Session& s, const ZoneAction& a) {
    const u16 act = le::load16(&a.record[8]);
    std::vector<u8> r = a.record;
    // The game clock now: the log-in's, moved on by the session's time.
    if (a.timeNow && r.size() >= 60) le::store32(&r[56], ZoneCore::nowSec(s));
    s.state<Characters>().known[act] = {a.kind == ZoneAction::charNpc, r};
    queue(s, std::move(r), recordName(a.record) + " act=" + std::to_string(act));
  }

  void move(Session& s, const ZoneAction& a, const std::string& why) {
    std::map<u16, Known>& known = s.state<Characters>().known;
    auto it = known.find(a.actIndex);
    if (it == known.end()) {
      note(s, why + " move: no character at " + std::to_string(a.actIndex));
      return;
    }
    std::vector<u8> r = it->second.record;
    const u8 full = r[10];
    for (std::size_t i = 0; i < a.patch.size(); ++i)
      r[4 + i] = static_cast<u8>((r[4 + i] & ~a.mask[i]) | (a.patch[i] & a.mask[i]));
    it->second.record = r;
    it->second.record[10] = full;  // the copy a character request gets stays a full report
    queue(s, std::move(r), "move act=" + std::to_string(a.actIndex));
  }

  void remove(Session& s, const ZoneAction& a) {
    std::map<u16, Known>& known = s.state<Characters>().known;
    auto it = known.find(a.actIndex);
    std::vector<u8> r;
    if (it != known.end()) {
      r = it->second.record;
      known.erase(it);
    } else {
      r = record(GP_SERV_COMMAND_CHAR_NPC, 56);
      le::store16(&r[8], a.actIndex);
    }
    r[10] = kRemoved;  // removal
    queue(s, std::move(r), "remove act=" + std::to_string(a.actIndex));
  }
};

}  // namespace

void attachCharacters(ZoneCore& core) { core.add(std::make_unique<CharacterModule>(core)); }

// The trade asks whether the session reported a character (zone_trade.cpp).
bool reportedCharacter(Session& s, u16 actIndex, u32 uniqueNo) {
  const std::map<u16, Known>& known = s.state<Characters>().known;
  const auto it = known.find(actIndex);
  return uniqueNo != 0 && it != known.end() && it->second.record.size() >= 8 &&
         le::load32(&it->second.record[4]) == uniqueNo;
}

}  // namespace peers::zonepeer
