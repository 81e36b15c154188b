// The zone peer's own-character status: the SERVERSTATUS records its scenario sends, the
// fishing steps and the removal of a status effect answered from the last of them, and the
// scenario items with the words the
// client reports (docs/zone-peer.md).
#include "peers/zone/zone_modules.h"

namespace peers::zonepeer {

namespace {

struct OwnStatus : SessionState {
  std::vector<u8> status;         // the last SERVERSTATUS sent (the fishing answers start from it)
  std::vector<u8> scenarioItems;  // the last SCENARIOITEM sent, the client's reported words in it
};

class Status : public ZoneModuleBase {
 public:
  explicit Status(ZoneCore& c) : ZoneModuleBase(c) {
    c.onRequest(GP_CLI_COMMAND_FISHING, 16, [this](Request& r) {
      const int mode = static_cast<std::int8_t>(r.p[14]);
      r.line(" mode=" + std::to_string(mode) + " para=" + std::to_string(static_cast<s32>(le::load32(r.p + 8))));
      if (mode < 2 || mode > 4) {
        note(r.s, "   no such fishing step: not answered");
        return;
      }
      std::vector<u8> rec = ownStatus(r.s);
      rec[48] = scenario.fishing[static_cast<std::size_t>(mode - 2)];
      queueOwnStatus(r.s, std::move(rec));
    });
    c.onRequest(GP_CLI_COMMAND_SCENARIOITEM, 76, [this](Request& r) {
      r.line("");
      // The items the session sent, with the not-looked-at words as the client now reports them.
      OwnStatus& o = r.s.state<OwnStatus>();
      std::vector<u8> rec = o.scenarioItems.empty() ? record(GP_SERV_COMMAND_SCENARIOITEM, 132) : o.scenarioItems;
      std::memcpy(&rec[68], r.p + 8, 64);
      o.scenarioItems = rec;
      queue(r.s, std::move(rec), "SCENARIOITEM");
    });
    c.onRequest(GP_CLI_COMMAND_BUFFCANCEL, 8, [this](Request& r) {
      // A status effect the player removes: the own status again without it, when the session
      // has it (the list is one byte per place, 0xFF for none).
      const u16 no = le::load16(r.p + 4);
      r.line(" BuffNo=" + std::to_string(no));
      std::vector<u8> rec = ownStatus(r.s);
      bool had = false;
      for (std::size_t i = 4; i < 36; ++i)
        if (no < 0xFF && rec[i] == no) {
          rec[i] = 0xFF;
          had = true;
        }
      if (had) queueOwnStatus(r.s, std::move(rec));
    });
    c.onAction(ZoneAction::serverstatus, [this](Session& s, const ZoneAction& a, const std::string&) {
      std::vector<u8> rec = a.record;
      if (a.ownUnique) le::store32(&rec[36], s.stats.uniqueNo);
      queueOwnStatus(s, std::move(rec));
    });
    c.onAction(ZoneAction::scenarioitem, [this](Session& s, const ZoneAction& a, const std::string&) {
      s.state<OwnStatus>().scenarioItems = a.record;
      queue(s, a.record, recordName(a.record));
    });
  }

 private:
  // The own character's status as the session last sent it (the defaults before one).
  static std::vector<u8> ownStatus(Session& s) {
    const OwnStatus& o = s.state<OwnStatus>();
    if (!o.status.empty()) return o.status;
    std::vector<u8> r = record(GP_SERV_COMMAND_SERVERSTATUS, 56);
    std::memset(&r[4], 0xFF, 32);
    le::store32(&r[36], s.stats.uniqueNo);
    le::store32(&r[40], 100u << 16);
    le::store32(&r[44], 40u | 40u << 17);
    return r;
  }

  void queueOwnStatus(Session& s, std::vector<u8> r) {
    OwnStatus& o = s.state<OwnStatus>();
    o.status = r;
    queue(s, std::move(r), "SERVERSTATUS server_status=" + std::to_string(o.status[48]));
  }
};

}  // namespace

void attachStatus(ZoneCore& core) { core.add(std::make_unique<Status>(core)); }

}  // namespace peers::zonepeer
