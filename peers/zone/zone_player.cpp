// The zone peer's side of the player commands: their requests noted with their fields (the
// proposal, the vote and the dice, the configuration, the rest, sit and emote requests, the
// log-outs and the invitation). The answers are the scenario's `on COMMAND ACTION` triggers
// (docs/zone-peer.md, "Answers").
#include "peers/zone/zone_modules.h"

namespace peers::zonepeer {

namespace {

std::string hexBytes(const u8* p, std::size_t n) {
  static const char kDigits[] = "0123456789abcdef";
  std::string s;
  for (std::size_t i = 0; i < n; ++i) {
    s += kDigits[p[i] >> 4];
    s += kDigits[p[i] & 15];
  }
  return s;
}

class Player : public ZoneModuleBase {
 public:
  explicit Player(ZoneCore& c) : ZoneModuleBase(c) {
    // 4 Kind, 5 the question and its NUL.
    c.onRequest(GP_CLI_COMMAND_SWITCH_PROPOSAL, 6, [](Request& r) {
      r.line(" Kind=" + std::to_string(r.p[4]) + " Str=" + shown(text(r.p + 5, r.size - 5)));
    });
    // 4 Index, 5 the name and its NUL.
    c.onRequest(GP_CLI_COMMAND_SWITCH_VOTE, 6, [](Request& r) {
      r.line(" Index=" + std::to_string(r.p[4]) + " Name=" + shown(text(r.p + 5, r.size - 5)));
    });
    c.onRequest(GP_CLI_COMMAND_DICE, 8, [](Request& r) {
      r.line(" Value=" + std::to_string(static_cast<s32>(le::load32(r.p + 4))));
    });
    // 4 ConfData (12 bytes), 16 SetFlg.
    c.onRequest(GP_CLI_COMMAND_CONFIG, 20, [](Request& r) {
      r.line(" ConfData=" + hexBytes(r.p + 4, 12) + " SetFlg=" + std::to_string(r.p[16]));
    });
    for (u16 command : {GP_CLI_COMMAND_CAMP, GP_CLI_COMMAND_SIT, GP_CLI_COMMAND_REQLOGOUT, GP_CLI_COMMAND_OBLLOGOUT})
      c.onRequest(command, 8, [](Request& r) { r.line(" Mode=" + std::to_string(le::load32(r.p + 4))); });
    // 4 UniqueNo, 8 ActIndex, 10 Number, 11 Mode.
    c.onRequest(GP_CLI_COMMAND_MOTION, 12, [](Request& r) {
      r.line(" UniqueNo=" + hex32(le::load32(r.p + 4)) + " ActIndex=" + std::to_string(le::load16(r.p + 8)) +
             " Number=" + std::to_string(r.p[10]) + " Mode=" + std::to_string(r.p[11]));
    });
    // 4 UniqueNo, 8 ActIndex, 10 Kind.
    c.onRequest(GP_CLI_COMMAND_GROUP_SOLICIT_REQ, 12, [](Request& r) {
      r.line(" UniqueNo=" + hex32(le::load32(r.p + 4)) + " ActIndex=" + std::to_string(le::load16(r.p + 8)) +
             " Kind=" + std::to_string(r.p[10]));
    });
  }
};

}  // namespace

void attachPlayer(ZoneCore& core) { core.add(std::make_unique<Player>(core)); }

}  // namespace peers::zonepeer
