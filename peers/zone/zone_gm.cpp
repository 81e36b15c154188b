// The zone peer's GM commands: a GM line and a GM command's answer noted with their texts; the
// developers' debug requests noted with their fields (docs/zone-peer.md,
// "Answers").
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
    // GP_CLI_DEBUG (95): 4 UniqueNo, 8 data (signed), 12 debugNo, 14 Para.
    c.onRequest(GP_CLI_COMMAND_DEBUG, 16, [](Request& r) {
      r.line(" UniqueNo=" + hex32(le::load32(r.p + 4)) + " data=" + std::to_string(static_cast<std::int32_t>(le::load32(r.p + 8))) +
             " debugNo=" + std::to_string(le::load16(r.p + 12)) + " Para=" + std::to_string(le::load16(r.p + 14)));
    });
  }
};

}  // namespace

void attachGm(ZoneCore& core) { core.add(std::make_unique<Gm>(core)); }

}  // namespace peers::zonepeer
