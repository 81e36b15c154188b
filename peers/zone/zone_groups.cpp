// The zone peer's group table: the GROUP_TBL records its scenario sends, the first entry the
// session's own character unless the scenario names it (docs/zone-peer.md).
#include "peers/zone/zone_modules.h"

namespace peers::zonepeer {

namespace {

class Groups : public ZoneModuleBase {
 public:
  explicit Groups(ZoneCore& c) : ZoneModuleBase(c) {
    c.onAction(ZoneAction::grouptbl, [this](Session& s, const ZoneAction& a, const std::string&) {
      std::vector<u8> r = a.record;
      if (a.ownUnique) le::store32(&r[8], s.stats.uniqueNo);
      if (a.ownIndex) le::store16(&r[12], le::load16(&scenario.login[kLoginActIndex]));
      queue(s, std::move(r), recordName(a.record));
    });
  }
};

}  // namespace

void attachGroups(ZoneCore& core) { core.add(std::make_unique<Groups>(core)); }

}  // namespace peers::zonepeer
