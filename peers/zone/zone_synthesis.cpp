// The zone peer's synthesis: a request with its ingredients in order and the right check byte
// makes one of its product, any other is refused (docs/zone-peer.md).
#include "peers/zone/zone_modules.h"

namespace peers::zonepeer {

namespace {

class Synthesis : public ZoneModuleBase {
 public:
  explicit Synthesis(ZoneCore& c) : ZoneModuleBase(c) {
    c.onRequest(GP_CLI_COMMAND_COMBINE_ASK, 36, [this](Request& r) {
      r.line(" HashNo=" + std::to_string(r.p[4]) + " Crystal=" + std::to_string(le::load16(r.p + 6)) +
             " Items=" + std::to_string(r.p[9]));
      answerCombine(r.s, r.p);
    });
  }

 private:
  // The synthesis request's check byte, worked as the client must: (crystal x 31 + the first
  // ingredient x 17 + the count x 7 + 0x5A) mod 256.
  static u8 combineCheck(u16 crystal, u8 items, u16 first) {
    return static_cast<u8>((u32{crystal} * 31u + u32{first} * 17u + u32{items} * 7u + 0x5Au) & 0xFFu);
  }

  // A synthesis: with 1 to 8 ingredients in ascending order and the right check byte, Result 0
  // with one of the product (the first ingredient's number + 1); otherwise Result 2 (refused).
  void answerCombine(Session& s, const u8* p) {
    const u8 items = p[9];
    const u16 crystal = le::load16(p + 6);
    std::string why;
    if (items == 0 || items > 8) {
      why = "Items=" + std::to_string(items);
    } else {
      for (u8 i = 1; i < items && why.empty(); ++i)
        if (le::load16(p + 10 + 2 * i) < le::load16(p + 8 + 2 * i)) why = "ingredients out of order";
      const u8 want = combineCheck(crystal, items, le::load16(p + 10));
      if (why.empty() && p[4] != want) why = "HashNo=" + std::to_string(p[4]) + " (" + std::to_string(want) + " wanted)";
    }
    std::vector<u8> r = record(GP_SERV_COMMAND_COMBINE_ANS, 36);
    if (why.empty()) {
      r[4] = 0;
      r[6] = 1;
      const u16 product = static_cast<u16>(le::load16(p + 10) + 1);
      le::store16(&r[8], product);
      queue(s, std::move(r), "COMBINE_ANS Result=0 ItemNo=" + std::to_string(product));
    } else {
      r[4] = 2;
      queue(s, std::move(r), "COMBINE_ANS Result=2 (" + why + ")");
    }
  }
};

}  // namespace

void attachSynthesis(ZoneCore& core) { core.add(std::make_unique<Synthesis>(core)); }

}  // namespace peers::zonepeer
