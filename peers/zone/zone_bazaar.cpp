// The zone peer's bazaars: the owners' entries from the scenario (`bazaar`, `bazaaritem`), the
// list of the bazaar the session browses, and purchases from it with the sales tax, which
// change the stock for every session (docs/zone-peer.md).
#include <algorithm>
#include <optional>

#include "peers/zone/zone_modules.h"

namespace peers::zonepeer {

namespace {

// The purchase's answer (State).
constexpr u32 kBazaarBuyOk = 0, kBazaarBuyErr = 1;

// The bazaar the session browses: its owner's unique number.
struct Browsing : SessionState {
  std::optional<u32> owner;
};

class Bazaar : public ZoneModuleBase {
 public:
  explicit Bazaar(ZoneCore& c) : ZoneModuleBase(c), bazaarItems(c.scenario.bazaarItems) {
    c.onLogin([](Session& s) { s.state<Browsing>().owner.reset(); });
    c.onRequest(GP_CLI_COMMAND_BAZAAR_LIST, 12, [this](Request& r) {
      r.line(" UniqueNo=" + hex32(le::load32(r.p + 4)) + " ActIndex=" + std::to_string(le::load16(r.p + 8)));
      answerBazaarList(r.s, le::load32(r.p + 4));
    });
    c.onRequest(GP_CLI_COMMAND_BAZAAR_BUY, 12, [this](Request& r) {
      r.line(" BazaarItemIndex=" + std::to_string(r.p[4]) + " BuyNum=" + std::to_string(le::load32(r.p + 8)));
      answerBazaarBuy(r.s, r.p);
    });
    c.onRequest(GP_CLI_COMMAND_BAZAAR_EXIT, 0, [](Request& r) {
      r.line("");
      r.s.state<Browsing>().owner.reset();
    });
    c.onRequest(GP_CLI_COMMAND_BAZAAR_OPEN, 0, [](Request& r) { r.line(""); });
    c.onRequest(GP_CLI_COMMAND_BAZAAR_ITEMSET, 12, [](Request& r) {
      r.line(" ItemIndex=" + std::to_string(r.p[4]) + " Price=" + std::to_string(le::load32(r.p + 8)));
    });
    c.onRequest(GP_CLI_COMMAND_BAZAAR_CLOSE, 8, [](Request& r) {
      r.line(" AllListClearFlg=" + std::to_string(le::load32(r.p + 4)));
    });
  }

 private:
  const ZoneScenario::Bazaar* bazaarOf(u32 uniqueNo) const {
    for (const ZoneScenario::Bazaar& b : scenario.bazaars)
      if (b.uniqueNo == uniqueNo) return &b;
    return nullptr;
  }

  // The tax a buyer pays on top of the price, worked in full: price x count x rate / 10000 rounded
  // down, at least 1 when a rate and a count apply, at most 2^32 - 1.
  static u32 bazaarTax(u32 price, u32 count, u16 rate) {
    if (rate == 0 || count == 0) return 0;
    const unsigned __int128 t = static_cast<unsigned __int128>(price) * count * rate / 10000u;
    if (t == 0) return 1;
    return t > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<u32>(t);
  }

  // The owner's entries by place, one list record each, sold-out ones with ItemNum 0; the
  // session browses that bazaar from now on.
  void answerBazaarList(Session& s, u32 uniqueNo) {
    if (!bazaarOf(uniqueNo)) {
      s.state<Browsing>().owner.reset();
      note(s, "   no bazaar of " + hex32(uniqueNo) + ": nothing to send");
      return;
    }
    s.state<Browsing>().owner = uniqueNo;
    std::vector<ZoneScenario::BazaarItem> e;
    for (const ZoneScenario::BazaarItem& x : bazaarItems)
      if (x.uniqueNo == uniqueNo) e.push_back(x);
    std::sort(e.begin(), e.end(), [](const auto& a, const auto& b) { return a.index < b.index; });
    for (const ZoneScenario::BazaarItem& x : e) {
      std::vector<u8> r = record(GP_SERV_COMMAND_BAZAAR_LIST, 44);
      le::store32(&r[4], x.price);
      le::store32(&r[8], x.count);
      le::store16(&r[12], scenario.bazaarTax);
      le::store16(&r[14], x.itemNo);
      r[16] = x.index;
      queue(s, std::move(r),
            "BAZAAR_LIST ItemIndex=" + std::to_string(x.index) + " ItemNo=" + std::to_string(x.itemNo) + " ItemNum=" +
                std::to_string(x.count) + " Price=" + std::to_string(x.price) + " TaxRate=" + std::to_string(scenario.bazaarTax));
    }
  }

