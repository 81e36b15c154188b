// The zone peer's GM commands: a GM line and a GM command's answer noted with their texts; the
// developers' debug requests and item hand-overs noted with their fields (docs/zone-peer.md,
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
    // GP_CLI_ITEM_TRANSFER (54): 4 UniqueNo, 8 ten counts (u32), 48 ten slots (u8), 58 ActIndex,
    // 60 ItemNum; the pairs the count says, at most ten.
    c.onRequest(GP_CLI_COMMAND_ITEM_TRANSFER, 64, [](Request& r) {
      const unsigned n = r.p[60] < 10 ? r.p[60] : 10;
      std::string pairs;
      for (unsigned i = 0; i < n; ++i)
        pairs += " " + std::to_string(r.p[48 + i]) + "x" + std::to_string(le::load32(r.p + 8 + 4 * i));
      r.line(" UniqueNo=" + hex32(le::load32(r.p + 4)) + " ActIndex=" + std::to_string(le::load16(r.p + 58)) +
             " ItemNum=" + std::to_string(r.p[60]) + pairs);
    });
  }
};

}  // namespace

void attachGm(ZoneCore& core) { core.add(std::make_unique<Gm>(core)); }

}  // namespace peers::zonepeer
