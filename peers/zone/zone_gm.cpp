// The zone peer's GM commands: a GM line and a GM command's answer noted with their texts
// (docs/zone-peer.md, "Answers").
#include "peers/zone/zone_modules.h"

namespace peers::zonepeer {

namespace {

class Gm : public ZoneModuleBase {
 public:
  explicit Gm(ZoneCore& c) : ZoneModuleBase(c) {
    c.onRequest(GP_CLI_COMMAND_GM, 0, [](Request& r) { r.line(" Command=" + shown(text(r.p + 4, r.size - 4))); });
    c.onRequest(GP_CLI_COMMAND_GMCOMMAND, 12, [](Request& r) {
      r.line(" GMUniqueNo=" + hex32(le::load32(r.p + 4)) + " Mes=" + shown(text(r.p + 8, r.size - 8)));
    });
  }
};

}  // namespace

void attachGm(ZoneCore& core) { core.add(std::make_unique<Gm>(core)); }

}  // namespace peers::zonepeer
