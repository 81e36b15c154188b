// The zone peer's message of the day: the client's FRAGMENTS queries and fragment requests
// answered from the scenario's text (`motd`, replaced by a trigger's, each time with a new
// stamp) in fragments of 200 bytes (docs/zone-peer.md).
#include <optional>

#include "peers/zone/zone_modules.h"

namespace peers::zonepeer {

namespace {

constexpr std::size_t kMotdFragment = 200;                     // text bytes a fragment carries
constexpr u32 kMotdSignatures[] = {0x736D454Eu, 0x736D4A50u};  // "smEN", "smJP"

class Fragments : public ZoneModuleBase {
 public:
  explicit Fragments(ZoneCore& c) : ZoneModuleBase(c), motd(c.scenario.motd) {
    c.onRequest(GP_CLI_COMMAND_FRAGMENTS, 24, [this](Request& r) { motdRequest(r); });
    c.onAction(ZoneAction::motd, [this](Session& s, const ZoneAction& a, const std::string& why) {
      motd = a.motdText;
      ++motdStamp;
      note(s, why + " motd: " + std::to_string(a.motdText.size()) + " bytes");
    });
  }

 private:
  std::vector<u8> fragments(u8 command, std::int8_t result, u8 no, u8 total, u32 signature, s32 stamp, s32 offset,
                            const std::string& text, s32 size) {
    std::vector<u8> r(24 + text.size(), 0);
    r[4] = command;
    r[5] = static_cast<u8>(result);
    r[6] = no;
    r[7] = total;
    le::store32(&r[8], signature);
    le::store32(&r[12], static_cast<u32>(stamp));
    le::store32(&r[16], static_cast<u32>(offset));
    le::store32(&r[20], static_cast<u32>(size));
    std::memcpy(r.data() + 24, text.data(), text.size());
    zone::finishRecord(r, GP_SERV_COMMAND_FRAGMENTS);
    return r;
  }

  void motdRequest(Request& r) {
    Session& s = r.s;
    const u8* p = r.p;
    const auto& line = r.line;
    const u8 command = p[4];
    const u32 signature = le::load32(p + 8);
    const std::string& m = motd ? *motd : std::string();
    const u8 total = static_cast<u8>((m.size() + kMotdFragment - 1) / kMotdFragment);
    const s32 stamp = static_cast<s32>(motdStamp);
    bool known = false;
    for (u32 sig : kMotdSignatures) known = known || sig == signature;
    if (command == 1) {
      line(" query");
      if (!known || m.empty()) {
        queue(s, fragments(1, -1, 0, 0, signature, 0, 0, "", 0), "FRAGMENTS no message");
      } else {
        queue(s, fragments(1, 0, 0, total, signature, stamp, 0, "", static_cast<s32>(m.size())),
              "FRAGMENTS " + std::to_string(m.size()) + " bytes in " + std::to_string(total));
      }
    } else if (command == 3) {
      const u8 no = p[6];
      line(" fragment " + std::to_string(no));
      if (!known || m.empty() || no == 0 || no > total || static_cast<s32>(le::load32(p + 12)) != stamp) {
        queue(s, fragments(3, -1, no, total, signature, 0, 0, "", 0), "FRAGMENTS refused");
      } else {
        const std::size_t off = (no - 1u) * kMotdFragment;
        const std::string part = m.substr(off, kMotdFragment);
        queue(s, fragments(3, 0, no, total, signature, stamp, static_cast<s32>(off), part, static_cast<s32>(part.size())),
              "FRAGMENTS " + std::to_string(no) + "/" + std::to_string(total));
      }
    } else {
      line(" command " + std::to_string(command) + ": not answered");
    }
  }

  std::optional<std::string> motd;
  u32 motdStamp = 1;
};

}  // namespace

void attachFragments(ZoneCore& core) { core.add(std::make_unique<Fragments>(core)); }

}  // namespace peers::zonepeer
