// The zone peer's region-control standings: REQCONQUEST answers the scenario's `conquest`
// record, or the fixed standings without one (docs/zone-peer.md).
#include <algorithm>

#include "peers/zone/zone_modules.h"

namespace peers::zonepeer {

namespace {

class Conquest : public ZoneModuleBase {
 public:
  explicit Conquest(ZoneCore& c) : ZoneModuleBase(c) {
    c.onRequest(GP_CLI_COMMAND_REQCONQUEST, 0, [this](Request& r) {
      r.line("");
      queue(r.s, standings(), scenario.conquestSet ? "CONQUEST (the scenario's)" : "CONQUEST");
    });
  }

 private:
  std::vector<u8> standings() const {
    std::vector<u8> r = record(GP_SERV_COMMAND_CONQUEST, 156);
    if (scenario.conquestSet) {
      std::copy(scenario.conquest.begin(), scenario.conquest.end(), r.begin() + 4);
      return r;
    }
    // The first of the world, every region led by nation 0, no points, the tally not running.
    r[4] = 1;
    for (int i = 0; i < 32; ++i) r[6 + 4 * i] = 1;
    return r;
  }
};

}  // namespace

void attachConquest(ZoneCore& core) { core.add(std::make_unique<Conquest>(core)); }

}  // namespace peers::zonepeer