  // A purchase from the browsed bazaar: with a count of 1 to what is left, the stock goes down
  // and the buyer gets State 0 (with the owner's name) and the sale (BAZAAR_SELL, with its own
  // name); otherwise State 1.
  void answerBazaarBuy(Session& s, const u8* p) {
    const u8 index = p[4];
    const u32 count = le::load32(p + 8);
    const std::optional<u32>& browsing = s.state<Browsing>().owner;
    const ZoneScenario::Bazaar* owner = browsing ? bazaarOf(*browsing) : nullptr;
    ZoneScenario::BazaarItem* item = nullptr;
    for (ZoneScenario::BazaarItem& x : bazaarItems)
      if (owner && x.uniqueNo == owner->uniqueNo && x.index == index) item = &x;
    std::string why;
    if (!owner) why = "no bazaar browsed";
    else if (!item) why = "no entry at " + std::to_string(index);
    else if (count == 0 || count > item->count)
      why = std::to_string(count) + " wanted, " + std::to_string(item->count) + " left";
    // The buyer pays the price and the tax from the money the session carries and gets the
    // items in its inventory (the changed places queued first).
    const u32 tax = why.empty() ? bazaarTax(item->price, count, scenario.bazaarTax) : 0;
    const u64 total = why.empty() ? static_cast<u64>(item->price) * count + tax : 0;
    if (why.empty() && total > 0xFFFFFFFFu) why = "a price past 32 bits";
    if (why.empty() && !carriedBuy(core, s, item->itemNo, count, static_cast<u32>(total), &why)) why = "buyer: " + why;
    std::vector<u8> r = record(GP_SERV_COMMAND_BAZAAR_BUY, 24);
    if (!why.empty()) {
      le::store32(&r[4], kBazaarBuyErr);
      if (owner) putName(r, 8, owner->name);
      queue(s, std::move(r), "BAZAAR_BUY State=1 (" + why + ")");
      return;
    }
    item->count -= count;
    le::store32(&r[4], kBazaarBuyOk);
    putName(r, 8, owner->name);
    queue(s, std::move(r),
          "BAZAAR_BUY State=0: " + std::to_string(count) + " of item " + std::to_string(item->itemNo) + " at " +
              std::to_string(item->price) + ", tax " + std::to_string(tax) + ", " + std::to_string(total) + " in all");
    std::vector<u8> sold = record(GP_SERV_COMMAND_BAZAAR_SELL, 36);
    le::store32(&sold[4], s.stats.uniqueNo);
    le::store32(&sold[8], count);
    le::store16(&sold[12], s.actIndex);
    le::store16(&sold[14], owner->actIndex);
    putName(sold, 16, s.charName);
    sold[32] = index;
    queue(s, std::move(sold),
          "BAZAAR_SELL ItemIndex=" + std::to_string(index) + " ItemNum=" + std::to_string(count) + " left=" +
              std::to_string(item->count));
  }

  // The bazaars' entries as the client's purchases leave them (every session's).
  std::vector<ZoneScenario::BazaarItem> bazaarItems;
};

}  // namespace

void attachBazaar(ZoneCore& core) { core.add(std::make_unique<Bazaar>(core)); }

}  // namespace peers::zonepeer
